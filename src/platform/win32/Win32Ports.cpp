#include "platform/win32/Win32Ports.h"

#include <windows.h>
#include <mmsystem.h>
#include <wininet.h>

#include <cstring>

#include "base/SystemLibrary.h"
#include "base/Text.h"

namespace quorvel {

std::uint32_t TWinTickSource::TickCount() { return GetTickCount(); }

TWinConnectionTest::~TWinConnectionTest() { Join(); }

// The thread's end makes its answer visible here.
bool TWinConnectionTest::Join() {
    if (ahead_ == nullptr) return false;
    WaitForSingleObject(ahead_, INFINITE);
    CloseHandle(ahead_);
    ahead_ = nullptr;
    return true;
}

DWORD WINAPI TWinConnectionTest::Ask(void* self) {
    auto* test = static_cast<TWinConnectionTest*>(self);
    test->answer_ = InternetGetConnectedState(nullptr, 0) != FALSE;
    test->answeredAt_ = GetTickCount();
    return 0;
}

constexpr DWORD kAheadServesMs = 1000;  // a tick

// Where no thread can be had, the answer is asked when it is wanted.
void TWinConnectionTest::AskAhead() {
    if (ahead_ == nullptr)
        ahead_ = CreateThread(nullptr, 64 * 1024, Ask, this, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
}

bool TWinConnectionTest::IsConnected() {
    if (Join() && GetTickCount() - answeredAt_ < kAheadServesMs) return answer_;
    return InternetGetConnectedState(nullptr, 0) != FALSE;
}

void TWinSounds::Beep(std::uint32_t frequency, std::uint32_t milliseconds) { ::Beep(frequency, milliseconds); }

void TWinSounds::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

// Synchronous; without SND_NODEFAULT a file that cannot be found plays the system's
// default sound in its place. winmm comes with the first wave file, from the system folder
// only: many never play one.
void TWinSounds::PlayWave(const std::string& path) {
    static const auto play = SystemFunction<decltype(&sndPlaySoundW)>(L"winmm.dll", "sndPlaySoundW");
    if (play != nullptr) play(Widen(path).c_str(), SND_SYNC);
}

namespace {

// FILETIME counts 100 ns from 1601-01-01.
constexpr std::int64_t kUnixEpoch = 116444736000000000LL;
constexpr std::int64_t kTicksPerSecond = 10000000LL;

std::int64_t FileTimeSeconds(const FILETIME& ft) {
    const std::int64_t ticks =
        static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    return (ticks - kUnixEpoch) / kTicksPerSecond;
}

}  // namespace

std::int64_t TWinWallClock::UtcNow() {
    FILETIME ft;
    GetSystemTimeAsFileTime(&ft);
    return FileTimeSeconds(ft);
}

std::int32_t TWinWallClock::OffsetAt(std::int64_t utc) {
    const auto ticks = static_cast<std::uint64_t>(utc * kTicksPerSecond + kUnixEpoch);
    const FILETIME ft{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
    SYSTEMTIME universal, local;
    FILETIME localFt;
    if (!FileTimeToSystemTime(&ft, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) ||
        !SystemTimeToFileTime(&local, &localFt))
        return 0;
    return static_cast<std::int32_t>(FileTimeSeconds(localFt) - utc);
}

std::string WindowsDirectory() {
    wchar_t buffer[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(buffer, MAX_PATH);
    return Narrow(buffer);
}

}  // namespace quorvel
