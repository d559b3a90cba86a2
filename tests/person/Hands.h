// A person's hands: the pointer, the buttons and the keys, given as hardware input
// (SendInput) to the Wine desktop that this test shares with the program. Where the input
// lands is the system's business, as it is for a person: what has the focus, what lies
// under the pointer.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace quorvel::test {

inline POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A mouse event at a point of the screen. Every event carries its point: under Wine a
// move alone may reach the desktop after the buttons that follow it, and a click would
// then land where the pointer was before.
inline INPUT MouseAt(POINT p, DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    // The middle of the pixel on the 0..65535 scale: it rounds back to that pixel.
    in.mi.dx = (2 * p.x + 1) * 65536 / (2 * GetSystemMetrics(SM_CXSCREEN));
    in.mi.dy = (2 * p.y + 1) * 65536 / (2 * GetSystemMetrics(SM_CYSCREEN));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    return in;
}

enum class TMouseButton { Left, Right };

// Clicks (twice: a double click) at a point, the pointer moved there first. A click on
// the spot of an earlier one of the same button comes after the double-click time, as a
// person's next click there does: the window there (whichever thread it is in) would take
// the two for one double click.
inline void Click(POINT p, TMouseButton button = TMouseButton::Left, int times = 1) {
    struct TClick {
        POINT at;
        TMouseButton button;
        DWORD time;
    };
    static std::vector<TClick> recent;
    for (const TClick& c : recent) {
        const DWORD since = GetTickCount() - c.time;
        if (c.button == button && std::abs(p.x - c.at.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
            std::abs(p.y - c.at.y) <= GetSystemMetrics(SM_CYDOUBLECLK) && since <= GetDoubleClickTime())
            Sleep(GetDoubleClickTime() - since + 50);
    }
    const bool left = button == TMouseButton::Left;
    std::vector<INPUT> in{MouseAt(p, 0)};
    for (int i = 0; i < times; ++i) {
        in.push_back(MouseAt(p, left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN));
        in.push_back(MouseAt(p, left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP));
    }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
    const DWORD now = GetTickCount();
    std::erase_if(recent, [&](const TClick& c) { return now - c.time > GetDoubleClickTime(); });
    recent.push_back({p, button, now});
}

inline void Click(const RECT& r) { Click(Centre(r)); }
inline void DoubleClick(POINT p) { Click(p, TMouseButton::Left, 2); }
inline void RightClick(POINT p) { Click(p, TMouseButton::Right); }

// The pointer brought to a point, no button pressed.
inline void MoveTo(POINT p) {
    INPUT in = MouseAt(p, 0);
    SendInput(1, &in, sizeof(INPUT));
}

inline INPUT KeyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    switch (vk) {
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
        case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE:
            in.ki.dwFlags = KEYEVENTF_EXTENDEDKEY;
            break;
        default: break;
    }
    if (up) in.ki.dwFlags |= KEYEVENTF_KEYUP;
    return in;
}

// A key, with the modifiers (VK_CONTROL, VK_SHIFT, VK_MENU) held down around it.
inline void Press(WORD vk, std::initializer_list<WORD> held = {}) {
    std::vector<INPUT> in;
    for (WORD m : held) in.push_back(KeyInput(m, false));
    in.push_back(KeyInput(vk, false));
    in.push_back(KeyInput(vk, true));
    for (auto m = std::rbegin(held); m != std::rend(held); ++m) in.push_back(KeyInput(*m, true));
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// Text as typed, character by character, any character (as an input method gives it).
inline void Type(const std::wstring& text) {
    std::vector<INPUT> in;
    for (wchar_t c : text)
        for (bool up : {false, true}) {
            INPUT key{};
            key.type = INPUT_KEYBOARD;
            key.ki.wScan = static_cast<WORD>(c);
            key.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
            in.push_back(key);
        }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

}  // namespace quorvel::test
