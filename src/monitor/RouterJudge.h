// The judgement of the router's answers: what each says of the connection up, weighed
// against what the program saw before it. Many routers report their own uptime (the
// daemon's or the machine's), not the connection's, some answer nonsense now and then, and
// some sit behind a balancer that changes their external address at every answer; none of
// these may move the countdown or fill the history.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Ports.h"

namespace quorvel {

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
    std::string Address;  // Up: the external address it told, once it held; empty: none told
    std::string Source;   // what times the countdown, for the status line
    std::string Router;   // what the router said, for its line
};

class TRouterJudge {
public:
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
    TRouterVerdict Up(const TRouterStatus& status, std::int64_t answeredAt, bool learned);

    IRouterMemory& memory_;
    bool loaded_ = false;
    std::vector<std::string> ownUptime_;

    // The last answer judged, and the last one taken (an implausible one is passed over).
    std::optional<std::uint32_t> answers_;  // none judged yet
    bool up_ = false;
    bool uptimeKnown_ = false;  // uptime_ holds an uptime taken: not so when up_ came with garbage
    std::int64_t uptime_ = 0;
    std::int64_t upAt_ = 0;  // clock seconds of the last answer taken that it was up
    // The uptime went back to before the last answer, no reconnect in sight: nonsense once
    // is passed over, a second time it says the uptime is not the connection's.
    int uptimeJumps_ = 0;
    // The external address last taken as the connection's, and the one of the last answer.
    std::string address_, lastAddress_;
    // Changes of the address in a row that did not hold; the last answer with the address
    // taken before the first of them.
    int addressChanges_ = 0;
    std::int64_t addressHeldAt_ = 0;
    // Clock seconds of the last answer before a reconnect the program saw (the router's
    // last "down", or its last "up" before its uptime went back or its external address
    // changed), and the earliest the reconnect that followed can have come.
    std::optional<std::int64_t> downAt_, reconnectSeenAt_;
    // Clock seconds of the first answer of this run that said up: where a router whose
    // uptime is its own is timed from when no reconnect was seen.
    std::optional<std::int64_t> seenUpAt_;
};

}  // namespace quorvel
