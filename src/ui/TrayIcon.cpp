#include "ui/TrayIcon.h"

#include <iterator>

#include "toolkit/PixelArt.h"
#include "ui/DialArt.h"

namespace quorvel {

namespace {

static_assert(kOfflinePicture == dial::kPictures);

const TMenuItemDef kPopupMenu1[] = {
    {"Show1", "&Show", kShow1},
    {"Hide1", "&Hide", kHide1},
    {"N1", "-", 0},
    {"Exit1", "E&xit", kExit1},
};

}  // namespace

HICON TIconSet::Icon(int picture) {
    if (picture < 1 || picture > dial::kPictures) return nullptr;
    TIconHandle& icon = icons_[static_cast<size_t>(picture - 1)];
    if (icon == nullptr)
        icon.reset(PixelIcon(dial::kSize, dial::kSize, 1,
                             [picture](int row, int column) { return dial::Pixel(picture, row, column); }));
    return icon.get();
}

TTrayIcon::TTrayIcon()
    : icon_(kTrayId, kTrayMessage), popupMenu1_(kPopupMenu1, static_cast<int>(std::size(kPopupMenu1)), kExit1) {}

void TTrayIcon::Add(HWND owner, const std::string& tip) { icon_.Add(owner, pictures_.Icon(kOfflinePicture), tip); }

void TTrayIcon::Remove() { icon_.Delete(); }

void TTrayIcon::SetIcon(int picture) { icon_.SetIcon(pictures_.Icon(picture)); }

void TTrayIcon::SetTip(const std::string& tip) { icon_.SetTip(tip); }

void TTrayIcon::Modify() { icon_.Modify(); }

UINT TTrayIcon::ShowMenu(HWND owner) {
    SetForegroundWindow(owner);
    POINT pt;
    GetCursorPos(&pt);
    const UINT chosen = popupMenu1_.Popup(owner, pt.x, pt.y);
    // Without this the menu would not close when the user clicks elsewhere.
    PostMessageA(owner, WM_NULL, 0, 0);
    return chosen;
}

}  // namespace quorvel
