// The History page of the main window on a history in memory: its words, its chart, its
// buttons; and the history's file as the session writes it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../support/MainWindowFakes.h"
#include "../support/TestApp.h"
#include "../support/WaitFor.h"
#include "base/Text.h"
#include "history/Csv.h"
#include "ui/MainForm.h"

namespace quorvel {
namespace {

using test::TestApp;

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kCut = 1797304327;  // 2026-12-15T04:12:07+01:00, today's cut

class HistoryPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp().SetTitle("Quorvel");
        fakes.wall.Now = kCut + 6 * 3600;  // 10:12:07
    }
    void TearDown() override {
        if (session) session->Tray.Remove();
        session.reset();
    }
    // Daily cuts at 04:12:07, each connection from three seconds after the one before, up to
    // today's; then the program starts on it.
    void StartWithCuts(int days) {
        std::string text = kHistoryFileStart;
        for (int i = days - 1; i >= 0; --i) {
            TConnectionRecord r;
            r.End = kCut - i * kDay;
            r.Start = r.End - kDay + 3;
            r.StartOffset = r.EndOffset = 3600;
            r.Ended = TConnectionEnd::Cut;
            text += HistoryLine(r);
        }
        fakes.history.Text = text;
        Start();
    }
    void Start() {
        session = std::make_unique<TSession>(fakes.Ports());
        form = &session->Main();
        session->Start();
    }
    int At(const char* name) const { return form->IndexOf(name); }
    std::string Text(const char* name) const { return form->ControlText(At(name)); }
    void Click(const char* name) { SendMessageA(form->Control(At(name)), BM_CLICK, 0, 0); }
    // A tick a second later, the wall clock with it.
    void TickAfter(std::int64_t seconds) {
        fakes.ticks.Advance(static_cast<std::uint32_t>(seconds * 1000));
        fakes.wall.Now += seconds;
        session->Tick();
    }

    // The chart as it is on the screen: each row's pixels of the cut's red and of the
    // bars' colour.
    struct TRowColours {
        int red = 0, bars = 0;
        int lastBar = -1;  // the right-most bar pixel
    };
    std::vector<TRowColours> Chart() {
        form->ShowMain();
        form->SetActivePage(At("Pages"), 4);
        HWND chart = form->Control(At("HistoryChart"));
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        TestApp().ProcessMessages();
        RECT r;
        GetWindowRect(chart, &r);
        const int axis = form->Scale(14);
        const int rowHeight = (r.bottom - r.top - axis) / kHistoryDays;
        std::vector<TRowColours> rows(kHistoryDays);
        HDC screen = GetDC(nullptr);
        const COLORREF bar = GetSysColor(COLOR_HIGHLIGHT);
        for (int row = 0; row < kHistoryDays; ++row) {
            const int y = r.top + axis + row * rowHeight + rowHeight / 2;
            for (int x = r.left; x < r.right; ++x) {
                const COLORREF c = GetPixel(screen, x, y);
                if (c == RGB(0xE0, 0, 0)) ++rows[static_cast<size_t>(row)].red;
                if (c == bar) {
                    ++rows[static_cast<size_t>(row)].bars;
                    rows[static_cast<size_t>(row)].lastBar = x;
                }
            }
        }
        ReleaseDC(nullptr, screen);
        return rows;
    }

    test::TMainWindowFakes fakes;
    std::unique_ptr<TSession> session;
    TFormMain* form = nullptr;
};

TEST_F(HistoryPageTest, ThePageSaysWhatWasLearnedAndOffersTheLengthLearned) {
    StartWithCuts(10);
    EXPECT_EQ(Text("IntervalLabel"), "The provider cuts every 24:00:00 (\xC2\xB1 0 s), daily at 04:12 \xC2\xB1 0 s.");
    EXPECT_EQ(Text("CountsLabel"), "Last 14 days: 10 connections, 10 cuts; longest 23:59:57, shortest 23:59:57.");
    EXPECT_EQ(Text("LengthWordsLabel"), "A connection lasts 23:59:57 before its cut; yours is set to 2:00:00.");
    EXPECT_TRUE(form->Enabled(At("OpenLogButton")));
    ASSERT_TRUE(form->ShownByProgram(At("UseLengthButton")));
    EXPECT_EQ(Text("UseLengthButton"), "&Use 23:59:57 as my connection length");

    Click("UseLengthButton");
    EXPECT_EQ(session->Options.OptTime[kLength], 86397);
    EXPECT_EQ(Text("LengthHours"), "23");
    EXPECT_EQ(Text("LengthMinutes"), "59");
    EXPECT_EQ(Text("LengthSeconds"), "57");
    TickAfter(1);
    EXPECT_EQ(Text("LengthWordsLabel"), "Your connection length, 23:59:57, fits the cuts.");
    EXPECT_FALSE(form->ShownByProgram(At("UseLengthButton")));
}

TEST_F(HistoryPageTest, WithoutAHistoryThePageSaysSo) {
    fakes.history.Exists = false;
    Start();
    EXPECT_EQ(Text("IntervalLabel"), "No cut seen yet: the provider's interval is learned from three.");
    EXPECT_EQ(Text("CountsLabel"), "Last 14 days: no connection seen.");
    EXPECT_EQ(Text("LengthWordsLabel"), "");
    EXPECT_FALSE(form->Enabled(At("OpenLogButton"))) << "no log yet";
    EXPECT_FALSE(form->ShownByProgram(At("UseLengthButton")));
}

// Each day a row: a red mark on each row with a cut, the bars in the system's highlight,
// and today's connection growing as it lasts.
TEST_F(HistoryPageTest, TheChartMarksEachCutAndTheConnectionUpGrows) {
    fakes.connection.Up = true;
    StartWithCuts(10);
    std::vector<TRowColours> rows = Chart();
    for (int row = 0; row < kHistoryDays; ++row) {
        SCOPED_TRACE(row);
        const bool cut = row >= kHistoryDays - 10;
        EXPECT_EQ(rows[static_cast<size_t>(row)].red > 0, cut);
        EXPECT_EQ(rows[static_cast<size_t>(row)].bars > 0, row >= kHistoryDays - 11) << "the first connection began the day before its cut";
    }
    const int before = rows.back().lastBar;
    TickAfter(2 * 3600);
    // The screen shows the new picture once Wine has drawn it: on a busy machine, a moment
    // after the paint.
    int after = before;
    WaitFor([&] { return (after = Chart().back().lastBar) > before + form->Scale(20); }, 10000);
    EXPECT_GT(after, before + form->Scale(20)) << "two hours more of today's connection";
    form->OnClose();
}

TEST_F(HistoryPageTest, CopySummaryPutsTheSummaryOnTheClipboard) {
    StartWithCuts(3);
    Click("CopySummaryButton");
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const std::string text = data != nullptr ? Narrow(static_cast<const wchar_t*>(GlobalLock(data))) : "";
    if (data != nullptr) GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(text.rfind("Connection history (Quorvel), the last 14 days to 2026-12-15T10:12:07+01:00\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("The provider cuts every 24:00:00"), std::string::npos) << text;
    EXPECT_NE(text.find("2026-12-14T04:12:10+01:00  2026-12-15T04:12:07+01:00  23:59:57  cut\r\n"), std::string::npos)
        << text;
}

// A file that refuses its lines is said once in the status line; the countdown goes on.
TEST_F(HistoryPageTest, AFileThatCannotBeWrittenIsSaidOnceAndTheCountdownGoesOn) {
    Start();
    fakes.history.Refuse = true;
    fakes.connection.Up = true;
    TickAfter(1);
    fakes.connection.Up = false;
    TickAfter(1);
    EXPECT_EQ(Text("SourceLabel"), "Cannot write history.csv; will retry");
    fakes.connection.Up = true;
    TickAfter(1);
    EXPECT_EQ(Text("TimeLabel"), "2:00:00");
    TickAfter(1);
    EXPECT_EQ(Text("TimeLabel"), "1:59:59");
    TickAfter(60);
    EXPECT_EQ(Text("SourceLabel"), "") << "said for a minute, and once: the next refusal says nothing";
    fakes.history.Refuse = false;
    TickAfter(60);
    EXPECT_EQ(ReadHistory(fakes.history.Text).Records.size(), 1u) << "written once the file takes it";
}

TEST_F(HistoryPageTest, AtTheEndTheConnectionUpIsWrittenAsStillRunning) {
    fakes.history.Exists = false;
    Start();
    fakes.connection.Up = true;
    TickAfter(1);
    TickAfter(600);
    EXPECT_EQ(fakes.history.Text, "");
    session->Stop();
    const std::vector<TConnectionRecord> lines = ReadHistory(fakes.history.Text).Records;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Ended, TConnectionEnd::Running);
    EXPECT_EQ(lines[0].Length(), 600);
    EXPECT_TRUE(lines[0].StartKnown) << "the start tick saw no connection";
}

}  // namespace
}  // namespace quorvel
