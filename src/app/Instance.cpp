#include "app/Instance.h"

#include <tlhelp32.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Handles.h"
#include "base/Text.h"

namespace quorvel {

bool ClaimInstance() {
    // The handle is kept for the life of the process; the system closes it at exit.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, kMutexName);
    if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
    // Another copy's: this one must not keep it alive while it hands over.
    CloseHandle(mutex);
    return false;
}

namespace {

constexpr DWORD kExitWaitMs = kExitWaitSeconds * 1000;
constexpr DWORD kExitPollMs = 50;
// A copy's window comes a few milliseconds after its mutex: a second start looks this often.
constexpr DWORD kHandOverPollMs = 10;

// Where a copy of an earlier build took the requests: its main window.
constexpr char kEarlierRequestClass[] = "QuorvelMainForm";

// A process that asks for an end says so under this name and its process id, first of all:
// other askers then know it for one and do not wait for it as for a copy still starting.
constexpr char kAskerPrefix[] = "Quorvel_Exit_";

std::string AskerName(DWORD pid) { return kAskerPrefix + std::to_string(pid); }

// The window of the running copy that takes the requests of others.
HWND RequestWindow() {
    if (HWND session = FindWindowA(kSessionClassName, nullptr)) return session;
    return FindWindowA(kEarlierRequestClass, nullptr);
}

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

bool SameText(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// The program file a process runs; empty when it cannot be told.
std::wstring ImageOf(HANDLE process) {
    wchar_t image[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    if (process == nullptr || !QueryFullProcessImageNameW(process, 0, image, &size)) return {};
    return std::wstring(image, size);
}

// Whether a process runs the program file named; false when it cannot be told.
bool StartedFrom(HANDLE process, const std::wstring& program) {
    const std::wstring image = ImageOf(process);
    return !image.empty() && SameText(CanonicalPath(image), CanonicalPath(program));
}

std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The processes that run the program file named, other than this one and the askers:
// copies, running or still starting (a copy at its first instant has no mutex and no
// window yet, but it is one already).
std::vector<TKernelHandle> CopiesOf(const std::wstring& program) {
    std::vector<TKernelHandle> copies;
    HANDLE made = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (made == INVALID_HANDLE_VALUE) return copies;
    TKernelHandle snapshot(made);
    const std::wstring name = FileNameOf(CanonicalPath(program));
    const DWORD self = GetCurrentProcessId();
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == self) continue;
        // The file's name first: most processes are told apart without being opened.
        if (!SameText(FileNameOf(entry.szExeFile), name)) continue;
        TKernelHandle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (process == nullptr || WaitForSingleObject(process.get(), 0) != WAIT_TIMEOUT) continue;
        // One whose file cannot be told yet is taken for a copy: it may be one starting.
        const std::wstring image = ImageOf(process.get());
        if (!image.empty() && !SameText(CanonicalPath(image), CanonicalPath(program))) continue;
        if (HANDLE asker = OpenEventA(SYNCHRONIZE, FALSE, AskerName(entry.th32ProcessID).c_str())) {
            CloseHandle(asker);
            continue;
        }
        copies.push_back(std::move(process));
    }
    return copies;
}

}  // namespace

TExitResult AskToExit(const std::wstring& onlyFrom) {
    // Said first, before this process could be taken for a copy still starting. The
    // handle is kept until the process ends.
    CreateEventA(nullptr, TRUE, FALSE, AskerName(GetCurrentProcessId()).c_str());
    const UINT exitMessage = RegisterWindowMessageA(kExitMessage);
    // The copies waited for even before they can take the request: those of this program
    // file, or of the one named.
    const std::wstring program = onlyFrom.empty() ? ProgramFile() : onlyFrom;
    const DWORD start = GetTickCount();
    HWND asked = nullptr;
    TKernelHandle process;
    for (;;) {
        const std::vector<TKernelHandle> starting = CopiesOf(program);
        // Asked once per window: a copy still starting has none yet, and one that ended
        // may have been followed by another.
        HWND window = RequestWindow();
        if (window != nullptr && window != asked) {
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            TKernelHandle next(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
            // Another program file's copy is not this request's to end.
            if (onlyFrom.empty() || StartedFrom(next.get(), onlyFrom)) {
                process = std::move(next);
                PostMessageA(window, exitMessage, 0, 0);
                asked = window;
            }
        }
        // Gone: no copy of the program file left, running or starting, and with no file
        // named, no instance of any other either.
        const bool askedEnded = process == nullptr || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
        if (starting.empty() && askedEnded && (!onlyFrom.empty() || !InstanceRunning()))
            return asked != nullptr ? TExitResult::Ended : TExitResult::NoneAsked;
        if (GetTickCount() - start >= kExitWaitMs) return TExitResult::StillRuns;
        if (!askedEnded)
            WaitForSingleObject(process.get(), kExitPollMs);
        else
            Sleep(kExitPollMs);
    }
}

void HandOver() {
    const UINT msg = RegisterWindowMessageA(kShowMainMessage);
    // The copy that holds the instance may be starting still, its window not made yet (two
    // starts at once may even swap roles: the later one claims the instance first). A
    // broadcast then reaches no one, so the request waits for the window: bounded, and only
    // while a copy holds the instance. A window that is there takes it at once, whatever its
    // copy is doing.
    const DWORD start = GetTickCount();
    HWND window = RequestWindow();
    while (window == nullptr && InstanceRunning() && GetTickCount() - start < kExitWaitMs) {
        Sleep(kHandOverPollMs);
        window = RequestWindow();
    }
    // Let the running instance bring its window to the front: only the foreground
    // process (this one, just started by the user) may pass that right on.
    DWORD pid = 0;
    if (window != nullptr) GetWindowThreadProcessId(window, &pid);
    AllowSetForegroundWindow(pid != 0 ? pid : ASFW_ANY);
    // Posted, never sent: a running copy that is busy (a long wave file plays) shows its
    // window as soon as it is free, and this start ends at once.
    PostMessageA(HWND_BROADCAST, msg, 0, 0);
}

}  // namespace quorvel
