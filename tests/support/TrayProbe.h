// Whether the notification area holds a window's icon 100: the shell accepts a change
// (here an empty one) only for an icon that it has.
#pragma once

#include <windows.h>
#include <shellapi.h>

inline bool TrayHasIcon(HWND owner) {
    NOTIFYICONDATAA nid{};
    nid.cbSize = NOTIFYICONDATAA_V1_SIZE;
    nid.hWnd = owner;
    nid.uID = 100;
    return Shell_NotifyIconA(NIM_MODIFY, &nid) != FALSE;
}
