// The warning window and the toolkit's show and hide rules.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "../support/TestApp.h"
#include "../support/WaitFor.h"
#include "ui/Identity.h"
#include "ui/WarnForm.h"

namespace quorvel {
namespace {

using test::TestApp;

TEST(HalfRoundEvenTest, HalvesGoToTheEvenNeighbour) {
    const int cases[][2] = {{881, 440}, {879, 440}, {880, 440}, {883, 442}, {1, 0},
                            {3, 2},     {0, 0},     {-1, 0},    {-3, -2},   {-5, -2}};
    for (const auto& c : cases) EXPECT_EQ(HalfRoundEven(c[0]), c[1]) << c[0];
}

// A form that counts its show and hide handlers.
const TFormDef kCountingDef{"QuorvelTestForm", TText::AppName, 100, 50, TBorder::ToolWindow, {100}};
class TCountingForm final : public TForm {
public:
    TCountingForm() : TForm(TestApp(), kCountingDef, {}) {}
    int shows = 0, hides = 0;

protected:
    void FormShow() override { ++shows; }
    void FormHide() override { ++hides; }
};

TEST(FormTest, HandlersRunOnlyOnAChangeOfVisibility) {
    TCountingForm form;
    form.Hide();
    EXPECT_EQ(form.hides, 0) << "hiding a hidden form runs nothing";
    form.Show();
    form.Show();
    EXPECT_EQ(form.shows, 1) << "showing a visible form only raises it";
    EXPECT_TRUE(form.Visible());
    form.Hide();
    form.Hide();
    EXPECT_EQ(form.hides, 1);
    EXPECT_FALSE(form.Visible());
}

class WarnFormTest : public ::testing::Test {
protected:

    void Key(WPARAM key) {
        HWND focus = GetFocus();
        ASSERT_NE(focus, nullptr);
        PostMessageA(focus, WM_KEYDOWN, key, 0);
        PostMessageA(focus, WM_KEYUP, key, 0);
        TestApp().ProcessMessages();
    }

    TFormWarn warn{TestApp()};
};

TEST_F(WarnFormTest, StartsHiddenWithTheDesignTimeText) {
    EXPECT_FALSE(warn.Visible());
    EXPECT_EQ(warn.TimeText(), "99:59:59");
    warn.SetTimeText("0:00:59");
    EXPECT_EQ(warn.TimeText(), "0:00:59");
}

// From the second show on only the window's own centring places it; on the first the
// toolkit's centring (the truncated half) has the last word.
TEST_F(WarnFormTest, CentredOnEveryShowHalvesToEven) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    const struct {
        int width, firstLeft, laterLeft;
    } cases[] = {{143, 440, 440}, {145, 439, 440}, {1100, 0, 0}};  // wider than the screen: at its left edge
    for (const auto& c : cases) {
        TFormWarn form{TestApp()};
        form.Control(0);  // laid out with its controls: its size is the test's from here
        SetWindowPos(form.Handle(), nullptr, 0, 0, c.width, 143, SWP_NOMOVE | SWP_NOZORDER);
        form.Show();
        RECT r;
        GetWindowRect(form.Handle(), &r);
        EXPECT_EQ(r.left, c.firstLeft) << c.width;
        EXPECT_EQ(r.top, HalfRoundEven(GetSystemMetrics(SM_CYSCREEN) - 143)) << c.width;
        form.Hide();
        SetWindowPos(form.Handle(), nullptr, 3, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // moved by the user
        form.Show();
        GetWindowRect(form.Handle(), &r);
        EXPECT_EQ(r.left, c.laterLeft) << c.width;
        // Shown again while visible: not re-centred.
        SetWindowPos(form.Handle(), nullptr, 3, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        form.Show();
        GetWindowRect(form.Handle(), &r);
        EXPECT_EQ(r.left, 3) << c.width;
        form.Hide();
    }
}

TEST_F(WarnFormTest, EnterPressesOKAndEscapeDoesNothing) {
    warn.Show();
    SetForegroundWindow(warn.Handle());
    TestApp().ProcessMessages();
    ASSERT_TRUE(warn.Visible());
    Key(VK_ESCAPE);
    EXPECT_TRUE(warn.Visible());
    Key(VK_RETURN);
    EXPECT_FALSE(warn.Visible());
}

TEST_F(WarnFormTest, CaptionCloseHidesIt) {
    warn.Show();
    SendMessageA(warn.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(warn.Visible());
    EXPECT_TRUE(IsWindow(warn.Handle()));
}

// The alerts of this process's windows as a screen reader hears them: out of context, each
// delivered by a message to this thread. A marker alert of the test's own, raised after the
// steps, comes after any alert they raised: once it is heard, all of theirs are.
class TAlertsHeard {
public:
    struct TAlert {
        HWND Window;
        LONG Object, Child;
        bool operator==(const TAlert&) const = default;
    };

    TAlertsHeard() {
        heard_.clear();
        hook_ = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, &Heard, GetCurrentProcessId(), 0,
                                WINEVENT_OUTOFCONTEXT);
        marker_ = CreateWindowExA(0, "STATIC", "marker", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
    ~TAlertsHeard() {
        UnhookWinEvent(hook_);
        DestroyWindow(marker_);
    }
    bool Hooked() const { return hook_ != nullptr; }

    // The alerts of a window raised before now.
    std::vector<TAlert> Of(HWND window) {
        NotifyWinEvent(EVENT_SYSTEM_ALERT, marker_, OBJID_CLIENT, ++marks_);
        const bool marked = WaitFor([&] {
            TestApp().ProcessMessages();
            return !heard_.empty() && heard_.back() == TAlert{marker_, OBJID_CLIENT, marks_};
        });
        EXPECT_TRUE(marked) << "the marker was not heard";
        std::vector<TAlert> of;
        for (const TAlert& a : heard_)
            if (a.Window == window) of.push_back(a);
        return of;
    }

private:
    static void CALLBACK Heard(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
        heard_.push_back({window, object, child});
    }
    static inline std::vector<TAlert> heard_;
    HWINEVENTHOOK hook_ = nullptr;
    HWND marker_ = nullptr;
    LONG marks_ = 0;
};

// A screen reader reads the warning out when it opens: once an opening, not when it is only
// raised again.
TEST_F(WarnFormTest, EachOpeningIsAnAlertToAScreenReader) {
    TAlertsHeard alerts;
    ASSERT_TRUE(alerts.Hooked());
    const TAlertsHeard::TAlert opened{warn.Handle(), OBJID_CLIENT, CHILDID_SELF};
    warn.Show();
    EXPECT_TRUE(IsWindowVisible(warn.Handle()));
    warn.Show();  // only raised
    EXPECT_EQ(alerts.Of(warn.Handle()), std::vector<TAlertsHeard::TAlert>{opened});
    warn.Hide();
    EXPECT_EQ(alerts.Of(warn.Handle()).size(), 1u) << "the window went without a word";
    warn.Show();
    EXPECT_EQ(alerts.Of(warn.Handle()), (std::vector<TAlertsHeard::TAlert>{opened, opened}));
    warn.Hide();
}

}  // namespace
}  // namespace quorvel
