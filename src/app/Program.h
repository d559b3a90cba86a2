// The program: one instance per logon, living in the notification area.
#pragma once

#include "platform/Ports.h"

namespace quorvel {

// Runs the program to its end and returns its exit code: 0, but for "/exit" when a copy
// still runs afterwards (1, with a line on standard error). commandLine: the program's
// arguments; "/exit" asks a running copy to end and waits for it, anything else is ignored. browser: nullptr for the real hidden browser; the tests give
// one of their own.
int RunProgram(const char* commandLine, IBrowser* browser = nullptr);

// Whether the arguments are the request to end the running copy ("/exit" or "-exit", in
// any case, with blanks around it).
bool IsExitCommand(const char* commandLine);

}  // namespace quorvel
