// Recording fakes of the ports. The status view, the tray, the sounds and the warning window
// append to one shared log, so a test sees the order of calls across all of them.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <cstdio>
#include <string>
#include <vector>

#include "monitor/Ports.h"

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
    void SetSourceText(const std::string& text) override {
        Source = text;
        log_.push_back("source " + text);
    }
    std::string Source;  // the last said
    void SetRouterText(const std::string& text) override { log_.push_back("router " + text); }

private:
    TLog& log_;
};

// The notifications go to a log of their own, so that the shared log stays as it is with
// them on.
class FakeTray : public ITray {
public:
    explicit FakeTray(TLog& log) : log_(log) {}
    TLog Notices;
    void SetIcon(int picture) override { log_.push_back("icon " + std::to_string(picture)); }
    void SetTip(const std::string& tip) override { log_.push_back("tip " + tip); }
    void Modify() override { log_.push_back("tray modify"); }
    void Notify(TNotice notice, const std::string& time) override {
        if (Fail) throw std::runtime_error("no notification");
        const char* const names[] = {"alert", "final warning", "drop", "keeps dropping"};
        Notices.push_back(std::string(names[static_cast<int>(notice)]) + " " + time);
    }
    bool Fail = false;  // Notify throws

private:
    TLog& log_;
};

// The sounds as asked: each call returns at once, as the real ones do (they play on a
// thread of their own). Can be made to fail, as sounds that have no thread.
class FakeSounds : public ISounds {
public:
    explicit FakeSounds(TLog& log) : log_(log) {}
    bool Fail = false;

    void Beep(std::uint32_t frequency, std::uint32_t milliseconds) override {
        Asked("beep " + std::to_string(frequency) + " " + std::to_string(milliseconds));
    }
    void Sleep(std::uint32_t milliseconds) override { Asked("sleep " + std::to_string(milliseconds)); }
    void PlayWave(const std::string& path) override { Asked("wave " + path); }
    void Stop() override { log_.push_back("sounds stop"); }

private:
    void Asked(const std::string& call) {
        if (Fail) throw std::runtime_error("no sound");
        log_.push_back(call);
    }
    TLog& log_;
};

class FakeWarnView : public IWarnView {
public:
    explicit FakeWarnView(TLog& log) : log_(log) {}
    bool Visible = false;

    void Show() override {
        log_.push_back("warn show");
        Visible = true;
    }
    void Hide() override {
        log_.push_back("warn hide");
        Visible = false;
    }
    void SetTimeText(const std::string& text) override { log_.push_back("warn time " + text); }

private:
    TLog& log_;
};

// Records the addresses; can be made to fail, as a fetcher that cannot start a fetch.
class FakeFetcher : public IFetcher {
public:
    explicit FakeFetcher(TLog& log) : log_(log) {}
    bool Fail = false;

    void Fetch(const std::string& url) override {
        if (Fail) throw std::runtime_error("navigation failed");
        log_.push_back("fetch " + url);
    }

private:
    TLog& log_;
};

// The router's answers, as the test sets them.
class FakeRouter : public IRouter {
public:
    TRouterStatus Status;
    bool Fail = false;  // Latest throws
    TRouterStatus Latest() override {
        if (Fail) throw std::runtime_error("no router");
        return Status;
    }

    // A new answer: connected for uptime seconds, answered at tick, with that external
    // address.
    void Up(std::int64_t uptime, std::uint32_t tick, const std::string& address = "") {
        Status.State = TRouterStatus::TState::Connected;
        Status.Uptime = uptime;
        Status.ExternalAddress = address;
        Status.AnswerTick = tick;
        ++Status.Answers;
    }
    void Answer(TRouterStatus::TState state) {
        Status.State = state;
        ++Status.Answers;
    }
};

// The routers learned before, as Load gives them, and each list kept since.
class FakeRouterMemory : public IRouterMemory {
public:
    std::vector<std::string> Stored;
    std::vector<std::vector<std::string>> Kept;
    std::vector<std::string> Load() override { return Stored; }
    void Learned(const std::vector<std::string>& routers) override { Kept.push_back(routers); }
};

// What the monitor tells the history, one line a call, in a log of its own; the next cut as
// the test sets it.
class FakeHistory : public IConnectionHistory {
public:
    TLog Told;
    std::optional<std::int64_t> ToNextCut;
    bool Fail = false;  // every call throws
    void Seen(const TConnectionSeen& c) override {
        if (Fail) throw std::runtime_error("no history");
        Told.push_back("seen " + std::to_string(c.StartAgo) + " ago" + (c.StartKnown ? "" : " unknown") +
                       (c.ByRouter ? " router " + c.Router : "") + (c.Address.empty() ? "" : " at " + c.Address));
    }
    void Gone(std::int64_t endAgo, bool reconnect) override {
        if (Fail) throw std::runtime_error("no history");
        Told.push_back("gone " + std::to_string(endAgo) + " ago" + (reconnect ? " reconnect" : ""));
    }
    void StartNotKnown(std::int64_t startAgo) override {
        Told.push_back("ended one seen " + std::to_string(startAgo) + " ago, start unknown");
    }
    std::optional<std::int64_t> SecondsToNextCut() override {
        if (Fail) throw std::runtime_error("no history");
        return ToNextCut;
    }
};

// The failures told, one line each: "part: text".
class FakeFailures : public IFailures {
public:
    TLog Told;
    void Failed(TPart part, const std::string& text) override {
        const char* const names[] = {"fetch",   "sound",   "notification", "router",
                                     "router client", "history", "history file"};
        Told.push_back(std::string(names[static_cast<int>(part)]) + ": " + text);
    }
};

// Draws the values it is given, then from Source where one is set, else 0.
class FakeRandom : public IRandom {
public:
    std::deque<int> Next;
    IRandom* Source = nullptr;
    int Random(int n) override {
        if (Next.empty()) return Source != nullptr ? Source->Random(n) : 0;
        const int v = Next.front();
        Next.pop_front();
        return v;
    }
};

}  // namespace quorvel::test
