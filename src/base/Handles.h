// Owners of system handles: each frees its handle when it goes or is replaced, so a handle
// is never freed while it is still in use, nor forgotten.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace quorvel {

struct TDeleteObject {
    void operator()(HGDIOBJ h) const { DeleteObject(h); }
};
struct TDestroyIcon {
    void operator()(HICON h) const { DestroyIcon(h); }
};
struct TDestroyMenu {
    void operator()(HMENU h) const { DestroyMenu(h); }
};
struct TCloseHandle {
    void operator()(HANDLE h) const { CloseHandle(h); }
};

template <class Handle, class Free>
using TOwned = std::unique_ptr<std::remove_pointer_t<Handle>, Free>;

using TFontHandle = TOwned<HFONT, TDeleteObject>;
using TBitmapHandle = TOwned<HBITMAP, TDeleteObject>;
using TBrushHandle = TOwned<HBRUSH, TDeleteObject>;
using TIconHandle = TOwned<HICON, TDestroyIcon>;
using TMenuHandle = TOwned<HMENU, TDestroyMenu>;
// A kernel object (event, thread, process, mutex); null when there is none.
using TKernelHandle = TOwned<HANDLE, TCloseHandle>;

}  // namespace quorvel
