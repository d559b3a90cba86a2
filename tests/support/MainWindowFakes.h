// What a main window under test runs on: fakes of the system, a registry in memory, and
// a browser that fetches nothing; and a fixture that makes the window on them. Shared by
// the in-process tests of the windows.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>

#include "../monitor/Fakes.h"
#include "MemoryRegistry.h"
#include "toolkit/Application.h"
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

// A main window made on the fakes as the program makes it; its tray icon goes with it.
class TMainFormTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Application.Initialize(kAppClassName, kProgramIcon); }
    void SetUp() override {
        Application.SetTitle("Quorvel");
        form = std::make_unique<TFormMain>(fakes.Ports());
        form->FormCreate();
    }
    void TearDown() override {
        form->RemoveTrayIcon();
        form.reset();
    }

    TMainWindowFakes fakes;
    std::unique_ptr<TFormMain> form;
};

}  // namespace quorvel::test
