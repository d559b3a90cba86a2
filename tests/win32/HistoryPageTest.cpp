// The History page of the main window on a history in memory: its words, its chart, its
// buttons; and the history's file as the session writes it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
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
        if (session) session->Tray().Remove();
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

    // The chart as it is on the screen: each row's pixels of the cut's colour (red, but for
    // high contrast) and of the bars' colour.
    struct TRowColours {
        int red = 0, bars = 0;
        int lastBar = -1;  // the right-most bar pixel
    };
    std::vector<TRowColours> Chart(COLORREF cut = RGB(0xE0, 0, 0)) {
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
                if (c == cut) ++rows[static_cast<size_t>(row)].red;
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
    EXPECT_EQ(session->Options().OptTime[kLength], 86397);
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

// High contrast, as Windows' own setting turns it on: the scheme's colours come first, then
// the program hears of it. Wine cannot turn high contrast on (it always says off), so the
// program's own way in is used, after the system's colours are set to a dark scheme.
TEST_F(HistoryPageTest, InHighContrastTheChartTheLampAndTheTrayTakeTheSchemesColours) {
    fakes.connection.Up = true;
    StartWithCuts(3);
    const int elements[] = {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_GRAYTEXT};
    const COLORREF scheme[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x1A, 0xEB, 0xFF),
                               RGB(0x3F, 0xF2, 0x3F)};
    COLORREF before[std::size(elements)];
    for (size_t i = 0; i < std::size(elements); ++i) before[i] = GetSysColor(elements[i]);
    ASSERT_TRUE(SetSysColors(static_cast<int>(std::size(elements)), elements, scheme));
    const auto restore = [&] { SetSysColors(static_cast<int>(std::size(elements)), elements, before); };
    session->Main().SetHighContrast(true);
    session->Tray().Follow({16, HighContrastPalette()});

    const std::vector<TRowColours> rows = Chart(RGB(255, 255, 255));
    for (int row = kHistoryDays - 3; row < kHistoryDays; ++row)
        EXPECT_GT(rows[static_cast<size_t>(row)].red, 0) << "a cut in the text's colour on row " << row;
    EXPECT_GT(rows.back().bars, 0) << "bars in the scheme's highlight";
    int red = 0;
    for (const TRowColours& row : Chart()) red += row.red;
    EXPECT_EQ(red, 0) << "no red of its own";

    form->SetActivePage(At("Pages"), 0);
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    TestApp().ProcessMessages();
    RECT lamp;
    GetWindowRect(form->Control(At("StatusLamp")), &lamp);
    HDC screen = GetDC(nullptr);
    const COLORREF lit = GetPixel(screen, (lamp.left + lamp.right) / 2, (lamp.top + lamp.bottom) / 2);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(lit, RGB(0x1A, 0xEB, 0xFF)) << "online: the lamp in the scheme's highlight";

    // The tray's picture: white outlines on the scheme's black.
    ICONINFO ii{};
    ASSERT_TRUE(GetIconInfo(session->Tray().TrayIconData().hIcon, &ii));
    std::uint32_t px[16 * 16] = {};
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof bi.bmiHeader, 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, ii.hbmColor, 0, 16, px, &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    EXPECT_EQ(px[7] & 0xFFFFFF, 0xFFFFFFu) << "the square's outline";
    EXPECT_EQ(px[2 * 16 + 10] & 0xFFFFFF, 0u) << "the square's face";

    restore();
    session->Main().SetHighContrast(false);
    red = 0;
    for (const TRowColours& row : Chart()) red += row.red;
    EXPECT_GT(red, 0) << "the cuts red again";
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
    session->CloseHistory();
    const std::vector<TConnectionRecord> lines = ReadHistory(fakes.history.Text).Records;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Ended, TConnectionEnd::Running);
    EXPECT_EQ(lines[0].Length(), 600);
    EXPECT_TRUE(lines[0].StartKnown) << "the start tick saw no connection";
}

}  // namespace
}  // namespace quorvel
