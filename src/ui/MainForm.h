// The main window: owner of the live settings, the monitor and the tray icon.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "app/Icons.h"
#include "monitor/Monitor.h"
#include "monitor/Random.h"
#include "settings/Durations.h"
#include "settings/Options.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"

namespace quorvel {

class TFormMain final : public TForm, private IStatusView, private ITray {
public:
    // The tick count, the connection test and the sounds are the system's in the
    // program; tests pass their own.
    TFormMain(ITickSource& ticks, IConnectionTest& connection, ISounds& sounds);
    ~TFormMain() override;

    // The creation sequence. Runs once, right after the window exists.
    void FormCreate();

    void ShowMain();           // show, bring to the front, take the foreground
    void BitBtnCloseClick();   // the close action: hides the Change Time dialog and this window
    void RemoveTrayIcon();
    void TimerMainTimer();
    void GoOffline() { Monitor.GoOffline(); }
    void LoadSettings();
    void ShowSettings();
    void UpdateTimeButtons();

    TOptions Options;
    bool RunAtStartup = false;
    int EditedTimeIndex = 0;
    NOTIFYICONDATAA TrayIconData{};

private:
    // The monitor reaches the warning window through this, whenever it exists.
    class TWarnLink final : public IWarnView {
    public:
        void Show() override;
        void Hide() override;
        void SetTimeText(const std::string& text) override;
    };

    // Until the hidden browser lands: keep-alive navigations go nowhere.
    class TNoBrowser final : public IBrowser {
    public:
        void Navigate(const std::string&) override {}
    };

    TClock clock_;
    TWarnLink warnLink_;
    TNoBrowser WebBrowser1;
    TRandom random_;

public:
    TMonitor Monitor;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void FormClose(TCloseAction& action) override;
    void FormHide() override;
    void Click(int index) override;
    void Timer(UINT_PTR id) override;

private:
    void ShowTrayMenu();
    void Show1Click() { ShowMain(); }
    void Hide1Click() { BitBtnCloseClick(); }
    void Exit1Click();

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
};

extern TFormMain* FormMain;

}  // namespace quorvel
