// The main window: the status page and the option pages, owner of the live settings,
// the monitor and the tray icon.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>

#include "app/Icons.h"
#include "monitor/Monitor.h"
#include "monitor/Random.h"
#include "platform/win32/Browser.h"
#include "settings/Durations.h"
#include "settings/Options.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

namespace quorvel {

class IRegistryBackend;

// What the main window needs of the system; the program passes the real ones, tests
// their own.
struct TMainPorts {
    ITickSource& Ticks;
    IConnectionTest& Connection;
    ISounds& Sounds;
    IRegistryBackend& Registry;
    IBrowser* Browser = nullptr;  // nullptr: the window's own hidden browser
};

class TFormMain final : public TForm, private IStatusView, private ITray {
public:
    explicit TFormMain(const TMainPorts& ports);
    ~TFormMain() override;

    // The creation sequence. Runs once, right after the window exists.
    void FormCreate();

    void ShowMain();          // show (restoring it if minimized), bring to the front
    void BitBtnCloseClick();  // the close action: hides the Change Time dialog and this window
    void BitBtnSaveClick();
    void RemoveTrayIcon();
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
    NOTIFYICONDATAA TrayIconData{};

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

    TClock clock_;
    TWarnLink warnLink_;
    TBrowserLink browserLink_;
    TRandom random_;
    IRegistryBackend& registry_;
    std::unique_ptr<TWebBrowser> WebBrowser1;

public:
    TMonitor Monitor;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void FormClose(TCloseAction& action) override;
    void FormHide() override;
    void Click(int index) override;
    void Change(int index) override;
    void Timer(UINT_PTR id) override;

private:
    void ShowTrayMenu();
    void Show1Click() { ShowMain(); }
    void Hide1Click() { BitBtnCloseClick(); }
    void Exit1Click();
    void CheckBoxClick(int box);
    void BrowseClick(int edit);
    void TimeButtonClick(int n);
    void SpinEdit4Change();

    // IStatusView
    void SetTimeText(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetLampColor(TColor color) override;
    void SetTitle(const std::string& title) override;
    // ITray
    void SetIcon(int picture) override;
    void SetTip(const std::string& tip) override;
    void Modify() override;

    TIconSet images_;
    TPopupMenu popupMenu1_;
    TOpenDialog openDialogWave_;
};

extern TFormMain* FormMain;

}  // namespace quorvel
