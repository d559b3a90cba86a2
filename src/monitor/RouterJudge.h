// The judgement of the router's answers: what each says of the connection up, weighed
// against what the program saw before it. Many routers report their own uptime (the
// daemon's or the machine's), not the connection's, some answer 0 or nonsense now and then,
// and some sit behind a balancer that changes their external address at every answer; none
// of these may move the countdown or fill the history.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "monitor/Ports.h"

namespace quorvel {

// How far a start of the connection may lie from another before it counts as another: more
// than the rounding of two clocks to whole seconds.
inline constexpr std::int64_t kResyncSeconds = 2;

// What the router's latest answer means for the connection.
struct TRouterVerdict {
    enum class TKind {
        Unknown,   // not asked yet, or still looked for: no change either way
        NoAnswer,  // the computer's own test decides
        Up,
        Down,
    };
    TKind Kind = TKind::Unknown;
    // Up: Start (clock seconds) holds the connection's start when Known, and it is when the
    // connection began, not only when the program saw it, when Trusted.
    bool Known = false;
    bool Trusted = false;
    std::int64_t Start = 0;
    // Start is the router's uptime taken as the connection's.
    bool FromUptime = false;
    // The router saw a reconnect since its last answer.
    bool Reconnected = false;
    // This answer showed the router's uptime to be its own.
    bool Learned = false;
    std::string Name;     // Up: the router's name
    std::string Address;  // Up: the connection's external address as far as it held; empty: none told
    std::string Source;   // what times the countdown, for the status line
    std::string Router;   // what the router said, for its line
};

class TRouterJudge {
public:
    // So many routers found to report their own uptime are remembered, the latest ones.
    static constexpr std::size_t kRemembered = 16;

    // The routers learned before are loaded from memory at the first answer.
    explicit TRouterJudge(IRouterMemory& memory) : memory_(memory) {}
    TRouterJudge(const TRouterJudge&) = delete;
    TRouterJudge& operator=(const TRouterJudge&) = delete;

    // The latest status, answered at answeredAt (clock seconds). Called at every tick: an
    // answer already judged is judged alike.
    TRouterVerdict Judge(const TRouterStatus& status, std::int64_t answeredAt);

    // The routers whose uptime is their own, by UDN, else name.
    const std::vector<std::string>& OwnUptimeRouters();

private:
    bool IsOwnUptime(const std::string& who);
    void Learn(const std::string& who);
    // What a new answer's uptime says of the connection up.
    enum class TUptime {
        PassedOver,  // nothing: 0, beyond reason, standing still, or one odd answer
        Taken,       // the connection's, as far as the router tells it
        NewConnection,  // a connection that began after the last answer that agreed
        Restarted,   // the uptime of a router whose uptime is its own began again
    };
    TUptime WeighUptime(std::int64_t uptime, std::int64_t answeredAt, bool own, bool& learned, const std::string& who);
    void Take(std::int64_t uptime, std::int64_t answeredAt);
    // A new answer's external address; at a new connection it is the connection's at once.
    void WeighAddress(const std::string& address, std::int64_t answeredAt, bool newConnection);
    bool AddressKeepsChanging(std::int64_t at) const;
    TRouterVerdict Up(const TRouterStatus& status, std::int64_t answeredAt, bool reconnected);

    IRouterMemory& memory_;
    bool loaded_ = false;
    std::vector<std::string> ownUptime_;

    std::optional<std::uint32_t> answers_;  // the count of the last answer judged; none yet
    bool up_ = false;  // the router's last answer that said up or down said up
    // The connection's start by the router's uptime, as first taken (clock seconds), and the
    // last answer that agreed with it; none while no usable uptime was told for the
    // connection up. steady_ counts the answers that agreed after the first.
    std::optional<std::int64_t> start_;
    std::int64_t takenAt_ = 0;
    std::int64_t anchoredAt_ = 0;
    int steady_ = 0;
    // The uptime of the last answer that said up, and since when it has not grown.
    std::int64_t lastUptime_ = -1;
    std::int64_t sameSince_ = 0;
    // Back-jumps in a row (an uptime that puts the start later, yet before the last answer
    // that agreed: no connection can have begun there), the first of them at jumpAt_.
    int jumps_ = 0;
    std::int64_t jumpAt_ = 0;
    // The external address taken for the connection up, the one of the last answer, and when
    // it changed without anything else saying the connection went (the last ten minutes).
    std::string address_, lastAddress_;
    std::vector<std::int64_t> addressChanges_;
    // Clock seconds of the last answer before a reconnect the program saw (the router's
    // last "down", or its last "up" before its uptime told of a new connection), and the
    // earliest the reconnect that followed can have come.
    std::optional<std::int64_t> downAt_, reconnectSeenAt_;
    // Clock seconds of the first answer that said up since the last down: where a
    // connection is timed from when no usable uptime of it was told and no reconnect seen.
    std::optional<std::int64_t> seenUpAt_;
};

}  // namespace quorvel
