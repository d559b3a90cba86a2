// A top-level window of the program, built from a table of controls. Positions in the
// tables are pixels at 96 DPI; the form scales them by the DPI of its monitor.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Handles.h"
#include "toolkit/Application.h"
#include "toolkit/CommonControls.h"
#include "toolkit/MessageMap.h"
#include "texts/Texts.h"

namespace quorvel {

// The kinds of control, in Windows' words. A glyph button is a push button with a picture
// beside its caption; a tab control shows one of its pages at a time; a drawing is painted
// by its form (PaintControl), over what lies behind it.
enum class TKind { GroupBox, Label, Panel, Button, GlyphButton, CheckBox, RadioButton, Edit, SpinEdit, TabControl, Page, Drawing, ComboBox };

// Controls are numbered from here in table order: their window ids are kControlIdBase + index.
inline constexpr int kControlIdBase = 100;

// Control flags.
inline constexpr unsigned kCentered = 1;   // label text centred
inline constexpr unsigned kRaised = 2;     // panel with a raised bevel
inline constexpr unsigned kDefault = 4;    // button pressed by Enter
inline constexpr unsigned kCancel = 8;     // button pressed by Escape
inline constexpr unsigned kDisabled = 16;  // disabled at design time
inline constexpr unsigned kChecked = 32;   // check box or radio button checked at design time
inline constexpr unsigned kHotTrack = 128; // tab control tabs highlighted under the mouse
// Where a control stands in its row (FormLayout.cpp): after the one before it, unless
inline constexpr unsigned kRight = 256;         // at the container's right edge (the first rightmost)
inline constexpr unsigned kFill = 512;          // across the container's whole width, alone in its row
inline constexpr unsigned kRowCentered = 1024;  // its row's controls centred in the container
inline constexpr unsigned kTwoRows = 2048;      // beside its row and the next (a right-hand button)
// Controls with the same stop in different rows of a container begin at the same place:
// where the one that comes last by what stands before it begins.
inline constexpr unsigned kStop1 = 1u << 12;
inline constexpr unsigned kStop2 = 2u << 12;
inline constexpr unsigned kStop3 = 3u << 12;
inline constexpr unsigned kStopMask = 3u << 12;

// A font as a size of the system's dialog font (the message font of Windows' non-client
// metrics, at the window's DPI and Windows' text size): its face, in a size of its own.
struct TFontDef {
    int Percent;
};

// A glyph as pixel art: rows of characters, and the colour of each character
// (0x00RRGGBB, or -1 where transparent). A disabled button shows it greyed.
struct TGlyph {
    int Width, Height;
    const char* const* Rows;
    std::int32_t (*Color)(char c);
};

class TForm;

// A control's event handler, a member of its form: OnClick of a button, check box or
// radio button, OnChange of an edit or spin edit. It is told which control fired (its
// index in the table), so that one handler serves a group of controls and reads its
// table. In a form's table it is written On<&TFormSome::OkClick>: a plain function that
// calls the member, so that the table stays a constant. A member that needs no index
// takes none.
using TEventHandler = void (*)(TForm& form, int control);

namespace detail {
template <class Member>
struct TFormOf;
template <class Form>
struct TFormOf<void (Form::*)()> {
    using Type = Form;
};
template <class Form>
struct TFormOf<void (Form::*)(int)> {
    using Type = Form;
};
template <auto Handler>
void Call(TForm& form, int control) {
    auto& self = static_cast<typename TFormOf<decltype(Handler)>::Type&>(form);
    if constexpr (std::is_invocable_v<decltype(Handler), decltype(self), int>)
        (self.*Handler)(control);
    else
        (self.*Handler)();
}
}  // namespace detail

template <auto Handler>
inline constexpr TEventHandler On = &detail::Call<Handler>;

// A control of a form's table. The table gives order and grouping, not places: each control
// stands in a row of its container, rows one below the other, the controls of a row side by
// side, each as large as its text needs in the font of the moment (or as the least size
// given: pixels at 96 DPI and 100 % text, scaled as the text is), and containers and the
// window grow to what they hold. Table order is the window's order: the tab order, and the
// order in which Windows finds a field's label (the label directly before the field).
struct TControlDef {
    const char* Name;
    TKind Kind;
    int Parent;  // index of the containing control in the same table, or -1 for the form
    int Row, Col;        // its row in the container, and its place in the row from the left
    int Width, Height;   // the least size, at 96 DPI and 100 % text; 0: what its text needs
    TText Text;  // in the language of the moment
    unsigned Flags;
    TEventHandler Handler = nullptr;
    const TFontDef* Font = nullptr;  // nullptr: the container's font
    TText Hint = TText::None;        // shown as a tooltip
    const TGlyph* Glyph = nullptr;   // of a bitmap button
    // Of a label: the control its accelerator focuses. It stands directly before that
    // control in the table: Windows names a field by the label before it in the window order.
    int Focus = -1;
    int Min = 0, Max = 0;            // of a spin edit: its range
    int MaxLength = 0;               // of an edit or spin edit: at most this many characters
};

// Single: a main window with minimize; Dialog: close only; ToolWindow: a thin caption.
enum class TBorder { Single, Dialog, ToolWindow };

struct TFormDef {
    const char* ClassName;
    TText Caption;
    int ClientWidth, ClientHeight;  // the least, at 96 DPI and 100 % text
    TBorder Border;
    TFontDef Font;
};

enum class TCloseAction { caNone, caHide };

// A form keeps the state of its controls (texts, checks, enabled states, colours, pages)
// itself, so that the program reads and writes it, and handlers run, before any window
// exists. Its window is made when first needed (Handle), its controls when it is first shown,
// those of a page when the page is first shown (or a control's window is asked for); all
// start from the state of the moment.
class TForm {
public:
    // A form's own messages (a timer, a registered message from another copy) are a table
    // of its own, given with the form itself as owner (its most derived type): every other
    // message gets the toolkit's handling.
    TForm(TApplication& app, const TFormDef& def, std::span<const TControlDef> controls,
          std::span<const TRoute> messages = {}, void* owner = nullptr);
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    virtual ~TForm();

    TApplication& App() const { return app_; }
    // The form's window, made now if it does not exist yet (hidden, sized for its DPI).
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    // Whether the form is shown. While the application is minimized a visible form is out
    // of sight, and comes back with the restore.
    bool Visible() const { return visible_; }

    // Show: a hidden form runs FormShow, appears and comes to the top; a visible one
    // only comes to the top. Hide: a visible form runs FormHide and goes; a hidden one
    // does nothing at all.
    void Show();
    void Hide();
    // The window, the controls of the pages in sight and what lies behind the pages made now,
    // out of sight: a show soon after has only to show them.
    void Prepare();

    // A control's window, made now with the others (those of pages not yet shown too) if it
    // does not exist yet.
    HWND Control(int index);
    int IndexOf(const char* name) const;
    // The form's table.
    std::span<const TControlDef> Table() const { return defs_; }
    const std::string& ControlText(int index) const { return texts_[static_cast<size_t>(index)]; }
    // What the program sets runs no handler: handlers answer what a person does. A text the
    // program set stays the program's: a change of language leaves it to the program.
    void SetControlText(int index, const std::string& text);
    // The language of the moment: the caption, and every control's text from the table
    // where the program has not set its own, laid out again. A form whose own texts are
    // words of the language says them anew after this.
    virtual void ApplyLanguage();
    // A label or panel in a colour of its own; without one it shows what lies behind it.
    void SetControlColor(int index, COLORREF color);

    bool Enabled(int index) const { return enabled_[static_cast<size_t>(index)]; }
    // A control enabled or not; the label that names it with it.
    void SetEnabled(int index, bool enabled);

    // A control set aside stays hidden, on its page too, until it is shown again.
    bool ShownByProgram(int index) const { return !hidden_[static_cast<size_t>(index)]; }
    void SetShown(int index, bool shown);

    // A drawing's picture changed: drawn again when it is next in sight.
    void Repaint(int index);

    // Check boxes run their handler on every change of their state by a person; radio
    // buttons when a person checks them, after their partners were unchecked. SetChecked,
    // the program's, runs none.
    bool Checked(int index) const { return checked_[static_cast<size_t>(index)]; }
    void SetChecked(int index, bool checked);

    // A spin edit's value: its text as a number within the range; no number counts as 0.
    int SpinValue(int index) const;
    void SetSpinValue(int index, int value);

    // A drop-down list: its lines, and the one chosen (-1: none). A person's choice runs its
    // handler; the program's runs none.
    void SetItems(int comboBox, std::vector<std::string> items);
    int ItemIndex(int comboBox) const { return selected_[static_cast<size_t>(comboBox)]; }
    void SetItemIndex(int comboBox, int item);

    int ActivePage(int tabControl) const { return selected_[static_cast<size_t>(tabControl)]; }
    void SetActivePage(int tabControl, int page);

    // Pixels at 96 DPI and 100 % text in the window's DPI and Windows' text size of the
    // moment: what the layout and the drawings scale by.
    int Scale(int px) const { return MulDiv(px, dpi_ * textScale_, 96 * 100); }
    int Dpi() const { return dpi_; }
    int TextScale() const { return textScale_; }

    // A key message for a window of this form, before it is dispatched: Tab, Enter and
    // Escape as in a dialog box, accelerators, and Ctrl+Tab / Ctrl+Shift+Tab to the next or
    // previous page. True when the form took it.
    bool KeyMessage(MSG& msg);

    // Alt+letter, or a letter where the focus takes no text: the control whose caption
    // has that accelerator, in any language (a German "&Übernehmen" takes Alt+Ü). True when
    // one took it.
    bool Accelerator(wchar_t key);

    // The focused push button is the default one (Enter presses it); with the focus
    // anywhere else the form's default button is.
    void UpdateDefaultButton(HWND focus);

protected:
    // The toolkit's handling of a message, for a route that handles a message only in part.
    LRESULT ToolkitHandling(UINT msg, WPARAM wParam, LPARAM lParam);

    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual void FormClose(TCloseAction& /*action*/) {}
    // A drawing's picture, into dc (a picture in memory, shown whole when done) over what
    // lies behind it, with the control's font selected; r is its client rectangle.
    virtual void PaintControl(int /*index*/, HDC /*dc*/, const RECT& /*r*/) {}

private:
    // Form.cpp: the controls and their state.
    void CreateControls();
    void MakeControls(bool all);
    void CreateControl(size_t index);
    // A control's window; none before the controls are made, or while its page has never
    // been shown.
    HWND Window(size_t index) const { return made_ ? controls_[index] : nullptr; }
    bool OnPagesInSight(size_t index) const;
    int PageNumber(size_t sheet) const;
    void Hint(size_t index, UINT message);
    void FillItems(size_t index);
    int ButtonIndex(unsigned flag) const;
    int Index(HWND control) const;
    bool Owns(HWND control) const;
    int SheetOf(size_t index) const;
    void ShowPages();
    // The tab control shows another page, whoever chose it; the focus leaves the page
    // that went.
    void PageChanged(size_t tabControl, int page);
    bool CyclePage(bool forward);
    void RunHandler(size_t index);
    // The first and last index of the radio group a radio button belongs to.
    std::pair<size_t, size_t> RadioGroup(size_t index) const;
    // FormDispatch.cpp: the messages.
    static LRESULT CALLBACK StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    // The toolkit's handling, one member a message.
    static const TRoute ToolkitMessages[];
    static std::span<const TRoute> ToolkitRoutes();
    void OnCloseMessage();
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(WPARAM, LPARAM lParam);
    LRESULT OnDefaultId();
    void OnActivate(WPARAM state, LPARAM);
    LRESULT OnDrawItem(WPARAM, LPARAM lParam);
    LRESULT OnStaticColor(WPARAM dc, LPARAM control);
    LRESULT OnButtonColor(WPARAM dc, LPARAM control);
    LRESULT ControlColor(UINT msg, WPARAM dc, LPARAM control);
    LRESULT OnEraseBackground(WPARAM dc, LPARAM);
    void OnPrintClient(WPARAM dc, LPARAM what);
    void OnThemeChanged();
    void Command(int index, WORD code);
    LRESULT Notify(const NMHDR& header, LPARAM lParam);
    void DrawItem(const DRAWITEMSTRUCT& item);
    void PaintDrawing(const DRAWITEMSTRUCT& item);
    // What lies behind a control: the page's own background on a tab page (themed or not),
    // the form's elsewhere. The brush is aligned for drawing in dc, the control's.
    HBRUSH Background(size_t index, HDC dc);
    HBRUSH PageBrush(size_t tabControl, HDC dc, HWND drawnIn);
    void PaintBackground(HDC dc);
    void DropPageBrushes();
    void RestoreFocus();
    // FormLayout.cpp: the fonts, each control's place and the window's size for the DPI,
    // Windows' text size and the texts of the moment, and the glyphs.
    void SizeWindow();
    void Layout();
    void Arrange();
    SIZE Need(size_t index, HDC dc);
    struct TMargins {
        int Left, Top, Right, Bottom;
    };
    TMargins MarginsOf(int container, HDC dc);
    // The children of a container (-1: the form) side by side in their rows within an inner
    // width (0: as narrow as they go): their places from the content's origin into places,
    // and the content's size.
    SIZE Flow(int container, int innerWidth, std::vector<RECT>* places);
    void PlaceIn(int container, const RECT& box, HDC dc);
    RECT PageArea(size_t tabControl, const RECT& box, HDC dc);
    // A control whose text grew past its place: the form is laid out anew.
    void Grown(size_t index);
    void Remeasure();
    // The controls marked (of those made) in their places; with reorder, in the tab order
    // too, for controls made after the others.
    void PlaceControls(const std::vector<bool>& only, bool reorder);
    void DpiChanged(WPARAM wParam, LPARAM lParam);
    void OnSettingChange(WPARAM, LPARAM);
    // A window as large as its content, even one larger than the screen (a large text size
    // on a small screen): the system would cut it to the screen's size.
    void OnMinMaxInfo(WPARAM, LPARAM info);
    HFONT Font(const TFontDef& def);
    const TFontDef& FontOf(size_t index) const;
    void SetGlyph(size_t index, const TGlyph& glyph);
    // SpinEdit.cpp: the field of a spin edit.
    static LRESULT CALLBACK SpinEditProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR form);
    void AttachSpin(size_t index);
    void SpinKillFocus(size_t index);

    TApplication& app_;
    const TFormDef& def_;
    std::span<const TControlDef> defs_;
    TMessageMap map_;      // the form's own messages
    TMessageMap toolkit_;  // the toolkit's handling of them
    HWND handle_ = nullptr;
    int dpi_ = 96;
    int textScale_ = 100;     // Windows' text size, in per cent
    LOGFONTW messageFont_{};  // the system's dialog font at the DPI, as the fonts were made from
    std::vector<SIZE> sizes_;  // each control's size as laid out, by table index
    std::vector<RECT> boxes_;  // and its place on the form, made or not
    SIZE client_{};            // the client area it all needs
    bool laidOut_ = false;     // with the controls' windows there to ask
    std::vector<bool> remeasure_;  // texts set while out of sight, measured at the next show
    bool relayout_ = false;        // a control set aside or back while out of sight
    std::vector<HWND> controls_;
    std::vector<HWND> spins_;  // the arrows of each spin edit
    // The controls' state, by table index.
    std::vector<std::string> texts_;
    std::vector<bool> ownText_;  // set by the program, not from the table
    std::vector<std::vector<std::string>> items_;  // of each drop-down list
    std::vector<bool> checked_;
    std::vector<bool> enabled_;
    std::vector<bool> hidden_;
    std::vector<COLORREF> colors_;  // CLR_INVALID: what lies behind
    std::vector<int> selected_;  // of a tab control: its active page; of a drop-down list: its line chosen
    std::vector<TBrushHandle> pageBrushes_;  // of a tab control: its page's background
    struct TPicture {
        TBitmapHandle Bitmap;
        int Width = 0, Height = 0;
    };
    std::vector<TPicture> pictures_;  // of a drawing: its picture, drawn once a change
    bool drawingPage_ = false;  // a tab control is being drawn into its brush
    // The dialog manager is handling a key: IDOK and IDCANCEL are Enter and Escape.
    bool inDialogKey_ = false;
    bool settingText_ = false;  // the program is setting a control's text
    struct TFontEntry {
        const TFontDef* Def;
        TFontHandle Handle;
    };
    std::vector<TFontEntry> fonts_;
    std::vector<TImageListHandle> glyphs_;
    HWND hints_ = nullptr;
    HWND focus_ = nullptr;  // the control that had the focus when the form lost it
    bool made_ = false;  // the controls' windows exist, those of pages never shown excepted
    bool visible_ = false;
    bool shownOnce_ = false;
};

// The full text as a decimal number, sign allowed; a huge one saturates. False for anything
// else, the empty text included.
bool ParseNumber(const std::string& text, long& value);

}  // namespace quorvel
