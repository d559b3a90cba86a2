// The program's notification-area icon, in one place: its ten pictures, its record, its
// menu. The session owns it; the monitor changes its picture and tip through ITray.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>

#include "monitor/Ports.h"
#include "toolkit/Controls.h"
#include "base/Handles.h"
#include "toolkit/NotifyIcon.h"
#include "ui/DialArt.h"

namespace quorvel {

inline constexpr UINT kTrayMessage = WM_USER + 1;  // the icon's callback message, 1025
inline constexpr UINT kTrayId = 100;

// The tray menu's commands, as ShowMenu returns them.
enum : UINT { kShowCommand = 0xE000, kHideCommand, kExitCommand };

// How the tray's pictures are to look: their size in pixels and their colours.
struct TTrayLook {
    int Size = dial::kSize;
    dial::TPalette Palette = dial::kLight;
    bool operator==(const TTrayLook&) const = default;
};

// What the system asks for now: the notification area's icon size at the DPI of the
// taskbar's monitor; high contrast's system colours when it is on, else the colours of the
// taskbar's theme (dark where Windows says the system uses no light theme; light where it
// says nothing, as Windows 7 and 8).
TTrayLook CurrentTrayLook();
// High contrast's colours: the system's text colour for outlines, its window colour for the
// body and the empty face, its selection colour for the eighths gone, its grey text colour
// for offline.
dial::TPalette HighContrastPalette();
bool HighContrastOn();

// The ten tray pictures (the dial's stages, then offline) in one look, each drawn when
// first asked for.
class TIconSet {
public:
    explicit TIconSet(const TTrayLook& look = {}) : look_(look) {}
    HICON Icon(int picture);  // 1..10; 0 (or any other) is no picture
    const TTrayLook& Look() const { return look_; }

private:
    TTrayLook look_;
    std::array<TIconHandle, dial::kPictures> icons_;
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
    void Notify(TNotice notice, const std::string& value) override;
    // Called after Notify has shown one: a click on it may follow.
    std::function<void()> OnNotified;
    // The balloon record that Notify sends.
    NOTIFYICONDATAW Balloon(TNotice notice, const std::string& value);

    // The shell restarted: the icon goes back into the notification area, in the look the
    // new shell asks for.
    void AddAgain();
    // The pictures follow a new look (another DPI, theme or high contrast): the picture shown
    // is drawn anew and sent at once; nothing when the look is the same.
    void Follow(const TTrayLook& look);

    // The menu at the cursor; returns the chosen command when it closes, 0 for none.
    UINT ShowMenu(HWND owner);

    const NOTIFYICONDATAA& TrayIconData() const { return icon_.Record(); }
    HICON Picture(int picture) { return pictures_.Icon(picture); }
    const TTrayLook& Look() const { return pictures_.Look(); }

private:
    TIconSet pictures_;
    int picture_ = 0;  // the one in the record
    TNotifyIcon icon_;
    TPopupMenu menu_;
    // The program's own icon at the large size, for the notifications; loaded at the first.
    TIconHandle balloonIcon_;
    HICON BalloonIcon();
};

}  // namespace quorvel
