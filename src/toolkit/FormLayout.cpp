// The form's layout: the system's dialog font at the window's DPI and Windows' text size,
// each control as large as its text needs in it, the controls side by side in the rows of
// their containers, the containers and the window as large as what they hold. Made anew
// when the DPI, the dialog font, the text size or the language changes, and when a text the
// program sets no longer fits its place.
#include "toolkit/Form.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <algorithm>
#include <vector>

#include "base/SystemLibrary.h"
#include "base/Text.h"
#include "toolkit/CommonControls.h"
#include "toolkit/FormParts.h"
#include "toolkit/PixelArt.h"

namespace quorvel {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using ParametersForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using MetricsForDpiFn = int(WINAPI*)(int, UINT);

// 50 % to 1000 %: anything else is no DPI of a screen.
constexpr int kMinDpi = 48;
constexpr int kMaxDpi = 960;
// Windows' text size (Settings > Accessibility > Text size) goes from 100 to 225 %.
constexpr int kMinTextScale = 100;
constexpr int kMaxTextScale = 225;

// Around the content of a form, a page and a group, between two controls of a row, between
// two rows (at 96 DPI and 100 % text).
constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kRowGap = 4;

FARPROC User32Proc(const char* name) { return GetProcAddress(GetModuleHandleA("user32.dll"), name); }

// The DPI of the monitor the window is on (Windows 10 and later), or 0 where the system
// cannot tell.
int MonitorDpi(HWND wnd) {
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(User32Proc("GetDpiForWindow")));
    return getDpi != nullptr && wnd != nullptr ? static_cast<int>(getDpi(wnd)) : 0;
}

int SystemDpi() {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

void AdjustRect(RECT& r, DWORD style, DWORD exStyle, int dpi) {
    static const auto adjust = reinterpret_cast<AdjustForDpiFn>(
        reinterpret_cast<void*>(User32Proc("AdjustWindowRectExForDpi")));
    if (adjust != nullptr)
        adjust(&r, style, FALSE, exStyle, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
}

// The message font of the non-client metrics, at a DPI: what Windows' own dialogs and
// message boxes are written in, in the person's choice of font.
LOGFONTW MessageFont(int dpi) {
    static const auto forDpi = reinterpret_cast<ParametersForDpiFn>(
        reinterpret_cast<void*>(User32Proc("SystemParametersInfoForDpi")));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (forDpi != nullptr && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
        return metrics.lfMessageFont;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, SystemDpi());
        return metrics.lfMessageFont;
    }
    LOGFONTW font{};  // a system that tells nothing: Windows' own dialog font
    font.lfHeight = -MulDiv(11, dpi, 96);
    lstrcpynW(font.lfFaceName, L"MS Shell Dlg 2", LF_FACESIZE);
    return font;
}

// Windows' text size in per cent: kept by Windows 10 and 11 for the current user.
int TextScaleFactor() {
    DWORD scale = kMinTextScale, size = sizeof scale;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", L"TextScaleFactor", RRF_RT_REG_DWORD,
                     nullptr, &scale, &size) != ERROR_SUCCESS)
        return kMinTextScale;
    return std::clamp(static_cast<int>(scale), kMinTextScale, kMaxTextScale);
}

bool SameFont(const LOGFONTW& a, const LOGFONTW& b) {
    return a.lfHeight == b.lfHeight && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfCharSet == b.lfCharSet && lstrcmpW(a.lfFaceName, b.lfFaceName) == 0;
}

// The disabled look of a glyph: its colours as greys, lighter.
std::int32_t Greyed(std::int32_t c) {
    if (c < 0) return c;
    const int y = (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
    const int g = 128 + y / 2;
    return (g << 16) | (g << 8) | g;
}

// A text as it is drawn: its accelerator's "&" takes no room.
SIZE TextSize(HDC dc, const std::string& text) {
    const std::wstring wide = Widen(text.empty() ? " " : text);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return {text.empty() ? 0 : r.right, r.bottom};
}

// The check box's or radio button's box, as the theme draws it, else as the system does.
// uxtheme is the common controls' own: asked of the system folder, not linked.
SIZE ToggleBox(HWND form, HDC dc, TKind kind, int dpi) {
    static const auto open = SystemFunction<decltype(&OpenThemeData)>(L"uxtheme.dll", "OpenThemeData");
    static const auto partSize = SystemFunction<decltype(&GetThemePartSize)>(L"uxtheme.dll", "GetThemePartSize");
    static const auto close = SystemFunction<decltype(&CloseThemeData)>(L"uxtheme.dll", "CloseThemeData");
    SIZE box{0, 0};
    if (open != nullptr && partSize != nullptr && close != nullptr) {
        if (HTHEME theme = open(form, L"BUTTON")) {
            partSize(theme, dc, kind == TKind::CheckBox ? BP_CHECKBOX : BP_RADIOBUTTON, 1, nullptr, TS_DRAW, &box);
            close(theme);
        }
    }
    if (box.cx > 0) return box;
    static const auto forDpi = reinterpret_cast<MetricsForDpiFn>(
        reinterpret_cast<void*>(User32Proc("GetSystemMetricsForDpi")));
    const int side = forDpi != nullptr ? forDpi(SM_CXMENUCHECK, static_cast<UINT>(dpi)) : MulDiv(13, dpi, 96);
    return {side, side};
}

}  // namespace

int WindowDpi(HWND wnd) {
    if (const int dpi = MonitorDpi(wnd); dpi != 0) return dpi;
    return SystemDpi();
}

// The window's size for its client area, kept within the work area of its monitor: a window
// larger than that stands at the work area's top-left corner, never off it.
void TForm::SizeWindow() {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_EXSTYLE));
    RECT r{0, 0, client_.cx, client_.cy};
    AdjustRect(r, style, exStyle, dpi_);
    const int w = r.right - r.left, h = r.bottom - r.top;
    RECT now;
    GetWindowRect(handle_, &now);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(handle_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const int x = std::max<LONG>(work.left, std::min<LONG>(now.left, work.right - w));
    const int y = std::max<LONG>(work.top, std::min<LONG>(now.top, work.bottom - h));
    SetWindowPos(handle_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The fonts for the DPI and the text size, every control's place, the window's size, and the
// controls that exist moved there. The fonts and glyphs of the last layout stay alive until
// the controls hold the new ones.
void TForm::Layout() {
    DropPageBrushes();
    textScale_ = TextScaleFactor();
    messageFont_ = MessageFont(dpi_);
    const std::vector<TFontEntry> oldFonts = std::move(fonts_);
    const std::vector<TImageListHandle> oldGlyphs = std::move(glyphs_);
    fonts_.clear();
    glyphs_.clear();
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(def_.Font)), FALSE);
    // The tab controls' tabs are measured in their font, before their pages are.
    for (size_t i = 0; i < defs_.size(); ++i)
        if (made_ && controls_[i] != nullptr && defs_[i].Kind == TKind::TabControl)
            SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(Font(FontOf(i))), FALSE);
    Arrange();
    SizeWindow();
    laidOut_ = made_;
    remeasure_.assign(defs_.size(), false);
    relayout_ = false;
    if (made_) PlaceControls(std::vector<bool>(defs_.size(), true), false);
}

// Measured from the last control to the first: a container comes before what it holds in the
// table, so its content is measured before it. Then placed from the form down, each
// container in the room its own container gives it.
void TForm::Arrange() {
    const size_t n = defs_.size();
    sizes_.assign(n, SIZE{0, 0});
    boxes_.assign(n, RECT{0, 0, 0, 0});
    HDC dc = GetDC(handle_);
    const HGDIOBJ oldFont = SelectObject(dc, Font(def_.Font));
    for (size_t i = n; i-- > 0;) sizes_[i] = Need(i, dc);
    const TMargins m = MarginsOf(-1, dc);
    const SIZE content = Flow(-1, 0, nullptr);
    client_ = {std::max<LONG>(Scale(def_.ClientWidth), content.cx + m.Left + m.Right),
               std::max<LONG>(Scale(def_.ClientHeight), content.cy + m.Top + m.Bottom)};
    PlaceIn(-1, RECT{0, 0, client_.cx, client_.cy}, dc);
    SelectObject(dc, oldFont);
    ReleaseDC(handle_, dc);
}

// What a control needs: a container what it holds, any other what its text needs in its
// font (the table's text too, where the program writes another: the widest time "99:59:59"
// stands there), and never less than the table's least size.
SIZE TForm::Need(size_t i, HDC dc) {
    const TControlDef& c = defs_[i];
    const HGDIOBJ old = SelectObject(dc, Font(FontOf(i)));
    SIZE text = TextSize(dc, texts_[i]);
    if (c.Text != TText::None && !Traits(c.Kind).TakesText) {
        const SIZE table = TextSize(dc, Tr(c.Text));
        text.cx = std::max(text.cx, table.cx);
    }
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int line = metrics.tmHeight;
    SIZE need{0, 0};
    switch (c.Kind) {
        case TKind::Label:
            need = {text.cx + 2 * Scale(kLabelPadding), line + 2 * Scale(kLabelPadding)};
            break;
        case TKind::CheckBox:
        case TKind::RadioButton: {
            const SIZE box = ToggleBox(handle_, dc, c.Kind, dpi_);
            need = {box.cx + Scale(6) + text.cx + Scale(2), std::max<LONG>(box.cy, line) + Scale(4)};
            break;
        }
        case TKind::Button:
        case TKind::GlyphButton: {
            const int glyph = c.Glyph != nullptr ? c.Glyph->Width * std::max(1, (Scale(96) + 48) / 96) + Scale(4) : 0;
            need = {text.cx + glyph + Scale(16), line + Scale(8)};
            break;
        }
        case TKind::Edit:
            need = {Scale(24), line + Scale(8)};
            break;
        case TKind::SpinEdit: {
            // The widest number of its range, and the arrows inside its frame.
            const SIZE widest = TextSize(dc, std::to_string(std::max(std::abs(c.Min), std::abs(c.Max))));
            need = {widest.cx + Scale(16) + Scale(10), line + Scale(8)};
            break;
        }
        case TKind::ComboBox: {
            LONG widest = 0;
            for (const std::string& item : items_[i]) widest = std::max(widest, TextSize(dc, item).cx);
            need = {widest + Scale(16) + Scale(12), line + Scale(8)};
            break;
        }
        case TKind::GroupBox:
        case TKind::Page:
        case TKind::Panel: {
            const TMargins m = MarginsOf(static_cast<int>(i), dc);
            const SIZE content = Flow(static_cast<int>(i), 0, nullptr);
            need = {content.cx > 0 ? content.cx + m.Left + m.Right : 0, content.cy > 0 ? content.cy + m.Top + m.Bottom : 0};
            if (c.Kind == TKind::GroupBox) need.cx = std::max<LONG>(need.cx, text.cx + Scale(2 * kMargin + 8));
            break;
        }
        case TKind::TabControl: {
            // Its largest page inside its frame, and room for every tab in one row.
            SIZE pages{0, 0};
            for (size_t p = i + 1; p < defs_.size(); ++p)
                if (defs_[p].Parent == static_cast<int>(i) && defs_[p].Kind == TKind::Page)
                    pages = {std::max(pages.cx, sizes_[p].cx), std::max(pages.cy, sizes_[p].cy)};
            const RECT area = PageArea(i, RECT{0, 0, 1000, 1000}, dc);
            const int frameW = 1000 - (area.right - area.left), frameH = 1000 - (area.bottom - area.top);
            int tabs = 0;
            for (size_t p = i + 1; p < defs_.size(); ++p)
                if (defs_[p].Parent == static_cast<int>(i) && defs_[p].Kind == TKind::Page)
                    tabs += TextSize(dc, texts_[p]).cx + Scale(2 * kGap + 4);
            need = {std::max<LONG>(pages.cx + frameW, tabs + Scale(kGap)), pages.cy + frameH};
            break;
        }
        case TKind::Drawing:
            break;
    }
    SelectObject(dc, old);
    return {std::max<LONG>(need.cx, Scale(c.Width)), std::max<LONG>(need.cy, Scale(c.Height))};
}

// The room around a container's content: a group's caption above it; a panel none, as it
// only holds a row of controls together.
TForm::TMargins TForm::MarginsOf(int container, HDC dc) {
    const int m = Scale(kMargin);
    if (container < 0) return {m, m, m, m};
    switch (defs_[static_cast<size_t>(container)].Kind) {
        case TKind::GroupBox: {
            const HGDIOBJ old = SelectObject(dc, Font(FontOf(static_cast<size_t>(container))));
            TEXTMETRICW metrics{};
            GetTextMetricsW(dc, &metrics);
            SelectObject(dc, old);
            return {m, metrics.tmHeight + Scale(kMargin), m, m};
        }
        case TKind::Page: return {m, m, m, m};
        default: return {0, 0, 0, 0};
    }
}

// Rows one below the other, as high as their highest control, each control centred in its
// row's height (or in two rows' height). In a row, the controls that stand at the right edge,
// those that fill it, and the others after each other from the left: where one has a stop,
// it begins where the others of that stop begin.
SIZE TForm::Flow(int container, int innerWidth, std::vector<RECT>* places) {
    // The rows, each left to right; a row of the table with nothing in it takes no room.
    std::vector<std::vector<size_t>> rows;
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (defs_[i].Parent != container || defs_[i].Kind == TKind::Page || hidden_[i]) continue;
        const size_t row = static_cast<size_t>(std::max(defs_[i].Row, 0));
        if (rows.size() <= row) rows.resize(row + 1);
        rows[row].push_back(i);
    }
    if (rows.empty()) return {0, 0};
    for (std::vector<size_t>& cells : rows)
        std::stable_sort(cells.begin(), cells.end(), [&](size_t a, size_t b) { return defs_[a].Col < defs_[b].Col; });
    const size_t count = rows.size();
    const int gap = Scale(kGap), rowGap = Scale(kRowGap);
    const auto flags = [&](size_t i) { return defs_[i].Flags; };
    const auto stop = [&](size_t i) { return (flags(i) & kStopMask) >> 12; };

    // The stops, each where the latest of its controls can begin.
    int stops[4] = {0, 0, 0, 0};
    const auto flowLeft = [&](const std::vector<size_t>& cells, unsigned upTo, std::vector<int>* lefts) {
        int x = 0;
        bool any = false;
        for (size_t i : cells) {
            if (flags(i) & (kRight | kFill)) continue;
            if (any) x += gap;
            const unsigned s = stop(i);
            if (s != 0 && (upTo == 0 || s < upTo)) x = std::max(x, stops[s]);
            if (s == upTo && upTo != 0) return x;
            if (lefts != nullptr) lefts->push_back(x);
            x += sizes_[i].cx;
            any = true;
        }
        return upTo == 0 ? x : -1;
    };
    for (unsigned s = 1; s <= 3; ++s)
        for (const std::vector<size_t>& cells : rows) stops[s] = std::max(stops[s], flowLeft(cells, s, nullptr));

    // The rows' widths and heights; a right-hand control of two rows takes room in both.
    std::vector<int> rightWidth(count + 1, 0), height(count + 1, 0);
    int width = 0;
    for (size_t row = 0; row < count; ++row) {
        for (size_t i : rows[row]) {
            if (flags(i) & kFill) width = std::max<int>(width, sizes_[i].cx);
            if (flags(i) & kRight) {
                for (size_t r = row; r <= row + ((flags(i) & kTwoRows) ? 1 : 0); ++r)
                    rightWidth[r] += (rightWidth[r] > 0 ? gap : 0) + sizes_[i].cx;
            }
            if (!(flags(i) & kTwoRows)) height[row] = std::max<int>(height[row], sizes_[i].cy);
        }
    }
    for (size_t row = 0; row < count; ++row) {
        const int left = flowLeft(rows[row], 0, nullptr);
        width = std::max(width, left + (left > 0 && rightWidth[row] > 0 ? gap : 0) + rightWidth[row]);
    }
    for (size_t row = 0; row < count; ++row)
        for (size_t i : rows[row])
            if (flags(i) & kTwoRows) {
                const int both = height[row] + rowGap + height[row + 1];
                if (sizes_[i].cy > both) height[row + 1] += static_cast<int>(sizes_[i].cy) - both;
            }
    std::vector<int> top(count + 1, 0);
    int y = 0;
    for (size_t row = 0; row <= count; ++row) {
        if (height[row] == 0) continue;
        if (y > 0) y += rowGap;
        top[row] = y;
        y += height[row];
    }
    const int contentHeight = y;
    width = std::max(width, innerWidth);
    if (places == nullptr) return {width, contentHeight};

    for (size_t row = 0; row < count; ++row) {
        const std::vector<size_t>& cells = rows[row];
        const auto centredIn = [&](size_t i) {
            const int h = (flags(i) & kTwoRows) ? height[row] + rowGap + height[row + 1] : height[row];
            return top[row] + (h - static_cast<int>(sizes_[i].cy)) / 2;
        };
        // The right-hand controls from the right edge: the last of the row rightmost.
        int right = width;
        for (auto i = cells.rbegin(); i != cells.rend(); ++i) {
            if (!(flags(*i) & kRight)) continue;
            const int y0 = centredIn(*i);
            (*places)[*i] = {right - sizes_[*i].cx, y0, right, y0 + sizes_[*i].cy};
            right -= sizes_[*i].cx + gap;
        }
        std::vector<int> lefts;
        const int leftWidth = flowLeft(cells, 0, &lefts);
        int shift = 0;
        for (size_t i : cells)
            if (flags(i) & kRowCentered) shift = (width - leftWidth) / 2;
        size_t next = 0;
        for (size_t i : cells) {
            if (flags(i) & kRight) continue;
            const int y0 = centredIn(i);
            RECT& r = (*places)[i];
            if (flags(i) & kFill) {
                r = {0, y0, width, y0 + sizes_[i].cy};
            } else {
                const int x = shift + lefts[next++];
                r = {x, y0, x + sizes_[i].cx, y0 + sizes_[i].cy};
            }
        }
    }
    return {width, contentHeight};
}

// A container's children in the room it has: its own margins inside the box, the rows in
// what is left, and each child container in its turn; a tab control's pages in its display
// area.
void TForm::PlaceIn(int container, const RECT& box, HDC dc) {
    const TMargins m = MarginsOf(container, dc);
    const int innerWidth = std::max<int>(0, box.right - box.left - m.Left - m.Right);
    std::vector<RECT> places(defs_.size());
    Flow(container, innerWidth, &places);
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (defs_[i].Parent != container || hidden_[i]) continue;
        if (defs_[i].Kind == TKind::Page) {
            const RECT area = PageArea(static_cast<size_t>(container), box, dc);
            boxes_[i] = area;
            PlaceIn(static_cast<int>(i), area, dc);
            continue;
        }
        RECT& r = boxes_[i];
        r = places[i];
        OffsetRect(&r, box.left + m.Left, box.top + m.Top);
        sizes_[i] = {r.right - r.left, r.bottom - r.top};
        PlaceIn(static_cast<int>(i), r, dc);
    }
}

// The display area of a tab control standing in a box: its window's own answer where it has
// one, else the frame a tab row in its font would take.
RECT TForm::PageArea(size_t tabControl, const RECT& box, HDC dc) {
    RECT area = box;
    HWND tab = made_ ? controls_[tabControl] : nullptr;
    if (tab != nullptr) {
        OffsetRect(&area, -box.left, -box.top);
        SendMessageW(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
        OffsetRect(&area, box.left, box.top);
        return area;
    }
    const HGDIOBJ old = SelectObject(dc, Font(FontOf(tabControl)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    InflateRect(&area, -Scale(4), -Scale(4));
    area.top += metrics.tmHeight + Scale(8);
    return area;
}

// Where a text the program set no longer fits: laid out anew for it. (Smaller, it keeps its
// place: a window does not shrink under the pointer.)
void TForm::Grown(size_t i) {
    if (handle_ == nullptr || sizes_.empty()) return;
    HDC dc = GetDC(handle_);
    const SIZE need = Need(i, dc);
    ReleaseDC(handle_, dc);
    if (need.cx > sizes_[i].cx || need.cy > sizes_[i].cy) Layout();
}

void TForm::Remeasure() {
    if (handle_ == nullptr || sizes_.empty()) return;
    if (relayout_) {
        Layout();
        return;
    }
    HDC dc = GetDC(handle_);
    bool grown = false;
    for (size_t i = 0; i < defs_.size() && !grown; ++i) {
        if (!remeasure_[i]) continue;
        const SIZE need = Need(i, dc);
        grown = need.cx > sizes_[i].cx || need.cy > sizes_[i].cy;
    }
    ReleaseDC(handle_, dc);
    if (grown) {
        Layout();
    } else {
        remeasure_.assign(defs_.size(), false);
    }
}

void TForm::PlaceControls(const std::vector<bool>& only, bool reorder) {
    HWND after = HWND_TOP;  // the window before this one in the tab order
    for (size_t i = 0; i < defs_.size(); ++i) {
        const TControlDef& c = defs_[i];
        HWND ctl = controls_[i];
        if (ctl == nullptr) continue;  // its page has not been shown yet
        if (!only[i]) {
            after = spins_[i] != nullptr ? spins_[i] : ctl;
            continue;
        }
        const RECT& r = boxes_[i];
        int w = r.right - r.left, h = r.bottom - r.top;
        // A drop-down list's window holds its open list too: room for every line.
        if (c.Kind == TKind::ComboBox) h += h * static_cast<int>(std::max<size_t>(items_[i].size(), 1));
        SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(Font(FontOf(i))), IsWindowVisible(ctl));
        // A control made after others joins the tab order at its place in the table; the
        // others are in it from their making.
        SetWindowPos(ctl, after, r.left, r.top, w, h, SWP_NOACTIVATE | (reorder ? 0 : SWP_NOZORDER));
        after = ctl;
        if (spins_[i] != nullptr) {
            // The arrows take the right end of the field, inside its frame, as in every
            // Windows spin edit: set as its buddy, they narrow the field to make room.
            SetWindowPos(spins_[i], ctl, 0, 0, std::min(Scale(16), w / 2), h, SWP_NOMOVE | SWP_NOACTIVATE);
            SendMessageA(spins_[i], UDM_SETBUDDY, reinterpret_cast<WPARAM>(ctl), 0);
            after = spins_[i];
        }
        if (c.Glyph != nullptr) SetGlyph(i, *c.Glyph);
    }
}

// The DPI is asked of the system: the message's own could come from anywhere. Where the
// system cannot tell (Windows 8.1), the message's is taken if it is a DPI at all.
void TForm::DpiChanged(WPARAM wParam, LPARAM lParam) {
    int dpi = MonitorDpi(handle_);
    const int asked = HIWORD(wParam);
    if (dpi == 0) dpi = asked >= kMinDpi && asked <= kMaxDpi ? asked : dpi_;
    // The suggested place first, where the system suggests one: the layout keeps the window
    // on its monitor's work area from there.
    if (lParam != 0 && InSendMessageEx(nullptr) == ISMEX_NOSEND) {
        const RECT* r = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(handle_, nullptr, r->left, r->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (dpi != dpi_) {
        dpi_ = dpi;
        Layout();
    }
}

// Windows' text size or dialog font changed (or anything else among its settings): laid out
// anew only where what the layout is made of changed.
void TForm::OnSettingChange(WPARAM, LPARAM) {
    if (handle_ == nullptr) return;
    if (TextScaleFactor() != textScale_ || !SameFont(MessageFont(dpi_), messageFont_)) Layout();
}

void TForm::OnMinMaxInfo(WPARAM, LPARAM info) {
    if (info == 0 || InSendMessageEx(nullptr) != ISMEX_NOSEND || handle_ == nullptr) return;
    auto* mmi = reinterpret_cast<MINMAXINFO*>(info);
    RECT r{0, 0, client_.cx, client_.cy};
    AdjustRect(r, static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_STYLE)),
               static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_EXSTYLE)), dpi_);
    mmi->ptMaxTrackSize.x = std::max<LONG>(mmi->ptMaxTrackSize.x, r.right - r.left);
    mmi->ptMaxTrackSize.y = std::max<LONG>(mmi->ptMaxTrackSize.y, r.bottom - r.top);
}

// The form's fonts: the system's dialog font in the text size of the moment, each in a size
// of its own.
HFONT TForm::Font(const TFontDef& def) {
    for (const TFontEntry& f : fonts_)
        if (f.Def == &def) return f.Handle.get();
    LOGFONTW font = messageFont_;
    font.lfHeight = MulDiv(font.lfHeight, def.Percent * textScale_, 100 * 100);
    font.lfWidth = 0;
    font.lfCharSet = DEFAULT_CHARSET;
    HFONT handle = CreateFontIndirectW(&font);
    fonts_.push_back({&def, TFontHandle(handle)});
    return handle;
}

// A control without a font of its own takes its container's, as far up as the form.
const TFontDef& TForm::FontOf(size_t index) const {
    for (int i = static_cast<int>(index); i >= 0; i = defs_[static_cast<size_t>(i)].Parent)
        if (defs_[static_cast<size_t>(i)].Font != nullptr) return *defs_[static_cast<size_t>(i)].Font;
    return def_.Font;
}

void TForm::SetGlyph(size_t index, const TGlyph& g) {
    // Whole multiples keep the pixel art crisp.
    const int scale = std::max(1, (Scale(96) + 48) / 96);
    // One image a button state, in one strip: normal, hot, pressed, disabled, default,
    // stylus hot.
    constexpr int kDisabledState = 3;
    const TPixelBitmaps strip = PixelStrip(g.Width, g.Height, scale, 6, [&](int state, int row, int column) {
        const std::int32_t c = g.Color(g.Rows[row][column]);
        return state == kDisabledState ? Greyed(c) : c;
    });
    const TCommonControls& cc = CommonControls();
    TImageListHandle list(cc.ImageListCreate(g.Width * scale, g.Height * scale, ILC_COLOR32 | ILC_MASK, 6, 0));
    cc.ImageListAdd(list.get(), strip.Color.get(), strip.Mask.get());
    BUTTON_IMAGELIST bil{list.get(), {Scale(2), 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
    SendMessageA(controls_[index], BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&bil));
    glyphs_.push_back(std::move(list));
}

}  // namespace quorvel
