// Where Windows 11 (22H2 and later) keeps its notification-area icons' places:
// HKEY_CURRENT_USER\Control Panel\NotifyIconSettings, a key a program, each with the program's
// file (ExecutablePath) and whether the icon is on the taskbar (IsPromoted). Read with
// KEY_READ; only the one key written is opened for setting its values.
#pragma once

#include <string>
#include <utility>

#include "settings/TaskbarPlace.h"

namespace quorvel {

inline constexpr wchar_t kNotifyIconSettingsKey[] = L"Control Panel\\NotifyIconSettings";

class TWinNotifyIconSettings final : public INotifyIconSettings {
public:
    // Windows' own tree, or another key of HKEY_CURRENT_USER (a test's).
    explicit TWinNotifyIconSettings(std::wstring tree = kNotifyIconSettingsKey) : tree_(std::move(tree)) {}

    bool Exists() override;
    std::vector<TIconSetting> Icons() override;
    bool SetPromoted(const std::string& key, std::uint32_t value) override;
    // Through the shell's known folders; ole32 (for the GUID and the shell's memory) is
    // loaded here, at the first path that needs it, and not at every start.
    std::optional<std::string> KnownFolder(const std::string& guid) override;
    // Ordinal and case-insensitive, as the file system compares names.
    bool SamePath(const std::string& a, const std::string& b) override;

private:
    std::wstring tree_;
};

// This program's file as Windows writes it into ExecutablePath: its full long path, even
// where the program was started by a short (8.3) one.
std::string ProgramLongPath();

}  // namespace quorvel
