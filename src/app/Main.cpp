// Program entry: one instance per logon, living in the notification area.
#include <windows.h>

#include <cstdlib>

#include "app/Instance.h"
#include "platform/win32/Win32Ports.h"
#include "platform/win32/Win32Registry.h"
#include "toolkit/Application.h"
#include "ui/ChgTimeForm.h"
#include "ui/MainForm.h"
#include "ui/WarnForm.h"

using namespace quorvel;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    Application.Initialize();
    Application.SetTitle("Quorvel");
    if (!ClaimInstance()) {
        HandOver();
        ExitProcess(0);
    }

    static TWinTickSource ticks;
    static TWinConnectionTest connection;
    static TWinSounds sounds;
    static TWinRegistryBackend registry;
    // The windows live until the end of the program; the last created goes first.
    // All three exist before the main window's creation runs its first tick, which may
    // already have to show the warning window.
    {
        TFormMain formMain({ticks, connection, sounds, registry});
        FormMain = &formMain;
        TFormChgTime formChgTime;
        FormChgTime = &formChgTime;
        TFormWarn formWarn;
        FormWarn = &formWarn;
        Guarded([&] { formMain.FormCreate(); });

        ShowWindow(Application.Handle(), SW_HIDE);
        Application.Run();  // shows no window: the program starts in the tray
        formMain.RemoveTrayIcon();

        FormWarn = nullptr;
        FormChgTime = nullptr;
    }
    return 0;
}

// The library's verbose terminate handler would bring the whole C++ name demangler
// into the program (about 45 KB) to print a message that nobody sees.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
