#include "settings/Store.h"

#include <cstddef>

namespace quorvel {

namespace {

// The leading backslash makes the settings path start at the root key.
constexpr const char* kSettingsKey = "\\Software\\Quorvel";
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunValue = "Quorvel";

std::string Name(const char* prefix, std::size_t index) { return prefix + std::to_string(index); }

// The Run value is a command line: unquoted, a path with spaces could start another
// program first (C:\Program.exe for C:\Program Files\...).
std::string RunCommand(const std::string& exePath) { return "\"" + exePath + "\""; }

}  // namespace

void LoadSettings(IRegistryBackend& backend, TOptions& options, bool& runAtStartup, const std::string& exePath,
                  const std::string& windowsDir) {
    options = DefaultOptions(windowsDir);
    runAtStartup = false;
    TRegistry reg(backend);
    reg.SetRootKey(TRootKey::CurrentUser);
    if (reg.OpenKey(kSettingsKey, false)) {
        for (std::size_t i = 0; i < options.OptEnabled.size(); ++i) {
            options.OptEnabled[i] = reg.ReadBool(Name("OptEnabled", i));
        }
        for (std::size_t i = 0; i < options.OptTime.size(); ++i) {
            options.OptTime[i] = reg.ReadInteger(Name("OptTime", i));
            // The tick divides by the connection length. Mended as soon as it is read, so
            // that it holds also when a later value stops the load.
            if (i == 0 && options.OptTime[0] == 0) options.OptTime[0] = 1;
        }
        for (std::size_t i = 0; i < options.OptSounds.size(); ++i) {
            options.OptSounds[i] = reg.ReadBool(Name("OptSounds", i));
        }
        for (std::size_t i = 0; i < options.OptFilenames.size(); ++i) {
            options.OptFilenames[i] = reg.ReadString(Name("OptFilenames", i));
        }
    }
    reg.CloseKey();
    // With no key open, a Run key that failed to open reads as an empty string.
    reg.OpenKey(kRunKey, false);
    const std::string command = reg.ReadString(kRunValue);
    // Byte for byte: another copy of the program, or this one's path in another case, is
    // not this program.
    runAtStartup = command == exePath || command == RunCommand(exePath);
    reg.CloseKey();
}

void SaveSettings(IRegistryBackend& backend, const TOptions& options, bool runAtStartup, const std::string& exePath) {
    TRegistry reg(backend);
    reg.SetRootKey(TRootKey::CurrentUser);
    if (reg.OpenKey(kSettingsKey, true)) {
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
    }
    reg.CloseKey();
    if (reg.OpenKey(kRunKey, true)) {
        if (runAtStartup) {
            reg.WriteString(kRunValue, RunCommand(exePath));
        } else {
            reg.DeleteValue(kRunValue);
        }
        reg.CloseKey();
    }
}

}  // namespace quorvel
