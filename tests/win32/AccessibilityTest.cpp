// What a screen reader hears of the windows. Windows' accessibility (MSAA's proxies of the
// standard controls, and UI Automation over them) names a static by its window text, and a
// field without a name of its own by the label before it in the window order; Wine's oleacc
// answers no such question, so these tests check what it would read: the window texts and
// the window order. In each language, chosen as a person chooses it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../support/Captions.h"
#include "../support/MainWindowFakes.h"
#include "../support/TestApp.h"
#include "base/Text.h"
#include "ui/ChgTimeForm.h"
#include "ui/MainForm.h"
#include "ui/WarnForm.h"

namespace quorvel {
namespace {

using test::AcceleratorOf;
using test::Shown;
using test::TestApp;

class AccessibilityTest : public test::TMainFormTest, public ::testing::WithParamInterface<const TLanguage*> {
protected:
    void SetUp() override {
        TMainFormTest::SetUp();
        Speak(*GetParam());
        forms = {form, &form->ChgTime(), &form->Warn()};
    }
    void TearDown() override {
        for (TForm* f : forms) f->Hide();
        TMainFormTest::TearDown();
        UseLanguage(kEnglish);
    }

    void Speak(const TLanguage& language) {
        session->Options().Language = language.Code;
        session->ApplyLanguage();
    }
    const TLanguage& Other() const { return GetParam() == &kEnglish ? kGerman : kEnglish; }

    std::vector<TForm*> forms;
};

std::string WindowText(HWND w) {
    wchar_t text[512] = {};
    GetWindowTextW(w, text, 512);
    return Narrow(text);
}

// The control of the form that is this window; -1 for none (a spin edit's arrows).
int ControlOf(TForm& f, HWND w) {
    for (size_t i = 0; i < f.Table().size(); ++i)
        if (f.Control(static_cast<int>(i)) == w) return static_cast<int>(i);
    return -1;
}

// Every control's window, those of pages never shown too.
void MakeAll(TForm& f) {
    for (size_t i = 0; i < f.Table().size(); ++i) f.Control(static_cast<int>(i));
}

// The page the control stands on, at any depth, brought into sight.
void ShowPageOf(TForm& f, size_t index) {
    const auto table = f.Table();
    for (int c = table[index].Parent; c >= 0; c = table[static_cast<size_t>(c)].Parent) {
        if (table[static_cast<size_t>(c)].Kind != TKind::Page) continue;
        const int tabControl = table[static_cast<size_t>(c)].Parent;
        int page = 0;
        for (int j = 0; j < c; ++j)
            if (table[static_cast<size_t>(j)].Kind == TKind::Page && table[static_cast<size_t>(j)].Parent == tabControl) ++page;
        f.SetActivePage(tabControl, page);
    }
}

bool IsField(TKind kind) { return kind == TKind::Edit || kind == TKind::SpinEdit || kind == TKind::ComboBox; }

// Every field (edit, spin edit, drop-down list) of every page has its label directly before
// it in the window order, and the label's key, pressed with Alt, puts the focus in it.
TEST_P(AccessibilityTest, EveryFieldHasItsLabelDirectlyBeforeIt) {
    int fields = 0;
    for (TForm* f : forms) {
        const auto table = f->Table();
        for (size_t i = 0; i < table.size(); ++i) {
            if (!IsField(table[i].Kind)) continue;
            SCOPED_TRACE(table[i].Name);
            ++fields;
            HWND field = f->Control(static_cast<int>(i));
            const int label = ControlOf(*f, GetWindow(field, GW_HWNDPREV));
            ASSERT_GE(label, 0) << "no control of the form stands before it";
            const TControlDef& before = table[static_cast<size_t>(label)];
            EXPECT_EQ(before.Kind, TKind::Label) << before.Name << " stands before it";
            EXPECT_EQ(before.Focus, static_cast<int>(i)) << before.Name << " stands before it";
            const wchar_t key = AcceleratorOf(f->ControlText(label));
            ASSERT_NE(key, 0) << before.Name << " \"" << f->ControlText(label) << "\" has no key";

            f->Show();
            SetForegroundWindow(f->Handle());
            ShowPageOf(*f, i);
            f->SetEnabled(static_cast<int>(i), true);  // the wave files' fields wait for their switch
            SetFocus(f->Handle());
            PostMessageW(GetFocus(), WM_SYSCHAR, key, 0);
            TestApp().ProcessMessages();
            EXPECT_EQ(GetFocus(), field) << "Alt+" << Narrow(std::wstring(1, key)) << " of " << before.Name;
        }
        f->Hide();
    }
    EXPECT_GE(fields, 11) << "the main window's eight fields and the Change Time dialog's three";
}

// The controls a person reaches by Tab and the arrow keys, in the window order as it was
// before the labels moved: the labels take no place in it. A control added since may stand
// anywhere among these.
TEST_P(AccessibilityTest, TheFocusableControlsKeepTheirOrder) {
    const std::vector<std::vector<std::string>> orders = {
        {"SaveButton", "CloseButton", "Pages", "LengthHours", "LengthMinutes", "LengthSeconds", "FlashSwitch",
         "FlashTimeButton", "WarnSwitch", "WarnTimeButton", "DismissTimeButton", "AlertSoundSwitch", "AlertTimeButton",
         "AlertSpeaker", "AlertWave", "AlertWaveFile", "AlertBrowseButton", "ConnectSoundSwitch", "ConnectSpeaker",
         "ConnectWave", "ConnectWaveFile", "ConnectBrowseButton", "DisconnectSoundSwitch", "DisconnectSpeaker",
         "DisconnectWave", "DisconnectWaveFile", "DisconnectBrowseButton", "NotifySwitch", "KeepAliveSwitch",
         "KeepAliveTimeButton", "ReconnectSwitch", "ReconnectTimeButton", "RunAtStartupBox", "LanguageBox",
         "SourceComputer", "SourceRouter", "RouterAddress", "OpenLogButton", "CopySummaryButton", "UseLengthButton"},
        {"OkButton", "HoursField", "MinutesField", "SecondsField", "CancelButton"},
        {"OkButton"},
    };
    for (size_t n = 0; n < forms.size(); ++n) {
        TForm& f = *forms[n];
        MakeAll(f);
        std::vector<std::string> seen;
        for (HWND w = GetWindow(f.Handle(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
            const int i = ControlOf(f, w);
            if (i < 0) continue;
            const std::string name = f.Table()[static_cast<size_t>(i)].Name;
            if (std::find(orders[n].begin(), orders[n].end(), name) != orders[n].end()) seen.push_back(name);
        }
        EXPECT_EQ(seen, orders[n]) << "the window order of form " << n;
    }
}

// The arrow keys move among a group's radio buttons only: the label after the group is no
// part of it.
TEST_P(AccessibilityTest, TheArrowKeysStayInARadioGroup) {
    int groups = 0;
    for (TForm* f : forms) {
        const auto table = f->Table();
        f->Show();
        for (size_t first = 0; first < table.size(); ++first) {
            if (table[first].Kind != TKind::RadioButton) continue;
            size_t last = first;
            while (last + 1 < table.size() && table[last + 1].Kind == TKind::RadioButton &&
                   table[last + 1].Parent == table[first].Parent)
                ++last;
            SCOPED_TRACE(table[first].Name);
            ++groups;
            ShowPageOf(*f, first);
            for (size_t i = first; i <= last; ++i) f->SetEnabled(static_cast<int>(i), true);
            for (size_t i = first; i <= last; ++i)
                for (const BOOL back : {FALSE, TRUE}) {
                    const int next = ControlOf(*f, GetNextDlgGroupItem(f->Handle(), f->Control(static_cast<int>(i)), back));
                    EXPECT_TRUE(next >= static_cast<int>(first) && next <= static_cast<int>(last))
                        << table[i].Name << (back ? " back" : " on") << " reaches "
                        << (next < 0 ? "no control" : table[static_cast<size_t>(next)].Name);
                }
            first = last;
        }
        f->Hide();
    }
    EXPECT_EQ(groups, 4) << "the three sound choices and the connection source";
}

// The countdown is a label whose name is the text it shows: its window text is its drawn
// text, set before the window is made, while it is out of sight, and across a change of
// language.
TEST_P(AccessibilityTest, TheCountdownsNameIsTheTimeItShows) {
    TFormWarn fresh{TestApp()};
    fresh.SetTimeText("0:00:42");  // before its window exists
    const struct {
        const char* name;
        TForm* f;
        std::function<void(const std::string&)> set;
    } countdowns[] = {
        {"main window", form, [&](const std::string& t) { form->SetTimeText(t); }},
        {"warning window", &form->Warn(), [&](const std::string& t) { form->Warn().SetTimeText(t); }},
        {"a warning window made after its time", &fresh, [&](const std::string& t) { fresh.SetTimeText(t); }},
    };
    for (const auto& c : countdowns) {
        SCOPED_TRACE(c.name);
        const int time = c.f->IndexOf("TimeLabel");
        HWND label = c.f->Control(time);
        ASSERT_FALSE(IsWindowVisible(c.f->Handle())) << "before the first show";
        EXPECT_EQ(WindowText(label), c.f->ControlText(time));
        c.set("1:02:03");
        EXPECT_EQ(WindowText(label), "1:02:03");
        EXPECT_EQ(c.f->ControlText(time), "1:02:03") << "drawn";
        Speak(Other());
        c.f->ApplyLanguage();  // the fresh window is not the program's: told here
        EXPECT_EQ(WindowText(label), "1:02:03") << "in the other language";
        EXPECT_EQ(c.f->ControlText(time), "1:02:03");
        c.f->Show();
        c.set("0:59:59");
        EXPECT_EQ(WindowText(label), "0:59:59") << "in sight";
        EXPECT_EQ(c.f->ControlText(time), "0:59:59");
        c.f->Hide();
        Speak(*GetParam());
    }
}

// The status lamp is named by the state it shows, the History chart by the page's words of
// what it draws; both follow the language.
TEST_P(AccessibilityTest, TheLampAndTheChartAreNamedInWords) {
    HWND lamp = form->Control(form->IndexOf("StatusLamp"));
    const struct {
        TColor color;
        TText words;
    } states[] = {{clGreen, TText::Online}, {clRed, TText::Offline}, {kStateUnknownColor, TText::StatusUnknown}};
    for (const auto& s : states) {
        form->SetLampColor(s.color);
        EXPECT_EQ(WindowText(lamp), Tr(s.words));
    }
    HWND chart = form->Control(form->IndexOf("HistoryChart"));
    const auto pageWords = [&] {
        return Tr(TText::Joined, {form->ControlText(form->IndexOf("CountsLabel")),
                                  form->ControlText(form->IndexOf("IntervalLabel"))});
    };
    EXPECT_NE(form->ControlText(form->IndexOf("CountsLabel")), "");
    EXPECT_EQ(WindowText(chart), pageWords());

    Speak(Other());
    EXPECT_EQ(WindowText(lamp), TextOf(Other(), TText::StatusUnknown)) << "the state unknown, in the other language";
    EXPECT_EQ(WindowText(chart), pageWords()) << "in the other language";
}

// The final warning's notification says what the warning window says: its group's caption,
// and its label with the time.
TEST_P(AccessibilityTest, TheFinalWarningsNotificationSaysWhatTheWarningWindowSays) {
    TFormWarn& warn = form->Warn();
    warn.SetTimeText("0:01:00");
    const NOTIFYICONDATAW notice = session->Tray().Balloon(TNotice::FinalWarning, "0:01:00");
    const auto said = [&](const char* name) { return Shown(WindowText(warn.Control(warn.IndexOf(name)))); };
    EXPECT_EQ(Narrow(notice.szInfoTitle), said("WarningGroup"));
    EXPECT_EQ(Narrow(notice.szInfo), said("RemainingLabel") + " " + said("TimeLabel"));
}

INSTANTIATE_TEST_SUITE_P(Languages, AccessibilityTest, ::testing::Values(&kEnglish, &kGerman),
                         [](const ::testing::TestParamInfo<const TLanguage*>& param) {
                             return std::string(param.param == &kEnglish ? "English" : "German");
                         });

}  // namespace
}  // namespace quorvel
