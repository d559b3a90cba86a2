// What a main window under test runs on: fakes of the system, a registry in memory, and
// a fetcher that fetches nothing; and a fixture that makes the window on them. Shared by
// the in-process tests of the windows.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <memory>

#include "../history/Fakes.h"
#include "../monitor/Fakes.h"
#include "MemoryRegistry.h"
#include "TestApp.h"
#include "app/Session.h"
#include "settings/Store.h"

namespace quorvel::test {

// Where the in-process tests keep the icons' places as Windows would.
inline constexpr wchar_t kTestIconSettings[] = L"Software\\Quorvel Tests\\NotifyIconSettings";

struct TMainWindowFakes {
    // The first start's notification was shown at an earlier start: the windows' tests start
    // as any later start does, with no notification that makes the main window ready.
    TMainWindowFakes() { SaveMark(registry, TMark::WelcomeShown, true); }

    TLog log;
    FakeTicks ticks;
    FakeConnection connection;
    FakeSounds sounds{log};
    FakeFetcher fetcher{log};
    TMemoryRegistry registry;
    FakeHistoryFile history;
    FakeWallClock wall = [] {
        FakeWallClock w;
        w.Now = 1797304327;  // 2026-12-15T04:12:07+01:00
        return w;
    }();

    // Never Windows' own tree: a key of the tests', missing unless a test makes it.
    TWinNotifyIconSettings iconSettings{kTestIconSettings};

    TSessionPorts Ports() {
        TSessionPorts ports{TestApp(), ticks, connection, sounds, registry, &fetcher, {}, &history, &wall};
        ports.IconSettings = &iconSettings;
        return ports;
    }
};

// The program made on the fakes as it makes itself, and its main window; its tray icon goes
// with it.
class TMainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp().SetTitle("Quorvel");
        session = std::make_unique<TSession>(fakes.Ports());
        form = &session->Main();
        session->Start();
    }
    void TearDown() override {
        session->Tray().Remove();
        session.reset();
    }

    TMainWindowFakes fakes;
    std::unique_ptr<TSession> session;
    TFormMain* form = nullptr;
};

}  // namespace quorvel::test
