#include "platform/win32/Win32Ports.h"

#include <windows.h>
#include <mmsystem.h>
#include <wininet.h>

#include <cstring>

#include "base/SystemLibrary.h"
#include "base/Text.h"

namespace quorvel {

std::uint32_t TWinTickSource::TickCount() { return GetTickCount(); }

bool TWinConnectionTest::IsConnected() { return InternetGetConnectedState(nullptr, 0) != FALSE; }

void TWinSounds::Beep(std::uint32_t frequency, std::uint32_t milliseconds) { ::Beep(frequency, milliseconds); }

void TWinSounds::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

// Synchronous; without SND_NODEFAULT a file that cannot be found plays the system's
// default sound in its place. winmm comes with the first wave file, from the system folder
// only: many never play one.
void TWinSounds::PlayWave(const std::string& path) {
    static const auto play = SystemFunction<decltype(&sndPlaySoundW)>(L"winmm.dll", "sndPlaySoundW");
    if (play != nullptr) play(Widen(path).c_str(), SND_SYNC);
}

std::string WindowsDirectory() {
    wchar_t buffer[MAX_PATH + 1] = {};
    GetWindowsDirectoryW(buffer, MAX_PATH);
    return Narrow(buffer);
}

}  // namespace quorvel
