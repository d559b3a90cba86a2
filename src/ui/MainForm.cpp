#include "ui/MainForm.h"

#include <iterator>

#include "base/Text.h"
#include "platform/win32/Win32Ports.h"
#include "settings/Durations.h"
#include "settings/Store.h"
#include "toolkit/Application.h"
#include "toolkit/Glyphs.h"
#include "ui/ChgTimeForm.h"
#include "ui/Fonts.h"
#include "ui/Glyphs.h"
#include "ui/WarnForm.h"

namespace quorvel {

TFormMain* FormMain = nullptr;

namespace {

constexpr UINT_PTR kTimerMain = 1;
constexpr UINT kTimerPeriodMs = 1000;          // one monitor tick a second
constexpr UINT kBrowserMessage = WM_APP + 1;  // a fetch of the hidden browser has ended

const TFormDef kFormMain{kMainClassName, "Quorvel", 513, 241, TBorder::Single, kShellDlg8};

const char kSaveHint[] = "Saves any changes and closes this dialog";
const char kCloseHint[] = "Closes this dialog without saving any changes";
const char kTimeHint[] = "Click this button to adjust the timer";
const char kLocationHint[] = "The address of the router's device description; empty: Quorvel looks for the router";

// Table order is tab order, container by container.
enum : int {
    BitBtnSave, BitBtnClose, PageControl1,
    TabSheet1, GroupBox5, PanelCol, LabelTime, LabelStatus, LabelSource,
    GroupBox3, Label6, SpinEdit4, Label7, SpinEdit5, Label8, SpinEdit6, Label9,
    TabSheet2, GrpAlert,
    CheckBox7, Button4, Label2,
    CheckBox1, Button1, Label1, Button2,
    CheckBox2, Button3, Panel1, RadioButton2, RadioButton1, Edit1, Button7,
    CheckBox3, Panel2, RadioButton7, RadioButton8, Edit2, Button8,
    CheckBox8, Panel3, RadioButton3, RadioButton4, Edit3, Button9,
    TabSheet3, GroupBox1, CheckBox4, Button5, CheckBox5, Button6, Label4,
    TabSheet4, GroupBox4, CheckBox6,
    GroupBox2, RadioButton5, RadioButton6, Label5, Edit4, LabelRouter,
    LabelVersion, LabelNote,
};

constexpr unsigned kOff = kDisabled;
constexpr unsigned kLabel = kAutoSize;

// The seven switches, in the order of TSwitch: the check box and the controls it enables.
struct TSwitchControls {
    int Box;
    int Dependents[5];
    int Count;
};
const TSwitchControls kSwitches[] = {
    {CheckBox7, {Button4}, 1},                                             // kFlashIcon
    {CheckBox1, {Button1, Button2}, 2},                                    // kWarnWindow
    {CheckBox2, {Button3, RadioButton2, RadioButton1, Edit1, Button7}, 5},  // kAlertSound
    {CheckBox3, {RadioButton7, RadioButton8, Edit2, Button8}, 4},          // kConnectSound
    {CheckBox8, {RadioButton3, RadioButton4, Edit3, Button9}, 4},          // kDisconnectSound
    {CheckBox4, {Button5}, 1},                                             // kKeepAlive
    {CheckBox5, {Button6}, 1},                                             // kReconnect
};

// The three sound choices, in the order of TSoundEvent: speaker button, wave-file button,
// file name edit.
struct TSoundControls {
    int Speaker, Wave, Edit;
};
const TSoundControls kSounds[] = {
    {RadioButton2, RadioButton1, Edit1},  // kAlertEvent
    {RadioButton7, RadioButton8, Edit2},  // kConnectEvent
    {RadioButton3, RadioButton4, Edit3},  // kDisconnectEvent
};

// The time buttons by the OptTime entry they show, kWarnTime to kReconnectThreshold.
const int kTimeButtons[] = {-1, Button1, Button2, Button3, Button4, Button5, Button6};

UINT ShowMainMsg = 0;
UINT ExitMsg = 0;
WNDPROC OldWndProc = nullptr;

// In front of the main window's own procedure: the show message of a second start.
LRESULT CALLBACK ShowMainHook(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == ShowMainMsg && FormMain != nullptr) {
        Guarded([] { FormMain->ShowMain(); });
        return 0;
    }
    return CallWindowProcW(OldWndProc, wnd, msg, wParam, lParam);
}

std::string ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

// clang-format off
constinit const TControlDef TFormMain::Controls[] = {
    {"BitBtnSave", TKind::BitBtn, -1, 432, 208, 75, 25, "&Save", kDefault, On<&TFormMain::BitBtnSaveClick>, nullptr, kSaveHint, &kGlyphOK},
    {"BitBtnClose", TKind::BitBtn, -1, 352, 208, 75, 25, "&Close", kCancel, On<&TFormMain::BitBtnCloseClick>, nullptr, kCloseHint, &kGlyphClose},
    {"PageControl1", TKind::PageControl, -1, 8, 8, 497, 193, "", kHotTrack},

    {"TabSheet1", TKind::TabSheet, PageControl1, 0, 0, 0, 0, "Connection Status/Length", 0},
    {"GroupBox5", TKind::GroupBox, TabSheet1, 8, 8, 233, 105, "Current Connection Status", 0},
    {"PanelCol", TKind::Panel, GroupBox5, 48, 32, 25, 25, "", kRaised},
    {"LabelTime", TKind::Label, GroupBox5, 88, 29, 90, 29, "99:59:59", kCentered, nullptr, &kSansSerif18},
    {"LabelStatus", TKind::Label, GroupBox5, 48, 64, 121, 21, "Status unknown", kCentered, nullptr, &kShellDlg12},
    {"LabelSource", TKind::Label, GroupBox5, 8, 86, 217, 13, "", kCentered},
    {"GroupBox3", TKind::GroupBox, TabSheet1, 248, 8, 233, 105, "Connection Timer", 0},
    {"Label6", TKind::Label, GroupBox3, 8, 24, 90, 13, "My connection is", 0},
    {"SpinEdit4", TKind::SpinEdit, GroupBox3, 100, 24, 41, 22, "", 0, On<&TFormMain::SpinEdit4Change>, nullptr, nullptr, nullptr, -1, 0, 99, 2},
    {"Label7", TKind::Label, GroupBox3, 148, 24, 32, 13, "&hours", 0, nullptr, nullptr, nullptr, nullptr, SpinEdit4},
    {"SpinEdit5", TKind::SpinEdit, GroupBox3, 100, 48, 41, 22, "", 0, On<&TFormMain::SpinEdit4Change>, nullptr, nullptr, nullptr, -1, 0, 59, 2},
    {"Label8", TKind::Label, GroupBox3, 148, 48, 44, 13, "&minutes", 0, nullptr, nullptr, nullptr, nullptr, SpinEdit5},
    {"SpinEdit6", TKind::SpinEdit, GroupBox3, 100, 72, 41, 22, "", 0, On<&TFormMain::SpinEdit4Change>, nullptr, nullptr, nullptr, -1, 0, 59, 2},
    {"Label9", TKind::Label, GroupBox3, 148, 72, 76, 13, "s&econds long.", 0, nullptr, nullptr, nullptr, nullptr, SpinEdit6},

    {"TabSheet2", TKind::TabSheet, PageControl1, 0, 0, 0, 0, "Alerts/Warnings", 0},
    {"GrpAlert", TKind::GroupBox, TabSheet2, 8, 8, 473, 149, "Alerts/Warnings", 0},
    {"CheckBox7", TKind::CheckBox, GrpAlert, 8, 24, 150, 17, "S&tart flashing icon when", 0, On<&TFormMain::CheckBox7Click>},
    {"Button4", TKind::Button, GrpAlert, 160, 24, 57, 17, "Button4", kOff, On<&TFormMain::Button4Click>, nullptr, kTimeHint},
    {"Label2", TKind::Label, GrpAlert, 224, 24, 0, 0, "is re&maining.", kLabel, nullptr, nullptr, nullptr, nullptr, Button4},
    {"CheckBox1", TKind::CheckBox, GrpAlert, 8, 48, 99, 17, "&Pop-up alert at", 0, On<&TFormMain::CheckBox1Click>},
    {"Button1", TKind::Button, GrpAlert, 112, 48, 57, 17, "Button1", kOff, On<&TFormMain::Button1Click>, nullptr, kTimeHint},
    {"Label1", TKind::Label, GrpAlert, 176, 48, 0, 0, "is &remaining, and dismiss at", kLabel, nullptr, nullptr, nullptr, nullptr, Button1},
    {"Button2", TKind::Button, GrpAlert, 330, 48, 57, 17, "Button2", kOff, On<&TFormMain::Button2Click>, nullptr, kTimeHint},
    {"CheckBox2", TKind::CheckBox, GrpAlert, 8, 72, 33, 17, "&At", 0, On<&TFormMain::CheckBox2Click>},
    {"Button3", TKind::Button, GrpAlert, 48, 72, 57, 17, "Button3", kOff, On<&TFormMain::Button3Click>, nullptr, kTimeHint},
    {"Panel1", TKind::Panel, GrpAlert, 126, 72, 193, 17, "", 0},
    {"RadioButton2", TKind::RadioButton, Panel1, 8, 0, 97, 17, "S&ound speaker", kOff | kChecked, On<&TFormMain::RadioButton2Click>},
    {"RadioButton1", TKind::RadioButton, Panel1, 112, 0, 81, 17, "P&lay sound:", kOff, On<&TFormMain::RadioButton2Click>},
    {"Edit1", TKind::Edit, GrpAlert, 322, 72, 119, 21, "Edit1", kOff, On<&TFormMain::Edit1Change>},
    {"Button7", TKind::Button, GrpAlert, 448, 72, 17, 17, "...", kOff, On<&TFormMain::Button7Click>},
    {"CheckBox3", TKind::CheckBox, GrpAlert, 8, 96, 113, 17, "On conn&ection:", 0, On<&TFormMain::CheckBox3Click>},
    {"Panel2", TKind::Panel, GrpAlert, 126, 96, 193, 17, "", 0},
    {"RadioButton7", TKind::RadioButton, Panel2, 8, 0, 97, 17, "So&und speaker", kOff | kChecked, On<&TFormMain::RadioButton7Click>},
    {"RadioButton8", TKind::RadioButton, Panel2, 112, 0, 81, 17, "Pla&y sound:", kOff, On<&TFormMain::RadioButton7Click>},
    {"Edit2", TKind::Edit, GrpAlert, 322, 96, 119, 21, "Edit2", kOff, On<&TFormMain::Edit2Change>},
    {"Button8", TKind::Button, GrpAlert, 448, 96, 17, 17, "...", kOff, On<&TFormMain::Button8Click>},
    {"CheckBox8", TKind::CheckBox, GrpAlert, 8, 120, 117, 17, "On d&isconnection:", 0, On<&TFormMain::CheckBox8Click>},
    {"Panel3", TKind::Panel, GrpAlert, 126, 120, 193, 17, "", 0},
    {"RadioButton3", TKind::RadioButton, Panel3, 8, 0, 97, 17, "Sou&nd speaker", kOff | kChecked, On<&TFormMain::RadioButton3Click>},
    {"RadioButton4", TKind::RadioButton, Panel3, 112, 0, 81, 17, "Play soun&d:", kOff, On<&TFormMain::RadioButton3Click>},
    {"Edit3", TKind::Edit, GrpAlert, 322, 120, 119, 21, "Edit3", kOff, On<&TFormMain::Edit3Change>},
    {"Button9", TKind::Button, GrpAlert, 448, 120, 17, 17, "...", kOff, On<&TFormMain::Button9Click>},

    {"TabSheet3", TKind::TabSheet, PageControl1, 0, 0, 0, 0, "KeepAlive", 0},
    {"GroupBox1", TKind::GroupBox, TabSheet3, 8, 8, 473, 73, "KeepAlive", 0},
    {"CheckBox4", TKind::CheckBox, GroupBox1, 8, 24, 168, 17, "&Keep connection alive every", 0, On<&TFormMain::CheckBox4Click>},
    {"Button5", TKind::Button, GroupBox1, 178, 24, 57, 17, "Button5", kOff, On<&TFormMain::Button5Click>, nullptr, kTimeHint},
    {"CheckBox5", TKind::CheckBox, GroupBox1, 8, 48, 139, 17, "&Reconnect if less than", 0, On<&TFormMain::CheckBox5Click>},
    {"Button6", TKind::Button, GroupBox1, 150, 48, 57, 17, "Button6", kOff, On<&TFormMain::Button6Click>, nullptr, kTimeHint},
    {"Label4", TKind::Label, GroupBox1, 214, 48, 0, 0, "is rem&aining when the connection is broken.", kLabel, nullptr, nullptr, nullptr, nullptr, Button6},

    {"TabSheet4", TKind::TabSheet, PageControl1, 0, 0, 0, 0, "Other Options", 0},
    {"GroupBox4", TKind::GroupBox, TabSheet4, 8, 8, 473, 49, "Other Options", 0},
    {"CheckBox6", TKind::CheckBox, GroupBox4, 8, 24, 457, 17, "Run this pr&ogram when my computer starts up", 0},
    {"GroupBox2", TKind::GroupBox, TabSheet4, 8, 64, 473, 89, "Connection Source", 0},
    {"RadioButton5", TKind::RadioButton, GroupBox2, 8, 20, 225, 17, "&This computer's own connection test", kChecked, On<&TFormMain::RadioButton5Click>},
    {"RadioButton6", TKind::RadioButton, GroupBox2, 8, 42, 225, 17, "The router, asked through &UPnP", 0, On<&TFormMain::RadioButton5Click>},
    {"Label5", TKind::Label, GroupBox2, 240, 22, 0, 0, "Router a&ddress:", kLabel, nullptr, nullptr, nullptr, nullptr, Edit4},
    {"Edit4", TKind::Edit, GroupBox2, 240, 38, 225, 21, "", kOff, On<&TFormMain::Edit4Change>, nullptr, kLocationHint},
    {"LabelRouter", TKind::Label, GroupBox2, 8, 66, 457, 13, "", 0},

    {"LabelVersion", TKind::Label, -1, 8, 208, 0, 0, "Quorvel " QUORVEL_VERSION, kLabel},
    {"LabelNote", TKind::Label, -1, 8, 224, 0, 0, "Settings apply at once; Save keeps them.", kLabel},
};
// clang-format on

TFormMain::TFormMain(const TMainPorts& ports)
    : TForm(kFormMain, Controls),
      clock_(ports.Ticks),
      makeRouter_(ports.MakeRouter),
      registry_(ports.Registry),
      Monitor(Options, clock_,
              {ports.Connection, *this, Tray, ports.Sounds, warnLink_, browserLink_, random_, routerLink_}),
      openDialogWave_("Select Wave File", "Wave Media Files (*.wav)|*.wav") {
    // Known before the window exists: an exit request may wait in its queue from the start.
    ShowMainMsg = RegisterWindowMessageA(kShowMainMessage);
    ExitMsg = RegisterWindowMessageA(kExitMessage);
    SetControlColor(PanelCol, RGB(128, 128, 128));  // clGray at design
    if (ports.Browser != nullptr) {
        browserLink_.Target = ports.Browser;
    } else {
        WebBrowser1 = std::make_unique<TWebBrowser>(Handle(), kBrowserMessage);
        WebBrowser1->OnNavigateComplete2 = [this] { WebBrowser1NavigateComplete2(); };
        browserLink_.Target = WebBrowser1.get();
    }
    SetTimer(Handle(), kTimerMain, kTimerPeriodMs, nullptr);
}

TFormMain::~TFormMain() {
    // FormDestroy: the window's own procedure goes back before the window goes.
    if (OldWndProc != nullptr)
        SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldWndProc));
    KillTimer(Handle(), kTimerMain);
    if (FormMain == this) FormMain = nullptr;
}

void TFormMain::FormCreate() {
    // A load error is reported under the title it happened under: the program's name.
    const std::string startTitle = Application.Title();
    OldWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ShowMainHook)));

    Tray.Add(Handle(), Application.Title() + " - Starting Up...");

    // The keep-alive addresses differ from run to run: seeded from the time of day.
    SYSTEMTIME now;
    GetLocalTime(&now);
    random_.Randomize(static_cast<std::uint32_t>(((now.wHour * 60 + now.wMinute) * 60 + now.wSecond) * 1000 +
                                                 now.wMilliseconds));

    // A rejected value keeps its default and every other value is loaded, so the controls
    // show what is in force before the box says what was wrong. The timer ticks inside the
    // box, so the monitor is offline by then and the first tick after it is an ordinary one.
    const std::optional<std::string> loadError = LoadSettings();
    ShowSettings();
    GoOffline();
    UpdateTimeButtons();
    if (loadError) Application.ShowErrorBox(*loadError, startTitle);
    TimerMainTimer();
    TrimWorkingSet();
}

std::optional<std::string> TFormMain::LoadSettings() {
    return quorvel::LoadSettings(registry_, Options, RunAtStartup, ProgramPath(), WindowsDirectory());
}

void TFormMain::SaveSettings() { quorvel::SaveSettings(registry_, Options, RunAtStartup, ProgramPath()); }

void TFormMain::ShowSettings() {
    SetChecked(CheckBox6, RunAtStartup);
    for (size_t entry = 0; entry < std::size(kSwitches); ++entry)
        SetChecked(kSwitches[entry].Box, Options.OptEnabled[entry] != 0);
    for (size_t event = 0; event < std::size(kSounds); ++event)
        SetChecked(kSounds[event].Speaker, Options.OptSounds[event] != 0);
    for (size_t event = 0; event < std::size(kSounds); ++event)
        SetChecked(kSounds[event].Wave, Options.OptSounds[event] == 0);
    for (size_t event = 0; event < std::size(kSounds); ++event)
        SetControlText(kSounds[event].Edit, Options.OptFilenames[event]);
    SetChecked(RadioButton5, Options.ConnectionSource != kTheRouter);
    SetChecked(RadioButton6, Options.ConnectionSource == kTheRouter);
    SetControlText(Edit4, Options.RouterLocation);
    const std::int32_t length = Options.OptTime[kLength];
    const int h = HoursOf(length), m = MinutesOf(length), s = SecondsOf(length);
    SetSpinValue(SpinEdit4, h);
    SetSpinValue(SpinEdit5, m);
    SetSpinValue(SpinEdit6, s);
    UpdateTimeButtons();
}

void TFormMain::UpdateTimeButtons() {
    for (size_t entry = kWarnTime; entry <= kReconnectThreshold; ++entry)
        SetControlText(kTimeButtons[entry], DurationText(Options.OptTime[entry]));
}

void TFormMain::TimerMainTimer() {
    SyncRouter();
    Monitor.Tick();
}

void TFormMain::SyncRouter() {
    const bool wanted = Options.ConnectionSource == kTheRouter;
    if (!wanted) {
        routerLink_.Target.reset();
        return;
    }
    if (routerLink_.Target != nullptr && routerLink_.Location == Options.RouterLocation) return;
    routerLink_.Target.reset();  // the old client ends before the new one begins
    routerLink_.Location = Options.RouterLocation;
    if (makeRouter_) routerLink_.Target = makeRouter_(Options.RouterLocation);
}

void TFormMain::ShowMain() {
    Application.Restore();
    Show();
    SetForegroundWindow(Handle());
}

void TFormMain::BitBtnCloseClick() {
    if (FormChgTime != nullptr) FormChgTime->Hide();
    Hide();
}

void TFormMain::BitBtnSaveClick() {
    RunAtStartup = Checked(CheckBox6);
    SaveSettings();  // an error ends the handler here: both windows stay as they are
    BitBtnCloseClick();
}

void TFormMain::TrayCommand(UINT id) {
    switch (id) {
        case kShow1: Show1Click(); break;
        case kHide1: Hide1Click(); break;
        case kExit1: Exit1Click(); break;
        default: break;
    }
}

void TFormMain::Exit1Click() { Application.Terminate(); }

void TFormMain::WebBrowser1NavigateComplete2() {
    if (WebBrowser1 != nullptr) WebBrowser1->Stop();
}

// The source's pair: the address matters only with the router.
void TFormMain::RadioButton5Click() {
    const bool router = Checked(RadioButton6);
    SetEnabled(Edit4, router);
    Options.ConnectionSource = router ? kTheRouter : kThisComputer;
}

void TFormMain::Edit4Change() { Options.RouterLocation = ControlText(Edit4); }

void TFormMain::CheckBox7Click() { SwitchClick(kFlashIcon); }
void TFormMain::CheckBox1Click() { SwitchClick(kWarnWindow); }
void TFormMain::CheckBox2Click() { SwitchClick(kAlertSound); }
void TFormMain::CheckBox3Click() { SwitchClick(kConnectSound); }
void TFormMain::CheckBox8Click() { SwitchClick(kDisconnectSound); }
void TFormMain::CheckBox4Click() { SwitchClick(kKeepAlive); }
void TFormMain::CheckBox5Click() { SwitchClick(kReconnect); }
void TFormMain::RadioButton2Click() { SoundChoiceClick(kAlertEvent); }
void TFormMain::RadioButton7Click() { SoundChoiceClick(kConnectEvent); }
void TFormMain::RadioButton3Click() { SoundChoiceClick(kDisconnectEvent); }
void TFormMain::Edit1Change() { FileNameChange(kAlertEvent); }
void TFormMain::Edit2Change() { FileNameChange(kConnectEvent); }
void TFormMain::Edit3Change() { FileNameChange(kDisconnectEvent); }
void TFormMain::Button7Click() { BrowseClick(kAlertEvent); }
void TFormMain::Button8Click() { BrowseClick(kConnectEvent); }
void TFormMain::Button9Click() { BrowseClick(kDisconnectEvent); }

// A check box enables the controls that depend on it, then stores its switch.
void TFormMain::SwitchClick(TSwitch entry) {
    const TSwitchControls& s = kSwitches[entry];
    const bool on = Checked(s.Box);
    for (int i = 0; i < s.Count; ++i) SetEnabled(s.Dependents[i], on);
    Options.OptEnabled[entry] = on ? 1 : 0;
}

// Both buttons of a pair run this once one of them has become checked.
void TFormMain::SoundChoiceClick(TSoundEvent event) {
    Options.OptSounds[event] = Checked(kSounds[event].Speaker) ? 1 : 0;
}

void TFormMain::FileNameChange(TSoundEvent event) { Options.OptFilenames[event] = ControlText(kSounds[event].Edit); }

void TFormMain::BrowseClick(TSoundEvent event) {
    if (openDialogWave_.Execute(Handle())) SetControlText(kSounds[event].Edit, openDialogWave_.FileName());
}

void TFormMain::TimeButtonClick(TTime entry) {
    EditedTimeIndex = static_cast<int>(entry);
    if (FormChgTime != nullptr) FormChgTime->Edit(&Options.OptTime[entry], [this] { UpdateTimeButtons(); });
}

// The connection length from its three fields; never 0. The check boxes are not copied
// into the switches here: they already agree.
void TFormMain::SpinEdit4Change() {
    Options.OptTime[kLength] = SpinValue(SpinEdit6) + SpinValue(SpinEdit5) * 60 + SpinValue(SpinEdit4) * 3600;
    if (Options.OptTime[kLength] == 0) {
        SetSpinValue(SpinEdit6, 1);
        Options.OptTime[kLength] = 1;
    }
}

LRESULT TFormMain::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (Tray.HandleMessage(msg)) return 0;
    if (msg == ExitMsg && msg != 0) {
        // As the tray menu's Exit: the installer asks so before it replaces the program. An
        // open menu or box ends first, or its own loop would keep the program going.
        EndMenu();
        Exit1Click();
        return 0;
    }
    if (msg == kTrayMessage) {
        if (lParam == WM_LBUTTONDBLCLK)
            ShowMain();
        else if (lParam == WM_RBUTTONDOWN)
            ShowTrayMenu();
    } else if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) {
        // Minimizing minimizes the application: the window goes, the taskbar button stays.
        Application.Minimize();
        return 0;
    } else if (WebBrowser1 != nullptr && WebBrowser1->HandleMessage(msg, wParam, lParam)) {
        return 0;
    }
    return Inherited(msg, wParam, lParam);
}

void TFormMain::FormClose(TCloseAction& action) {
    action = TCloseAction::caNone;
    BitBtnCloseClick();
}

void TFormMain::FormHide() { TrimWorkingSet(); }

void TFormMain::Timer(UINT_PTR id) {
    if (id == kTimerMain) TimerMainTimer();
}

void TFormMain::SetTimeText(const std::string& text) { SetControlText(LabelTime, text); }
void TFormMain::SetStatusText(const std::string& text) { SetControlText(LabelStatus, text); }
void TFormMain::SetLampColor(TColor color) { SetControlColor(PanelCol, color); }
void TFormMain::SetTitle(const std::string& title) { Application.SetTitle(title); }
void TFormMain::SetSourceText(const std::string& text) { SetControlText(LabelSource, text); }
void TFormMain::SetRouterText(const std::string& text) { SetControlText(LabelRouter, text); }

void TFormMain::TWarnLink::Show() {
    if (FormWarn != nullptr) FormWarn->Show();
}

void TFormMain::TWarnLink::Hide() {
    if (FormWarn != nullptr) FormWarn->Hide();
}

void TFormMain::TWarnLink::SetTimeText(const std::string& text) {
    if (FormWarn != nullptr) FormWarn->SetTimeText(text);
}

void TFormMain::TBrowserLink::Navigate(const std::string& url) {
    if (Target != nullptr) Target->Navigate(url);
}

}  // namespace quorvel
