/*
 * Wraps three Win32 services for the program's windows: a popup menu, the file-open dialog and the
 * clipboard. Menu and dialog captions are looked up with Tr at each use, so they follow a change
 * of language. Only the dialog keeps state between uses: the last confirmed path, which fills its
 * next opening.
 */
#include "toolkit/Controls.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>

#include "base/Text.h"
#include "toolkit/Application.h"
#include "base/SystemLibrary.h"

namespace quorvel {

UINT TPopupMenu::Popup(HWND owner, int x, int y) const {
    const TMenuHandle menu(CreatePopupMenu());
    for (int i = 0; i < count_; ++i) {
        if (items_[i].Caption == TText::None)
            AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(menu.get(), MF_STRING, items_[i].Id, Widen(Tr(items_[i].Caption)).c_str());
    }
    // FALSE makes defaultId_ a command id, not a position.
    SetMenuDefaultItem(menu.get(), defaultId_, FALSE);
    return static_cast<UINT>(
        TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, x, y, 0, owner, nullptr));
}

bool TOpenDialog::Execute(TApplication& app, HWND owner) {
    // Looked up once; a failed lookup is remembered too, and each later call returns false.
    static const auto getOpenFileName = SystemFunction<decltype(&GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
    if (getOpenFileName == nullptr) return false;
    app.UseCom();
    std::wstring filter = Widen(Tr(filter_));
    for (wchar_t& c : filter)
        if (c == L'|') c = L'\0';
    // The API wants NUL-separated strings with an empty one at the end: "Sounds|*.wav" becomes
    // "Sounds", NUL, "*.wav", NUL, NUL.
    filter.append(2, L'\0');
    const std::wstring title = Widen(Tr(title_));
    std::wstring file(32768, L'\0');  // long paths too
    const std::wstring last = Widen(fileName_);
    // Copies at most 32767 characters, so the zero-filled buffer keeps its closing NUL.
    last.copy(file.data(), std::min(last.size(), file.size() - 1));
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (!getOpenFileName(&ofn)) return false;
    // Through c_str(), so that the path ends at its first NUL and not at the buffer's full size.
    fileName_ = Narrow(file.c_str());
    return true;
}

// Another program may hold the clipboard for a moment: asked a few times.
bool CopyToClipboard(HWND owner, const std::string& text) {
    const std::wstring wide = Widen(text);
    bool open = false;
    // At most ten tries with 20 ms after each failure: the calling thread waits about 200 ms at
    // worst.
    for (int attempt = 0; attempt < 10 && !(open = OpenClipboard(owner) != FALSE); ++attempt) Sleep(20);
    if (!open) return false;
    bool done = false;
    if (EmptyClipboard()) {
        const SIZE_T bytes = (wide.size() + 1) * sizeof(wchar_t);
        if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
            if (void* p = GlobalLock(memory)) {
                std::memcpy(p, wide.c_str(), bytes);
                GlobalUnlock(memory);
                done = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
            }
            if (!done) GlobalFree(memory);  // the clipboard owns it only once it took it
        }
    }
    CloseClipboard();
    return done;
}

}  // namespace quorvel
