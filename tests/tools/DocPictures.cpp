// Makes the pictures in docs/ from the program's own code:
//   doc_pictures icons FILE.bmp   the ten tray pictures, enlarged eight times
//   doc_pictures tray FILE.bmp    the ten on a light and a dark taskbar, at 100 % and 150 %
//   doc_pictures warn SECONDS     the warning window on screen for a screenshot
//   doc_pictures main PAGE SECONDS [router]  the main window on one of its pages (1 to 5); with
//       router, the router chosen as the connection source
//   doc_pictures chgtime SECONDS  the Change Time dialog over the main window
//   The windows, once on screen, write where they stand (the picture's crop, WxH+X+Y, a few
//   pixels of the desktop around them) to the standard output.
//   doc_pictures installer SETUP DIR  the installer's pages, one at a time: for each page it
//       writes DIR/<page>.ready, waits for DIR/<page>.done (the screenshot) and goes on;
//       it installs without starting the program
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/DialArt.h"
#include "ui/TrayIcon.h"
#include "win32/Win32Ports.h"
#include "../support/MemoryRegistry.h"
#include "../support/SetupWindows.h"
#include "../support/WaitFor.h"
#include "settings/Store.h"
#include "ui/ChgTimeForm.h"
#include "app/Session.h"
#include "ui/MainForm.h"
#include "../support/TestApp.h"
#include "ui/WarnForm.h"
#include "history/Csv.h"
#include "texts/Texts.h"

using namespace quorvel;

namespace {

using test::TestApp;

// A picture of width x height drawn by draw(dc) into a 24-bit .bmp file.
template <class Draw>
int SaveBitmap(const char* path, int width, int height, Draw draw) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof bi.bmiHeader, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bmp);
    draw(dc);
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
    DeleteDC(dc);
    DeleteObject(bmp);
    ReleaseDC(nullptr, screen);
    return 0;
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

int SaveIcons(const char* path) {
    const int zoom = 8, size = dial::kSize * zoom, gap = 16;
    const int width = gap + 10 * (size + gap), height = size + 2 * gap;
    return SaveBitmap(path, width, height, [&](HDC dc) {
        Fill(dc, {0, 0, width, height}, RGB(0xF0, 0xF0, 0xF0));
        TIconSet icons;
        SetStretchBltMode(dc, COLORONCOLOR);
        for (int n = 1; n <= 10; ++n)
            DrawIconEx(dc, gap + (n - 1) * (size + gap), gap, icons.Icon(n), size, size, 0, nullptr, DI_NORMAL);
    });
}

// The ten tray pictures as the notification area shows them, at their own size: on a light
// taskbar (Windows 11's) and a dark one (Windows 10's), at 100 % (16 pixels) and at 150 %
// (24 pixels).
int SaveTray(const char* path) {
    const int gap = 6, sizes[] = {16, 24};
    const int rowHeight = 24 + 2 * gap;
    const int width = gap + 10 * (16 + gap) + 2 * gap + 10 * (24 + gap);
    const struct {
        COLORREF face;
        const dial::TPalette& palette;
    } taskbars[] = {{RGB(0xF3, 0xF3, 0xF3), dial::kLight}, {RGB(0x20, 0x20, 0x20), dial::kDark}};
    return SaveBitmap(path, width, 2 * rowHeight, [&](HDC dc) {
        for (int row = 0; row < 2; ++row) {
            Fill(dc, {0, row * rowHeight, width, (row + 1) * rowHeight}, taskbars[row].face);
            int x = gap;
            for (int size : sizes) {
                TIconSet icons({size, taskbars[row].palette});
                for (int n = 1; n <= 10; ++n, x += size + gap)
                    DrawIconEx(dc, x, row * rowHeight + (rowHeight - size) / 2, icons.Icon(n), size, size, 0, nullptr,
                               DI_NORMAL);
                x += 2 * gap;
            }
        }
    });
}

// Where the windows stand, with a margin of desktop: ImageMagick's crop geometry.
void SayWhere(std::initializer_list<HWND> windows) {
    RECT all{};
    for (HWND w : windows) {
        RECT r;
        if (w != nullptr && GetWindowRect(w, &r)) UnionRect(&all, &all, &r);
    }
    constexpr int kAround = 5;
    InflateRect(&all, kAround, kAround);
    std::printf("%ldx%ld+%ld+%ld\n", all.right - all.left, all.bottom - all.top, std::max<LONG>(0, all.left),
                std::max<LONG>(0, all.top));
    std::fflush(stdout);
}

void Pump(int seconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (GetTickCount() < end) {
        TestApp().ProcessMessages();
        Sleep(50);
    }
}

// Nothing is fetched from here.
class TNoFetcher final : public IFetcher {
public:
    void Fetch(const std::string&) override {}
};

// The main window on the defaults, as after a first start, counting down.
// A router that has answered, for the picture: nothing is asked on the network.
class TPictureRouter final : public IRouter {
public:
    TRouterStatus Latest() override {
        TRouterStatus s;
        s.State = TRouterStatus::TState::Connected;
        s.Uptime = 3 * 3600 + 12 * 60 + 45;
        s.AnswerTick = GetTickCount();
        s.Answers = 1;
        s.Name = "Internet Gateway";
        s.Detail = "Connected for 3:12:45";
        return s;
    }
};

// Two weeks of a line that the provider cuts every night at about 04:12, as the History page
// shows them: a drop one afternoon, a night the PC was off.
class TPictureHistory final : public IHistoryFile {
public:
    explicit TPictureHistory(IWallClock& wall) {
        constexpr std::int64_t kDay = 24 * 60 * 60;
        const std::int64_t now = wall.UtcNow();
        const std::int32_t offset = wall.OffsetAt(now);
        const std::int64_t today = (now + offset) / kDay * kDay - offset;  // local midnight
        const int jitter[] = {2, 5, 1, 4, 3, 6, 2, 0, 4, 3, 5, 1, 2, 4, 3, 2};
        text_ = kHistoryFileStart;
        std::int64_t start = today - 16 * kDay + 4 * 3600 + 12 * 60 + 10;
        for (int day = 15; day >= 0; --day) {
            const std::int64_t cut = today - day * kDay + 4 * 3600 + 12 * 60 + 5 + jitter[day];
            if (cut > now) break;
            if (day == 9) {  // a drop in the afternoon before
                Add(start, cut - 13 * 3600 - 1500, TConnectionEnd::Dropped, true, wall);
                start = cut - 13 * 3600 - 1460;
            }
            if (day == 5) {  // switched off in the evening, on again in the morning after the cut
                const std::int64_t next = cut + kDay - jitter[5] + jitter[4];
                Add(start, cut - 5 * 3600 - 1900, TConnectionEnd::Running, true, wall);
                Add(cut + 3 * 3600 + 600, next, TConnectionEnd::Cut, false, wall);
                start = next + 4;
                --day;  // its cut is this one's
                continue;
            }
            Add(start, cut, TConnectionEnd::Cut, true, wall);
            start = cut + 4;
        }
    }
    bool Read(const std::function<void(std::string_view)>& each) override {
        each(text_);
        return true;
    }
    std::optional<std::string> Tail() override { return text_.empty() ? std::string() : text_.substr(text_.size() - 1); }
    bool Append(std::string_view bytes) override {
        text_ += bytes;
        return true;
    }
    bool Replace(std::string_view bytes) override {
        text_ = bytes;
        return true;
    }
    bool Drop(const std::vector<TByteRange>& ranges) override {
        for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) text_.erase(r->Offset, r->Size);
        return true;
    }
    bool Remove() override {
        text_.clear();
        return true;
    }

private:
    void Add(std::int64_t start, std::int64_t end, TConnectionEnd ended, bool known, IWallClock& wall) {
        TConnectionRecord r;
        r.Start = start;
        r.StartOffset = wall.OffsetAt(start);
        r.End = end;
        r.EndOffset = wall.OffsetAt(end);
        r.Ended = ended;
        r.StartKnown = known;
        r.TimedBy = TTimedBy::Router;
        r.Router = "Internet Gateway";
        text_ += HistoryLine(r);
    }
    std::string text_;
};

int ShowMain(int page, int seconds, bool chgTime, bool router) {
    TestApp().SetTitle("Quorvel");
    SetCursorPos(0, 0);  // no hint in the picture
    TWinTickSource ticks;
    TWinConnectionTest connection;
    TWinSounds sounds;
    TMemoryRegistry registry;
    TOptions options = DefaultOptions(WindowsDirectory());
    options.OptEnabled[kDisconnectSound] = 0;
    options.OptSounds[kConnectEvent] = 0;
    options.OptFilenames[kConnectEvent] = "C:\\Sounds\\online.wav";
    if (router) options.ConnectionSource = kTheRouter;
    SaveSettings(registry, options, false, "C:\\Quorvel.exe");
    TNoFetcher fetcher;
    TWinWallClock wall;
    TPictureHistory history(wall);
    TSession session({TestApp(), ticks, connection, sounds, registry, &fetcher,
                      [](const std::string&) -> std::unique_ptr<IRouter> { return std::make_unique<TPictureRouter>(); },
                      &history, &wall});
    TFormMain& main = session.Main();
    session.Start();
    main.SetActivePage(main.IndexOf("Pages"), page - 1);
    main.ShowMain();
    if (chgTime) {
        main.SetActivePage(main.IndexOf("Pages"), 1);
        SendMessageA(main.Control(main.IndexOf("AlertTimeButton")), BM_CLICK, 0, 0);
        TestApp().ProcessMessages();
    }
    SayWhere({main.Handle(), GetForegroundWindow()});
    Pump(seconds);
    session.Tray().Remove();
    return 0;
}

int ShowWarning(int seconds) {
    TestApp().SetTitle("Quorvel");
    UseLanguage(LanguageForWindows(PRIMARYLANGID(GetUserDefaultUILanguage())));  // as the program on this Windows
    TFormWarn warn{TestApp()};
    warn.SetTimeText("0:00:42");
    warn.Show();
    SayWhere({warn.Handle()});
    const DWORD end = GetTickCount() + static_cast<DWORD>(seconds) * 1000;
    while (GetTickCount() < end) {
        TestApp().ProcessMessages();
        Sleep(50);
    }
    return 0;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The page is on screen: say so, and wait until its picture is taken.
bool Photograph(const std::string& dir, const char* page) {
    Sleep(500);
    const std::string ready = dir + "\\" + page + ".ready", done = dir + "\\" + page + ".done";
    CloseHandle(CreateFileA(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    return WaitFor([&] { return FileExists(done); }, 30000);
}

void Next(HWND outer) { Click(outer, IDOK); }

std::string NextText(HWND outer) { return ButtonText(outer, IDOK); }

// Clicks through the installer, photographing the welcome, the licence, the choices and the
// finish.
int ShowInstaller(const std::string& setup, const std::string& dir) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = "\"" + setup + "\"";
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 1;
    HWND outer = nullptr;
    // The page whose Next button reads nextText and which holds a window of that class and text.
    auto page = [&](const char* nextText, const char* cls, const char* text) {
        return WaitFor([&] {
            outer = DialogOf(pi.dwProcessId);
            return outer != nullptr && NextText(outer) == nextText && InstallerPage(outer) != nullptr &&
                   FindWindowExA(InstallerPage(outer), nullptr, cls, text) != nullptr;
        }, 30000);
    };
    bool ok = page("&Next >", nullptr, "Welcome to Quorvel Setup") && Photograph(dir, "welcome");
    if (ok) Next(outer);
    ok = ok && page("&Next >", nullptr, "What you may do with Quorvel:") && Photograph(dir, "licence");
    if (ok) Next(outer);
    ok = ok && page("&Next >", "SysTreeView32", nullptr) && Photograph(dir, "components");
    if (ok) Next(outer);
    ok = ok && page("&Install", "Edit", nullptr);
    if (ok) Next(outer);
    ok = ok && page("&Finish", "Button", "Start Quorvel now") && Photograph(dir, "finish");
    // Nothing is started here.
    if (ok) SendMessageA(FindWindowExA(InstallerPage(outer), nullptr, "Button", "Start Quorvel now"), BM_SETCHECK,
                         BST_UNCHECKED, 0);
    if (ok) Next(outer);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "icons") == 0) return SaveIcons(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "tray") == 0) return SaveTray(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "warn") == 0) return ShowWarning(std::atoi(argv[2]));
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "main") == 0)
        return ShowMain(std::atoi(argv[2]), std::atoi(argv[3]), false, argc == 5 && std::strcmp(argv[4], "router") == 0);
    if (argc == 3 && std::strcmp(argv[1], "chgtime") == 0) return ShowMain(2, std::atoi(argv[2]), true, false);
    if (argc == 4 && std::strcmp(argv[1], "installer") == 0) return ShowInstaller(argv[2], argv[3]);
    std::fprintf(stderr, "usage: doc_pictures icons FILE.bmp | tray FILE.bmp | warn SECONDS | main PAGE SECONDS [router] | chgtime SECONDS | installer SETUP DIR\n");
    return 2;
}
