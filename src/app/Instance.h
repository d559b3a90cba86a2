// One instance per logon: a named mutex, and a registered message through which a
// second start asks the running instance to show its main window.
#pragma once

#include <windows.h>

namespace quorvel {

inline constexpr char kMutexName[] = "Quorvel";

// True when this process is the one instance; false when another already runs.
bool ClaimInstance();

// Asks the running instance to show its main window, without waiting for it: neither a
// busy running copy nor a hung program elsewhere on the desktop holds this start.
void HandOver();

}  // namespace quorvel
