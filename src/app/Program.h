// The program: one instance per logon, living in the notification area.
#pragma once

#include <string>

#include "monitor/Ports.h"

namespace quorvel {

// Runs the program to its end and returns its exit code. The arguments are read from the
// process's own command line: "/exit" asks a running copy to end and waits for it (0 when
// no copy runs afterwards, 1 with a line on standard error when one still does);
// "/exit PROGRAM" asks only a copy started from that program file (0 when it ran and has
// ended, 3 when none from there ran, 1 as above); anything else is ignored. fetcher:
// nullptr for the program's own keep-alive fetch; the tests give one of their own.
int RunProgram(IFetcher* fetcher = nullptr);

// What the arguments ask for: "/exit" or "-exit" in any case, and a program file after it.
struct TExitCommand {
    bool Given = false;
    std::wstring OnlyFrom;
};
// commandLine: the whole line, the program's own name first.
TExitCommand ParseExitCommand(const wchar_t* commandLine);

}  // namespace quorvel
