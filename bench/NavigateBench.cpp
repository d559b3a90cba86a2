// How long the GUI thread spends in Fetch, against a server on 127.0.0.1 that never
// answers: the first call (which starts the fetcher's worker) and the calls that follow while a
// fetch still waits. Prints "first_ms later_median_ms later_max_ms".
#include "../tests/support/LoopbackServer.h"
#include "Timing.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "win32/Fetcher.h"

int main() {
    using quorvel::bench::Ms;
    using quorvel::bench::Now;
    using quorvel::test::TLoopbackServer;
    TLoopbackServer server(quorvel::test::TReply::Never);
    if (server.Port() == 0) return 1;
    HWND owner = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    double first = 0;
    std::vector<double> later;
    {
        quorvel::THttpFetcher fetcher(owner, WM_APP + 1, 2000);
        LARGE_INTEGER before = Now();
        fetcher.Fetch(server.Url("/0"));
        first = Ms(before, Now());
        // Each call ends a fetch that waits for its answer, or replaces one still to begin.
        for (int i = 1; i <= 51; ++i) {
            const DWORD begun = GetTickCount();
            while (server.Requests().size() < 1 && GetTickCount() - begun < 5000) Sleep(5);
            before = Now();
            fetcher.Fetch(server.Url("/" + std::to_string(i)));
            later.push_back(Ms(before, Now()));
        }
    }
    std::sort(later.begin(), later.end());
    std::printf("%.3f %.3f %.3f\n", first, later[later.size() / 2], later.back());
    DestroyWindow(owner);
    return 0;
}
