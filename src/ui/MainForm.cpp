#include "ui/MainForm.h"

#include <cstring>

#include "app/Instance.h"
#include "platform/win32/Win32Ports.h"
#include "toolkit/Application.h"
#include "ui/ChgTimeForm.h"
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

enum : UINT { kShow1 = 1, kHide1, kExit1 };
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

enum { kGroupBox5, kPanelCol, kLabelTime, kLabelStatus, kBitBtnClose };
const TControlDef kControls[] = {
    {"GroupBox5", TKind::GroupBox, -1, 16, 36, 233, 105, "Current Connection Status", 0, nullptr},
    {"PanelCol", TKind::Panel, kGroupBox5, 48, 32, 25, 25, "", kRaised, nullptr},
    {"LabelTime", TKind::Label, kGroupBox5, 88, 29, 90, 29, "99:59:59", kCentered, &kSansSerif18},
    {"LabelStatus", TKind::Label, kGroupBox5, 48, 64, 121, 21, "Status unknown", kCentered, &kShellDlg12},
    {"BitBtnClose", TKind::Button, -1, 352, 208, 75, 25, "&Close", kCancel, nullptr},
};

UINT ShowMainMsg = 0;
WNDPROC OldWndProc = nullptr;

// In front of the main window's own procedure: the show message of a second start.
LRESULT CALLBACK ShowMainHook(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == ShowMainMsg && FormMain != nullptr) {
        Guarded([] { FormMain->ShowMain(); });
        return 0;
    }
    return CallWindowProcA(OldWndProc, wnd, msg, wParam, lParam);
}

void TrimWorkingSet() { SetProcessWorkingSetSize(GetCurrentProcess(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1)); }

}  // namespace

TFormMain::TFormMain(ITickSource& ticks, IConnectionTest& connection, ISounds& sounds)
    : TForm(kFormMain, kControls),
      clock_(ticks),
      Monitor(Options, clock_, {connection, *this, *this, sounds, warnLink_, WebBrowser1, random_}),
      popupMenu1_(kPopupMenu1, static_cast<int>(std::size(kPopupMenu1)), kExit1) {
    CreateHandle();
    SetControlColor(kPanelCol, clGray);
    SetTimer(Handle(), kTimerMain, 1000, nullptr);
}

TFormMain::~TFormMain() {
    // FormDestroy: the window's own procedure goes back before the window goes.
    if (OldWndProc != nullptr) SetWindowLongPtrA(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldWndProc));
    KillTimer(Handle(), kTimerMain);
    if (FormMain == this) FormMain = nullptr;
}

void TFormMain::FormCreate() {
    ShowMainMsg = RegisterWindowMessageA(kShowMainMessage);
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

    LoadSettings();
    ShowSettings();
    GoOffline();
    UpdateTimeButtons();
    TimerMainTimer();
    TrimWorkingSet();
}

void TFormMain::LoadSettings() {
    // Until settings are stored, the defaults.
    Options = DefaultOptions(WindowsDirectory());
}

void TFormMain::ShowSettings() {}

void TFormMain::UpdateTimeButtons() {}

void TFormMain::TimerMainTimer() { Monitor.Tick(); }

void TFormMain::ShowMain() {
    Show();
    SetForegroundWindow(Handle());
}

void TFormMain::BitBtnCloseClick() {
    if (FormChgTime != nullptr) FormChgTime->Hide();
    Hide();
}

void TFormMain::RemoveTrayIcon() { Shell_NotifyIconA(NIM_DELETE, &TrayIconData); }

void TFormMain::Exit1Click() { Application.Terminate(); }

void TFormMain::ShowTrayMenu() {
    SetForegroundWindow(Handle());
    POINT pt;
    GetCursorPos(&pt);
    popupMenu1_.Popup(Handle(), pt.x, pt.y);
    // Without this the menu would not close when the user clicks elsewhere.
    PostMessageA(Handle(), WM_NULL, 0, 0);
}

LRESULT TFormMain::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kTrayMessage) {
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

void TFormMain::Click(int index) {
    if (index == kBitBtnClose) BitBtnCloseClick();
}

void TFormMain::Timer(UINT_PTR id) {
    if (id == kTimerMain) TimerMainTimer();
}

void TFormMain::SetTimeText(const std::string& text) { SetControlText(kLabelTime, text); }
void TFormMain::SetStatusText(const std::string& text) { SetControlText(kLabelStatus, text); }
void TFormMain::SetLampColor(TColor color) { SetControlColor(kPanelCol, color); }
void TFormMain::SetTitle(const std::string& title) { Application.SetTitle(title); }
void TFormMain::SetIcon(int picture) { TrayIconData.hIcon = images_.Icon(picture); }

void TFormMain::SetTip(const std::string& tip) {
    const size_t n = std::min(tip.size(), sizeof TrayIconData.szTip - 1);
    std::memcpy(TrayIconData.szTip, tip.data(), n);
    TrayIconData.szTip[n] = '\0';
}

void TFormMain::TWarnLink::Show() {
    if (FormWarn != nullptr) FormWarn->Show();
}

void TFormMain::TWarnLink::Hide() {
    if (FormWarn != nullptr) FormWarn->Hide();
}

void TFormMain::TWarnLink::SetTimeText(const std::string& text) {
    if (FormWarn != nullptr) FormWarn->SetTimeText(text);
}

void TFormMain::Modify() { Shell_NotifyIconA(NIM_MODIFY, &TrayIconData); }

}  // namespace quorvel
