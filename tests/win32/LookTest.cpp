// How the windows look: text that fits, arrows inside their fields, the dialog's frame, and
// pages on which no control paints a box of another colour. In English and German, at
// Windows' text sizes of 100, 150 and 225 %; run at 96 DPI and, by further test entries, at
// 144 and 192 DPI, and once without the harness's font substitutes (the dialog font as Wine
// finds it).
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
#include <tuple>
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

// Windows' text size, as Settings > Accessibility > Text size keeps it.
void SetTextScale(int percent) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                    nullptr);
    if (percent == 100) {
        RegDeleteValueW(key, L"TextScaleFactor");
    } else {
        const DWORD value = static_cast<DWORD>(percent);
        RegSetValueExW(key, L"TextScaleFactor", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    RegCloseKey(key);
}

// In each language, chosen as a person chooses it (stored in the settings), at each text size.
class LookTest : public test::TMainFormTest,
                 public ::testing::WithParamInterface<std::tuple<const TLanguage*, int>> {
protected:
    void SetUp() override {
        SetTextScale(std::get<1>(GetParam()));
        // Windows' icon places there, as on Windows 11 22H2: the Other Options page offers to
        // keep the dial on the taskbar, and its box is laid out with the others.
        HKEY tree = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, test::kTestIconSettings, 0, nullptr, 0, KEY_READ, nullptr, &tree, nullptr);
        RegCloseKey(tree);
        TMainFormTest::SetUp();
        session->Options().Language = std::get<0>(GetParam())->Code;
        session->ApplyLanguage();
        chgTime = &form->ChgTime();
        warn = &form->Warn();
    }
    void TearDown() override {
        TMainFormTest::TearDown();
        UseLanguage(kEnglish);
        SetTextScale(100);
        RegDeleteTreeW(HKEY_CURRENT_USER, test::kTestIconSettings);
    }
    // Each form shown, so that a text the program sets is laid out at once.
    void ShowAll() {
        form->ShowMain();
        chgTime->Show();
        warn->Show();
    }
    void HideAll() {
        warn->Hide();
        chgTime->Hide();
        form->OnClose();
    }
    std::string Where(const TForm& f) const {
        return " at " + std::to_string(f.Dpi()) + " DPI, text " + std::to_string(f.TextScale()) + " %";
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

// Every label's text, and every text the program writes into a label, fits its rectangle:
// each written as the program writes it, the window laid out for it.
TEST_P(LookTest, EveryLabelsTextFits) {
    ShowAll();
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
            EXPECT_LE(TextWidth(label, Shown(f.f->ControlText(static_cast<int>(i)))), ClientWidth(label))
                << f.form << ": " << table[i].Name << " \"" << f.f->ControlText(static_cast<int>(i)) << "\""
                << Where(*f.f);
            if (f.extra == nullptr) continue;
            for (const TExtra& e : *f.extra) {
                if (std::string(e.name) != table[i].Name) continue;
                for (const std::string& text : e.texts) {
                    f.f->SetControlText(static_cast<int>(i), text);
                    EXPECT_LE(TextWidth(label, text), ClientWidth(label))
                        << f.form << ": " << table[i].Name << " \"" << text << "\"" << Where(*f.f);
                }
            }
        }
    }
    HideAll();
}

// Every group's caption fits above it, clear of its frame's corners.
TEST_P(LookTest, EveryGroupsCaptionFits) {
    for (TForm* f : {static_cast<TForm*>(form), static_cast<TForm*>(chgTime), static_cast<TForm*>(warn)}) {
        const auto table = f->Table();
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].Kind != TKind::GroupBox) continue;
            HWND group = f->Control(static_cast<int>(i));
            EXPECT_LE(TextWidth(group, Shown(f->ControlText(static_cast<int>(i)))) + f->Scale(16), ClientWidth(group))
                << table[i].Name << Where(*f);
        }
    }
}

// Every control lies inside what holds it (its group, its page's display area, the window's
// client area), and the window inside the screen's work area: at 96 DPI and 100 % text
// inside that of a 1366 x 768 screen too; a window larger than the work area stands at its
// top-left corner, never off it.
TEST_P(LookTest, EveryControlInsideItsContainerAndTheWindowOnTheScreen) {
    ShowAll();
    for (TForm* f : {static_cast<TForm*>(form), static_cast<TForm*>(chgTime), static_cast<TForm*>(warn)}) {
        const auto table = f->Table();
        const auto onForm = [&](HWND w) {
            RECT r;
            GetWindowRect(w, &r);
            MapWindowPoints(nullptr, f->Handle(), reinterpret_cast<POINT*>(&r), 2);
            return r;
        };
        RECT client;
        GetClientRect(f->Handle(), &client);
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].Kind == TKind::Page || !f->ShownByProgram(static_cast<int>(i))) continue;
            RECT outer = client;
            const int parent = table[i].Parent;
            if (parent >= 0 && table[static_cast<size_t>(parent)].Kind == TKind::Page) {
                const int tabs = table[static_cast<size_t>(parent)].Parent;
                outer = onForm(f->Control(tabs));
                RECT area{0, 0, outer.right - outer.left, outer.bottom - outer.top};
                SendMessageA(f->Control(tabs), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
                OffsetRect(&area, outer.left, outer.top);
                outer = area;
            } else if (parent >= 0) {
                outer = onForm(f->Control(parent));
            }
            const RECT r = onForm(f->Control(static_cast<int>(i)));
            const int listRoom = table[i].Kind == TKind::ComboBox ? r.bottom - r.top : 0;  // its open list
            EXPECT_TRUE(r.left >= outer.left && r.top >= outer.top && r.right <= outer.right &&
                        r.bottom - listRoom <= outer.bottom)
                << table[i].Name << " at " << r.left << "," << r.top << "-" << r.right << "," << r.bottom << " in "
                << outer.left << "," << outer.top << "-" << outer.right << "," << outer.bottom << Where(*f);
        }
        RECT window;
        GetWindowRect(f->Handle(), &window);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(f->Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& work = monitor.rcWork;
        EXPECT_GE(window.left, work.left) << Where(*f);
        EXPECT_GE(window.top, work.top) << Where(*f);
        const bool fits = window.right - window.left <= work.right - work.left &&
                          window.bottom - window.top <= work.bottom - work.top;
        if (fits) {
            EXPECT_TRUE(window.right <= work.right && window.bottom <= work.bottom) << Where(*f);
        }
        if (f->Dpi() == 96 && f->TextScale() == 100) {
            EXPECT_TRUE(window.right - window.left <= 1366 && window.bottom - window.top <= 768 - 40)
                << "a window of " << window.right - window.left << " x " << window.bottom - window.top;
        }
    }
    HideAll();
}

// Every check box and radio button holds its caption: after the theme's box and a gap, the
// text fits the room the theme leaves it (and the button's own ideal width fits too).
TEST_P(LookTest, EveryCheckBoxAndRadioButtonHoldsItsCaption) {
    for (TForm* f : {static_cast<TForm*>(form), static_cast<TForm*>(chgTime), static_cast<TForm*>(warn)}) {
        const auto table = f->Table();
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].Kind != TKind::CheckBox && table[i].Kind != TKind::RadioButton) continue;
            if (!f->ShownByProgram(static_cast<int>(i))) continue;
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

// The arrows of every spin edit lie inside the field's rectangle as laid out.
TEST_P(LookTest, SpinArrowsLieInsideTheirField) {
    for (TForm* f : {static_cast<TForm*>(form), static_cast<TForm*>(chgTime)}) {
        const auto table = f->Table();
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].Kind != TKind::SpinEdit) continue;
            HWND field = f->Control(static_cast<int>(i));
            // Where the field stands, its arrows included: the field's window narrowed by them.
            RECT cell;
            GetWindowRect(field, &cell);
            MapWindowPoints(nullptr, f->Handle(), reinterpret_cast<POINT*>(&cell), 2);
            HWND arrowsOf = nullptr;
            for (HWND w = GetWindow(f->Handle(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
                if (SendMessageA(w, UDM_GETBUDDY, 0, 0) == reinterpret_cast<LRESULT>(field)) arrowsOf = w;
            if (arrowsOf != nullptr) {
                RECT a;
                GetWindowRect(arrowsOf, &a);
                cell.right += a.right - a.left;
            }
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
        // An empty spot of the page: just inside the top-left of its display area, in the
        // page's margin (and on the screen however large the window).
        RECT area;
        GetClientRect(tab, &area);
        SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        POINT empty{area.left + 3, area.top + 3};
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
            for (const POINT& p : samples) {
                // A screen too small for the window (a large text size) does not show it all.
                if (p.x >= GetSystemMetrics(SM_CXSCREEN) || p.y >= GetSystemMetrics(SM_CYSCREEN)) continue;
                EXPECT_EQ(ScreenPixel(p), pageColour)
                    << "page " << page + 1 << ": " << table[i].Name << " at " << p.x - r.left << "," << p.y - r.top;
            }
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
    ShowAll();
    for (TForm* f : {static_cast<TForm*>(form), static_cast<TForm*>(chgTime), static_cast<TForm*>(warn)}) {
        const auto table = f->Table();
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].Kind != TKind::Button && table[i].Kind != TKind::GlyphButton) continue;
            if (!f->ShownByProgram(static_cast<int>(i))) f->SetShown(static_cast<int>(i), true);  // the offer's button
            HWND button = f->Control(static_cast<int>(i));
            // A bitmap button's glyph stands before its caption, with a gap.
            const int glyph = table[i].Glyph != nullptr ? f->Scale(16 + 4) : 0;
            std::vector<std::string> texts{f->ControlText(static_cast<int>(i))};
            if (std::string(table[i].Name) == "UseLengthButton") texts.push_back(Tr(TText::UseLearned, {"99:59:59"}));
            if (table[i].Text == TText::TimePlaceholder) texts.push_back("99:59:59");  // the time buttons
            for (const std::string& text : texts) {
                f->SetControlText(static_cast<int>(i), text);
                EXPECT_LE(TextWidth(button, Shown(text)) + glyph + f->Scale(6), ClientWidth(button))
                    << table[i].Name << " \"" << text << "\"" << Where(*f);
            }
        }
    }
    HideAll();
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

INSTANTIATE_TEST_SUITE_P(LanguagesAndTextSizes, LookTest,
                         ::testing::Combine(::testing::Values(&kEnglish, &kGerman), ::testing::Values(100, 150, 225)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param) == &kEnglish ? "English" : "German") +
                                    std::to_string(std::get<1>(param.param));
                         });

}  // namespace
}  // namespace quorvel
