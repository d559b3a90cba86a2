// One failing part of the running program at a time, made to fail at every tick (a fetch
// that cannot start, sounds that cannot play, the router's client, the history's file): the
// countdown, the warning window and the history's line still come, and the failure is told
// in one box.
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/MainWindowFakes.h"
#include "../support/TestApp.h"
#include "history/Csv.h"
#include "ui/MainForm.h"

namespace quorvel {
namespace {

using test::TestApp;

struct TFailingPart {
    const char* name;
    std::function<void(test::TMainWindowFakes&, TSessionPorts&, TOptions&)> fail;
    const char* told;  // the box's text
    bool lineWritten;
};

const TFailingPart kParts[] = {
    {"the fetch", [](auto& f, auto&, auto&) { f.fetcher.Fail = true; }, "navigation failed", true},
    {"the sounds", [](auto& f, auto&, auto&) { f.sounds.Fail = true; }, "no sound", true},
    {"the router's client",
     [](auto&, auto& ports, auto& options) {
         options.ConnectionSource = kTheRouter;
         ports.MakeRouter = [](const std::string&) {
             auto router = std::make_unique<test::FakeRouter>();
             router->Fail = true;
             return std::unique_ptr<IRouter>(std::move(router));
         };
     },
     "no router", true},
    {"no router's client to be had",
     [](auto&, auto& ports, auto& options) {
         options.ConnectionSource = kTheRouter;
         ports.MakeRouter = [](const std::string&) -> std::unique_ptr<IRouter> {
             throw std::runtime_error("no thread for the router");
         };
     },
     "no thread for the router", true},
    {"the history's file", [](auto& f, auto&, auto&) { f.history.Throw = true; }, "the history's file failed", false},
};

class PartsTest : public ::testing::TestWithParam<TFailingPart> {
protected:
    void TearDown() override {
        TestApp().OnError = nullptr;
        if (session) session->Tray().Remove();
    }
    void TickAfter(std::int64_t seconds) {
        fakes.ticks.Advance(static_cast<std::uint32_t>(seconds * 1000));
        fakes.wall.Now += seconds;
        session->Tick();
    }
    std::string TimeShown() const { return session->Main().ControlText(session->Main().IndexOf("TimeLabel")); }

    test::TMainWindowFakes fakes;
    std::unique_ptr<TSession> session;
};

TEST_P(PartsTest, FailsAtEveryTickIsToldOnceAndTheRestGoesOn) {
    const TFailingPart& part = GetParam();
    std::vector<std::string> boxes;
    TestApp().OnError = [&](const std::string& text, const std::string&) { boxes.push_back(text); };
    TSessionPorts ports = fakes.Ports();
    TOptions wanted;
    part.fail(fakes, ports, wanted);
    session = std::make_unique<TSession>(ports);
    session->Start();
    TOptions& options = session->Options();
    options.ConnectionSource = wanted.ConnectionSource;
    options.OptTime[kLength] = 65;  // the alert at once, the warning window after five seconds
    options.OptEnabled[kKeepAlive] = 1;
    options.OptTime[kKeepAliveInterval] = 0;  // a fetch at every tick
    options.OptEnabled[kConnectSound] = options.OptEnabled[kAlertSound] = 1;
    options.WindowsNotifications = 1;

    fakes.connection.Up = true;
    for (int s = 0; s < 10; ++s) TickAfter(1);
    EXPECT_EQ(TimeShown(), "0:00:56");
    EXPECT_TRUE(session->Main().Warn().Visible());
    fakes.connection.Up = false;
    TickAfter(1);
    TickAfter(1);
    EXPECT_EQ(ReadHistory(fakes.history.Text).Records.size(), part.lineWritten ? 1u : 0u);
    EXPECT_EQ(boxes, std::vector<std::string>{part.told});
}

INSTANTIATE_TEST_SUITE_P(EachPart, PartsTest, ::testing::ValuesIn(kParts), [](const auto& param) {
    std::string name;
    for (const char* p = param.param.name; *p != '\0'; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
});

}  // namespace
}  // namespace quorvel
