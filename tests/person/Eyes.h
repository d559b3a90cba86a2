// A person's eyes: what the screen shows, where a control or a tab or an arrow is, which
// window has the focus, and where the notification area shows the program's icon.
#pragma once

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "../support/Program.h"

namespace quorvel::test {

// A 32-bit picture in memory, top row first, to copy the screen or draw into.
class TCanvas {
public:
    TCanvas(int width, int height) : size_(static_cast<size_t>(width) * static_cast<size_t>(height)) {
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = width;
        bi.bmiHeader.biHeight = -height;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~TCanvas() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    HDC Dc() const { return dc_; }
    // 0x00RRGGBB a pixel.
    std::vector<std::uint32_t> Pixels() const {
        GdiFlush();
        const auto* p = static_cast<const std::uint32_t*>(bits_);
        std::vector<std::uint32_t> pixels(p, p + (bits_ != nullptr ? size_ : 0));
        for (auto& c : pixels) c &= 0xFFFFFF;
        return pixels;
    }

private:
    size_t size_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    void* bits_ = nullptr;
};

// A piece of the screen as it is shown, one 0x00RRGGBB value a pixel.
class TShot {
public:
    explicit TShot(const RECT& r) : left_(r.left), top_(r.top), width_(r.right - r.left), height_(r.bottom - r.top) {
        if (width_ <= 0 || height_ <= 0) {
            width_ = height_ = 0;
            return;
        }
        const TCanvas canvas(width_, height_);
        HDC screen = GetDC(nullptr);
        BitBlt(canvas.Dc(), 0, 0, width_, height_, screen, left_, top_, SRCCOPY);
        ReleaseDC(nullptr, screen);
        pixels_ = canvas.Pixels();
    }
    static TShot Screen() { return TShot({0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]; }

    // As a 32-bit .bmp file.
    bool Save(const std::wstring& path) const {
        FILE* f = _wfopen(path.c_str(), L"wb");
        if (f == nullptr) return false;
        BITMAPFILEHEADER fh{};
        BITMAPINFOHEADER ih{};
        ih.biSize = sizeof ih;
        ih.biWidth = width_;
        ih.biHeight = -height_;
        ih.biPlanes = 1;
        ih.biBitCount = 32;
        const DWORD bytes = static_cast<DWORD>(pixels_.size() * 4);
        fh.bfType = 0x4D42;  // "BM"
        fh.bfOffBits = sizeof fh + sizeof ih;
        fh.bfSize = fh.bfOffBits + bytes;
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(&ih, sizeof ih, 1, f);
        std::fwrite(pixels_.data(), 4, pixels_.size(), f);
        return std::fclose(f) == 0;
    }

private:
    int left_, top_, width_, height_;
    std::vector<std::uint32_t> pixels_;
};

inline RECT WindowRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

inline bool Visible(HWND w) { return w != nullptr && IsWindowVisible(w); }

// A colour's three channels together (the same in either byte order): 0 black, 765 white.
inline int Lightness(std::uint32_t c) { return static_cast<int>((c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF)); }

// The lightness of the darkest pixel of a window as shown: the ink of its words.
inline int Ink(HWND w) {
    const TShot shot(WindowRect(w));
    int ink = 765;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) ink = std::min(ink, Lightness(shot.At(x, y)));
    return ink;
}

// Halfway between the ink of words drawn as text and of words drawn greyed.
inline int InkBetweenGreyAndText() { return (Lightness(GetSysColor(COLOR_BTNTEXT)) + Lightness(GetSysColor(COLOR_GRAYTEXT))) / 2; }

// Whether a check box or radio button shows its mark: a strong colour (dark, or the
// theme's blue while the pointer is on it) in the middle of the box or circle at its left
// end, which is white or nearly so without the mark.
inline bool MarkShown(HWND button) {
    const RECT r = WindowRect(button);
    const LONG middle = (r.top + r.bottom) / 2;
    const LONG side = GetSystemMetrics(SM_CXMENUCHECK);  // the box's size
    const TShot mark({r.left + side / 2 - 2, middle - 2, r.left + side / 2 + 3, middle + 3});
    for (int y = 0; y < mark.Height(); ++y)
        for (int x = 0; x < mark.Width(); ++x) {
            const std::uint32_t c = mark.At(x, y);
            if (std::min({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF}) < 0x80) return true;
        }
    return false;
}

// The window with the keyboard focus in the thread of a window.
inline HWND FocusIn(HWND anyWindowOfTheThread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetWindowThreadProcessId(anyWindowOfTheThread, nullptr), &info) ? info.hwndFocus
                                                                                             : nullptr;
}

// A visible child of a class and, where given, a caption.
inline HWND Shown(HWND parent, const char* cls, const char* text = nullptr) {
    for (HWND w = FindWindowExA(parent, nullptr, cls, text); w != nullptr; w = FindWindowExA(parent, w, cls, text))
        if (IsWindowVisible(w)) return w;
    return nullptr;
}

// The visible children of a class (and caption, where given) on the line of another:
// their height spans its middle. Nearest first; no group's frame.
inline std::vector<HWND> OnLineOf(HWND anchor, const char* cls, const char* text = nullptr) {
    const RECT a = WindowRect(anchor);
    const LONG middle = (a.top + a.bottom) / 2;
    std::vector<std::pair<LONG, HWND>> found;
    HWND parent = GetParent(anchor);
    for (HWND w = FindWindowExA(parent, nullptr, cls, text); w != nullptr; w = FindWindowExA(parent, w, cls, text)) {
        const RECT r = WindowRect(w);
        const bool frame = (GetWindowLongPtrA(w, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX && ClassOf(w) == "Button";
        if (w != anchor && !frame && IsWindowVisible(w) && r.top <= middle && middle < r.bottom)
            found.push_back({std::abs((r.left + r.right) / 2 - (a.left + a.right) / 2), w});
    }
    std::sort(found.begin(), found.end());
    std::vector<HWND> line;
    for (const auto& f : found) line.push_back(f.second);
    return line;
}

inline HWND FirstOnLineOf(HWND anchor, const char* cls, const char* text = nullptr) {
    const auto line = OnLineOf(anchor, cls, text);
    return line.empty() ? nullptr : line.front();
}

// The arrow of a spin field: the up-down control beside it, its upper or lower half.
inline std::optional<POINT> SpinArrow(HWND field, bool up) {
    HWND arrows = FirstOnLineOf(field, UPDOWN_CLASSA);
    if (arrows == nullptr) return std::nullopt;
    const RECT r = WindowRect(arrows);
    const LONG quarter = (r.bottom - r.top) / 4;
    return POINT{(r.left + r.right) / 2, up ? r.top + quarter : r.bottom - 1 - quarter};
}

// What a field shows: asked of the field itself (another process's edit keeps its text
// where GetWindowText does not look).
inline std::wstring FieldText(HWND field) {
    wchar_t text[1024] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(field, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kAnswerMs,
                        &length);
    return text;
}

// A tab's header on the screen. The tab control answers into memory of its own process.
inline RECT TabHeader(HWND tab, int index) {
    RECT r{};
    DWORD pid = 0;
    GetWindowThreadProcessId(tab, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process == nullptr) return r;
    void* remote = VirtualAllocEx(process, nullptr, sizeof r, MEM_COMMIT, PAGE_READWRITE);
    DWORD_PTR ok = 0;
    if (remote != nullptr &&
        SendMessageTimeoutA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote),
                            SMTO_NORMAL, kAnswerMs, &ok) != 0 &&
        ok != 0 && ReadProcessMemory(process, remote, &r, sizeof r, nullptr))
        MapWindowPoints(tab, nullptr, reinterpret_cast<POINT*>(&r), 2);
    else
        r = {};
    if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return r;
}

// The lines of a popup menu that carry text, top to bottom, from its picture: runs of
// rows with dark pixels, an underlined letter's line a row or two below its text taken in
// (the separator is drawn light).
inline std::vector<RECT> MenuLines(HWND menu) {
    const RECT m = WindowRect(menu);
    const TShot shot(m);
    std::vector<RECT> lines;
    for (int y = 0; y < shot.Height(); ++y) {
        bool dark = false;
        for (int x = 2; x < shot.Width() - 2 && !dark; ++x) {
            const std::uint32_t c = shot.At(x, y);
            dark = ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 80;
        }
        if (!dark) continue;
        if (lines.empty() || m.top + y - lines.back().bottom > 2) lines.push_back({m.left, m.top + y, m.right, m.top + y});
        lines.back().bottom = m.top + y + 1;
    }
    return lines;
}

// Where the notification area shows the program's icon. Wine's taskbar ("Shell_TrayWnd")
// draws the icons itself, with no window of their own, in slots from its right end; the
// icon is found there by its picture. The tray pictures differ only inside the dial, so
// what is looked for is what they share with the program's own icon (the full dial): its
// black outline, and the taskbar's face round it.
class TTrayEye {
public:
    explicit TTrayEye(const std::wstring& exe) {
        HICON icon = nullptr;
        ExtractIconExW(exe.c_str(), 0, nullptr, &icon, 1);
        size_ = GetSystemMetrics(SM_CXSMICON);
        if (icon == nullptr) return;
        // Drawn on black and on white: where the ground shows through, the icon has no pixel.
        const std::vector<std::uint32_t> onBlack = Draw(icon, RGB(0, 0, 0)), onWhite = Draw(icon, RGB(255, 255, 255));
        for (size_t i = 0; i < onBlack.size(); ++i)
            kinds_.push_back(onBlack[i] != onWhite[i] ? TKind::Ground : onBlack[i] == 0 ? TKind::Outline : TKind::Inside);
        DestroyIcon(icon);
    }

    // The icon's rectangle on the screen, if the notification area shows it.
    std::optional<RECT> Find() const {
        HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
        if (kinds_.empty() || tray == nullptr || !IsWindowVisible(tray)) return std::nullopt;
        const RECT t = WindowRect(tray);
        const TShot shot(t);
        if (shot.Width() < size_ || shot.Height() < size_) return std::nullopt;
        const std::uint32_t face = MostCommon(shot);
        // From the right end, where the notification area is.
        for (int x = shot.Width() - size_; x >= 0; --x)
            for (int y = 0; y + size_ <= shot.Height(); ++y)
                if (Matches(shot, face, x, y)) return RECT{t.left + x, t.top + y, t.left + x + size_, t.top + y + size_};
        return std::nullopt;
    }

private:
    static std::uint32_t MostCommon(const TShot& shot) {
        std::map<std::uint32_t, int> count;
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = 0; x < shot.Width(); ++x) ++count[shot.At(x, y)];
        return std::max_element(count.begin(), count.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    }

    std::vector<std::uint32_t> Draw(HICON icon, COLORREF ground) const {
        const TCanvas canvas(size_, size_);
        const RECT r{0, 0, size_, size_};
        HBRUSH brush = CreateSolidBrush(ground);
        FillRect(canvas.Dc(), &r, brush);
        DeleteObject(brush);
        DrawIconEx(canvas.Dc(), 0, 0, icon, size_, size_, 0, nullptr, DI_NORMAL);
        return canvas.Pixels();
    }

    bool Matches(const TShot& shot, std::uint32_t face, int left, int top) const {
        int wrong = 0;
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const std::uint32_t c = shot.At(left + x, top + y);
                const TKind kind = kinds_[static_cast<size_t>(y * size_ + x)];
                if (((kind == TKind::Ground && c != face) || (kind == TKind::Outline && c != 0)) && ++wrong > kTolerance)
                    return false;
            }
        return true;
    }

    enum class TKind { Ground, Outline, Inside };
    static constexpr int kTolerance = 2;
    int size_ = 16;
    std::vector<TKind> kinds_;
};

}  // namespace quorvel::test
