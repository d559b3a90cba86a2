// The settings store: Options in HKEY_CURRENT_USER\Software\Quorvel and the
// start-with-Windows entry in the user's Run key.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/Options.h"
#include "settings/Registry.h"

namespace quorvel {

// Whether settings were ever stored: the settings key holds at least one of the twenty
// values (OptEnabled0-6, OptTime0-6, OptSounds0-2, OptFilenames0-2). A key without any, one
// that the installer made for a choice of its own, or that only values kept beside the
// settings are in, is no store of settings.
bool SettingsStored(IRegistryBackend& reg);

// Fills options from the registry, or with the defaults when no settings are stored, and
// sets runAtStartup from the Run entry. The keys are opened for reading only, so a key the
// user may only read loads as any other. Every value is read: one that a read rejects
// (missing, too long, of another type) keeps its default, and the message of the first
// rejection is returned for the caller to report. Of the twenty values none is missed where
// none is stored (SettingsStored): that is a first start, not a broken store. The values
// beside them are read wherever they are. OptTime[0] is never 0.
std::optional<std::string> LoadSettings(IRegistryBackend& reg, TOptions& options, bool& runAtStartup,
                                        const std::string& exePath, const std::string& windowsDir);

// Writes the twenty values, the connection source, the router's location, the Windows
// notifications' switch and the dial's place on the taskbar, and the Run entry. A refused write throws ERegistryError and
// nothing after it is written. A key that cannot be opened or created for writing refuses
// the first value it should hold ("Failed to set data for 'OptEnabled0'", or 'Quorvel' for
// the Run key); a Run key that cannot be written refuses only where the entry must change
// (ticked, or unticked with our entry in it).
void SaveSettings(IRegistryBackend& reg, const TOptions& options, bool runAtStartup, const std::string& exePath);

// The routers whose uptime is their own and not the connection's, by their device UDN (or
// name), as the monitor learned them: kept beside the settings, value RouterOwnUptime, a
// list of strings (REG_MULTI_SZ), so that any name reads back as written; a value of an
// earlier version, one string with a blank between them, still reads. Missing or
// unreadable: none.
std::vector<std::string> LoadOwnUptimeRouters(IRegistryBackend& reg);
// Written at once, not with Save: it is what the program learned, not a choice. A write
// that fails is passed over; the program learns it again.
void SaveOwnUptimeRouters(IRegistryBackend& reg, const std::vector<std::string>& routers);

// What the program did once and must remember beside the settings, each a REG_DWORD of 0 or
// 1 written at once, not with Save: it is no choice of the person's.
enum class TMark {
    DialPromoted,  // DialPromoted: the program itself put the dial on the taskbar (IsPromoted 0 -> 1)
    WelcomeShown,  // WelcomeShown: the first start's notification was shown
};
// Missing or unreadable: false.
bool LoadMark(IRegistryBackend& reg, TMark mark);
// A write that fails is passed over.
void SaveMark(IRegistryBackend& reg, TMark mark, bool set);

}  // namespace quorvel
