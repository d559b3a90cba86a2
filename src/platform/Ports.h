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

}  // namespace quorvel
