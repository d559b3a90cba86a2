// The places Windows 11 keeps for the notification area's icons, one key an icon, written
// and read by the tests as Windows writes them (Wine keeps none).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quorvel::test {

// One icon's key under TREE (a path from HKEY_CURRENT_USER): ExecutablePath, and IsPromoted
// where given.
inline void WriteIconPlace(const std::wstring& tree, const std::wstring& key, const std::wstring& path,
                           std::optional<DWORD> promoted = std::nullopt) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (tree + L"\\" + key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &k, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(k, L"ExecutablePath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                   static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t)));
    if (promoted) RegSetValueExW(k, L"IsPromoted", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*promoted), sizeof(DWORD));
    RegCloseKey(k);
}

// IsPromoted of an icon's key under TREE; -1 when missing.
inline long long IconPromoted(const std::wstring& tree, const std::wstring& key) {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, (tree + L"\\" + key).c_str(), L"IsPromoted", RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
        return -1;
    return value;
}

}  // namespace quorvel::test
