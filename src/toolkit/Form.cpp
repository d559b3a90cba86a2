#include "toolkit/Form.h"

#include <commctrl.h>

#include <algorithm>

#include "toolkit/Application.h"
#include "toolkit/PixelArt.h"

namespace quorvel {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

FARPROC User32Proc(const char* name) {
    return GetProcAddress(GetModuleHandleA("user32.dll"), name);
}

// The DPI of the monitor the window is on (Windows 10 and later), else the system's.
int WindowDpi(HWND wnd) {
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(User32Proc("GetDpiForWindow")));
    if (getDpi != nullptr && wnd != nullptr) {
        const UINT dpi = getDpi(wnd);
        if (dpi != 0) return static_cast<int>(dpi);
    }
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

DWORD FormStyle(TBorder border) {
    return border == TBorder::ToolWindow ? WS_POPUP | WS_CAPTION | WS_SYSMENU
                                         : WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
}

DWORD FormExStyle(TBorder border) { return border == TBorder::ToolWindow ? WS_EX_TOOLWINDOW : 0; }

const char* const kOKRows[] = {
    "................",
    "................",
    "................",
    "............GG..",
    "...........GGG..",
    "..........GGG...",
    ".........GGG....",
    "..G.....GGG.....",
    "..GG...GGG......",
    "..GGG.GGG.......",
    "...GGGGG........",
    "....GGG.........",
    ".....G..........",
    "................",
    "................",
    "................",
};

std::int32_t OKColor(char c) { return c == 'G' ? 0x008000 : -1; }

}  // namespace

const TGlyph kGlyphOK{16, 16, kOKRows, OKColor};

namespace {
bool IsButton(const TControlDef& c) { return c.Kind == TKind::Button || c.Kind == TKind::BitBtn; }
}  // namespace

TForm::TForm(const TFormDef& def, std::span<const TControlDef> controls) : def_(def), defs_(controls) {
    colors_.assign(defs_.size(), GetSysColor(COLOR_BTNFACE));
    Application.RegisterForm(this);
}

TForm::~TForm() {
    Application.UnregisterForm(this);
    if (handle_ != nullptr) {
        SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    for (const TFontEntry& f : fonts_) DeleteObject(f.Handle);
    for (HICON g : glyphs_) DestroyIcon(g);
}

void TForm::CreateHandle() {
    HINSTANCE inst = GetModuleHandleA(nullptr);
    WNDCLASSA wc{};
    if (!GetClassInfoA(inst, def_.ClassName, &wc)) {
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = StaticWndProc;
        wc.hInstance = inst;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hIcon = LoadIconA(inst, MAKEINTRESOURCEA(1));
        wc.lpszClassName = def_.ClassName;
        RegisterClassA(&wc);
    }
    const DWORD style = FormStyle(def_.Border);
    handle_ = CreateWindowExA(FormExStyle(def_.Border) | WS_EX_CONTROLPARENT, def_.ClassName, def_.Caption,
                              style, CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, Application.Handle(), nullptr,
                              inst, this);
    dpi_ = WindowDpi(handle_);

    controls_.reserve(defs_.size());
    for (size_t i = 0; i < defs_.size(); ++i) {
        const TControlDef& c = defs_[i];
        const char* cls = "STATIC";
        DWORD cs = WS_CHILD | WS_VISIBLE;
        switch (c.Kind) {
            case TKind::GroupBox:
                cls = "BUTTON";
                cs |= BS_GROUPBOX;
                break;
            case TKind::Label:  // drawn by the form: one line, never wrapped
            case TKind::Panel:
                cs |= SS_OWNERDRAW;
                break;
            case TKind::Button:
            case TKind::BitBtn:
                cls = "BUTTON";
                cs |= WS_TABSTOP | ((c.Flags & kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
                break;
        }
        HWND ctl = CreateWindowExA(0, cls, c.Text, cs, 0, 0, 0, 0, handle_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), inst, nullptr);
        controls_.push_back(ctl);
        if (c.Hint != nullptr) {
            if (hints_ == nullptr)
                hints_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0,
                                         0, handle_, nullptr, inst, nullptr);
            TTTOOLINFOA ti{};
            ti.cbSize = sizeof ti;
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.hwnd = handle_;
            ti.uId = reinterpret_cast<UINT_PTR>(ctl);
            ti.lpszText = const_cast<char*>(c.Hint);
            SendMessageA(hints_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }
    Layout();
}

HFONT TForm::Font(const TFontDef& def) {
    for (const TFontEntry& f : fonts_)
        if (f.Def == &def) return f.Handle;
    HFONT font = CreateFontA(-Scale(def.Height), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             def.Face);
    fonts_.push_back({&def, font});
    return font;
}

// Places the window and its controls for the current DPI.
void TForm::Layout() {
    for (const TFontEntry& f : fonts_) DeleteObject(f.Handle);
    fonts_.clear();
    for (HICON g : glyphs_) DestroyIcon(g);
    glyphs_.clear();

    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_EXSTYLE));
    RECT r{0, 0, Scale(def_.ClientWidth), Scale(def_.ClientHeight)};
    AdjustRect(r, style, exStyle, dpi_);
    SetWindowPos(handle_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(def_.Font)), FALSE);

    for (size_t i = 0; i < defs_.size(); ++i) {
        const TControlDef& c = defs_[i];
        int left = c.Left, top = c.Top;
        for (int p = c.Parent; p >= 0; p = defs_[static_cast<size_t>(p)].Parent) {
            left += defs_[static_cast<size_t>(p)].Left;
            top += defs_[static_cast<size_t>(p)].Top;
        }
        SetWindowPos(controls_[i], nullptr, Scale(left), Scale(top), Scale(c.Width), Scale(c.Height),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // A control without a font of its own takes its container's, as far up as the form.
        const TFontDef* font = c.Font;
        for (int p = c.Parent; font == nullptr && p >= 0; p = defs_[static_cast<size_t>(p)].Parent)
            font = defs_[static_cast<size_t>(p)].Font;
        SendMessageA(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(Font(font ? *font : def_.Font)), TRUE);
        if (c.Glyph != nullptr) {
            const TGlyph& g = *c.Glyph;
            // Whole multiples keep the pixel art crisp.
            const int scale = std::max(1, (dpi_ + 48) / 96);
            HICON icon = PixelIcon(g.Width, g.Height, scale,
                                   [&g](int row, int column) { return g.Color(g.Rows[row][column]); });
            glyphs_.push_back(icon);
            SendMessageA(controls_[i], BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
        }
    }
}

void TForm::Show() {
    if (!Visible()) {
        FormShow();
        if (ScreenCenter && !shownOnce_) {
            RECT r;
            GetWindowRect(handle_, &r);
            const int w = r.right - r.left, h = r.bottom - r.top;
            const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
            const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
            SetWindowPos(handle_, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        shownOnce_ = true;
        ShowWindow(handle_, SW_SHOW);
        Application.FormVisibilityChanged();
    }
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::Hide() {
    if (!Visible()) return;
    FormHide();
    ShowWindow(handle_, SW_HIDE);
    Application.FormVisibilityChanged();
}

std::string TForm::ControlText(int index) const {
    HWND ctl = Control(index);
    std::string text(static_cast<size_t>(GetWindowTextLengthA(ctl)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(ctl, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TForm::SetControlText(int index, const std::string& text) {
    if (ControlText(index) == text) return;
    SetWindowTextA(Control(index), text.c_str());
    InvalidateRect(Control(index), nullptr, TRUE);
}

void TForm::SetControlColor(int index, TColor color) {
    colors_[static_cast<size_t>(index)] = color;
    InvalidateRect(Control(index), nullptr, TRUE);
}

int TForm::ButtonIndex(unsigned flag) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (IsButton(defs_[i]) && (defs_[i].Flags & flag)) return static_cast<int>(i);
    return -1;
}

void TForm::RestoreFocus() {
    HWND target = focus_ != nullptr && IsWindowVisible(focus_) ? focus_ : GetNextDlgTabItem(handle_, nullptr, FALSE);
    if (target != nullptr) SetFocus(target);
}

// Labels and panels. A label is one line of text, centred or from the left, cut at
// its edges; a panel is a coloured square, raised where it says so.
void TForm::DrawItem(const DRAWITEMSTRUCT& item) {
    RECT r = item.rcItem;
    const size_t index = static_cast<size_t>(item.CtlID - 100);
    SetDCBrushColor(item.hDC, colors_[index]);
    FillRect(item.hDC, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    const TControlDef& c = defs_[index];
    if (c.Kind == TKind::Panel) {
        if (c.Flags & kRaised) DrawEdge(item.hDC, &r, BDR_RAISEDINNER, BF_RECT);
        return;
    }
    const std::string text = ControlText(static_cast<int>(index));
    HGDIOBJ old = SelectObject(item.hDC, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(item.hDC, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_EXPANDTABS | ((c.Flags & kCentered) ? DT_CENTER : DT_LEFT));
    SelectObject(item.hDC, old);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) { return Inherited(msg, wParam, lParam); }

// The toolkit's own handling of a form's messages.
LRESULT TForm::Inherited(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CLOSE: {
            TCloseAction action = TCloseAction::caHide;
            FormClose(action);
            if (action == TCloseAction::caHide) Hide();
            return 0;
        }
        case WM_COMMAND: {
            // Enter and Escape arrive as IDOK and IDCANCEL: the default and the cancel
            // button, where the form has them.
            int id = LOWORD(wParam);
            if (id == IDOK) id = 100 + ButtonIndex(kDefault);
            if (id == IDCANCEL) id = 100 + ButtonIndex(kCancel);
            if (id >= 100 && id < 100 + static_cast<int>(defs_.size()))
                Click(id - 100);
            else
                return DefWindowProcA(handle_, msg, wParam, lParam);
            return 0;
        }
        case DM_GETDEFID: {
            // Enter presses the focused push button, otherwise the default button.
            HWND focus = GetFocus();
            for (size_t i = 0; i < defs_.size(); ++i)
                if (controls_[i] == focus && IsButton(defs_[i]))
                    return MAKELRESULT(100 + i, DC_HASDEFID);
            const int def = ButtonIndex(kDefault);
            return def < 0 ? 0 : MAKELRESULT(100 + def, DC_HASDEFID);
        }
        case WM_TIMER:
            Timer(wParam);
            return 0;
        case WM_ACTIVATE:
            // As a dialog box does: the focus goes back where it was when the form
            // was left, or to the first control that takes it.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(handle_, focus)) focus_ = focus;
            } else {
                RestoreFocus();
            }
            return 0;
        case WM_SETFOCUS:
            RestoreFocus();
            return 0;
        case WM_DRAWITEM:
            DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            Layout();
            const RECT* r = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(handle_, nullptr, r->left, r->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        default:
            return DefWindowProcA(handle_, msg, wParam, lParam);
    }
}

LRESULT CALLBACK TForm::StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* form = static_cast<TForm*>(cs->lpCreateParams);
        form->handle_ = wnd;
        SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (form == nullptr) return DefWindowProcA(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    Guarded([&] { result = form->WndProc(msg, wParam, lParam); });
    return result;
}

}  // namespace quorvel
