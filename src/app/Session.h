// The running program: the live settings, the monitor and everything it drives, the
// settings store, and the windows that show them. The windows are views; what a person
// does in them comes back here. The program's own messages (its tick, the end of a
// keep-alive fetch, the requests of other copies, the shell's restart) come to a window of
// its own, and every way out goes through End().
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "history/Log.h"
#include "history/Presenter.h"
#include "history/Recorder.h"
#include "monitor/Clock.h"
#include "monitor/Monitor.h"
#include "monitor/Random.h"
#include "history/WallClock.h"
#include "monitor/Ports.h"
#include "settings/RegistryBackend.h"
#include "win32/Fetcher.h"
#include "win32/HistoryFile.h"
#include "win32/NotifyIconSettings.h"
#include "win32/Win32Ports.h"
#include "settings/Options.h"
#include "settings/TaskbarPlace.h"
#include "toolkit/MessageWindow.h"
#include "ui/MainForm.h"
#include "ui/TrayIcon.h"

namespace quorvel {

// The session window's timer of the next look at the dial's place on the taskbar.
inline constexpr UINT_PTR kPlaceLookTimer = 2;

// What the program needs of the system; the program passes the real ones, tests their own.
struct TSessionPorts {
    TApplication& App;
    ITickSource& Ticks;
    IConnectionTest& Connection;
    ISounds& Sounds;
    IRegistryBackend& Registry;
    IFetcher* Fetcher = nullptr;  // nullptr: the program's own
    // The router's client for a location (empty: look for the router); none given: no
    // router ever answers.
    std::function<std::unique_ptr<IRouter>(const std::string& location)> MakeRouter;
    // The connection history's file and the wall clock; nullptr: the real ones, the file
    // in %LOCALAPPDATA%\Quorvel (none, and the person told so, without a usable folder).
    IHistoryFile* HistoryFile = nullptr;
    IWallClock* Wall = nullptr;
    // Where the lines the file refused at the end wait for the next start: beside the real
    // file; a file given has none unless one is given too.
    IHistoryFile* HistoryPendingFile = nullptr;
    // Where Windows keeps its icons' places; nullptr: Windows' own tree.
    INotifyIconSettings* IconSettings = nullptr;
};

class TSession final : private IMainActions, private IFailures, private IEndOfSession {
public:
    explicit TSession(const TSessionPorts& ports);
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;
    ~TSession();

    // The start: the tray icon, the settings loaded and shown (a rejected value reported),
    // offline, and the first tick.
    void Start();
    // One second: the router's client follows the settings, then the monitor ticks; after
    // the tick the history writes what is due, and the History page follows it. Nothing
    // once the program has ended.
    void Tick();
    // The program's end, whichever way it comes (Exit, "/exit", the installer's request,
    // the end of the Windows session, the loop left otherwise): the history's last line
    // written, the tray icon gone, the loop told to end, all before it returns, as Windows
    // may end the process then. Once: a second call does nothing.
    void End();
    // End's first step alone: the connection up goes into the history as still running, and
    // the lines that wait are written or kept for the next start.
    void CloseHistory();
    bool Ended() const { return ended_; }
    // The language the options name, else Windows' display language: into every window,
    // the tray's tip and the History page's words.
    void ApplyLanguage();

    // The session's own window, which takes the requests of other copies.
    HWND Handle() const { return window_.Handle(); }

    TFormMain& Main() { return main_; }
    TMonitor& Monitor() { return monitor_; }
    THistoryRecorder& History() { return history_; }
    // The live settings, the start-with-Windows choice, the tray icon.
    TOptions& Options() { return options_; }
    bool RunAtStartup() const { return runAtStartup_; }
    TTrayIcon& Tray() { return tray_; }

private:
    // The monitor's way to the fetcher: the one given, or the program's own once it exists.
    class TFetchLink final : public IFetcher {
    public:
        IFetcher* Target = nullptr;
        void Fetch(const std::string& url) override {
            if (Target != nullptr) Target->Fetch(url);
        }
    };

    // The monitor's way to the router: a client only while the router is the source, made
    // anew when the location changes. Without one the router has said nothing.
    class TRouterLink final : public IRouter {
    public:
        std::unique_ptr<IRouter> Target;
        std::string Location;
        bool Failed = false;  // no client could be made: the computer's own test stands in
        TRouterStatus Latest() override {
            if (Target != nullptr) return Target->Latest();
            TRouterStatus none;
            if (Failed) none.State = TRouterStatus::TState::NoAnswer;
            return none;
        }
    };

    // The routers learned to report an uptime of their own, kept beside the settings.
    class TStoredRouters final : public IRouterMemory {
    public:
        explicit TStoredRouters(IRegistryBackend& registry) : registry_(registry) {}
        std::vector<std::string> Load() override;
        void Learned(const std::vector<std::string>& routers) override;

    private:
        IRegistryBackend& registry_;
    };

    // IFailures: an optional part failed; said after the tick, in one box.
    void Failed(TPart part, const std::string& text) override;
    void TellFailures();

    // IMainActions
    void Save() override;
    // The tray menu's Exit, the request of "/exit" (an earlier build's too, at the main
    // window), the installer's.
    void Exit() override;
    void OpenHistoryFile() override;
    void CopyHistorySummary() override;
    void LanguageChosen() override;
    void DialPlaceChosen() override { place_.Chosen(options_.KeepDialOnTaskbar != 0); }
    void UseChosenLanguage();
    void ShowLanguage();  // ApplyLanguage for the windows alone

    // IEndOfSession: whichever window of the program Windows tells first.
    void EndOfSession() override { End(); }

    // The session window's messages (Session.cpp).
    static const TRoute Messages[];
    void OnTimer(WPARAM id, LPARAM);
    void OnFetchDone(WPARAM generation, LPARAM);
    void OnShowRequest() { main_.ShowMain(); }
    void OnTaskbarCreated();
    void OnTrayIcon(WPARAM id, LPARAM mouse) { main_.OnTrayIcon(id, mouse); }
    void OnStarted();
    // The tray's pictures and the main window's own colours follow the system's look.
    void OnSystemLook();

    void SyncRouter();
    // The dial's place looked at again a few times in the first minute (TTaskbarPlace).
    void StartPlaceLooks();
    void OnPlaceLook();
    // The first start's notification, once.
    void Welcome(bool firstStart);
    void ShowHistory();
    bool HistoryKept() const { return !historyPlace_ || !historyPlace_->File.empty(); }

    TOptions options_;  // the program's Options
    bool runAtStartup_ = false;
    TTrayIcon tray_;
    TApplication& app_;
    // Before the main window: a copy whose main window exists takes requests already.
    TMessageWindow window_;
    bool ended_ = false;
    IRegistryBackend& registry_;
    std::function<std::unique_ptr<IRouter>(const std::string&)> makeRouter_;
    IConnectionTest& connection_;
    ISounds& sounds_;
    // The failures of the optional parts not yet told: told when no box is open.
    std::vector<std::string> failures_;
    TClock clock_;
    TRandom random_;
    TWinWallClock ownWall_;
    IWallClock& wall_;
    // Of the real file; none when the file was given. Without a file in it, the history is
    // not kept, and the History page and the status line say so.
    const std::optional<THistoryPlace> historyPlace_;
    std::unique_ptr<IHistoryFile> ownHistoryFile_;
    std::unique_ptr<TWinHistoryFile> ownPendingFile_;
    THistoryRecorder history_;
    THistoryPresenter historyPage_{history_, wall_};
    TFetchLink fetchLink_;
    TRouterLink routerLink_;
    TStoredRouters storedRouters_{registry_};
    std::unique_ptr<TWinNotifyIconSettings> ownIconSettings_;  // when none was given
    TTaskbarPlace place_;
    std::size_t placeLook_ = 0;  // the next of kPlaceLooks
    TFormMain main_;
    std::unique_ptr<THttpFetcher> fetcher_;  // the program's own, when none was given
    TMonitor monitor_;
};

}  // namespace quorvel
