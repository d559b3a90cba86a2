#include "ui/TrayIcon.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "toolkit/FormParts.h"
#include "toolkit/PixelArt.h"
#include "ui/Identity.h"

namespace quorvel {

namespace {

static_assert(kOfflinePicture == dial::kPictures);

const TMenuItemDef kTrayMenu[] = {
    {"Show", TText::ShowCommand, kShowCommand},
    {"Hide", TText::HideCommand, kHideCommand},
    {"Separator", TText::None, 0},
    {"Exit", TText::ExitCommand, kExitCommand},
};

// The notifications' words by TNotice: a title, and a sentence with the value; or, where a
// window says the same, that window's caption and label, the value after the label.
struct TNoticeWords {
    TText Title;
    TText Text;
    bool Label = false;  // Text is a label without a place for the value
};
const TNoticeWords kNoticeWords[] = {
    {TText::NoticeAlertTitle, TText::NoticeEnds},     // Alert
    {TText::WarnGroup, TText::WarnRemaining, true},  // FinalWarning: as the warning window says it
    {TText::NoticeDropTitle, TText::NoticeDropped},  // Drop
    {TText::NoticeFlappingTitle, TText::NoticeFlapping},  // KeepsDropping
    {TText::NoticeWelcomeTitle, TText::NoticeWelcome},    // Welcome
    {TText::NoticeWelcomeTitle, TText::NoticeWelcomeKeep},  // WelcomeKeepOption
};
static_assert(std::size(kNoticeWords) == static_cast<size_t>(TNotice::WelcomeKeepOption) + 1);

std::string Sentence(const TNoticeWords& words, const std::string& value) {
    return words.Label ? Tr(TText::Joined, {Tr(words.Text), value}) : Tr(words.Text, {value});
}

// The notification area draws icons from 16 pixels (96 DPI) to 48 (288 DPI); a size
// beyond that is no taskbar's.
constexpr int kMinTraySize = 16;
constexpr int kMaxTraySize = 64;

std::uint32_t Rgb(COLORREF c) { return static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); }

// The small icon's size at a DPI: as the system gives it (Windows 10 1607 and later), else
// 16 pixels scaled.
int SmallIconSize(int dpi) {
    using ForDpi = int(WINAPI*)(int, UINT);
    static const auto forDpi = reinterpret_cast<ForDpi>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetSystemMetricsForDpi")));
    const int size = forDpi != nullptr ? forDpi(SM_CXSMICON, static_cast<UINT>(dpi)) : MulDiv(dial::kSize, dpi, 96);
    return std::clamp(size, kMinTraySize, kMaxTraySize);
}

// Windows 10 and 11 keep the taskbar's theme here; 0 is dark.
bool TaskbarIsLight() {
    DWORD light = 1, size = sizeof light;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"SystemUsesLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) != ERROR_SUCCESS)
        return true;
    return light != 0;
}

}  // namespace

bool HighContrastOn() {
    HIGHCONTRASTW hc{};
    hc.cbSize = sizeof hc;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof hc, &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

dial::TPalette HighContrastPalette() {
    const std::uint32_t text = Rgb(GetSysColor(COLOR_WINDOWTEXT)), ground = Rgb(GetSysColor(COLOR_WINDOW));
    return {text, ground, ground, ground, Rgb(GetSysColor(COLOR_HIGHLIGHT)), ground, Rgb(GetSysColor(COLOR_GRAYTEXT))};
}

TTrayLook CurrentTrayLook() {
    TTrayLook look;
    look.Size = SmallIconSize(WindowDpi(FindWindowA("Shell_TrayWnd", nullptr)));
    look.Palette = HighContrastOn() ? HighContrastPalette() : TaskbarIsLight() ? dial::kLight : dial::kDark;
    return look;
}

HICON TIconSet::Icon(int picture) {
    if (picture < 1 || picture > dial::kPictures) return nullptr;
    TIconHandle& icon = icons_[static_cast<size_t>(picture - 1)];
    if (icon == nullptr) icon.reset(AlphaIcon(look_.Size, dial::Draw(picture, look_.Size, look_.Palette)));
    return icon.get();
}

TTrayIcon::TTrayIcon()
    : icon_(kTrayId, kTrayMessage), menu_(kTrayMenu, static_cast<int>(std::size(kTrayMenu)), kExitCommand) {}

void TTrayIcon::Add(HWND owner, const std::string& tip) {
    Follow(CurrentTrayLook());
    picture_ = kOfflinePicture;
    icon_.Add(owner, pictures_.Icon(picture_), tip);
}

void TTrayIcon::AddAgain() {
    Follow(CurrentTrayLook());
    icon_.AddAgain();
}

void TTrayIcon::Follow(const TTrayLook& look) {
    if (look == pictures_.Look()) return;
    // The shell draws from the handle it was given until it has the new one.
    TIconSet old = std::exchange(pictures_, TIconSet(look));
    icon_.SetIcon(pictures_.Icon(picture_));
    icon_.Modify();
}

void TTrayIcon::Remove() { icon_.Delete(); }

void TTrayIcon::SetIcon(int picture) {
    picture_ = picture;
    icon_.SetIcon(pictures_.Icon(picture));
}

void TTrayIcon::SetTip(const std::string& tip) { icon_.SetTip(tip); }

void TTrayIcon::Modify() { icon_.Modify(); }

NOTIFYICONDATAW TTrayIcon::Balloon(TNotice notice, const std::string& value) {
    const TNoticeWords& words = kNoticeWords[static_cast<size_t>(notice)];
    return icon_.Balloon(Tr(words.Title), Sentence(words, value), BalloonIcon());
}

void TTrayIcon::Notify(TNotice notice, const std::string& value) {
    const TNoticeWords& words = kNoticeWords[static_cast<size_t>(notice)];
    if (icon_.ShowBalloon(Tr(words.Title), Sentence(words, value), BalloonIcon()) && OnNotified) OnNotified();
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
