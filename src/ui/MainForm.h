// The main window: the status page and the option pages.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "history/Presenter.h"
#include "monitor/Ports.h"
#include "settings/Options.h"
#include "toolkit/Controls.h"
#include "toolkit/Form.h"
#include "ui/ChgTimeForm.h"
#include "ui/Identity.h"
#include "ui/TrayIcon.h"
#include "ui/WarnForm.h"

namespace quorvel {

inline constexpr char kMainClassName[] = "QuorvelMainForm";

// What a person does in the main window and its tray menu besides editing the options,
// which its controls do in place. The program answers them.
class IMainActions {
public:
    virtual void Save() = 0;  // the options as they are; an error throws and nothing closes
    virtual void Exit() = 0;
    // The History page's buttons: the log opened in the program Windows opens CSV files
    // with, and the summary copied for an e-mail.
    virtual void OpenHistoryFile() = 0;
    virtual void CopyHistorySummary() = 0;
    // Another language chosen (the options hold it): every window speaks it at once.
    virtual void LanguageChosen() = 0;
    // The dial's place on the taskbar ticked or unticked (the options hold it).
    virtual void DialPlaceChosen() = 0;

protected:
    ~IMainActions() = default;
};

// The main window: the connection's status and the options, and the tray icon's menu. A
// view: it shows what the program tells it, and the person's changes of the options go into
// the options it was given, live.
class TFormMain final : public TForm, public IStatusView {
public:
    TFormMain(TApplication& app, TOptions& options, bool& runAtStartup, TTrayIcon& tray, IMainActions& actions);
    ~TFormMain() override;

    void ShowMain();            // show (restoring it if minimized), bring to the front
    void TrayCommand(UINT id);  // what the tray menu's item does (kShowCommand, kHideCommand, kExitCommand)
    void OnClose();             // the close action: hides the Change Time dialog and this window
    void OnSave();
    // The options and the start-with-Windows choice into the controls.
    void ShowSettings();
    // The language list's lines in the language of the moment, the options' choice marked.
    void ShowLanguageChoice();
    // "Keep the dial on the taskbar" only where Windows keeps its icons' places.
    void OfferDialPlace(bool offered);
    // The form's texts in the language of the moment, the status lamp's name among them.
    void ApplyLanguage() override;
    void UpdateTimeButtons();
    // The History page anew; its chart is drawn again when it is next in sight.
    void ShowHistory(THistoryPicture picture);

    // The window's two companions: the dialog its time buttons open, and the warning
    // window the monitor shows near the end of a connection. Both exist as long as it does;
    // their windows are made at their first show.
    TFormChgTime& ChgTime() { return chgTime_; }
    TFormWarn& Warn() { return warn_; }

    // IStatusView
    void SetTimeText(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    void SetLampColor(TColor color) override;
    void SetTitle(const std::string& title) override;
    void SetSourceText(const std::string& text) override;
    void SetRouterText(const std::string& text) override;

    // High contrast on or off, or its colours changed: the status lamp and the History chart
    // take the scheme's colours where they have colours of their own.
    void SetHighContrast(bool on);
    bool HighContrast() const { return highContrast_; }
    // The tray icon's callback, which the session's window hears: what the mouse did on the
    // icon, or on its notification.
    void OnTrayIcon(WPARAM, LPARAM mouse);

protected:
    void FormClose(TCloseAction& action) override;
    void FormHide() override;
    void PaintControl(int index, HDC dc, const RECT& r) override;

private:
    // The window's controls, each with its handler, and its messages (MainForm.cpp).
    static const TControlDef Controls[];
    static const TRoute Messages[];

    void OnTimer(WPARAM id, LPARAM);
    void OnEarlierExitRequest() { actions_.Exit(); }
    LRESULT OnSysCommand(WPARAM command, LPARAM lParam);

    // The option controls' handlers; a group's handler finds its control in the group's table.
    void OnSwitch(int box);
    void OnNotifySwitch();
    void OnDialPlaceSwitch();
    void OnSoundChoice(int radio);
    void OnWaveFileChange(int edit);
    void OnBrowse(int button);
    void OnTimeButton(int button);
    void OnLengthChange();
    void ShowLength(std::int32_t length);
    void EnableDependents(size_t entry);  // of the switch at that entry of OptEnabled
    void OnSourceChoice();
    void OnRouterAddressChange();
    void ApplyRouterAddress(bool asTyped);
    void OnOpenLog() { actions_.OpenHistoryFile(); }
    void OnCopySummary() { actions_.CopyHistorySummary(); }
    void OnUseLength();
    void OnLanguageChoice();
    void PaintHistory(HDC dc, const RECT& r);
    COLORREF LampShown() const;
    // The lamp shows the state; its name (the window's text, not drawn) says it in words.
    void NameLamp();

    TOptions& options_;
    bool& runAtStartup_;
    TTrayIcon& tray_;
    IMainActions& actions_;
    TFormChgTime chgTime_;
    TFormWarn warn_;
    TOpenDialog openDialogWave_;
    THistoryPicture history_;
    TColor lamp_ = kStateUnknownColor;
    bool highContrast_ = false;
};

}  // namespace quorvel
