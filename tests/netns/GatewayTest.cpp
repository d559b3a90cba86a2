// Quorvel.exe against a real UPnP gateway, Debian's miniupnpd, as a person sees it. This
// test runs under Wine inside the PC's network namespace that netns-test made, beside the
// router's (miniupnpd) and the provider's. It opens the window from the tray icon, types
// the router's address, and reads the window, the title and the registry. What the router
// itself says comes from upnpc in the same namespace; ./lan changes the network: the daemon
// stopped and started, the router's Internet link taken down and up, the PC's route that
// the search needs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The gateway as netns-test configures miniupnpd.
const std::string kRouterName = "Netns Gateway";
const std::wstring kRouterUdn = L"uuid:51b0c1e5-0000-4000-8000-0000000077a1";
const std::wstring kDescriptionUrl = L"http://192.168.77.1:5000/rootDesc.xml";
// The routers marked as reporting their own uptime, once the gateway is.
const std::vector<std::wstring> kMarked = {kRouterUdn};

const int kLength = static_cast<int>(kQuietTimes[0]);  // the connection's length in the settings
const DWORD kRouterMs = 20000;  // a few of Quorvel's questions to the router (five seconds apart)

// The screen at each failure, in netns-test's folder of the run: what the person saw.
class TScreenOnFailure : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        const char* dir = std::getenv("QUORVEL_NETNS_DIR");
        if (!result.failed() || dir == nullptr) return;
        static int count = 0;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string path =
            WindowsPath(dir) + "\\" + (test ? test->name() : "suite") + "-" + std::to_string(++count) + ".bmp";
        if (TShot::Screen().Save(Wide(path))) std::printf("the screen is in %s\n", path.c_str());
    }
};
const bool kScreensOnFailure = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TScreenOnFailure);
    return true;
}();

const char kRouterChoice[] = "The router, asked through &UPnP";
const char kStatusGroup[] = "Current Connection Status";
const char kOtherGroup[] = "Other Options";
enum { kStatusPage = 0, kOtherPage = 3 };

// Runs ./lan with a verb, and its output, which ends with "lan: exit STATUS". A Unix
// program started from under Wine is no process to wait for, and a pipe to it breaks at
// once (Wine counts no handle of its end there): its output goes to a file, read until
// that last line is in.
std::string Lan(const std::string& verb) {
    const char* lan = std::getenv("QUORVEL_LAN");
    if (lan == nullptr) return "QUORVEL_LAN is not set: netns-test runs this test";
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + "lan-output.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "cannot make " + path;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = file;
    std::string cmd = "\"" + WindowsPath(lan) + "\" " + verb;
    PROCESS_INFORMATION pi{};
    const bool started = CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(file);
    // Nothing of pi is closed: for a Unix program Wine makes no process, and leaves other
    // values in pi's handles (closing one closed a handle of this process's own).
    if (!started) return "cannot start " + cmd;
    std::string out;
    const auto ended = [&] {
        out.clear();
        HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
        char buffer[4096];
        DWORD n = 0;
        while (f != INVALID_HANDLE_VALUE && ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
        if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
        const size_t last = out.rfind("lan: exit ");
        return last != std::string::npos && (last == 0 || out[last - 1] == '\n') && out.ends_with("\n");
    };
    if (!WaitFor(ended, 60000)) out += "(no end in a minute)";
    return out;
}

// ./lan having done what a verb asks.
::testing::AssertionResult Did(const std::string& verb) {
    const std::string out = Lan(verb);
    if (out.ends_with("lan: exit 0\n")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "lan " << verb << ": " << out;
}

// The router's uptime in seconds as upnpc reads it; -1 when it reads none.
long long RouterUptime() {
    long long uptime = -1;
    std::sscanf(Lan("uptime").c_str(), "uptime %lld", &uptime);
    return uptime;
}

double SecondsSince(ULONGLONG tick) { return static_cast<double>(GetTickCount64() - tick) / 1000.0; }

class GatewayTest : public ::testing::Test {
protected:
    // The prefix's desktop ("explorer /desktop=Default"), brought up by asking for it: a
    // taskbar with its notification area may still be coming.
    static void SetUpTestSuite() {
        GetDesktopWindow();
        ASSERT_TRUE(WaitFor([] { return FindWindowA("Shell_TrayWnd", nullptr) != nullptr; })) << "no taskbar";
    }

    // The settings every start begins with, the router not marked, no Run entry, no history
    // to learn cuts from; the gateway up and reachable.
    void SetUp() override {
        StoreQuietSettings();
        ForgetHistory();
        TSettingsKey key;
        key.Dword("ConnectionSource", 0);
        key.String("RouterLocation", "");
        key.Delete("RouterOwnUptime");
        TSettingsKey(kRunKey).Delete("Quorvel");
        ASSERT_TRUE(Did("fresh"));
    }
    // No Run entry stays behind: the next start of the prefix's desktop would start the
    // program it names.
    void TearDown() override {
        program.reset();
        TSettingsKey(kRunKey).Delete("Quorvel");
    }

    // Started, once no icon of an earlier copy is left, and its window opened by a double
    // click on its icon.
    void Open() {
        program.reset();
        ASSERT_TRUE(WaitFor([&] { return !tray.Find(); })) << "an icon of an earlier copy is still there";
        program = std::make_unique<TProgram>(kExe, L"");
        main = program->MainWindow();
        app = program->AppWindow();
        ASSERT_NE(main, nullptr) << "the program made no window";
        ASSERT_TRUE(WaitFor([&] { return tray.Find().has_value(); })) << "no icon in the notification area";
        DoubleClick(Icon());
        ASSERT_TRUE(WaitFor([&] { return Visible(main) && GetForegroundWindow() == main; }))
            << "a double click on the icon did not open the window";
    }

    POINT Icon() const {
        std::optional<RECT> icon;
        EXPECT_TRUE(WaitFor([&] { return (icon = tray.Find()).has_value(); })) << "no icon in the notification area";
        return icon ? Centre(*icon) : POINT{-1, -1};
    }

    // Exit from the tray menu, its third line.
    void ExitByTrayMenu() {
        RightClick(Icon());
        HWND menu = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            const auto menus = TopWindowsOf(program->Pid(), "#32768", true);
            return !menus.empty() && MenuLines(menu = menus.front()).size() == 3;
        })) << "no menu with three lines opened";
        Click(MenuLines(menu)[2]);
        DWORD code = 1;
        ASSERT_TRUE(program->Ended(code)) << "Exit did not end the program";
        EXPECT_EQ(code, 0u);
    }

    // A page by a click on its tab; its group shows it.
    void OpenPage(int page) {
        const char* group = page == kStatusPage ? kStatusGroup : kOtherGroup;
        HWND tabs = FindWindowExA(main, nullptr, WC_TABCONTROLA, nullptr);
        Click(TabHeader(tabs, page));
        ASSERT_TRUE(WaitFor([&] { return Visible(FindWindowExA(main, nullptr, "Button", group)); }))
            << "a click on the tab did not show " << group;
    }

    // On the Other Options page: the router chosen as the source by a click, with no address
    // yet (so it searches, and finds none), then text typed into the address field, which
    // *field is set to.
    void ChooseTheRouterAndType(const std::wstring& text, HWND* field = nullptr) {
        HWND choice = See("Button", kRouterChoice);
        HWND address = See("Edit", nullptr);  // the page's one field
        if (field != nullptr) *field = address;
        Click(WindowRect(choice));
        ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(address) != FALSE; })) << "the router address field stays off";
        EXPECT_TRUE(WaitFor([&] { return Shows("Cannot search for the router"); }, kRouterMs)) << Seen();
        const RECT box = WindowRect(address);
        Click(POINT{box.left + 6, (box.top + box.bottom) / 2});
        ASSERT_TRUE(WaitFor([&] { return FocusIn(address) == address; })) << "no caret in the field";
        Type(text);
    }

    HWND See(const char* cls, const char* caption) const {
        HWND found = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (found = Shown(main, cls, caption)) != nullptr; }, 5000))
            << "no " << cls << " \"" << (caption ? caption : "") << "\" in sight";
        return found;
    }

    // A line of text that the window shows, as a whole or at its start.
    bool Shows(const std::string& text, bool whole = true) const {
        for (HWND w = FindWindowExA(main, nullptr, "Static", nullptr); w != nullptr;
             w = FindWindowExA(main, w, "Static", nullptr))
            if (IsWindowVisible(w) && (whole ? TextOf(w) == text : TextOf(w).starts_with(text))) return true;
        return false;
    }
    bool ShowsRouterConnected() const { return Shows(kRouterName + ": Connected for ", false); }

    // What a person sees: the title, and the window's lines.
    std::string Seen() const {
        std::string seen = "the title is \"" + TextOf(app) + "\"; the window shows:";
        for (HWND w = FindWindowExA(main, nullptr, "Static", nullptr); w != nullptr;
             w = FindWindowExA(main, w, "Static", nullptr))
            if (IsWindowVisible(w) && !TextOf(w).empty()) seen += " \"" + TextOf(w) + "\"";
        return seen;
    }

    // How old Quorvel says the connection is: the length less the countdown in the title
    // ("H:MM:SS remaining"); -1 when the title shows none.
    int Age() const {
        int h = 0, m = 0, s = 0;
        char rest[16] = {};
        if (std::sscanf(TextOf(app).c_str(), "%d:%2d:%2d %15s", &h, &m, &s, rest) != 4 ||
            std::string(rest) != "remaining")
            return -1;
        return kLength - (h * 3600 + m * 60 + s);
    }

    // The status line, and the countdown's age within [low, high] seconds, as the bounds
    // stand when the window is looked at.
    template <class Low, class High>
    void ExpectTimed(const std::string& source, Low low, High high) {
        EXPECT_TRUE(WaitFor([&] {
            const int age = Age();
            return Shows(source) && Shows("Online") && age >= low() && age <= high();
        }, kRouterMs)) << "expected \"" << source << "\" and a connection between " << low() << " and " << high()
                       << " s old; " << Seen();
    }

    // The router's name in the status line, and its uptime, as upnpc reads it, the age of
    // the countdown, to within a second or two.
    void ExpectTheRoutersUptime() {
        EXPECT_TRUE(WaitFor([&] { return Shows("Timed by " + kRouterName); }, kRouterMs)) << Seen();
        const ULONGLONG asked = GetTickCount64();
        const long long uptime = RouterUptime();
        ASSERT_GE(uptime, 0) << Lan("uptime");
        const auto now = [&] { return static_cast<double>(uptime) + SecondsSince(asked); };
        ExpectTimed("Timed by " + kRouterName, [&] { return now() - 2; }, [&] { return now() + 2; });
    }

    TTrayEye tray{kExe};
    std::unique_ptr<TProgram> program;
    HWND main = nullptr;
    HWND app = nullptr;
};

// The router found by the address a person types while the search cannot get out (the PC
// has no route for it), then by the search once the field is emptied and the route is
// there: the countdown is the router's uptime, as upnpc reads it. The daemon stopped,
// Quorvel says the router does not answer and the computer's own test stands in; started
// again, the countdown follows its new uptime.
TEST_F(GatewayTest, FoundByItsTypedAddressOrBySearchTheRouterTimesTheCountdown) {
    ASSERT_TRUE(Did("route-down"));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(OpenPage(kOtherPage));
    HWND address = nullptr;
    ASSERT_NO_FATAL_FAILURE(ChooseTheRouterAndType(kDescriptionUrl, &address));
    const RECT field = WindowRect(address);
    EXPECT_TRUE(WaitFor([&] { return ShowsRouterConnected(); }, kRouterMs)) << Seen();
    ASSERT_NO_FATAL_FAILURE(OpenPage(kStatusPage));
    ExpectTheRoutersUptime();

    // The field emptied: Quorvel searches, and finds the router once the PC has a route.
    ASSERT_NO_FATAL_FAILURE(OpenPage(kOtherPage));
    Click(POINT{field.left + 6, (field.top + field.bottom) / 2});
    ASSERT_TRUE(WaitFor([&] { return FocusIn(address) == address; })) << "no caret in the field";
    Press(VK_HOME);
    Press(VK_END, {VK_SHIFT});
    Press(VK_DELETE);
    EXPECT_TRUE(WaitFor([&] { return FieldText(address).empty() && Shows("Cannot search for the router"); },
                        kRouterMs))
        << Seen();
    ASSERT_TRUE(Did("route-up"));
    EXPECT_TRUE(WaitFor([&] { return ShowsRouterConnected(); }, kRouterMs)) << Seen();
    ASSERT_NO_FATAL_FAILURE(OpenPage(kStatusPage));
    ExpectTheRoutersUptime();

    ASSERT_TRUE(Did("stop-daemon"));
    EXPECT_TRUE(WaitFor([&] { return Shows("No answer: timed by this computer") && Shows("Online") && Age() >= 0; },
                        kRouterMs))
        << Seen();
    ASSERT_TRUE(Did("start-daemon"));
    ExpectTheRoutersUptime();
}

// The router's Internet link taken down and up while miniupnpd runs on: Quorvel goes
// offline, and then counts from the reconnect it saw, not from the daemon's start that the
// router's uptime still reaches back to; the router is marked as one whose uptime is its
// own. Ended and started again in the middle of that connection, Quorvel still leaves the
// router's uptime aside and counts from its own start.
TEST_F(GatewayTest, AfterAReconnectThatTheRoutersUptimeDoesNotShowItCountsFromWhatItSaw) {
    TSettingsKey().Dword("ConnectionSource", 1);
    ASSERT_NO_FATAL_FAILURE(Open());
    ExpectTheRoutersUptime();
    // The daemon's start and the reconnect far enough apart to tell the two countdowns apart.
    ASSERT_TRUE(WaitFor([] { return RouterUptime() >= 20; }, 30000, 500)) << Lan("uptime");

    ASSERT_TRUE(Did("wan-down"));
    EXPECT_TRUE(WaitFor([&] {
        return Shows("The router has no connection") && Shows("Offline") && TextOf(app) == "Offline";
    }, kRouterMs)) << Seen();
    const ULONGLONG upAsked = GetTickCount64();
    ASSERT_TRUE(Did("wan-up"));
    const ULONGLONG upDone = GetTickCount64();
    // From the last answer that said down, which came at most one question (five seconds)
    // before the link was up again.
    ExpectTimed("Timed from the reconnect seen", [&] { return SecondsSince(upDone) - 1; },
                [&] { return SecondsSince(upAsked) + 7; });
    // The countdown from the daemon's start lies beyond that.
    const long long uptime = RouterUptime();
    EXPECT_GT(uptime, SecondsSince(upAsked) + 7) << "the daemon's start and the reconnect cannot be told apart";
    EXPECT_TRUE(WaitFor([] { return TSettingsKey().ReadStrings("RouterOwnUptime") == kMarked; }))
        << ::testing::PrintToString(TSettingsKey().ReadStrings("RouterOwnUptime"));

    // The daemon started again alone: the uptime of a router known to report its own goes
    // back, which says nothing of the connection. The countdown goes on from the reconnect
    // seen, and the history gets no line.
    const int lines = HistoryLines();
    ASSERT_TRUE(Did("stop-daemon"));
    EXPECT_TRUE(WaitFor([&] { return Shows("No answer: timed by this computer"); }, kRouterMs)) << Seen();
    ASSERT_TRUE(Did("start-daemon"));
    ASSERT_LT(RouterUptime(), SecondsSince(upDone) - 1) << "the daemon's uptime did not go back";
    ExpectTimed("Timed from the reconnect seen", [&] { return SecondsSince(upDone) - 1; },
                [&] { return SecondsSince(upAsked) + 7; });
    EXPECT_EQ(HistoryLines(), lines);

    ASSERT_NO_FATAL_FAILURE(ExitByTrayMenu());
    const ULONGLONG started = GetTickCount64();
    ASSERT_NO_FATAL_FAILURE(Open());
    // From the first answer, which comes within a search and two requests of the start.
    ExpectTimed("Timed from Quorvel's start", [&] { return SecondsSince(started) - 8; },
                [&] { return SecondsSince(started) + 1; });
    EXPECT_EQ(TSettingsKey().ReadStrings("RouterOwnUptime"), kMarked);
}

// An address of fewer than four numbers (192.168.19713 is the router's, 192.168.77.1, in
// the short form of old) is no address: not taken after the pause, nor when Save keeps it
// as typed; the router is not asked there, and the window says why.
TEST_F(GatewayTest, APartialAddressIsNotAsked) {
    const std::wstring partial = L"http://192.168.19713:5000/rootDesc.xml";
    ASSERT_TRUE(Did("route-down"));  // nor is the router found by a search meanwhile
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(OpenPage(kOtherPage));
    ASSERT_NO_FATAL_FAILURE(ChooseTheRouterAndType(partial));
    Click(WindowRect(See("Button", "&Save")));
    ASSERT_TRUE(WaitFor([&] { return !Visible(main); })) << "Save did not close the window";
    EXPECT_EQ(TSettingsKey().ReadString("RouterLocation"), partial);
    DoubleClick(Icon());
    ASSERT_TRUE(WaitFor([&] { return Visible(main); })) << "a double click on the icon did not open the window";
    ASSERT_NO_FATAL_FAILURE(OpenPage(kOtherPage));
    EXPECT_TRUE(WaitFor([&] { return Shows("The router's address is not an http URL"); }, kRouterMs)) << Seen();
    EXPECT_FALSE(ShowsRouterConnected()) << Seen();
}

}  // namespace
