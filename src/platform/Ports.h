// Ports: the small interfaces through which the core (settings, monitor) reaches the
// platform. The core includes no Windows header; platform/win32 implements these, and
// the tests implement them as recording fakes.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// Colours as the system stores them: 0x00BBGGRR.
using TColor = std::uint32_t;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clGray = 0x808080;

// The system's millisecond tick count (GetTickCount): wraps every 2^32 ms.
class ITickSource {
public:
    virtual ~ITickSource() = default;
    virtual std::uint32_t TickCount() = 0;
};

// Whether the system counts an Internet connection as up (InternetGetConnectedState).
class IConnectionTest {
public:
    virtual ~IConnectionTest() = default;
    virtual bool IsConnected() = 0;
};

// The status group of the main window and the application title.
class IStatusView {
public:
    virtual ~IStatusView() = default;
    virtual void SetTimeText(const std::string& text) = 0;    // LabelTime
    virtual void SetStatusText(const std::string& text) = 0;  // LabelStatus
    virtual void SetLampColor(TColor color) = 0;              // PanelCol
    virtual void SetTitle(const std::string& title) = 0;      // Application.Title
};

// The notification-area icon record. Pictures are numbered as the icon set:
// 1..9 the dial stages (Image1..Image9), 10 offline (Image10), 0 no picture.
inline constexpr int kOfflinePicture = 10;

class ITray {
public:
    virtual ~ITray() = default;
    virtual void SetIcon(int picture) = 0;             // TrayIconData.hIcon
    virtual void SetTip(const std::string& tip) = 0;   // TrayIconData.szTip
    virtual void Modify() = 0;                         // Shell_NotifyIconA(NIM_MODIFY)
};

// The PC speaker and wave files. Each call returns when its sound or pause has ended.
class ISounds {
public:
    virtual ~ISounds() = default;
    virtual void Beep(std::uint32_t frequency, std::uint32_t milliseconds) = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    // sndPlaySoundA(path, SND_SYNC): a file that cannot be played gives the system's
    // default sound; nothing is reported.
    virtual void PlayWave(const std::string& path) = 0;
};

// The cutoff warning window.
class IWarnView {
public:
    virtual ~IWarnView() = default;
    virtual void Show() = 0;  // a hidden window appears; a visible one is only raised
    virtual void Hide() = 0;  // hiding a hidden window does nothing
    virtual void SetTimeText(const std::string& text) = 0;  // its LabelTime
};

// The hidden browser: Navigate starts a fetch of the address and returns at once.
// A failure to start one is thrown as an exception.
class IBrowser {
public:
    virtual ~IBrowser() = default;
    virtual void Navigate(const std::string& url) = 0;
};

// Uniform whole numbers from 0 to n - 1.
class IRandom {
public:
    virtual ~IRandom() = default;
    virtual int Random(int n) = 0;
};

}  // namespace quorvel
