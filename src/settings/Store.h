// The settings store: Options in HKEY_CURRENT_USER\Software\Quorvel and the
// start-with-Windows entry in the user's Run key.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "settings/Options.h"
#include "settings/Registry.h"

namespace quorvel {

// Fills options from the registry, or with the defaults when the settings key cannot be
// opened, and sets runAtStartup from the Run entry. The keys are opened for reading only,
// so a key the user may only read loads as any other. Every value is read: one that a read
// rejects (missing, too long, of another type) keeps its default, and the message of the
// first rejection is returned for the caller to report. OptTime[0] is never 0.
std::optional<std::string> LoadSettings(IRegistryBackend& reg, TOptions& options, bool& runAtStartup,
                                        const std::string& exePath, const std::string& windowsDir);

// Writes the twenty values, the connection source, the router's location and the Windows
// notifications' switch, and the Run entry. A refused write throws ERegistryError and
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

}  // namespace quorvel
