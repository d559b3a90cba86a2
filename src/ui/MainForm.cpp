#include "ui/MainForm.h"

#include <algorithm>
#include <cstring>

#include "app/Instance.h"
#include "platform/win32/Win32Ports.h"
#include "settings/Store.h"
#include "toolkit/Application.h"
#include "toolkit/Glyphs.h"
#include "ui/ChgTimeForm.h"
#include "ui/Glyphs.h"
#include "ui/WarnForm.h"

namespace quorvel {

TFormMain* FormMain = nullptr;

namespace {

// The tray icon record in its first, smallest form: 88 bytes on 32-bit Windows.
#ifndef _WIN64
static_assert(NOTIFYICONDATAA_V1_SIZE == 88);
#endif

constexpr UINT kTrayMessage = WM_USER + 1;  // the icon's callback message, 1025
constexpr UINT kTrayId = 100;
constexpr UINT_PTR kTimerMain = 1;
constexpr UINT kBrowserMessage = WM_APP + 1;  // a fetch of the hidden browser has ended

// Menu commands have a range of their own, clear of the control ids and of IDOK and
// IDCANCEL, which the dialog manager sends for Enter and Escape.
enum : UINT { kShow1 = 0xE000, kHide1, kExit1 };
const TMenuItemDef kPopupMenu1[] = {
    {"Show1", "&Show", kShow1},
    {"Hide1", "&Hide", kHide1},
    {"N1", "-", 0},
    {"Exit1", "E&xit", kExit1},
};

const TFontDef kShellDlg8{"MS Shell Dlg", 11};
const TFontDef kSansSerif18{"Microsoft Sans Serif", 24};
const TFontDef kShellDlg12{"MS Shell Dlg", 16};

const TFormDef kFormMain{kMainClassName, "Quorvel", 513, 241, TBorder::Single, kShellDlg8};

const char kSaveHint[] = "Saves any changes and closes this dialog";
const char kCloseHint[] = "Closes this dialog without saving any changes";
const char kTimeHint[] = "Click this button to adjust the timer";

// Table order is tab order, container by container.
enum : int {
    BitBtnSave, BitBtnClose, PageControl1,
    TabSheet1, GroupBox5, PanelCol, LabelTime, LabelStatus,
    GroupBox3, Label6, SpinEdit4, Label7, SpinEdit5, Label8, SpinEdit6, Label9,
    TabSheet2, GrpAlert,
    CheckBox7, Button4, Label2,
    CheckBox1, Button1, Label1, Button2,
    CheckBox2, Button3, Panel1, RadioButton2, RadioButton1, Edit1, Button7,
    CheckBox3, Panel2, RadioButton7, RadioButton8, Edit2, Button8,
    CheckBox8, Panel3, RadioButton3, RadioButton4, Edit3, Button9,
    TabSheet3, GroupBox1, CheckBox4, Button5, CheckBox5, Button6, Label4,
    TabSheet4, GroupBox4, CheckBox6,
    LabelVersion, LabelNote,
};

constexpr unsigned kOff = kDisabled;
constexpr unsigned kLabel = kAutoSize;

// clang-format off
const TControlDef kControls[] = {
    {"BitBtnSave", TKind::BitBtn, -1, 432, 208, 75, 25, "&Save", kDefault, nullptr, kSaveHint, &kGlyphOK},
    {"BitBtnClose", TKind::BitBtn, -1, 352, 208, 75, 25, "&Close", kCancel, nullptr, kCloseHint, &kGlyphClose},
    {"PageControl1", TKind::PageControl, -1, 8, 8, 497, 193, "", kHotTrack, nullptr},

    {"TabSheet1", TKind::TabSheet, PageControl1, 0, 0, 0, 0, "Connection Status/Length", 0, nullptr},
    {"GroupBox5", TKind::GroupBox, TabSheet1, 8, 8, 233, 105, "Current Connection Status", 0, nullptr},
    {"PanelCol", TKind::Panel, GroupBox5, 48, 32, 25, 25, "", kRaised, nullptr},
    {"LabelTime", TKind::Label, GroupBox5, 88, 29, 90, 29, "99:59:59", kCentered, &kSansSerif18},
    {"LabelStatus", TKind::Label, GroupBox5, 48, 64, 121, 21, "Status unknown", kCentered, &kShellDlg12},
    {"GroupBox3", TKind::GroupBox, TabSheet1, 248, 8, 233, 105, "Connection Timer", 0, nullptr},
    {"Label6", TKind::Label, GroupBox3, 8, 24, 80, 13, "My connection is", 0, nullptr},
    {"SpinEdit4", TKind::SpinEdit, GroupBox3, 96, 24, 41, 22, "", 0, nullptr, nullptr, nullptr, -1, 0, 99, 2},
    {"Label7", TKind::Label, GroupBox3, 144, 24, 26, 13, "&hours", 0, nullptr, nullptr, nullptr, SpinEdit4},
    {"SpinEdit5", TKind::SpinEdit, GroupBox3, 96, 48, 41, 22, "", 0, nullptr, nullptr, nullptr, -1, 0, 59, 2},
    {"Label8", TKind::Label, GroupBox3, 144, 48, 36, 13, "&minutes", 0, nullptr, nullptr, nullptr, SpinEdit5},
    {"SpinEdit6", TKind::SpinEdit, GroupBox3, 96, 72, 41, 22, "", 0, nullptr, nullptr, nullptr, -1, 0, 59, 2},
    {"Label9", TKind::Label, GroupBox3, 144, 72, 66, 13, "s&econds long.", 0, nullptr, nullptr, nullptr, SpinEdit6},

    {"TabSheet2", TKind::TabSheet, PageControl1, 0, 0, 0, 0, "Alerts/Warnings", 0, nullptr},
    {"GrpAlert", TKind::GroupBox, TabSheet2, 8, 8, 473, 149, "Alerts/Warnings", 0, nullptr},
    {"CheckBox7", TKind::CheckBox, GrpAlert, 8, 24, 137, 17, "S&tart flashing icon when", 0, nullptr},
    {"Button4", TKind::Button, GrpAlert, 144, 24, 57, 17, "Button4", kOff, nullptr, kTimeHint},
    {"Label2", TKind::Label, GrpAlert, 208, 24, 0, 0, "is re&maining.", kLabel, nullptr, nullptr, nullptr, Button4},
    {"CheckBox1", TKind::CheckBox, GrpAlert, 8, 48, 89, 17, "&Pop-up alert at", 0, nullptr},
    {"Button1", TKind::Button, GrpAlert, 104, 48, 57, 17, "Button1", kOff, nullptr, kTimeHint},
    {"Label1", TKind::Label, GrpAlert, 168, 48, 0, 0, "is &remaining, and dismiss at", kLabel, nullptr, nullptr, nullptr, Button1},
    {"Button2", TKind::Button, GrpAlert, 304, 48, 57, 17, "Button2", kOff, nullptr, kTimeHint},
    {"CheckBox2", TKind::CheckBox, GrpAlert, 8, 72, 33, 17, "&At", 0, nullptr},
    {"Button3", TKind::Button, GrpAlert, 48, 72, 57, 17, "Button3", kOff, nullptr, kTimeHint},
    {"Panel1", TKind::Panel, GrpAlert, 112, 72, 193, 17, "", 0, nullptr},
    {"RadioButton2", TKind::RadioButton, Panel1, 8, 0, 97, 17, "S&ound speaker", kOff | kChecked, nullptr},
    {"RadioButton1", TKind::RadioButton, Panel1, 112, 0, 81, 17, "P&lay sound:", kOff, nullptr},
    {"Edit1", TKind::Edit, GrpAlert, 312, 72, 129, 21, "Edit1", kOff, nullptr},
    {"Button7", TKind::Button, GrpAlert, 448, 72, 17, 17, "...", kOff, nullptr},
    {"CheckBox3", TKind::CheckBox, GrpAlert, 8, 96, 113, 17, "On conn&ection:", 0, nullptr},
    {"Panel2", TKind::Panel, GrpAlert, 112, 96, 193, 17, "", 0, nullptr},
    {"RadioButton7", TKind::RadioButton, Panel2, 8, 0, 97, 17, "So&und speaker", kOff | kChecked, nullptr},
    {"RadioButton8", TKind::RadioButton, Panel2, 112, 0, 81, 17, "Pla&y sound:", kOff, nullptr},
    {"Edit2", TKind::Edit, GrpAlert, 312, 96, 129, 21, "Edit2", kOff, nullptr},
    {"Button8", TKind::Button, GrpAlert, 448, 96, 17, 17, "...", kOff, nullptr},
    {"CheckBox8", TKind::CheckBox, GrpAlert, 8, 120, 113, 17, "On d&isconnection:", 0, nullptr},
    {"Panel3", TKind::Panel, GrpAlert, 112, 120, 193, 17, "", 0, nullptr},
    {"RadioButton3", TKind::RadioButton, Panel3, 8, 0, 97, 17, "Sou&nd speaker", kOff | kChecked, nullptr},
    {"RadioButton4", TKind::RadioButton, Panel3, 112, 0, 81, 17, "Play soun&d:", kOff, nullptr},
    {"Edit3", TKind::Edit, GrpAlert, 312, 120, 129, 21, "Edit3", kOff, nullptr},
    {"Button9", TKind::Button, GrpAlert, 448, 120, 17, 17, "...", kOff, nullptr},

    {"TabSheet3", TKind::TabSheet, PageControl1, 0, 0, 0, 0, "KeepAlive", 0, nullptr},
    {"GroupBox1", TKind::GroupBox, TabSheet3, 8, 8, 473, 73, "KeepAlive", 0, nullptr},
    {"CheckBox4", TKind::CheckBox, GroupBox1, 8, 24, 161, 17, "&Keep connection alive every", 0, nullptr},
    {"Button5", TKind::Button, GroupBox1, 168, 24, 57, 17, "Button5", kOff, nullptr, kTimeHint},
    {"CheckBox5", TKind::CheckBox, GroupBox1, 8, 48, 129, 17, "&Reconnect if less than", 0, nullptr},
    {"Button6", TKind::Button, GroupBox1, 136, 48, 57, 17, "Button6", kOff, nullptr, kTimeHint},
    {"Label4", TKind::Label, GroupBox1, 200, 48, 0, 0, "is rem&aining when the connection is broken.", kLabel, nullptr, nullptr, nullptr, Button6},

    {"TabSheet4", TKind::TabSheet, PageControl1, 0, 0, 0, 0, "Other Options", 0, nullptr},
    {"GroupBox4", TKind::GroupBox, TabSheet4, 8, 8, 473, 49, "Other Options", 0, nullptr},
    {"CheckBox6", TKind::CheckBox, GroupBox4, 8, 24, 457, 17, "Run this pr&ogram when my computer starts up", 0, nullptr},

    {"LabelVersion", TKind::Label, -1, 8, 208, 0, 0, "Quorvel " QUORVEL_VERSION, kLabel, nullptr},
    {"LabelNote", TKind::Label, -1, 8, 224, 0, 0, "Settings apply at once; Save keeps them.", kLabel, nullptr},
};
// clang-format on

// The seven switches: check box, the controls it enables, the switch it stores into.
struct TSwitch {
    int Box;
    int Dependents[5];
    int Count;
    int Entry;
};
const TSwitch kSwitches[] = {
    {CheckBox7, {Button4}, 1, 0},
    {CheckBox1, {Button1, Button2}, 2, 1},
    {CheckBox2, {Button3, RadioButton2, RadioButton1, Edit1, Button7}, 5, 2},
    {CheckBox3, {RadioButton7, RadioButton8, Edit2, Button8}, 4, 3},
    {CheckBox8, {RadioButton3, RadioButton4, Edit3, Button9}, 4, 4},
    {CheckBox4, {Button5}, 1, 5},
    {CheckBox5, {Button6}, 1, 6},
};

// The three sound choices: speaker button, wave-file button, file edit, browse button.
struct TSound {
    int Speaker, Wave, Edit, Browse;
};
const TSound kSounds[] = {
    {RadioButton2, RadioButton1, Edit1, Button7},
    {RadioButton7, RadioButton8, Edit2, Button8},
    {RadioButton3, RadioButton4, Edit3, Button9},
};

const int kTimeButtons[] = {Button1, Button2, Button3, Button4, Button5, Button6};

UINT ShowMainMsg = 0;
UINT TaskbarCreatedMsg = 0;  // the shell has restarted: every notification icon is gone
WNDPROC OldWndProc = nullptr;

// In front of the main window's own procedure: the show message of a second start.
LRESULT CALLBACK ShowMainHook(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == ShowMainMsg && FormMain != nullptr) {
        Guarded([] { FormMain->ShowMain(); });
        return 0;
    }
    return CallWindowProcA(OldWndProc, wnd, msg, wParam, lParam);
}

std::string ProgramPath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

TFormMain::TFormMain(const TMainPorts& ports)
    : TForm(kFormMain, kControls),
      clock_(ports.Ticks),
      registry_(ports.Registry),
      Monitor(Options, clock_,
              {ports.Connection, *this, *this, ports.Sounds, warnLink_, browserLink_, random_}),
      popupMenu1_(kPopupMenu1, static_cast<int>(std::size(kPopupMenu1)), kExit1),
      openDialogWave_("Select Wave File", "Wave Media Files (*.wav)|*.wav") {
    CreateHandle();
    SetControlColor(PanelCol, clGray);
    if (ports.Browser != nullptr) {
        browserLink_.Target = ports.Browser;
    } else {
        WebBrowser1 = std::make_unique<TWebBrowser>(Handle(), kBrowserMessage);
        WebBrowser1->OnNavigateComplete2 = [this] { WebBrowser1NavigateComplete2(); };
        browserLink_.Target = WebBrowser1.get();
    }
    SetTimer(Handle(), kTimerMain, 1000, nullptr);
}

TFormMain::~TFormMain() {
    // FormDestroy: the window's own procedure goes back before the window goes.
    if (OldWndProc != nullptr)
        SetWindowLongPtrA(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldWndProc));
    KillTimer(Handle(), kTimerMain);
    if (FormMain == this) FormMain = nullptr;
}

void TFormMain::FormCreate() {
    // A load error is reported under the title it happened under: the program's name.
    const std::string startTitle = Application.Title();
    ShowMainMsg = RegisterWindowMessageA(kShowMainMessage);
    TaskbarCreatedMsg = RegisterWindowMessageA("TaskbarCreated");
    OldWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ShowMainHook)));

    TrayIconData.cbSize = NOTIFYICONDATAA_V1_SIZE;
    TrayIconData.hWnd = Handle();
    TrayIconData.uID = kTrayId;
    TrayIconData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    TrayIconData.uCallbackMessage = kTrayMessage;
    TrayIconData.hIcon = images_.Icon(kOfflinePicture);
    SetTip(Application.Title() + " - Starting Up...");
    Shell_NotifyIconA(NIM_ADD, &TrayIconData);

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
    for (const TSwitch& s : kSwitches) SetChecked(s.Box, Options.OptEnabled[static_cast<size_t>(s.Entry)] != 0);
    for (size_t i = 0; i < 3; ++i) SetChecked(kSounds[i].Speaker, Options.OptSounds[i] != 0);
    for (size_t i = 0; i < 3; ++i) SetChecked(kSounds[i].Wave, Options.OptSounds[i] == 0);
    for (size_t i = 0; i < 3; ++i) SetControlText(kSounds[i].Edit, Options.OptFilenames[i]);
    const std::int32_t length = Options.OptTime[0];
    const int h = HoursOf(length), m = MinutesOf(length), s = SecondsOf(length);
    SetSpinValue(SpinEdit4, h);
    SetSpinValue(SpinEdit5, m);
    SetSpinValue(SpinEdit6, s);
    UpdateTimeButtons();
}

void TFormMain::UpdateTimeButtons() {
    for (size_t n = 1; n <= 6; ++n) SetControlText(kTimeButtons[n - 1], DurationText(Options.OptTime[n]));
}

void TFormMain::TimerMainTimer() { Monitor.Tick(); }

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

void TFormMain::RemoveTrayIcon() { Shell_NotifyIconA(NIM_DELETE, &TrayIconData); }

void TFormMain::Exit1Click() { Application.Terminate(); }

void TFormMain::WebBrowser1NavigateComplete2() {
    if (WebBrowser1 != nullptr) WebBrowser1->Stop();
}

void TFormMain::ShowTrayMenu() {
    SetForegroundWindow(Handle());
    POINT pt;
    GetCursorPos(&pt);
    popupMenu1_.Popup(Handle(), pt.x, pt.y);
    // Without this the menu would not close when the user clicks elsewhere.
    PostMessageA(Handle(), WM_NULL, 0, 0);
}

void TFormMain::CheckBoxClick(int box) {
    for (const TSwitch& s : kSwitches) {
        if (s.Box != box) continue;
        const bool on = Checked(box);
        for (int i = 0; i < s.Count; ++i) SetEnabled(s.Dependents[i], on);
        Options.OptEnabled[static_cast<size_t>(s.Entry)] = on ? 1 : 0;
    }
}

void TFormMain::BrowseClick(int edit) {
    if (openDialogWave_.Execute(Handle())) SetControlText(edit, openDialogWave_.FileName());
}

void TFormMain::TimeButtonClick(int n) {
    EditedTimeIndex = n;
    if (FormChgTime != nullptr) FormChgTime->Edit(Options.OptTime[static_cast<size_t>(n)]);
}

// The connection length from its three fields; never 0. The check boxes are not copied
// into the switches here: they already agree, and after a load that stopped early the
// boxes would switch every alert off.
void TFormMain::SpinEdit4Change() {
    Options.OptTime[0] = SpinValue(SpinEdit6) + SpinValue(SpinEdit5) * 60 + SpinValue(SpinEdit4) * 3600;
    if (Options.OptTime[0] == 0) {
        SetSpinValue(SpinEdit6, 1);
        Options.OptTime[0] = 1;
    }
}

void TFormMain::Click(int index) {
    switch (index) {
        case BitBtnSave: BitBtnSaveClick(); return;
        case BitBtnClose: BitBtnCloseClick(); return;
        case Button7: BrowseClick(Edit1); return;
        case Button8: BrowseClick(Edit2); return;
        case Button9: BrowseClick(Edit3); return;
        default: break;
    }
    for (int n = 1; n <= 6; ++n)
        if (index == kTimeButtons[n - 1]) TimeButtonClick(n);
    for (size_t i = 0; i < 3; ++i)
        if (index == kSounds[i].Speaker || index == kSounds[i].Wave)
            Options.OptSounds[i] = Checked(kSounds[i].Speaker) ? 1 : 0;
    CheckBoxClick(index);
}

void TFormMain::Change(int index) {
    for (size_t i = 0; i < 3; ++i)
        if (index == kSounds[i].Edit) Options.OptFilenames[i] = ControlText(index);
    if (index == SpinEdit4 || index == SpinEdit5 || index == SpinEdit6) SpinEdit4Change();
}

LRESULT TFormMain::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == TaskbarCreatedMsg && msg != 0) {
        // Back into the new notification area, with the picture and tip of the moment.
        Shell_NotifyIconA(NIM_ADD, &TrayIconData);
    } else if (msg == kTrayMessage) {
        if (lParam == WM_LBUTTONDBLCLK)
            ShowMain();
        else if (lParam == WM_RBUTTONDOWN)
            ShowTrayMenu();
    } else if (msg == WM_COMMAND && lParam == 0 && HIWORD(wParam) == 0) {
        switch (LOWORD(wParam)) {
            case kShow1: Show1Click(); return 0;
            case kHide1: Hide1Click(); return 0;
            case kExit1: Exit1Click(); return 0;
            default: break;
        }
    } else if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) {
        // Minimizing minimizes the application: the window goes, the taskbar button stays.
        Application.Minimize();
        return 0;
    } else if (WebBrowser1 != nullptr && WebBrowser1->HandleMessage(msg, wParam, lParam)) {
        return 0;
    } else if (msg == WM_ENDSESSION && wParam != 0) {
        ExitProcess(0);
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
void TFormMain::SetIcon(int picture) { TrayIconData.hIcon = images_.Icon(picture); }

void TFormMain::SetTip(const std::string& tip) {
    const size_t n = std::min(tip.size(), sizeof TrayIconData.szTip - 1);
    std::memcpy(TrayIconData.szTip, tip.data(), n);
    TrayIconData.szTip[n] = '\0';
}

void TFormMain::Modify() { Shell_NotifyIconA(NIM_MODIFY, &TrayIconData); }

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
