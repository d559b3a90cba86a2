// What the program is called among the windows and resources of the system.
#pragma once

#include <windows.h>

namespace quorvel {

// The application window's class (the taskbar button's window), and the program's icon
// among its resources: the windows' and the file's.
inline constexpr char kAppClassName[] = "QuorvelApplication";
inline constexpr WORD kProgramIcon = 1;

// The registered messages between copies: a second start asks the running copy to show its
// main window (broadcast), and "Quorvel.exe /exit" asks it to end. Every build keeps them.
inline constexpr char kShowMainMessage[] = "Quorvel_ShowMain";
inline constexpr char kExitMessage[] = "Quorvel_Exit";

}  // namespace quorvel
