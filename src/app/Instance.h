// One instance per logon: a named mutex, and a registered message through which a
// second start asks the running instance to show its main window.
#pragma once

#include <windows.h>

#include <string>

#include "ui/Identity.h"

namespace quorvel {

inline constexpr char kMutexName[] = "Quorvel";

// The running copy's own window, which takes the requests of other copies (ui/Identity.h
// names them). A copy of an earlier build took them at its main window.
inline constexpr char kSessionClassName[] = "QuorvelSession";

// True when this process is the one instance; false when another already runs.
bool ClaimInstance();

// Asks the running instance to show its main window. A copy still starting, which holds the
// instance but has no window yet, is waited for (bounded) until its window can take the
// request; a copy whose window is there is not waited for: neither a busy running copy nor
// a hung program elsewhere on the desktop holds this start.
void HandOver();

// Long enough for a copy busy with a long wave file: how long /exit waits for a copy to
// end, and a second start for the window of a copy still starting.
inline constexpr DWORD kExitWaitSeconds = 15;

enum class TExitResult {
    Ended,      // a copy was asked and has ended
    NoneAsked,  // none ran, or only one started from another program file
    StillRuns,  // the copy asked still runs when the wait is over
};

// Asks the running instance, if there is one, to end as its tray menu's Exit ends it, and
// waits until it has (bounded): then its tray icon is gone and its file is free. A copy
// of the program file (this one's, or onlyFrom) that is still starting, with no mutex and
// no window yet, is waited for as one that runs: asked once its window can take the
// request, or gone on its own. With onlyFrom, only a copy started from that program file
// is asked: the installer replaces its own folder's copy and leaves a portable one
// elsewhere alone.
TExitResult AskToExit(const std::wstring& onlyFrom = {});

}  // namespace quorvel
