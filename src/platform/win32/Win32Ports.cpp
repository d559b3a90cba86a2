#include "platform/win32/Win32Ports.h"

#include <windows.h>
#include <mmsystem.h>
#include <wininet.h>

namespace quorvel {

std::uint32_t TWinTickSource::TickCount() { return GetTickCount(); }

bool TWinConnectionTest::IsConnected() { return InternetGetConnectedState(nullptr, 0) != FALSE; }

void TWinSounds::Beep(std::uint32_t frequency, std::uint32_t milliseconds) { ::Beep(frequency, milliseconds); }

void TWinSounds::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

// Synchronous; without SND_NODEFAULT a file that cannot be found plays the system's
// default sound in its place.
void TWinSounds::PlayWave(const std::string& path) { sndPlaySoundA(path.c_str(), SND_SYNC); }

std::string WindowsDirectory() {
    char buffer[MAX_PATH + 1] = {};
    GetWindowsDirectoryA(buffer, MAX_PATH);
    return buffer;
}

}  // namespace quorvel
