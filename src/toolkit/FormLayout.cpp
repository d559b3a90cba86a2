// The form's layout for its DPI: the window's size, each control's place, the fonts and the
// glyphs, made again when the DPI changes.
#include "toolkit/Form.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "toolkit/CommonControls.h"
#include "toolkit/FormParts.h"
#include "toolkit/PixelArt.h"
#include "base/Text.h"

namespace quorvel {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// 50 % to 1000 %: anything else is no DPI of a screen.
constexpr int kMinDpi = 48;
constexpr int kMaxDpi = 960;

FARPROC User32Proc(const char* name) { return GetProcAddress(GetModuleHandleA("user32.dll"), name); }

// The DPI of the monitor the window is on (Windows 10 and later), or 0 where the system
// cannot tell.
int MonitorDpi(HWND wnd) {
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(User32Proc("GetDpiForWindow")));
    return getDpi != nullptr && wnd != nullptr ? static_cast<int>(getDpi(wnd)) : 0;
}

void AdjustRect(RECT& r, DWORD style, DWORD exStyle, int dpi) {
    static const auto adjust = reinterpret_cast<AdjustForDpiFn>(
        reinterpret_cast<void*>(User32Proc("AdjustWindowRectExForDpi")));
    if (adjust != nullptr)
        adjust(&r, style, FALSE, exStyle, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
}

// The disabled look of a glyph: its colours as greys, lighter.
std::int32_t Greyed(std::int32_t c) {
    if (c < 0) return c;
    const int y = (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
    const int g = 128 + y / 2;
    return (g << 16) | (g << 8) | g;
}

}  // namespace

int WindowDpi(HWND wnd) {
    if (const int dpi = MonitorDpi(wnd); dpi != 0) return dpi;
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

// The window's size for its client area at the current DPI.
void TForm::SizeWindow() {
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_EXSTYLE));
    RECT r{0, 0, Scale(def_.ClientWidth), Scale(def_.ClientHeight)};
    AdjustRect(r, style, exStyle, dpi_);
    SetWindowPos(handle_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Places the controls for the current DPI. The fonts and glyphs of the last layout stay
// alive until the controls hold the new ones.
void TForm::Layout() {
    DropPageBrushes();
    const std::vector<TFontEntry> oldFonts = std::move(fonts_);
    const std::vector<TImageListHandle> oldGlyphs = std::move(glyphs_);
    fonts_.clear();
    glyphs_.clear();
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(def_.Font)), FALSE);
    PlaceControls(std::vector<bool>(defs_.size(), true), false);
}

void TForm::PlaceControls(const std::vector<bool>& only, bool reorder) {
    // Device positions of each control's top-left corner, parents before children.
    std::vector<POINT> origin(defs_.size());
    HWND after = HWND_TOP;  // the window before this one in the tab order
    for (size_t i = 0; i < defs_.size(); ++i) {
        const TControlDef& c = defs_[i];
        HWND ctl = controls_[i];
        const POINT base = c.Parent < 0 ? POINT{0, 0} : origin[static_cast<size_t>(c.Parent)];
        int w = Scale(c.Width), h = Scale(c.Height);
        // A drop-down list's window holds its open list too: room for every line.
        if (c.Kind == TKind::ComboBox) h += Scale(16) * static_cast<int>(std::max<size_t>(items_[i].size(), 1));
        if (c.Kind == TKind::Page) {
            // A page fills its tab control's display area.
            HWND tabControl = controls_[static_cast<size_t>(c.Parent)];
            RECT pc;
            GetWindowRect(tabControl, &pc);
            RECT area{0, 0, pc.right - pc.left, pc.bottom - pc.top};
            SendMessageA(tabControl, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
            origin[i] = {base.x + area.left, base.y + area.top};
            w = area.right - area.left;
            h = area.bottom - area.top;
        } else {
            origin[i] = {base.x + Scale(c.Left), base.y + Scale(c.Top)};
        }
        if (ctl == nullptr) continue;  // its page has not been shown yet
        if (!only[i]) {
            after = spins_[i] != nullptr ? spins_[i] : ctl;
            continue;
        }
        HFONT font = Font(FontOf(i));
        SendMessageA(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), IsWindowVisible(ctl));
        if (c.Kind == TKind::Label && (c.Flags & kAutoSize)) {
            HDC dc = GetDC(ctl);
            HGDIOBJ old = SelectObject(dc, font);
            RECT t{0, 0, 0, 0};
            DrawTextW(dc, Widen(texts_[i]).c_str(), -1, &t, DT_CALCRECT | DT_SINGLELINE);
            SelectObject(dc, old);
            ReleaseDC(ctl, dc);
            w = t.right;
            h = t.bottom;
        }
        // A control made after others joins the tab order at its place in the table; the
        // others are in it from their making.
        SetWindowPos(ctl, after, origin[i].x, origin[i].y, w, h, SWP_NOACTIVATE | (reorder ? 0 : SWP_NOZORDER));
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
    if (dpi != dpi_) {
        dpi_ = dpi;
        SizeWindow();
        if (made_) Layout();
    }
    // The suggested place, where the system suggests one.
    if (lParam != 0 && InSendMessageEx(nullptr) == ISMEX_NOSEND) {
        const RECT* r = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(handle_, nullptr, r->left, r->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

HFONT TForm::Font(const TFontDef& def) {
    for (const TFontEntry& f : fonts_)
        if (f.Def == &def) return f.Handle.get();
    HFONT font = CreateFontA(-Scale(def.Height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             def.Face);
    fonts_.push_back({&def, TFontHandle(font)});
    return font;
}

// A control without a font of its own takes its container's, as far up as the form.
const TFontDef& TForm::FontOf(size_t index) const {
    for (int i = static_cast<int>(index); i >= 0; i = defs_[static_cast<size_t>(i)].Parent)
        if (defs_[static_cast<size_t>(i)].Font != nullptr) return *defs_[static_cast<size_t>(i)].Font;
    return def_.Font;
}

void TForm::SetGlyph(size_t index, const TGlyph& g) {
    // Whole multiples keep the pixel art crisp.
    const int scale = std::max(1, (dpi_ + 48) / 96);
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
