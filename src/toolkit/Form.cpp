#include "toolkit/Form.h"

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "toolkit/Application.h"
#include "toolkit/PixelArt.h"

namespace quorvel {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// 50 % to 1000 %: anything else is no DPI of a screen.
constexpr int kMinDpi = 48;
constexpr int kMaxDpi = 960;

FARPROC User32Proc(const char* name) {
    return GetProcAddress(GetModuleHandleA("user32.dll"), name);
}

// The DPI of the monitor the window is on (Windows 10 and later), or 0 where the system
// cannot tell.
int MonitorDpi(HWND wnd) {
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(
        reinterpret_cast<void*>(User32Proc("GetDpiForWindow")));
    return getDpi != nullptr && wnd != nullptr ? static_cast<int>(getDpi(wnd)) : 0;
}

// The window's DPI: its monitor's, else the system's.
int WindowDpi(HWND wnd) {
    if (const int dpi = MonitorDpi(wnd); dpi != 0) return dpi;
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
    switch (border) {
        case TBorder::Single: return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        case TBorder::Dialog: return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
        default: return WS_POPUP | WS_CAPTION | WS_SYSMENU;
    }
}

DWORD FormExStyle(TBorder border) {
    return border == TBorder::ToolWindow ? WS_EX_TOOLWINDOW : border == TBorder::Dialog ? WS_EX_DLGMODALFRAME : 0;
}


bool IsButton(const TControlDef& c) { return c.Kind == TKind::Button || c.Kind == TKind::BitBtn; }
bool IsEdit(const TControlDef& c) { return c.Kind == TKind::Edit || c.Kind == TKind::SpinEdit; }

// The disabled look of a glyph: its colours as greys, lighter.
std::int32_t Greyed(std::int32_t c) {
    if (c < 0) return c;
    const int y = (((c >> 16) & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
    const int g = 128 + y / 2;
    return (g << 16) | (g << 8) | g;
}

// The whole text as a decimal number, sign allowed; a huge one saturates.
bool ParseNumber(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() + text.size() && end != text.c_str();
}

// "&Save" -> 's'; 0 without an accelerator.
char AcceleratorOf(const char* text) {
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (p[0] != '&' || p[1] == '\0') continue;
        if (p[1] != '&') return static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
        ++p;  // "&&" is a plain ampersand
    }
    return 0;
}

}  // namespace

TForm::TForm(const TFormDef& def, std::span<const TControlDef> controls) : def_(def), defs_(controls) {
    colors_.assign(defs_.size(), GetSysColor(COLOR_BTNFACE));
    checked_.assign(defs_.size(), false);
    Application.RegisterForm(this);
}

TForm::~TForm() {
    Application.UnregisterForm(this);
    if (handle_ != nullptr) {
        SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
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
    handle_ = CreateWindowExA(FormExStyle(def_.Border) | WS_EX_CONTROLPARENT, def_.ClassName, def_.Caption,
                              FormStyle(def_.Border), CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, Application.Handle(),
                              nullptr, inst, this);
    dpi_ = WindowDpi(handle_);

    // Every control is a child of the form itself, in table order, which is the tab
    // order; containers only shift the positions of what they hold.
    controls_.reserve(defs_.size());
    spins_.assign(defs_.size(), nullptr);
    for (size_t i = 0; i < defs_.size(); ++i) {
        const TControlDef& c = defs_[i];
        const char* cls = "STATIC";
        DWORD cs = WS_CHILD | WS_VISIBLE;
        DWORD ex = 0;
        switch (c.Kind) {
            case TKind::GroupBox:
                cls = "BUTTON";
                cs |= BS_GROUPBOX | WS_GROUP;
                break;
            case TKind::Label:  // drawn by the form: one line, never wrapped
            case TKind::Panel:
            case TKind::TabSheet:
                cs |= SS_OWNERDRAW;
                break;
            case TKind::Button:
            case TKind::BitBtn:
                cls = "BUTTON";
                cs |= WS_TABSTOP | WS_GROUP | ((c.Flags & kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
                break;
            case TKind::CheckBox:
                cls = "BUTTON";
                cs |= WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX;
                break;
            case TKind::RadioButton: {
                // The radio buttons of one container are one group.
                cls = "BUTTON";
                cs |= BS_AUTORADIOBUTTON;
                const bool first = i == 0 || defs_[i - 1].Kind != TKind::RadioButton || defs_[i - 1].Parent != c.Parent;
                if (first) cs |= WS_GROUP | WS_TABSTOP;
                break;
            }
            case TKind::Edit:
            case TKind::SpinEdit:
                cls = "EDIT";
                cs |= WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL;
                ex = WS_EX_CLIENTEDGE;
                break;
            case TKind::PageControl:
                cls = WC_TABCONTROLA;
                cs |= WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS | ((c.Flags & kHotTrack) ? TCS_HOTTRACK : 0);
                break;
        }
        const char* text = c.Kind == TKind::SpinEdit ? "0" : c.Text;
        HWND ctl = CreateWindowExA(ex, cls, text, cs, 0, 0, 0, 0, handle_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlIdBase + i)), inst, nullptr);
        controls_.push_back(ctl);
        if (c.Flags & kDisabled) EnableWindow(ctl, FALSE);
        // Pages in the window's own colour, as the labels and panels on them are.
        if (c.Kind == TKind::PageControl) SetWindowTheme(ctl, L"", L"");
        if (c.Flags & kChecked) {
            SendMessageA(ctl, BM_SETCHECK, BST_CHECKED, 0);
            checked_[i] = true;
        }
        if (c.MaxLength > 0) SendMessageA(ctl, EM_LIMITTEXT, static_cast<WPARAM>(c.MaxLength), 0);
        if (c.Kind == TKind::TabSheet) {
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(c.Text);
            HWND pc = controls_[static_cast<size_t>(c.Parent)];
            SendMessageA(pc, TCM_INSERTITEMA, static_cast<WPARAM>(SendMessageA(pc, TCM_GETITEMCOUNT, 0, 0)),
                         reinterpret_cast<LPARAM>(&item));
        }
        if (c.Kind == TKind::SpinEdit) {
            SetWindowSubclass(ctl, SpinEditProc, 1, reinterpret_cast<DWORD_PTR>(this));
            spins_[i] = CreateWindowExA(0, UPDOWN_CLASSA, nullptr,
                                        WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0, 0, 0, 0, handle_,
                                        nullptr, inst, nullptr);
            SendMessageA(spins_[i], UDM_SETRANGE32, static_cast<WPARAM>(c.Min), c.Max);
        }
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
    ShowPages();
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
    TImageListHandle list(ImageList_Create(g.Width * scale, g.Height * scale, ILC_COLOR32 | ILC_MASK, 6, 0));
    auto image = [&](bool disabled) {
        return PixelIcon(g.Width, g.Height, scale, [&](int row, int column) {
            const std::int32_t c = g.Color(g.Rows[row][column]);
            return disabled ? Greyed(c) : c;
        });
    };
    const TIconHandle normal(image(false)), disabled(image(true));
    // One image a button state: normal, hot, pressed, disabled, default, stylus hot.
    for (HICON icon : {normal.get(), normal.get(), normal.get(), disabled.get(), normal.get(), normal.get()})
        ImageList_AddIcon(list.get(), icon);
    BUTTON_IMAGELIST bil{list.get(), {Scale(2), 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
    SendMessageA(controls_[index], BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&bil));
    glyphs_.push_back(std::move(list));
}

// Places the window and its controls for the current DPI. The fonts and glyphs of the
// last layout stay alive until the controls hold the new ones.
void TForm::Layout() {
    const std::vector<TFontEntry> oldFonts = std::move(fonts_);
    const std::vector<TImageListHandle> oldGlyphs = std::move(glyphs_);
    fonts_.clear();
    glyphs_.clear();

    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(handle_, GWL_EXSTYLE));
    RECT r{0, 0, Scale(def_.ClientWidth), Scale(def_.ClientHeight)};
    AdjustRect(r, style, exStyle, dpi_);
    SetWindowPos(handle_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font(def_.Font)), FALSE);

    // Device positions of each control's top-left corner, parents before children.
    std::vector<POINT> origin(defs_.size());
    for (size_t i = 0; i < defs_.size(); ++i) {
        const TControlDef& c = defs_[i];
        HWND ctl = controls_[i];
        HFONT font = Font(FontOf(i));
        SendMessageA(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        const POINT base = c.Parent < 0 ? POINT{0, 0} : origin[static_cast<size_t>(c.Parent)];
        int w = Scale(c.Width), h = Scale(c.Height);
        if (c.Kind == TKind::TabSheet) {
            // A page fills its page control's display area.
            RECT pc;
            GetWindowRect(controls_[static_cast<size_t>(c.Parent)], &pc);
            RECT area{0, 0, pc.right - pc.left, pc.bottom - pc.top};
            SendMessageA(controls_[static_cast<size_t>(c.Parent)], TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
            origin[i] = {base.x + area.left, base.y + area.top};
            w = area.right - area.left;
            h = area.bottom - area.top;
        } else {
            origin[i] = {base.x + Scale(c.Left), base.y + Scale(c.Top)};
        }
        if (c.Kind == TKind::Label && (c.Flags & kAutoSize)) {
            HDC dc = GetDC(ctl);
            HGDIOBJ old = SelectObject(dc, font);
            RECT t{0, 0, 0, 0};
            DrawTextA(dc, c.Text, -1, &t, DT_CALCRECT | DT_SINGLELINE);
            SelectObject(dc, old);
            ReleaseDC(ctl, dc);
            w = t.right;
            h = t.bottom;
        }
        SetWindowPos(ctl, nullptr, origin[i].x, origin[i].y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        if (spins_[i] != nullptr) {
            // The arrows sit inside the right end of the field, as one control.
            const int arrows = std::min(Scale(16), w / 2);
            SetWindowPos(ctl, nullptr, 0, 0, w - arrows, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            SetWindowPos(spins_[i], ctl, origin[i].x + w - arrows, origin[i].y, arrows, h, SWP_NOACTIVATE);
            SendMessageA(spins_[i], UDM_SETBUDDY, reinterpret_cast<WPARAM>(ctl), 0);
        }
        if (c.Glyph != nullptr) SetGlyph(i, *c.Glyph);
    }
}

int TForm::IndexOf(const char* name) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (std::string(defs_[i].Name) == name) return static_cast<int>(i);
    return -1;
}

int TForm::Index(HWND control) const {
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i] == control) return static_cast<int>(i);
    return -1;
}

bool TForm::Owns(HWND control) const {
    return control != nullptr && (std::find(controls_.begin(), controls_.end(), control) != controls_.end() ||
                                  std::find(spins_.begin(), spins_.end(), control) != spins_.end());
}

int TForm::SheetOf(size_t index) const {
    for (int i = defs_[index].Parent; i >= 0; i = defs_[static_cast<size_t>(i)].Parent)
        if (defs_[static_cast<size_t>(i)].Kind == TKind::TabSheet) return i;
    return -1;
}

int TForm::ActivePage(int pageControl) const {
    return static_cast<int>(SendMessageA(Control(pageControl), TCM_GETCURSEL, 0, 0));
}

void TForm::SetActivePage(int pageControl, int page) {
    SendMessageA(Control(pageControl), TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    ShowPages();
}

// Only the controls of the active page of each page control are shown.
void TForm::ShowPages() {
    for (size_t i = 0; i < defs_.size(); ++i) {
        bool shown = true;
        for (int sheet = SheetOf(i); sheet >= 0; sheet = SheetOf(static_cast<size_t>(sheet))) {
            const int pc = defs_[static_cast<size_t>(sheet)].Parent;
            int page = 0;
            for (int j = 0; j < sheet; ++j)
                if (defs_[static_cast<size_t>(j)].Kind == TKind::TabSheet && defs_[static_cast<size_t>(j)].Parent == pc)
                    ++page;
            if (ActivePage(pc) != page) shown = false;
        }
        if (defs_[i].Kind == TKind::TabSheet) shown = false;  // a page has no window of its own to show
        ShowWindow(controls_[i], shown ? SW_SHOWNA : SW_HIDE);
        if (spins_[i] != nullptr) ShowWindow(spins_[i], shown ? SW_SHOWNA : SW_HIDE);
    }
}

void TForm::Show() {
    if (!visible_) {
        FormShow();
        // The toolkit's screen centring, at the first show only.
        if (!shownOnce_) {
            RECT r;
            GetWindowRect(handle_, &r);
            const int w = r.right - r.left, h = r.bottom - r.top;
            const int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
            const int y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
            SetWindowPos(handle_, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        shownOnce_ = true;
        visible_ = true;
        ShowWindow(handle_, SW_SHOW);
        Application.FormVisibilityChanged();
    }
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::Hide() {
    if (!visible_) return;
    FormHide();
    visible_ = false;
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
    SetWindowTextA(Control(index), text.c_str());  // an edit reports the change itself
    InvalidateRect(Control(index), nullptr, TRUE);
}

void TForm::SetControlColor(int index, TColor color) {
    colors_[static_cast<size_t>(index)] = color;
    InvalidateRect(Control(index), nullptr, TRUE);
}

void TForm::SetChecked(int index, bool checked) {
    const size_t i = static_cast<size_t>(index);
    if (checked_[i] == checked) return;
    if (defs_[i].Kind == TKind::RadioButton && checked) {
        for (size_t j = 0; j < defs_.size(); ++j)
            if (j != i && defs_[j].Kind == TKind::RadioButton && defs_[j].Parent == defs_[i].Parent && checked_[j]) {
                checked_[j] = false;
                SendMessageA(controls_[j], BM_SETCHECK, BST_UNCHECKED, 0);
            }
    }
    checked_[i] = checked;
    SendMessageA(controls_[i], BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    if (defs_[i].Kind == TKind::CheckBox || checked) Click(index);
}

int TForm::SpinValue(int index) const {
    const TControlDef& c = defs_[static_cast<size_t>(index)];
    long v = 0;
    if (!ParseNumber(ControlText(index), v)) v = 0;
    return static_cast<int>(std::clamp<long>(v, c.Min, c.Max));
}

void TForm::SetSpinValue(int index, int value) {
    const TControlDef& c = defs_[static_cast<size_t>(index)];
    SetControlText(index, std::to_string(std::clamp(value, c.Min, c.Max)));
}

int TForm::ButtonIndex(unsigned flag) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (IsButton(defs_[i]) && (defs_[i].Flags & flag)) return static_cast<int>(i);
    return -1;
}

void TForm::UpdateDefaultButton(HWND focus) {
    const int focused = Index(focus);
    const int def = focused >= 0 && IsButton(defs_[static_cast<size_t>(focused)]) ? focused : ButtonIndex(kDefault);
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (!IsButton(defs_[i])) continue;
        const DWORD want = static_cast<int>(i) == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        const auto style = static_cast<DWORD>(GetWindowLongPtrA(controls_[i], GWL_STYLE));
        if ((style & BS_TYPEMASK) != want) SendMessageA(controls_[i], BM_SETSTYLE, want, TRUE);
    }
}

bool TForm::Accelerator(char key) {
    key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    for (size_t i = 0; i < defs_.size(); ++i) {
        const TControlDef& c = defs_[i];
        if (AcceleratorOf(c.Text) != key || !IsWindowVisible(controls_[i])) continue;
        if (c.Kind == TKind::Label) {
            if (c.Focus >= 0 && IsWindowEnabled(Control(c.Focus))) SetFocus(Control(c.Focus));
            return true;
        }
        if (!IsWindowEnabled(controls_[i])) continue;
        if (IsButton(c) || c.Kind == TKind::CheckBox || c.Kind == TKind::RadioButton) {
            if (!IsButton(c)) SetFocus(controls_[i]);
            SendMessageA(controls_[i], BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

// The field of a spin edit: digits and a sign only; Enter refused with a beep, Escape
// ignored; a number outside the range put back into it when the focus leaves.
LRESULT CALLBACK TForm::SpinEditProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR ref) {
    auto* form = reinterpret_cast<TForm*>(ref);
    LRESULT result = 0;
    Guarded([&] {
        switch (msg) {
            case WM_GETDLGCODE:
                if (lParam != 0) {
                    const auto* m = reinterpret_cast<const MSG*>(lParam);
                    if (m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE)) {
                        result = DLGC_WANTMESSAGE | DefSubclassProc(wnd, msg, wParam, lParam);
                        return;
                    }
                }
                break;
            case WM_KEYDOWN:
                if (wParam == VK_RETURN) MessageBeep(MB_OK);
                if (wParam == VK_RETURN || wParam == VK_ESCAPE) return;
                break;
            case WM_CHAR:
                if (wParam == '\r' || wParam == 27) return;
                if (wParam >= ' ' && !(wParam >= '0' && wParam <= '9') && wParam != '-' && wParam != '+') {
                    MessageBeep(MB_OK);
                    return;
                }
                break;
            case WM_KILLFOCUS: {
                // Only a number out of range is corrected; an empty field stays empty.
                const int index = form->Index(wnd);
                long typed = 0;
                if (index >= 0 && ParseNumber(form->ControlText(index), typed) && typed != form->SpinValue(index))
                    form->SetSpinValue(index, form->SpinValue(index));
                break;
            }
            case WM_NCDESTROY:
                RemoveWindowSubclass(wnd, SpinEditProc, id);
                break;
            default:
                break;
        }
        result = DefSubclassProc(wnd, msg, wParam, lParam);
    });
    return result;
}

void TForm::RestoreFocus() {
    HWND target = focus_ != nullptr && IsWindowVisible(focus_) ? focus_ : GetNextDlgTabItem(handle_, nullptr, FALSE);
    if (target != nullptr) SetFocus(target);
}

// Labels and panels. A label is one line of text, centred or from the left, cut at
// its edges; a panel is a coloured square, raised where it says so.
void TForm::DrawItem(const DRAWITEMSTRUCT& item) {
    RECT r = item.rcItem;
    const size_t index = static_cast<size_t>(item.CtlID) - kControlIdBase;
    SetDCBrushColor(item.hDC, colors_[index]);
    FillRect(item.hDC, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    const TControlDef& c = defs_[index];
    if (c.Kind == TKind::Panel) {
        if (c.Flags & kRaised) DrawEdge(item.hDC, &r, BDR_RAISEDINNER, BF_RECT);
        return;
    }
    if (c.Kind != TKind::Label) return;
    const std::string text = ControlText(static_cast<int>(index));
    HGDIOBJ old = SelectObject(item.hDC, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(item.hDC, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_EXPANDTABS | ((c.Flags & kCentered) ? DT_CENTER : DT_LEFT));
    SelectObject(item.hDC, old);
}

void TForm::Command(int index, WORD code) {
    const size_t i = static_cast<size_t>(index);
    const TControlDef& c = defs_[i];
    if (IsEdit(c)) {
        if (code == EN_CHANGE) Change(index);
        return;
    }
    if (code != BN_CLICKED) return;
    if (c.Kind == TKind::CheckBox || c.Kind == TKind::RadioButton) {
        // Only a change of state counts; a radio button's partners were unchecked by it.
        const bool now = SendMessageA(controls_[i], BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (now == checked_[i]) return;
        if (c.Kind == TKind::RadioButton)
            for (size_t j = 0; j < defs_.size(); ++j)
                if (defs_[j].Kind == TKind::RadioButton && defs_[j].Parent == c.Parent) checked_[j] = false;
        checked_[i] = now;
        if (c.Kind == TKind::CheckBox || now) Click(index);
        return;
    }
    if (IsButton(c)) Click(index);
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
            if (id == IDOK) id = kControlIdBase + ButtonIndex(kDefault);
            if (id == IDCANCEL) id = kControlIdBase + ButtonIndex(kCancel);
            if (id >= kControlIdBase && id < kControlIdBase + static_cast<int>(defs_.size()))
                Command(id - kControlIdBase, HIWORD(wParam));
            else
                return DefWindowProcA(handle_, msg, wParam, lParam);
            return 0;
        }
        case WM_NOTIFY:
            // Notifications come from the form's own controls, sent on this thread; the
            // same message from anywhere else carries a pointer that means nothing here.
            if (lParam == 0 || InSendMessageEx(nullptr) != ISMEX_NOSEND) return 0;
            return Notify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
        case DM_GETDEFID: {
            // Enter presses the focused push button, otherwise the default button.
            HWND focus = GetFocus();
            for (size_t i = 0; i < defs_.size(); ++i)
                if (controls_[i] == focus && IsButton(defs_[i])) return MAKELRESULT(kControlIdBase + i, DC_HASDEFID);
            const int def = ButtonIndex(kDefault);
            return def < 0 ? 0 : MAKELRESULT(kControlIdBase + def, DC_HASDEFID);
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
        case WM_DRAWITEM: {
            // Only the form's own owner-drawn controls, on this thread, are drawn.
            if (lParam == 0 || InSendMessageEx(nullptr) != ISMEX_NOSEND) return FALSE;
            const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            const size_t index = static_cast<size_t>(item.CtlID) - kControlIdBase;
            if (item.CtlType != ODT_STATIC || index >= controls_.size() || controls_[index] != item.hwndItem)
                return FALSE;
            DrawItem(item);
            return TRUE;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        case WM_DPICHANGED:
            DpiChanged(wParam, lParam);
            return 0;
        default:
            return DefWindowProcA(handle_, msg, wParam, lParam);
    }
}

LRESULT TForm::Notify(const NMHDR& n, LPARAM lParam) {
    if (!Owns(n.hwndFrom)) return 0;
    if (n.code == TCN_SELCHANGE) ShowPages();
    if (n.code == UDN_DELTAPOS) {
        // The arrows (and the arrow keys) step the field's value within its range; the
        // arrows keep no value of their own.
        for (size_t i = 0; i < spins_.size(); ++i)
            if (spins_[i] == n.hwndFrom) {
                const auto* d = reinterpret_cast<const NMUPDOWN*>(lParam);
                SetSpinValue(static_cast<int>(i), SpinValue(static_cast<int>(i)) + d->iDelta);
            }
        return 1;
    }
    return 0;
}

// The DPI is asked of the system: the message's own could come from anywhere. Where the
// system cannot tell (Windows 8.1), the message's is taken if it is a DPI at all.
void TForm::DpiChanged(WPARAM wParam, LPARAM lParam) {
    int dpi = MonitorDpi(handle_);
    const int asked = HIWORD(wParam);
    if (dpi == 0) dpi = asked >= kMinDpi && asked <= kMaxDpi ? asked : dpi_;
    if (dpi != dpi_) {
        dpi_ = dpi;
        Layout();
    }
    // The suggested place, where the system suggests one.
    if (lParam != 0 && InSendMessageEx(nullptr) == ISMEX_NOSEND) {
        const RECT* r = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(handle_, nullptr, r->left, r->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
