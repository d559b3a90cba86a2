// The record of one connection as the history keeps it: when it began and ended, how it
// ended and what timed it. Times are UTC seconds since 1970, each with the local UTC offset
// that was in effect then, so that a line says what the clock on the wall said.
#pragma once

#include <cstdint>
#include <string>

namespace quorvel {

// How a connection ended.
enum class TConnectionEnd {
    Cut,              // cut by the provider: at (or after, or just before) the set length,
                      // or when the learned schedule expected a cut
    Dropped,          // went early, not when a cut was due
    Running,          // still up when Quorvel ended
    RouterReconnect,  // the router reported a reconnect between two of its answers
    Long,             // ended after longer than any forced cut could come: neither a cut
                      // nor an early drop (a router's uptime of years, taken at first sight)
};

// A connection the provider ended: cut at its time, or reported by the router as a reconnect.
constexpr bool IsCut(TConnectionEnd ended) {
    return ended == TConnectionEnd::Cut || ended == TConnectionEnd::RouterReconnect;
}

// What timed the connection.
enum class TTimedBy { ThisComputer, Router };

struct TConnectionRecord {
    std::int64_t Start = 0;        // UTC seconds since 1970
    std::int32_t StartOffset = 0;  // seconds east of UTC then
    std::int64_t End = 0;
    std::int32_t EndOffset = 0;
    TConnectionEnd Ended = TConnectionEnd::Dropped;
    // False when the connection was already up when Quorvel saw it first (it started in
    // the middle of one): Start is then when Quorvel saw it, or where the learned schedule
    // put it, and Start to End is not the connection's length.
    bool StartKnown = true;
    TTimedBy TimedBy = TTimedBy::ThisComputer;
    std::string Router;          // the router's name, when the router timed it
    std::string AddressBefore;   // the router's external address during the connection
    std::string AddressAfter;    // and after it ended (the next connection's), where known

    std::int64_t Length() const { return End - Start; }
    bool operator==(const TConnectionRecord&) const = default;
};

}  // namespace quorvel
