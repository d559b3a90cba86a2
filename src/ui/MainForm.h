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
#include "ui/Identity.h"
#include "ui/TrayIcon.h"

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
    void BitBtnCloseClick();  // the close action: hides the Change Time dialog and this window
    void BitBtnSaveClick();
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

    // Which of OptTime[1..6] the Change Time dialog edits: 0 until a time button is pressed.
    int EditedTimeIndex = 0;

private:
    class TWarnLink final : public IWarnView {
    public:
        void Show() override;
        void Hide() override;
        void SetTimeText(const std::string& text) override;
    };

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
    TWarnLink warnLink_;
    TBrowserLink browserLink_;
    TRouterLink routerLink_;
    std::function<std::unique_ptr<IRouter>(const std::string&)> makeRouter_;
    TRandom random_;
    IRegistryBackend& registry_;
    std::unique_ptr<TWebBrowser> WebBrowser1;

public:
    TMonitor Monitor;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void FormClose(TCloseAction& action) override;
    void FormHide() override;
    void Timer(UINT_PTR id) override;

private:
    // The window's controls, each with its handler (MainForm.cpp).
    static const TControlDef Controls[];

    void ShowTrayMenu() { TrayCommand(Tray.ShowMenu(Handle())); }
    void Show1Click() { ShowMain(); }
    void Hide1Click() { BitBtnCloseClick(); }
    void Exit1Click();

    // The option controls' handlers, each as its table row names it.
    void CheckBox7Click();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void CheckBox8Click();
    void CheckBox4Click();
    void CheckBox5Click();
    void RadioButton2Click();
    void RadioButton7Click();
    void RadioButton3Click();
    void Edit1Change();
    void Edit2Change();
    void Edit3Change();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button1Click() { TimeButtonClick(kWarnTime); }
    void Button2Click() { TimeButtonClick(kDismissTime); }
    void Button3Click() { TimeButtonClick(kAlertTime); }
    void Button4Click() { TimeButtonClick(kFlashTime); }
    void Button5Click() { TimeButtonClick(kKeepAliveInterval); }
    void Button6Click() { TimeButtonClick(kReconnectThreshold); }
    void SpinEdit4Change();
    void RadioButton5Click();
    void Edit4Change();

    // The router's client follows the settings: made, remade or dropped before a tick.
    void SyncRouter();
    void SwitchClick(TSwitch entry);
    void SoundChoiceClick(TSoundEvent event);
    void FileNameChange(TSoundEvent event);
    void BrowseClick(TSoundEvent event);
    void TimeButtonClick(TTime entry);

    // IStatusView
    void SetTimeText(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetLampColor(TColor color) override;
    void SetTitle(const std::string& title) override;
    void SetSourceText(const std::string& text) override;
    void SetRouterText(const std::string& text) override;

    TOpenDialog openDialogWave_;
};

extern TFormMain* FormMain;

}  // namespace quorvel
