#include "ui/ChgTimeForm.h"

#include <utility>

#include "settings/Durations.h"
#include "toolkit/Application.h"
#include "toolkit/Glyphs.h"
#include "ui/Fonts.h"

namespace quorvel {

TFormChgTime* FormChgTime = nullptr;

namespace {

const TFormDef kFormChgTime{"QuorvelChgTimeForm", "Change Time", 217, 121, TBorder::Dialog, kShellDlg8};

enum : int { GroupBox1, BitBtnOK, SpinEdit1, SpinEdit2, SpinEdit3, BitBtnCancel, Label1, Label2, Label3 };

}  // namespace

// clang-format off
constinit const TControlDef TFormChgTime::Controls[] = {
    {"GroupBox1", TKind::GroupBox, -1, 8, 8, 201, 105, "Change Selected Time", 0},
    {"BitBtnOK", TKind::BitBtn, GroupBox1, 120, 72, 75, 25, "&OK", kDefault, On<&TFormChgTime::BitBtnOKClick>, nullptr,
     "Accepts any changes and closes this dialog", &kGlyphOK},
    {"SpinEdit1", TKind::SpinEdit, GroupBox1, 8, 24, 49, 22, "", 0, nullptr, nullptr, nullptr, nullptr, -1, 0, 99, 2},
    {"SpinEdit2", TKind::SpinEdit, GroupBox1, 8, 48, 49, 22, "", 0, nullptr, nullptr, nullptr, nullptr, -1, 0, 59, 2},
    {"SpinEdit3", TKind::SpinEdit, GroupBox1, 8, 72, 49, 22, "", 0, nullptr, nullptr, nullptr, nullptr, -1, 0, 59, 2},
    {"BitBtnCancel", TKind::BitBtn, GroupBox1, 120, 40, 75, 25, "&Cancel", kCancel, On<&TFormChgTime::BitBtnCancelClick>,
     nullptr, "Discards any changes and closes this dialog", &kGlyphCancel},
    {"Label1", TKind::Label, GroupBox1, 64, 32, 32, 13, "&hours", 0, nullptr, nullptr, nullptr, nullptr, SpinEdit1},
    {"Label2", TKind::Label, GroupBox1, 64, 56, 44, 13, "&minutes", 0, nullptr, nullptr, nullptr, nullptr, SpinEdit2},
    {"Label3", TKind::Label, GroupBox1, 64, 80, 46, 13, "&seconds", 0, nullptr, nullptr, nullptr, nullptr, SpinEdit3},
};
// clang-format on

TFormChgTime::TFormChgTime() : TForm(kFormChgTime, Controls) {}

void TFormChgTime::Edit(std::int32_t* time, std::function<void()> stored) {
    time_ = time;
    stored_ = std::move(stored);
    SetSpinValue(SpinEdit1, HoursOf(*time));
    SetSpinValue(SpinEdit2, MinutesOf(*time));
    SetSpinValue(SpinEdit3, SecondsOf(*time));
    Show();
}

void TFormChgTime::BitBtnOKClick() {
    const std::int32_t t = ToSeconds(static_cast<std::uint8_t>(SpinValue(SpinEdit1)),
                                     static_cast<std::uint8_t>(SpinValue(SpinEdit2)),
                                     static_cast<std::uint8_t>(SpinValue(SpinEdit3)));
    if (time_ != nullptr) *time_ = t;
    if (stored_) stored_();
    Hide();
}

void TFormChgTime::FormShow() { SetForegroundWindow(Handle()); }

void TFormChgTime::FormHide() { TrimWorkingSet(); }

}  // namespace quorvel
