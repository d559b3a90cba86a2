// The program: one instance per logon, living in the notification area.
#pragma once

#include "platform/Ports.h"

namespace quorvel {

// Runs the program to its end and returns its exit code (0 on every path). browser:
// nullptr for the real hidden browser; the tests give one of their own.
int RunProgram(IBrowser* browser = nullptr);

}  // namespace quorvel
