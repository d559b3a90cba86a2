// The main window: the status page and the option pages, owner of the live settings,
// the monitor and the tray icon.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "monitor/Monitor.h"
#include "monitor/Random.h"
#include "platform/Ports.h"
#include "platform/win32/Browser.h"
#include "settings/Options.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "ui/ChgTimeForm.h"
#include "ui/Identity.h"
#include "ui/TrayIcon.h"
#include "ui/WarnForm.h"

namespace quorvel {

// The main window's class; the message through which a second start asks the running copy
// to show it, and the one through which "Quorvel.exe /exit" asks it to end.
inline constexpr char kMainClassName[] = "QuorvelMainForm";
inline constexpr char kShowMainMessage[] = "Quorvel_ShowMain";
inline constexpr char kExitMessage[] = "Quorvel_Exit";

// What the main window needs of the system; the program passes the real ones, tests
// their own.
struct TMainPorts {
    ITickSource& Ticks;
    IConnectionTest& Connection;
    ISounds& Sounds;
    IRegistryBackend& Registry;
    IBrowser* Browser = nullptr;  // nullptr: the window's own hidden browser
    // The router's client for a location (empty: look for the router); none given: the
    // window's own, over UPnP.
    std::function<std::unique_ptr<IRouter>(const std::string& location)> MakeRouter;
};

class TFormMain final : public TForm, private IStatusView {
public:
    explicit TFormMain(const TMainPorts& ports);
    ~TFormMain() override;

    // The creation sequence. Runs once, right after the window exists.
    void FormCreate();

    void ShowMain();          // show (restoring it if minimized), bring to the front
    void TrayCommand(UINT id);  // what the tray menu's item does (kShow1, kHide1, kExit1)
    void OnClose();  // the close action: hides the Change Time dialog and this window
    void OnSave();
    void RemoveTrayIcon() { Tray.Remove(); }
    void TimerMainTimer();
    void GoOffline() { Monitor.GoOffline(); }
    // The first rejected value's message, if a value was rejected.
    std::optional<std::string> LoadSettings();
    void SaveSettings();
    void ShowSettings();
    void UpdateTimeButtons();
    void WebBrowser1NavigateComplete2();

    TOptions Options;
    bool RunAtStartup = false;
    TTrayIcon Tray;

    // The window's two companions: the dialog its time buttons open, and the warning
    // window the monitor shows near the end of a connection. Both exist as long as it does;
    // their windows are made at their first show.
    TFormChgTime& ChgTime() { return chgTime_; }
    TFormWarn& Warn() { return warn_; }

private:
    TFormChgTime chgTime_;
    TFormWarn warn_;

    // The monitor's way to the browser: the one given, or the window's own once it exists.
    class TBrowserLink final : public IBrowser {
    public:
        IBrowser* Target = nullptr;
        void Navigate(const std::string& url) override;
    };

    // The monitor's way to the router: a client only while the router is the source, made
    // anew when the location changes. Without one the router has said nothing.
    class TRouterLink final : public IRouter {
    public:
        std::unique_ptr<IRouter> Target;
        std::string Location;
        TRouterStatus Latest() override { return Target != nullptr ? Target->Latest() : TRouterStatus{}; }
    };

    TClock clock_;
    TBrowserLink browserLink_;
    TRouterLink routerLink_;
    std::function<std::unique_ptr<IRouter>(const std::string&)> makeRouter_;
    TRandom random_;
    IRegistryBackend& registry_;
    std::unique_ptr<TWebBrowser> WebBrowser1;

public:
    TMonitor Monitor;

protected:
    void FormClose(TCloseAction& action) override;
    void FormHide() override;

private:
    // The window's controls, each with its handler, and its messages (MainForm.cpp).
    static const TControlDef Controls[];
    static const TMessageRoute Messages[];

    void OnTimer(WPARAM id, LPARAM);
    void OnTrayIcon(WPARAM, LPARAM mouse);
    void OnBrowserDone(WPARAM generation, LPARAM lParam);
    LRESULT OnSysCommand(WPARAM command, LPARAM lParam);
    void OnExitRequest();
    void OnTaskbarCreated();

    void ShowTrayMenu() { TrayCommand(Tray.ShowMenu(Handle())); }
    void OnExit();

    // The option controls' handlers; a group's handler finds its control in the group's table.
    void OnSwitch(int box);
    void OnSoundChoice(int radio);
    void OnWaveFileChange(int edit);
    void OnBrowse(int button);
    void OnTimeButton(int button);
    void OnLengthChange();
    void OnSourceChoice();
    void OnRouterAddressChange();
    // The router's client follows the settings: made, remade or dropped before a tick.
    void SyncRouter();

    // IStatusView
    void SetTimeText(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetLampColor(TColor color) override;
    void SetTitle(const std::string& title) override;
    void SetSourceText(const std::string& text) override;
    void SetRouterText(const std::string& text) override;

    TOpenDialog openDialogWave_;
};


}  // namespace quorvel
