// The program's settings key, straight through the API, and the settings set that every
// whole-process test starts the program with.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace quorvel::test {

inline const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

class TSettingsKey {
public:
    explicit TSettingsKey(const char* path = "Software\\Quorvel") {
        RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    }
    ~TSettingsKey() { RegCloseKey(key_); }
    TSettingsKey(const TSettingsKey&) = delete;
    TSettingsKey& operator=(const TSettingsKey&) = delete;

    void Dword(const std::string& name, DWORD value) {
        RegSetValueExA(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    void String(const std::string& name, const std::string& value) {
        RegSetValueExA(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
    }
    // A REG_MULTI_SZ value of these strings, written wide.
    void Strings(const std::string& name, const std::vector<std::wstring>& values) {
        std::wstring data;
        for (const std::wstring& value : values) data += value + L'\0';
        data += L'\0';
        const std::wstring wideName(name.begin(), name.end());
        RegSetValueExW(key_, wideName.c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                       static_cast<DWORD>(data.size() * sizeof(wchar_t)));
    }
    void Delete(const std::string& name) { RegDeleteValueA(key_, name.c_str()); }
    // A REG_DWORD value, or -1 when the value is missing or of another type.
    long long ReadDword(const std::string& name) {
        DWORD type = 0, value = 0, size = sizeof value;
        if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            return -1;
        return value;
    }
    // A REG_SZ value as stored, read wide; "<missing>" or "<type N>" otherwise.
    std::wstring ReadString(const std::string& name) {
        wchar_t value[1024] = {};
        DWORD type = 0, size = sizeof value - sizeof value[0];
        const std::wstring wideName(name.begin(), name.end());
        if (RegQueryValueExW(key_, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
            ERROR_SUCCESS)
            return L"<missing>";
        if (type != REG_SZ) return L"<type " + std::to_wstring(type) + L">";
        return value;
    }

    // A REG_MULTI_SZ value's strings, read wide; {"<missing>"} or {"<type N>"} otherwise.
    std::vector<std::wstring> ReadStrings(const std::string& name) {
        std::wstring value(4096, L'\0');
        DWORD type = 0, size = static_cast<DWORD>((value.size() - 2) * sizeof(wchar_t));
        const std::wstring wideName(name.begin(), name.end());
        if (RegQueryValueExW(key_, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
            ERROR_SUCCESS)
            return {L"<missing>"};
        if (type != REG_MULTI_SZ) return {L"<type " + std::to_wstring(type) + L">"};
        std::vector<std::wstring> strings;
        for (const wchar_t* at = value.c_str(); *at != L'\0'; at += strings.back().size() + 1) strings.emplace_back(at);
        return strings;
    }

private:
    HKEY key_ = nullptr;
};

// A full settings set with keep-alive and reconnect off: no test may send the program to a
// generated web address. This computer is the connection source, as an older version
// stores it (no value for it). No Windows notifications either: Wine's taskbar shows them as
// balloons over the notification area, where a test may want to click; a test of them
// switches them on.
inline const DWORD kQuietTimes[7] = {7200, 60, 0, 660, 300, 540, 10};

inline void StoreQuietSettings() {
    TSettingsKey key;
    for (int i = 0; i < 7; ++i) {
        key.Dword("OptEnabled" + std::to_string(i), i == 5 || i == 6 ? 0 : 1);
        key.Dword("OptTime" + std::to_string(i), kQuietTimes[i]);
    }
    for (int i = 0; i < 3; ++i) {
        key.Dword("OptSounds" + std::to_string(i), 1);
        key.String("OptFilenames" + std::to_string(i), "");
    }
    key.Delete("ConnectionSource");
    key.Delete("RouterLocation");
    key.Delete("Language");  // the windows in Windows' own language
    key.Dword("WindowsNotifications", 0);
}

}  // namespace quorvel::test
