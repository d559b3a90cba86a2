#include "ui/WarnForm.h"

#include "toolkit/Application.h"
#include "toolkit/Glyphs.h"

namespace quorvel {

TFormWarn* FormWarn = nullptr;

namespace {

const TFontDef kSansSerif8{"MS Sans Serif", 11};
const TFontDef kShellDlg8{"MS Shell Dlg", 11};
const TFontDef kSansSerif18{"Microsoft Sans Serif", 24};

const TFormDef kFormWarn{"QuorvelWarnForm", "Warning", 137, 121, TBorder::ToolWindow, kSansSerif8};

enum { kGroupBox1, kLabel1, kLabelTime, kBitBtnOK };
const TControlDef kControls[] = {
    {"GroupBox1", TKind::GroupBox, -1, 8, 8, 121, 105, "Cutoff Warning", 0, &kShellDlg8},
    {"Label1", TKind::Label, kGroupBox1, 8, 24, 105, 13, "Time remaining online:", kCentered, nullptr},
    {"LabelTime", TKind::Label, kGroupBox1, 8, 37, 105, 29, "99:59:59", kCentered, &kSansSerif18},
    {"BitBtnOK", TKind::BitBtn, kGroupBox1, 24, 72, 75, 25, "&OK", kDefault, nullptr, "Closes this dialog",
     &kGlyphOK},
};

}  // namespace

int HalfRoundEven(int n) {
    int half = n >> 1;  // floor, negative values included
    if ((n & 1) != 0 && (half & 1) != 0) ++half;
    return half;
}

TFormWarn::TFormWarn() : TForm(kFormWarn, kControls) { CreateHandle(); }

void TFormWarn::SetTimeText(const std::string& text) { SetControlText(kLabelTime, text); }

std::string TFormWarn::TimeText() const { return ControlText(kLabelTime); }

// Centred afresh at every show, wherever the user moved it.
void TFormWarn::FormShow() {
    RECT r;
    GetWindowRect(Handle(), &r);
    const int left = HalfRoundEven(GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left));
    const int top = HalfRoundEven(GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top));
    SetWindowPos(Handle(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetForegroundWindow(Handle());
}

void TFormWarn::FormHide() { TrimWorkingSet(); }

void TFormWarn::Click(int index) {
    if (index == kBitBtnOK) BitBtnOKClick();
}

}  // namespace quorvel
