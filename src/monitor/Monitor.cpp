#include "monitor/Monitor.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "settings/Durations.h"
#include "texts/Texts.h"

namespace quorvel {

namespace {


const std::string kNone;

// A connection that drops this often within the window keeps dropping: one notification
// says so, and no other drop is notified until a connection has held for the window.
constexpr std::size_t kFlappingDrops = 3;
constexpr std::int64_t kFlappingWindow = 10 * 60;

// The speaker's two tones (Hz) and their lengths (ms).
constexpr std::uint32_t kLowTone = 262;   // C4
constexpr std::uint32_t kHighTone = 523;  // C5
constexpr std::uint32_t kShortMs = 100;
constexpr std::uint32_t kLongMs = 200;

// Tray picture of a dial stage: none while blank, the eighths, then the full dial for
// every other value (past the length, or below -1 with a negative length).
int StagePicture(std::int32_t stage) {
    if (stage == -1) return 0;
    if (stage >= 0 && stage <= 7) return stage + 1;
    return 9;
}

}  // namespace

TMonitor::TMonitor(TOptions& options, TClock& clock, const TMonitorPorts& ports)
    : options_(options),
      clock_(clock),
      connection_(ports.Connection),
      status_(ports.Status),
      tray_(ports.Tray),
      sounds_(ports.Sounds),
      warn_(ports.Warn),
      fetcher_(ports.Fetcher),
      random_(ports.Random),
      router_(ports.Router),
      history_(ports.History),
      parts_(ports.Failures),
      judge_(ports.RouterMemory) {}

// The connection's coming and going and what the countdown shows come first; the optional
// parts (sounds, notifications, fetches) follow, each on its own: one that fails is told
// once, and takes nothing else with it.
void TMonitor::Tick() {
    TChanges changes;
    const TSample sample = Sample();
    // A reconnect that the router saw between two answers: the disconnect steps, then the
    // connect steps, as if a tick had seen each. The old connection ended when the new
    // one began.
    if (sample.Reconnected && state_.IsOnline == 1)
        Disconnect(sample.Known ? sample.Start : clock_.NowSeconds(), true, changes);
    if (sample.Connected && state_.IsOnline == 0) {
        // Found as the router came back after a down it reported: the connection that ended
        // there was not timed by its uptime either.
        if (sample.Learned && endedFromUptime_)
            parts_.Run(TPart::History, [&] { history_.StartNotKnown(clock_.NowSeconds() - endedSeenAt_); });
        Connect(sample, changes);
    } else if (!sample.Connected && state_.IsOnline == 1) {
        Disconnect(clock_.NowSeconds(), false, changes);
    } else if (sample.Known && state_.IsOnline == 1 && (sample.Trusted || !scheduled_) &&
               std::abs(std::int64_t{sample.Start} - state_.ConnectStart) > kResyncSeconds) {
        // The router knows better when this connection began (it answers again, or was
        // only now chosen as the source, or its uptime was found to be its own): the
        // countdown follows it, and the schedule gives way to it.
        state_.ConnectStart = seenStart_ = sample.Start;
        seenTrusted_ = sample.Trusted;
        seenFromUptime_ = sample.FromUptime;
        if (scheduled_) {
            scheduled_ = false;
            ShowSource(naturalSource_, routerText_);
        }
    }
    if (state_.IsOnline == 0) {
        Afterwards(changes, 0, kNone);  // offline: nothing beyond the connection test and a drop's parts
        return;
    }
    parts_.Run(TPart::History, [&] { TellHistory(sample); });

    // Every threshold below compares this value.
    const std::int32_t remaining = Remaining();
    const std::string timeText = DurationText(remaining);
    status_.SetTimeText(timeText);
    const std::int32_t stage = DialStage();
    WarnSteps(remaining, timeText);
    ShowStage(Flash(remaining, stage));
    tray_.SetTip(Tr(TText::TipRemaining, {timeText}));
    status_.SetTitle(Tr(TText::TitleRemaining, {timeText}));
    tray_.Modify();  // every tick while online, changed or not
    // A connection that held long enough ends the quiet of a flapping one.
    if (dropsQuiet_ && clock_.NowSeconds() - seenAt_ >= kFlappingWindow) {
        dropsQuiet_ = false;
        drops_.clear();
    }
    Afterwards(changes, remaining, timeText);
}

// The optional parts, in the order of what happened: a drop's sound, notification and
// reconnect fetch, a connection's sound, then the keep-alive, the notifications near the end
// and the alert sound.
void TMonitor::Afterwards(const TChanges& changes, std::int32_t remaining, const std::string& timeText) {
    if (changes.Went) {
        if (options_.OptEnabled[kDisconnectSound] != 0) PlayEventSound(kDisconnectEvent);
        DropNotice(changes.WentAfter);
        if (changes.Reconnect) parts_.Run(TPart::Fetch, [&] { KeepAliveNavigate(); });
    }
    if (changes.Came && options_.OptEnabled[kConnectSound] != 0) PlayEventSound(kConnectEvent);
    if (state_.IsOnline == 0) return;
    parts_.Run(TPart::Fetch, [&] { KeepAlive(); });
    Notices(remaining, timeText);
    AlertSound(remaining);
}

TMonitor::TSample TMonitor::Sample() {
    if (options_.ConnectionSource == kTheRouter) {
        if (const std::optional<TSample> sample = AskTheRouter()) return *sample;
    } else {
        ShowSource(kNone, kNone);
    }
    TSample sample;
    sample.Connected = connection_.IsConnected();
    if (!sample.Connected) seenDown_ = true;
    return sample;
}

// The router's last answer, as the judge weighs it.
std::optional<TMonitor::TSample> TMonitor::AskTheRouter() {
    TRouterStatus status;
    // A router's client that fails says nothing: the computer's own test stands in.
    if (!parts_.Run(TPart::Router, [&] { status = router_.Latest(); })) status.State = TRouterStatus::TState::NoAnswer;
    const std::int64_t answeredAt = std::int64_t{clock_.NowSeconds()} - clock_.SecondsSince(status.AnswerTick);
    const TRouterVerdict verdict = judge_.Judge(status, answeredAt);
    ShowSource(verdict.Source, verdict.Router);
    TSample sample;
    switch (verdict.Kind) {
        case TRouterVerdict::TKind::Up:
            sample.Connected = true;
            sample.Known = verdict.Known;
            sample.Trusted = verdict.Trusted;
            sample.Start = static_cast<std::int32_t>(verdict.Start);
            sample.Reconnected = verdict.Reconnected;
            sample.FromUptime = verdict.FromUptime;
            sample.Learned = verdict.Learned;
            sample.ByRouter = true;
            routerName_ = verdict.Name;
            answerAddress_ = verdict.Address;
            return sample;
        case TRouterVerdict::TKind::Down:
            seenDown_ = true;
            return sample;
        case TRouterVerdict::TKind::NoAnswer:
            return std::nullopt;
        case TRouterVerdict::TKind::Unknown:
            sample.Connected = state_.IsOnline == 1;
            return sample;
    }
    return std::nullopt;
}

// What times the countdown, unless the schedule of past cuts does, or a notice of the
// program's stands there for a while.
void TMonitor::ShowSource(const std::string& source, const std::string& router) {
    if (naturalSource_ != source) naturalSource_ = source;
    const std::string scheduled = Tr(TText::TimedBySchedule);
    const std::string* shown = state_.IsOnline == 1 && scheduled_ ? &scheduled : &source;
    if (noticeUntil_ != 0) {
        if (clock_.NowSeconds() < noticeUntil_) {
            shown = &notice_;
        } else {
            noticeUntil_ = 0;
        }
    }
    if (*shown != sourceText_) status_.SetSourceText(sourceText_ = *shown);
    if (router != routerText_) status_.SetRouterText(routerText_ = router);
}

void TMonitor::Notice(const std::string& text, std::int32_t seconds) {
    notice_ = text;
    noticeUntil_ = std::int64_t{clock_.NowSeconds()} + seconds;
    ShowSource(naturalSource_, routerText_);
}

// A connection whose start this program does not know (it was up before the program saw
// it) is counted down to the next cut of the schedule learned, where one is due within the
// set length.
void TMonitor::Connect(const TSample& sample, TChanges& changes) {
    const std::int32_t now = clock_.NowSeconds();
    seenStart_ = sample.Known ? sample.Start : now;
    seenTrusted_ = sample.Known ? sample.Trusted : seenDown_;
    seenFromUptime_ = sample.Known && sample.FromUptime;
    seenAt_ = now;
    state_.ConnectStart = seenStart_;
    scheduled_ = false;
    if (!seenTrusted_) {
        // A cut due beyond the set length says the length is wrong, not when this
        // connection began: then the countdown runs from when it was seen.
        std::optional<std::int64_t> toCut;
        parts_.Run(TPart::History, [&] { toCut = history_.SecondsToNextCut(); });
        if (toCut && *toCut >= 0 && *toCut <= options_.OptTime[kLength]) {
            state_.ConnectStart = static_cast<std::int32_t>(now - (options_.OptTime[kLength] - *toCut));
            scheduled_ = true;
        }
    }
    told_.reset();
    state_.IsOnline = 1;
    if (scheduled_) ShowSource(naturalSource_, routerText_);
    status_.SetLampColor(clGreen);
    status_.SetStatusText(Tr(TText::Online));
    state_.LastKeepAlive = now;
    changes.Came = true;
}

// The reconnect test is made here, with the connection's start before the one after it.
void TMonitor::Disconnect(std::int32_t endAt, bool reconnect, TChanges& changes) {
    const std::int64_t left =
        std::int64_t{options_.OptTime[kLength]} - (std::int64_t{clock_.NowSeconds()} - state_.ConnectStart);
    changes.Went = true;
    changes.WentAfter = std::int64_t{endAt} - state_.ConnectStart;
    changes.Reconnect = options_.OptEnabled[kReconnect] != 0 && left < options_.OptTime[kReconnectThreshold];
    endedFromUptime_ = seenFromUptime_ && seenStart_ < seenAt_;
    endedSeenAt_ = seenAt_;
    parts_.Run(TPart::History, [&] {
        history_.Gone(std::max<std::int64_t>(0, std::int64_t{clock_.NowSeconds()} - endAt), reconnect);
    });
    scheduled_ = false;
    GoOffline();
    warn_.Hide();  // whether or not the window is switched on: it may have been shown before
}

// A drop is notified as it comes, unless the connection keeps dropping: the third within
// the window says so, with the count, and the drops after it are not notified until a
// connection has held for the window.
void TMonitor::DropNotice(std::int64_t after) {
    const std::int64_t now = clock_.NowSeconds();
    std::erase_if(drops_, [now](std::int64_t t) { return t <= now - kFlappingWindow; });
    drops_.push_back(now);
    if (options_.WindowsNotifications == 0 || dropsQuiet_) return;
    if (drops_.size() >= kFlappingDrops) {
        dropsQuiet_ = true;
        parts_.Run(TPart::Notification, [&] { tray_.Notify(TNotice::KeepsDropping, std::to_string(drops_.size())); });
    } else {
        parts_.Run(TPart::Notification, [&] { tray_.Notify(TNotice::Drop, ClockText(after)); });
    }
}

// The connection length less the connection's age. A negative length stored in the
// registry can take this past the int32 range; it wraps as two's complement (the
// conversion from int64 is modular) instead of overflowing.
std::int32_t TMonitor::Remaining() {
    const std::int64_t age = std::int64_t{clock_.NowSeconds()} - state_.ConnectStart;
    return static_cast<std::int32_t>(options_.OptTime[kLength] - age);
}

// Whole eighths of the connection length passed: 0..7, then 8 and more past the length.
// The product is taken in 64 bits so that a long age cannot overflow; the quotient is
// narrowed modulo 2^32 like the rest of the tick's arithmetic.
std::int32_t TMonitor::DialStage() {
    const std::int64_t age = std::int64_t{clock_.NowSeconds()} - state_.ConnectStart;
    // Options is the session's and may be set by anyone: the rule is applied here as well.
    const std::int64_t length = NonZeroLength(options_.OptTime[kLength]);
    return static_cast<std::int32_t>(8 * age / length);
}

// Show, dismiss, and keep the window's countdown current while it is between the two.
// The dismiss does not ask whether the window was shown, so a dismiss time above the
// show time leaves the window open, without its countdown, once it is shown.
void TMonitor::WarnSteps(std::int32_t remaining, const std::string& timeText) {
    const bool on = options_.OptEnabled[kWarnWindow] != 0;
    const bool show = on && state_.AlertDone[kWarningShown] == 0 && remaining <= options_.OptTime[kWarnTime];
    const bool dismiss = on && state_.AlertDone[kWarningDismissed] == 0 && remaining <= options_.OptTime[kDismissTime];
    if (show) state_.AlertDone[kWarningShown] = 1;
    if (dismiss) state_.AlertDone[kWarningDismissed] = 1;
    // Before the window opens: it opens with its time, which a screen reader reads out as
    // it opens. Also after the user has closed it with OK: the copy is harmless then.
    if (state_.AlertDone[kWarningShown] == 1 && state_.AlertDone[kWarningDismissed] == 0) warn_.SetTimeText(timeText);
    if (show) warn_.Show();
    if (dismiss) warn_.Hide();
}

// Once, whether or not it could be played.
void TMonitor::AlertSound(std::int32_t remaining) {
    if (options_.OptEnabled[kAlertSound] != 0 && remaining <= options_.OptTime[kAlertTime] &&
        state_.AlertDone[kAlertSounded] == 0) {
        state_.AlertDone[kAlertSounded] = 1;
        PlayEventSound(kAlertEvent);
    }
}

// The Windows notifications near the end, on their own switch: the alert's and the final
// warning's. One moment gives one notification: when both fall due at once, the final
// warning's alone, and both are done.
void TMonitor::Notices(std::int32_t remaining, const std::string& timeText) {
    if (options_.WindowsNotifications == 0) return;
    const bool alert = state_.AlertNoticed == 0 && remaining <= options_.OptTime[kAlertTime];
    const bool warning = state_.WarningNoticed == 0 && remaining <= options_.OptTime[kWarnTime];
    if (warning) {
        state_.WarningNoticed = 1;
        if (alert) state_.AlertNoticed = 1;
        parts_.Run(TPart::Notification, [&] { tray_.Notify(TNotice::FinalWarning, timeText); });
    } else if (alert) {
        state_.AlertNoticed = 1;
        parts_.Run(TPart::Notification, [&] { tray_.Notify(TNotice::Alert, timeText); });
    }
}

// Near the end every other tick shows a blank icon; strictly below the flash time.
std::int32_t TMonitor::Flash(std::int32_t remaining, std::int32_t stage) {
    if (state_.FlashToggle == 1 && options_.OptEnabled[kFlashIcon] != 0 && remaining < options_.OptTime[kFlashTime]) {
        state_.FlashToggle = 0;
        return -1;
    }
    state_.FlashToggle = 1;
    return stage;
}

// Compared with the stage last put in, not with the picture shown: after GoOffline a
// blank stage (-1) leaves the offline picture in place.
void TMonitor::ShowStage(std::int32_t stage) {
    if (stage != state_.ShownIconStage) {
        state_.ShownIconStage = stage;
        tray_.SetIcon(StagePicture(stage));
    }
}

// The event's speaker pattern, or its wave file, path passed unchanged even when empty;
// asked of the sounds' thread, which plays it after those asked before.
void TMonitor::PlayEventSound(TSoundEvent event) {
    parts_.Run(TPart::Sound, [&] {
        if (options_.OptSounds[event] == 0) {
            sounds_.PlayWave(options_.OptFilenames[event]);
            return;
        }
        switch (event) {
            case kConnectEvent:  // low, high
                sounds_.Beep(kLowTone, kShortMs);
                sounds_.Beep(kHighTone, kLongMs);
                break;
            case kDisconnectEvent:  // high, low
                sounds_.Beep(kHighTone, kShortMs);
                sounds_.Beep(kLowTone, kLongMs);
                break;
            case kAlertEvent:  // two high tones with a pause
                sounds_.Beep(kHighTone, kShortMs);
                sounds_.Sleep(kShortMs);
                sounds_.Beep(kHighTone, kLongMs);
                break;
        }
    });
}

void TMonitor::KeepAliveNavigate() {
    const int letters = 10 + random_.Random(10);
    std::string url = "http://www.";
    for (int i = 0; i < letters; ++i) url += static_cast<char>('a' + random_.Random(26));
    url += ".com";
    fetcher_.Fetch(url);
}

// Due an interval after the last navigation (or the connect). A fetch that cannot start
// leaves LastKeepAlive alone, so the next tick tries again.
void TMonitor::KeepAlive() {
    if (options_.OptEnabled[kKeepAlive] == 0) return;
    if (std::int64_t{clock_.NowSeconds()} < std::int64_t{state_.LastKeepAlive} + options_.OptTime[kKeepAliveInterval]) return;
    KeepAliveNavigate();
    state_.LastKeepAlive = clock_.NowSeconds();
}

void TMonitor::SayState() {
    if (state_.IsOnline == 1) {
        const std::string timeText = DurationText(Remaining());
        status_.SetStatusText(Tr(TText::Online));
        tray_.SetTip(Tr(TText::TipRemaining, {timeText}));
        status_.SetTitle(Tr(TText::TitleRemaining, {timeText}));
    } else {
        status_.SetStatusText(Tr(TText::Offline));
        status_.SetTitle(Tr(TText::Offline));
        tray_.SetTip(Tr(TText::TipOffline));
    }
    tray_.Modify();
}

void TMonitor::GoOffline() {
    state_.IsOnline = 0;
    status_.SetTimeText("0:00:00");
    status_.SetLampColor(clRed);
    status_.SetStatusText(Tr(TText::Offline));
    status_.SetTitle(Tr(TText::Offline));
    tray_.SetIcon(kOfflinePicture);
    tray_.SetTip(Tr(TText::TipOffline));
    tray_.Modify();
    state_.ShownIconStage = -1;
    state_.FlashToggle = 1;
    ResetAlerts();
}

// What is known of the connection up, told to the history when it changes. The router's
// name and address stay as last told while the router does not answer. Looked at every
// tick: nothing is copied unless something changed.
void TMonitor::TellHistory(const TSample& sample) {
    if (told_ && seenStart_ == toldStart_ && told_->StartKnown == seenTrusted_ &&
        (!sample.ByRouter || (told_->ByRouter && told_->Router == routerName_ &&
                              (answerAddress_.empty() || told_->Address == answerAddress_))))
        return;
    TConnectionSeen seen = told_.value_or(TConnectionSeen{});
    seen.StartKnown = seenTrusted_;
    if (sample.ByRouter) {
        seen.ByRouter = true;
        seen.Router = routerName_;
        if (!answerAddress_.empty()) seen.Address = answerAddress_;
    }
    told_ = seen;
    toldStart_ = seenStart_;
    seen.StartAgo = std::max<std::int64_t>(0, std::int64_t{clock_.NowSeconds()} - seenStart_);
    history_.Seen(seen);
}

void TMonitor::ResetAlerts() {
    state_.AlertDone = {0, 0, 0};
    state_.AlertNoticed = state_.WarningNoticed = 0;
}

}  // namespace quorvel
