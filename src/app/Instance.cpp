#include "app/Instance.h"

#include "ui/MainForm.h"

namespace quorvel {

bool ClaimInstance() {
    // The handle is kept for the life of the process; the system closes it at exit.
    CreateMutexA(nullptr, FALSE, kMutexName);
    return GetLastError() != ERROR_ALREADY_EXISTS;
}

void HandOver() {
    const UINT msg = RegisterWindowMessageA(kShowMainMessage);
    // Let the running instance bring its window to the front: only the foreground
    // process (this one, just started by the user) may pass that right on.
    DWORD pid = 0;
    if (HWND main = FindWindowA(kMainClassName, nullptr)) GetWindowThreadProcessId(main, &pid);
    AllowSetForegroundWindow(pid != 0 ? pid : ASFW_ANY);
    // Posted, never sent: a running copy that is busy (a long wave file plays) shows its
    // window as soon as it is free, and this start ends at once.
    PostMessageA(HWND_BROADCAST, msg, 0, 0);
}

}  // namespace quorvel
