#include "monitor/RouterJudge.h"

#include <algorithm>
#include <cstdlib>

#include "texts/Texts.h"

namespace quorvel {

namespace {

// Two clocks drift apart: the router's may run off ours by one part in this many, beyond
// that rounding, over the time since its start was taken.
constexpr std::int64_t kDriftPart = 2000;

// No router's uptime, nor any connection's, runs this long: a number beyond it is garbage.
constexpr std::int64_t kLongestUptimeBelieved = std::int64_t{5} * 366 * 24 * 3600;
// An uptime that has not grown for this long stands still: it tells nothing of the
// connection, not even in the answer where it first stood.
constexpr std::int64_t kStandsStill = 30;
// Two back-jumps further apart than this are no pair.
constexpr std::int64_t kJumpWindow = 10 * 60;
// An external address that changes more often than this within the window, without
// anything else saying the connection went, keeps changing.
constexpr std::size_t kAddressChanges = 2;
constexpr std::int64_t kAddressWindow = 10 * 60;

// An external address the router told, not its placeholder for none.
bool IsAddress(const std::string& address) { return !address.empty() && address != "0.0.0.0"; }

const std::string& Who(const TRouterStatus& status) { return status.Udn.empty() ? status.Name : status.Udn; }

}  // namespace

const std::vector<std::string>& TRouterJudge::OwnUptimeRouters() {
    if (!loaded_) {
        loaded_ = true;
        ownUptime_ = memory_.Load();
    }
    return ownUptime_;
}

bool TRouterJudge::IsOwnUptime(const std::string& who) {
    const std::vector<std::string>& routers = OwnUptimeRouters();
    return std::find(routers.begin(), routers.end(), who) != routers.end();
}

// The latest ones: a device that takes a new identity at every answer cannot grow the list.
void TRouterJudge::Learn(const std::string& who) {
    OwnUptimeRouters();
    ownUptime_.push_back(who);
    if (ownUptime_.size() > kRemembered)
        ownUptime_.erase(ownUptime_.begin(), ownUptime_.end() - static_cast<std::ptrdiff_t>(kRemembered));
    memory_.Learned(ownUptime_);
}

// The router's last answer. Connected with an uptime: the connection began that long before
// the answer came, but never before the router last said it was down. Not connected:
// offline. No answer: the computer's own test decides until the router answers again. Not
// asked yet (the router was only now chosen, or is still being looked for): no change.
//
// What the program saw outranks what a router claims; see WeighUptime and WeighAddress.
TRouterVerdict TRouterJudge::Judge(const TRouterStatus& status, std::int64_t answeredAt) {
    TRouterVerdict verdict;
    verdict.Router = status.Name.empty() ? status.Detail : status.Name + ": " + status.Detail;
    switch (status.State) {
        case TRouterStatus::TState::Connected:
            break;
        case TRouterStatus::TState::Disconnected:
            answers_ = status.Answers;
            up_ = false;
            downAt_ = answeredAt;
            lastAddress_.clear();
            verdict.Kind = TRouterVerdict::TKind::Down;
            verdict.Source = Tr(TText::RouterNoConnection);
            return verdict;
        case TRouterStatus::TState::NoAnswer:
            verdict.Kind = TRouterVerdict::TKind::NoAnswer;
            verdict.Source = Tr(TText::NoAnswerComputer);
            return verdict;
        case TRouterStatus::TState::Unknown:
            verdict.Source = Tr(TText::LookingForRouter);
            return verdict;
    }
    if (status.Answers == answers_) return Up(status, answeredAt, false);
    answers_ = status.Answers;

    const bool first = !up_;
    if (first) {
        // A connection up, as far as this program saw, from here or from the down before.
        up_ = true;
        seenUpAt_ = answeredAt;
        if (downAt_) reconnectSeenAt_ = *downAt_;
        start_.reset();
        jumps_ = 0;
        lastUptime_ = -1;
    }
    const std::string& who = Who(status);
    bool learned = false;
    const std::int64_t lastAgreed = takenAt_;
    const TUptime uptime = WeighUptime(status.Uptime, answeredAt, IsOwnUptime(who), learned, who);
    // A router whose uptime is its own started again: a reconnect only where its external
    // address changed with it.
    const bool addressGone = IsAddress(status.ExternalAddress) && IsAddress(address_) &&
                             status.ExternalAddress != address_;
    const bool reconnected = uptime == TUptime::NewConnection || (uptime == TUptime::Restarted && addressGone);
    if (reconnected) {
        // The new connection began after the last answer that still showed the old one.
        downAt_ = lastAgreed;
        reconnectSeenAt_ = lastAgreed;
    }
    WeighAddress(status.ExternalAddress, answeredAt, first || reconnected);

    TRouterVerdict up = Up(status, answeredAt, reconnected);
    up.Learned = learned;
    return up;
}

// An uptime of 0, one beyond reason and one that stands still say nothing of the
// connection: passed over, so that the connection is timed from what the program saw (or,
// once an uptime was taken, as that one said). An uptime may grow as the wall clock does,
// give or take the answers' own timing, never faster: one that did is passed over as that
// one answer. An uptime that puts the start later, after the last answer that agreed, tells
// of a new connection. One that puts it later but before that answer cannot be the
// connection's: once is passed over, twice in a row (no agreeing answer between) says the
// uptime is the router's own, and so does a first uptime of a connection that reaches back
// across a reconnect the program saw. A router known to report its own uptime has it begin
// again when its daemon or the machine starts again: that alone says nothing of the
// connection.
TRouterJudge::TUptime TRouterJudge::WeighUptime(std::int64_t uptime, std::int64_t answeredAt, bool own,
                                                bool& learned, const std::string& who) {
    const bool grew = uptime != lastUptime_;
    if (grew) {
        lastUptime_ = uptime;
        sameSince_ = answeredAt;
    }
    if (uptime <= 0 || uptime > kLongestUptimeBelieved) return TUptime::PassedOver;
    if (!grew) {
        // Not grown since the answer before. A connection timed by an uptime that stood
        // still from its first answer on was not timed by the connection's.
        if (answeredAt - sameSince_ >= kStandsStill && start_ && steady_ == 0 && *start_ == sameSince_ - uptime)
            start_.reset();
        return TUptime::PassedOver;
    }
    const std::int64_t start = answeredAt - uptime;
    if (!start_) {
        if (!own && downAt_ && start < *downAt_ - kResyncSeconds) {
            Learn(who);
            learned = true;
        }
        Take(uptime, answeredAt);
        return TUptime::Taken;
    }
    const std::int64_t slack = kResyncSeconds + (answeredAt - anchoredAt_) / kDriftPart;
    if (std::llabs(start - *start_) <= slack) {
        takenAt_ = answeredAt;
        ++steady_;
        jumps_ = 0;
        return TUptime::Taken;
    }
    if (start < *start_) return TUptime::PassedOver;  // grown faster than time
    if (own) {
        Take(uptime, answeredAt);
        return TUptime::Restarted;
    }
    if (start >= takenAt_ - kResyncSeconds) {
        Take(uptime, answeredAt);
        return TUptime::NewConnection;
    }
    if (jumps_ == 0 || answeredAt - jumpAt_ > kJumpWindow) {
        jumps_ = 1;
        jumpAt_ = answeredAt;
        return TUptime::PassedOver;
    }
    Learn(who);
    learned = true;
    Take(uptime, answeredAt);
    return TUptime::Taken;
}

void TRouterJudge::Take(std::int64_t uptime, std::int64_t answeredAt) {
    start_ = answeredAt - uptime;
    anchoredAt_ = takenAt_ = answeredAt;
    steady_ = 0;
    jumps_ = 0;
}

// At a new connection the address told is the connection's. Otherwise a new address alone
// is no reconnect (a balancer's, or a broken router's, changes without one): it becomes the
// connection's once it held for a second answer, unless the address keeps changing.
void TRouterJudge::WeighAddress(const std::string& address, std::int64_t answeredAt, bool newConnection) {
    std::erase_if(addressChanges_, [answeredAt](std::int64_t t) { return t < answeredAt - kAddressWindow; });
    if (!IsAddress(address)) return;
    if (newConnection || !IsAddress(address_)) {
        address_ = address;
    } else {
        if (IsAddress(lastAddress_) && address != lastAddress_) addressChanges_.push_back(answeredAt);
        if (address != address_ && address == lastAddress_ && !AddressKeepsChanging(answeredAt)) address_ = address;
    }
    lastAddress_ = address;
}

bool TRouterJudge::AddressKeepsChanging(std::int64_t at) const {
    return static_cast<std::size_t>(std::count_if(addressChanges_.begin(), addressChanges_.end(), [at](std::int64_t t) {
               return t >= at - kAddressWindow;
           })) > kAddressChanges;
}

// An up answer by what was taken of the router's answers so far.
TRouterVerdict TRouterJudge::Up(const TRouterStatus& status, std::int64_t answeredAt, bool reconnected) {
    TRouterVerdict verdict;
    verdict.Kind = TRouterVerdict::TKind::Up;
    verdict.Reconnected = reconnected;
    verdict.Name = status.Name;
    verdict.Router = status.Name.empty() ? status.Detail : status.Name + ": " + status.Detail;
    if (IsAddress(status.ExternalAddress)) verdict.Address = address_;
    const bool own = IsOwnUptime(Who(status));
    if (own || !start_) {
        // From the reconnect seen, else from the first answer that said up.
        verdict.Known = true;
        verdict.Trusted = reconnectSeenAt_.has_value();
        verdict.Start = reconnectSeenAt_.value_or(seenUpAt_.value_or(answeredAt));
        if (own) {
            verdict.Source = Tr(reconnectSeenAt_ ? TText::TimedFromReconnect : TText::TimedFromStart);
            verdict.Router = Tr(TText::OwnUptimeNote, {verdict.Router});
        } else {
            verdict.Source = Tr(TText::RouterNoUptime);
        }
    } else {
        verdict.Known = verdict.Trusted = true;
        verdict.FromUptime = !(downAt_ && *start_ < *downAt_);
        verdict.Start = verdict.FromUptime ? *start_ : *downAt_;
        verdict.Source = status.Name.empty() ? Tr(TText::TimedByTheRouter) : Tr(TText::TimedBy, {status.Name});
    }
    if (AddressKeepsChanging(answeredAt)) verdict.Source = Tr(TText::RouterAddressUnsteady);
    return verdict;
}

}  // namespace quorvel
