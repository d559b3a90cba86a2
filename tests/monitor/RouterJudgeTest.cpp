#include "monitor/RouterJudge.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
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
const char kNoUptime[] = "The router gives no usable uptime";
const char kUnsteady[] = "The router's address keeps changing";

// Answers of an uptime that runs on with the clock: count of them, five seconds apart, from
// the uptime of the one before.
std::vector<TAnswer> Steady(int count, std::int64_t uptime, const char* address = "") {
    std::vector<TAnswer> answers;
    for (int i = 1; i <= count; ++i) answers.push_back(Up(5, uptime + 5 * i, address));
    return answers;
}

std::vector<TAnswer> Join(std::initializer_list<std::vector<TAnswer>> parts) {
    std::vector<TAnswer> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Answers sequences, the first at second 0, and what the judge makes of them by the last.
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
    {"an uptime that runs twice as fast", {}, {Up(0, 1000), Up(5, 1010), Up(5, 1020), Up(5, 1030)}, 0, false, kByBox,
     -1000},
    {"nine years after a down", {}, {Up(0, 100), Down(1), Up(5, kNineYears)}, 0, false, kNoUptime, 1},
    {"an uptime back before the last answer, once", {}, {Up(0, 3600), Up(5, 1800), Up(5, 3610)}, 0, false, kByBox,
     -3600},
    {"back twice in a row", {}, {Up(0, 3600), Up(5, 1800), Up(5, 1805)}, 0, true, kFromStart, 0},
    {"back and forth twice, an answer agreeing between", {}, {Up(0, 3600), Up(5, 1800), Up(5, 3610), Up(5, 1810)}, 0,
     false, kByBox, -3600},
    {"two glitches ten minutes apart", {},
     Join({{Up(0, 3600), Up(5, 1800)}, Steady(120, 3605), {Up(5, 1800)}, Steady(1, 4210)}), 0, false, kByBox, -3600},

    // An uptime of 0, or one that stands still, says nothing: the connection is timed from
    // what was seen, and real uptimes count again as soon as they come.
    {"an uptime of 0 at every answer", {}, {Up(0, 0), Up(5, 0), Up(5, 0)}, 0, false, kNoUptime, 0},
    {"0 between real uptimes", {}, {Up(0, 3600), Up(5, 0), Up(5, 0), Up(5, 3615)}, 0, false, kByBox, -3600},
    {"0 at first, then real uptimes", {}, {Up(0, 0), Up(5, 0), Up(5, 20), Up(5, 25)}, 0, false, kByBox, -10},
    {"0 after a down, then the connection's uptime", {}, {Up(0, 100), Down(1), Up(5, 0), Up(5, 5)}, 0, false,
     kByBox, 6},
    {"an uptime that stands still", {},
     {Up(0, 3600), Up(5, 3600), Up(5, 3600), Up(5, 3600), Up(5, 3600), Up(5, 3600), Up(5, 3600), Up(5, 3600)}, 0,
     false, kNoUptime, 0},
    {"an uptime that stands still after it ran", {},
     Join({{Up(0, 3600)}, Steady(1, 3600), {Up(5, 3605), Up(5, 3605), Up(5, 3605), Up(5, 3605), Up(5, 3605),
                                            Up(5, 3605), Up(5, 3605)}}),
     0, false, kByBox, -3600},

    // A new external address is a reconnect only where something else says the connection
    // went: alone it becomes the connection's once it holds, or keeps changing.
    {"a new address, the uptime gone back", {}, {Up(0, 1000, "5.5.5.2"), Up(5, 2, "5.5.5.9")}, 1, false, kByBox, 3},
    {"a new address not yet held", {}, {Up(0, 1000, "5.5.5.2"), Up(5, 1005, "5.5.5.9")}, 0, false, kByBox, -1000},
    {"a new address held, the uptime going on", {},
     {Up(0, 1000, "5.5.5.2"), Up(5, 1005, "5.5.5.9"), Up(5, 1010, "5.5.5.9")}, 0, false, kByBox, -1000},
    {"an address new at every answer", {},
     {Up(0, 1000, "5.5.5.2"), Up(5, 1005, "5.5.5.9"), Up(5, 1010, "5.5.5.10"), Up(5, 1015, "5.5.5.11")}, 0, false,
     kUnsteady, -1000},
    {"an address flapping between two", {},
     {Up(0, 1000, "5.5.5.2"), Up(5, 1005, "5.5.5.9"), Up(5, 1010, "5.5.5.2"), Up(5, 1015, "5.5.5.9")}, 0, false,
     kUnsteady, -1000},
    {"an address new at every second answer", {},
     {Up(0, 1000, "5.5.5.2"), Up(5, 1005, "5.5.5.2"), Up(5, 1010, "5.5.5.9"), Up(5, 1015, "5.5.5.9"),
      Up(5, 1020, "5.5.5.2"), Up(5, 1025, "5.5.5.2"), Up(5, 1030, "5.5.5.9"), Up(5, 1035, "5.5.5.9")},
     0, false, kUnsteady, -1000},
    {"flapping, then one address that holds", {},
     {Up(0, 1000, "5.5.5.2"), Up(5, 1005, "5.5.5.9"), Up(5, 1010, "5.5.5.2"), Up(5, 1015, "5.5.5.2")}, 0, false,
     kByBox, -1000},
    {"three new addresses, ten minutes apart", {},
     Join({{Up(0, 1000, "5.5.5.2")}, Steady(121, 1000, "5.5.5.9"), Steady(121, 1605, "5.5.5.2"),
           Steady(2, 2210, "5.5.5.9")}),
     0, false, kByBox, -1000},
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
// once it held, or at once for a new connection.
TEST(RouterJudgeTest, LearnedRoutersAreKeptWithThoseKnown) {
    test::FakeRouterMemory memory;
    memory.Stored = {"Hostile IGD"};
    TRouterJudge judge(memory);
    TRouterStatus status;
    status.Name = "Box";
    const auto answer = [&](std::int64_t at, std::int64_t uptime, const char* address) {
        status.State = TState::Connected;
        status.Uptime = uptime;
        status.ExternalAddress = address;
        ++status.Answers;
        return judge.Judge(status, at);
    };
    EXPECT_EQ(answer(100, 70, "5.5.5.2").Address, "5.5.5.2");
    EXPECT_EQ(answer(105, 75, "5.5.5.9").Address, "5.5.5.2") << "not held yet";
    const TRouterVerdict held = answer(110, 80, "5.5.5.9");
    EXPECT_EQ(held.Address, "5.5.5.9");
    EXPECT_FALSE(held.Reconnected || held.Learned) << "a new address alone";
    status.State = TState::Disconnected;
    ++status.Answers;
    judge.Judge(status, 115);
    const TRouterVerdict back = answer(120, 100, "5.5.5.10");  // began at 20, before the down
    EXPECT_EQ(back.Address, "5.5.5.10");
    EXPECT_TRUE(back.Learned);
    EXPECT_EQ(memory.Kept, (std::vector<std::vector<std::string>>{{"Hostile IGD", "Box"}}));
    EXPECT_EQ(back.Router, "Box: " + status.Detail + " (an uptime of its own, not the connection's)");
}

// A device that takes a new identity for each reconnect it reports cannot grow the list:
// the latest sixteen are kept.
TEST(RouterJudgeTest, TheLatestSixteenAreKept) {
    test::FakeRouterMemory memory;
    TRouterJudge judge(memory);
    TRouterStatus status;
    std::int64_t at = 0;
    for (int identity = 1; identity <= 20; ++identity) {
        status.Udn = "uuid:" + std::to_string(identity);
        for (const TAnswer& a : {Up(5, 70), Down(5), Up(5, 81)}) {
            at += a.after;
            status.State = a.state;
            status.Uptime = a.uptime;
            ++status.Answers;
            judge.Judge(status, at);
        }
    }
    ASSERT_EQ(memory.Kept.size(), 20u);
    std::vector<std::string> latest;
    for (int identity = 5; identity <= 20; ++identity) latest.push_back("uuid:" + std::to_string(identity));
    EXPECT_EQ(memory.Kept.back(), latest);
    EXPECT_EQ(judge.OwnUptimeRouters(), latest);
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
