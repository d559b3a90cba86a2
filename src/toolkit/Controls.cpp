#include "toolkit/Controls.h"

#include <cstring>

namespace quorvel {

TPopupMenu::TPopupMenu(const TMenuItemDef* items, int count, UINT defaultId) : menu_(CreatePopupMenu()) {
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(items[i].Caption, "-") == 0)
            AppendMenuA(menu_, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuA(menu_, MF_STRING, items[i].Id, items[i].Caption);
    }
    SetMenuDefaultItem(menu_, defaultId, FALSE);
}

TPopupMenu::~TPopupMenu() { DestroyMenu(menu_); }

void TPopupMenu::Popup(HWND owner, int x, int y) const {
    TrackPopupMenu(menu_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, 0, owner, nullptr);
}

}  // namespace quorvel
