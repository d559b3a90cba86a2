// Times a program's start from outside, as the user's shell sees it:
//   start_timer OUT.txt PROGRAM [--show]
// From the process's creation to the first top-level window of it whose title is a
// countdown ("... remaining"); its working set once it is idle; with --show, how long the
// main window's first show takes (the tray's double click, answered, after the pointer came
// to rest on the icon as a person's does), and a later show of the same window the same
// way, after Close hid it. Writes one line to OUT.txt:
// "start_ms show_ms working_set_kb later_show_ms" (the shows 0 without --show), then ends
// the program as the tray menu's Exit does (the quit message).
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "Timing.h"

namespace {

using quorvel::bench::Ms;
using quorvel::bench::Now;

struct TQuery {
    DWORD pid;
    const char* cls;  // nullptr: a countdown title
    HWND found;
};

BOOL CALLBACK Match(HWND w, LPARAM p) {
    auto* q = reinterpret_cast<TQuery*>(p);
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner != q->pid) return TRUE;
    char text[128] = {};
    if (q->cls != nullptr) {
        GetClassNameA(w, text, sizeof text);
        if (std::strcmp(text, q->cls) != 0) return TRUE;
    } else {
        GetWindowTextA(w, text, sizeof text);
        const size_t n = std::strlen(text);
        if (n < 10 || std::strcmp(text + n - 10, " remaining") != 0) return TRUE;
    }
    q->found = w;
    return FALSE;
}

HWND Find(DWORD pid, const char* cls) {
    TQuery q{pid, cls, nullptr};
    EnumWindows(Match, reinterpret_cast<LPARAM>(&q));
    return q.found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: start_timer OUT.txt PROGRAM [--show]\n");
        return 2;
    }
    const bool show = argc > 3 && std::strcmp(argv[3], "--show") == 0;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string cmd = std::string("\"") + argv[2] + "\"";
    const LARGE_INTEGER start = Now();
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return 1;
    double startMs = -1;
    for (DWORD begun = GetTickCount(); GetTickCount() - begun < 30000; Sleep(1)) {
        if (Find(pi.dwProcessId, nullptr) != nullptr) {
            startMs = Ms(start, Now());
            break;
        }
    }
    // Idle: its start-up is over and it waits in its message loop. Then what it holds.
    WaitForInputIdle(pi.hProcess, 10000);
    Sleep(500);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(pi.hProcess, &memory, sizeof memory);
    double showMs = 0, laterShowMs = 0;
    if (show) {
        HWND main = Find(pi.dwProcessId, "QuorvelMainForm");
        HWND tray = Find(pi.dwProcessId, "QuorvelSession");  // the icon tells it of the clicks
        if (main != nullptr && tray != nullptr) {
            const auto Show = [&] {
                DWORD_PTR result = 0;
                // A person's pointer is on the icon before the double click: it comes, rests,
                // then the click is timed.
                SendMessageTimeoutA(tray, WM_USER + 1, 100, WM_MOUSEMOVE, SMTO_NORMAL, 30000, &result);
                WaitForInputIdle(pi.hProcess, 10000);
                Sleep(200);
                const LARGE_INTEGER before = Now();
                SendMessageTimeoutA(tray, WM_USER + 1, 100, WM_LBUTTONDBLCLK, SMTO_NORMAL, 30000, &result);
                return Ms(before, Now());
            };
            showMs = Show();
            // Closed as its Close button closes it, and settled: then shown again.
            DWORD_PTR result = 0;
            SendMessageTimeoutA(main, WM_CLOSE, 0, 0, SMTO_NORMAL, 30000, &result);
            for (DWORD begun = GetTickCount(); IsWindowVisible(main) && GetTickCount() - begun < 10000;) Sleep(10);
            WaitForInputIdle(pi.hProcess, 10000);
            Sleep(500);
            laterShowMs = Show();
        }
    }
    PostThreadMessageA(pi.dwThreadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 5000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 1;
    std::fprintf(out, "%.1f %.1f %zu %.1f\n", startMs, showMs, static_cast<size_t>(memory.WorkingSetSize / 1024),
                 laterShowMs);
    std::fclose(out);
    return startMs < 0 ? 1 : 0;
}
