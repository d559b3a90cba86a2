// The monitor's ports: every interface through which the connection tick reaches the
// system, the router, the history and the windows. The monitor includes no Windows header:
// the adapters (src/win32), the history and the windows (src/ui) implement these, and the
// tests implement them as recording fakes. Each port lives beside the code that consumes it:
// the registry's in settings/, the history's file and the wall clock in history/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {

// ---- the system ----

// The system's millisecond tick count (GetTickCount): wraps every 2^32 ms.
class ITickSource {
public:
    virtual ~ITickSource() = default;
    virtual std::uint32_t TickCount() = 0;
};

// Whether the system counts an Internet connection as up (InternetGetConnectedState).
class IConnectionTest {
public:
    virtual ~IConnectionTest() = default;
    virtual bool IsConnected() = 0;
    // The program is about to wait on others (the shell, the windows' making): the next
    // answer may be asked for now, for IsConnected to give soon after.
    virtual void AskAhead() {}
};

// The PC speaker and wave files. A sound is played after those asked before it, on a thread
// of its own: each call returns at once, and neither the windows nor the tray ever wait for
// one. A failure to play one (no thread for the sounds) is thrown.
class ISounds {
public:
    virtual ~ISounds() = default;
    virtual void Beep(std::uint32_t frequency, std::uint32_t milliseconds) = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;  // a pause between two sounds
    // sndPlaySoundW(path, SND_SYNC) on the sounds' thread: a file that cannot be played gives
    // the system's default sound; nothing is reported.
    virtual void PlayWave(const std::string& path) = 0;
    // The sound playing ends now, and those waiting are dropped: at the program's end.
    virtual void Stop() = 0;
};

// The keep-alive's fetch: Fetch starts an HTTP GET of the address and returns at once.
// A failure to start one is thrown as an exception.
class IFetcher {
public:
    virtual ~IFetcher() = default;
    virtual void Fetch(const std::string& url) = 0;
};

// Uniform whole numbers from 0 to n - 1.
class IRandom {
public:
    virtual ~IRandom() = default;
    virtual int Random(int n) = 0;
};

// What the router (an Internet gateway, asked by UPnP) says of the Internet connection. A
// worker asks it every few seconds; Latest returns the last answer at once and never waits.
struct TRouterStatus {
    enum class TState {
        Unknown,       // not asked yet, or still looking for the router
        NoAnswer,      // the router cannot be found, does not answer, or answers nonsense
        Connected,     // its Internet connection is up
        Disconnected,  // its Internet connection is down
    };
    TState State = TState::Unknown;
    std::int64_t Uptime = 0;         // Connected: seconds the connection had been up at the answer
    std::uint32_t AnswerTick = 0;    // the system tick count (ms) when the answer came
    std::uint32_t Answers = 0;       // counts the answers: a new answer has a new count
    std::string Name;                // the router's name, once known
    std::string Udn;                 // the router's device UDN, once known: who it is
    // Connected: the router's external IPv4 address (GetExternalIPAddress) at the answer,
    // dotted decimal; empty when the router did not tell it.
    std::string ExternalAddress;
    std::string Detail;              // one line for the window: what was asked and what came back
};

class IRouter {
public:
    virtual ~IRouter() = default;
    virtual TRouterStatus Latest() = 0;
};

// Where the routers found to report an uptime of their own (not the connection's) are kept
// across starts, each by its device UDN, else its name.
class IRouterMemory {
public:
    virtual ~IRouterMemory() = default;
    virtual std::vector<std::string> Load() = 0;
    // One more was learned: all of them, the new one last, to keep.
    virtual void Learned(const std::vector<std::string>& routers) = 0;
};

// ---- the connection history ----

// A connection as the monitor sees it. Times are seconds before the call.
struct TConnectionSeen {
    std::int64_t StartAgo = 0;
    // False when it was already up when this program first saw it (at its start, or with
    // a router whose uptime is its own): StartAgo is then when it was seen.
    bool StartKnown = false;
    bool ByRouter = false;  // the router timed it
    std::string Router;     // the router's name
    std::string Address;    // the router's external address, where it told one
    bool operator==(const TConnectionSeen&) const = default;
};

// Where the monitor tells what it sees of each connection, and asks what was learned of the
// provider's cuts.
class IConnectionHistory {
public:
    virtual ~IConnectionHistory() = default;
    // A connection came up, or what is known of the one up changed.
    virtual void Seen(const TConnectionSeen& connection) = 0;
    // The connection up ended endAgo seconds ago; reconnect: the router reported it gone
    // and a new one up between two of its answers.
    virtual void Gone(std::int64_t endAgo, bool reconnect) = 0;
    // The connection that ended last, its line not written yet, was up since startAgo
    // seconds as far as this program saw it, and its start was not known: the router's
    // uptime it was timed by turned out to be the router's own.
    virtual void StartNotKnown(std::int64_t startAgo) = 0;
    // Seconds from now to the next cut by the cuts learned; nothing when none are.
    virtual std::optional<std::int64_t> SecondsToNextCut() = 0;
};

// ---- what fails ----

// The parts of the tick beside the countdown, the warnings and the tray: each may fail on its
// own, and the rest of the tick goes on. Each is one kind of work, so that it working again
// is told by the same work: a fetch, a sound, a notification, the router's answers, the
// making of the router's client, the history's records, the history's file.
enum class TPart { Fetch, Sound, Notification, Router, RouterClient, History, HistoryFile };

// Where the failure of a part is told, once until the part works again: the text of the
// failure, in the words of the moment.
class IFailures {
public:
    virtual ~IFailures() = default;
    virtual void Failed(TPart part, const std::string& text) = 0;
};

// ---- the windows ----

// Colours as the system stores them: 0x00BBGGRR. The status lamp is green while online, red
// while offline, and grey before the first tick says either.
using TColor = std::uint32_t;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor kStateUnknownColor = 0x808080;

// The status group of the main window and the program's title.
class IStatusView {
public:
    virtual ~IStatusView() = default;
    virtual void SetTimeText(const std::string& text) = 0;    // the time left, large
    virtual void SetStatusText(const std::string& text) = 0;  // the state's word: Online, Offline
    virtual void SetLampColor(TColor color) = 0;              // the status lamp
    virtual void SetTitle(const std::string& title) = 0;      // the taskbar button's title
    // With the router as the connection source: what times the connection, on the status
    // page, and what the router said, beside the source's choice.
    virtual void SetSourceText(const std::string& text) = 0;
    virtual void SetRouterText(const std::string& text) = 0;
};

// The notification-area icon record. Pictures are numbered as the icon set:
// 1..9 the dial's stages (empty, one to seven eighths, full), 10 offline, 0 no picture.
inline constexpr int kOfflinePicture = 10;

// What a Windows notification tells of.
// Welcome: the first start's, where the dial is; WelcomeKeepOption the same where Windows
// offers to keep it on the taskbar (INotifyIconSettings::Exists).
enum class TNotice { Alert, FinalWarning, Drop, KeepsDropping, Welcome, WelcomeKeepOption };

class ITray {
public:
    virtual ~ITray() = default;
    virtual void SetIcon(int picture) = 0;             // the picture of TrayIconData
    virtual void SetTip(const std::string& tip) = 0;   // its tip
    virtual void Modify() = 0;                         // the record to the shell (NIM_MODIFY)
    // A Windows notification from the icon. value: the time left (H:MM:SS) for the alert and
    // the final warning, the connection's age for a drop, the count of drops for
    // KeepsDropping.
    virtual void Notify(TNotice notice, const std::string& value) = 0;
};

// The cutoff warning window.
class IWarnView {
public:
    virtual ~IWarnView() = default;
    virtual void Show() = 0;  // a hidden window appears; a visible one is only raised
    virtual void Hide() = 0;  // hiding a hidden window does nothing
    virtual void SetTimeText(const std::string& text) = 0;  // its countdown
};

}  // namespace quorvel
