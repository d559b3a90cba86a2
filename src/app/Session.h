// The running program: the live settings, the monitor and everything it drives, the
// settings store, and the windows that show them. The windows are views; what a person
// does in them comes back here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "history/Log.h"
#include "history/Recorder.h"
#include "monitor/Clock.h"
#include "monitor/Monitor.h"
#include "monitor/Random.h"
#include "platform/Ports.h"
#include "platform/win32/Browser.h"
#include "platform/win32/HistoryFile.h"
#include "platform/win32/Win32Ports.h"
#include "settings/Options.h"
#include "ui/MainForm.h"
#include "ui/TrayIcon.h"

namespace quorvel {

// What the program needs of the system; the program passes the real ones, tests their own.
struct TSessionPorts {
    TApplication& App;
    ITickSource& Ticks;
    IConnectionTest& Connection;
    ISounds& Sounds;
    IRegistryBackend& Registry;
    IBrowser* Browser = nullptr;  // nullptr: the program's own hidden browser
    // The router's client for a location (empty: look for the router); none given: no
    // router ever answers.
    std::function<std::unique_ptr<IRouter>(const std::string& location)> MakeRouter;
    // The connection history's file and the wall clock; nullptr: the real ones, the file
    // in %LOCALAPPDATA%\Quorvel.
    IHistoryFile* HistoryFile = nullptr;
    IWallClock* Wall = nullptr;
};

class TSession final : private IMainActions {
public:
    explicit TSession(const TSessionPorts& ports);
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;
    ~TSession();

    // The start: the tray icon, the settings loaded and shown (a rejected value reported),
    // offline, and the first tick.
    void Start();
    // One second: the router's client follows the settings, then the monitor ticks; after
    // the tick the history writes what is due, and the History page follows it.
    void Tick() override;
    // The end of the program: the connection up goes into the history as still running.
    void Stop();

    TFormMain& Main() { return main_; }
    TMonitor& Monitor() { return monitor_; }
    THistoryRecorder& History() { return history_; }

    TOptions Options;
    bool RunAtStartup = false;
    TTrayIcon Tray;

private:
    // The monitor's way to the browser: the one given, or the program's own once it exists.
    class TBrowserLink final : public IBrowser {
    public:
        IBrowser* Target = nullptr;
        void Navigate(const std::string& url) override {
            if (Target != nullptr) Target->Navigate(url);
        }
    };

    // The monitor's way to the router: a client only while the router is the source, made
    // anew when the location changes. Without one the router has said nothing.
    class TRouterLink final : public IRouter {
    public:
        std::unique_ptr<IRouter> Target;
        std::string Location;
        TRouterStatus Latest() override { return Target != nullptr ? Target->Latest() : TRouterStatus{}; }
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

    // IMainActions
    void Save() override;
    void Exit() override;
    void ShellRestarted() override { Tray.AddAgain(); }
    void FetchDone(WPARAM generation) override;
    void SessionEnding() override { Stop(); }
    void OpenHistoryFile() override;
    void CopyHistorySummary() override;

    void SyncRouter();
    void ShowHistory();

    TApplication& app_;
    IRegistryBackend& registry_;
    std::function<std::unique_ptr<IRouter>(const std::string&)> makeRouter_;
    TClock clock_;
    TRandom random_;
    TWinWallClock ownWall_;
    IWallClock& wall_;
    std::wstring historyPath_;  // of the real file; empty when the file was given
    std::unique_ptr<TWinHistoryFile> ownHistoryFile_;
    THistoryRecorder history_;
    // What the History page shows was made from: the history's changes, the set length, and
    // when.
    std::uint64_t shownChanges_ = 0;
    std::int32_t shownLength_ = 0;
    std::int64_t shownAt_ = 0;
    TBrowserLink browserLink_;
    TRouterLink routerLink_;
    TStoredRouters storedRouters_{registry_};
    TFormMain main_;
    std::unique_ptr<TWebBrowser> browser_;  // the program's own, when none was given
    TMonitor monitor_;
};

}  // namespace quorvel
