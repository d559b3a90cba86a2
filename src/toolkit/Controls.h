// Non-visual components of the toolkit: the popup menu, the file dialog, the clipboard.
#pragma once

#include <windows.h>

#include <string>

#include "base/Handles.h"
#include "texts/Texts.h"

namespace quorvel {

class TApplication;

struct TMenuItemDef {
    const char* Name;
    TText Caption;  // TText::None for a separator
    UINT Id;        // what Popup returns when it is chosen
};

// Made at each opening, so that it speaks the language of the moment.
class TPopupMenu {
public:
    TPopupMenu(const TMenuItemDef* items, int count, UINT defaultId)
        : items_(items), count_(count), defaultId_(defaultId) {}

    // Opens the menu with its upper-left corner at the point and returns when it closes:
    // the chosen item's id, 0 for none. Nothing reaches the owner as a command, so a
    // command from elsewhere cannot pass for a choice.
    UINT Popup(HWND owner, int x, int y) const;

private:
    const TMenuItemDef* items_;
    int count_;
    UINT defaultId_;
};

// The file-open dialog. One object remembers the file last confirmed in it, and each
// use starts from there.
class TOpenDialog {
public:
    TOpenDialog(TText title, TText filter) : title_(title), filter_(filter) {}
    // Modal; true when the user confirmed a file (which need not exist).
    bool Execute(TApplication& app, HWND owner);
    const std::string& FileName() const { return fileName_; }

private:
    TText title_;
    TText filter_;  // "description|pattern", as one pair
    std::string fileName_;
};

// Puts the text on the clipboard as Unicode text, in place of what was there. False when
// the clipboard stays taken by another program or cannot take the text.
bool CopyToClipboard(HWND owner, const std::string& text);

}  // namespace quorvel
