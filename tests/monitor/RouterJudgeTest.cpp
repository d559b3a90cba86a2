#include "monitor/RouterJudge.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Fakes.h"

namespace quorvel {
namespace {

using TState = TRouterStatus::TState;
using TKind = TRouterVerdict::TKind;

constexpr std::int64_t kNineYears = std::int64_t{9} * 365 * 24 * 3600;

// One answer of the router: seconds after the one before, its state, and when up its
// uptime and external address.
struct TAnswer {
    std::int64_t after;
    TState state;
    std::int64_t uptime = 0;
    const char* address = "";
};

TAnswer Up(std::int64_t after, std::int64_t uptime, const char* address = "") {
    return {after, TState::Connected, uptime, address};
}
TAnswer Down(std::int64_t after) { return {after, TState::Disconnected}; }
TAnswer Silent(std::int64_t after) { return {after, TState::NoAnswer}; }

const char kByBox[] = "Timed by Box";
const char kFromReconnect[] = "Timed from the reconnect seen";
const char kFromStart[] = "Timed from Quorvel's start";

// Answer sequences, the first at second 0, and what the judge makes of them by the last.
struct TSequence {
    const char* name;
    std::vector<std::string> known;  // routers learned before
    std::vector<TAnswer> answers;
    int reconnects;                     // answers judged a reconnect
    bool learned;                       // the router found to report its own uptime
    const char* source;                 // the status line at the last answer
    std::optional<std::int64_t> start;  // the connection's start; none: not known
};

void PrintTo(const TSequence& c, std::ostream* os) { *os << c.name; }

const TSequence kSequences[] = {
    {"the connection's uptime after a down", {}, {Up(0, 70), Down(1), Up(5, 3)}, 0, false, kByBox, 3},
    {"an uptime that reaches back across a down", {}, {Up(0, 70), Down(1), Up(5, 81)}, 0, true, kFromReconnect, 1},
    {"the uptime gone back", {}, {Up(0, 5000), Up(5, 5004), Up(5, 2)}, 1, false, kByBox, 8},

    // One absurd answer is no verdict: passed over, the next ones count again.
    {"one uptime of nine years", {}, {Up(0, 100), Up(5, kNineYears), Up(5, 110)}, 0, false, kByBox, -100},
    {"nine years and back at each answer", {},
     {Up(0, 100), Up(5, kNineYears), Up(5, 110), Up(5, kNineYears), Up(5, 120)}, 0, false, kByBox, -100},
    {"an uptime grown faster than time", {}, {Up(0, 100), Up(5, 100000), Up(5, 110)}, 0, false, kByBox, -100},
    {"nine years after a down", {}, {Up(0, 100), Down(1), Up(5, kNineYears)}, 0, false, kFromStart, std::nullopt},
    {"an uptime back before the last answer, once", {}, {Up(0, 3600), Up(5, 1800), Up(5, 3610)}, 0, false, kByBox,
     -3600},
    {"an uptime back and forth twice", {}, {Up(0, 3600), Up(5, 1800), Up(5, 3610), Up(5, 1810)}, 0, true, kFromStart,
     0},

    // A new external address: a reconnect where the uptime agrees, or once it holds.
    {"a new address, the uptime gone back", {}, {Up(0, 1000, "5.5.5.2"), Up(5, 2, "5.5.5.9")}, 1, false, kByBox, 3},
    {"a new address not yet held", {}, {Up(0, 1000, "5.5.5.2"), Up(5, 1005, "5.5.5.9")}, 0, false, kByBox, -1000},
    {"a new address held, the uptime going on", {},
     {Up(0, 1000, "5.5.5.2"), Up(5, 1005, "5.5.5.9"), Up(5, 1010, "5.5.5.9")}, 1, true, kFromReconnect, 0},
    {"an address new at every answer", {},
     {Up(0, 1000, "5.5.5.2"), Up(5, 1005, "5.5.5.9"), Up(5, 1010, "5.5.5.10"), Up(5, 1015, "5.5.5.11")}, 0, false,
     "The router's address keeps changing", -1000},
    {"an address flapping between two", {},
     {Up(0, 1000, "5.5.5.2"), Up(5, 1005, "5.5.5.9"), Up(5, 1010, "5.5.5.2"), Up(5, 1015, "5.5.5.9")}, 0, false,
     "The router's address keeps changing", -1000},
    {"flapping, then one address that holds", {},
     {Up(0, 1000, "5.5.5.2"), Up(5, 1005, "5.5.5.9"), Up(5, 1010, "5.5.5.2"), Up(5, 1015, "5.5.5.2")}, 0, false,
     kByBox, -1000},
    {"no address before", {}, {Up(0, 1000, "0.0.0.0"), Up(5, 1005, "5.5.5.9"), Up(5, 1010, "5.5.5.9")}, 0, false,
     kByBox, -1000},
    {"a minute unanswered, then a new address", {},
     {Up(0, 1000, "5.5.5.2"), Silent(5), Up(55, 30, "5.5.5.9")}, 1, false, kByBox, 30},

    // A router whose uptime is its own: its uptime going back is its daemon started again.
    {"own uptime back, the same address", {"uuid:1"}, {Up(0, 5000, "5.5.5.2"), Up(5, 3, "5.5.5.2")}, 0, false,
     kFromStart, 0},
    {"own uptime back, no address told", {"uuid:1"}, {Up(0, 5000), Up(5, 3), Up(5, 8)}, 0, false, kFromStart, 0},
    {"own uptime back, a new address", {"uuid:1"}, {Up(0, 5000, "5.5.5.2"), Up(5, 3, "5.5.5.9")}, 1, false,
     kFromReconnect, 0},
    {"own uptime, a down between", {"uuid:1"}, {Up(0, 5000), Down(5), Up(5, 3)}, 0, false, kFromReconnect, 5},
    {"own uptime, nine years after a down", {"uuid:1"}, {Up(0, 5000), Down(5), Up(5, kNineYears)}, 0, false,
     kFromReconnect, 5},
    {"another router's uptime counts", {"uuid:2"}, {Up(0, 5000), Up(5, 3)}, 1, false, kByBox, 2},
};

class RouterJudgeSequences : public ::testing::TestWithParam<TSequence> {};

TEST_P(RouterJudgeSequences, Judged) {
    const TSequence& c = GetParam();
    test::FakeRouterMemory memory;
    memory.Stored = c.known;
    TRouterJudge judge(memory);
    TRouterStatus status;
    status.Name = "Box";
    status.Udn = "uuid:1";
    std::int64_t at = 0;
    int reconnects = 0;
    TRouterVerdict verdict;
    for (const TAnswer& answer : c.answers) {
        at += answer.after;
        status.State = answer.state;
        status.Uptime = answer.uptime;
        status.ExternalAddress = answer.address;
        ++status.Answers;
        verdict = judge.Judge(status, at);
        if (verdict.Reconnected) ++reconnects;
        const TRouterVerdict again = judge.Judge(status, at);  // the next tick, the same answer
        EXPECT_FALSE(again.Reconnected || again.Learned) << "at " << at;
        EXPECT_EQ(again.Start, verdict.Start) << "at " << at;
    }
    EXPECT_EQ(reconnects, c.reconnects);
    EXPECT_EQ(memory.Kept.size(), c.learned ? 1u : 0u);
    EXPECT_EQ(verdict.Kind, TKind::Up);
    EXPECT_EQ(verdict.Source, c.source);
    EXPECT_EQ(verdict.Known ? std::optional<std::int64_t>(verdict.Start) : std::nullopt, c.start);
}

INSTANTIATE_TEST_SUITE_P(Answers, RouterJudgeSequences, ::testing::ValuesIn(kSequences),
                         [](const auto& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// What is learned is kept with what was known, the new one last; the address said only
// once it held.
TEST(RouterJudgeTest, LearnedRoutersAreKeptWithThoseKnown) {
    test::FakeRouterMemory memory;
    memory.Stored = {"Hostile IGD"};
    TRouterJudge judge(memory);
    TRouterStatus status;
    status.Name = "Box";
    status.State = TState::Connected;
    status.Uptime = 70;
    status.ExternalAddress = "5.5.5.2";
    status.Answers = 1;
    EXPECT_EQ(judge.Judge(status, 100).Address, "5.5.5.2");
    status.Uptime = 75;
    status.ExternalAddress = "5.5.5.9";
    status.Answers = 2;
    EXPECT_EQ(judge.Judge(status, 105).Address, "5.5.5.2") << "not held yet";
    status.Uptime = 80;
    status.Answers = 3;
    const TRouterVerdict held = judge.Judge(status, 110);
    EXPECT_EQ(held.Address, "5.5.5.9");
    EXPECT_TRUE(held.Reconnected && held.Learned);
    EXPECT_EQ(memory.Kept, (std::vector<std::vector<std::string>>{{"Hostile IGD", "Box"}}));
    EXPECT_EQ(held.Router, "Box: " + status.Detail + " (an uptime of its own, not the connection's)");
}

// The first answer is judged whatever its count, 0 too.
TEST(RouterJudgeTest, TheFirstAnswerIsJudgedWhateverItsCount) {
    test::FakeRouterMemory memory;
    TRouterJudge judge(memory);
    TRouterStatus status;
    status.Name = "Box";
    status.State = TState::Connected;
    status.Uptime = 3600;
    for (int tick = 0; tick < 2; ++tick) {
        const TRouterVerdict verdict = judge.Judge(status, 5000 + tick);
        EXPECT_EQ(verdict.Source, "Timed by Box");
        EXPECT_TRUE(verdict.Known);
        EXPECT_EQ(verdict.Start, 1400);
    }
}

TEST(RouterJudgeTest, WhatEachStateSays) {
    const struct {
        TState state;
        TKind kind;
        const char* source;
    } cases[] = {
        {TState::Unknown, TKind::Unknown, "Looking for the router..."},
        {TState::NoAnswer, TKind::NoAnswer, "No answer: timed by this computer"},
        {TState::Disconnected, TKind::Down, "The router has no connection"},
    };
    for (const auto& c : cases) {
        test::FakeRouterMemory memory;
        TRouterJudge judge(memory);
        TRouterStatus status;
        status.State = c.state;
        status.Detail = "what it said";
        const TRouterVerdict verdict = judge.Judge(status, 0);
        EXPECT_EQ(verdict.Kind, c.kind);
        EXPECT_EQ(verdict.Source, c.source);
        EXPECT_EQ(verdict.Router, "what it said");
    }
}

}  // namespace
}  // namespace quorvel
