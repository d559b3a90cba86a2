// The running program: the live settings, the monitor and everything it drives, the
// settings store, and the windows that show them. The windows are views; what a person
// does in them comes back here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "monitor/Clock.h"
#include "monitor/Monitor.h"
#include "monitor/Random.h"
#include "platform/Ports.h"
#include "platform/win32/Browser.h"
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
    // One second: the router's client follows the settings, then the monitor ticks.
    void Tick() override;

    TFormMain& Main() { return main_; }
    TMonitor& Monitor() { return monitor_; }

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

    // IMainActions
    void Save() override;
    void Exit() override;
    void ShellRestarted() override { Tray.AddAgain(); }
    void FetchDone(WPARAM generation) override;

    void SyncRouter();

    TApplication& app_;
    IRegistryBackend& registry_;
    std::function<std::unique_ptr<IRouter>(const std::string&)> makeRouter_;
    TClock clock_;
    TRandom random_;
    TBrowserLink browserLink_;
    TRouterLink routerLink_;
    TFormMain main_;
    std::unique_ptr<TWebBrowser> browser_;  // the program's own, when none was given
    TMonitor monitor_;
};

}  // namespace quorvel
