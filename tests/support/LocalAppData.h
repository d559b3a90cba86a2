// The user's local application data moved elsewhere as Windows moves it, for the tests of
// where the history lives; and the folders such a test looks into and clears.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvel::test {

// The folders one redirects: "Local AppData" under User Shell Folders is what the shell
// reads (Wine's shell32 too, which copies what it finds to Shell Folders beside it).
inline const wchar_t kUserShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
inline const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// While it lives, the known folder for local application data is the one given, and so is
// LOCALAPPDATA in this process's environment, which the programs it starts inherit, as at a
// logon with the folder redirected. Both values and the variable come back as they were.
class TLocalAppDataRedirect {
public:
    explicit TLocalAppDataRedirect(const std::wstring& folder) {
        for (TSaved& saved : saved_) {
            DWORD size = 0;
            if (RegGetValueW(HKEY_CURRENT_USER, saved.Key, L"Local AppData", RRF_RT_ANY | RRF_NOEXPAND, &saved.Type,
                             nullptr, &size) == ERROR_SUCCESS) {
                saved.Data.resize(size);
                if (RegGetValueW(HKEY_CURRENT_USER, saved.Key, L"Local AppData", RRF_RT_ANY | RRF_NOEXPAND,
                                 &saved.Type, saved.Data.data(), &size) == ERROR_SUCCESS)
                    saved.Existed = true;
                saved.Data.resize(size);
            }
        }
        wchar_t variable[MAX_PATH] = {};
        if (GetEnvironmentVariableW(L"LOCALAPPDATA", variable, MAX_PATH) != 0) variable_ = variable;
        EXPECT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kUserShellFolders, L"Local AppData", REG_EXPAND_SZ, folder.c_str(),
                                  static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        SetEnvironmentVariableW(L"LOCALAPPDATA", folder.c_str());
    }
    ~TLocalAppDataRedirect() {
        for (const TSaved& saved : saved_) {
            if (saved.Existed) {
                EXPECT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, saved.Key, L"Local AppData", saved.Type,
                                          saved.Data.data(), static_cast<DWORD>(saved.Data.size())),
                          ERROR_SUCCESS);
            } else {
                RegDeleteKeyValueW(HKEY_CURRENT_USER, saved.Key, L"Local AppData");
            }
        }
        SetEnvironmentVariableW(L"LOCALAPPDATA", variable_ ? variable_->c_str() : nullptr);
    }
    TLocalAppDataRedirect(const TLocalAppDataRedirect&) = delete;
    TLocalAppDataRedirect& operator=(const TLocalAppDataRedirect&) = delete;

private:
    struct TSaved {
        const wchar_t* Key;
        DWORD Type = 0;
        std::vector<BYTE> Data = {};
        bool Existed = false;
    };
    TSaved saved_[2] = {{kUserShellFolders}, {kShellFolders}};
    std::optional<std::wstring> variable_;
};

// The names in a folder; none when it is missing.
inline std::vector<std::wstring> FolderEntries(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return names;
}

// The folder and all it holds gone.
inline void RemoveTree(const std::wstring& folder) {
    for (const std::wstring& name : FolderEntries(folder)) {
        const std::wstring path = folder + L"\\" + name;
        if ((GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            RemoveTree(path);
        } else {
            DeleteFileW(path.c_str());
        }
    }
    RemoveDirectoryW(folder.c_str());
}

// A folder of the system's temporary ones, by its name there (not made).
inline std::wstring TempFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    return temp + name;
}

}  // namespace quorvel::test
