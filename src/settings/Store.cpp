#include "settings/Store.h"

#include <algorithm>
#include <cstddef>

#include "texts/Texts.h"

namespace quorvel {

namespace {

// The leading backslash makes a path start at the root key, whichever key is open.
constexpr const char* kSettingsKey = "\\Software\\Quorvel";
constexpr const char* kRunKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunValue = "Quorvel";
// Beside the twenty values of the settings.
constexpr const char* kSourceValue = "ConnectionSource";
constexpr const char* kLocationValue = "RouterLocation";
constexpr const char* kOwnUptimeValue = "RouterOwnUptime";
constexpr const char* kLanguageValue = "Language";
constexpr const char* kNotificationsValue = "WindowsNotifications";
constexpr const char* kKeepDialValue = "KeepDialOnTaskbar";

constexpr const char* kMarkValues[] = {"DialPromoted", "WelcomeShown"};  // by TMark

std::string Name(const char* prefix, std::size_t index) { return prefix + std::to_string(index); }

// The Run value is a command line: unquoted, a path with spaces could start another
// program first (C:\Program.exe for C:\Program Files\...).
std::string RunCommand(const std::string& exePath) { return "\"" + exePath + "\""; }

// A key that cannot be opened for writing is told as the registry tells a refused write:
// by the first value that could not be written.
[[noreturn]] void FailedToSet(const std::string& name) { throw ERegistryError(Tr(TText::RegistrySetFailed, {name})); }

}  // namespace

bool SettingsStored(IRegistryBackend& backend) {
    TRegistry reg(backend);
    reg.SetRootKey(TRootKey::CurrentUser);
    if (!reg.OpenKeyReadOnly(kSettingsKey)) return false;
    const TOptions shape;
    const auto any = [&](const char* prefix, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            if (reg.ValueExists(Name(prefix, i))) return true;
        return false;
    };
    return any("OptEnabled", shape.OptEnabled.size()) || any("OptTime", shape.OptTime.size()) ||
           any("OptSounds", shape.OptSounds.size()) || any("OptFilenames", shape.OptFilenames.size());
}

std::optional<std::string> LoadSettings(IRegistryBackend& backend, TOptions& options, bool& runAtStartup,
                                        const std::string& exePath, const std::string& windowsDir) {
    options = DefaultOptions(windowsDir);
    runAtStartup = false;
    std::optional<std::string> firstError;
    // One bad value costs only its own entry: the others still come from the registry, so
    // that the window shows, and a later save keeps, what the user stored.
    const auto read = [&](auto&& readValue) {
        try {
            readValue();
        } catch (const ERegistryError& e) {
            if (!firstError) firstError = e.what();
        }
    };
    const bool stored = SettingsStored(backend);
    TRegistry reg(backend);
    reg.SetRootKey(TRootKey::CurrentUser);
    if (reg.OpenKeyReadOnly(kSettingsKey)) {
        // None of the twenty: nothing was ever stored, and no value is missing.
        if (stored) {
            for (std::size_t i = 0; i < options.OptEnabled.size(); ++i) {
                read([&] { options.OptEnabled[i] = reg.ReadBool(Name("OptEnabled", i)) ? 1 : 0; });
            }
            for (std::size_t i = 0; i < options.OptTime.size(); ++i) {
                read([&] { options.OptTime[i] = reg.ReadInteger(Name("OptTime", i)); });
            }
            for (std::size_t i = 0; i < options.OptSounds.size(); ++i) {
                read([&] { options.OptSounds[i] = reg.ReadBool(Name("OptSounds", i)) ? 1 : 0; });
            }
            for (std::size_t i = 0; i < options.OptFilenames.size(); ++i) {
                read([&] { options.OptFilenames[i] = reg.ReadString(Name("OptFilenames", i)); });
            }
        }
        // Stores of older versions lack these and the language: their defaults, without a
        // word (a missing string reads as empty).
        if (reg.ValueExists(kSourceValue)) {
            read([&] { options.ConnectionSource = static_cast<std::uint32_t>(reg.ReadInteger(kSourceValue)); });
        }
        read([&] { options.RouterLocation = reg.ReadString(kLocationValue); });
        read([&] { options.Language = reg.ReadString(kLanguageValue); });
        // Older stores lack this one too: on, without a word.
        if (reg.ValueExists(kNotificationsValue)) {
            read([&] { options.WindowsNotifications = reg.ReadBool(kNotificationsValue) ? 1 : 0; });
        }
        // Newer still, and the installer may write it alone: off when missing, without a word.
        if (reg.ValueExists(kKeepDialValue)) {
            read([&] { options.KeepDialOnTaskbar = reg.ReadBool(kKeepDialValue) ? 1 : 0; });
        }
    }
    reg.CloseKey();
    // With no key open, a Run key that failed to open reads as an empty string.
    reg.OpenKeyReadOnly(kRunKey);
    read([&] {
        const std::string command = reg.ReadString(kRunValue);
        // Byte for byte: another copy of the program, or this one's path in another case,
        // is not this program.
        runAtStartup = command == exePath || command == RunCommand(exePath);
    });
    reg.CloseKey();
    options.OptTime[kLength] = NonZeroLength(options.OptTime[kLength]);
    return firstError;
}

void SaveSettings(IRegistryBackend& backend, const TOptions& options, bool runAtStartup, const std::string& exePath) {
    TRegistry reg(backend);
    reg.SetRootKey(TRootKey::CurrentUser);
    if (!reg.OpenKey(kSettingsKey, true)) FailedToSet(Name("OptEnabled", 0));
    for (std::size_t i = 0; i < options.OptEnabled.size(); ++i) {
        reg.WriteBool(Name("OptEnabled", i), options.OptEnabled[i] != 0);
    }
    for (std::size_t i = 0; i < options.OptTime.size(); ++i) {
        reg.WriteInteger(Name("OptTime", i), options.OptTime[i]);
    }
    for (std::size_t i = 0; i < options.OptSounds.size(); ++i) {
        reg.WriteBool(Name("OptSounds", i), options.OptSounds[i] != 0);
    }
    for (std::size_t i = 0; i < options.OptFilenames.size(); ++i) {
        reg.WriteString(Name("OptFilenames", i), options.OptFilenames[i]);
    }
    reg.WriteInteger(kSourceValue, static_cast<std::int32_t>(options.ConnectionSource));
    reg.WriteString(kLocationValue, options.RouterLocation);
    reg.WriteString(kLanguageValue, options.Language);
    reg.WriteBool(kNotificationsValue, options.WindowsNotifications != 0);
    reg.WriteBool(kKeepDialValue, options.KeepDialOnTaskbar != 0);
    reg.CloseKey();
    if (reg.OpenKey(kRunKey, true)) {
        if (runAtStartup) {
            reg.WriteString(kRunValue, RunCommand(exePath));
        } else if (reg.ValueExists(kRunValue) && !reg.DeleteValue(kRunValue)) {
            FailedToSet(kRunValue);
        }
    } else if (runAtStartup || (reg.OpenKeyReadOnly(kRunKey) && reg.ValueExists(kRunValue))) {
        // Policy may make the Run key read-only: an entry that cannot be made, or one that
        // is there and cannot be removed, is refused; a key without our entry needs nothing.
        FailedToSet(kRunValue);
    }
    reg.CloseKey();
}

std::vector<std::string> LoadOwnUptimeRouters(IRegistryBackend& backend) {
    std::vector<std::string> routers;
    TRegistry reg(backend);
    reg.SetRootKey(TRootKey::CurrentUser);
    try {
        if (!reg.OpenKeyReadOnly(kSettingsKey)) return routers;
        if (reg.ValueType(kOwnUptimeValue) == kRegMultiSz) return reg.ReadStrings(kOwnUptimeValue);
        if (!reg.ValueExists(kOwnUptimeValue)) return routers;
        // Earlier versions kept them in one string, a blank between.
        const std::string list = reg.ReadString(kOwnUptimeValue);
        for (std::size_t at = 0; at < list.size();) {
            const std::size_t end = std::min(list.find(' ', at), list.size());
            if (end > at) routers.push_back(list.substr(at, end - at));
            at = end + 1;
        }
    } catch (const ERegistryError&) {
        routers.clear();
    }
    return routers;
}

void SaveOwnUptimeRouters(IRegistryBackend& backend, const std::vector<std::string>& routers) {
    TRegistry reg(backend);
    reg.SetRootKey(TRootKey::CurrentUser);
    try {
        if (reg.OpenKey(kSettingsKey, true)) reg.WriteStrings(kOwnUptimeValue, routers);
    } catch (const ERegistryError&) {
    }
}

bool LoadMark(IRegistryBackend& backend, TMark mark) {
    TRegistry reg(backend);
    reg.SetRootKey(TRootKey::CurrentUser);
    const char* name = kMarkValues[static_cast<std::size_t>(mark)];
    try {
        return reg.OpenKeyReadOnly(kSettingsKey) && reg.ValueExists(name) && reg.ReadBool(name);
    } catch (const ERegistryError&) {
        return false;
    }
}

void SaveMark(IRegistryBackend& backend, TMark mark, bool set) {
    TRegistry reg(backend);
    reg.SetRootKey(TRootKey::CurrentUser);
    try {
        if (reg.OpenKey(kSettingsKey, true)) reg.WriteBool(kMarkValues[static_cast<std::size_t>(mark)], set);
    } catch (const ERegistryError&) {
    }
}

}  // namespace quorvel
