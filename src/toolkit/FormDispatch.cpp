// The form's messages: one window procedure, each message handed to a named member.
#include "toolkit/Form.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include "base/Text.h"
#include "toolkit/Application.h"
#include "toolkit/FormParts.h"

namespace quorvel {

LRESULT CALLBACK TForm::StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* form = static_cast<TForm*>(cs->lpCreateParams);
        form->handle_ = wnd;
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (form == nullptr) return DefWindowProcW(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    form->app_.Guarded([&] { result = form->Dispatch(msg, wParam, lParam); });
    return result;
}

// What the toolkit answers of a form's messages, after the form's own table.
constinit const TRoute TForm::ToolkitMessages[] = {
    {WM_CLOSE, nullptr, Routed<&TForm::OnCloseMessage>},
    {WM_COMMAND, nullptr, Routed<&TForm::OnCommand>},
    {WM_NOTIFY, nullptr, Routed<&TForm::OnNotify>},
    {DM_GETDEFID, nullptr, Routed<&TForm::OnDefaultId>},
    {WM_ACTIVATE, nullptr, Routed<&TForm::OnActivate>},
    {WM_SETFOCUS, nullptr, Routed<&TForm::RestoreFocus>},
    {WM_DRAWITEM, nullptr, Routed<&TForm::OnDrawItem>},
    {WM_CTLCOLORSTATIC, nullptr, Routed<&TForm::OnStaticColor>},
    {WM_CTLCOLORBTN, nullptr, Routed<&TForm::OnButtonColor>},
    {WM_ERASEBKGND, nullptr, Routed<&TForm::OnEraseBackground>},
    {WM_PRINTCLIENT, nullptr, Routed<&TForm::OnPrintClient>},
    {WM_THEMECHANGED, nullptr, Routed<&TForm::OnThemeChanged>},
    {WM_SYSCOLORCHANGE, nullptr, Routed<&TForm::OnThemeChanged>},
    {WM_DPICHANGED, nullptr, Routed<&TForm::DpiChanged>},
    {WM_SETTINGCHANGE, nullptr, Routed<&TForm::OnSettingChange>},
    {WM_GETMINMAXINFO, nullptr, Routed<&TForm::OnMinMaxInfo>},
};

std::span<const TRoute> TForm::ToolkitRoutes() { return ToolkitMessages; }

// The form's own table first, then the toolkit's.
LRESULT TForm::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (map_.Answer(msg, wParam, lParam, result)) return result;
    return ToolkitHandling(msg, wParam, lParam);
}

// The toolkit's table, then what every window of the program answers alike, then the
// system's handling.
LRESULT TForm::ToolkitHandling(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (toolkit_.Answer(msg, wParam, lParam, result) || app_.AnswerShared(msg, wParam, lParam, result)) return result;
    return DefWindowProcW(handle_, msg, wParam, lParam);
}

void TForm::OnCloseMessage() {
    TCloseAction action = TCloseAction::caHide;
    FormClose(action);
    if (action == TCloseAction::caHide) Hide();
}

// A command counts only when it comes from the control itself, or Enter and Escape from
// the dialog manager (IDOK and IDCANCEL: the default and the cancel button, where the form
// has them). Anything else, whoever sends it and whether or not the controls (or those of
// its page) exist yet, is ignored.
LRESULT TForm::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    int index = id - kControlIdBase;
    const bool key = std::exchange(inDialogKey_, false);  // one command per key, no more
    if (key && (id == IDOK || id == IDCANCEL)) {
        index = ButtonIndex(id == IDOK ? kDefault : kCancel);
    } else if (index < 0 || index >= static_cast<int>(controls_.size()) || lParam == 0 ||
               controls_[static_cast<size_t>(index)] != reinterpret_cast<HWND>(lParam)) {
        return 0;
    }
    if (index >= 0 && made_) Command(index, HIWORD(wParam));
    return 0;
}

// Notifications come from the form's own controls, sent on this thread; the same message
// from anywhere else carries a pointer that means nothing here.
LRESULT TForm::OnNotify(WPARAM, LPARAM lParam) {
    if (lParam == 0 || InSendMessageEx(nullptr) != ISMEX_NOSEND) return 0;
    return Notify(*reinterpret_cast<const NMHDR*>(lParam), lParam);
}

// Enter presses the focused push button, otherwise the default button.
LRESULT TForm::OnDefaultId() {
    const int focused = Index(GetFocus());
    if (focused >= 0 && Traits(defs_[static_cast<size_t>(focused)].Kind).PushButton)
        return MAKELRESULT(kControlIdBase + focused, DC_HASDEFID);
    const int def = ButtonIndex(kDefault);
    return def < 0 ? 0 : MAKELRESULT(kControlIdBase + def, DC_HASDEFID);
}

// As a dialog box does: the focus goes back where it was when the form was left, or to
// the first control that takes it.
void TForm::OnActivate(WPARAM state, LPARAM) {
    if (LOWORD(state) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(handle_, focus)) focus_ = focus;
    } else {
        RestoreFocus();
    }
}

// Only the form's own owner-drawn controls, on this thread, are drawn.
LRESULT TForm::OnDrawItem(WPARAM, LPARAM lParam) {
    if (lParam == 0 || InSendMessageEx(nullptr) != ISMEX_NOSEND) return FALSE;
    const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    const size_t index = static_cast<size_t>(item.CtlID) - kControlIdBase;
    if (item.CtlType != ODT_STATIC || index >= controls_.size() || controls_[index] != item.hwndItem) return FALSE;
    DrawItem(item);
    return TRUE;
}

LRESULT TForm::OnStaticColor(WPARAM dc, LPARAM control) { return ControlColor(WM_CTLCOLORSTATIC, dc, control); }
LRESULT TForm::OnButtonColor(WPARAM dc, LPARAM control) { return ControlColor(WM_CTLCOLORBTN, dc, control); }

// Labels, check boxes, radio buttons and group boxes show what lies behind them, and write
// in the face's text colour (drawn without visual styles, as in high contrast, a control
// writes in the colour it is given here); an edit (read-only or disabled, it asks here
// too) keeps its own look.
LRESULT TForm::ControlColor(UINT msg, WPARAM wParam, LPARAM lParam) {
    HDC dc = reinterpret_cast<HDC>(wParam);
    const int index = Index(reinterpret_cast<HWND>(lParam));
    if (index < 0 || Traits(defs_[static_cast<size_t>(index)].Kind).TakesText)
        return DefWindowProcW(handle_, msg, wParam, lParam);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    return reinterpret_cast<LRESULT>(Background(static_cast<size_t>(index), dc));
}

LRESULT TForm::OnEraseBackground(WPARAM dc, LPARAM) {
    PaintBackground(reinterpret_cast<HDC>(dc));
    return TRUE;
}

// Themed controls ask for what lies behind them this way.
void TForm::OnPrintClient(WPARAM dc, LPARAM what) {
    if (what & PRF_ERASEBKGND) PaintBackground(reinterpret_cast<HDC>(dc));
}

void TForm::OnThemeChanged() {
    DropPageBrushes();
    RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TForm::Command(int index, WORD code) {
    const size_t i = static_cast<size_t>(index);
    const TKindTraits& kind = Traits(defs_[i].Kind);
    if (kind.TakesText) {
        if (code == EN_CHANGE && !settingText_) {
            texts_[i] = WindowText(controls_[i]);
            RunHandler(i);
        }
        return;
    }
    if (defs_[i].Kind == TKind::ComboBox) {
        // A line chosen in the open list counts when the list closes: a handler that
        // changes the window while the person is still choosing would close the list under
        // the keys, and the Enter that was to close it would press the default button.
        if (code != CBN_SELCHANGE && code != CBN_CLOSEUP) return;
        if (SendMessageW(controls_[i], CB_GETDROPPEDSTATE, 0, 0)) return;
        const int line = static_cast<int>(SendMessageW(controls_[i], CB_GETCURSEL, 0, 0));
        if (line == selected_[i]) return;
        selected_[i] = line;
        RunHandler(i);
        return;
    }
    if (code != BN_CLICKED) return;
    if (kind.Toggle) {
        // Only a change of state counts; a radio button's partners were unchecked by it.
        const bool now = SendMessageA(controls_[i], BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (now == checked_[i]) return;
        const bool radio = defs_[i].Kind == TKind::RadioButton;
        if (radio) {
            const auto [first, last] = RadioGroup(i);
            for (size_t j = first; j <= last; ++j) checked_[j] = false;
        }
        checked_[i] = now;
        if (!radio || now) RunHandler(i);
        return;
    }
    if (kind.PushButton) RunHandler(i);
}

LRESULT TForm::Notify(const NMHDR& n, LPARAM lParam) {
    if (!Owns(n.hwndFrom)) return 0;
    if (n.code == TCN_SELCHANGE) {
        // A click on a tab or an arrow key on the tab control: the page follows the tab.
        const int tabControl = Index(n.hwndFrom);
        if (tabControl >= 0)
            PageChanged(static_cast<size_t>(tabControl),
                        static_cast<int>(SendMessageA(n.hwndFrom, TCM_GETCURSEL, 0, 0)));
        return 0;
    }
    if (n.code == UDN_DELTAPOS) {
        // The arrows (and the arrow keys) step the field's value within its range; the
        // arrows keep no value of their own.
        for (size_t i = 0; i < spins_.size(); ++i)
            if (spins_[i] == n.hwndFrom) {
                const auto* d = reinterpret_cast<const NMUPDOWN*>(lParam);
                const int before = SpinValue(static_cast<int>(i));
                SetSpinValue(static_cast<int>(i), before + d->iDelta);
                if (SpinValue(static_cast<int>(i)) != before) RunHandler(i);  // a person's step
            }
        return 1;
    }
    return 0;
}

// Labels and panels. A label is one line of text, centred or from the left, ending in an
// ellipsis where it does not fit; a panel is a square of its colour, raised where it says
// so. Either shows what lies behind it where it has no colour of its own.
void TForm::DrawItem(const DRAWITEMSTRUCT& item) {
    RECT r = item.rcItem;
    const size_t index = static_cast<size_t>(item.CtlID) - kControlIdBase;
    if (defs_[index].Kind == TKind::Drawing) {
        PaintDrawing(item);
        return;
    }
    if (colors_[index] == CLR_INVALID) {
        FillRect(item.hDC, &r, Background(index, item.hDC));
    } else {
        SetDCBrushColor(item.hDC, colors_[index]);
        FillRect(item.hDC, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    }
    const TControlDef& c = defs_[index];
    if (c.Kind == TKind::Panel) {
        if (c.Flags & kRaised) DrawEdge(item.hDC, &r, BDR_RAISEDINNER, BF_RECT);
        return;
    }
    if (c.Kind != TKind::Label) return;
    const std::wstring text = Widen(ControlText(static_cast<int>(index)));
    HGDIOBJ old = SelectObject(item.hDC, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor((item.itemState & ODS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    InflateRect(&r, -Scale(kLabelPadding), 0);  // as the layout measured it: a pixel clear of each side
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &r,
              DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS | DT_END_ELLIPSIS | ((c.Flags & kCentered) ? DT_CENTER : DT_LEFT));
    SelectObject(item.hDC, old);
}

// A drawing's picture is drawn in memory and shown whole, so it does not flicker; it is
// kept and shown again as it is until the program says it changed (Repaint) or what it is
// drawn on changes (DPI, theme, colours, size).
void TForm::PaintDrawing(const DRAWITEMSTRUCT& item) {
    const size_t index = static_cast<size_t>(item.CtlID) - kControlIdBase;
    RECT r;
    GetClientRect(item.hwndItem, &r);
    const int w = std::max<LONG>(r.right, 1), h = std::max<LONG>(r.bottom, 1);
    TPicture& picture = pictures_[index];
    HDC memory = CreateCompatibleDC(item.hDC);
    if (picture.Bitmap == nullptr || picture.Width != w || picture.Height != h) {
        picture = {TBitmapHandle(CreateCompatibleBitmap(item.hDC, w, h)), w, h};
        const HGDIOBJ oldBitmap = SelectObject(memory, picture.Bitmap.get());
        FillRect(memory, &r, Background(index, memory));
        const HGDIOBJ oldFont =
            SelectObject(memory, reinterpret_cast<HFONT>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)));
        SetBkMode(memory, TRANSPARENT);
        SetTextColor(memory, GetSysColor(COLOR_BTNTEXT));
        PaintControl(static_cast<int>(index), memory, r);
        SelectObject(memory, oldFont);
        SelectObject(memory, oldBitmap);
    }
    const HGDIOBJ oldBitmap = SelectObject(memory, picture.Bitmap.get());
    BitBlt(item.hDC, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
}

HBRUSH TForm::Background(size_t index, HDC dc) {
    const int sheet = SheetOf(index);
    if (sheet < 0) return GetSysColorBrush(COLOR_BTNFACE);
    return PageBrush(static_cast<size_t>(defs_[static_cast<size_t>(sheet)].Parent), dc, controls_[index]);
}

// The page's background as its tab control paints it, themed or classic: the control
// drawn once into a bitmap, used as a brush whose pattern starts at the control's corner.
HBRUSH TForm::PageBrush(size_t tabControl, HDC dc, HWND drawnIn) {
    HWND tab = controls_[tabControl];
    TBrushHandle& brush = pageBrushes_[tabControl];
    if (brush == nullptr) {
        // A themed tab control asks its parent for what lies behind it while it draws
        // (WM_PRINTCLIENT back to us): that is the form's face, not the page again, or each
        // drawing would start another until the system gives up.
        if (drawingPage_) return GetSysColorBrush(COLOR_BTNFACE);
        drawingPage_ = true;
        RECT r;
        GetClientRect(tab, &r);
        HDC screen = GetDC(tab);
        HDC memory = CreateCompatibleDC(screen);
        const TBitmapHandle bitmap(CreateCompatibleBitmap(screen, std::max<LONG>(r.right, 1), std::max<LONG>(r.bottom, 1)));
        const HGDIOBJ old = SelectObject(memory, bitmap.get());
        FillRect(memory, &r, GetSysColorBrush(COLOR_BTNFACE));  // where it paints nothing of its own
        SendMessageA(tab, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT | PRF_ERASEBKGND);
        drawingPage_ = false;
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(tab, screen);
        brush.reset(CreatePatternBrush(bitmap.get()));  // copies the bitmap
    }
    POINT corner{0, 0};
    MapWindowPoints(tab, drawnIn, &corner, 1);
    LPtoDP(dc, &corner, 1);
    SetBrushOrgEx(dc, corner.x, corner.y, nullptr);
    return brush.get();
}

// The form's face, and over each tab control's area its page: what themed controls ask
// for when they draw what lies behind them.
void TForm::PaintBackground(HDC dc) {
    RECT r;
    GetClientRect(handle_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (defs_[i].Kind != TKind::TabControl || controls_[i] == nullptr) continue;
        RECT tab;
        GetWindowRect(controls_[i], &tab);
        MapWindowPoints(nullptr, handle_, reinterpret_cast<POINT*>(&tab), 2);
        FillRect(dc, &tab, PageBrush(i, dc, handle_));
    }
}

void TForm::DropPageBrushes() {
    for (TBrushHandle& brush : pageBrushes_) brush.reset();
    for (TPicture& picture : pictures_) picture.Bitmap.reset();  // drawn over the page's background
}

void TForm::RestoreFocus() {
    HWND target = focus_ != nullptr && IsWindowVisible(focus_) ? focus_ : GetNextDlgTabItem(handle_, nullptr, FALSE);
    if (target != nullptr) SetFocus(target);
}

}  // namespace quorvel
