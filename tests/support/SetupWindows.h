// The installer's and uninstaller's windows as another program sees them: the wizard's
// outer dialog, the page inside it, their buttons and texts.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

// The visible top-level dialog window of a process (0: of any) that holds a control with
// this id (IDOK: the wizard's Next button; IDYES or IDNO: a question), and whose title
// begins with this one when one is given (NSIS ends the uninstaller's with a blank).
inline HWND DialogOf(DWORD pid, int withControl = 0, const char* title = nullptr) {
    struct TQuery {
        DWORD pid;
        int control;
        const char* title;
        HWND found;
    } q{pid, withControl, title, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* query = reinterpret_cast<TQuery*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            char cls[16] = {}, text[128] = {};
            GetClassNameA(w, cls, sizeof cls);
            GetWindowTextA(w, text, sizeof text);
            if ((query->pid != 0 && owner != query->pid) || std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(w))
                return TRUE;
            if (query->control != 0 && GetDlgItem(w, query->control) == nullptr) return TRUE;
            if (query->title != nullptr && std::strncmp(text, query->title, std::strlen(query->title)) != 0) return TRUE;
            query->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&q));
    return q.found;
}

// The page inside the wizard's window.
inline HWND InstallerPage(HWND outer) { return FindWindowExA(outer, nullptr, "#32770", nullptr); }

// A window's text; asked, since GetWindowText reads only a caption of another process's
// window, not an edit control's text.
inline std::string TextOf(HWND w) {
    char text[1024] = {};
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &ignored);
    return text;
}

inline std::string ButtonText(HWND outer, int id) { return TextOf(GetDlgItem(outer, id)); }

inline void Click(HWND outer, int id) { SendMessageA(GetDlgItem(outer, id), BM_CLICK, 0, 0); }

// Answers a dialog as its button would, without waiting for what follows (a message box).
inline void Choose(HWND dialog, int id) { PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The texts of every visible window inside w, its own first.
inline std::vector<std::string> VisibleTexts(HWND w) {
    std::vector<std::string> texts{TextOf(w)};
    EnumChildWindows(
        w,
        [](HWND child, LPARAM p) -> BOOL {
            if (IsWindowVisible(child)) reinterpret_cast<std::vector<std::string>*>(p)->push_back(TextOf(child));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Whether any visible text inside w contains part.
inline bool ShowsText(HWND w, const std::string& part) {
    for (const std::string& text : VisibleTexts(w))
        if (text.find(part) != std::string::npos) return true;
    return false;
}
