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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../person/Eyes.h"
#include "../person/Hands.h"
#include "../support/Program.h"
#include "../support/SettingsKey.h"
#include "../support/WaitFor.h"

namespace {

using namespace quorvel::test;

const std::wstring kExe = Wide(WindowsPath(QUORVEL_EXE));
constexpr std::int64_t kNineYears = std::int64_t{9} * 365 * 24 * 3600;
constexpr DWORD kAnswersMs = 20000;  // a few of Quorvel's questions (five seconds apart)
const std::string kTimedByTheRouter = "Timed by Fake Gateway";

class RouterAnswersTest : public ::testing::Test {
protected:
    // The harness's desktop, with a taskbar and its notification area.
    static void SetUpTestSuite() {
        GetDesktopWindow();
        ASSERT_TRUE(WaitFor([] { return FindWindowA("Shell_TrayWnd", nullptr) != nullptr; })) << "no taskbar";
    }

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
    void TearDown() override {
        program.reset();
        TSettingsKey().Delete("RouterOwnUptime");
    }

    // Started, and its window opened by a double click on its icon, as a person opens it.
    void Open() {
        ASSERT_TRUE(WaitFor([&] { return !tray.Find(); })) << "an icon of an earlier copy is still there";
        program = std::make_unique<TProgram>(kExe, L"");
        main = program->MainWindow();
        app = program->AppWindow();
        ASSERT_NE(main, nullptr) << "the program made no window";
        std::optional<RECT> icon;
        ASSERT_TRUE(WaitFor([&] { return (icon = tray.Find()).has_value(); })) << "no icon in the notification area";
        DoubleClick(Centre(*icon));
        ASSERT_TRUE(WaitFor([&] { return Visible(main); })) << "a double click on the icon did not open the window";
    }

    // The router's uptime as the fake gives it now, in seconds.
    std::int64_t Uptime() const { return static_cast<std::int64_t>((GetTickCount64() - upSince) / 1000); }

    // The texts of the window's labels, on every page.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        EnumChildWindows(
            main,
            [](HWND w, LPARAM found) {
                char cls[16] = {};
                GetClassNameA(w, cls, sizeof cls);
                if (std::string(cls) == "Static" && !TextOf(w).empty())
                    reinterpret_cast<std::vector<std::string>*>(found)->push_back(TextOf(w));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&lines));
        return lines;
    }
    bool Shows(const std::string& text) const {
        const std::vector<std::string> lines = Lines();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    // The title and the window's lines, for a failure's message.
    std::string Seen() const {
        std::string seen = "the title is \"" + TextOf(app) + "\"; the window has:";
        for (const std::string& line : Lines()) seen += " \"" + line + "\"";
        return seen + "; the router's uptime is " + std::to_string(Uptime());
    }

    // The connection's age by the title ("H:MM:SS remaining"); -1 when it shows none.
    int Age() const {
        int h = 0, m = 0, s = 0;
        char rest[16] = {};
        if (std::sscanf(TextOf(app).c_str(), "%d:%2d:%2d %15s", &h, &m, &s, rest) != 4 ||
            std::string(rest) != "remaining")
            return -1;
        return static_cast<int>(kQuietTimes[0]) - (h * 3600 + m * 60 + s);
    }

    // The connection's age is the router's uptime, to within a second or two either way;
    // the status line says what times it.
    bool TimedByTheRouter(const std::string& source) const {
        const int age = Age();
        return Shows(source) && age >= 0 && age >= Uptime() - 2 && age <= Uptime() + 2;
    }

    // Until the fake has answered another question for the external address: the last of
    // each of Quorvel's rounds, so that what is changed now is the next round's answer.
    bool RoundEnded() {
        const int from = gateway.ExternalAddressRequests();
        return WaitFor([&] { return gateway.ExternalAddressRequests() > from; }, kAnswersMs, 1);
    }

    TFakeGateway gateway;
    ULONGLONG upSince = 0;
    TTrayEye tray{kExe};
    std::unique_ptr<TProgram> program;
    HWND main = nullptr;
    HWND app = nullptr;
};

// One answer that the router has been up nine years, between normal ones, is passed over:
// the countdown stays the router's, and the router is not marked as one whose uptime is its
// own.
TEST_F(RouterAnswersTest, OneAbsurdUptimeIsPassedOver) {
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(WaitFor([&] { return TimedByTheRouter(kTimedByTheRouter); }, kAnswersMs)) << Seen();

    ASSERT_TRUE(RoundEnded()) << "the router was not asked";
    gateway.AnswerConnected(kNineYears);
    ASSERT_TRUE(RoundEnded()) << "the router was not asked";
    gateway.AnswerConnectedSince(Uptime());
    for (int round = 0; round < 2; ++round) ASSERT_TRUE(RoundEnded()) << "the router was not asked again";
    EXPECT_TRUE(WaitFor([&] { return TimedByTheRouter(kTimedByTheRouter); }, kAnswersMs))
        << Seen();
    EXPECT_EQ(TSettingsKey().ReadStrings("RouterOwnUptime"), std::vector<std::wstring>{L"<missing>"});
}

// An external address new at every answer (a router behind a balancer): no reconnect, so
// the countdown goes on and the history gets no line; the status line says why.
TEST_F(RouterAnswersTest, AnAddressThatChangesAtEveryAnswerIsNoReconnect) {
    gateway.AnswerExternalAddress("203.0.113.1");
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(WaitFor([&] { return TimedByTheRouter(kTimedByTheRouter); }, kAnswersMs)) << Seen();
    const int lines = HistoryLines();

    for (int i = 2; i <= 5; ++i) {
        ASSERT_TRUE(RoundEnded()) << "the router was not asked";
        gateway.AnswerExternalAddress("203.0.113." + std::to_string(i));
    }
    EXPECT_TRUE(WaitFor([&] { return TimedByTheRouter("The router's address keeps changing"); },
                        kAnswersMs))
        << Seen();
    EXPECT_EQ(HistoryLines(), lines);
}

// A router without a UDN, remembered by its name (with a blank) as one whose uptime is its
// own: known again at the start, it is timed from Quorvel's start. It tells no external
// address; its uptime going back (its daemon started again) is no reconnect: the
// countdown goes on, and the history gets no line.
TEST_F(RouterAnswersTest, ARouterKnownByNameToReportItsOwnUptimeKeepsItsCountdownAcrossItsRestart) {
    std::string description = TFakeGateway::Description();
    const std::string udn = "  <UDN>uuid:00000000-0000-0000-0000-000000000001</UDN>\r\n";
    ASSERT_NE(description.find(udn), std::string::npos);
    description.erase(description.find(udn), udn.size());
    gateway.SetDescription(description);
    TSettingsKey().Strings("RouterOwnUptime", {L"Fake Gateway"});

    const ULONGLONG started = GetTickCount64();
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string source = "Timed from Quorvel's start";
    ULONGLONG seen = 0;
    ASSERT_TRUE(WaitFor([&] { return Shows(source) && (seen = GetTickCount64()) != 0; }, kAnswersMs)) << Seen();
    // Its age: from the router's first answer, between the start and when the line was seen.
    const auto timedFromTheStart = [&] {
        const int age = Age();
        return Shows(source) && age >= static_cast<int>((GetTickCount64() - seen) / 1000) - 1 &&
               age <= static_cast<int>((GetTickCount64() - started) / 1000) + 1;
    };
    EXPECT_TRUE(WaitFor(timedFromTheStart, kAnswersMs)) << Seen();
    const int lines = HistoryLines();

    ASSERT_TRUE(RoundEnded()) << "the router was not asked";
    gateway.AnswerConnectedSince(3);
    for (int round = 0; round < 2; ++round) ASSERT_TRUE(RoundEnded()) << "the router was not asked again";
    EXPECT_TRUE(WaitFor(timedFromTheStart, kAnswersMs)) << Seen();
    EXPECT_EQ(HistoryLines(), lines);
    EXPECT_EQ(TSettingsKey().ReadStrings("RouterOwnUptime"), std::vector<std::wstring>{L"Fake Gateway"});
}

}  // namespace
