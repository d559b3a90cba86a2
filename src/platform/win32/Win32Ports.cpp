#include "platform/win32/Win32Ports.h"

#include <windows.h>
#include <wininet.h>

namespace quorvel {

std::uint32_t TWinTickSource::TickCount() { return GetTickCount(); }

bool TWinConnectionTest::IsConnected() { return InternetGetConnectedState(nullptr, 0) != FALSE; }

std::string WindowsDirectory() {
    char buffer[MAX_PATH + 1] = {};
    GetWindowsDirectoryA(buffer, MAX_PATH);
    return buffer;
}

}  // namespace quorvel
