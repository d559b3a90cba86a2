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

// Asks the running instance, if there is one, to end as its tray menu's Exit ends it, and
// waits until it has (bounded): then its tray icon is gone and its file is free. A copy
// still starting is waited for until its window can take the request. True when no copy
// runs afterwards.
bool AskToExit();

}  // namespace quorvel
