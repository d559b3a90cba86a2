// The program's notification-area icon, in one place: its ten pictures, its record, its
// menu. The session owns it; the monitor changes its picture and tip through ITray.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "platform/Ports.h"
#include "toolkit/Controls.h"
#include "base/Handles.h"
#include "toolkit/NotifyIcon.h"

namespace quorvel {

inline constexpr UINT kTrayMessage = WM_USER + 1;  // the icon's callback message, 1025
inline constexpr UINT kTrayId = 100;

// The tray menu's commands, as ShowMenu returns them.
enum : UINT { kShowCommand = 0xE000, kHideCommand, kExitCommand };

// The ten tray pictures (the dial's stages, then offline), drawn when first asked for.
class TIconSet {
public:
    HICON Icon(int picture);  // 1..10; 0 (or any other) is no picture

private:
    std::array<TIconHandle, 10> icons_;
};

class TTrayIcon final : public ITray {
public:
    TTrayIcon();

    // Into the notification area, with the offline picture.
    void Add(HWND owner, const std::string& tip);
    // RemoveTrayIcon: out of the notification area, once; destroying the icon does it too.
    void Remove();

    // ITray: the record's picture and tip, and sending it to the shell.
    void SetIcon(int picture) override;
    void SetTip(const std::string& tip) override;
    void Modify() override;
    // A Windows notification: the notice's title and sentence, from the icon while it is in
    // the notification area.
    void Notify(TNotice notice, const std::string& time) override;
    // The balloon record that Notify sends.
    NOTIFYICONDATAW Balloon(TNotice notice, const std::string& time);

    // The shell restarted: the icon goes back into the notification area.
    void AddAgain() { icon_.AddAgain(); }

    // The menu at the cursor; returns the chosen command when it closes, 0 for none.
    UINT ShowMenu(HWND owner);

    const NOTIFYICONDATAA& TrayIconData() const { return icon_.Record(); }
    HICON Picture(int picture) { return pictures_.Icon(picture); }

private:
    TIconSet pictures_;
    TNotifyIcon icon_;
    TPopupMenu menu_;
    // The program's own icon at the large size, for the notifications; loaded at the first.
    TIconHandle balloonIcon_;
    HICON BalloonIcon();
};

}  // namespace quorvel
