// The common controls (comctl32, version 6 by the program's manifest), loaded with the first
// controls that a form makes rather than at start: a program that never shows a window
// never loads them.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "base/Handles.h"

namespace quorvel {

struct TDestroyImageList {
    void operator()(HIMAGELIST h) const;
};
using TImageListHandle = TOwned<HIMAGELIST, TDestroyImageList>;

struct TCommonControls {
    decltype(&ImageList_Create) ImageListCreate;
    decltype(&ImageList_Add) ImageListAdd;
    decltype(&ImageList_Destroy) ImageListDestroy;
    decltype(&SetWindowSubclass) SetSubclass;
    decltype(&DefSubclassProc) DefSubclass;
    decltype(&RemoveWindowSubclass) RemoveSubclass;
};

// Loaded, and their window classes registered, at the first call.
const TCommonControls& CommonControls();

}  // namespace quorvel
