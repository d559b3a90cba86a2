/*
 * Lets the user change one time, split into hours, minutes and seconds, and reports the result
 * through a callback. Edit keeps the callback and fills the three fields; OnOk joins them into
 * seconds again and passes those on, while Cancel just hides the window. The form itself never
 * learns which setting it edits.
 */
#include "ui/ChgTimeForm.h"

#include <utility>

#include "settings/Durations.h"
#include "toolkit/Application.h"
#include "toolkit/Glyphs.h"
#include "ui/Fonts.h"

namespace quorvel {

namespace {

const TFormDef kFormChgTime{"QuorvelChgTimeForm", TText::ChgTimeCaption, 232, 121, TBorder::Dialog, kDialogFont};

// Table order is tab order; each field's label stands directly before it.
enum : int {
    // Each value is its control's row in Controls, counted from 0 (HoursField is 3), so both lists
    // must change together.
    TimeGroup, OkButton, HoursLabel, HoursField, MinutesLabel, MinutesField, SecondsLabel, SecondsField, CancelButton
};

}  // namespace

// clang-format off
constinit const TControlDef TFormChgTime::Controls[] = {
    {"TimeGroup", TKind::GroupBox, -1, 0, 0, 216, 105, TText::ChgTimeGroup, kFill},
    {"OkButton", TKind::GlyphButton, TimeGroup, 2, 2, 88, 25, TText::Ok, kDefault | kRight, On<&TFormChgTime::OnOk>, nullptr,
     TText::OkHint, &kGlyphOK},
    {"HoursLabel", TKind::Label, TimeGroup, 0, 1, 0, 0, TText::Hours, 0, nullptr, nullptr, TText::None, nullptr, HoursField},
    {"HoursField", TKind::SpinEdit, TimeGroup, 0, 0, 49, 0, TText::None, 0, nullptr, nullptr, TText::None, nullptr, -1, 0, 99, 2},
    {"MinutesLabel", TKind::Label, TimeGroup, 1, 1, 0, 0, TText::Minutes, 0, nullptr, nullptr, TText::None, nullptr, MinutesField},
    {"MinutesField", TKind::SpinEdit, TimeGroup, 1, 0, 49, 0, TText::None, 0, nullptr, nullptr, TText::None, nullptr, -1, 0, 59, 2},
    {"SecondsLabel", TKind::Label, TimeGroup, 2, 1, 0, 0, TText::Seconds, 0, nullptr, nullptr, TText::None, nullptr, SecondsField},
    {"SecondsField", TKind::SpinEdit, TimeGroup, 2, 0, 49, 0, TText::None, 0, nullptr, nullptr, TText::None, nullptr, -1, 0, 59, 2},
    {"CancelButton", TKind::GlyphButton, TimeGroup, 1, 2, 88, 25, TText::Cancel, kCancel | kRight, On<&TFormChgTime::OnCancel>,
     nullptr, TText::CancelHint, &kGlyphCancel},
};
// clang-format on

TFormChgTime::TFormChgTime(TApplication& app) : TForm(app, kFormChgTime, Controls) {}

void TFormChgTime::Edit(std::int32_t time, std::function<void(std::int32_t)> stored) {
    // Replaces the callback of an earlier Edit, so OK reports only to the latest caller.
    stored_ = std::move(stored);
    SetSpinValue(HoursField, HoursOf(time));
    SetSpinValue(MinutesField, MinutesOf(time));
    SetSpinValue(SecondsField, SecondsOf(time));
    Show();
}

void TFormChgTime::OnOk() {
    // The casts lose nothing: the fields' ranges, 0 to 99 and 0 to 59, fit a byte. Fields of 1, 2
    // and 5 make 3725.
    const std::int32_t t = ToSeconds(static_cast<std::uint8_t>(SpinValue(HoursField)),
                                     static_cast<std::uint8_t>(SpinValue(MinutesField)),
                                     static_cast<std::uint8_t>(SpinValue(SecondsField)));
    // Calling an empty std::function would throw, hence the test. The callback runs before Hide,
    // so if it throws, the dialog stays open.
    if (stored_) stored_(t);
    Hide();
}

void TFormChgTime::FormShow() { SetForegroundWindow(Handle()); }

void TFormChgTime::FormHide() { TrimWorkingSet(); }

}  // namespace quorvel
