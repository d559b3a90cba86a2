// The reference of the start-up benchmark: about the least a tray program with a countdown
// can be. One hidden window, one timer, one icon; like Quorvel it runs its first tick at
// once, and its title then reads the remaining time.
// Built with MINIMAL_ASKS_AHEAD it also asks the system whether a connection is up, as
// Quorvel must before its first countdown, and the way Quorvel does at its start: on a
// thread begun before the icon is added, its answer awaited by the first tick.
#include <windows.h>
#include <shellapi.h>
#ifdef MINIMAL_ASKS_AHEAD
#include <wininet.h>
#endif

#include <cstdio>

namespace {

constexpr UINT kTrayMessage = WM_USER + 1;
constexpr int kLength = 7200;
DWORD startTick = 0;
NOTIFYICONDATAA icon{};

#ifdef MINIMAL_ASKS_AHEAD
HANDLE ahead = nullptr;
bool connected = false;

DWORD WINAPI Ask(void*) {
    connected = InternetGetConnectedState(nullptr, 0) != FALSE;
    return 0;
}
#endif

void Tick(HWND wnd) {
#ifdef MINIMAL_ASKS_AHEAD
    if (ahead != nullptr) {
        WaitForSingleObject(ahead, INFINITE);
        CloseHandle(ahead);
        ahead = nullptr;
    } else {
        Ask(nullptr);
    }
    if (!connected) return;
#endif
    const int left = kLength - static_cast<int>((GetTickCount() - startTick) / 1000);
    const int r = left < 0 ? 0 : left;
    char text[64];
    std::snprintf(text, sizeof text, "%d:%02d:%02d remaining", r / 3600, r / 60 % 60, r % 60);
    SetWindowTextA(wnd, text);
    std::snprintf(icon.szTip, sizeof icon.szTip, "Minimal - %s", text);
    Shell_NotifyIconA(NIM_MODIFY, &icon);
}

LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER) {
        Tick(wnd);
        return 0;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = "MinimalTray";
    RegisterClassA(&wc);
    HWND wnd = CreateWindowExA(0, wc.lpszClassName, "MinimalTray", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               300, 200, nullptr, nullptr, instance, nullptr);
#ifdef MINIMAL_ASKS_AHEAD
    ahead = CreateThread(nullptr, 64 * 1024, Ask, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
#endif
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    icon.hWnd = wnd;
    icon.uID = 1;
    icon.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    icon.uCallbackMessage = kTrayMessage;
    icon.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    Shell_NotifyIconA(NIM_ADD, &icon);
    startTick = GetTickCount();
    SetTimer(wnd, 1, 1000, nullptr);
    Tick(wnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    Shell_NotifyIconA(NIM_DELETE, &icon);
    return 0;
}
