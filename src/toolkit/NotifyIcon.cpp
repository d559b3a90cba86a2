#include "toolkit/NotifyIcon.h"

#include <algorithm>
#include <cstring>

#include "base/Text.h"

namespace quorvel {

// The record in its first, smallest form: 88 bytes on 32-bit Windows.
#ifndef _WIN64
static_assert(NOTIFYICONDATAA_V1_SIZE == 88);
#endif

namespace {

template <size_t N>
void CopyCut(WCHAR (&to)[N], const std::string& text) {
    const std::wstring wide = Widen(text);
    const size_t n = std::min(wide.size(), N - 1);
    std::memcpy(to, wide.data(), n * sizeof(WCHAR));
    to[n] = L'\0';
}

}  // namespace

NOTIFYICONDATAW BalloonRecord(HWND owner, UINT id, const std::string& title, const std::string& text,
                              HICON icon) {
    NOTIFYICONDATAW record{};
    record.cbSize = sizeof record;
    record.hWnd = owner;
    record.uID = id;
    // The balloon alone: the icon's picture, tip and message stay as its own record has them.
    record.uFlags = NIF_INFO;
    CopyCut(record.szInfoTitle, title);
    CopyCut(record.szInfo, text);
    record.uTimeout = 10000;
    record.dwInfoFlags = NIIF_USER | NIIF_LARGE_ICON | NIIF_RESPECT_QUIET_TIME;
    record.hBalloonIcon = icon;
    return record;
}

TNotifyIcon::TNotifyIcon(UINT id, UINT callbackMessage) {
    record_.cbSize = NOTIFYICONDATAA_V1_SIZE;
    record_.uID = id;
    record_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    record_.uCallbackMessage = callbackMessage;
}

void TNotifyIcon::Add(HWND owner, HICON icon, const std::string& tip) {
    record_.hWnd = owner;
    record_.hIcon = icon;
    SetTip(tip);
    shownIcon_ = Shell_NotifyIconA(NIM_ADD, &record_) ? icon : nullptr;
}

// The record's tip is in the system's ANSI code page (Windows-1252 on a German Windows):
// the program's UTF-8 text is turned into it.
void TNotifyIcon::SetTip(const std::string& utf8) {
    const std::wstring wide = Widen(utf8);
    std::string tip(wide.size() * 2 + 1, '\0');
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), tip.data(),
                                          static_cast<int>(tip.size()), nullptr, nullptr);
    tip.resize(static_cast<size_t>(std::max(bytes, 0)));
    const size_t n = std::min(tip.size(), sizeof record_.szTip - 1);
    std::memcpy(record_.szTip, tip.data(), n);
    record_.szTip[n] = '\0';
}

// The picture goes to the shell only when it is another: the shell copies a picture's
// pixels at every change that names one, and the tip changes every second while the
// picture changes at an eighth. After a change the shell refused, the next one sends the
// picture again.
void TNotifyIcon::Modify() {
    if (record_.hWnd == nullptr) return;
    NOTIFYICONDATAA change = record_;
    if (change.hIcon == shownIcon_) change.uFlags &= ~UINT{NIF_ICON};
    shownIcon_ = Shell_NotifyIconA(NIM_MODIFY, &change) ? record_.hIcon : nullptr;
}

// Forgets its owner too: neither a later Modify nor the shell's restart brings it back.
void TNotifyIcon::Delete() {
    if (record_.hWnd == nullptr) return;
    Shell_NotifyIconA(NIM_DELETE, &record_);
    record_.hWnd = nullptr;
    shownIcon_ = nullptr;
}

bool TNotifyIcon::ShowBalloon(const std::string& title, const std::string& text, HICON icon) {
    if (record_.hWnd == nullptr) return false;
    NOTIFYICONDATAW balloon = Balloon(title, text, icon);
    return Shell_NotifyIconW(NIM_MODIFY, &balloon) != FALSE;
}

void TNotifyIcon::AddAgain() {
    if (record_.hWnd == nullptr) return;
    shownIcon_ = Shell_NotifyIconA(NIM_ADD, &record_) ? record_.hIcon : nullptr;
}

}  // namespace quorvel
