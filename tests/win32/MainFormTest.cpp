// The main window's pages and the Change Time dialog, driven through their real controls.
#include <windows.h>
#include <dlgs.h>
#include <uxtheme.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "../support/MainWindowFakes.h"
#include "../support/MemoryRegistry.h"
#include "../support/WaitFor.h"
#include "settings/Registry.h"
#include "settings/Store.h"
#include "../support/TestApp.h"
#include "ui/ChgTimeForm.h"
#include "app/Session.h"
#include "ui/MainForm.h"

namespace quorvel {
namespace {

using test::TestApp;

// Goes to both SaveSettings and LoadSettings, so a setting is written and read back for one and
// the same program path.
const char kExe[] = "C:\\Program Files\\Quorvel\\Quorvel.exe";

// Runs a whole session on fakes. Options travel from the in-memory registry through TSession into
// the controls. What is typed or clicked shows up in session->Options() at once, or after a pause
// for the router's address, and reaches the registry on Save. Tests therefore compare three
// places: the control, the live options and Saved().
class MainFormTest : public ::testing::Test {
protected:

    // Collects error texts in the fixture, so a test can check them and no handler of its own is
    // needed. The handler holds this, so it must not outlive the fixture; TearDown clears it.
    void SetUp() override {
        TestApp().OnError = [this](const std::string& text, const std::string&) { errors.push_back(text); };
    }
    // The order matters: the tray icon is removed while its session still exists, then the session
    // goes, and the error handler goes last so that a message raised during destruction still has
    // a receiver. The session may be null if a test stopped before making one.
    void TearDown() override {
        if (session) session->Tray().Remove();
        session.reset();
        TestApp().OnError = nullptr;
    }

    // Stores the options as a save would, then starts a main window on them.
    void StartWith(const TOptions& stored) {
        // Writes through the program's own save code, so the session reads exactly the layout a
        // real save leaves behind.
        SaveSettings(registry, stored, false, kExe);
        Start();
    }
    void Start() {
        // Drops the old session before the new one is built. Assignment alone would construct the
        // new one first, and two sessions would briefly share the same fakes.
        session.reset();
        session = std::make_unique<TSession>(fakes.Ports());
        // Set before the session starts, because an error handler called during Start may read
        // controls through form.
        form = &session->Main();
        session->Start();
    }

    // Turns a control's name into its index and reports a misspelt name with the name itself. It
    // uses EXPECT because an ASSERT cannot be used in a function that returns a value, so the
    // negative index is still returned.
    int At(const char* name) const {
        const int i = form->IndexOf(name);
        EXPECT_GE(i, 0) << name;
        return i;
    }
    HWND Ctl(const char* name) const { return form->Control(At(name)); }
    bool Enabled(const char* name) const { return IsWindowEnabled(Ctl(name)) != FALSE; }
    bool Checked(const char* name) const { return SendMessageA(Ctl(name), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    std::string Text(const char* name) const { return form->ControlText(At(name)); }
    // Sent, not posted: the click is handled completely before the call returns. A button that
    // opens a modal dialog therefore blocks here until that dialog closes.
    void Click(const char* name) { SendMessageA(Ctl(name), BM_CLICK, 0, 0); }
    // Replaces the whole text in one step, as a paste over everything would; it does not imitate
    // single keystrokes.
    void Type(const char* name, const char* text) { SendMessageA(Ctl(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }
    // A key pressed in a control, through the message loop as the user's would come.
    void Key(const char* name, WPARAM key) {
        SetFocus(Ctl(name));
        // Posted, because only queued messages pass through the message loop, where keys such as
        // Enter and Escape can be acted on before the control sees them.
        PostMessageA(Ctl(name), WM_KEYDOWN, key, 0);
        PostMessageA(Ctl(name), WM_KEYUP, key, 0);
        TestApp().ProcessMessages();
    }
    // Reads the registry into fresh options, independent of the running session. That is how a
    // test tells a saved value from one that is merely in force.
    TOptions Saved() {
        TOptions o;
        bool run = false;
        LoadSettings(registry, o, run, kExe, "C:\\WINDOWS");
        return o;
    }

    // Texts in the order they were reported; the captions are dropped.
    std::vector<std::string> errors;
    // Declared before session: members are destroyed in reverse order, so the session is gone
    // before the fakes it works on.
    test::TMainWindowFakes fakes;
    // Bound to a member of fakes, so it has to be declared after it.
    TMemoryRegistry& registry = fakes.registry;
    std::unique_ptr<TSession> session;
    // Not owned. It points into the current session and has to be set again whenever a new session
    // is made.
    TFormMain* form = nullptr;
};

TEST_F(MainFormTest, EachCheckBoxEnablesItsControlsAndStoresItsSwitch) {
    StartWith(DefaultOptions("C:\\WINDOWS"));
    const struct {
        const char* box;
        std::vector<const char*> dependents;
        // Index of the switch in OptEnabled.
        size_t entry;
    } rows[] = {
        // Each control with the label that names it.
        {"FlashSwitch", {"FlashTimeButton", "FlashLabel"}, 0},
        {"WarnSwitch", {"WarnTimeButton", "WarnLabel", "DismissTimeButton"}, 1},
        {"AlertSoundSwitch", {"AlertTimeButton", "AlertSpeaker", "AlertWave", "AlertWaveLabel", "AlertWaveFile", "AlertBrowseButton"}, 2},
        {"ConnectSoundSwitch", {"ConnectSpeaker", "ConnectWave", "ConnectWaveLabel", "ConnectWaveFile", "ConnectBrowseButton"}, 3},
        {"DisconnectSoundSwitch", {"DisconnectSpeaker", "DisconnectWave", "DisconnectWaveLabel", "DisconnectWaveFile", "DisconnectBrowseButton"}, 4},
        {"KeepAliveSwitch", {"KeepAliveTimeButton"}, 5},
        {"ReconnectSwitch", {"ReconnectTimeButton", "ReconnectLabel"}, 6},
    };
    for (const auto& row : rows) {
        // The switches start on, so the first click turns each off and the second turns it on
        // again. Each row thus leaves the options as it found them for the next.
        for (bool on : {false, true}) {
            Click(row.box);
            EXPECT_EQ(Checked(row.box), on) << row.box;
            EXPECT_EQ(session->Options().OptEnabled[row.entry], on ? 1 : 0) << row.box;
            for (const char* d : row.dependents) EXPECT_EQ(Enabled(d), on) << row.box << " " << d;
        }
    }
    // Taken after the loop, as the reference for the two boxes that must leave all the switches of
    // OptEnabled alone.
    const TOptions before = session->Options();
    Click("RunAtStartupBox");  // start with Windows: no switch of the options
    EXPECT_EQ(session->Options().OptEnabled, before.OptEnabled);
    // The Windows notifications: a switch of their own, beside the seven.
    for (bool on : {false, true}) {
        Click("NotifySwitch");
        EXPECT_EQ(Checked("NotifySwitch"), on);
        EXPECT_EQ(session->Options().WindowsNotifications, on ? 1 : 0);
        EXPECT_EQ(session->Options().OptEnabled, before.OptEnabled);
    }
}

// A wave file's path outside the ANSI code page shows whole in its field, and what is
// typed there reaches the options whole.
TEST_F(MainFormTest, FieldsKeepTextOutsideTheCodePage) {
    TOptions o = DefaultOptions("C:\\WINDOWS");
    // Options hold UTF-8: C3 B6 is U+00F6 and CE A9 is U+03A9, the same two letters the wide
    // string below expects.
    o.OptFilenames[kAlertEvent] = "C:\\Qu\xC3\xB6rvel \xCE\xA9\\a.wav";
    StartWith(o);
    form->Show();
    wchar_t shown[64] = {};
    // The wide call is needed here: GetWindowTextA would convert to the ANSI code page and lose
    // letters that it lacks.
    GetWindowTextW(Ctl("AlertWaveFile"), shown, 64);
    EXPECT_STREQ(shown, L"C:\\Qu\u00F6rvel \u03A9\\a.wav");
    // The way back: each of the two characters becomes three UTF-8 bytes, U+65E5 for example E6 97
    // A5.
    SetWindowTextW(Ctl("AlertWaveFile"), L"D:\\\u65E5\u672C.wav");
    EXPECT_EQ(session->Options().OptFilenames[kAlertEvent], "D:\\\xE6\x97\xA5\xE6\x9C\xAC.wav");
}

TEST_F(MainFormTest, StoredSettingsShowInTheControls) {
    TOptions o = DefaultOptions("C:\\WINDOWS");
    // 7200 + 300 + 5 = 7505 seconds, which the fields split into 2, 5 and 5. The check on OptTime
    // further down shows that reading the fields gives 7505 again.
    o.OptTime[kLength] = 2 * 3600 + 5 * 60 + 5;
    // Zero selects the wave file and one the speaker, so ConnectWave must come up checked and
    // ConnectSpeaker not.
    o.OptSounds[kConnectEvent] = 0;
    o.OptEnabled[kAlertSound] = 0;
    o.OptFilenames[kAlertEvent] = "D:\\alert.wav";
    o.OptTime[kAlertTime] = 600;
    o.WindowsNotifications = 0;
    StartWith(o);
    EXPECT_FALSE(Checked("NotifySwitch"));
    EXPECT_EQ(Text("LengthHours"), "2");
    EXPECT_EQ(Text("LengthMinutes"), "5");
    EXPECT_EQ(Text("LengthSeconds"), "5");
    EXPECT_EQ(session->Options().OptTime[kLength], 7505);
    EXPECT_TRUE(Checked("ConnectWave"));
    EXPECT_FALSE(Checked("ConnectSpeaker"));
    EXPECT_EQ(session->Options().OptSounds[kConnectEvent], 0);
    // The alert sound is off: its controls are disabled and still show what is stored.
    for (const char* name : {"AlertTimeButton", "AlertSpeaker", "AlertWave", "AlertWaveFile", "AlertBrowseButton"})
        EXPECT_FALSE(Enabled(name)) << name;
    EXPECT_TRUE(Checked("AlertSpeaker"));
    EXPECT_EQ(Text("AlertWaveFile"), "D:\\alert.wav");
    EXPECT_EQ(Text("AlertTimeButton"), "0:10:00");
    // Runs parallel to buttons. Only the third caption comes from a time set above, 600 seconds as
    // 0:10:00; the others are defaults, such as 540 seconds as 0:09:00.
    const char* captions[] = {"0:01:00", "0:00:00", "0:10:00", "0:05:00", "0:09:00", "0:00:10"};
    const char* const buttons[] = {"WarnTimeButton", "DismissTimeButton", "AlertTimeButton", "FlashTimeButton",
                                   "KeepAliveTimeButton", "ReconnectTimeButton"};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(Text(buttons[n - 1]), captions[n - 1]);
}

// Showing the settings writes none of them back: a source of a later version (it counts as
// this computer here) is saved back as it was stored, and so is every other entry.
TEST_F(MainFormTest, ShowingTheSettingsWritesNothingBack) {
    TOptions o = DefaultOptions("C:\\WINDOWS");
    // Matches neither of the two choices on the page. The controls fall back to this computer, but
    // the number itself must survive the save.
    o.ConnectionSource = 7;
    o.RouterLocation = "http://192.168.1.1:49000/igddesc.xml";
    // Mixed values, so that a control which wrote its own state or a default back while being
    // filled would change at least one entry.
    o.OptEnabled = {0, 1, 0, 1, 0, 1, 0};
    o.OptSounds = {0, 1, 0};
    o.OptFilenames = {"D:\\a.wav", "", "D:\\c.wav"};
    o.WindowsNotifications = 0;
    StartWith(o);
    EXPECT_TRUE(Checked("SourceComputer"));
    EXPECT_FALSE(Enabled("RouterAddress"));
    EXPECT_TRUE(Enabled("WarnTimeButton")) << "a switch that is on enables its controls";
    EXPECT_FALSE(Enabled("FlashTimeButton"));
    form->Show();
    Click("SaveButton");
    // Read from the registry, not from the session, since the point is what Save has really
    // written.
    const TOptions saved = Saved();
    EXPECT_EQ(saved.ConnectionSource, 7u);
    EXPECT_EQ(saved.RouterLocation, o.RouterLocation);
    EXPECT_EQ(saved.OptEnabled, o.OptEnabled);
    EXPECT_EQ(saved.OptSounds, o.OptSounds);
    EXPECT_EQ(saved.OptFilenames, o.OptFilenames);
    EXPECT_EQ(saved.OptTime, o.OptTime);
    EXPECT_EQ(saved.WindowsNotifications, 0);
}

// Covers a short length, which is kept, and hours above 99, which are cut while minutes and
// seconds stay. For 100:03:04 the fields show 99, 3 and 4, and the live option drops from 360184
// to 356584 seconds to agree with them.
TEST_F(MainFormTest, LengthsTheFieldsCannotHoldOrThatAreShort) {
    const struct {
        std::int32_t stored;
        const char *h, *m, *s;
        std::int32_t shown;
    } cases[] = {
        {45, "0", "0", "45", 45},
        {100 * 3600 + 3 * 60 + 4, "99", "3", "4", 99 * 3600 + 3 * 60 + 4},
        {255 * 3600 + 59 * 60 + 59, "99", "59", "59", 99 * 3600 + 59 * 60 + 59},
    };
    for (const auto& c : cases) {
        TOptions o = DefaultOptions("C:\\WINDOWS");
        o.OptTime[kLength] = c.stored;
        StartWith(o);
        EXPECT_EQ(Text("LengthHours"), c.h) << c.stored;
        EXPECT_EQ(Text("LengthMinutes"), c.m) << c.stored;
        EXPECT_EQ(Text("LengthSeconds"), c.s) << c.stored;
        EXPECT_EQ(session->Options().OptTime[kLength], c.shown) << c.stored;
    }
}

TEST_F(MainFormTest, LengthFieldsClampAndNeverMakeZero) {
    StartWith(DefaultOptions("C:\\WINDOWS"));
    Type("LengthHours", "0");
    Type("LengthMinutes", "0");
    // With hours and minutes already at 0 this would make a length of zero, so the seconds field
    // is raised to 1.
    Type("LengthSeconds", "0");
    EXPECT_EQ(Text("LengthSeconds"), "1");
    EXPECT_EQ(session->Options().OptTime[kLength], 1);

    form->Show();
    // The minutes field needs the focus first, because its text is corrected only when the focus
    // leaves it. The option is limited earlier, as the text changes: 59 * 60 + 1 = 3541.
    SetFocus(Ctl("LengthMinutes"));
    Type("LengthMinutes", "75");
    EXPECT_EQ(session->Options().OptTime[kLength], 59 * 60 + 1) << "75 minutes count as 59 at once";
    SetFocus(Ctl("LengthHours"));
    EXPECT_EQ(Text("LengthMinutes"), "59") << "and show as 59 once the field is left";

    // An empty field counts as 0 hours. The total stays 3541, and leaving the field does not put a
    // 0 into it.
    Type("LengthHours", "");
    SetFocus(Ctl("LengthSeconds"));
    EXPECT_EQ(Text("LengthHours"), "") << "an emptied field stays empty";
    EXPECT_EQ(session->Options().OptTime[kLength], 59 * 60 + 1);

    // The arrow keys step within the range.
    Type("LengthMinutes", "58");
    // The first press goes from 58 to 59 and the second must stay there instead of wrapping to 0
    // or carrying into the hours.
    Key("LengthMinutes", VK_UP);
    Key("LengthMinutes", VK_UP);
    EXPECT_EQ(Text("LengthMinutes"), "59");
    Key("LengthMinutes", VK_DOWN);
    EXPECT_EQ(Text("LengthMinutes"), "58");
    EXPECT_EQ(session->Options().OptTime[kLength], 58 * 60 + 1);

    // The fields keep Enter and Escape.
    Key("LengthSeconds", VK_RETURN);
    Key("LengthSeconds", VK_ESCAPE);
    EXPECT_TRUE(form->Visible());
    form->OnClose();
}

TEST_F(MainFormTest, EnterInAFileNameSavesAndEscapeClosesWithoutSaving) {
    StartWith(DefaultOptions("C:\\WINDOWS"));
    form->Show();
    form->SetActivePage(At("Pages"), 1);
    // From here on two values are tracked: the live one follows the typing at once, the registry
    // only a save.
    Type("AlertWaveFile", "E:\\first.wav");
    EXPECT_EQ(session->Options().OptFilenames[kAlertEvent], "E:\\first.wav") << "live at once";
    // Enter acts as Save does: it writes the settings and hides the window, which is why it is
    // shown again below.
    Key("AlertWaveFile", VK_RETURN);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(Saved().OptFilenames[kAlertEvent], "E:\\first.wav");

    form->Show();
    Type("AlertWaveFile", "E:\\second.wav");
    Key("AlertWaveFile", VK_ESCAPE);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(session->Options().OptFilenames[kAlertEvent], "E:\\second.wav") << "kept in force";
    EXPECT_EQ(Saved().OptFilenames[kAlertEvent], "E:\\first.wav") << "but not saved";

    // Start and not StartWith, which would overwrite the registry. The second name lived only in
    // the old session and is lost with it.
    Start();  // a restart brings the saved value back
    EXPECT_EQ(session->Options().OptFilenames[kAlertEvent], "E:\\first.wav");
    EXPECT_EQ(Text("AlertWaveFile"), "E:\\first.wav");
}

// Alt+letter: a check box toggles, a label focuses its control, a button is pressed.
TEST_F(MainFormTest, AcceleratorsReachTheirControls) {
    StartWith(DefaultOptions("C:\\WINDOWS"));
    form->Show();
    // Posts to whichever control has the focus at that moment, so the key takes the same way
    // through the message loop as one typed by the user.
    auto alt = [&](char letter) {
        PostMessageA(GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(letter), 0);
        TestApp().ProcessMessages();
    };
    // Puts the focus somewhere else first, so that finding it in LengthHours can only be the work
    // of the key.
    SetFocus(Ctl("SaveButton"));
    alt('h');
    EXPECT_EQ(GetFocus(), Ctl("LengthHours")) << "&hours";
    form->SetActivePage(At("Pages"), 1);
    alt('t');
    EXPECT_FALSE(Checked("FlashSwitch")) << "S&tart flashing";
    EXPECT_EQ(session->Options().OptEnabled[kFlashIcon], 0);
    alt('w');
    EXPECT_FALSE(Checked("NotifySwitch")) << "Also show a &Windows notification";
    EXPECT_EQ(session->Options().WindowsNotifications, 0);
    // A key outside ASCII, as a German caption may have one, in either case.
    form->SetControlText(At("FlashSwitch"), "Symbol bei &Übergabe blinken lassen");
    // U+00DC and U+00FC are the capital and small form of the marked letter. They are posted with
    // the wide call, since the ANSI one would read the number as a character of the code page.
    for (const wchar_t key : {L'\u00DC', L'\u00FC'}) {
        // Compared with the state just before, since each press toggles: the box is off by now,
        // the first key turns it on and the second off again.
        const bool before = Checked("FlashSwitch");
        PostMessageW(GetFocus(), WM_SYSCHAR, key, 0);
        TestApp().ProcessMessages();
        EXPECT_NE(Checked("FlashSwitch"), before) << "Alt+" << static_cast<int>(key);
    }
    alt('c');
    EXPECT_FALSE(form->Visible()) << "&Close";
}

// A language picked in the open list is taken when the list closes: changing the window
// under the open list would close it, and the Enter meant for the list would press Save.
TEST_F(MainFormTest, ALanguagePickedInTheOpenListIsTakenWhenTheListCloses) {
    StartWith(DefaultOptions("C:\\WINDOWS"));
    form->Show();
    form->SetActivePage(At("Pages"), 3);
    HWND box = Ctl("LanguageBox");
    SetFocus(box);
    const std::string before = session->Options().Language;
    SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
    // Moves the highlight to the last entry, which is "de", while the list stays open. The
    // language must not follow yet.
    Key("LanguageBox", VK_END);
    EXPECT_TRUE(SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0)) << "the list closed under the keys";
    EXPECT_EQ(session->Options().Language, before) << "taken while the list was open";
    // This one Enter closes the list and thereby takes the language. It must be used up by that,
    // or it would save and hide the window, which the check on Visible would notice.
    Key("LanguageBox", VK_RETURN);
    EXPECT_FALSE(SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(session->Options().Language, "de");
    EXPECT_TRUE(form->Visible()) << "Enter pressed Save";
    // With the list closed, the keys choose at once.
    Key("LanguageBox", VK_HOME);
    EXPECT_EQ(session->Options().Language, "");
}

// Without visual styles, as Windows draws in high contrast, check boxes, radio buttons,
// group captions and labels write in the scheme's text colour on its face: white on black
// here, seen on the screen beside each box and in the caption. Wine cannot turn high
// contrast on: the scheme's colours are set, in a run without visual styles
// (scripts/wine-run-classic).
TEST_F(MainFormTest, ClassicLookTheWordsTakeTheSchemesTextColour) {
    if (IsThemeActive()) GTEST_SKIP() << "visual styles on: see the run without them";
    StartWith(DefaultOptions("C:\\WINDOWS"));
    // Runs parallel to scheme. Both text colours are white and nothing else in the scheme is, so a
    // pure white pixel can only come from something drawn in a text colour.
    const int elements[] = {COLOR_BTNFACE,   COLOR_BTNTEXT, COLOR_WINDOW,   COLOR_WINDOWTEXT,
                            COLOR_3DHILIGHT, COLOR_3DLIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW};
    const COLORREF scheme[] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(0, 0, 0),    RGB(255, 255, 255),
                               RGB(128, 128, 128), RGB(96, 96, 96),    RGB(64, 64, 64), RGB(32, 32, 32)};
    COLORREF before[std::size(elements)];
    // System colours are shared by the whole desktop, not just this process, so the old ones are
    // kept here and put back at the end.
    for (size_t i = 0; i < std::size(elements); ++i) before[i] = GetSysColor(elements[i]);
    ASSERT_TRUE(SetSysColors(static_cast<int>(std::size(elements)), elements, scheme));
    form->ShowMain();
    form->SetActivePage(At("Pages"), 1);
    // RDW_UPDATENOW paints the window and its children before the call returns, so the new colours
    // are on the screen when the pixels are read.
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    TestApp().ProcessMessages();
    // The DC of the whole screen: GetWindowRect returns screen coordinates, which can then be
    // handed to GetPixel unchanged.
    HDC screen = GetDC(nullptr);
    for (const char* name : {"AlertsGroup", "FlashSwitch", "AlertSpeaker", "NotifySwitch", "FlashLabel"}) {
        RECT r;
        GetWindowRect(Ctl(name), &r);
        // The words only: right of a box's mark, or the caption's line of a group.
        if (std::string(name) == "AlertsGroup")
            r.bottom = r.top + form->Scale(8);
        else if (std::string(name) != "FlashLabel")
            r.left += GetSystemMetrics(SM_CXMENUCHECK) + 1;
        int written = 0;
        // Each comparison adds 1 for a white pixel. More than 10 are asked for, so that a stray
        // dot does not pass as text.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) written += GetPixel(screen, x, y) == RGB(255, 255, 255);
        EXPECT_GT(written, 10) << name << ": no words in the scheme's text colour";
    }
    ReleaseDC(nullptr, screen);
    SetSysColors(static_cast<int>(std::size(elements)), elements, before);
}

// Answers the "Select Wave File" dialog from another thread while the test's thread is
// inside it, once it is on screen: with a file name, or with Cancel when there is none.
class TDialogAnswer {
public:
    // The thread starts in the body, after file_ and seen are initialised, because it uses both at
    // once. Create the object before the click that opens the dialog: the click does not return
    // until the dialog is answered.
    explicit TDialogAnswer(std::string file) : file_(std::move(file)) {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    // Joins the thread, which works on this object. The limit of 15000 ms lies above the 10000 ms
    // that Run may spend looking for the dialog.
    ~TDialogAnswer() {
        WaitForSingleObject(thread_, 15000);
        CloseHandle(thread_);
    }
    // Not copyable: the thread holds this object's address, and the handle must be closed just
    // once.
    TDialogAnswer(const TDialogAnswer&) = delete;
    TDialogAnswer& operator=(const TDialogAnswer&) = delete;
    // Set by the thread and read by the test, hence atomic. It stays false if no dialog appeared
    // in time.
    std::atomic<bool> seen{false};

private:
    // The file name box of the dialog (a combo box, or an edit in older ones).
    static HWND NameBox(HWND dialog) {
        HWND name = GetDlgItem(dialog, cmb13);
        return name != nullptr ? name : GetDlgItem(dialog, edt1);
    }
    // Static, because CreateThread takes a plain function; the object comes in through p.
    static DWORD WINAPI Run(LPVOID p) {
        auto* self = static_cast<TDialogAnswer*>(p);
        HWND dialog = nullptr;
        if (!WaitFor([&] {
                // #32770 is the window class of Windows dialogs, so the title picks out the right
                // one. Being visible and having its name box are both waited for, since the window
                // exists before it is ready for input.
                dialog = FindWindowA("#32770", "Select Wave File");
                return dialog != nullptr && IsWindowVisible(dialog) && NameBox(dialog) != nullptr;
            }, 10000))
            return 0;
        // Set before the answer goes out: the answer closes the dialog, the click returns, and the
        // test reads the flag straight away.
        self->seen = true;
        if (self->file_.empty()) {
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        } else {
            // Sent, so the name is in the box before OK arrives. OK itself is posted, so this
            // thread does not wait for the dialog to finish.
            SendMessageA(NameBox(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(self->file_.c_str()));
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
        return 0;
    }
    std::string file_;
    HANDLE thread_;
};

TEST_F(MainFormTest, BrowseSetsTheFileNameAndCancelLeavesIt) {
    StartWith(DefaultOptions("C:\\WINDOWS"));
    form->Show();
    const std::string before = session->Options().OptFilenames[kDisconnectEvent];
    {
        // The block ends this helper, and with it its thread, before the next one starts;
        // otherwise both could go for the same dialog.
        TDialogAnswer cancel("");
        Click("DisconnectBrowseButton");
        EXPECT_TRUE(cancel.seen);
    }
    EXPECT_EQ(session->Options().OptFilenames[kDisconnectEvent], before);
    {
        TDialogAnswer choose("C:\\windows\\new.wav");
        Click("DisconnectBrowseButton");
        EXPECT_TRUE(choose.seen);
    }
    EXPECT_EQ(Text("DisconnectWaveFile"), "C:\\windows\\new.wav");
    EXPECT_EQ(session->Options().OptFilenames[kDisconnectEvent], "C:\\windows\\new.wav");
}

TEST_F(MainFormTest, FailingSaveKeepsTheWindowOpen) {
    StartWith(DefaultOptions("C:\\WINDOWS"));
    form->Show();
    // Makes the fake registry fail for this one value, so the save breaks off with an error.
    registry.RefuseWrite("OptEnabled0");
    Click("SaveButton");
    // ASSERT, because the next line reads errors[0]. A count of one also shows that the failure is
    // reported once.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Failed to set data for 'OptEnabled0'");
    EXPECT_TRUE(form->Visible());
}

// A rejected value keeps its default and the rest loads. The box comes once the controls
// show what is in force and the monitor is offline, before the first tick.
TEST_F(MainFormTest, RejectedValueAtLoadIsReportedOverTheLoadedSettings) {
    TOptions stored = DefaultOptions("C:\\WINDOWS");
    // Differs from the default, as does the warning time of 90 seconds, so both prove that the
    // values around the rejected one were loaded.
    stored.OptEnabled[kKeepAlive] = 0;
    stored.OptTime[kWarnTime] = 90;
    SaveSettings(registry, stored, false, kExe);
    // Replaces the good entry with a string where a number belongs. The length of 2 keeps the
    // terminating zero in the data, which a plain literal would drop.
    registry.Put("Software\\Quorvel", "OptEnabled0", {kRegSz, std::string("1\0", 2)});
    fakes.connection.Up = true;  // the first tick would change the title
    // The flags start as the opposite of what is expected, so the checks also fail if the handler
    // never runs.
    struct {
        std::string text, caption, tip, title, button1;
        bool flash = false, keepAlive = true;
    } seen;
    // A known title beforehand, so "Offline" can only have been set during the start.
    TestApp().SetTitle("Quorvel");
    // Takes a snapshot inside the callback. After Start returns it would be too late, as the first
    // tick has already changed the title.
    TestApp().OnError = [&](const std::string& text, const std::string& caption) {
        seen = {text, caption, session->Tray().TrayIconData().szTip, TestApp().Title(), Text("WarnTimeButton"),
                Checked("FlashSwitch"), Checked("KeepAliveSwitch")};
    };
    session = std::make_unique<TSession>(fakes.Ports());
    form = &session->Main();
    session->Start();
    EXPECT_EQ(seen.text, "Invalid data type for 'OptEnabled0'");
    EXPECT_EQ(seen.caption, "Quorvel");
    EXPECT_EQ(seen.tip, "Quorvel - Offline");
    EXPECT_EQ(seen.title, "Offline");
    EXPECT_EQ(seen.button1, "0:01:30");
    EXPECT_TRUE(seen.flash) << "the rejected switch at its default";
    EXPECT_FALSE(seen.keepAlive);
    EXPECT_EQ(TestApp().Title(), "2:00:00 remaining") << "then the first tick";
    // Entry 5 is the stored 0 for keep-alive; entry 0, the rejected one, is back at its default of
    // 1.
    EXPECT_EQ(session->Options().OptEnabled, (std::array<std::uint8_t, 7>{1, 1, 1, 1, 1, 0, 1}));
}

// The source's choice makes, remakes and drops the router's client, live; Save keeps it.
TEST_F(MainFormTest, RouterSourceFollowsTheChoiceAndTheAddress) {
    std::vector<std::string> made;  // the locations of the clients made, in order
    int alive = 0;
    // Stands in for the router's client and reports an hour of connection each time. It counts
    // itself in and out through a reference, because a local class cannot use the variables of the
    // function around it.
    struct TClient final : IRouter {
        explicit TClient(int& alive) : alive_(alive) { ++alive_; }
        ~TClient() override { --alive_; }
        TClient(const TClient&) = delete;
        TClient& operator=(const TClient&) = delete;
        TRouterStatus Latest() override {
            TRouterStatus s;
            s.State = TRouterStatus::TState::Connected;
            s.Uptime = 3600;
            s.Name = "Box";
            s.Detail = "Connected for 1:00:00";
            return s;
        }
        int& alive_;
    };
    SaveSettings(registry, DefaultOptions("C:\\WINDOWS"), false, kExe);
    // A copy of the fake ports with only MakeRouter exchanged. The session is built by hand below,
    // because Start would take the unchanged ports.
    TSessionPorts ports = fakes.Ports();
    ports.MakeRouter = [&](const std::string& location) -> std::unique_ptr<IRouter> {
        made.push_back(location);
        return std::make_unique<TClient>(alive);
    };
    session = std::make_unique<TSession>(ports);
    form = &session->Main();
    session->Start();
    EXPECT_TRUE(made.empty()) << "no client while this computer is the source";
    EXPECT_TRUE(Checked("SourceComputer"));
    EXPECT_FALSE(Enabled("RouterAddress"));

    Click("SourceRouter");
    EXPECT_TRUE(Enabled("RouterAddress"));
    EXPECT_EQ(session->Options().ConnectionSource, kTheRouter);
    // The tick brings the new source into effect: the checks that follow need the client made and
    // its status shown. The default length of 7200 seconds less 3600 of uptime leaves 1:00:00.
    session->Tick();
    EXPECT_EQ(made, std::vector<std::string>{""}) << "looks for the router";
    EXPECT_EQ(Text("SourceLabel"), "Timed by Box");
    EXPECT_EQ(Text("RouterLabel"), "Box: Connected for 1:00:00");
    EXPECT_EQ(TestApp().Title(), "1:00:00 remaining");

    // Typed a character at a time: no prefix is ever asked, only the whole address once
    // typing has paused.
    const std::string typed = "http://192.168.1.1:49000/desc.xml";
    // Sets one prefix after another, with a tick after each. A client made for any of them would
    // raise the count above the one already there.
    for (size_t n = 1; n <= typed.size(); ++n) {
        Type("RouterAddress", typed.substr(0, n).c_str());
        session->Tick();
    }
    EXPECT_EQ(made.size(), 1u) << made.back();
    ASSERT_TRUE(WaitFor([&] {
        // The condition handles messages while it polls, so the window keeps working during the
        // wait and the pause can come to its end.
        TestApp().ProcessMessages();
        return session->Options().RouterLocation == typed;
    }, 5000)) << "the address did not apply after the pause";
    session->Tick();
    EXPECT_EQ(made.back(), typed);
    // One was made for each location, so a count of one means that the first has been destroyed.
    EXPECT_EQ(alive, 1) << "the old client went first";

    Type("RouterAddress", "http://");  // no whole address: Save keeps it as typed
    // An incomplete address does not replace the one in force while it is being typed; only Save
    // below takes the field's text as it stands.
    ASSERT_EQ(session->Options().RouterLocation, typed);

    Click("SaveButton");
    const TOptions saved = Saved();
    EXPECT_EQ(saved.ConnectionSource, kTheRouter);
    EXPECT_EQ(saved.RouterLocation, "http://");
    EXPECT_EQ(session->Options().RouterLocation, "http://");

    form->Show();
    // Besides testing the choice, this destroys the client while alive still exists: its
    // destructor writes to that local, and the session lives on until TearDown.
    Click("SourceComputer");
    session->Tick();
    EXPECT_EQ(alive, 0) << "dropped with the choice";
    EXPECT_EQ(session->Options().ConnectionSource, kThisComputer);
    EXPECT_EQ(Text("SourceLabel"), "");
    form->OnClose();
}

// ---- the Change Time dialog ----

class ChangeTimeTest : public MainFormTest {
protected:
    // The base goes first so that the error handler is in place before a session starts. Each test
    // then begins with default options and a visible main window.
    void SetUp() override {
        MainFormTest::SetUp();
        StartWith(DefaultOptions("C:\\WINDOWS"));
        form->Show();
    }
    // Fields count from 1: hours, minutes, and seconds for any other number.
    static const char* FieldName(int n) { return n == 1 ? "HoursField" : n == 2 ? "MinutesField" : "SecondsField"; }
    HWND Field(int n) const { return form->ChgTime().Control(form->ChgTime().IndexOf(FieldName(n))); }
    std::string FieldText(int n) const { return form->ChgTime().ControlText(form->ChgTime().IndexOf(FieldName(n))); }
    // Fills all three fields but confirms nothing; the options change only when OK is pressed.
    void Enter(const char* h, const char* m, const char* s) {
        const char* parts[] = {h, m, s};
        for (int n = 1; n <= 3; ++n) SendMessageA(Field(n), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(parts[n - 1]));
    }
    // The counterpart of Click for buttons of the dialog, which has its own set of control names.
    void Press(const char* name) { SendMessageA(form->ChgTime().Control(form->ChgTime().IndexOf(name)), BM_CLICK, 0, 0); }
};

TEST_F(ChangeTimeTest, OKStoresIntoTheEditedEntryOnly) {
    const struct {
        const char* button;
        size_t entry;
        const char *h, *m, *s;
        std::int32_t stored;
        const char* caption;
    } cases[] = {
        {"AlertTimeButton", 3, "0", "11", "0", 660, "0:11:00"},
        {"WarnTimeButton", 1, "0", "0", "0", 0, "0:00:00"},
        {"ReconnectTimeButton", 6, "99", "59", "59", 359999, "99:59:59"},
    };
    for (const auto& c : cases) {
        // Taken anew in each round, since the rounds before have already changed other entries.
        const TOptions before = session->Options();
        Click(c.button);
        EXPECT_TRUE(form->ChgTime().Visible());
        Enter(c.h, c.m, c.s);
        Press("OkButton");
        EXPECT_FALSE(form->ChgTime().Visible());
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(session->Options().OptTime[i], i == c.entry ? c.stored : before.OptTime[i]) << c.button << " " << i;
        EXPECT_EQ(Text(c.button), c.caption);
    }
}

TEST_F(ChangeTimeTest, CancelEscapeAndCloseStoreNothing) {
    // Way 0 is the Cancel button, 1 the Escape key and 2 the close command of the dialog's own
    // window.
    for (int way = 0; way < 3; ++way) {
        Click("FlashTimeButton");
        Enter("1", "2", "3");
        if (way == 0) Press("CancelButton");
        if (way == 1) {
            // Escape has to reach a control of the dialog; with the focus in the main window it
            // would be meant for that one.
            SetFocus(form->ChgTime().Control(form->ChgTime().IndexOf("OkButton")));
            PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
            TestApp().ProcessMessages();
        }
        // The command that the close box in the title bar sends.
        if (way == 2) SendMessageA(form->ChgTime().Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_FALSE(form->ChgTime().Visible()) << way;
        EXPECT_EQ(session->Options().OptTime[kFlashTime], 300) << way;
        EXPECT_EQ(Text("FlashTimeButton"), "0:05:00") << way;
        Click("FlashTimeButton");
        // 300 seconds: the fields show plain numbers, 0, 5 and 0, while the button's caption pads
        // them to 0:05:00. The 1, 2, 3 typed before must be gone.
        EXPECT_EQ(FieldText(1) + ":" + FieldText(2) + ":" + FieldText(3), "0:5:0") << "reopened with the stored value";
        Press("CancelButton");
    }
}

TEST_F(ChangeTimeTest, AnotherTimeButtonRetargetsTheOpenDialog) {
    Click("WarnTimeButton");
    Enter("0", "7", "0");
    // Switches the open dialog to another entry without OK, so the 7 minutes typed for the warning
    // are dropped and its 60 seconds remain.
    Click("DismissTimeButton");
    EXPECT_EQ(FieldText(2), "0") << "the fields show the new entry";
    Enter("0", "0", "30");
    Press("OkButton");
    EXPECT_EQ(session->Options().OptTime[kWarnTime], 60);
    EXPECT_EQ(session->Options().OptTime[kDismissTime], 30);
}

TEST_F(ChangeTimeTest, SaveOrCloseOfTheMainWindowClosesTheDialogWithoutStoring) {
    Click("KeepAliveTimeButton");
    Enter("0", "1", "0");
    Click("CloseButton");
    EXPECT_FALSE(form->ChgTime().Visible());
    EXPECT_EQ(session->Options().OptTime[kKeepAliveInterval], 540);
    // CloseButton has hidden the main window, so it is shown again for the second half.
    form->Show();
    Click("KeepAliveTimeButton");
    Enter("0", "1", "0");
    Click("SaveButton");
    EXPECT_FALSE(form->ChgTime().Visible());
    // Checks the registry, because Save must write the 540 seconds in force and not the 60 still
    // typed in the dialog.
    EXPECT_EQ(Saved().OptTime[kKeepAliveInterval], 540);
}

TEST_F(ChangeTimeTest, HoursBeyondTheFieldOpenAs99) {
    // Set directly in the live options, past the loading code and the fields, so the dialog has to
    // limit the 200 hours by itself.
    session->Options().OptTime[kKeepAliveInterval] = 200 * 3600;
    Click("KeepAliveTimeButton");
    EXPECT_EQ(FieldText(1), "99");
}

}  // namespace
}  // namespace quorvel
