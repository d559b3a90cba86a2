// The connection monitor: the one-second tick that notices a connection come and go and
// counts down the time it has left, the alerts it raises near the end, and the offline state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/Ports.h"
#include "monitor/Clock.h"
#include "monitor/Parts.h"
#include "monitor/RouterJudge.h"
#include "settings/Options.h"

namespace quorvel {

// AlertDone, by index.
enum TAlert : std::size_t { kWarningShown, kWarningDismissed, kAlertSounded };

// Where the monitor reaches the system and the windows.
struct TMonitorPorts {
    IConnectionTest& Connection;
    IStatusView& Status;
    ITray& Tray;
    ISounds& Sounds;
    IWarnView& Warn;
    IFetcher& Fetcher;
    IRandom& Random;
    IRouter& Router;
    IRouterMemory& RouterMemory;
    IConnectionHistory& History;
    IFailures& Failures;
};

// What the tick keeps between ticks, by the names of the program's design.
struct TMonitorState {
    std::uint8_t IsOnline = 0;
    std::int32_t ConnectStart = 0;   // clock seconds of the tick that first saw the connection
    std::int32_t LastKeepAlive = 0;  // clock seconds of the last keep-alive, or of the connect
    std::array<std::uint8_t, 3> AlertDone{};  // by TAlert: each set at most once a connection
    std::int32_t ShownIconStage = 0;
    std::uint8_t FlashToggle = 0;
    // The Windows notifications of the alert and of the final warning: each at most once a
    // connection, cleared with AlertDone.
    std::uint8_t AlertNoticed = 0;
    std::uint8_t WarningNoticed = 0;
};

class TMonitor {
public:
    // Options belongs to the session and is read afresh at every tick, so an edit takes
    // effect at the next one.
    TMonitor(TOptions& options, TClock& clock, const TMonitorPorts& ports);
    TMonitor(const TMonitor&) = delete;
    TMonitor& operator=(const TMonitor&) = delete;

    void Tick();       // one second's work
    void GoOffline();  // the offline display and tray icon
    void ResetAlerts();
    // Starts a fetch of a new random address: "http://www." and 10 to 19
    // letters "a" to "z" and ".com".
    void KeepAliveNavigate();
    // A word of the program's (a file it cannot write) in the status line for a while, in
    // place of what times the countdown; the countdown goes on.
    void Notice(const std::string& text, std::int32_t seconds);
    // The words of the state said again, in the language of the moment: the status line,
    // the title and the tray's tip. Nothing else changes.
    void SayState();

    const TMonitorState& State() const { return state_; }
    // The routers whose uptime is their own, not the connection's.
    const std::vector<std::string>& OwnUptimeRouters() { return judge_.OwnUptimeRouters(); }
    // The optional parts' guard, for those the program runs beside the tick too.
    TParts& Parts() { return parts_; }

private:
    // What the tick's connection test says: up or not, since when where the router tells,
    // and whether the router saw a reconnect since its last answer.
    struct TSample {
        bool Connected = false;
        bool Known = false;  // Start holds the connection's start
        std::int32_t Start = 0;
        // Start is when the connection began, not only when this program saw it first.
        bool Trusted = false;
        bool Reconnected = false;
        bool ByRouter = false;  // routerName_ and answerAddress_ tell of it
        bool FromUptime = false;  // Start is the router's uptime
        bool Learned = false;     // the router's uptime was found to be its own
    };
    // What came and went in a tick, for its optional parts at its end.
    struct TChanges {
        bool Came = false;
        bool Went = false;
        std::int64_t WentAfter = 0;  // the age of the connection that went
        bool Reconnect = false;      // it went with less than the reconnect threshold left
    };
    TSample Sample();
    std::optional<TSample> AskTheRouter();
    void ShowSource(const std::string& source, const std::string& router);
    void Connect(const TSample& sample, TChanges& changes);
    void Disconnect(std::int32_t endAt, bool reconnect, TChanges& changes);
    void TellHistory(const TSample& sample);
    std::int32_t Remaining();
    std::int32_t DialStage();
    void WarnSteps(std::int32_t remaining, const std::string& timeText);
    void Afterwards(const TChanges& changes, std::int32_t remaining, const std::string& timeText);
    void DropNotice(std::int64_t after);
    void AlertSound(std::int32_t remaining);
    void Notices(std::int32_t remaining, const std::string& timeText);
    std::int32_t Flash(std::int32_t remaining, std::int32_t stage);
    void ShowStage(std::int32_t stage);
    void PlayEventSound(TSoundEvent event);
    void KeepAlive();

    TOptions& options_;
    TClock& clock_;
    IConnectionTest& connection_;
    IStatusView& status_;
    ITray& tray_;
    ISounds& sounds_;
    IWarnView& warn_;
    IFetcher& fetcher_;
    IRandom& random_;
    IRouter& router_;
    IConnectionHistory& history_;
    TParts parts_;
    TRouterJudge judge_;
    TMonitorState state_;
    // The router's name, and the address it told, at its last answer that it was up.
    std::string routerName_;
    std::string answerAddress_;

    std::string sourceText_, routerText_;
    std::string naturalSource_;  // what times the countdown, before the schedule or a notice
    std::string notice_;
    std::int64_t noticeUntil_ = 0;  // clock seconds; 0: no notice

    // A test of this run saw no connection: the next one's start is when it is seen.
    bool seenDown_ = false;
    // When the connection up began as far as seen (clock seconds), and whether that is when
    // it began or only when this program first saw it.
    std::int32_t seenStart_ = 0;
    bool seenTrusted_ = false;
    // ... and whether that start is the router's uptime, and when this program first saw it.
    bool seenFromUptime_ = false;
    std::int32_t seenAt_ = 0;
    // The connection that ended last was timed by the router's uptime, from before this
    // program saw it (at endedSeenAt_).
    bool endedFromUptime_ = false;
    std::int32_t endedSeenAt_ = 0;
    // The countdown of the connection up runs to the next cut of the schedule learned: its
    // start was not known.
    bool scheduled_ = false;
    // What the history was last told of the connection up (its start in clock seconds).
    std::optional<TConnectionSeen> told_;
    std::int32_t toldStart_ = 0;
    // The drops of the last ten minutes (clock seconds), and whether their notifications
    // wait for a connection that holds, after the one that said the connection keeps
    // dropping.
    std::vector<std::int64_t> drops_;
    bool dropsQuiet_ = false;
};

}  // namespace quorvel
