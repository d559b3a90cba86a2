/*
 * Binds the comctl32 functions the toolkit uses by name into one table, built at the first
 * CommonControls() call and shared by reference from then on. The same step registers the window
 * classes, so a caller goes through CommonControls() before it creates such a control. A missing
 * library or function ends the process, so no pointer in the returned table is null.
 */
#include "toolkit/CommonControls.h"

#include "base/Text.h"
#include "texts/Texts.h"

namespace quorvel {

namespace {

template <class Function>
Function Proc(HMODULE module, const char* name) {
    // The step through void* keeps compilers from warning about a cast between unlike function
    // types.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Without them the program cannot show a window at all; there is nothing to go on with.
[[noreturn]] void Missing() {
    FatalAppExitW(0, Widen(Tr(TText::CommonControlsMissing)).c_str());
    // Keeps the [[noreturn]] promise should FatalAppExitW return.
    ExitProcess(1);
}

}  // namespace

void TDestroyImageList::operator()(HIMAGELIST h) const { CommonControls().ImageListDestroy(h); }

const TCommonControls& CommonControls() {
    // A local static: the lambda runs once, and the module is never freed, so the pointers stay
    // valid.
    static const TCommonControls controls = [] {
        // By name: the manifest's activation context takes it to version 6.
        HMODULE module = LoadLibraryA("comctl32.dll");
        if (module == nullptr) Missing();
        const auto init = Proc<decltype(&InitCommonControlsEx)>(module, "InitCommonControlsEx");
        TCommonControls c{
            Proc<decltype(&ImageList_Create)>(module, "ImageList_Create"),
            Proc<decltype(&ImageList_Add)>(module, "ImageList_Add"),
            Proc<decltype(&ImageList_Destroy)>(module, "ImageList_Destroy"),
            Proc<decltype(&SetWindowSubclass)>(module, "SetWindowSubclass"),
            Proc<decltype(&DefSubclassProc)>(module, "DefSubclassProc"),
            Proc<decltype(&RemoveWindowSubclass)>(module, "RemoveWindowSubclass"),
        };
        if (init == nullptr || c.ImageListCreate == nullptr || c.ImageListAdd == nullptr ||
            c.ImageListDestroy == nullptr || c.SetSubclass == nullptr || c.DefSubclass == nullptr ||
            c.RemoveSubclass == nullptr)
            Missing();
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                                 ICC_UPDOWN_CLASS | ICC_WIN95_CLASSES};
        init(&icc);
        return c;
    }();
    return controls;
}

}  // namespace quorvel
