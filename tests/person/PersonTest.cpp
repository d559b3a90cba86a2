// Quorvel.exe as a person uses it: started under Wine in the desktop this test runs in,
// driven only by the pointer and the keys (hardware input), and judged only by what a
// person sees (windows shown, their texts, check marks, pixels) and by what lands in the
// registry. Where to click is found by looking (window rectangles, a tab's header, the
// icon's picture); nothing is done to the program by a message in a person's stead.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "../support/IconPlaces.h"
#include "../support/Program.h"
#include "../support/SettingsKey.h"
#include "../support/WaitFor.h"
#include "Eyes.h"
#include "Hands.h"
#include "texts/Texts.h"

namespace {

using namespace quorvel::test;

const std::wstring kExe = Wide(WindowsPath(QUORVEL_EXE));

// The screen at each failure, beside the test's binaries: what the person saw.
class TScreenOnFailure : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& result) override {
        if (!result.failed()) return;
        static int count = 0;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = WindowsPath(PERSON_SCREENS_DIR) + "\\" + (test ? test->name() : "suite") + "-" +
                                 std::to_string(++count) + ".bmp";
        if (TShot::Screen().Save(Wide(path))) std::printf("the screen is in %s\n", path.c_str());
    }
};
const bool kScreensOnFailure = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new TScreenOnFailure);
    return true;
}();

// The language the program speaks with its settings' default: Windows' display language
// (this run's locale), where it has a table, else English. The pages' words come from it.
const bool kInWindowsLanguage = [] {
    quorvel::UseLanguage(quorvel::LanguageForWindows(PRIMARYLANGID(GetUserDefaultUILanguage())));
    return true;
}();

// The pages: a tab's caption, and the group that only its page shows.
struct TPage {
    quorvel::TText tab;
    quorvel::TText group;
};
const TPage kPages[] = {
    {quorvel::TText::StatusTab, quorvel::TText::StatusGroup},
    {quorvel::TText::AlertsTab, quorvel::TText::AlertsTab},
    {quorvel::TText::KeepAliveTab, quorvel::TText::KeepAliveTab},
    {quorvel::TText::OtherTab, quorvel::TText::OtherTab},
    {quorvel::TText::HistoryTab, quorvel::TText::CopySummary},  // no group: its button
};
enum { kStatusPage, kAlertsPage, kKeepAlivePage, kOtherPage, kHistoryPage };

// The sounds' wave files' lines, each beneath its sound's line, by their labels, in the
// order of their settings (0 to 2).
const char* const kWaveLabels[] = {"Wave file &before the cut:", "Connection wave &file:", "Disconnection wa&ve file:"};
const char kRunBox[] = "Run this pr&ogram when my computer starts up";
const char kKeepAliveBox[] = "&Keep connection alive every";
const char kReconnectBox[] = "&Reconnect if less than";
const char kNotifyBox[] = "Also show a &Windows notification";
const char kRouterChoice[] = "The router, asked through &UPnP";
const char kComputerChoice[] = "&This computer's own connection test";
// Where Windows 11 keeps its notification-area icons' places. Wine writes none: the tests
// write the keys there as Windows does, and leave none behind.
const wchar_t kIconPlaces[] = L"Control Panel\\NotifyIconSettings";
// A router address on loopback where nothing answers: the router is asked nowhere else.
const char kLoopbackRouter[] = "http://127.0.0.1:9/";

bool Checked(HWND box) { return box != nullptr && SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// What the registry holds of the program's settings, and its Run entry.
using TStored = std::map<std::string, std::wstring>;

TStored Stored() {
    TSettingsKey key;
    TStored s;
    for (int i = 0; i < 7; ++i)
        for (const char* name : {"OptEnabled", "OptTime"})
            s[name + std::to_string(i)] = std::to_wstring(key.ReadDword(name + std::to_string(i)));
    for (int i = 0; i < 3; ++i) {
        s["OptSounds" + std::to_string(i)] = std::to_wstring(key.ReadDword("OptSounds" + std::to_string(i)));
        s["OptFilenames" + std::to_string(i)] = key.ReadString("OptFilenames" + std::to_string(i));
    }
    s["ConnectionSource"] = std::to_wstring(key.ReadDword("ConnectionSource"));
    s["RouterLocation"] = key.ReadString("RouterLocation");
    s["WindowsNotifications"] = std::to_wstring(key.ReadDword("WindowsNotifications"));
    s["Run"] = TSettingsKey(kRunKey).ReadString("Quorvel");
    return s;
}

std::wstring RunEntryOf(const std::wstring& exe) { return L"\"" + exe + L"\""; }

class PersonTest : public ::testing::Test {
protected:
    // The harness's desktop ("explorer /desktop=Default"): this test's input goes there, and
    // the program it starts opens its windows there, found among this desktop's windows.
    // Wine ends the desktop's explorer once no window is left, and starts it again for the
    // next process that asks for the desktop: its taskbar may still be coming.
    static void SetUpTestSuite() {
        char name[64] = {};
        GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name, nullptr);
        ASSERT_STREQ(name, "Default");
        GetDesktopWindow();
        ASSERT_TRUE(WaitFor([] { return FindWindowA("Shell_TrayWnd", nullptr) != nullptr; })) << "no taskbar";
    }
    void SetUp() override { Fresh(); }
    // No Run entry stays behind: the next start of the harness's desktop would start the
    // program it names.
    void TearDown() override {
        program.reset();
        TSettingsKey(kRunKey).Delete("Quorvel");
        RegDeleteTreeW(HKEY_CURRENT_USER, kIconPlaces);
    }

    // The settings every start begins with, this version's full set, and no Run entry.
    static void Fresh() {
        StoreQuietSettings();
        TSettingsKey key;
        key.Dword("ConnectionSource", 0);
        key.String("RouterLocation", "");
        key.Delete("KeepDialOnTaskbar");
        key.Delete("DialPromoted");
        TSettingsKey(kRunKey).Delete("Quorvel");
        RegDeleteTreeW(HKEY_CURRENT_USER, kIconPlaces);
    }

    // Starts the program, once no icon of an earlier copy is left, and waits for its icon.
    void Launch(const std::wstring& exe = kExe) {
        program.reset();
        ASSERT_TRUE(WaitFor([&] { return !tray.Find(); })) << "an icon of an earlier copy is still there";
        program = std::make_unique<TProgram>(exe, L"");
        main = program->MainWindow();
        ASSERT_NE(main, nullptr) << "the program made no window";
        ASSERT_TRUE(WaitFor([&] { return tray.Find().has_value(); })) << "no icon in the notification area";
    }

    POINT Icon() const {
        std::optional<RECT> icon;
        EXPECT_TRUE(WaitFor([&] { return (icon = tray.Find()).has_value(); })) << "the icon is gone";
        return icon ? Centre(*icon) : POINT{-1, -1};
    }

    // Started, and its window opened by a double click on its icon.
    void Open(const std::wstring& exe = kExe) {
        ASSERT_NO_FATAL_FAILURE(Launch(exe));
        DoubleClick(Icon());
        ASSERT_TRUE(WaitFor([&] { return Visible(main) && GetForegroundWindow() == main; }))
            << "a double click on the icon did not open the window";
    }

    // The tray menu opened by a right click on the icon, and one of its lines clicked
    // (0 "&Show", 1 "&Hide", 2 "E&xit").
    void ChooseFromTrayMenu(int line) {
        RightClick(Icon());
        HWND menu = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            const auto menus = TopWindowsOf(program->Pid(), "#32768", true);
            return !menus.empty() && MenuLines(menu = menus.front()).size() == 3;
        })) << "no menu with three lines opened";
        Click(MenuLines(menu)[static_cast<size_t>(line)]);
    }

    // The page shown: the one whose group is visible; -1 with none, -2 with more than one.
    int ShownPage() const {
        int shown = -1;
        for (int page = 0; page < static_cast<int>(std::size(kPages)); ++page)
            if (Visible(FindWindowExW(main, nullptr, L"Button", Wide(quorvel::Tr(kPages[page].group)).c_str())))
                shown = shown == -1 ? page : -2;
        return shown;
    }
    HWND Tabs() const { return FindWindowExA(main, nullptr, WC_TABCONTROLA, nullptr); }

    void OpenPage(int page) {
        if (ShownPage() == page) return;
        Click(TabHeader(Tabs(), page));
        ASSERT_TRUE(WaitFor([&] { return ShownPage() == page; })) << "a click on " << quorvel::Tr(kPages[page].tab);
    }

    // A control of the main window as a person finds it: on the page shown, by its caption.
    HWND See(const char* cls, const char* caption) const {
        HWND found = nullptr;
        EXPECT_TRUE(WaitFor([&] { return (found = Shown(main, cls, caption)) != nullptr; }, 5000))
            << "no " << cls << " \"" << (caption ? caption : "") << "\" in sight";
        return found;
    }

    // Toggles a check box or picks a radio button by a click, and waits for its mark, as the
    // button tells it and as the screen shows it.
    static void Tick(HWND box, bool to) {
        Click(WindowRect(box));
        EXPECT_TRUE(WaitFor([&] { return Checked(box) == to && MarkShown(box) == to; }))
            << "\"" << TextOf(box) << "\" is " << (Checked(box) ? "" : "not ") << "checked and shows "
            << (MarkShown(box) ? "a" : "no") << " mark";
    }

    // Into a field by a click, its text replaced by typing over all of it.
    static void TypeOver(HWND field, const std::wstring& text) {
        ClickInto(field);
        Press(VK_HOME);
        Press(VK_END, {VK_SHIFT});
        Type(text);
        EXPECT_TRUE(WaitFor([&] { return FieldText(field) == text; }))
            << "the field shows " << ::testing::PrintToString(FieldText(field));
    }
    static void ClickInto(HWND field) {
        const RECT r = WindowRect(field);
        Click(POINT{r.left + 6, (r.top + r.bottom) / 2});  // clear of spin arrows at its right end
        EXPECT_TRUE(WaitFor([&] { return FocusIn(field) == field; })) << "no caret in the field";
    }

    void SaveByClick() {
        Click(WindowRect(See("Button", "&Save")));
        ASSERT_TRUE(WaitFor([&] { return !Visible(main); })) << "Save did not close the window";
    }

    // The file dialog, once it is open with the caret in its name field. The first one of a
    // run may take long: it brings up COM and the shell's folders first.
    HWND FileDialog() const {
        HWND dialog = nullptr;
        EXPECT_TRUE(WaitFor([&] {
            for (HWND w : TopWindowsOf(program->Pid(), "#32770", true))
                if (TextOf(w) == "Select Wave File" && FocusIn(w) != nullptr && IsChild(w, FocusIn(w)) &&
                    ClassOf(FocusIn(w)) == "Edit")
                    return (dialog = w) != nullptr;
            return false;
        }, 60000)) << "no file dialog with the caret in its name field; the main window is "
                     << (IsWindowEnabled(main) ? "enabled" : "disabled");
        return dialog;
    }

    // A sound's wave file field, found by its label.
    HWND WaveField(int sound) const { return FirstOnLineOf(See("Static", kWaveLabels[sound]), "Edit"); }

    // A file chosen with the "..." button of a wave file's line: its name typed into the
    // dialog, and Enter.
    void Browse(int sound, const std::wstring& file) {
        HWND field = WaveField(sound);
        Click(WindowRect(FirstOnLineOf(See("Static", kWaveLabels[sound]), "Button", "...")));
        HWND dialog = FileDialog();
        ASSERT_NE(dialog, nullptr);
        Type(file);
        Press(VK_RETURN);
        EXPECT_TRUE(WaitFor([&] { return !Visible(dialog) && FieldText(field) == file; }))
            << "the field shows " << ::testing::PrintToString(FieldText(field));
    }

    TTrayEye tray{kExe};
    std::unique_ptr<TProgram> program;
    HWND main = nullptr;
};

TEST_F(PersonTest, EveryPageIsReachedByItsTabTheArrowKeysAndCtrlTab) {
    ASSERT_NO_FATAL_FAILURE(Open());
    HWND tabs = Tabs();
    const auto clickTab = [&](int page) { return [=] { Click(TabHeader(tabs, page)); }; };
    const auto arrow = [&](WORD key) {
        return [=, this] {
            ASSERT_TRUE(WaitFor([&] { return FocusIn(main) == tabs; })) << "the tabs have not the focus";
            Press(key);
        };
    };
    // Tab into the page first: Ctrl+Tab comes from a control on it.
    const auto ctrlTab = [&](bool back) {
        return [=, this] {
            Press(VK_TAB);
            ASSERT_TRUE(WaitFor([&] {
                HWND f = FocusIn(main);
                return f != nullptr && f != tabs && IsChild(main, f) && IsWindowVisible(f);
            })) << "Tab did not go into the page";
            if (back)
                Press(VK_TAB, {VK_CONTROL, VK_SHIFT});
            else
                Press(VK_TAB, {VK_CONTROL});
        };
    };
    const struct {
        const char* step;
        std::function<void()> act;
        int page;
    } walk[] = {
        {"a click on the tab Alerts/Warnings", clickTab(kAlertsPage), kAlertsPage},
        {"a click on the tab KeepAlive", clickTab(kKeepAlivePage), kKeepAlivePage},
        {"a click on the tab Other Options", clickTab(kOtherPage), kOtherPage},
        {"a click on the tab History", clickTab(kHistoryPage), kHistoryPage},
        {"a click on the tab Connection Status/Length", clickTab(kStatusPage), kStatusPage},
        {"Right on the tabs, to the second page", arrow(VK_RIGHT), kAlertsPage},
        {"Right on the tabs, to the third page", arrow(VK_RIGHT), kKeepAlivePage},
        {"Right on the tabs, to the fourth page", arrow(VK_RIGHT), kOtherPage},
        {"Right on the tabs, to the fifth page", arrow(VK_RIGHT), kHistoryPage},
        {"Left on the tabs, to the fourth page", arrow(VK_LEFT), kOtherPage},
        {"Left on the tabs, to the third page", arrow(VK_LEFT), kKeepAlivePage},
        {"Left on the tabs, to the second page", arrow(VK_LEFT), kAlertsPage},
        {"Left on the tabs, to the first page", arrow(VK_LEFT), kStatusPage},
        {"Ctrl+Tab from the first page", ctrlTab(false), kAlertsPage},
        {"Ctrl+Tab from the second page", ctrlTab(false), kKeepAlivePage},
        {"Ctrl+Tab from the third page", ctrlTab(false), kOtherPage},
        {"Ctrl+Tab from the fourth page", ctrlTab(false), kHistoryPage},
        {"Ctrl+Tab from the fifth page, round to the first", ctrlTab(false), kStatusPage},
        {"Ctrl+Shift+Tab from the first page, round to the fifth", ctrlTab(true), kHistoryPage},
        {"Ctrl+Shift+Tab from the fifth page", ctrlTab(true), kOtherPage},
        {"Ctrl+Shift+Tab from the fourth page", ctrlTab(true), kKeepAlivePage},
        {"Ctrl+Shift+Tab from the third page", ctrlTab(true), kAlertsPage},
        {"Ctrl+Shift+Tab from the second page", ctrlTab(true), kStatusPage},
    };
    for (const auto& s : walk) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_TRUE(WaitFor([&] { return ShownPage() == s.page; })) << "the page shown is " << ShownPage();
    }
}

// Each check box by a click: its mark, and the buttons and fields on its line enabled
// with it; each radio button by a click, and the one field a choice enables. Save keeps
// all of it.
TEST_F(PersonTest, EveryCheckBoxAndRadioButtonTakesAClickAndEnablesWhatItGoverns) {
    TSettingsKey().String("RouterLocation", kLoopbackRouter);
    ASSERT_NO_FATAL_FAILURE(Open());
    TStored expected = Stored();

    // The sound choices first, while the sounds are on.
    const struct {
        int page;
        const char* button;
        const char* partner;
        const char* value;
        const wchar_t* stored;
    } radios[] = {
        {kAlertsPage, "P&lay sound:", "S&ound speaker", "OptSounds0", L"0"},
        {kAlertsPage, "Pla&y sound:", "So&und speaker", "OptSounds1", L"0"},
        {kAlertsPage, "Play soun&d:", "Sou&nd speaker", "OptSounds2", L"0"},
        {kAlertsPage, "S&ound speaker", "P&lay sound:", "OptSounds0", L"1"},
        {kAlertsPage, "So&und speaker", "Pla&y sound:", "OptSounds1", L"1"},
        {kAlertsPage, "Sou&nd speaker", "Play soun&d:", "OptSounds2", L"1"},
        {kAlertsPage, "Pla&y sound:", "So&und speaker", "OptSounds1", L"0"},
        {kOtherPage, kRouterChoice, kComputerChoice, "ConnectionSource", L"1"},
        {kOtherPage, kComputerChoice, kRouterChoice, "ConnectionSource", L"0"},
    };
    for (const auto& r : radios) {
        SCOPED_TRACE(r.button);
        ASSERT_NO_FATAL_FAILURE(OpenPage(r.page));
        Tick(See("Button", r.button), true);
        EXPECT_FALSE(Checked(See("Button", r.partner)));
        if (r.page == kOtherPage) {
            HWND address = See("Edit", nullptr);  // the page's one field
            const bool router = r.button == kRouterChoice;
            EXPECT_TRUE(WaitFor([&] { return (IsWindowEnabled(address) != FALSE) == router; }))
                << "the router address field follows the choice";
        }
        expected[r.value] = r.stored;
    }

    const struct {
        int page;
        const char* box;
        size_t governs;  // buttons and fields on its line, and on its wave file's line
        const char* value;
        int wave = -1;  // the sound whose wave file's line it governs too
    } boxes[] = {
        {kAlertsPage, "S&tart flashing icon when", 1, "OptEnabled0"},
        {kAlertsPage, "&Pop-up alert at", 2, "OptEnabled1"},
        {kAlertsPage, "&At", 5, "OptEnabled2", 0},
        {kAlertsPage, "On conn&ection:", 4, "OptEnabled3", 1},
        {kAlertsPage, "On d&isconnection:", 4, "OptEnabled4", 2},
        {kAlertsPage, kNotifyBox, 0, "WindowsNotifications"},
        {kKeepAlivePage, kKeepAliveBox, 1, "OptEnabled5"},
        {kKeepAlivePage, kReconnectBox, 1, "OptEnabled6"},
        {kOtherPage, kRunBox, 0, "Run"},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.box);
        ASSERT_NO_FATAL_FAILURE(OpenPage(b.page));
        HWND box = See("Button", b.box);
        const bool on = !Checked(box);
        Tick(box, on);
        auto line = OnLineOf(box, "Button");
        for (HWND field : OnLineOf(box, "Edit")) line.push_back(field);
        if (b.wave >= 0) {
            HWND label = See("Static", kWaveLabels[b.wave]);
            for (const char* cls : {"Button", "Edit"})
                for (HWND w : OnLineOf(label, cls)) line.push_back(w);
            // The label's words grey with the line it names: its darkest ink is the
            // button text's colour when on, the grey text's when off.
            EXPECT_TRUE(WaitFor([&] { return (Ink(label) < InkBetweenGreyAndText()) == on; }))
                << "\"" << kWaveLabels[b.wave] << "\" is not drawn " << (on ? "as text" : "greyed");
        }
        EXPECT_EQ(line.size(), b.governs);
        for (HWND w : line)
            EXPECT_TRUE(WaitFor([&] { return (IsWindowEnabled(w) != FALSE) == on; }))
                << "\"" << TextOf(w) << "\" is not " << (on ? "enabled" : "disabled");
        expected[b.value] = b.value == std::string("Run") ? RunEntryOf(kExe) : on ? L"1" : L"0";
    }
    ASSERT_NO_FATAL_FAILURE(SaveByClick());
    EXPECT_EQ(Stored(), expected);
}

// A store of an earlier version, without the notifications' switch: the program starts
// without a word, the box shows it on, and a click and Save store it off.
TEST_F(PersonTest, TheNotificationsOfAnOlderStoreAreOnAndSaveStoresThemOff) {
    TSettingsKey().Delete("WindowsNotifications");
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(OpenPage(kAlertsPage));
    HWND box = See("Button", kNotifyBox);
    EXPECT_TRUE(WaitFor([&] { return Checked(box) && MarkShown(box); })) << "the box shows no mark";
    Tick(box, false);
    ASSERT_NO_FATAL_FAILURE(SaveByClick());
    EXPECT_EQ(TSettingsKey().ReadDword("WindowsNotifications"), 0);
}

// Typing into every field, and the arrows of the connection length.
TEST_F(PersonTest, EveryFieldTakesWhatIsTypedAndTheLengthArrowsStepIt) {
    TSettingsKey().String("RouterLocation", kLoopbackRouter);
    ASSERT_NO_FATAL_FAILURE(Open());
    TStored expected = Stored();

    const struct {
        const char* label;
        const wchar_t* typed;
        bool up;
        const wchar_t* stepped;
    } lengths[] = {
        {"&hours", L"1", true, L"2"},
        {"&minutes", L"2", false, L"1"},
        {"s&econds long.", L"3", true, L"4"},
    };
    for (const auto& l : lengths) {
        SCOPED_TRACE(l.label);
        HWND field = FirstOnLineOf(See("Static", l.label), "Edit");
        ASSERT_NE(field, nullptr);
        TypeOver(field, l.typed);
        const auto arrow = SpinArrow(field, l.up);
        ASSERT_TRUE(arrow.has_value()) << "no arrows in the field";
        Click(*arrow);
        EXPECT_TRUE(WaitFor([&] { return FieldText(field) == l.stepped; }))
            << "after a click on its " << (l.up ? "up" : "down") << " arrow the field shows "
            << ::testing::PrintToString(FieldText(field));
    }
    expected["OptTime0"] = std::to_wstring(2 * 3600 + 1 * 60 + 4);

    ASSERT_NO_FATAL_FAILURE(OpenPage(kAlertsPage));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kWaveLabels[i]);
        const std::wstring typed = L"C:\\Sounds\\typed" + std::to_wstring(i) + L".wav";
        TypeOver(WaveField(i), typed);
        expected["OptFilenames" + std::to_string(i)] = typed;
    }

    // The router's address: the field opens with the choice of the router; typed onto the
    // end of the stored address, so that every address on the way stays on loopback.
    ASSERT_NO_FATAL_FAILURE(OpenPage(kOtherPage));
    Tick(See("Button", kRouterChoice), true);
    HWND address = See("Edit", nullptr);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(address) != FALSE; }));
    ClickInto(address);
    Press(VK_END);
    Type(L"desc.xml");
    const std::wstring typed = Wide(kLoopbackRouter) + L"desc.xml";
    EXPECT_TRUE(WaitFor([&] { return FieldText(address) == typed; })) << ::testing::PrintToString(FieldText(address));
    expected["RouterLocation"] = typed;
    expected["ConnectionSource"] = L"1";

    ASSERT_NO_FATAL_FAILURE(SaveByClick());
    EXPECT_EQ(Stored(), expected);
}

// Each time button opens the Change Time dialog; the ways to answer it, judged by the
// button's caption once the dialog has gone.
TEST_F(PersonTest, EveryTimeButtonOpensTheChangeTimeDialogAndTakesItsAnswer) {
    ASSERT_NO_FATAL_FAILURE(Open());
    TStored expected = Stored();
    HWND dialog = nullptr;  // made at its first use
    const auto field = [&](const char* label) { return FirstOnLineOf(Shown(dialog, "Static", label), "Edit"); };
    const auto button = [&](const char* caption) { return Shown(dialog, "Button", caption); };

    const auto clickOK = [&] { Click(WindowRect(button("&OK"))); };
    const auto clickCancel = [&] { Click(WindowRect(button("&Cancel"))); };
    const auto altO = [] { Press('O', {VK_MENU}); };
    // The fields keep Enter and Escape: the dialog stays, and takes the next digit typed.
    const auto keptByTheField = [&](WORD key) {
        Press(key);
        Type(L"5");
        ASSERT_TRUE(WaitFor([&] { return FieldText(field("&seconds")).ends_with(L"5") && Visible(dialog); }))
            << "the dialog did not stay";
    };
    const auto toOK = [&] {
        for (int i = 0; i < 3; ++i) Press(VK_TAB, {VK_SHIFT});  // seconds, minutes, hours, OK
        ASSERT_TRUE(WaitFor([&] { return FocusIn(dialog) == button("&OK"); })) << "OK has not the focus";
    };
    const auto enterThenAltO = [&] {
        keptByTheField(VK_RETURN);
        altO();
    };
    const auto enterOnOK = [&] {
        toOK();
        Press(VK_RETURN);
    };
    const auto escapeThenEscapeOnOK = [&] {
        keptByTheField(VK_ESCAPE);
        toOK();
        Press(VK_ESCAPE);
    };

    const struct {
        const char* name;
        int page;
        const char* enabledBy;  // the check box that enables the button, where it starts off
        const char* before;
        const wchar_t *h, *m, *s;
        std::function<void()> answer;
        const char* after;
        const char* value;
    } cases[] = {
        {"pop-up alert: typed, OK clicked", kAlertsPage, nullptr, "0:01:00", L"0", L"2", L"30", clickOK, "0:02:30",
         "OptTime1"},
        {"dismiss: typed, Enter in a field, Alt+O", kAlertsPage, nullptr, "0:00:00", L"0", L"0", L"4", enterThenAltO,
         "0:00:45", "OptTime2"},
        {"alert sound: typed, Enter on OK", kAlertsPage, nullptr, "0:11:00", L"0", L"12", L"0", enterOnOK, "0:12:00",
         "OptTime3"},
        {"flashing icon: typed, Escape in a field, Escape on OK", kAlertsPage, nullptr, "0:05:00", L"1", L"2", L"3",
         escapeThenEscapeOnOK, "0:05:00",
         "OptTime4"},
        {"keep-alive: typed, Cancel clicked", kKeepAlivePage, kKeepAliveBox, "0:09:00", L"1", L"30", L"0",
         clickCancel, "0:09:00", "OptTime5"},
        {"reconnect: typed, Alt+O", kKeepAlivePage, kReconnectBox, "0:00:10", L"0", L"1", L"0", altO, "0:01:00",
         "OptTime6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenPage(c.page));
        if (c.enabledBy != nullptr) Tick(See("Button", c.enabledBy), true);
        HWND timeButton = See("Button", c.before);
        ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(timeButton) != FALSE; }));
        Click(WindowRect(timeButton));
        ASSERT_TRUE(WaitFor([&] {
            dialog = TopWindowOf(program->Pid(), kChgTimeClass);
            return Visible(dialog) && GetForegroundWindow() == dialog;
        }))
            << "no Change Time dialog";
        TypeOver(field("&hours"), c.h);
        TypeOver(field("&minutes"), c.m);
        TypeOver(field("&seconds"), c.s);
        c.answer();
        EXPECT_TRUE(WaitFor([&] { return !Visible(dialog) && TextOf(timeButton) == c.after; }))
            << "the dialog is " << (Visible(dialog) ? "open" : "closed") << ", the button shows "
            << TextOf(timeButton);
        // Keep-alive and reconnect go off again: nothing may be fetched.
        if (c.enabledBy != nullptr) Tick(See("Button", c.enabledBy), false);
        const int h = std::stoi(c.after), m = std::stoi(c.after + 2), s = std::stoi(c.after + 5);
        expected[c.value] = std::to_wstring(h * 3600 + m * 60 + s);
    }
    ASSERT_NO_FATAL_FAILURE(OpenPage(kAlertsPage));
    ASSERT_NO_FATAL_FAILURE(SaveByClick());
    EXPECT_EQ(Stored(), expected);
}

// Each "..." button: the file dialog, a file name typed into it and Enter.
TEST_F(PersonTest, EveryBrowseButtonChoosesAWaveFileByItsTypedName) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir = std::wstring(temp) + L"QuorvelPerson";
    CreateDirectoryW(dir.c_str(), nullptr);
    ASSERT_NO_FATAL_FAILURE(Open());
    TStored expected = Stored();
    ASSERT_NO_FATAL_FAILURE(OpenPage(kAlertsPage));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kWaveLabels[i]);
        const std::wstring path = dir + L"\\chosen" + std::to_wstring(i) + L".wav";
        CloseHandle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        Browse(i, path);
        expected["OptFilenames" + std::to_string(i)] = path;
    }
    ASSERT_NO_FATAL_FAILURE(SaveByClick());
    EXPECT_EQ(Stored(), expected);
}

// Save and Close, by a click and by Enter or Escape in a file name field: the window goes,
// and what it shows lands in the registry with Save only.
// The language chosen from the list on the Other Options page: the window's words change at
// once, Save keeps the choice, the next start speaks it, and "Windows default" goes back.
TEST_F(PersonTest, TheLanguageChosenChangesTheWordsAtOnceAndSaveKeepsIt) {
    using quorvel::TText;
    const quorvel::TLanguage& before = quorvel::CurrentLanguage();
    const auto button = [&](const quorvel::TLanguage& language, TText text) {
        return FindWindowExW(main, nullptr, L"Button", Wide(quorvel::TextOf(language, text)).c_str());
    };
    // The list opened by a click, and a line taken with the keys: End for the last
    // language, Home for Windows' own. The list stays open on the line the keys reach
    // until Enter takes it; Enter closes the list only, and saves nothing.
    const auto choose = [&](WORD key) {
        HWND box = See("ComboBox", nullptr);
        ASSERT_NE(box, nullptr);
        Click(WindowRect(box));
        HWND list = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            const auto lists = TopWindowsOf(program->Pid(), "ComboLBox", true);
            list = lists.empty() ? nullptr : lists.front();
            return list != nullptr;
        })) << "the list did not open";
        const LRESULT line = key == VK_END ? SendMessageW(list, LB_GETCOUNT, 0, 0) - 1 : 0;
        Press(key);
        ASSERT_TRUE(WaitFor([&] { return Visible(list) && SendMessageW(list, LB_GETCURSEL, 0, 0) == line; }))
            << "the list closed, or did not move, under the keys";
        Press(VK_RETURN);
        ASSERT_TRUE(WaitFor([&] { return !Visible(list); })) << "Enter did not close the list";
    };
    const std::wstring stored = TSettingsKey().ReadString("Language");
    ASSERT_NO_FATAL_FAILURE(Open());
    OpenPage(kOtherPage);
    choose(VK_END);
    EXPECT_TRUE(WaitFor([&] { return Visible(button(quorvel::kGerman, TText::Save)); }))
        << "no \"" << quorvel::TextOf(quorvel::kGerman, TText::Save) << "\" after choosing Deutsch";
    EXPECT_EQ(TSettingsKey().ReadString("Language"), stored) << "the choice kept before Save";
    quorvel::UseLanguage(quorvel::kGerman);  // what the person reads from here on
    EXPECT_TRUE(Visible(See("Button", quorvel::Tr(TText::OtherTab)))) << "the page's group in German";
    Click(WindowRect(button(quorvel::kGerman, TText::Save)));
    EXPECT_TRUE(WaitFor([&] { return !Visible(main); })) << "Save did not close the window";
    EXPECT_EQ(TSettingsKey().ReadString("Language"), L"de");

    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(Visible(button(quorvel::kGerman, TText::Save))) << "the next start speaks German";
    OpenPage(kOtherPage);
    choose(VK_HOME);
    EXPECT_TRUE(WaitFor([&] { return Visible(button(before, TText::Save)); })) << "back to Windows' language";
    quorvel::UseLanguage(before);
    Click(WindowRect(button(before, TText::Save)));
    EXPECT_TRUE(WaitFor([&] { return !Visible(main); })) << "Save did not close the window";
    EXPECT_EQ(TSettingsKey().ReadString("Language"), L"");
}

TEST_F(PersonTest, SaveKeepsWhatIsShownAndCloseKeepsNothing) {
    const struct {
        const char* name;
        std::function<void()> end;
        bool saves;
    } cases[] = {
        {"Save clicked", [&] { Click(WindowRect(See("Button", "&Save"))); }, true},
        {"Enter in a file name field", [] { Press(VK_RETURN); }, true},
        {"Close clicked", [&] { Click(WindowRect(See("Button", "&Close"))); }, false},
        {"Escape in a file name field", [] { Press(VK_ESCAPE); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ASSERT_NO_FATAL_FAILURE(Open());
        TStored expected = Stored();
        ASSERT_NO_FATAL_FAILURE(OpenPage(kOtherPage));
        Tick(See("Button", kRunBox), true);
        ASSERT_NO_FATAL_FAILURE(OpenPage(kAlertsPage));
        const std::wstring file = L"C:\\Sounds\\" + Wide(c.name) + L".wav";
        TypeOver(WaveField(0), file);
        c.end();
        ASSERT_TRUE(WaitFor([&] { return !Visible(main); })) << "the window stays";
        if (c.saves) {
            expected["OptFilenames0"] = file;
            expected["Run"] = RunEntryOf(kExe);
        }
        EXPECT_EQ(Stored(), expected);
    }
}

// The icon in the notification area: a double click opens the window, a right click the
// menu, and each line of the menu does what it says.
TEST_F(PersonTest, TheTrayIconOpensTheWindowAndItsMenuDoesWhatItSays) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    EXPECT_FALSE(Visible(main)) << "the window starts hidden";
    const struct {
        const char* step;
        std::function<void()> act;
        bool shown;
    } walk[] = {
        // The pointer comes to the icon and rests there: the window is made ready meanwhile
        // (its controls come, out of sight), and the double click shows it.
        {"the pointer resting on the icon, then a double click", [&] {
             MoveTo(Icon());
             ASSERT_TRUE(WaitFor([&] { return FindWindowExA(main, nullptr, "Button", nullptr) != nullptr; }));
             EXPECT_FALSE(Visible(main)) << "the pointer alone showed the window";
             DoubleClick(Icon());
         }, true},
        {"Hide from the menu", [&] { ChooseFromTrayMenu(1); }, false},
        {"a double click on the icon", [&] { DoubleClick(Icon()); }, true},
        {"Hide from the menu", [&] { ChooseFromTrayMenu(1); }, false},
        {"Show from the menu", [&] { ChooseFromTrayMenu(0); }, true},
        {"Hide from the menu again", [&] { ChooseFromTrayMenu(1); }, false},
    };
    for (const auto& s : walk) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_TRUE(WaitFor([&] { return Visible(main) == s.shown; })) << "the window is not " << (s.shown ? "shown" : "hidden");
    }

    ChooseFromTrayMenu(2);
    DWORD code = 1;
    ASSERT_TRUE(program->Ended(code)) << "Exit did not end the program";
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(WaitFor([&] { return !tray.Find(); })) << "the icon stays";
}

// The warning near the end of a connection (an hour long, warned at an hour, dismissed by
// the countdown only at 1 s: it opens at once and stays far longer than any test runs, so
// only the person's dismissal can close it), dismissed by a person.
TEST_F(PersonTest, TheWarningWindowGoesByAClickOnItsButtonOrByAKey) {
    const struct {
        const char* name;
        std::function<void(HWND)> dismiss;
    } cases[] = {
        {"a click on OK", [](HWND warn) { Click(WindowRect(Shown(warn, "Button", "&OK"))); }},
        {"Enter", [](HWND) { Press(VK_RETURN); }},
        {"Alt+O", [](HWND) { Press('O', {VK_MENU}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        {
            TSettingsKey key;
            key.Dword("OptTime0", 3600);
            key.Dword("OptTime1", 3600);
            key.Dword("OptTime2", 1);
        }
        ASSERT_NO_FATAL_FAILURE(Launch());
        HWND warn = program->Window(kWarnClass);
        ASSERT_TRUE(WaitFor([&] {
            return Visible(warn) && Shown(warn, "Static", "Time remaining online:") != nullptr &&
                   GetForegroundWindow() == warn;
        })) << "no warning in front";
        c.dismiss(warn);
        EXPECT_TRUE(WaitFor([&] { return !Visible(warn); })) << "the warning stays";
    }
}

// Installed where the path holds characters beyond the system's code page: the Run entry
// names the program where it is, a restart shows it ticked, and a wave file under that
// path is kept as chosen.
TEST_F(PersonTest, UnderAUnicodePathTheRunEntryAndAWaveFileKeepTheirPaths) {
    const std::wstring dir = L"C:\\Mes Outils\\Quörvel Ω";
    const std::wstring exe = dir + L"\\Quorvel.exe";
    const std::wstring wave = dir + L"\\Ωmega.wav";
    CreateDirectoryW(L"C:\\Mes Outils", nullptr);
    CreateDirectoryW(dir.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(kExe.c_str(), exe.c_str(), FALSE)) << GetLastError();
    CloseHandle(CreateFileW(wave.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

    ASSERT_NO_FATAL_FAILURE(Open(exe));
    ASSERT_NO_FATAL_FAILURE(OpenPage(kOtherPage));
    Tick(See("Button", kRunBox), true);
    ASSERT_NO_FATAL_FAILURE(OpenPage(kAlertsPage));
    Browse(0, wave);
    ASSERT_NO_FATAL_FAILURE(SaveByClick());
    EXPECT_EQ(TSettingsKey(kRunKey).ReadString("Quorvel"), RunEntryOf(exe));
    EXPECT_EQ(TSettingsKey().ReadString("OptFilenames0"), wave);

    ChooseFromTrayMenu(2);
    DWORD code = 1;
    ASSERT_TRUE(program->Ended(code)) << "Exit did not end the program";
    ASSERT_NO_FATAL_FAILURE(Open(exe));
    ASSERT_NO_FATAL_FAILURE(OpenPage(kOtherPage));
    EXPECT_TRUE(Checked(See("Button", kRunBox))) << "the box is not ticked after a restart";
}

// ---- the History page ----

// %LOCALAPPDATA%: where the program keeps its history.
std::wstring LocalAppData() {
    wchar_t folder[MAX_PATH] = {};
    GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
    return folder;
}

// A history as a person might find it: ten nights cut at 04:12 local time, each connection
// up again three seconds after the cut, the last cut the latest 04:12 before now. Written
// as the file is, by hand.
void WriteMadeUpHistory(const std::wstring& path) {
    TIME_ZONE_INFORMATION zone{};
    const DWORD kind = GetTimeZoneInformation(&zone);
    const LONG bias = zone.Bias + (kind == TIME_ZONE_ID_DAYLIGHT ? zone.DaylightBias : 0);  // minutes west
    const long long offset = -60LL * bias;
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    const long long now = static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) / 10000000ULL) -
                          11644473600LL;
    const long long day = 86400, local = now + offset;
    long long lastCut = (local - 60) / day * day + 4 * 3600 + 12 * 60 - offset;  // 04:12 local today
    if (lastCut > now - 60) lastCut -= day;
    const auto iso = [&](long long utc) {
        const long long t = utc + offset + 11644473600LL;
        const unsigned long long ticks = static_cast<unsigned long long>(t) * 10000000ULL;
        const FILETIME f{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
        SYSTEMTIME st;
        FileTimeToSystemTime(&f, &st);
        char text[64];
        std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u%c%02lld:%02lld", st.wYear, st.wMonth, st.wDay,
                      st.wHour, st.wMinute, st.wSecond, offset < 0 ? '-' : '+', std::llabs(offset) / 3600,
                      std::llabs(offset) / 60 % 60);
        return std::string(text);
    };
    std::string text = "\xEF\xBB\xBFStart,End,Length,Ended,Start known,Timed by,Router,Address before,Address after\r\n";
    for (int i = 9; i >= 0; --i) {
        const long long end = lastCut - i * day;
        text += iso(end - day + 3) + "," + iso(end) + ",23:59:57,cut,yes,this computer,,,\r\n";
    }
    CreateDirectoryW((LocalAppData() + L"\\Quorvel").c_str(), nullptr);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// The program that opens CSV files: one that notes what it was asked to open. Taken away
// again at the end. (In the classes root: Wine does not look for the user's own.)
class TCsvProgram {
public:
    explicit TCsvProgram(std::wstring note) : note_(std::move(note)) {
        DeleteFileW(note_.c_str());
        Set(L".csv", L"QuorvelTest.csv");
        Set(L"QuorvelTest.csv\\shell\\open\\command",
            L"\"" + Wide(WindowsPath(OPEN_RECORDER_EXE)) + L"\" \"" + note_ + L"\" \"%1\"");
    }
    ~TCsvProgram() {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L"QuorvelTest.csv");
        RegDeleteTreeW(HKEY_CLASSES_ROOT, L".csv");
        DeleteFileW(note_.c_str());
    }
    TCsvProgram(const TCsvProgram&) = delete;
    TCsvProgram& operator=(const TCsvProgram&) = delete;

    // What it was asked to open, once it was.
    std::wstring Opened() const {
        HANDLE file = CreateFileW(note_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return L"";
        char text[1024] = {};
        DWORD read = 0;
        ReadFile(file, text, sizeof text - 1, &read, nullptr);
        CloseHandle(file);
        return Wide(std::string(text, read));
    }

private:
    static void Set(const std::wstring& key, const std::wstring& value) {
        HKEY k = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(k);
    }
    std::wstring note_;
};

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) text = p;
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

// A label of the page shown whose text begins so.
HWND LabelStartingWith(HWND main, const std::wstring& start) {
    for (HWND w = FindWindowExA(main, nullptr, "Static", nullptr); w != nullptr; w = FindWindowExA(main, w, "Static", nullptr))
        if (IsWindowVisible(w) && FieldText(w).rfind(start, 0) == 0) return w;
    return nullptr;
}

// The History page by a click on its tab: what was learned of the made-up cuts in words; the
// summary copied to the clipboard; the log opened by the program Windows opens CSV files
// with; the length learned taken with one click, shown on the first page and kept by Save.
TEST_F(PersonTest, TheHistoryPageSaysWhatWasLearnedAndItsButtonsDoWhatTheySay) {
    const std::wstring log = LocalAppData() + L"\\Quorvel\\history.csv";
    // The made-up cuts go with the test: a later start would learn from them.
    struct TForget {
        ~TForget() { ForgetHistory(); }
    } forget;
    ASSERT_NO_FATAL_FAILURE(WriteMadeUpHistory(log));
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    TCsvProgram csv(std::wstring(temp) + L"QuorvelOpened.txt");
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
    ASSERT_NO_FATAL_FAILURE(Open());
    TStored expected = Stored();
    ASSERT_NO_FATAL_FAILURE(OpenPage(kHistoryPage));

    HWND interval = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (interval = LabelStartingWith(main, L"The provider")) != nullptr; }));
    EXPECT_EQ(FieldText(interval), L"The provider cuts every 24:00:00 (\u00b1 0 s), daily at 04:12 \u00b1 0 s.");
    HWND counts = LabelStartingWith(main, L"Last 14 days:");
    ASSERT_NE(counts, nullptr);
    EXPECT_NE(FieldText(counts).find(L"10 cuts; longest 23:59:57, shortest 23:59:57."), std::wstring::npos)
        << ::testing::PrintToString(FieldText(counts));
    HWND length = LabelStartingWith(main, L"A connection lasts");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(FieldText(length), L"A connection lasts 23:59:57 before its cut; yours is set to 2:00:00.");

    Click(WindowRect(See("Button", "Co&py summary")));
    std::wstring copied;
    EXPECT_TRUE(WaitFor([&] { return !(copied = ClipboardText()).empty(); })) << "nothing on the clipboard";
    EXPECT_EQ(copied.rfind(L"Connection history (Quorvel), the last 14 days to ", 0), 0u) << ::testing::PrintToString(copied);
    EXPECT_NE(copied.find(L"The provider cuts every 24:00:00"), std::wstring::npos);
    EXPECT_NE(copied.find(L"23:59:57  cut\r\n"), std::wstring::npos);

    Click(WindowRect(See("Button", "&Open the log")));
    std::wstring opened;
    EXPECT_TRUE(WaitFor([&] { return !(opened = csv.Opened()).empty(); })) << "no program was asked to open the log";
    EXPECT_EQ(CompareStringOrdinal(opened.c_str(), -1, log.c_str(), -1, TRUE), CSTR_EQUAL)
        << ::testing::PrintToString(opened);

    HWND use = See("Button", "&Use 23:59:57 as my connection length");
    ASSERT_NE(use, nullptr);
    Click(WindowRect(use));
    EXPECT_TRUE(WaitFor([&] { return !Visible(use); })) << "the offer stays";
    EXPECT_TRUE(WaitFor([&] { return LabelStartingWith(main, L"Your connection length, 23:59:57, fits") != nullptr; }));
    ASSERT_NO_FATAL_FAILURE(OpenPage(kStatusPage));
    const struct {
        const char* label;
        const wchar_t* shown;
    } fields[] = {{"&hours", L"23"}, {"&minutes", L"59"}, {"s&econds long.", L"57"}};
    for (const auto& f : fields)
        EXPECT_EQ(FieldText(FirstOnLineOf(See("Static", f.label), "Edit")), f.shown) << f.label;
    ASSERT_NO_FATAL_FAILURE(SaveByClick());
    expected["OptTime0"] = L"86397";
    EXPECT_EQ(Stored(), expected);
}

// ---- the dial's place on the taskbar ----

// Installed for the user alone, where Windows names the program by the known folder of the
// user's programs; its own key in another case, one Windows writes only after the start,
// and another program's. The person ticks the box on the Other Options page: the program's
// keys go onto the taskbar, the later one too; unticked, they go back, and another
// program's key is never written. Save keeps the choice.
TEST_F(PersonTest, TheBoxOnTheOtherOptionsPageKeepsTheDialOnTheTaskbar) {
    const std::wstring programs = LocalAppData() + L"\\Programs", dir = programs + L"\\Quorvel";
    const std::wstring exe = dir + L"\\Quorvel.exe";
    CreateDirectoryW(programs.c_str(), nullptr);
    CreateDirectoryW(dir.c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(kExe.c_str(), exe.c_str(), FALSE)) << GetLastError();
    const auto promoted = [](const wchar_t* key) { return IconPromoted(kIconPlaces, key); };
    std::wstring upper = exe;
    CharUpperW(upper.data());
    ASSERT_NO_FATAL_FAILURE(
        WriteIconPlace(kIconPlaces, L"1001", L"{5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}\\Quorvel\\Quorvel.exe", 0));
    ASSERT_NO_FATAL_FAILURE(WriteIconPlace(kIconPlaces, L"1002", L"C:\\Program Files\\Other\\Other.exe", std::nullopt));
    ASSERT_NO_FATAL_FAILURE(WriteIconPlace(kIconPlaces, L"1003", upper, 0));
    const std::string dialBox = quorvel::Tr(quorvel::TText::DialOnTaskbar);

    ASSERT_NO_FATAL_FAILURE(Open(exe));
    ASSERT_NO_FATAL_FAILURE(OpenPage(kOtherPage));
    HWND box = See("Button", dialBox.c_str());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(Checked(box));
    Tick(box, true);
    EXPECT_TRUE(WaitFor([&] { return promoted(L"1001") == 1 && promoted(L"1003") == 1; }))
        << promoted(L"1001") << " " << promoted(L"1003");
    ASSERT_NO_FATAL_FAILURE(WriteIconPlace(kIconPlaces, L"1004", exe, std::nullopt));  // Windows, a little later
    EXPECT_TRUE(WaitFor([&] { return promoted(L"1004") == 1; }, 70000)) << "no look found the later key";
    EXPECT_EQ(TSettingsKey().ReadDword("DialPromoted"), 1);
    ASSERT_NO_FATAL_FAILURE(SaveByClick());
    EXPECT_EQ(TSettingsKey().ReadDword("KeepDialOnTaskbar"), 1);

    DoubleClick(Icon());
    ASSERT_TRUE(WaitFor([&] { return Visible(main); })) << "the window did not open again";
    ASSERT_NO_FATAL_FAILURE(OpenPage(kOtherPage));
    Tick(box, false);
    EXPECT_TRUE(WaitFor([&] { return promoted(L"1001") == 0 && promoted(L"1003") == 0 && promoted(L"1004") == 0; }))
        << promoted(L"1001") << " " << promoted(L"1003") << " " << promoted(L"1004");
    EXPECT_EQ(promoted(L"1002"), -1) << "another program's key written";
    EXPECT_EQ(TSettingsKey().ReadDword("DialPromoted"), 0);
    ASSERT_NO_FATAL_FAILURE(SaveByClick());
    EXPECT_EQ(TSettingsKey().ReadDword("KeepDialOnTaskbar"), 0);

    program.reset();
    DeleteFileW(exe.c_str());
    RemoveDirectoryW(dir.c_str());
}

// Windows 10 and Windows 11 before 22H2 keep their icons' places elsewhere and offer their
// own "Always show": the page shows no such box there.
TEST_F(PersonTest, WithoutWindowsIconPlacesThePageOffersNoBox) {
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(OpenPage(kOtherPage));
    ASSERT_NE(See("Button", kRunBox), nullptr);
    EXPECT_EQ(Shown(main, "Button", quorvel::Tr(quorvel::TText::DialOnTaskbar)), nullptr);
}

}  // namespace
