#include "monitor/Monitor.h"

#include <string>

namespace quorvel {

namespace {

// The three sound events, by their index in OptSounds and OptFilenames.
constexpr std::size_t kAlertSound = 0;
constexpr std::size_t kConnectionSound = 1;
constexpr std::size_t kDisconnectionSound = 2;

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
      browser_(ports.Browser),
      random_(ports.Random) {}

void TMonitor::Tick() {
    const bool connected = connection_.IsConnected();
    if (connected && IsOnline == 0) {
        Connect();
    } else if (!connected && IsOnline == 1) {
        Disconnect();
    }
    if (IsOnline == 0) {
        return;  // offline: nothing beyond the connection test
    }

    // Every threshold below compares this value, even after a sound has moved the clock on.
    const std::int32_t remaining = Remaining();
    const std::string timeText = DurationText(remaining);
    status_.SetTimeText(timeText);
    const std::int32_t stage = DialStage();
    KeepAlive();
    WarnSteps(remaining, timeText);
    AlertSound(remaining);
    ShowStage(Flash(remaining, stage));
    tray_.SetTip("Quorvel - " + timeText + " remaining");
    status_.SetTitle(timeText + " remaining");
    tray_.Modify();  // every tick while online, changed or not
}

void TMonitor::Connect() {
    ConnectStart = clock_.NowSeconds();
    IsOnline = 1;
    status_.SetLampColor(clGreen);
    status_.SetStatusText("Online");
    if (options_.OptEnabled[3] != 0) PlayEventSound(kConnectionSound);
    LastKeepAlive = clock_.NowSeconds();  // read again: the sound blocks for its length
}

void TMonitor::Disconnect() {
    GoOffline();
    warn_.Hide();  // whether or not the window is switched on: it may have been shown before
    if (options_.OptEnabled[4] != 0) PlayEventSound(kDisconnectionSound);
    ReconnectTest();
}

// The connection length less the connection's age. A negative length stored in the
// registry can take this past the int32 range; it wraps as two's complement (the
// conversion from int64 is modular) instead of overflowing.
std::int32_t TMonitor::Remaining() {
    const std::int64_t age = std::int64_t{clock_.NowSeconds()} - ConnectStart;
    return static_cast<std::int32_t>(options_.OptTime[0] - age);
}

// Whole eighths of the connection length passed: 0..7, then 8 and more past the length.
// The product is taken in 64 bits so that a long age cannot overflow; the quotient is
// narrowed modulo 2^32 like the rest of the tick's arithmetic.
std::int32_t TMonitor::DialStage() {
    const std::int64_t age = std::int64_t{clock_.NowSeconds()} - ConnectStart;
    // A length of 0 is turned into 1 wherever it is loaded or edited; the guard only keeps
    // a division by zero from ending the program should one slip through.
    const std::int64_t length = options_.OptTime[0] != 0 ? options_.OptTime[0] : 1;
    return static_cast<std::int32_t>(8 * age / length);
}

// Show, dismiss, then keep the window's countdown current while it is between the two.
// The dismiss does not ask whether the window was shown, so a dismiss time above the
// show time leaves the window open, without its countdown, once it is shown.
void TMonitor::WarnSteps(std::int32_t remaining, const std::string& timeText) {
    if (options_.OptEnabled[1] != 0 && AlertDone[0] == 0 && remaining <= options_.OptTime[1]) {
        warn_.Show();
        AlertDone[0] = 1;
    }
    if (options_.OptEnabled[1] != 0 && AlertDone[1] == 0 && remaining <= options_.OptTime[2]) {
        warn_.Hide();
        AlertDone[1] = 1;
    }
    // Also after the user has closed it with OK: the copy is harmless then.
    if (AlertDone[0] == 1 && AlertDone[1] == 0) warn_.SetTimeText(timeText);
}

void TMonitor::AlertSound(std::int32_t remaining) {
    if (options_.OptEnabled[2] != 0 && remaining <= options_.OptTime[3] && AlertDone[2] == 0) {
        PlayEventSound(kAlertSound);
        AlertDone[2] = 1;
    }
}

// Near the end every other tick shows a blank icon; strictly below the flash time.
std::int32_t TMonitor::Flash(std::int32_t remaining, std::int32_t stage) {
    if (FlashToggle == 1 && options_.OptEnabled[0] != 0 && remaining < options_.OptTime[4]) {
        FlashToggle = 0;
        return -1;
    }
    FlashToggle = 1;
    return stage;
}

// Compared with the stage last put in, not with the picture shown: after GoOffline a
// blank stage (-1) leaves the offline picture in place.
void TMonitor::ShowStage(std::int32_t stage) {
    if (stage != ShownIconStage) {
        ShownIconStage = stage;
        tray_.SetIcon(StagePicture(stage));
    }
}

// The event's speaker pattern, or its wave file, path passed unchanged even when empty.
// Either blocks until the sound has ended.
void TMonitor::PlayEventSound(std::size_t event) {
    if (options_.OptSounds[event] == 0) {
        sounds_.PlayWave(options_.OptFilenames[event]);
        return;
    }
    switch (event) {
        case kConnectionSound:  // low, high
            sounds_.Beep(262, 100);
            sounds_.Beep(523, 200);
            break;
        case kDisconnectionSound:  // high, low
            sounds_.Beep(523, 100);
            sounds_.Beep(262, 200);
            break;
        default:  // the alert: two high tones with a pause
            sounds_.Beep(523, 100);
            sounds_.Sleep(100);
            sounds_.Beep(523, 200);
            break;
    }
}

void TMonitor::KeepAliveNavigate() {
    const int letters = 10 + random_.Random(10);
    std::string url = "http://www.";
    for (int i = 0; i < letters; ++i) url += static_cast<char>('a' + random_.Random(26));
    url += ".com";
    browser_.Navigate(url);
}

// Due an interval after the last navigation (or the connect). A Navigate that throws
// leaves LastKeepAlive alone, so the next tick tries again.
void TMonitor::KeepAlive() {
    if (options_.OptEnabled[5] == 0) return;
    if (std::int64_t{clock_.NowSeconds()} < std::int64_t{LastKeepAlive} + options_.OptTime[5]) return;
    KeepAliveNavigate();
    LastKeepAlive = clock_.NowSeconds();
}

// A connection that went with less than the threshold left: fetch at once, so that the
// system's automatic dialling brings up a new one. In 64 bits: no setting can overflow it.
void TMonitor::ReconnectTest() {
    if (options_.OptEnabled[6] == 0) return;
    const std::int64_t remaining =
        std::int64_t{options_.OptTime[0]} - (std::int64_t{clock_.NowSeconds()} - ConnectStart);
    if (remaining < options_.OptTime[6]) KeepAliveNavigate();
}

void TMonitor::GoOffline() {
    IsOnline = 0;
    status_.SetTimeText("0:00:00");
    status_.SetLampColor(clRed);
    status_.SetStatusText("Offline");
    status_.SetTitle("Offline");
    tray_.SetIcon(kOfflinePicture);
    tray_.SetTip("Quorvel - Offline");
    tray_.Modify();
    ShownIconStage = -1;
    FlashToggle = 1;
    ResetAlerts();
}

void TMonitor::ResetAlerts() {
    AlertDone = {0, 0, 0};
}

}  // namespace quorvel
