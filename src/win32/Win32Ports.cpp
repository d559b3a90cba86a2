#include "win32/Win32Ports.h"

#include <windows.h>
#include <mmsystem.h>
#include <wininet.h>

#include <cstring>
#include <vector>

#include "base/Error.h"
#include "base/Handles.h"
#include "base/Lock.h"
#include "base/SystemLibrary.h"
#include "base/Text.h"
#include "texts/Texts.h"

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

namespace {

class TSystemSoundPlayer final : public ISoundPlayer {
public:
    void Beep(std::uint32_t frequency, std::uint32_t milliseconds) override { ::Beep(frequency, milliseconds); }
    // Without SND_NODEFAULT a file that cannot be found plays the system's default sound
    // in its place. winmm comes with the first wave file: many never play one.
    void PlayFile(const std::wstring& path) override {
        if (const auto play = Play()) play(path.c_str(), SND_SYNC);
    }
    // No sound named: the one playing, on whatever thread, ends.
    void StopFile() override {
        if (const auto play = Play()) play(nullptr, 0);
    }

private:
    static decltype(&sndPlaySoundW) Play() {
        static const auto play = SystemFunction<decltype(&sndPlaySoundW)>(L"winmm.dll", "sndPlaySoundW");
        return play;
    }
};

}  // namespace

ISoundPlayer& SystemSoundPlayer() {
    static TSystemSoundPlayer player;
    return player;
}

// What the GUI thread and the sounds' thread share. wake tells the thread of a sound or of
// the end; cut ends a pause at once, set by a stop and cleared as the next sound is taken.
struct TWinSounds::TShared : TWorkerShared {
    ISoundPlayer* Player = nullptr;
    std::vector<TSound> Waiting;  // a few at most: taken from the front
    bool Ending = false;
    TKernelHandle Wake{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    TKernelHandle Cut{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
};

DWORD WINAPI TWinSounds::Worker(void* shared) {
    auto* s = static_cast<TShared*>(shared);
    for (;;) {
        WaitForSingleObject(s->Wake.get(), INFINITE);
        for (;;) {
            TSound sound;
            {
                TLock lock(s->lock);
                if (s->Ending || s->Waiting.empty()) break;
                sound = std::move(s->Waiting.front());
                s->Waiting.erase(s->Waiting.begin());
                ResetEvent(s->Cut.get());
            }
            switch (sound.Kind) {
                case TSound::TKind::Beep: s->Player->Beep(sound.Frequency, sound.Milliseconds); break;
                case TSound::TKind::Pause: WaitForSingleObject(s->Cut.get(), sound.Milliseconds); break;
                case TSound::TKind::File: s->Player->PlayFile(sound.Path); break;
            }
        }
        TLock lock(s->lock);
        if (s->Ending) break;
    }
    Release(s);
    return 0;
}

TWinSounds::~TWinSounds() {
    if (shared_ == nullptr) return;
    {
        TLock lock(shared_->lock);
        shared_->Ending = true;
        shared_->Waiting.clear();
        SetEvent(shared_->Cut.get());
    }
    player_.StopFile();
    SetEvent(shared_->Wake.get());
    // A beep the system will not cut short is waited for; nothing longer.
    WaitForSingleObject(thread_, 2000);
    CloseHandle(thread_);
    Release(shared_);
}

// The thread comes with the first sound; one that cannot be made is the sounds' failure.
void TWinSounds::Queue(TSound sound) {
    if (shared_ == nullptr) {
        auto* s = new TShared;
        s->Player = &player_;
        HANDLE thread = s->Wake && s->Cut ? CreateThread(nullptr, 64 * 1024, Worker, s,
                                                         STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr)
                                          : nullptr;
        if (thread == nullptr) {
            const DWORD error = GetLastError();
            delete s;
            throw EError(Tr(TText::SoundsNotStarted, {std::to_string(error)}));
        }
        shared_ = s;
        thread_ = thread;
    }
    {
        TLock lock(shared_->lock);
        shared_->Waiting.push_back(std::move(sound));
    }
    SetEvent(shared_->Wake.get());
}

void TWinSounds::Beep(std::uint32_t frequency, std::uint32_t milliseconds) {
    Queue({TSound::TKind::Beep, frequency, milliseconds, {}});
}

void TWinSounds::Sleep(std::uint32_t milliseconds) { Queue({TSound::TKind::Pause, 0, milliseconds, {}}); }

void TWinSounds::PlayWave(const std::string& path) { Queue({TSound::TKind::File, 0, 0, Widen(path)}); }

// The file playing ends at once, a pause too; a beep plays out its fraction of a second.
void TWinSounds::Stop() {
    if (shared_ == nullptr) return;
    {
        TLock lock(shared_->lock);
        shared_->Waiting.clear();
        SetEvent(shared_->Cut.get());
    }
    player_.StopFile();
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
