// The form and its controls: creation from the table, showing and hiding, the state the
// program reads and writes (texts, checks, colours, values, pages).
#include "toolkit/Form.h"

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "base/Text.h"
#include "toolkit/Application.h"
#include "toolkit/CommonControls.h"
#include "toolkit/FormParts.h"

namespace quorvel {

namespace {

constexpr TKindTraits kKinds[] = {
    // class, style, extended style, push button, toggle, takes text, owner drawn
    {L"BUTTON", BS_GROUPBOX | WS_GROUP, 0, false, false, false, false},                           // GroupBox
    // A label starts a group, as a dialog's LTEXT does: it ends a run of radio buttons
    // before it, whose arrow keys would otherwise reach it.
    {L"STATIC", SS_OWNERDRAW | WS_GROUP, 0, false, false, false, true},                           // Label
    {L"STATIC", SS_OWNERDRAW, 0, false, false, false, true},                                      // Panel
    {L"BUTTON", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, true, false, false, false},             // Button
    {L"BUTTON", WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, true, false, false, false},             // GlyphButton
    {L"BUTTON", WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0, false, true, false, false},           // CheckBox
    {L"BUTTON", BS_AUTORADIOBUTTON, 0, false, true, false, false},                                // RadioButton
    {L"EDIT", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, false, false, true, false},  // Edit
    {L"EDIT", WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, false, false, true, false},  // SpinEdit
    {WC_TABCONTROLW, WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS, 0, false, false, false, false},    // TabControl
    {L"STATIC", SS_OWNERDRAW, 0, false, false, false, true},                                      // Page
    {L"STATIC", SS_OWNERDRAW | SS_NOTIFY, 0, false, false, false, true},  // Drawing: SS_NOTIFY for its hint
    {L"COMBOBOX", WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, false, false, false, false},  // ComboBox
};
static_assert(std::size(kKinds) == static_cast<size_t>(TKind::ComboBox) + 1);

// A key as the accelerators compare it: in lower case, as Windows lowers it, in any
// language.
wchar_t LowerKey(wchar_t key) {
    wchar_t lowered[2] = {key, L'\0'};
    CharLowerBuffW(lowered, 1);
    return lowered[0];
}

// "&Save" -> L's', "&Übernehmen" -> L'ü'; 0 without an accelerator.
wchar_t AcceleratorOf(const std::string& text) {
    const std::wstring wide = Widen(text);
    for (size_t i = 0; i + 1 < wide.size(); ++i) {
        if (wide[i] != L'&') continue;
        if (wide[i + 1] != L'&') return LowerKey(wide[i + 1]);
        ++i;  // "&&" is a plain ampersand
    }
    return 0;
}

DWORD FormStyle(TBorder border) {
    switch (border) {
        case TBorder::Single: return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        case TBorder::Dialog: return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
        default: return WS_POPUP | WS_CAPTION | WS_SYSMENU;
    }
}

DWORD FormExStyle(TBorder border) { return border == TBorder::ToolWindow ? WS_EX_TOOLWINDOW : 0; }

}  // namespace

const TKindTraits& Traits(TKind kind) { return kKinds[static_cast<size_t>(kind)]; }

bool ParseNumber(const std::string& text, long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    return end == text.c_str() + text.size() && end != text.c_str();
}

TForm::TForm(TApplication& app, const TFormDef& def, std::span<const TControlDef> controls,
             std::span<const TRoute> messages, void* owner)
    : app_(app), def_(def), defs_(controls), map_(messages, owner), toolkit_(ToolkitRoutes(), this) {
    for (const TControlDef& c : defs_) {
        texts_.emplace_back(c.Kind == TKind::SpinEdit ? "0" : Tr(c.Text));
        checked_.push_back((c.Flags & kChecked) != 0);
        enabled_.push_back((c.Flags & kDisabled) == 0);
    }
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].Kind == TKind::Label && defs_[i].Focus >= 0) enabled_[i] = enabled_[static_cast<size_t>(defs_[i].Focus)];
    hidden_.assign(defs_.size(), false);
    remeasure_.assign(defs_.size(), false);
    ownText_.assign(defs_.size(), false);
    items_.resize(defs_.size());
    colors_.assign(defs_.size(), CLR_INVALID);
    selected_.assign(defs_.size(), 0);
    app_.RegisterForm(this);
}

TForm::~TForm() {
    app_.UnregisterForm(this);
    if (handle_ != nullptr) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

HWND TForm::Handle() {
    if (handle_ != nullptr) return handle_;
    // A Unicode window, as its controls: a person's text passes through whole.
    HINSTANCE inst = GetModuleHandleW(nullptr);
    const std::wstring className = Widen(def_.ClassName);
    WNDCLASSW wc{};
    if (!GetClassInfoW(inst, className.c_str(), &wc)) {
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = StaticWndProc;
        wc.hInstance = inst;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hIcon = app_.Icon();
        wc.lpszClassName = className.c_str();
        RegisterClassW(&wc);
    }
    CreateWindowExW(FormExStyle(def_.Border) | WS_EX_CONTROLPARENT, className.c_str(), Widen(Tr(def_.Caption)).c_str(),
                    FormStyle(def_.Border), CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, app_.Handle(), nullptr,
                    inst, this);  // sets handle_ on its first message
    dpi_ = WindowDpi(handle_);
    if (def_.Border == TBorder::Dialog) {
        // A dialog's system menu holds Close alone.
        HMENU menu = GetSystemMenu(handle_, FALSE);
        for (int i = GetMenuItemCount(menu) - 1; i >= 0; --i)
            if (GetMenuItemID(menu, i) != SC_CLOSE) DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
    Layout();  // its size, before its controls are made: they will fit it
    return handle_;
}

HWND TForm::Control(int index) {
    CreateControls();
    if (controls_[static_cast<size_t>(index)] == nullptr) MakeControls(true);
    return controls_[static_cast<size_t>(index)];
}

// Every control is a child of the form itself, in table order, which is the tab order;
// containers only shift the positions of what they hold. The controls of a page are made
// when it is first shown: a form of many pages comes up with the one in sight.
void TForm::CreateControls() {
    Handle();
    if (made_ || defs_.empty()) return;
    CommonControls();
    controls_.assign(defs_.size(), nullptr);
    spins_.assign(defs_.size(), nullptr);
    pageBrushes_.resize(defs_.size());
    pictures_.resize(defs_.size());
    made_ = true;  // from here on every change of state goes to the windows that exist
    MakeControls(false);
}

// The controls not made yet: those on the pages in sight, or all. Each takes its place in
// the tab order and on the form, and starts from the state of the moment. Then only the
// controls of the pages in sight are shown.
void TForm::MakeControls(bool all) {
    std::vector<bool> made(defs_.size(), false);
    bool any = false;
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (controls_[i] != nullptr || !(all || OnPagesInSight(i))) continue;
        CreateControl(i);
        made[i] = any = true;
    }
    if (any) {
        if (!laidOut_)
            Layout();  // the first controls: measured with their windows (the tabs' own frame)
        else
            PlaceControls(made, true);  // later pages join the layout of the moment: its fonts and places
    }
    ShowPages();
}

bool TForm::OnPagesInSight(size_t index) const {
    for (int sheet = SheetOf(index); sheet >= 0; sheet = SheetOf(static_cast<size_t>(sheet)))
        if (ActivePage(defs_[static_cast<size_t>(sheet)].Parent) != PageNumber(static_cast<size_t>(sheet))) return false;
    return true;
}

// A page's place among its tab control's pages.
int TForm::PageNumber(size_t sheet) const {
    int page = 0;
    for (size_t j = 0; j < sheet; ++j)
        if (defs_[j].Kind == TKind::Page && defs_[j].Parent == defs_[sheet].Parent) ++page;
    return page;
}

void TForm::CreateControl(size_t i) {
    const TControlDef& c = defs_[i];
    const TKindTraits& kind = Traits(c.Kind);
    // A page made while the form is in sight appears once it is in place: ShowPages shows it.
    DWORD style = WS_CHILD | (IsWindowVisible(handle_) ? 0 : WS_VISIBLE) | kind.Style;
    if (kind.PushButton && (c.Flags & kDefault)) style = (style & ~DWORD{BS_TYPEMASK}) | BS_DEFPUSHBUTTON;
    if (c.Kind == TKind::RadioButton && RadioGroup(i).first == i) style |= WS_GROUP | WS_TABSTOP;
    if (c.Kind == TKind::TabControl && (c.Flags & kHotTrack)) style |= TCS_HOTTRACK;
    if (!enabled_[i]) style |= WS_DISABLED;
    HWND ctl = CreateWindowExW(kind.ExStyle, kind.Class, Widen(texts_[i]).c_str(), style, 0, 0, 0, 0, handle_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlIdBase + i)),
                               GetModuleHandleW(nullptr), nullptr);
    controls_[i] = ctl;
    if (checked_[i]) SendMessageA(ctl, BM_SETCHECK, BST_CHECKED, 0);
    if (c.MaxLength > 0) SendMessageA(ctl, EM_LIMITTEXT, static_cast<WPARAM>(c.MaxLength), 0);
    if (c.Kind == TKind::Page) {
        std::wstring text = Widen(texts_[i]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        HWND pc = controls_[static_cast<size_t>(c.Parent)];
        SendMessageW(pc, TCM_INSERTITEMW, static_cast<WPARAM>(SendMessageW(pc, TCM_GETITEMCOUNT, 0, 0)),
                     reinterpret_cast<LPARAM>(&item));
        SendMessageA(pc, TCM_SETCURSEL, static_cast<WPARAM>(selected_[static_cast<size_t>(c.Parent)]), 0);
    }
    if (c.Kind == TKind::SpinEdit) AttachSpin(i);
    if (c.Kind == TKind::ComboBox) FillItems(i);
    if (c.Hint != TText::None) {
        if (hints_ == nullptr)
            hints_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                     handle_, nullptr, GetModuleHandleW(nullptr), nullptr);
        Hint(i, TTM_ADDTOOLW);
    }
}

// A control's tooltip, added or given the language's text (TTM_UPDATETIPTEXTW).
void TForm::Hint(size_t i, UINT message) {
    std::wstring text = Widen(Tr(defs_[i].Hint));
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = handle_;
    ti.uId = reinterpret_cast<UINT_PTR>(controls_[i]);
    ti.lpszText = text.data();
    SendMessageW(hints_, message, 0, reinterpret_cast<LPARAM>(&ti));
}

void TForm::ApplyLanguage() {
    std::vector<bool> changed(defs_.size(), false);
    for (size_t i = 0; i < defs_.size(); ++i) {
        const TControlDef& c = defs_[i];
        if (c.Text == TText::None || ownText_[i] || Traits(c.Kind).TakesText) continue;
        changed[i] = texts_[i] != Tr(c.Text);
        texts_[i] = Tr(c.Text);
    }
    if (handle_ == nullptr) return;
    SetWindowTextW(handle_, Widen(Tr(def_.Caption)).c_str());
    if (!made_) return;
    int sheet = 0;
    for (size_t i = 0; i < defs_.size(); ++i) {
        const TControlDef& c = defs_[i];
        if (c.Kind == TKind::Page) {
            std::wstring text = Widen(texts_[i]);
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = text.data();
            SendMessageW(controls_[static_cast<size_t>(c.Parent)], TCM_SETITEMW, static_cast<WPARAM>(sheet++),
                         reinterpret_cast<LPARAM>(&item));
        } else if (changed[i] && controls_[i] != nullptr) {
            SetWindowTextW(controls_[i], Widen(texts_[i]).c_str());
        }
        if (c.Hint != TText::None && hints_ != nullptr && controls_[i] != nullptr) Hint(i, TTM_UPDATETIPTEXTW);
    }
    Layout();
    RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

int TForm::IndexOf(const char* name) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (std::string(defs_[i].Name) == name) return static_cast<int>(i);
    return -1;
}

int TForm::Index(HWND control) const {
    if (control == nullptr) return -1;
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
        if (defs_[static_cast<size_t>(i)].Kind == TKind::Page) return i;
    return -1;
}

void TForm::SetActivePage(int tabControl, int page) {
    if (!made_) {
        selected_[static_cast<size_t>(tabControl)] = page;
        return;
    }
    SendMessageA(controls_[static_cast<size_t>(tabControl)], TCM_SETCURSEL, static_cast<WPARAM>(page), 0);
    PageChanged(static_cast<size_t>(tabControl), page);
}

void TForm::PageChanged(size_t tabControl, int page) {
    selected_[tabControl] = page;
    MakeControls(false);  // the page's controls, the first time it is shown; then only its own in sight
    // A focused control of the page that went is hidden now: the tab control takes the focus.
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(handle_, focus) && !IsWindowVisible(focus)) SetFocus(controls_[tabControl]);
}

// The first tab control of the form, one page on, wrapping round.
bool TForm::CyclePage(bool forward) {
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (defs_[i].Kind != TKind::TabControl) continue;
        const int count = static_cast<int>(SendMessageA(controls_[i], TCM_GETITEMCOUNT, 0, 0));
        if (count <= 0 || !IsWindowVisible(controls_[i])) return false;
        SetActivePage(static_cast<int>(i), (selected_[i] + (forward ? 1 : count - 1)) % count);
        return true;
    }
    return false;
}

bool TForm::KeyMessage(MSG& msg) {
    if (!made_) return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && GetKeyState(VK_CONTROL) < 0 &&
        CyclePage(GetKeyState(VK_SHIFT) >= 0))
        return true;
    // Accelerators: Alt+letter anywhere, a plain letter where the focus takes no text.
    const bool letter =
        msg.message == WM_SYSCHAR ||
        (msg.message == WM_CHAR &&
         !(SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) & DLGC_WANTCHARS));
    if (letter && Accelerator(static_cast<wchar_t>(msg.wParam))) return true;
    inDialogKey_ = true;
    const bool taken = IsDialogMessageW(handle_, &msg) != FALSE;
    inDialogKey_ = false;
    return taken;
}

// Only the controls of the active page of each tab control are shown.
void TForm::ShowPages() {
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (controls_[i] == nullptr) continue;
        bool shown = OnPagesInSight(i);
        if (defs_[i].Kind == TKind::Page) shown = false;  // a page has no window of its own to show
        if (hidden_[i]) shown = false;
        ShowWindow(controls_[i], shown ? SW_SHOWNA : SW_HIDE);
        if (spins_[i] != nullptr) ShowWindow(spins_[i], shown ? SW_SHOWNA : SW_HIDE);
    }
}

void TForm::Prepare() {
    if (made_) return;  // ready already, or shown before
    CreateControls();
    // The window's first focus would bring COM along (the input method's, under Wine) as
    // the longest part of the first show.
    app_.UseCom();
    HDC dc = GetDC(handle_);  // of a window out of sight: the pages' brushes are made, nothing is drawn
    PaintBackground(dc);
    ReleaseDC(handle_, dc);
}

void TForm::Show() {
    CreateControls();
    if (!visible_) {
        Remeasure();  // texts the program set while it was out of sight
        FormShow();
        // The toolkit's screen centring, at the first show only; a window larger than the
        // screen at its top-left corner.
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
        app_.FormVisibilityChanged();
    }
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::Hide() {
    if (!visible_) return;
    FormHide();
    visible_ = false;
    ShowWindow(handle_, SW_HIDE);
    app_.FormVisibilityChanged();
}

// The program's text: no handler runs, whether or not the control's window exists yet (an
// edit's own change notice is suppressed below).
void TForm::SetControlText(int index, const std::string& text) {
    const size_t i = static_cast<size_t>(index);
    ownText_[i] = true;
    if (texts_[i] == text) return;
    texts_[i] = text;
    // A text that may need more room: measured at once in sight, else at the next show.
    if (!Traits(defs_[i].Kind).TakesText) {
        if (visible_)
            Grown(i);
        else
            remeasure_[i] = true;
    }
    HWND ctl = Window(i);
    if (ctl == nullptr) return;
    // The edit's own change notice is the program's, not a person's: it runs nothing.
    const bool quiet = settingText_;
    settingText_ = true;
    SetWindowTextW(ctl, Widen(text).c_str());
    settingText_ = quiet;
    InvalidateRect(ctl, nullptr, TRUE);
}

void TForm::SetItems(int comboBox, std::vector<std::string> items) {
    const size_t i = static_cast<size_t>(comboBox);
    items_[i] = std::move(items);
    if (selected_[i] >= static_cast<int>(items_[i].size())) selected_[i] = -1;
    if (Window(i) != nullptr) FillItems(i);
}

void TForm::FillItems(size_t i) {
    SendMessageW(controls_[i], CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items_[i])
        SendMessageW(controls_[i], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
    SendMessageW(controls_[i], CB_SETCURSEL, static_cast<WPARAM>(selected_[i]), 0);
}

void TForm::SetItemIndex(int comboBox, int item) {
    const size_t i = static_cast<size_t>(comboBox);
    selected_[i] = item >= 0 && item < static_cast<int>(items_[i].size()) ? item : -1;
    if (HWND ctl = Window(i)) SendMessageW(ctl, CB_SETCURSEL, static_cast<WPARAM>(selected_[i]), 0);
}

void TForm::SetControlColor(int index, COLORREF color) {
    colors_[static_cast<size_t>(index)] = color;
    if (HWND ctl = Window(static_cast<size_t>(index))) InvalidateRect(ctl, nullptr, TRUE);
}

// A field's label looks as the field does: greyed with it.
void TForm::SetEnabled(int index, bool enabled) {
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (static_cast<int>(i) != index && !(defs_[i].Kind == TKind::Label && defs_[i].Focus == index)) continue;
        enabled_[i] = enabled;
        if (HWND ctl = Window(i)) EnableWindow(ctl, enabled);
    }
}

void TForm::SetShown(int index, bool shown) {
    if (hidden_[static_cast<size_t>(index)] == !shown) return;
    hidden_[static_cast<size_t>(index)] = !shown;
    // A control set aside takes no room: the others close up, or make room for it again.
    if (!sizes_.empty()) {
        if (visible_)
            Layout();
        else
            relayout_ = true;
    }
    if (made_) ShowPages();
}

void TForm::Repaint(int index) {
    if (!made_) return;
    pictures_[static_cast<size_t>(index)].Bitmap.reset();
    if (HWND ctl = Window(static_cast<size_t>(index))) InvalidateRect(ctl, nullptr, FALSE);
}

void TForm::SetChecked(int index, bool checked) {
    const size_t i = static_cast<size_t>(index);
    if (checked_[i] == checked) return;
    if (defs_[i].Kind == TKind::RadioButton && checked) {
        const auto [first, last] = RadioGroup(i);
        for (size_t j = first; j <= last; ++j)
            if (j != i && checked_[j]) {
                checked_[j] = false;
                if (HWND ctl = Window(j)) SendMessageA(ctl, BM_SETCHECK, BST_UNCHECKED, 0);
            }
    }
    checked_[i] = checked;
    if (HWND ctl = Window(i)) SendMessageA(ctl, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A run of radio buttons in one container, one after the other in the table, is one group:
// the dialog manager's arrow keys move within it, and checking one unchecks the others.
std::pair<size_t, size_t> TForm::RadioGroup(size_t index) const {
    const auto partners = [&](size_t a, size_t b) {
        return defs_[a].Kind == TKind::RadioButton && defs_[b].Kind == TKind::RadioButton &&
               defs_[a].Parent == defs_[b].Parent;
    };
    size_t first = index, last = index;
    while (first > 0 && partners(first - 1, index)) --first;
    while (last + 1 < defs_.size() && partners(last + 1, index)) ++last;
    return {first, last};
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

void TForm::RunHandler(size_t index) {
    if (const TEventHandler handler = defs_[index].Handler) handler(*this, static_cast<int>(index));
}

int TForm::ButtonIndex(unsigned flag) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (Traits(defs_[i].Kind).PushButton && (defs_[i].Flags & flag)) return static_cast<int>(i);
    return -1;
}

void TForm::UpdateDefaultButton(HWND focus) {
    if (!made_) return;
    const int focused = Index(focus);
    const int def = focused >= 0 && Traits(defs_[static_cast<size_t>(focused)].Kind).PushButton
                        ? focused
                        : ButtonIndex(kDefault);
    for (size_t i = 0; i < defs_.size(); ++i) {
        if (!Traits(defs_[i].Kind).PushButton || controls_[i] == nullptr) continue;
        const DWORD want = static_cast<int>(i) == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        const auto style = static_cast<DWORD>(GetWindowLongPtrA(controls_[i], GWL_STYLE));
        if ((style & BS_TYPEMASK) != want) SendMessageA(controls_[i], BM_SETSTYLE, want, TRUE);
    }
}

bool TForm::Accelerator(wchar_t key) {
    if (!made_) return false;
    key = LowerKey(key);
    for (size_t i = 0; i < defs_.size(); ++i) {
        const TControlDef& c = defs_[i];
        if (Traits(c.Kind).TakesText || AcceleratorOf(texts_[i]) != key || !IsWindowVisible(controls_[i])) continue;
        if (c.Kind == TKind::Label) {
            if (c.Focus >= 0 && IsWindowEnabled(Control(c.Focus))) SetFocus(Control(c.Focus));
            return true;
        }
        if (!IsWindowEnabled(controls_[i])) continue;
        const TKindTraits& kind = Traits(c.Kind);
        if (kind.PushButton || kind.Toggle) {
            if (kind.Toggle) SetFocus(controls_[i]);
            SendMessageA(controls_[i], BM_CLICK, 0, 0);
            return true;
        }
    }
    return false;
}

}  // namespace quorvel
