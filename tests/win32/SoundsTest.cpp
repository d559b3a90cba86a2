// The sounds' thread: what is asked plays in order, none of it holds the caller, and a stop
// ends the file playing and drops what waits. A player of the test's own stands in for the
// speaker and winmm, which make no sound here.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/WaitFor.h"
#include "base/Lock.h"
#include "base/Text.h"
#include "win32/Win32Ports.h"

namespace quorvel {
namespace {

// Logs what it plays; a file plays until it is stopped, or for ten seconds.
class TSlowPlayer final : public ISoundPlayer {
public:
    TSlowPlayer() { InitializeCriticalSection(&lock_); }
    ~TSlowPlayer() override {
        CloseHandle(stop_);
        DeleteCriticalSection(&lock_);
    }
    void Beep(std::uint32_t frequency, std::uint32_t ms) override {
        Add("beep " + std::to_string(frequency) + " " + std::to_string(ms));
    }
    void PlayFile(const std::wstring& path) override {
        Add("file " + Narrow(path));
        const bool stopped = WaitForSingleObject(stop_, 10000) == WAIT_OBJECT_0;
        Add(stopped ? "file stopped" : "file played out");
    }
    void StopFile() override { SetEvent(stop_); }

    std::vector<std::string> Log() {
        TLock lock(lock_);
        return log_;
    }
    bool Has(const std::string& entry) {
        const std::vector<std::string> log = Log();
        for (const std::string& e : log)
            if (e == entry) return true;
        return false;
    }

private:
    void Add(const std::string& entry) {
        TLock lock(lock_);
        log_.push_back(entry);
    }
    CRITICAL_SECTION lock_;
    HANDLE stop_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    std::vector<std::string> log_;
};

// A long file holds no one: the call returns while it plays, and what is asked after it
// waits its turn; Stop ends it at once and drops what waited; what is asked after the stop
// plays.
TEST(SoundsTest, PlayInOrderOnAThreadOfTheirOwnAndStopAtOnce) {
    TSlowPlayer player;
    {
        TWinSounds sounds(player);
        sounds.PlayWave("C:\\long.wav");
        EXPECT_FALSE(player.Has("file played out")) << "the call waited for the file";
        sounds.Beep(523, 100);
        sounds.Sleep(100);
        ASSERT_TRUE(WaitFor([&] { return player.Has("file C:\\long.wav"); }));
        sounds.Stop();
        sounds.Beep(262, 1);  // asked after the stop: plays
        ASSERT_TRUE(WaitFor([&] { return player.Has("beep 262 1"); }));
        EXPECT_EQ(player.Log(), (std::vector<std::string>{"file C:\\long.wav", "file stopped", "beep 262 1"}));

        sounds.Beep(262, 100);
        sounds.Sleep(100);
        sounds.Beep(523, 200);
        ASSERT_TRUE(WaitFor([&] { return player.Has("beep 523 200"); }));
        const std::vector<std::string> log = player.Log();
        EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
                  (std::vector<std::string>{"beep 262 100", "beep 523 200"}));
        sounds.PlayWave("C:\\long.wav");
        ASSERT_TRUE(WaitFor([&] { return player.Log().size() == 6; }));
    }
    // Gone with its owner: the file that played is stopped.
    EXPECT_TRUE(WaitFor([&] { return player.Log().back() == "file stopped"; }));
}

}  // namespace
}  // namespace quorvel
