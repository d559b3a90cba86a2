#include "ui/TrayIcon.h"

#include <iterator>

#include "toolkit/PixelArt.h"
#include "ui/DialArt.h"
#include "ui/Identity.h"

namespace quorvel {

namespace {

static_assert(kOfflinePicture == dial::kPictures);

const TMenuItemDef kTrayMenu[] = {
    {"Show", "&Show", kShowCommand},
    {"Hide", "&Hide", kHideCommand},
    {"Separator", "-", 0},
    {"Exit", "E&xit", kExitCommand},
};

// The notifications' words by TNotice, in one table; %time% stands for H:MM:SS.
struct TNoticeWords {
    const char* Title;
    const char* Text;
};
const TNoticeWords kNoticeWords[] = {
    {"Connection ending soon", "Your connection ends in %time%"},  // Alert
    {"Connection ending", "Your connection ends in %time%"},       // FinalWarning
    {"Connection dropped", "Your connection dropped after %time%"},  // Drop
};

std::string WithTime(std::string text, const std::string& time) {
    const std::string mark = "%time%";
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), time);
    return text;
}

}  // namespace

HICON TIconSet::Icon(int picture) {
    if (picture < 1 || picture > dial::kPictures) return nullptr;
    TIconHandle& icon = icons_[static_cast<size_t>(picture - 1)];
    if (icon == nullptr)
        icon.reset(PixelIcon(dial::kSize, dial::kSize, 1,
                             [picture](int row, int column) { return dial::Pixel(picture, row, column); }));
    return icon.get();
}

TTrayIcon::TTrayIcon()
    : icon_(kTrayId, kTrayMessage), menu_(kTrayMenu, static_cast<int>(std::size(kTrayMenu)), kExitCommand) {}

void TTrayIcon::Add(HWND owner, const std::string& tip) { icon_.Add(owner, pictures_.Icon(kOfflinePicture), tip); }

void TTrayIcon::Remove() { icon_.Delete(); }

void TTrayIcon::SetIcon(int picture) { icon_.SetIcon(pictures_.Icon(picture)); }

void TTrayIcon::SetTip(const std::string& tip) { icon_.SetTip(tip); }

void TTrayIcon::Modify() { icon_.Modify(); }

NOTIFYICONDATAW TTrayIcon::Balloon(TNotice notice, const std::string& time) {
    const TNoticeWords& words = kNoticeWords[static_cast<size_t>(notice)];
    return icon_.Balloon(words.Title, WithTime(words.Text, time), BalloonIcon());
}

void TTrayIcon::Notify(TNotice notice, const std::string& time) {
    const TNoticeWords& words = kNoticeWords[static_cast<size_t>(notice)];
    icon_.ShowBalloon(words.Title, WithTime(words.Text, time), BalloonIcon());
}

HICON TTrayIcon::BalloonIcon() {
    if (balloonIcon_ == nullptr)
        balloonIcon_.reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIcon),
                                                         IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                         GetSystemMetrics(SM_CYICON), 0)));
    return balloonIcon_.get();
}

UINT TTrayIcon::ShowMenu(HWND owner) {
    SetForegroundWindow(owner);
    POINT pt;
    GetCursorPos(&pt);
    const UINT chosen = menu_.Popup(owner, pt.x, pt.y);
    // Without this the menu would not close when the user clicks elsewhere.
    PostMessageA(owner, WM_NULL, 0, 0);
    return chosen;
}

}  // namespace quorvel
