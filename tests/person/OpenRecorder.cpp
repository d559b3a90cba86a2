// Stands in for the program Windows opens CSV files with, in the person-driven suite:
// "open_recorder OUT FILE" writes FILE, what it was asked to open, into OUT (UTF-8).
#include <windows.h>
#include <shellapi.h>

#include <string>

int main() {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 3) return 2;
    const std::wstring file = argv[2];
    std::string text(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, file.c_str(), static_cast<int>(file.size()),
                                                             nullptr, 0, nullptr, nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, file.c_str(), static_cast<int>(file.size()), text.data(),
                        static_cast<int>(text.size()), nullptr, nullptr);
    HANDLE out = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(out);
    LocalFree(argv);
    return 0;
}
