// A top-level window of the program, built from a table of controls. Positions in the
// tables are pixels at 96 DPI; the form scales them by the DPI of its monitor.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/Ports.h"

namespace quorvel {

enum class TKind { GroupBox, Label, Panel, Button, BitBtn };

// Control flags.
inline constexpr unsigned kCentered = 1;    // label text centred
inline constexpr unsigned kRaised = 2;      // panel with a raised bevel
inline constexpr unsigned kDefault = 4;     // button pressed by Enter
inline constexpr unsigned kCancel = 8;      // button pressed by Escape

struct TFontDef {
    const char* Face;
    int Height;  // pixels at 96 DPI, character height
};

// A glyph as pixel art: rows of characters, and the colour of each character
// (0x00RRGGBB, or -1 where transparent).
struct TGlyph {
    int Width, Height;
    const char* const* Rows;
    std::int32_t (*Color)(char c);
};

// The stock OK glyph of bitmap buttons: a green tick.
extern const TGlyph kGlyphOK;

struct TControlDef {
    const char* Name;
    TKind Kind;
    int Parent;  // index of the containing control in the same table, or -1 for the form
    int Left, Top, Width, Height;
    const char* Text;
    unsigned Flags;
    const TFontDef* Font;  // nullptr: the container's font
    const char* Hint = nullptr;     // shown as a tooltip
    const TGlyph* Glyph = nullptr;  // of a bitmap button
};

enum class TBorder { Single, ToolWindow };

struct TFormDef {
    const char* ClassName;
    const char* Caption;
    int ClientWidth, ClientHeight;  // at 96 DPI
    TBorder Border;
    TFontDef Font;
};

enum class TCloseAction { caNone, caHide };

class TForm {
public:
    TForm(const TFormDef& def, std::span<const TControlDef> controls);
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;
    virtual ~TForm();

    HWND Handle() const { return handle_; }
    bool Visible() const { return handle_ != nullptr && IsWindowVisible(handle_) != FALSE; }

    // Show: a hidden form runs FormShow, appears and comes to the top; a visible one
    // only comes to the top. Hide: a visible form runs FormHide and goes; a hidden one
    // does nothing at all.
    void Show();
    void Hide();

    HWND Control(int index) const { return controls_[static_cast<size_t>(index)]; }
    std::string ControlText(int index) const;
    void SetControlText(int index, const std::string& text);
    void SetControlColor(int index, TColor color);

    int Dpi() const { return dpi_; }
    int Scale(int px) const { return MulDiv(px, dpi_, 96); }

    // Creates the window and its controls (hidden). Called once by the owner after
    // construction, so that the creation runs with the derived class in place.
    void CreateHandle();

protected:
    // Every message of the form passes here; the default hands it to Inherited.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT Inherited(UINT msg, WPARAM wParam, LPARAM lParam);

    virtual void FormShow() {}
    virtual void FormHide() {}
    virtual void FormClose(TCloseAction& /*action*/) {}
    virtual void Click(int /*index*/) {}
    virtual void Timer(UINT_PTR /*id*/) {}

    // Centre on the primary screen at the first show only (the toolkit's screen centring).
    bool ScreenCenter = true;

private:
    static LRESULT CALLBACK StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Layout();
    HFONT Font(const TFontDef& def);
    int ButtonIndex(unsigned flag) const;
    void DrawItem(const DRAWITEMSTRUCT& item);
    void RestoreFocus();

    const TFormDef& def_;
    std::span<const TControlDef> defs_;
    HWND handle_ = nullptr;
    int dpi_ = 96;
    std::vector<HWND> controls_;
    std::vector<TColor> colors_;
    struct TFontEntry {
        const TFontDef* Def;
        HFONT Handle;
    };
    std::vector<TFontEntry> fonts_;
    std::vector<HICON> glyphs_;
    HWND hints_ = nullptr;
    HWND focus_ = nullptr;  // the control that had the focus when the form lost it
    bool shownOnce_ = false;
};

}  // namespace quorvel
