#include "ui/WarnForm.h"

#include <algorithm>

#include "toolkit/Application.h"
#include "toolkit/Glyphs.h"
#include "ui/Fonts.h"

namespace quorvel {

namespace {

const TFormDef kFormWarn{"QuorvelWarnForm", TText::WarnCaption, 157, 121, TBorder::ToolWindow, kDialogFont};

enum : int { WarningGroup, RemainingLabel, TimeLabel, OkButton };

}  // namespace

// clang-format off
constinit const TControlDef TFormWarn::Controls[] = {
    {"WarningGroup", TKind::GroupBox, -1, 0, 0, 141, 105, TText::WarnGroup, kFill},
    {"RemainingLabel", TKind::Label, WarningGroup, 0, 0, 0, 0, TText::WarnRemaining, kCentered | kFill},
    {"TimeLabel", TKind::Label, WarningGroup, 1, 0, 0, 0, TText::TimePlaceholder, kCentered | kFill, nullptr, &kCountdownFont},
    {"OkButton", TKind::GlyphButton, WarningGroup, 2, 0, 75, 25, TText::Ok, kDefault | kRowCentered, On<&TFormWarn::OnOk>, nullptr,
     TText::WarnOkHint, &kGlyphOK},
};
// clang-format on

int HalfRoundEven(int n) {
    int half = n >> 1;  // floor, negative values included
    if ((n & 1) != 0 && (half & 1) != 0) ++half;
    return half;
}

TFormWarn::TFormWarn(TApplication& app) : TForm(app, kFormWarn, Controls) {}

// Said once an opening, once the window is in sight with its countdown: a screen reader
// reads the window out then.
void TFormWarn::Show() {
    const bool opening = !Visible();
    TForm::Show();
    if (opening) NotifyWinEvent(EVENT_SYSTEM_ALERT, Handle(), OBJID_CLIENT, CHILDID_SELF);
}

void TFormWarn::SetTimeText(const std::string& text) { SetControlText(TimeLabel, text); }

std::string TFormWarn::TimeText() const { return ControlText(TimeLabel); }

// Centred afresh at every show, wherever the user moved it; a window larger than the screen
// (a large text size on a small one) at its top-left corner, never off it.
void TFormWarn::FormShow() {
    RECT r;
    GetWindowRect(Handle(), &r);
    const int left = std::max(0, HalfRoundEven(GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)));
    const int top = std::max(0, HalfRoundEven(GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)));
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetForegroundWindow(Handle());
}

void TFormWarn::FormHide() { TrimWorkingSet(); }

}  // namespace quorvel
