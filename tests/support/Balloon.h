// The balloon that the taskbar shows for a notification from an icon, as a person sees it:
// Wine's taskbar draws it as a balloon tooltip window of its own process. Its sentence lives
// in that process: the tooltip is asked for it into memory lent there. (Wine's tooltip gives
// no title back, so only the sentence is read.)
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>

#include "Program.h"

namespace quorvel::test {

// The sentence of a balloon window of another process; nothing when it does not answer.
inline std::optional<std::string> BalloonSentence(HWND tip) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tip, &pid);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process == nullptr) return std::nullopt;
    // The tool's record, then the sentence.
    constexpr SIZE_T kPart = 1024, kChars = kPart / sizeof(WCHAR) - 1;
    auto* lent = static_cast<char*>(VirtualAllocEx(process, nullptr, 2 * kPart, MEM_COMMIT, PAGE_READWRITE));
    std::optional<std::string> sentence;
    if (lent != nullptr) {
        const auto text = reinterpret_cast<WCHAR*>(lent + kPart);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        DWORD_PTR answer = 0;
        const auto ask = [&](UINT message, WPARAM wParam) {
            return SendMessageTimeoutW(tip, message, wParam, reinterpret_cast<LPARAM>(lent), SMTO_ABORTIFHUNG,
                                       kAnswerMs, &answer) != 0;
        };
        const WCHAR none[1] = {};
        WCHAR read[kChars + 1] = {};
        if (WriteProcessMemory(process, lent, &tool, sizeof tool, nullptr) &&
            WriteProcessMemory(process, text, none, sizeof none, nullptr) && ask(TTM_ENUMTOOLSW, 0) && answer != 0 &&
            ReadProcessMemory(process, lent, &tool, sizeof tool, nullptr)) {
            tool.lpszText = text;
            if (WriteProcessMemory(process, lent, &tool, sizeof tool, nullptr) && ask(TTM_GETTEXTW, kChars) &&
                ReadProcessMemory(process, text, read, kChars * sizeof(WCHAR), nullptr)) {
                std::string utf8(kChars * 3, '\0');
                utf8.resize(static_cast<size_t>(
                    WideCharToMultiByte(CP_UTF8, 0, read, -1, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr)));
                if (!utf8.empty()) utf8.pop_back();  // its terminating zero
                sentence = utf8;
            }
        }
        VirtualFreeEx(process, lent, 0, MEM_RELEASE);
    }
    CloseHandle(process);
    return sentence;
}

// The sentence of the balloon on screen now, of the taskbar's process; nothing when none is
// shown.
inline std::optional<std::string> BalloonShown() {
    DWORD shell = 0;
    GetWindowThreadProcessId(FindWindowA("Shell_TrayWnd", nullptr), &shell);
    if (shell == 0) return std::nullopt;
    for (HWND tip : TopWindowsOf(shell, TOOLTIPS_CLASSA, true))
        if ((GetWindowLongW(tip, GWL_STYLE) & TTS_BALLOON) != 0) return BalloonSentence(tip);
    return std::nullopt;
}

}  // namespace quorvel::test
