// What a main window under test runs on: fakes of the system, a registry in memory, and
// a browser that fetches nothing. Shared by the in-process tests of the windows.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "../monitor/Fakes.h"
#include "MemoryRegistry.h"
#include "ui/MainForm.h"

namespace quorvel::test {

struct TMainWindowFakes {
    TLog log;
    FakeTicks ticks;
    FakeConnection connection;
    FakeSounds sounds{log, ticks};
    FakeBrowser browser{log};
    TMemoryRegistry registry;

    TMainPorts Ports() { return {ticks, connection, sounds, registry, &browser, {}}; }
};

}  // namespace quorvel::test
