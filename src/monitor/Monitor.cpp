#include "monitor/Monitor.h"

#include <string>

namespace quorvel {

TMonitor::TMonitor(TOptions& options, TClock& clock, IConnectionTest& connection,
                   IStatusView& status, ITray& tray)
    : options_(options), clock_(clock), connection_(connection), status_(status), tray_(tray) {}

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

    const std::string timeText = DurationText(Remaining());
    status_.SetTimeText(timeText);
    // dial stage: comes with the icon stages
    // keep-alive: comes with the keep-alive navigation
    // warning window (show, dismiss, time text): comes with the alerts
    // alert sound: comes with the alerts
    // flash: comes with the alerts
    // icon of the stage: comes with the icon stages
    tray_.SetTip("Quorvel - " + timeText + " remaining");
    status_.SetTitle(timeText + " remaining");
    tray_.Modify();  // every tick while online, changed or not
}

void TMonitor::Connect() {
    ConnectStart = clock_.NowSeconds();
    IsOnline = 1;
    status_.SetLampColor(clGreen);
    status_.SetStatusText("Online");
    // connection sound: comes with the alerts
    LastKeepAlive = clock_.NowSeconds();  // read again: the sound blocks for its length
}

void TMonitor::Disconnect() {
    GoOffline();
    // hide the warning window: comes with the alerts
    // disconnection sound: comes with the alerts
    // reconnect test: comes with the keep-alive navigation
}

// The connection length less the connection's age. A negative length stored in the
// registry can take this past the int32 range; it wraps as two's complement (the
// conversion from int64 is modular) instead of overflowing.
std::int32_t TMonitor::Remaining() {
    const std::int64_t age = std::int64_t{clock_.NowSeconds()} - ConnectStart;
    return static_cast<std::int32_t>(options_.OptTime[0] - age);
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
