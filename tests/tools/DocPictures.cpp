// Makes the pictures in docs/ from the program's own code:
//   doc_pictures icons FILE.bmp   the ten tray pictures, enlarged eight times
//   doc_pictures warn SECONDS     the warning window on screen for a screenshot
//   doc_pictures main PAGE SECONDS  the main window on one of its pages (1 to 4)
//   doc_pictures chgtime SECONDS  the Change Time dialog over the main window
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ui/DialArt.h"
#include "ui/TrayIcon.h"
#include "platform/win32/Win32Ports.h"
#include "../support/MemoryRegistry.h"
#include "settings/Store.h"
#include "ui/ChgTimeForm.h"
#include "ui/MainForm.h"
#include "toolkit/Application.h"
#include "ui/WarnForm.h"

using namespace quorvel;

namespace {

int SaveIcons(const char* path) {
    const int zoom = 8, size = dial::kSize * zoom, gap = 16;
    const int width = gap + 10 * (size + gap), height = size + 2 * gap;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof bi.bmiHeader, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bmp);
    RECT all{0, 0, width, height};
    HBRUSH back = CreateSolidBrush(RGB(0xF0, 0xF0, 0xF0));
    FillRect(dc, &all, back);
    TIconSet icons;
    SetStretchBltMode(dc, COLORONCOLOR);
    for (int n = 1; n <= 10; ++n)
        DrawIconEx(dc, gap + (n - 1) * (size + gap), gap, icons.Icon(n), size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();

    const DWORD stride = static_cast<DWORD>((width * 3 + 3) & ~3);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + stride * static_cast<DWORD>(height);
    FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return 1;
    std::fwrite(&fh, sizeof fh, 1, f);
    std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f);
    std::fwrite(bits, stride, static_cast<size_t>(height), f);
    std::fclose(f);
    DeleteObject(back);
    DeleteDC(dc);
    DeleteObject(bmp);
    ReleaseDC(nullptr, screen);
    return 0;
}

void Pump(int seconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (GetTickCount() < end) {
        Application.ProcessMessages();
        Sleep(50);
    }
}

// Nothing is fetched from here.
class TNoBrowser final : public IBrowser {
public:
    void Navigate(const std::string&) override {}
};

// The main window on the defaults, as after a first start, counting down.
int ShowMain(int page, int seconds, bool chgTime) {
    Application.Initialize();
    Application.SetTitle("Quorvel");
    TWinTickSource ticks;
    TWinConnectionTest connection;
    TWinSounds sounds;
    TMemoryRegistry registry;
    TOptions options = DefaultOptions(WindowsDirectory());
    options.OptEnabled[kDisconnectSound] = 0;
    options.OptSounds[kConnectEvent] = 0;
    options.OptFilenames[kConnectEvent] = "C:\\Sounds\\online.wav";
    SaveSettings(registry, options, false, "C:\\Quorvel.exe");
    TNoBrowser browser;
    TFormMain main({ticks, connection, sounds, registry, &browser});
    FormMain = &main;
    TFormChgTime dialog;
    FormChgTime = &dialog;
    main.FormCreate();
    main.SetActivePage(main.IndexOf("PageControl1"), page - 1);
    main.ShowMain();
    if (chgTime) {
        main.SetActivePage(main.IndexOf("PageControl1"), 1);
        SendMessageA(main.Control(main.IndexOf("Button3")), BM_CLICK, 0, 0);
    }
    Pump(seconds);
    main.RemoveTrayIcon();
    return 0;
}

int ShowWarning(int seconds) {
    Application.Initialize();
    Application.SetTitle("Quorvel");
    TFormWarn warn;
    warn.SetTimeText("0:00:42");
    warn.Show();
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (GetTickCount() < end) {
        Application.ProcessMessages();
        Sleep(50);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "icons") == 0) return SaveIcons(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "warn") == 0) return ShowWarning(std::atoi(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "main") == 0)
        return ShowMain(std::atoi(argv[2]), std::atoi(argv[3]), false);
    if (argc == 3 && std::strcmp(argv[1], "chgtime") == 0) return ShowMain(2, std::atoi(argv[2]), true);
    std::fprintf(stderr, "usage: doc_pictures icons FILE.bmp | warn SECONDS | main PAGE SECONDS | chgtime SECONDS\n");
    return 2;
}
