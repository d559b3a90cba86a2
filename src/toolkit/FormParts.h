// What the form's source files share. Each kind of control is one row of traits: the window
// it is made of and how it behaves; what only one kind does (a page's tab, a spin edit's
// arrows) is done where that kind is handled.
#pragma once

#include <windows.h>

#include "toolkit/Form.h"

namespace quorvel {

struct TKindTraits {
    const wchar_t* Class;  // window class
    DWORD Style;        // besides WS_CHILD | WS_VISIBLE
    DWORD ExStyle;
    bool PushButton;  // pressed by its accelerator and by Enter while focused or the default
    bool Toggle;      // a check box or radio button: a state of its own, a handler when it changes
    bool TakesText;   // an edit: its handler runs on every change of its text
    bool OwnerDrawn;  // painted by the form: labels, panels (and pages, which never show)
};

const TKindTraits& Traits(TKind kind);

// What a label keeps clear around its text, at 96 DPI and 100 % text: its letters touch no
// edge of it.
inline constexpr int kLabelPadding = 1;

// The window's DPI: its monitor's, else the system's.
int WindowDpi(HWND wnd);

}  // namespace quorvel
