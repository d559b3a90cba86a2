// Recording fakes of the ports. The status view and the tray append to one shared log, so
// a test sees the order of calls across both.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Ports.h"

namespace quorvel::test {

using TLog = std::vector<std::string>;

class FakeTicks : public ITickSource {
public:
    std::uint32_t Now = 0;
    void Advance(std::uint32_t ms) { Now += ms; }  // wraps like the real count
    std::uint32_t TickCount() override { return Now; }
};

class FakeConnection : public IConnectionTest {
public:
    bool Up = false;
    bool IsConnected() override { return Up; }
};

class FakeStatusView : public IStatusView {
public:
    explicit FakeStatusView(TLog& log) : log_(log) {}
    void SetTimeText(const std::string& text) override { log_.push_back("time " + text); }
    void SetStatusText(const std::string& text) override { log_.push_back("status " + text); }
    void SetLampColor(TColor color) override {
        char text[16];
        std::snprintf(text, sizeof text, "lamp %06X", static_cast<unsigned>(color));
        log_.push_back(text);
    }
    void SetTitle(const std::string& title) override { log_.push_back("title " + title); }

private:
    TLog& log_;
};

class FakeTray : public ITray {
public:
    explicit FakeTray(TLog& log) : log_(log) {}
    void SetIcon(int picture) override { log_.push_back("icon " + std::to_string(picture)); }
    void SetTip(const std::string& tip) override { log_.push_back("tip " + tip); }
    void Modify() override { log_.push_back("tray modify"); }

private:
    TLog& log_;
};

}  // namespace quorvel::test
