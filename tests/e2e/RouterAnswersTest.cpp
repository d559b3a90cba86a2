// Quorvel.exe against a fake gateway on 127.0.0.1 that gives answers no real router gives
// at will: one uptime of nine years between normal ones, an external address new at every
// answer. What a person sees: the title's countdown, the window's status line, the
// registry and the history file.
#include "../support/FakeGateway.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/Program.h"
#include "../support/SettingsKey.h"
#include "../support/WaitFor.h"

namespace {

using namespace quorvel::test;

constexpr std::int64_t kNineYears = std::int64_t{9} * 365 * 24 * 3600;
constexpr DWORD kAnswersMs = 20000;  // a few of Quorvel's questions (five seconds apart)
const std::string kTimedByTheRouter = "Timed by Fake Gateway";

// The lines of the connection history, %LOCALAPPDATA%\Quorvel\history.csv; 0 without one.
int HistoryLines() {
    char folder[MAX_PATH] = {};
    if (GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH) == 0) return -1;
    HANDLE f = CreateFileA((std::string(folder) + "\\Quorvel\\history.csv").c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return 0;
    int lines = 0;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0)
        lines += static_cast<int>(std::count(buffer, buffer + n, '\n'));
    CloseHandle(f);
    return lines;
}

class RouterAnswersTest : public ::testing::Test {
protected:
    // The router set by hand, so no search is made; its uptime advancing from 100 s.
    void SetUp() override {
        StoreQuietSettings();
        TSettingsKey key;
        key.Dword("ConnectionSource", 1);
        key.String("RouterLocation", gateway.DescriptionUrl());
        key.Delete("RouterOwnUptime");
        upSince = GetTickCount64() - 100 * 1000;
        gateway.AnswerConnectedSince(100);
    }
    void TearDown() override { TSettingsKey().Delete("RouterOwnUptime"); }

    // The router's uptime as the fake gives it now, in seconds.
    std::int64_t Uptime() const { return static_cast<std::int64_t>((GetTickCount64() - upSince) / 1000); }

    // The window's line, as a whole.
    bool Shows(HWND main, const std::string& text) const {
        for (HWND w = FindWindowExA(main, nullptr, "Static", nullptr); w != nullptr;
             w = FindWindowExA(main, w, "Static", nullptr))
            if (TextOf(w) == text) return true;
        return false;
    }

    // The connection's age by the title ("H:MM:SS remaining") is the router's uptime, to
    // within a second or two either way; the status line says what times it.
    bool TimedByTheRouter(HWND app, HWND main, const std::string& source) const {
        int h = 0, m = 0, s = 0;
        char rest[16] = {};
        if (std::sscanf(TextOf(app).c_str(), "%d:%2d:%2d %15s", &h, &m, &s, rest) != 4 ||
            std::string(rest) != "remaining")
            return false;
        const std::int64_t age = std::int64_t{kQuietTimes[0]} - (h * 3600 + m * 60 + s);
        return Shows(main, source) && age >= Uptime() - 2 && age <= Uptime() + 2;
    }

    // Until the fake has answered another question for the external address: the last of
    // each of Quorvel's rounds, so that what is changed now is the next round's answer.
    bool RoundEnded() {
        const int from = gateway.ExternalAddressRequests();
        return WaitFor([&] { return gateway.ExternalAddressRequests() > from; }, kAnswersMs, 1);
    }

    TFakeGateway gateway;
    ULONGLONG upSince = 0;
};

// One answer that the router has been up nine years, between normal ones, is passed over:
// the countdown stays the router's, and the router is not marked as one whose uptime is its
// own.
TEST_F(RouterAnswersTest, OneAbsurdUptimeIsPassedOver) {
    TProgram program;
    HWND app = program.AppWindow();
    HWND main = program.MainWindow();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(WaitFor([&] { return TimedByTheRouter(app, main, kTimedByTheRouter); }, kAnswersMs)) << TextOf(app);

    ASSERT_TRUE(RoundEnded()) << "the router was not asked";
    gateway.AnswerConnected(kNineYears);
    ASSERT_TRUE(RoundEnded()) << "the router was not asked";
    gateway.AnswerConnectedSince(Uptime());
    for (int round = 0; round < 2; ++round) ASSERT_TRUE(RoundEnded()) << "the router was not asked again";
    EXPECT_TRUE(WaitFor([&] { return TimedByTheRouter(app, main, kTimedByTheRouter); }, kAnswersMs))
        << TextOf(app) << "; Timed from Quorvel's start: " << Shows(main, "Timed from Quorvel's start");
    EXPECT_EQ(TSettingsKey().ReadStrings("RouterOwnUptime"), std::vector<std::wstring>{L"<missing>"});
}

// An external address new at every answer (a router behind a balancer): no reconnect, so
// the countdown goes on and the history gets no line; the status line says why.
TEST_F(RouterAnswersTest, AnAddressThatChangesAtEveryAnswerIsNoReconnect) {
    gateway.AnswerExternalAddress("203.0.113.1");
    TProgram program;
    HWND app = program.AppWindow();
    HWND main = program.MainWindow();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(WaitFor([&] { return TimedByTheRouter(app, main, kTimedByTheRouter); }, kAnswersMs)) << TextOf(app);
    const int lines = HistoryLines();

    for (int i = 2; i <= 5; ++i) {
        ASSERT_TRUE(RoundEnded()) << "the router was not asked";
        gateway.AnswerExternalAddress("203.0.113." + std::to_string(i));
    }
    EXPECT_TRUE(WaitFor([&] { return TimedByTheRouter(app, main, "The router's address keeps changing"); },
                        kAnswersMs))
        << TextOf(app);
    EXPECT_EQ(HistoryLines(), lines);
}

}  // namespace
