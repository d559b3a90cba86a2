// Owners of GDI and USER handles: each frees its handle when it goes or is replaced, so
// a handle is never freed while it is still in use, nor forgotten.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <type_traits>

namespace quorvel {

struct TDeleteObject {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct TDestroyIcon {
    void operator()(HICON h) const { DestroyIcon(h); }
};
struct TDestroyImageList {
    void operator()(HIMAGELIST h) const;  // CommonControls.cpp
};
struct TDestroyMenu {
    void operator()(HMENU h) const { DestroyMenu(h); }
};

template <class Handle, class Free>
using TOwned = std::unique_ptr<std::remove_pointer_t<Handle>, Free>;

using TFontHandle = TOwned<HFONT, TDeleteObject>;
using TBitmapHandle = TOwned<HBITMAP, TDeleteObject>;
using TBrushHandle = TOwned<HBRUSH, TDeleteObject>;
using TIconHandle = TOwned<HICON, TDestroyIcon>;
using TImageListHandle = TOwned<HIMAGELIST, TDestroyImageList>;
using TMenuHandle = TOwned<HMENU, TDestroyMenu>;

}  // namespace quorvel
