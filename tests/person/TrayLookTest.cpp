// The tray's picture as a person sees it in the notification area, at the screen's DPI (the
// run sets it: 96, 144, 192), on a light taskbar and on a dark one, and switched between the
// two while the program runs. Judged by the screen's pixels alone: the picture's size, that
// it is the dial drawn for that size (not a smaller one stretched), and its contrast figures.
//
// Wine's taskbar keeps its own colours whatever the theme; the figures are therefore taken
// from the picture's own pixels against the taskbars Windows paints (light #F3F3F3 and the
// classic #D4D0C8, dark #101010 and #202020). Wine's taskbar takes the DPI it starts with,
// so the test runs in a desktop of its own, whose taskbar starts at the run's DPI.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../support/Contrast.h"
#include "../support/Program.h"
#include "../support/SettingsKey.h"
#include "../support/WaitFor.h"
#include "Eyes.h"
#include "ui/DialArt.h"

namespace {

using namespace quorvel::test;
namespace dial = quorvel::dial;

const char kPersonalize[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

int ScreenDpi() {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    ReleaseDC(nullptr, dc);
    return dpi;
}

std::wstring DesktopName() {
    wchar_t name[64] = {};
    GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof name, nullptr);
    return name;
}

// A picture as drawn for the tray, laid over a taskbar's face as the screen shows it.
std::vector<std::uint32_t> Over(const std::vector<std::uint32_t>& picture, std::uint32_t face) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t c : picture) {
        const std::uint32_t a = c >> 24;
        std::uint32_t mixed = 0;
        for (int shift : {16, 8, 0})
            mixed |= (((c >> shift & 0xFF) * a + (face >> shift & 0xFF) * (255 - a) + 127) / 255) << shift;
        out.push_back(mixed);
    }
    return out;
}

// What the notification area shows: the picture at its right end, where this program's
// icon is the only one.
struct TSeen {
    int width = 0, height = 0;
    std::uint32_t face = 0;              // the taskbar's
    std::vector<std::uint32_t> pixels;   // the picture's square, as big as it is wide
};

std::optional<TSeen> SeeTrayPicture() {
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    if (tray == nullptr || !IsWindowVisible(tray)) return std::nullopt;
    const TShot shot(WindowRect(tray));
    if (shot.Width() == 0) return std::nullopt;
    std::vector<std::uint32_t> all;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) all.push_back(shot.At(x, y));
    TSeen seen;
    seen.face = MostCommon(all);
    // Lines that run along the whole taskbar are its edges, not the picture.
    const auto edgeRow = [&](int y) {
        int other = 0;
        for (int x = 0; x < shot.Width(); ++x) other += shot.At(x, y) != seen.face;
        return other > shot.Width() / 2;
    };
    int left = shot.Width(), right = -1, top = shot.Height(), bottom = -1;
    // From the right end, the first run of columns with something on them.
    for (int x = shot.Width() - 1; x >= 0; --x) {
        bool any = false;
        for (int y = 0; y < shot.Height(); ++y)
            if (!edgeRow(y) && shot.At(x, y) != seen.face && x < shot.Width() - 2) {
                any = true;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        if (any) {
            right = std::max(right, x);
            left = x;
        } else if (right >= 0) {
            break;
        }
    }
    if (right < 0) return std::nullopt;
    seen.width = right - left + 1;
    seen.height = bottom - top + 1;
    for (int y = top; y < top + seen.width && y < shot.Height(); ++y)
        for (int x = left; x <= right; ++x) seen.pixels.push_back(shot.At(x, y));
    return seen;
}

// The picture's stage (1..10) if what is seen is the tray picture drawn at this size in
// these colours, within a little of each colour; 0 otherwise.
int StageShown(const TSeen& seen, int size, const dial::TPalette& palette) {
    if (seen.width != size || seen.pixels.size() != static_cast<size_t>(size * size)) return 0;
    for (int picture = 1; picture <= dial::kPictures; ++picture) {
        const std::vector<std::uint32_t> expected = Over(dial::Draw(picture, size, palette), seen.face);
        int wrong = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            for (int shift : {16, 8, 0})
                if (std::abs(static_cast<int>(expected[i] >> shift & 0xFF) -
                             static_cast<int>(seen.pixels[i] >> shift & 0xFF)) > 24) {
                    ++wrong;
                    break;
                }
        if (wrong <= size * size / 50) return picture;
    }
    return 0;
}

// The contrast figures of a picture as seen: its outline (the colour most of its pixels next
// to the taskbar have) against each of the taskbars given, and its filled eighths against
// its empty ones.
struct TFigures {
    std::vector<double> outline;
    double eighths = 0;
};

TFigures Figures(const TSeen& seen, int size, int picture, const dial::TPalette& palette,
                 std::initializer_list<std::uint32_t> taskbars) {
    const auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= size || y >= size ? seen.face : seen.pixels[static_cast<size_t>(y * size + x)];
    };
    std::vector<std::uint32_t> edge;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (at(x, y) != seen.face &&
                (at(x - 1, y) == seen.face || at(x + 1, y) == seen.face || at(x, y - 1) == seen.face ||
                 at(x, y + 1) == seen.face))
                edge.push_back(at(x, y));
    TFigures figures;
    const std::uint32_t outline = MostCommon(edge);
    for (std::uint32_t taskbar : taskbars) figures.outline.push_back(Contrast(outline, taskbar));
    // The dial's face: where the full and the empty dial differ; filled where this picture
    // is the full one's.
    const auto full = dial::Draw(dial::kFullDial, size, palette), empty = dial::Draw(1, size, palette),
               shown = dial::Draw(picture, size, palette);
    std::vector<std::uint32_t> filled, unfilled;
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] == empty[i] || full[i] >> 24 != 255) continue;
        if (shown[i] == full[i]) filled.push_back(seen.pixels[i]);
        if (shown[i] == empty[i]) unfilled.push_back(seen.pixels[i]);
    }
    if (!filled.empty() && !unfilled.empty()) figures.eighths = Contrast(MostCommon(filled), MostCommon(unfilled));
    return figures;
}

class TrayLookTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GetDesktopWindow();  // brings up the desktop's window and its taskbar
        ASSERT_TRUE(WaitFor([] {
            HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
            return tray != nullptr && IsWindowVisible(tray);
        })) << "no taskbar in this test's desktop";
    }
    void SetUp() override {
        StoreQuietSettings();
        TSettingsKey key;
        // No flashing, warning window or sound; a length of 64 seconds, so that the dial
        // shows filled and empty eighths from its 8th second to its 56th.
        for (int i = 0; i < 5; ++i) key.Dword("OptEnabled" + std::to_string(i), 0);
        key.Dword("OptTime0", 64);
        key.Dword("ConnectionSource", 0);
        key.String("RouterLocation", "");
    }
    void TearDown() override {
        program.reset();
        TSettingsKey(kPersonalize).Delete("SystemUsesLightTheme");
    }

    // The taskbar's theme as Windows' settings switch it: the value, then the broadcast
    // that tells every window. No value at all is Windows 7's and 8's light taskbar.
    static void SetTheme(std::optional<bool> light) {
        TSettingsKey personalize(kPersonalize);
        if (light)
            personalize.Dword("SystemUsesLightTheme", *light ? 1 : 0);
        else
            personalize.Delete("SystemUsesLightTheme");
        DWORD_PTR result = 0;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"),
                            SMTO_ABORTIFHUNG, 5000, &result);
    }

    // Waits until the notification area shows the dial drawn at the size for this DPI in
    // these colours, with some eighths filled and some not; the stage, or 0.
    int WaitForDial(const dial::TPalette& palette, TSeen& seen, DWORD timeoutMs) const {
        int stage = 0;
        WaitFor([&] {
            const std::optional<TSeen> now = SeeTrayPicture();
            if (!now) return false;
            seen = *now;
            stage = StageShown(seen, size, palette);
            return stage >= 2 && stage <= 8;
        }, timeoutMs, 100);
        return stage >= 2 && stage <= 8 ? stage : 0;
    }

    void ExpectFigures(const char* taskbar, const TSeen& seen, int stage, const dial::TPalette& palette,
                       std::initializer_list<std::uint32_t> faces) const {
        const TFigures figures = Figures(seen, size, stage, palette, faces);
        for (double figure : figures.outline)
            EXPECT_GE(figure, 3.0) << "the outline against a " << taskbar << " taskbar";
        EXPECT_GE(figures.eighths, 3.0) << "the filled eighths against the empty ones";
        std::printf("%d DPI, %s taskbar: outline %.1f:1 and %.1f:1, eighths %.1f:1\n", ScreenDpi(), taskbar,
                    figures.outline[0], figures.outline[1], figures.eighths);
    }

    const int size = GetSystemMetrics(SM_CXSMICON);  // what this DPI asks of a tray picture
    std::unique_ptr<TProgram> program;
};

TEST_F(TrayLookTest, TheDialIsDrawnForTheTaskbarsSizeAndFollowsItsThemeWhileRunning) {
    SetTheme(true);
    program = std::make_unique<TProgram>();
    ASSERT_NE(program->MainWindow(), nullptr);
    TSeen seen;
    int stage = WaitForDial(dial::kLight, seen, 60000);
    ASSERT_NE(stage, 0) << "no dial of " << size << " px in the light colours; seen " << seen.width << " x "
                        << seen.height << " px";
    ExpectFigures("light", seen, stage, dial::kLight, {0xF3F3F3, 0xD4D0C8});

    // The person switches Windows to its dark taskbar: the picture follows, the program
    // running on.
    SetTheme(false);
    stage = WaitForDial(dial::kDark, seen, 20000);
    ASSERT_NE(stage, 0) << "the picture did not turn dark";
    ExpectFigures("dark", seen, stage, dial::kDark, {0x101010, 0x202020});

    SetTheme(std::nullopt);
    EXPECT_NE(WaitForDial(dial::kLight, seen, 20000), 0) << "without the setting the taskbar is light again";
    EXPECT_TRUE(program->Running());
}

}  // namespace

// The tests run in a desktop of their own, named by the DPI: its taskbar starts with this
// run's DPI. Started anywhere else, the program starts itself again there and ends as that
// run ends.
int main(int argc, char** argv) {
    const std::wstring desktop = L"TrayLook" + std::to_wstring(ScreenDpi());
    if (DesktopName() != desktop) {
        HKEY desktops = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\Explorer\\Desktops", 0, nullptr, 0, KEY_SET_VALUE,
                        nullptr, &desktops, nullptr);
        const wchar_t size[] = L"1024x768";
        RegSetValueExW(desktops, desktop.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(size), sizeof size);
        // Wine gives a desktop other than its default one a taskbar only when asked to.
        HKEY shell = nullptr;
        RegCreateKeyExW(desktops, desktop.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &shell, nullptr);
        const DWORD on = 1;
        RegSetValueExW(shell, L"EnableShell", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
        RegCloseKey(shell);
        RegCloseKey(desktops);
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring command = GetCommandLineW();
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.lpDesktop = const_cast<wchar_t*>(desktop.c_str());
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
            std::fprintf(stderr, "cannot start the tests in their desktop: %lu\n", GetLastError());
            return 1;
        }
        WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 1;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        return static_cast<int>(code);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
