// How the windows look: text that fits, arrows inside their fields, the dialog's frame, and
// pages on which no control paints a box of another colour. Run at 96 DPI and, by a second
// test entry, at 144 DPI, with the harness's fonts (those Windows maps the dialog font to).
#include <windows.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <span>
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

// In each language, chosen as a person chooses it: stored in the settings.
class LookTest : public test::TMainFormTest, public ::testing::WithParamInterface<const TLanguage*> {
protected:
    void SetUp() override {
        TMainFormTest::SetUp();
        session->Options().Language = GetParam()->Code;
        session->ApplyLanguage();
        chgTime = &form->ChgTime();
        warn = &form->Warn();
    }
    void TearDown() override {
        TMainFormTest::TearDown();
        UseLanguage(kEnglish);
    }

    TFormChgTime* chgTime = nullptr;
    TFormWarn* warn = nullptr;
};

int TextWidth(HWND control, const std::string& text) {
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    const std::wstring wide = Widen(text);
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

int ClientWidth(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    return r.right;
}

// Every label's text, and every text the program writes into a label, fits its rectangle.
TEST_P(LookTest, EveryLabelsTextFits) {
    struct TExtra {
        const char* name;
        std::vector<std::string> texts;
    };
    const auto T = [](TText id, std::initializer_list<std::string_view> values = {}) { return Tr(id, values); };
    const std::vector<TExtra> mainTexts = {
        {"TimeLabel", {"0:00:00", "1:59:59", "9:59:59", "99:59:59"}},
        {"StatusLabel", {T(TText::Online), T(TText::Offline)}},
        {"SourceLabel",
         {T(TText::TimedByTheRouter), T(TText::TimedBy, {"FRITZ!Box 7590 AX"}), T(TText::RouterNoConnection),
          T(TText::NoAnswerComputer), T(TText::LookingForRouter), T(TText::TimedFromReconnect),
          T(TText::TimedFromStart), T(TText::TimedBySchedule), T(TText::HistoryNotWritten), T(TText::HistoryNotKept),
          T(TText::RouterAddressUnsteady), T(TText::RouterNoUptime)}},
        {"IntervalLabel",
         {T(TText::CutsEveryDailyIrregular,
            {"23:58:45", T(TText::MinutesN, {"9"}), T(TText::DailyAt, {"04:12", T(TText::MinutesN, {"15"})})}),
          T(TText::CutsEveryIrregular, {"23:58:45", T(TText::HoursMinutes, {"1", "5"})}),
          T(TText::NoRegularInterval, {"60"}), T(TText::CutsSeen, {"2"}), T(TText::NoCutYet),
          T(TText::HistoryFolderUnusable, {"C:\\Users\\Someone\\AppData\\Local"}), T(TText::HistoryNoFolder)}},
        {"CountsLabel",
         {T(TText::CountsLineLongest, {"14", T(TText::ConnectionsN, {"288"}), T(TText::CutsN, {"144"}), "99:59:59",
                                       "23:59:59"})}},
        {"LengthWordsLabel",
         {T(TText::LengthLearned, {"23:59:57", "99:59:59"}), T(TText::TooIrregular)}}};
    const std::vector<TExtra> warnTexts = {{"TimeLabel", {"0:00:00", "0:00:59", "99:59:59"}}};
    const struct {
        const char* form;
        TForm* f;
        const std::vector<TExtra>* extra;
    } forms[] = {{"main window", form, &mainTexts},
                 {"Change Time", chgTime, nullptr},
                 {"warning window", warn, &warnTexts}};
    for (const auto& f : forms) {
        const auto table = f.f->Table();
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].Kind != TKind::Label) continue;
            HWND label = f.f->Control(static_cast<int>(i));
            std::vector<std::string> texts{Shown(f.f->ControlText(static_cast<int>(i)))};
            if (f.extra != nullptr)
                for (const TExtra& e : *f.extra)
                    if (std::string(e.name) == table[i].Name) texts.insert(texts.end(), e.texts.begin(), e.texts.end());
            for (const std::string& text : texts)
                EXPECT_LE(TextWidth(label, text), ClientWidth(label))
                    << f.form << ": " << table[i].Name << " \"" << text << "\" at " << f.f->Scale(96) << " DPI";
        }
    }
}

// Every check box and radio button holds its caption: after the theme's box and a gap, the
// text fits the room the theme leaves it (and the button's own ideal width fits too).
TEST_P(LookTest, EveryCheckBoxAndRadioButtonHoldsItsCaption) {
    for (TForm* f : {static_cast<TForm*>(form), static_cast<TForm*>(chgTime), static_cast<TForm*>(warn)}) {
        const auto table = f->Table();
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].Kind != TKind::CheckBox && table[i].Kind != TKind::RadioButton) continue;
            HWND box = f->Control(static_cast<int>(i));
            SIZE ideal{};
            SendMessageA(box, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
            RECT client;
            GetClientRect(box, &client);
            RECT content = client;
            SIZE part{GetSystemMetrics(SM_CXMENUCHECK), 0};
            if (HTHEME theme = OpenThemeData(box, L"BUTTON")) {
                const int kind = table[i].Kind == TKind::CheckBox ? BP_CHECKBOX : BP_RADIOBUTTON;
                HDC dc = GetDC(box);
                GetThemePartSize(theme, dc, kind, 1, nullptr, TS_DRAW, &part);
                GetThemeBackgroundContentRect(theme, dc, kind, 1, &client, &content);
                ReleaseDC(box, dc);
                CloseThemeData(theme);
            }
            const int text = TextWidth(box, Shown(f->ControlText(static_cast<int>(i))));
            const int room = static_cast<int>(content.right) - (part.cx + f->Scale(6));
            SCOPED_TRACE(::testing::Message() << table[i].Name << " at " << f->Scale(96) << " DPI: box " << part.cx
                                              << ", text " << text << ", room " << room);
            EXPECT_LE(text, room);
            EXPECT_LE(ideal.cx, client.right);
        }
    }
}

// No control covers another of the same container, so none paints over another's text.
TEST_P(LookTest, NoTwoControlsOfAContainerOverlap) {
    for (TForm* f : {static_cast<TForm*>(form), static_cast<TForm*>(chgTime), static_cast<TForm*>(warn)}) {
        const auto table = f->Table();
        auto screenRect = [&](size_t i) {
            RECT r;
            GetWindowRect(f->Control(static_cast<int>(i)), &r);
            return r;
        };
        for (size_t i = 0; i < table.size(); ++i)
            for (size_t j = i + 1; j < table.size(); ++j) {
                if (table[i].Parent != table[j].Parent || table[i].Kind == TKind::Page) continue;
                const RECT a = screenRect(i), b = screenRect(j);
                RECT both;
                EXPECT_FALSE(IntersectRect(&both, &a, &b))
                    << table[i].Name << " and " << table[j].Name << " at " << f->Scale(96) << " DPI";
            }
    }
}

// The arrows of every spin edit lie inside the field's rectangle of its table.
TEST_P(LookTest, SpinArrowsLieInsideTheirField) {
    for (TForm* f : {static_cast<TForm*>(form), static_cast<TForm*>(chgTime)}) {
        const auto table = f->Table();
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].Kind != TKind::SpinEdit) continue;
            HWND field = f->Control(static_cast<int>(i));
            // The table's rectangle, where the field stands.
            RECT cell;
            GetWindowRect(field, &cell);
            MapWindowPoints(nullptr, f->Handle(), reinterpret_cast<POINT*>(&cell), 2);
            cell.right = cell.left + f->Scale(table[i].Width);
            cell.bottom = cell.top + f->Scale(table[i].Height);
            HWND arrows = nullptr;
            for (HWND w = GetWindow(f->Handle(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
                if (SendMessageA(w, UDM_GETBUDDY, 0, 0) == reinterpret_cast<LRESULT>(field)) arrows = w;
            ASSERT_NE(arrows, nullptr) << table[i].Name;
            RECT r;
            GetWindowRect(arrows, &r);
            MapWindowPoints(nullptr, f->Handle(), reinterpret_cast<POINT*>(&r), 2);
            SCOPED_TRACE(table[i].Name);
            EXPECT_GE(r.left, cell.left);
            EXPECT_GE(r.top, cell.top);
            EXPECT_LE(r.right, cell.right);
            EXPECT_LE(r.bottom, cell.bottom);
            EXPECT_GT(r.right - r.left, 0);
        }
    }
}

// Whether the control stands on a tab page, at any depth.
bool OnAPage(std::span<const TControlDef> table, size_t i) {
    for (int c = table[i].Parent; c >= 0; c = table[static_cast<size_t>(c)].Parent)
        if (table[static_cast<size_t>(c)].Kind == TKind::Page) return true;
    return false;
}

// The colour of a pixel of the screen.
COLORREF ScreenPixel(POINT p) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

// A control's rectangle on the screen, inset by a pixel on each side.
RECT Inside(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return {r.left + 1, r.top + 1, r.right - 2, r.bottom - 2};
}

// Under a theme the pages are the tab control's own colour; nothing on them paints a box of
// another: the corners of every label, check box, radio button and plain panel, and the
// background of every group box's caption, are the page's colour.
TEST_P(LookTest, NothingOnAPagePaintsABoxOfAnotherColour) {
    ASSERT_TRUE(IsThemeActive()) << "the harness runs with Wine's theme";
    form->ShowMain();
    SetForegroundWindow(form->Handle());
    const auto table = form->Table();
    const int pageControl = form->IndexOf("Pages");
    HWND tab = form->Control(pageControl);
    const int pages = static_cast<int>(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0));
    ASSERT_EQ(pages, 5);
    for (int page = 0; page < pages; ++page) {
        form->SetActivePage(pageControl, page);
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        TestApp().ProcessMessages();
        // An empty spot of the page: just inside the bottom-left of its display area.
        RECT area;
        GetClientRect(tab, &area);
        SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        POINT empty{area.left + 3, area.bottom - 3};
        ClientToScreen(tab, &empty);
        const COLORREF pageColour = ScreenPixel(empty);
        for (size_t i = 0; i < table.size(); ++i) {
            HWND c = form->Control(static_cast<int>(i));
            if (!IsWindowVisible(c) || !OnAPage(table, i)) continue;
            std::vector<POINT> samples;
            const RECT r = Inside(c);
            switch (table[i].Kind) {
                case TKind::Label:
                case TKind::CheckBox:
                case TKind::RadioButton:
                    samples = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}};
                    break;
                case TKind::Panel:
                    if (table[i].Flags & kRaised) continue;  // the status lamp has its colour
                    samples = {{r.left, r.top}, {r.right, r.bottom}, {(r.left + r.right) / 2, r.top}};
                    break;
                case TKind::Drawing:
                    // Its left edge, beside the days' names, and its bottom corner.
                    samples = {{r.left, r.top}, {r.left, r.bottom}};
                    break;
                case TKind::GroupBox:
                    // Above its caption's letters and below the top of its frame.
                    samples = {{r.left + form->Scale(10), r.top}, {r.left + form->Scale(20), r.top}};
                    break;
                default:
                    continue;
            }
            for (const POINT& p : samples)
                EXPECT_EQ(ScreenPixel(p), pageColour)
                    << "page " << page + 1 << ": " << table[i].Name << " at " << p.x - r.left << "," << p.y - r.top;
        }
    }
    form->OnClose();
}

// The page's background is the tab control drawn once: when the themed control asks the
// form for what lies behind it, the form does not ask it to draw itself again (it did, some
// thirty deep, a fifth of a second on each first show).
struct TPrintDepth {
    static inline HWND target = nullptr;
    static inline int depth = 0, deepest = 0;
    static LRESULT CALLBACK Before(int code, WPARAM wParam, LPARAM lParam) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && m->hwnd == target && m->message == WM_PRINTCLIENT) deepest = std::max(deepest, ++depth);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static LRESULT CALLBACK After(int code, WPARAM wParam, LPARAM lParam) {
        const auto* m = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && m->hwnd == target && m->message == WM_PRINTCLIENT) --depth;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

TEST_P(LookTest, ThePageControlIsNotAskedToDrawItselfWhileItDraws) {
    ASSERT_TRUE(IsThemeActive()) << "the harness runs with Wine's theme";
    form->ShowMain();
    TPrintDepth::target = form->Control(form->IndexOf("Pages"));
    TPrintDepth::depth = TPrintDepth::deepest = 0;
    HHOOK before = SetWindowsHookExA(WH_CALLWNDPROC, TPrintDepth::Before, nullptr, GetCurrentThreadId());
    HHOOK after = SetWindowsHookExA(WH_CALLWNDPROCRET, TPrintDepth::After, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(before != nullptr && after != nullptr);
    // A theme change drops the page's brush; the repaint draws it anew.
    SendMessageA(form->Handle(), WM_THEMECHANGED, 0, 0);
    UpdateWindow(form->Handle());
    TestApp().ProcessMessages();
    UnhookWindowsHookEx(after);
    UnhookWindowsHookEx(before);
    EXPECT_EQ(TPrintDepth::deepest, 1);
    form->OnClose();
}

// A single fixed frame with its caption icon, and a system menu that holds Close alone.
TEST_P(LookTest, ChangeTimeHasASingleFrameAndOnlyClose) {
    HWND dialog = chgTime->Handle();
    const LONG_PTR style = GetWindowLongPtrA(dialog, GWL_STYLE), ex = GetWindowLongPtrA(dialog, GWL_EXSTYLE);
    EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU));
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_FALSE(ex & WS_EX_DLGMODALFRAME) << "that frame shows no caption icon";
    HMENU menu = GetSystemMenu(dialog, FALSE);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(SC_CLOSE));
}

// Every push button's caption fits inside it, with room for its frame: the table's and the
// one the program writes into the History page's button.
TEST_P(LookTest, EveryButtonsCaptionFits) {
    for (TForm* f : {static_cast<TForm*>(form), static_cast<TForm*>(chgTime), static_cast<TForm*>(warn)}) {
        const auto table = f->Table();
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].Kind != TKind::Button && table[i].Kind != TKind::GlyphButton) continue;
            HWND button = f->Control(static_cast<int>(i));
            // A bitmap button's glyph stands before its caption, with a gap.
            const int glyph = table[i].Glyph != nullptr ? f->Scale(16 + 4) : 0;
            std::vector<std::string> texts{Shown(f->ControlText(static_cast<int>(i)))};
            if (std::string(table[i].Name) == "UseLengthButton") texts.push_back(Shown(Tr(TText::UseLearned, {"99:59:59"})));
            for (const std::string& text : texts)
                EXPECT_LE(TextWidth(button, text) + glyph + f->Scale(6), ClientWidth(button))
                    << table[i].Name << " \"" << text << "\" at " << f->Scale(96) << " DPI";
        }
    }
}

// Every tab shows whole, side by side: the page control needs no arrows to reach one.
TEST_P(LookTest, EveryTabFitsTheWindow) {
    const auto table = form->Table();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].Kind != TKind::TabControl) continue;
        HWND tabs = form->Control(static_cast<int>(i));
        const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
        ASSERT_GT(count, 0);
        RECT last{}, client{};
        SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(count - 1), reinterpret_cast<LPARAM>(&last));
        GetClientRect(tabs, &client);
        EXPECT_LE(last.right, client.right) << "the last tab ends at " << last.right << " of " << client.right
                                            << " at " << form->Scale(96) << " DPI";
    }
}

// Alt and a letter reaches one control: no two controls in sight together (a page and what
// stands beside the pages, or a whole dialog) mark the same key.
TEST_P(LookTest, NoTwoControlsInSightTogetherShareAnAccelerator) {
    for (TForm* f : {static_cast<TForm*>(form), static_cast<TForm*>(chgTime), static_cast<TForm*>(warn)}) {
        const auto table = f->Table();
        const auto sheetOf = [&](size_t i) {
            for (int c = table[i].Parent; c >= 0; c = table[static_cast<size_t>(c)].Parent)
                if (table[static_cast<size_t>(c)].Kind == TKind::Page) return c;
            return -1;
        };
        std::vector<int> sheets{-1};
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].Kind == TKind::Page) sheets.push_back(static_cast<int>(i));
        for (int sheet : sheets) {
            std::map<wchar_t, std::string> keys;
            for (size_t i = 0; i < table.size(); ++i) {
                if (table[i].Kind == TKind::Page || sheetOf(i) != sheet) continue;
                const wchar_t key = AcceleratorOf(f->ControlText(static_cast<int>(i)));
                if (key == 0) continue;
                const auto [at, added] = keys.emplace(key, table[i].Name);
                EXPECT_TRUE(added) << "Alt+" << Narrow(std::wstring(1, key)) << ": " << at->second << " and " << table[i].Name;
            }
            if (sheet == -1) continue;
            // What stands beside the pages is in sight with every page.
            for (size_t i = 0; i < table.size(); ++i) {
                if (sheetOf(i) != -1 || table[i].Kind == TKind::Page) continue;
                const wchar_t key = AcceleratorOf(f->ControlText(static_cast<int>(i)));
                if (key == 0) continue;
                const auto [at, added] = keys.emplace(key, table[i].Name);
                EXPECT_TRUE(added) << "Alt+" << Narrow(std::wstring(1, key)) << ": " << at->second << " and " << table[i].Name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LookTest, ::testing::Values(&kEnglish, &kGerman),
                         [](const ::testing::TestParamInfo<const TLanguage*>& param) {
                             return std::string(param.param == &kEnglish ? "English" : "German");
                         });

}  // namespace
}  // namespace quorvel
