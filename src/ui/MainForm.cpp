#include "ui/MainForm.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "base/Text.h"
#include "upnp/Url.h"
#include "settings/Durations.h"
#include "toolkit/Application.h"
#include "toolkit/Glyphs.h"
#include "ui/ChgTimeForm.h"
#include "ui/Fonts.h"
#include "ui/Glyphs.h"
#include "ui/WarnForm.h"

namespace quorvel {

namespace {

// The router's address applies once typing has paused this long: a prefix typed on the
// way to the whole address is never asked.
constexpr UINT_PTR kTimerAddress = 2;
constexpr UINT kAddressPauseMs = 1000;

const TFormDef kFormMain{kMainClassName, TText::AppName, 513, 313, TBorder::Single, kDialogFont};

// Table order is tab order, container by container; each field's label stands directly
// before it.
enum : int {
    SaveButton, CloseButton, Pages,
    StatusPage, StatusGroup, StatusLamp, TimeLabel, StatusLabel, SourceLabel,
    LengthGroup, LengthLabel, HoursLabel, LengthHours, MinutesLabel, LengthMinutes, SecondsLabel, LengthSeconds,
    AlertsPage, AlertsGroup,
    FlashSwitch, FlashTimeButton, FlashLabel,
    WarnSwitch, WarnTimeButton, WarnLabel, DismissTimeButton,
    AlertSoundSwitch, AlertTimeButton, AlertSoundPanel, AlertSpeaker, AlertWave, AlertWaveLabel, AlertWaveFile,
    AlertBrowseButton,
    ConnectSoundSwitch, ConnectSoundPanel, ConnectSpeaker, ConnectWave, ConnectWaveLabel, ConnectWaveFile,
    ConnectBrowseButton,
    DisconnectSoundSwitch, DisconnectSoundPanel, DisconnectSpeaker, DisconnectWave, DisconnectWaveLabel,
    DisconnectWaveFile, DisconnectBrowseButton,
    NotifySwitch,
    KeepAlivePage, KeepAliveGroup, KeepAliveSwitch, KeepAliveTimeButton, ReconnectSwitch, ReconnectTimeButton, ReconnectLabel,
    OtherPage, OtherGroup, RunAtStartupBox, LanguageLabel, LanguageBox, DialPlaceBox,
    SourceGroup, SourceComputer, SourceRouter, RouterAddressLabel, RouterAddress, RouterLabel,
    HistoryPage, HistoryChart, IntervalLabel, CountsLabel, LengthWordsLabel, OpenLogButton, CopySummaryButton,
    UseLengthButton,
    VersionLabel, NoteLabel,
};

constexpr unsigned kOff = kDisabled;

// The seven switches, in the order of TSwitch: the check box and the controls it enables.
struct TSwitchControls {
    int Box;
    int Dependents[5];
    int Count;
};
const TSwitchControls kSwitches[] = {
    {FlashSwitch, {FlashTimeButton}, 1},                                                                  // kFlashIcon
    {WarnSwitch, {WarnTimeButton, DismissTimeButton}, 2},                                                 // kWarnWindow
    {AlertSoundSwitch, {AlertTimeButton, AlertSpeaker, AlertWave, AlertWaveFile, AlertBrowseButton}, 5},  // kAlertSound
    {ConnectSoundSwitch, {ConnectSpeaker, ConnectWave, ConnectWaveFile, ConnectBrowseButton}, 4},         // kConnectSound
    {DisconnectSoundSwitch, {DisconnectSpeaker, DisconnectWave, DisconnectWaveFile, DisconnectBrowseButton}, 4},
    {KeepAliveSwitch, {KeepAliveTimeButton}, 1},  // kKeepAlive
    {ReconnectSwitch, {ReconnectTimeButton}, 1},  // kReconnect
};

// The three sound choices, in the order of TSoundEvent: speaker button, wave-file button,
// file name edit.
struct TSoundControls {
    int Speaker, Wave, Edit, Browse;
};
const TSoundControls kSounds[] = {
    {AlertSpeaker, AlertWave, AlertWaveFile, AlertBrowseButton},                     // kAlertEvent
    {ConnectSpeaker, ConnectWave, ConnectWaveFile, ConnectBrowseButton},             // kConnectEvent
    {DisconnectSpeaker, DisconnectWave, DisconnectWaveFile, DisconnectBrowseButton},  // kDisconnectEvent
};

// Which row of a table names the control; the tables cover every control they are asked about.
template <class Row, size_t N, class Test>
size_t RowOf(const Row (&rows)[N], Test names) {
    size_t i = 0;
    while (i + 1 < N && !names(rows[i])) ++i;
    return i;
}

// The time buttons by the OptTime entry they show, kWarnTime to kReconnectThreshold.
const int kTimeButtons[] = {-1, WarnTimeButton, DismissTimeButton, AlertTimeButton, FlashTimeButton, KeepAliveTimeButton, ReconnectTimeButton};

}  // namespace

// clang-format off
constinit const TControlDef TFormMain::Controls[] = {
    // Name, kind, container, row, place in the row, least width and height (96 DPI, 100 % text), text, flags, ...
    {"SaveButton", TKind::GlyphButton, -1, 1, 1, 90, 25, TText::Save, kDefault | kRight | kTwoRows, On<&TFormMain::OnSave>, nullptr, TText::SaveHint, &kGlyphOK},
    {"CloseButton", TKind::GlyphButton, -1, 1, 0, 90, 25, TText::Close, kCancel | kRight | kTwoRows, On<&TFormMain::OnClose>, nullptr, TText::CloseHint, &kGlyphClose},
    {"Pages", TKind::TabControl, -1, 0, 0, 497, 265, TText::None, kHotTrack | kFill},

    {"StatusPage", TKind::Page, Pages, 0, 0, 0, 0, TText::StatusTab, 0},
    {"StatusGroup", TKind::GroupBox, StatusPage, 0, 0, 233, 105, TText::StatusGroup, 0},
    {"StatusLamp", TKind::Panel, StatusGroup, 0, 0, 25, 25, TText::None, kRaised | kRowCentered},
    {"TimeLabel", TKind::Label, StatusGroup, 0, 1, 0, 0, TText::TimePlaceholder, kCentered, nullptr, &kCountdownFont},
    {"StatusLabel", TKind::Label, StatusGroup, 1, 0, 0, 0, TText::StatusUnknown, kCentered | kFill, nullptr, &kStatusFont},
    {"SourceLabel", TKind::Label, StatusGroup, 2, 0, 0, 0, TText::None, kCentered | kFill},
    {"LengthGroup", TKind::GroupBox, StatusPage, 0, 1, 233, 105, TText::TimerGroup, 0},
    {"LengthLabel", TKind::Label, LengthGroup, 0, 0, 0, 0, TText::LengthIs, 0},
    // Each label before its field in the table, after it on the screen.
    {"HoursLabel", TKind::Label, LengthGroup, 0, 2, 0, 0, TText::LengthHours, 0, nullptr, nullptr, TText::None, nullptr, LengthHours},
    {"LengthHours", TKind::SpinEdit, LengthGroup, 0, 1, 41, 0, TText::None, kStop1, On<&TFormMain::OnLengthChange>, nullptr, TText::None, nullptr, -1, 0, 99, 2},
    {"MinutesLabel", TKind::Label, LengthGroup, 1, 1, 0, 0, TText::LengthMinutes, 0, nullptr, nullptr, TText::None, nullptr, LengthMinutes},
    {"LengthMinutes", TKind::SpinEdit, LengthGroup, 1, 0, 41, 0, TText::None, kStop1, On<&TFormMain::OnLengthChange>, nullptr, TText::None, nullptr, -1, 0, 59, 2},
    {"SecondsLabel", TKind::Label, LengthGroup, 2, 1, 0, 0, TText::LengthSeconds, 0, nullptr, nullptr, TText::None, nullptr, LengthSeconds},
    {"LengthSeconds", TKind::SpinEdit, LengthGroup, 2, 0, 41, 0, TText::None, kStop1, On<&TFormMain::OnLengthChange>, nullptr, TText::None, nullptr, -1, 0, 59, 2},

    {"AlertsPage", TKind::Page, Pages, 0, 0, 0, 0, TText::AlertsTab, 0},
    {"AlertsGroup", TKind::GroupBox, AlertsPage, 0, 0, 473, 173, TText::AlertsTab, kFill},
    {"FlashSwitch", TKind::CheckBox, AlertsGroup, 0, 0, 0, 0, TText::FlashSwitch, 0, On<&TFormMain::OnSwitch>},
    {"FlashTimeButton", TKind::Button, AlertsGroup, 0, 1, 57, 17, TText::TimePlaceholder, kOff, On<&TFormMain::OnTimeButton>, nullptr, TText::TimeHint},
    {"FlashLabel", TKind::Label, AlertsGroup, 0, 2, 0, 0, TText::FlashLabel, 0, nullptr, nullptr, TText::None, nullptr, FlashTimeButton},
    {"WarnSwitch", TKind::CheckBox, AlertsGroup, 1, 0, 0, 0, TText::WarnSwitch, 0, On<&TFormMain::OnSwitch>},
    {"WarnTimeButton", TKind::Button, AlertsGroup, 1, 1, 57, 17, TText::TimePlaceholder, kOff, On<&TFormMain::OnTimeButton>, nullptr, TText::TimeHint},
    {"WarnLabel", TKind::Label, AlertsGroup, 1, 2, 0, 0, TText::WarnLabel, 0, nullptr, nullptr, TText::None, nullptr, WarnTimeButton},
    {"DismissTimeButton", TKind::Button, AlertsGroup, 1, 3, 57, 17, TText::TimePlaceholder, kOff, On<&TFormMain::OnTimeButton>, nullptr, TText::TimeHint},
    // Each sound its row, and beneath it the row of its wave file, labelled.
    {"AlertSoundSwitch", TKind::CheckBox, AlertsGroup, 2, 0, 0, 0, TText::AlertSoundSwitch, 0, On<&TFormMain::OnSwitch>},
    {"AlertTimeButton", TKind::Button, AlertsGroup, 2, 1, 57, 17, TText::TimePlaceholder, kOff, On<&TFormMain::OnTimeButton>, nullptr, TText::TimeHint},
    {"AlertSoundPanel", TKind::Panel, AlertsGroup, 2, 2, 0, 0, TText::None, kStop1},
    {"AlertSpeaker", TKind::RadioButton, AlertSoundPanel, 0, 0, 0, 0, TText::AlertSpeaker, kOff | kChecked, On<&TFormMain::OnSoundChoice>},
    {"AlertWave", TKind::RadioButton, AlertSoundPanel, 0, 1, 0, 0, TText::AlertWave, kOff, On<&TFormMain::OnSoundChoice>},
    {"AlertWaveLabel", TKind::Label, AlertsGroup, 3, 0, 0, 0, TText::AlertWaveLabel, kStop1, nullptr, nullptr, TText::None, nullptr, AlertWaveFile},
    {"AlertWaveFile", TKind::Edit, AlertsGroup, 3, 1, 119, 0, TText::None, kOff | kStop2, On<&TFormMain::OnWaveFileChange>},
    {"AlertBrowseButton", TKind::Button, AlertsGroup, 3, 2, 17, 17, TText::Browse, kOff | kStop3, On<&TFormMain::OnBrowse>},
    {"ConnectSoundSwitch", TKind::CheckBox, AlertsGroup, 4, 0, 0, 0, TText::ConnectSoundSwitch, 0, On<&TFormMain::OnSwitch>},
    {"ConnectSoundPanel", TKind::Panel, AlertsGroup, 4, 1, 0, 0, TText::None, kStop1},
    {"ConnectSpeaker", TKind::RadioButton, ConnectSoundPanel, 0, 0, 0, 0, TText::ConnectSpeaker, kOff | kChecked, On<&TFormMain::OnSoundChoice>},
    {"ConnectWave", TKind::RadioButton, ConnectSoundPanel, 0, 1, 0, 0, TText::ConnectWave, kOff, On<&TFormMain::OnSoundChoice>},
    {"ConnectWaveLabel", TKind::Label, AlertsGroup, 5, 0, 0, 0, TText::ConnectWaveLabel, kStop1, nullptr, nullptr, TText::None, nullptr, ConnectWaveFile},
    {"ConnectWaveFile", TKind::Edit, AlertsGroup, 5, 1, 119, 0, TText::None, kOff | kStop2, On<&TFormMain::OnWaveFileChange>},
    {"ConnectBrowseButton", TKind::Button, AlertsGroup, 5, 2, 17, 17, TText::Browse, kOff | kStop3, On<&TFormMain::OnBrowse>},
    {"DisconnectSoundSwitch", TKind::CheckBox, AlertsGroup, 6, 0, 0, 0, TText::DisconnectSoundSwitch, 0, On<&TFormMain::OnSwitch>},
    {"DisconnectSoundPanel", TKind::Panel, AlertsGroup, 6, 1, 0, 0, TText::None, kStop1},
    {"DisconnectSpeaker", TKind::RadioButton, DisconnectSoundPanel, 0, 0, 0, 0, TText::DisconnectSpeaker, kOff | kChecked, On<&TFormMain::OnSoundChoice>},
    {"DisconnectWave", TKind::RadioButton, DisconnectSoundPanel, 0, 1, 0, 0, TText::DisconnectWave, kOff, On<&TFormMain::OnSoundChoice>},
    {"DisconnectWaveLabel", TKind::Label, AlertsGroup, 7, 0, 0, 0, TText::DisconnectWaveLabel, kStop1, nullptr, nullptr, TText::None, nullptr, DisconnectWaveFile},
    {"DisconnectWaveFile", TKind::Edit, AlertsGroup, 7, 1, 119, 0, TText::None, kOff | kStop2, On<&TFormMain::OnWaveFileChange>},
    {"DisconnectBrowseButton", TKind::Button, AlertsGroup, 7, 2, 17, 17, TText::Browse, kOff | kStop3, On<&TFormMain::OnBrowse>},
    {"NotifySwitch", TKind::CheckBox, AlertsGroup, 8, 0, 0, 0, TText::NotifySwitch, 0, On<&TFormMain::OnNotifySwitch>},

    {"KeepAlivePage", TKind::Page, Pages, 0, 0, 0, 0, TText::KeepAliveTab, 0},
    {"KeepAliveGroup", TKind::GroupBox, KeepAlivePage, 0, 0, 473, 73, TText::KeepAliveTab, kFill},
    {"KeepAliveSwitch", TKind::CheckBox, KeepAliveGroup, 0, 0, 0, 0, TText::KeepAliveSwitch, 0, On<&TFormMain::OnSwitch>},
    {"KeepAliveTimeButton", TKind::Button, KeepAliveGroup, 0, 1, 57, 17, TText::TimePlaceholder, kOff, On<&TFormMain::OnTimeButton>, nullptr, TText::TimeHint},
    {"ReconnectSwitch", TKind::CheckBox, KeepAliveGroup, 1, 0, 0, 0, TText::ReconnectSwitch, 0, On<&TFormMain::OnSwitch>},
    {"ReconnectTimeButton", TKind::Button, KeepAliveGroup, 1, 1, 57, 17, TText::TimePlaceholder, kOff, On<&TFormMain::OnTimeButton>, nullptr, TText::TimeHint},
    {"ReconnectLabel", TKind::Label, KeepAliveGroup, 1, 2, 0, 0, TText::ReconnectLabel, 0, nullptr, nullptr, TText::None, nullptr, ReconnectTimeButton},

    {"OtherPage", TKind::Page, Pages, 0, 0, 0, 0, TText::OtherTab, 0},
    {"OtherGroup", TKind::GroupBox, OtherPage, 0, 0, 473, 77, TText::OtherTab, kFill},
    {"RunAtStartupBox", TKind::CheckBox, OtherGroup, 0, 0, 0, 0, TText::RunAtStartup, 0},
    {"LanguageLabel", TKind::Label, OtherGroup, 1, 0, 0, 0, TText::LanguageLabel, 0, nullptr, nullptr, TText::None, nullptr, LanguageBox},
    {"LanguageBox", TKind::ComboBox, OtherGroup, 1, 1, 160, 0, TText::None, 0, On<&TFormMain::OnLanguageChoice>},
    {"DialPlaceBox", TKind::CheckBox, OtherGroup, 2, 0, 0, 0, TText::DialOnTaskbar, 0, On<&TFormMain::OnDialPlaceSwitch>},
    {"SourceGroup", TKind::GroupBox, OtherPage, 1, 0, 473, 89, TText::SourceGroup, kFill},
    {"SourceComputer", TKind::RadioButton, SourceGroup, 0, 0, 0, 0, TText::SourceComputer, kChecked, On<&TFormMain::OnSourceChoice>},
    {"SourceRouter", TKind::RadioButton, SourceGroup, 1, 0, 0, 0, TText::SourceRouter, 0, On<&TFormMain::OnSourceChoice>},
    {"RouterAddressLabel", TKind::Label, SourceGroup, 0, 1, 0, 0, TText::RouterAddress, kStop1, nullptr, nullptr, TText::None, nullptr, RouterAddress},
    {"RouterAddress", TKind::Edit, SourceGroup, 1, 1, 225, 0, TText::None, kOff | kStop1, On<&TFormMain::OnRouterAddressChange>, nullptr, TText::LocationHint},
    {"RouterLabel", TKind::Label, SourceGroup, 2, 0, 0, 0, TText::None, kFill},

    {"HistoryPage", TKind::Page, Pages, 0, 0, 0, 0, TText::HistoryTab, 0},
    {"HistoryChart", TKind::Drawing, HistoryPage, 0, 0, 473, 154, TText::None, kFill, nullptr, nullptr, TText::ChartHint},
    {"IntervalLabel", TKind::Label, HistoryPage, 1, 0, 0, 0, TText::None, kFill},
    {"CountsLabel", TKind::Label, HistoryPage, 2, 0, 0, 0, TText::None, kFill},
    {"LengthWordsLabel", TKind::Label, HistoryPage, 3, 0, 0, 0, TText::None, kFill},
    {"OpenLogButton", TKind::Button, HistoryPage, 4, 0, 110, 23, TText::OpenLog, kOff, On<&TFormMain::OnOpenLog>, nullptr, TText::OpenLogHint},
    {"CopySummaryButton", TKind::Button, HistoryPage, 4, 1, 140, 23, TText::CopySummary, 0, On<&TFormMain::OnCopySummary>, nullptr, TText::CopyHint},
    {"UseLengthButton", TKind::Button, HistoryPage, 4, 2, 211, 23, TText::UseLength, 0, On<&TFormMain::OnUseLength>},

    {"VersionLabel", TKind::Label, -1, 1, 0, 0, 0, TText::AppVersion, 0},
    {"NoteLabel", TKind::Label, -1, 2, 0, 0, 0, TText::SettingsNote, 0},
};
// clang-format on

// What the window hears besides its controls: the router address's pause, its minimize
// button, and the exit request of an earlier build's "/exit", which asks the main window (an
// older installer replacing this copy does so).
constinit const TRoute TFormMain::Messages[] = {
    {WM_TIMER, nullptr, Routed<&TFormMain::OnTimer>},
    {WM_SYSCOMMAND, nullptr, Routed<&TFormMain::OnSysCommand>},
    {0, kExitMessage, Routed<&TFormMain::OnEarlierExitRequest>},
};

TFormMain::TFormMain(TApplication& app, TOptions& options, bool& runAtStartup, TTrayIcon& tray,
                     IMainActions& actions)
    : TForm(app, kFormMain, Controls, Messages, this),
      options_(options),
      runAtStartup_(runAtStartup),
      tray_(tray),
      actions_(actions),
      chgTime_(app),
      warn_(app),
      openDialogWave_(TText::WaveDialogTitle, TText::WaveDialogFilter) {
    SetLampColor(kStateUnknownColor);  // at design
    SetShown(UseLengthButton, false);  // while there is no length learned to offer
    SetShown(DialPlaceBox, false);     // until the program knows Windows has the choice
    // A notification's click shows the window: it is made ready when one shows.
    tray_.OnNotified = [this] { Prepare(); };
}

TFormMain::~TFormMain() { tray_.OnNotified = nullptr; }

// What is set here runs no handler: the settings are shown, not written back. Only the
// length is taken from its fields, which cannot hold more than 99:59:59.
void TFormMain::ShowSettings() {
    SetChecked(RunAtStartupBox, runAtStartup_);
    for (size_t entry = 0; entry < std::size(kSwitches); ++entry) {
        SetChecked(kSwitches[entry].Box, options_.OptEnabled[entry] != 0);
        EnableDependents(entry);
    }
    for (size_t event = 0; event < std::size(kSounds); ++event) {
        SetChecked(kSounds[event].Speaker, options_.OptSounds[event] != 0);
        SetChecked(kSounds[event].Wave, options_.OptSounds[event] == 0);
        SetControlText(kSounds[event].Edit, options_.OptFilenames[event]);
    }
    SetChecked(NotifySwitch, options_.WindowsNotifications != 0);
    SetChecked(DialPlaceBox, options_.KeepDialOnTaskbar != 0);
    const bool router = options_.ConnectionSource == kTheRouter;
    SetChecked(router ? SourceRouter : SourceComputer, true);
    SetEnabled(RouterAddress, router);
    SetControlText(RouterAddress, options_.RouterLocation);
    ShowLength(options_.OptTime[kLength]);
    UpdateTimeButtons();
    ShowLanguageChoice();
}

// "Windows default" first, then each language by its own name. A code this version does not
// know shows as Windows' choice, which is what it does.
void TFormMain::ShowLanguageChoice() {
    std::vector<std::string> lines{Tr(TText::LanguageWindows)};
    int chosen = 0;
    for (const TLanguage* language : Languages()) {
        if (options_.Language == language->Code) chosen = static_cast<int>(lines.size());
        lines.emplace_back(language->Name);
    }
    SetItems(LanguageBox, std::move(lines));
    SetItemIndex(LanguageBox, chosen);
}

void TFormMain::OnLanguageChoice() {
    const int line = ItemIndex(LanguageBox);
    const auto languages = Languages();
    options_.Language = line >= 1 && line <= static_cast<int>(languages.size()) ? languages[static_cast<size_t>(line - 1)]->Code : "";
    actions_.LanguageChosen();
}

// The length into its three fields, and from them into the options.
void TFormMain::ShowLength(std::int32_t length) {
    SetSpinValue(LengthHours, HoursOf(length));
    SetSpinValue(LengthMinutes, MinutesOf(length));
    SetSpinValue(LengthSeconds, SecondsOf(length));
    OnLengthChange();
}

void TFormMain::UpdateTimeButtons() {
    for (size_t entry = kWarnTime; entry <= kReconnectThreshold; ++entry)
        SetControlText(kTimeButtons[entry], DurationText(options_.OptTime[entry]));
}

void TFormMain::ShowMain() {
    App().Restore();
    Show();
    SetForegroundWindow(Handle());
}

void TFormMain::OnClose() {
    chgTime_.Hide();
    Hide();
}

void TFormMain::OnSave() {
    runAtStartup_ = Checked(RunAtStartupBox);
    ApplyRouterAddress(true);
    actions_.Save();  // an error ends the handler here: both windows stay as they are
    OnClose();
}

void TFormMain::TrayCommand(UINT id) {
    switch (id) {
        case kShowCommand: ShowMain(); break;
        case kHideCommand: OnClose(); break;
        case kExitCommand: actions_.Exit(); break;
        default: break;
    }
}

// The source's pair: the address matters only with the router.
void TFormMain::OnSourceChoice() {
    const bool router = Checked(SourceRouter);
    SetEnabled(RouterAddress, router);
    options_.ConnectionSource = router ? kTheRouter : kThisComputer;
}

void TFormMain::OnRouterAddressChange() {
    if (ControlText(RouterAddress) == options_.RouterLocation) {
        KillTimer(Handle(), kTimerAddress);
        return;
    }
    SetTimer(Handle(), kTimerAddress, kAddressPauseMs, nullptr);  // starts the pause over
}

// The typed address applies when it is a whole http address, or empty (look for the
// router); on Save as it is.
void TFormMain::ApplyRouterAddress(bool asTyped) {
    KillTimer(Handle(), kTimerAddress);
    const std::string& text = ControlText(RouterAddress);
    if (asTyped || text.empty() || ParseHttpUrl(text)) options_.RouterLocation = text;
}

// A check box enables the controls that depend on it, then stores its switch.
void TFormMain::OnSwitch(int box) {
    const size_t entry = RowOf(kSwitches, [box](const TSwitchControls& s) { return s.Box == box; });
    EnableDependents(entry);
    options_.OptEnabled[entry] = Checked(box) ? 1 : 0;
}

// Its own switch, beside the seven: nothing depends on it.
void TFormMain::OnNotifySwitch() { options_.WindowsNotifications = Checked(NotifySwitch) ? 1 : 0; }

void TFormMain::OfferDialPlace(bool offered) { SetShown(DialPlaceBox, offered); }

// Applies at once, as every option: the program moves the dial now.
void TFormMain::OnDialPlaceSwitch() {
    options_.KeepDialOnTaskbar = Checked(DialPlaceBox) ? 1 : 0;
    actions_.DialPlaceChosen();
}

void TFormMain::EnableDependents(size_t entry) {
    const TSwitchControls& s = kSwitches[entry];
    for (int i = 0; i < s.Count; ++i) SetEnabled(s.Dependents[i], Checked(s.Box));
}

// Both buttons of a pair run this once one of them has become checked.
void TFormMain::OnSoundChoice(int radio) {
    const size_t event = RowOf(kSounds, [radio](const TSoundControls& c) { return c.Speaker == radio || c.Wave == radio; });
    options_.OptSounds[event] = Checked(kSounds[event].Speaker) ? 1 : 0;
}

void TFormMain::OnWaveFileChange(int edit) {
    const size_t event = RowOf(kSounds, [edit](const TSoundControls& c) { return c.Edit == edit; });
    options_.OptFilenames[event] = ControlText(edit);
}

void TFormMain::OnBrowse(int button) {
    const size_t event = RowOf(kSounds, [button](const TSoundControls& c) { return c.Browse == button; });
    if (!openDialogWave_.Execute(App(), Handle())) return;
    SetControlText(kSounds[event].Edit, openDialogWave_.FileName());
    OnWaveFileChange(kSounds[event].Edit);
}

void TFormMain::OnTimeButton(int button) {
    const size_t entry = RowOf(kTimeButtons, [button](int b) { return b == button; });
    chgTime_.Edit(options_.OptTime[entry], [this, entry](std::int32_t time) {
        options_.OptTime[entry] = time;
        UpdateTimeButtons();
    });
}

// The connection length from its three fields; where they make 0, the seconds show the 1
// it counts as.
void TFormMain::OnLengthChange() {
    const std::int32_t typed = SpinValue(LengthSeconds) + SpinValue(LengthMinutes) * 60 + SpinValue(LengthHours) * 3600;
    options_.OptTime[kLength] = NonZeroLength(typed);
    if (typed == 0) SetSpinValue(LengthSeconds, 1);
}

void TFormMain::OnTimer(WPARAM id, LPARAM) {
    if (id == kTimerAddress) ApplyRouterAddress(false);
}

// A click on the icon's notification shows the window as the double click does. The pointer
// rests on the icon before any click on it: the window is made ready then, out of sight.
void TFormMain::OnTrayIcon(WPARAM, LPARAM mouse) {
    if (mouse == WM_MOUSEMOVE)
        Prepare();
    else if (mouse == WM_LBUTTONDBLCLK || mouse == NIN_BALLOONUSERCLICK)
        ShowMain();
    else if (mouse == WM_RBUTTONDOWN)
        TrayCommand(tray_.ShowMenu(Handle()));
}

// Minimizing minimizes the application: the window goes, the taskbar button stays.
LRESULT TFormMain::OnSysCommand(WPARAM command, LPARAM lParam) {
    if ((command & 0xFFF0) != SC_MINIMIZE) return ToolkitHandling(WM_SYSCOMMAND, command, lParam);
    App().Minimize();
    return 0;
}

void TFormMain::FormClose(TCloseAction& action) {
    action = TCloseAction::caNone;
    OnClose();
}

void TFormMain::FormHide() { TrimWorkingSet(); }

// ---- the History page ----

void TFormMain::ShowHistory(THistoryPicture picture) {
    history_ = std::move(picture);
    SetControlText(IntervalLabel, history_.Words.Interval);
    SetControlText(CountsLabel, history_.Words.Counts);
    SetControlText(LengthWordsLabel, history_.Words.Length);
    // The chart's name says in words what it draws: the page's counts and interval.
    SetControlText(HistoryChart, Tr(TText::Joined, {history_.Words.Counts, history_.Words.Interval}));
    SetEnabled(OpenLogButton, history_.HasFile);
    if (history_.Words.Offer) SetControlText(UseLengthButton, history_.Words.OfferButton);
    SetShown(UseLengthButton, history_.Words.Offer.has_value());
    Repaint(HistoryChart);
}

void TFormMain::OnUseLength() {
    if (history_.Words.Offer) ShowLength(*history_.Words.Offer);
}

void TFormMain::PaintControl(int index, HDC dc, const RECT& r) {
    if (index == HistoryChart) PaintHistory(dc, r);
}

// The last days as rows, the oldest first: each connection a bar along its day, a red mark
// where the provider cut it; the hours of the day above. Drawn in the system's colours.
void TFormMain::PaintHistory(HDC dc, const RECT& r) {
    // The days' names before the rows, as wide as the widest of them in the font of the moment.
    int labels = 0;
    for (const std::string& day : history_.Days) {
        const std::wstring wide = Widen(day);
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        labels = std::max<int>(labels, size.cx);
    }
    labels += Scale(12);
    const int axis = Scale(14), right = Scale(6);
    const int x0 = static_cast<int>(r.left) + labels, x1 = static_cast<int>(r.right) - right;
    const int width = std::max(x1 - x0, 1);
    const int rowHeight = std::max(static_cast<int>(r.bottom - r.top - axis) / kHistoryDays, 3);
    const int y0 = static_cast<int>(r.top) + axis, y1 = y0 + rowHeight * kHistoryDays;
    const auto x = [&](std::int64_t seconds) { return x0 + static_cast<int>(seconds * width / 86400); };

    // The hours: a line every three, and its figure above.
    const HPEN grid = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    const HGDIOBJ oldPen = SelectObject(dc, grid);
    for (int hour = 0; hour <= 24; hour += 3) {
        const int at = std::min(x(hour * 3600), x1 - 1);
        MoveToEx(dc, at, y0, nullptr);
        LineTo(dc, at, y1);
        const std::wstring figure = Widen(std::to_string(hour));
        RECT cell{at - Scale(12), r.top, at + Scale(12), y0 - Scale(1)};
        DrawTextW(dc, figure.c_str(), -1, &cell, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP);
    }
    MoveToEx(dc, x0, y1 - 1, nullptr);
    LineTo(dc, x1, y1 - 1);
    SelectObject(dc, oldPen);
    DeleteObject(grid);

    for (int row = 0; row < kHistoryDays; ++row) {
        const std::wstring day = Widen(history_.Days[static_cast<size_t>(row)]);
        RECT cell{r.left, y0 + row * rowHeight, x0 - Scale(6), y0 + (row + 1) * rowHeight};
        DrawTextW(dc, day.c_str(), -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }

    const int inset = std::max(rowHeight / 5, 1);
    for (const TDayBar& bar : history_.Bars) {
        const int top = y0 + bar.Row * rowHeight;
        RECT fill{x(bar.From), top + inset, std::max(x(bar.To), x(bar.From) + 1), top + rowHeight - inset};
        FillRect(dc, &fill, GetSysColorBrush(COLOR_HIGHLIGHT));
        if (!bar.EndsHere || bar.Ended == TConnectionEnd::Running) continue;
        // A cut: red across the row; a drop: a short tick in the text's colour.
        const bool cut = IsCut(bar.Ended);
        // In high contrast a cut is told from a drop by its height alone.
        SetDCBrushColor(dc, cut && !highContrast_ ? RGB(0xE0, 0, 0) : GetSysColor(COLOR_BTNTEXT));
        RECT mark{fill.right - Scale(1), cut ? top : fill.top, fill.right + Scale(1) + 1, cut ? top + rowHeight : fill.bottom};
        FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
}

void TFormMain::SetTimeText(const std::string& text) { SetControlText(TimeLabel, text); }
void TFormMain::SetStatusText(const std::string& text) { SetControlText(StatusLabel, text); }
void TFormMain::SetLampColor(TColor color) {
    lamp_ = color;
    SetControlColor(StatusLamp, LampShown());
    NameLamp();
}

void TFormMain::NameLamp() {
    SetControlText(StatusLamp, Tr(lamp_ == clGreen ? TText::Online : lamp_ == clRed ? TText::Offline : TText::StatusUnknown));
}

void TFormMain::ApplyLanguage() {
    TForm::ApplyLanguage();
    NameLamp();
}

// In high contrast the lamp is lit in the selection's colour when online, in the grey
// text's when offline, and shows the face before either is known.
COLORREF TFormMain::LampShown() const {
    if (!highContrast_) return lamp_;
    return GetSysColor(lamp_ == clGreen ? COLOR_HIGHLIGHT : lamp_ == clRed ? COLOR_GRAYTEXT : COLOR_BTNFACE);
}

void TFormMain::SetHighContrast(bool on) {
    highContrast_ = on;
    SetLampColor(lamp_);
    Repaint(HistoryChart);
}
void TFormMain::SetTitle(const std::string& title) { App().SetTitle(title); }
void TFormMain::SetSourceText(const std::string& text) { SetControlText(SourceLabel, text); }
void TFormMain::SetRouterText(const std::string& text) { SetControlText(RouterLabel, text); }

}  // namespace quorvel
