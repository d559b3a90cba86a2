// Waits, bounded, for a state that another process or thread brings about.
#pragma once

#include <windows.h>

// True once pred holds; false if it still does not after timeoutMs.
template <class Pred>
bool WaitFor(Pred pred, DWORD timeoutMs = 20000, DWORD stepMs = 20) {
    const DWORD start = GetTickCount();
    while (!pred()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(stepMs);
    }
    return true;
}
