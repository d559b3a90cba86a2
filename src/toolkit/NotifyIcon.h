// A notification-area icon: its record, added, changed and removed, and added again when
// the shell restarts and has forgotten every icon.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace quorvel {

inline constexpr char kTaskbarCreated[] = "TaskbarCreated";

// A balloon from an icon (on Windows 10 and 11 a notification): a record of its own in the
// full wide form, since the icon's own record is the first, smallest form, which has none.
// Shown ten seconds, with its own large icon, and held back by Windows while quiet hours or
// Focus are on. Title and text are cut to what the record holds.
NOTIFYICONDATAW BalloonRecord(HWND owner, UINT id, const std::string& title, const std::string& text,
                              HICON icon);

class TNotifyIcon {
public:
    // The icon's id among its owner's, and the message the shell sends the owner for it.
    TNotifyIcon(UINT id, UINT callbackMessage);
    // An icon still in the notification area goes with its object.
    ~TNotifyIcon() { Delete(); }
    TNotifyIcon(const TNotifyIcon&) = delete;
    TNotifyIcon& operator=(const TNotifyIcon&) = delete;

    // The record in its first, smallest form; only the icon and the tip change after Add.
    const NOTIFYICONDATAA& Record() const { return record_; }

    void Add(HWND owner, HICON icon, const std::string& tip);
    void SetIcon(HICON icon) { record_.hIcon = icon; }
    void SetTip(const std::string& tip);  // cut to what the record holds
    void Modify();                        // sends the tip and callback message again, the icon when changed
    void Delete();  // once; nothing when it was never added or is gone already
    // A balloon's record for this icon; ShowBalloon sends one while the icon is in the
    // notification area, and is false when it sent none or the shell refused it.
    NOTIFYICONDATAW Balloon(const std::string& title, const std::string& text, HICON icon) const {
        return BalloonRecord(record_.hWnd, record_.uID, title, text, icon);
    }
    bool ShowBalloon(const std::string& title, const std::string& text, HICON icon);

    // The shell restarted (its registered message kTaskbarCreated reached the owner) and has
    // forgotten every icon: this one is added again, with its picture and tip of the moment.
    void AddAgain();

private:
    NOTIFYICONDATAA record_{};
    HICON shownIcon_ = nullptr;  // the picture the shell has
};

}  // namespace quorvel
