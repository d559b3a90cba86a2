#include "app/Instance.h"

#include <utility>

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

// A path as the file system names it: full, long names, so that two spellings of one file
// compare equal.
std::wstring CanonicalPath(const std::wstring& path) {
    wchar_t full[MAX_PATH * 2], longer[MAX_PATH * 2];
    DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    if (n == 0 || n >= MAX_PATH * 2) return path;
    n = GetLongPathNameW(full, longer, MAX_PATH * 2);
    return n == 0 || n >= MAX_PATH * 2 ? full : longer;
}

// Whether a process runs the program file named; false when it cannot be told.
bool StartedFrom(HANDLE process, const std::wstring& program) {
    wchar_t image[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    if (process == nullptr || !QueryFullProcessImageNameW(process, 0, image, &size)) return false;
    const std::wstring a = CanonicalPath(image), b = CanonicalPath(program);
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

}  // namespace

TExitResult AskToExit(const std::wstring& onlyFrom) {
    const UINT exitMessage = RegisterWindowMessageA(kExitMessage);
    const DWORD start = GetTickCount();
    HWND asked = nullptr;
    TKernelHandle process;
    for (;;) {
        // Gone: no instance, and the copy asked has ended as a process too.
        if (!InstanceRunning() && (process == nullptr || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0))
            return asked != nullptr ? TExitResult::Ended : TExitResult::NoneAsked;
        // Asked once per window: a copy still starting has none yet, and one that ended
        // may have been followed by another.
        HWND main = FindWindowA(kMainClassName, nullptr);
        if (main != nullptr && main != asked) {
            DWORD pid = 0;
            GetWindowThreadProcessId(main, &pid);
            TKernelHandle next(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
            // Another program file's copy: not this request's to end.
            if (!onlyFrom.empty() && !StartedFrom(next.get(), onlyFrom))
                return asked != nullptr ? TExitResult::Ended : TExitResult::NoneAsked;
            process = std::move(next);
            PostMessageA(main, exitMessage, 0, 0);
            asked = main;
        }
        if (GetTickCount() - start >= kExitWaitMs) return TExitResult::StillRuns;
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
