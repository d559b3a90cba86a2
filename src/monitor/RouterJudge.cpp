#include "monitor/RouterJudge.h"

#include <algorithm>

#include "texts/Texts.h"

namespace quorvel {

namespace {

// How far the router's start of a connection may lie from another before it counts: more
// than the rounding of two clocks to whole seconds.
constexpr std::int64_t kResyncSeconds = 2;

// No router's uptime, nor any connection's, runs this long: a number beyond it is garbage.
constexpr std::int64_t kMaxPlausibleUptime = std::int64_t{5} * 366 * 24 * 3600;


// An external address the router told, not its placeholder for none.
bool IsAddress(const std::string& address) { return !address.empty() && address != "0.0.0.0"; }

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

void TRouterJudge::Learn(const std::string& who) {
    OwnUptimeRouters();
    ownUptime_.push_back(who);
    memory_.Learned(ownUptime_);
}

// The router's last answer. Connected with an uptime: the connection began that long before
// the answer came, but never before the router last said it was down. Not connected:
// offline. No answer: the computer's own test decides until the router answers again. Not
// asked yet (the router was only now chosen, or is still being looked for): no change.
//
// What the program saw outranks what a router claims. An uptime that reaches back across a
// reconnect the program saw is the router's own: from then on that router's uptime is not
// used, and the countdown runs from the reconnect seen, or, without one, from the moment
// this program saw the connection. One odd answer is no such evidence: an uptime beyond
// reason, or grown faster than time, is passed over as that one answer; one gone back to
// before the last answer is passed over once, and only the second such says the uptime is
// not the connection's.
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
            addressChanges_ = 0;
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

    const std::string& who = status.Udn.empty() ? status.Name : status.Udn;
    bool own = IsOwnUptime(who);
    if (status.Uptime < 0 || status.Uptime > kMaxPlausibleUptime ||
        (up_ && uptimeKnown_ && !own && status.Uptime - uptime_ > 2 * (answeredAt - upAt_) + kResyncSeconds)) {
        // Passed over. The first answer that the router is up says that much, its uptime
        // aside.
        if (!up_) {
            up_ = true;
            uptimeKnown_ = false;
            upAt_ = answeredAt;
            seenUpAt_ = answeredAt;
            if (downAt_) reconnectSeenAt_ = *downAt_;
        }
        return Up(status, answeredAt, false);
    }

    const std::int64_t start = answeredAt - status.Uptime;
    const bool uptimeBack = up_ && uptimeKnown_ && status.Uptime < uptime_;
    // A new external address is a new connection only where the router agrees (its uptime
    // went back) or once it holds for a second answer: a balancer's, or a broken router's,
    // that changes at every answer is none.
    const bool told = IsAddress(status.ExternalAddress);
    const bool holds = told && status.ExternalAddress == lastAddress_;
    const bool isNew = told && IsAddress(address_) && status.ExternalAddress != address_;
    const bool addressChanged = up_ && isNew && (uptimeBack || holds);
    // An uptime gone back to a start before the last answer cannot be a new connection's.
    const bool nonsense = uptimeBack && !addressChanged && !own && start < upAt_ - kResyncSeconds;
    if (nonsense && ++uptimeJumps_ < 2) return Up(status, answeredAt, false);

    // A reconnect the program can tell: up at both answers, the router's external address
    // changed, or its uptime went back. A router whose uptime is its own has it go back when
    // its daemon starts again: that alone says nothing of the connection. The new connection
    // began after the last answer that still showed the old one.
    const bool reconnected = up_ && (addressChanged || (uptimeBack && !own && !nonsense));
    if (reconnected) downAt_ = addressChanged && holds ? addressHeldAt_ : upAt_;
    const bool reachesBack = nonsense || ((reconnected || !up_) && downAt_ && start < *downAt_ - kResyncSeconds);
    bool learned = false;
    if (reachesBack && !own) {
        Learn(who);
        own = learned = true;
    }
    // From there, so that no warning comes later than the cut.
    if ((reconnected || !up_) && downAt_) reconnectSeenAt_ = *downAt_;
    if (!up_) seenUpAt_ = answeredAt;

    if (told) {
        if (holds || addressChanged) {
            addressChanges_ = 0;
        } else if (!lastAddress_.empty() && addressChanges_++ == 0) {
            addressHeldAt_ = upAt_;
        }
        if (!up_ || !isNew || addressChanged) address_ = status.ExternalAddress;
        lastAddress_ = status.ExternalAddress;
    }
    up_ = uptimeKnown_ = true;
    upAt_ = answeredAt;
    uptime_ = status.Uptime;

    TRouterVerdict up = Up(status, answeredAt, reconnected);
    up.Learned = learned;
    return up;
}

// An up answer by what was taken of the router's answers so far.
TRouterVerdict TRouterJudge::Up(const TRouterStatus& status, std::int64_t answeredAt, bool reconnected) {
    TRouterVerdict verdict;
    verdict.Kind = TRouterVerdict::TKind::Up;
    verdict.Reconnected = reconnected;
    verdict.Name = status.Name;
    verdict.Router = status.Name.empty() ? status.Detail : status.Name + ": " + status.Detail;
    if (IsAddress(status.ExternalAddress)) verdict.Address = address_;
    const std::string& who = status.Udn.empty() ? status.Name : status.Udn;
    if (IsOwnUptime(who)) {
        // From the reconnect seen, else from the first answer of this run that said up.
        verdict.Known = true;
        verdict.Trusted = reconnectSeenAt_.has_value();
        verdict.Start = reconnectSeenAt_.value_or(seenUpAt_.value_or(answeredAt));
        verdict.Source = Tr(reconnectSeenAt_ ? TText::TimedFromReconnect : TText::TimedFromStart);
        verdict.Router = Tr(TText::OwnUptimeNote, {verdict.Router});
    } else if (up_ && uptimeKnown_) {
        const std::int64_t start = upAt_ - uptime_;
        verdict.Known = verdict.Trusted = true;
        verdict.FromUptime = !(downAt_ && start < *downAt_);
        verdict.Start = verdict.FromUptime ? start : *downAt_;
        verdict.Source = status.Name.empty() ? Tr(TText::TimedByTheRouter) : Tr(TText::TimedBy, {status.Name});
    } else {
        verdict.Source = Tr(TText::TimedFromStart);  // up, its uptime beyond reason
    }
    if (addressChanges_ >= 2) verdict.Source = Tr(TText::RouterAddressUnsteady);
    return verdict;
}

}  // namespace quorvel
