#include "ui/ChgTimeForm.h"

#include "settings/Durations.h"
#include "toolkit/Application.h"
#include "toolkit/Glyphs.h"
#include "ui/MainForm.h"

namespace quorvel {

TFormChgTime* FormChgTime = nullptr;

namespace {

const TFormDef kFormChgTime{"QuorvelChgTimeForm", "Change Time", 217, 121, TBorder::Dialog, {"MS Shell Dlg", 11}};

enum : int { GroupBox1, BitBtnOK, SpinEdit1, SpinEdit2, SpinEdit3, BitBtnCancel, Label1, Label2, Label3 };

// clang-format off
const TControlDef kControls[] = {
    {"GroupBox1", TKind::GroupBox, -1, 8, 8, 201, 105, "Change Selected Time", 0, nullptr},
    {"BitBtnOK", TKind::BitBtn, GroupBox1, 120, 72, 75, 25, "&OK", kDefault, nullptr,
     "Accepts any changes and closes this dialog", &kGlyphOK},
    {"SpinEdit1", TKind::SpinEdit, GroupBox1, 8, 24, 49, 22, "", 0, nullptr, nullptr, nullptr, -1, 0, 99, 2},
    {"SpinEdit2", TKind::SpinEdit, GroupBox1, 8, 48, 49, 22, "", 0, nullptr, nullptr, nullptr, -1, 0, 59, 2},
    {"SpinEdit3", TKind::SpinEdit, GroupBox1, 8, 72, 49, 22, "", 0, nullptr, nullptr, nullptr, -1, 0, 59, 2},
    {"BitBtnCancel", TKind::BitBtn, GroupBox1, 120, 40, 75, 25, "&Cancel", kCancel, nullptr,
     "Discards any changes and closes this dialog", &kGlyphCancel},
    {"Label1", TKind::Label, GroupBox1, 64, 32, 26, 13, "&hours", 0, nullptr, nullptr, nullptr, SpinEdit1},
    {"Label2", TKind::Label, GroupBox1, 64, 56, 36, 13, "&minutes", 0, nullptr, nullptr, nullptr, SpinEdit2},
    {"Label3", TKind::Label, GroupBox1, 64, 80, 40, 13, "&seconds", 0, nullptr, nullptr, nullptr, SpinEdit3},
};
// clang-format on

}  // namespace

TFormChgTime::TFormChgTime() : TForm(kFormChgTime, kControls) { CreateHandle(); }

void TFormChgTime::Edit(std::int32_t time) {
    SetSpinValue(SpinEdit1, HoursOf(time));
    SetSpinValue(SpinEdit2, MinutesOf(time));
    SetSpinValue(SpinEdit3, SecondsOf(time));
    Show();
}

void TFormChgTime::BitBtnOKClick() {
    const std::int32_t t = ToSeconds(static_cast<std::uint8_t>(SpinValue(SpinEdit1)),
                                     static_cast<std::uint8_t>(SpinValue(SpinEdit2)),
                                     static_cast<std::uint8_t>(SpinValue(SpinEdit3)));
    if (FormMain != nullptr) {
        const int n = FormMain->EditedTimeIndex;
        if (n >= 1 && n <= 6) FormMain->Options.OptTime[static_cast<size_t>(n)] = t;
        FormMain->UpdateTimeButtons();
    }
    Hide();
}

void TFormChgTime::FormShow() { SetForegroundWindow(Handle()); }

void TFormChgTime::FormHide() { TrimWorkingSet(); }

void TFormChgTime::Click(int index) {
    if (index == BitBtnOK) BitBtnOKClick();
    if (index == BitBtnCancel) BitBtnCancelClick();
}

}  // namespace quorvel
