#include "app/Instance.h"

#include "ui/MainForm.h"

namespace quorvel {

bool ClaimInstance() {
    // The handle is kept for the life of the process; the system closes it at exit.
    CreateMutexA(nullptr, FALSE, kMutexName);
    return GetLastError() != ERROR_ALREADY_EXISTS;
}

namespace {
// Long enough for a copy busy with a long wave file; the caller goes on after it regardless.
constexpr DWORD kExitWaitMs = 15000;
}  // namespace

void AskToExit() {
    HWND main = FindWindowA(kMainClassName, nullptr);
    if (main == nullptr) return;
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    PostMessageA(main, RegisterWindowMessageA(kExitMessage), 0, 0);
    if (process != nullptr) {
        WaitForSingleObject(process, kExitWaitMs);
        CloseHandle(process);
    }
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
