// The Win32 side of the core's ports.
#pragma once

#include <windows.h>

#include <string>

#include "history/WallClock.h"
#include "monitor/Ports.h"

namespace quorvel {

class TWinTickSource final : public ITickSource {
public:
    std::uint32_t TickCount() override;
};

// The system's answer, asked when it is wanted, or ahead on a thread of its own: the start
// asks its first answer ahead, while it waits on the shell, since the first tick cannot show
// a countdown without it and it is the start's slowest call (the network stack's interfaces
// are counted). An answer asked ahead serves only within the second it came in.
class TWinConnectionTest final : public IConnectionTest {
public:
    TWinConnectionTest() = default;
    ~TWinConnectionTest() override;  // an answer still coming is waited for
    TWinConnectionTest(const TWinConnectionTest&) = delete;
    TWinConnectionTest& operator=(const TWinConnectionTest&) = delete;
    bool IsConnected() override;
    void AskAhead() override;

private:
    static DWORD WINAPI Ask(void* self);
    bool Join();  // waits for the thread asking ahead, if any: true when there was one
    HANDLE ahead_ = nullptr;  // the thread asking ahead, until its answer is taken
    bool answer_ = false;     // its answer, and when it came
    DWORD answeredAt_ = 0;
};

// What the sounds' thread plays with: the system's speaker and wave files; the tests give
// their own.
class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    virtual void Beep(std::uint32_t frequency, std::uint32_t milliseconds) = 0;
    // Returns once the file has played, or was stopped.
    virtual void PlayFile(const std::wstring& path) = 0;
    // From another thread: the file playing ends now.
    virtual void StopFile() = 0;
};

// Beep and sndPlaySoundW (SND_SYNC; winmm comes with the first file, from the system
// folder only).
ISoundPlayer& SystemSoundPlayer();

// The sounds, played one after another on a thread of their own, made with the first.
// Destruction stops what plays and waits for the thread only briefly.
class TWinSounds final : public ISounds {
public:
    explicit TWinSounds(ISoundPlayer& player = SystemSoundPlayer()) : player_(player) {}
    ~TWinSounds() override;
    TWinSounds(const TWinSounds&) = delete;
    TWinSounds& operator=(const TWinSounds&) = delete;

    void Beep(std::uint32_t frequency, std::uint32_t milliseconds) override;
    void Sleep(std::uint32_t milliseconds) override;
    void PlayWave(const std::string& path) override;
    void Stop() override;

private:
    struct TSound {
        enum class TKind { Beep, Pause, File } Kind;
        std::uint32_t Frequency = 0, Milliseconds = 0;
        std::wstring Path;
    };
    struct TShared;
    static DWORD WINAPI Worker(void* shared);
    void Queue(TSound sound);

    ISoundPlayer& player_;
    TShared* shared_ = nullptr;  // with the thread, from the first sound
    HANDLE thread_ = nullptr;
};

// The system's clock, and its time zone's offset (daylight saving time included) at any
// instant, as the system converts it.
class TWinWallClock final : public IWallClock {
public:
    std::int64_t UtcNow() override;
    std::int32_t OffsetAt(std::int64_t utc) override;
};

// The Windows folder (GetWindowsDirectoryW), in UTF-8.
std::string WindowsDirectory();

}  // namespace quorvel
