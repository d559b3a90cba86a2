#include "app/Instance.h"

#include "base/Handles.h"
#include "ui/MainForm.h"

namespace quorvel {

bool ClaimInstance() {
    // The handle is kept for the life of the process; the system closes it at exit.
    CreateMutexA(nullptr, FALSE, kMutexName);
    return GetLastError() != ERROR_ALREADY_EXISTS;
}

namespace {

// Long enough for a copy busy with a long wave file.
constexpr DWORD kExitWaitMs = 15000;
constexpr DWORD kExitPollMs = 50;

// The instance's mutex exists while a copy runs (or is starting, before its window).
bool InstanceRunning() {
    HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, kMutexName);
    if (mutex == nullptr) return GetLastError() != ERROR_FILE_NOT_FOUND;
    CloseHandle(mutex);
    return true;
}

}  // namespace

bool AskToExit() {
    const UINT exitMessage = RegisterWindowMessageA(kExitMessage);
    const DWORD start = GetTickCount();
    HWND asked = nullptr;
    TKernelHandle process;
    for (;;) {
        // Gone: no instance, and the copy asked has ended as a process too.
        if (!InstanceRunning() && (process == nullptr || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0))
            return true;
        // Asked once per window: a copy still starting has none yet, and one that ended
        // may have been followed by another.
        HWND main = FindWindowA(kMainClassName, nullptr);
        if (main != nullptr && main != asked) {
            DWORD pid = 0;
            GetWindowThreadProcessId(main, &pid);
            process.reset(OpenProcess(SYNCHRONIZE, FALSE, pid));
            PostMessageA(main, exitMessage, 0, 0);
            asked = main;
        }
        if (GetTickCount() - start >= kExitWaitMs) return false;
        if (process != nullptr)
            WaitForSingleObject(process.get(), kExitPollMs);
        else
            Sleep(kExitPollMs);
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
