#include "app/Session.h"

#include <windows.h>
#include <shellapi.h>

#include <exception>

#include "app/Instance.h"
#include "base/Error.h"
#include "base/Text.h"
#include "history/Summary.h"
#include "win32/Win32Ports.h"
#include "settings/Store.h"
#include "texts/Texts.h"
#include "toolkit/Application.h"
#include "toolkit/Controls.h"

namespace quorvel {

namespace {

std::string ProgramPath() { return Narrow(ProgramFile()); }

constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 1000;  // one monitor tick a second

// A keep-alive fetch has ended: the message it posts to the session's window.
constexpr UINT kFetchDoneMessage = WM_APP + 1;
// The start is done: the message it posts to the session's window for the main window.
constexpr UINT kStartedMessage = WM_APP + 2;

// How long the status line says that the history's file refuses its lines (they are kept).
constexpr std::int32_t kNoticeSeconds = 60;

// Without a usable folder nothing is written anywhere: the history lives in memory alone.
IHistoryFile& HistoryFileOf(IHistoryFile* given, const std::optional<THistoryPlace>& place,
                            std::unique_ptr<IHistoryFile>& own) {
    if (given != nullptr) return *given;
    if (place->File.empty()) {
        own = std::make_unique<TNoHistoryFile>();
    } else {
        own = std::make_unique<TWinHistoryFile>(place->File);
    }
    return *own;
}

// Beside the real file; a file given has the pending file given with it, if any.
IHistoryFile* PendingFileOf(const TSessionPorts& ports, const std::optional<THistoryPlace>& place,
                            std::unique_ptr<TWinHistoryFile>& own) {
    if (ports.HistoryFile != nullptr) return ports.HistoryPendingFile;
    if (place->File.empty()) return nullptr;
    own = std::make_unique<TWinHistoryFile>(HistoryPendingPath(place->File));
    return own.get();
}

INotifyIconSettings& IconSettingsOf(INotifyIconSettings* given, std::unique_ptr<TWinNotifyIconSettings>& own) {
    if (given != nullptr) return *given;
    own = std::make_unique<TWinNotifyIconSettings>();
    return *own;
}

}  // namespace

// What the session's window hears: its tick, the tray icon, the keep-alive's fetch, the
// requests of a second start and of "Quorvel.exe /exit" (the installer's too), the shell's
// restart, and the system's changes of look: the taskbar's theme ("ImmersiveColorSet" among
// the settings), high contrast, the system's colours, the DPI and the screens. The end of
// the Windows session, which every window of the program hears, comes to EndOfSession.
constinit const TRoute TSession::Messages[] = {
    {WM_TIMER, nullptr, Routed<&TSession::OnTimer>},
    {kFetchDoneMessage, nullptr, Routed<&TSession::OnFetchDone>},
    {0, kShowMainMessage, Routed<&TSession::OnShowRequest>},
    {0, kExitMessage, Routed<&TSession::Exit>},
    {0, kTaskbarCreated, Routed<&TSession::OnTaskbarCreated>},
    {WM_SETTINGCHANGE, nullptr, Routed<&TSession::OnSystemLook>},
    {WM_SYSCOLORCHANGE, nullptr, Routed<&TSession::OnSystemLook>},
    {WM_DPICHANGED, nullptr, Routed<&TSession::OnSystemLook>},
    {WM_DISPLAYCHANGE, nullptr, Routed<&TSession::OnSystemLook>},
    {kTrayMessage, nullptr, Routed<&TSession::OnTrayIcon>},
    {kStartedMessage, nullptr, Routed<&TSession::OnStarted>},
};

TSession::TSession(const TSessionPorts& ports)
    : app_(ports.App),
      window_(ports.App, kSessionClassName, this, Messages),
      registry_(ports.Registry),
      makeRouter_(ports.MakeRouter),
      connection_(ports.Connection),
      sounds_(ports.Sounds),
      clock_(ports.Ticks),
      wall_(ports.Wall != nullptr ? *ports.Wall : ownWall_),
      historyPlace_(ports.HistoryFile != nullptr ? std::nullopt : std::optional(HistoryPlace())),
      history_(HistoryFileOf(ports.HistoryFile, historyPlace_, ownHistoryFile_), wall_, options_,
               PendingFileOf(ports, historyPlace_, ownPendingFile_)),
      place_(IconSettingsOf(ports.IconSettings, ownIconSettings_), ports.Registry, ProgramLongPath()),
      main_(ports.App, options_, runAtStartup_, tray_, *this),
      monitor_(options_, clock_,
               {ports.Connection, main_, tray_, ports.Sounds, main_.Warn(), fetchLink_, random_, routerLink_,
                storedRouters_, history_, *this}) {
    if (ports.Fetcher != nullptr) {
        fetchLink_.Target = ports.Fetcher;
    } else {
        fetcher_ = std::make_unique<THttpFetcher>(window_.Handle(), kFetchDoneMessage);
        fetcher_->OnDone = [](void* fetcher) { static_cast<THttpFetcher*>(fetcher)->Stop(); };
        fetcher_->DoneContext = fetcher_.get();
        fetchLink_.Target = fetcher_.get();
    }
    app_.SetEndOfSession(this);
    if (!HistoryKept()) historyPage_.NotKept(Narrow(historyPlace_->Named));
    SetTimer(window_.Handle(), kTickTimer, kTickMs, nullptr);
}

TSession::~TSession() {
    KillTimer(window_.Handle(), kTickTimer);
    KillTimer(window_.Handle(), kPlaceLookTimer);
    app_.SetEndOfSession(nullptr);
}

// The language the options name; without one, or one this version does not know, the
// language of Windows' display (any German gives German), else English.
void TSession::UseChosenLanguage() {
    const TLanguage* chosen = LanguageByCode(options_.Language);
    UseLanguage(chosen != nullptr ? *chosen : LanguageForWindows(PRIMARYLANGID(GetUserDefaultUILanguage())));
}

void TSession::LanguageChosen() { ApplyLanguage(); }

void TSession::ApplyLanguage() {
    ShowLanguage();
    monitor_.SayState();
    historyPage_.Forget();  // the History page's words anew
    ShowHistory();
}

// The windows in the language chosen.
void TSession::ShowLanguage() {
    UseChosenLanguage();
    main_.ApplyLanguage();
    main_.ChgTime().ApplyLanguage();
    main_.Warn().ApplyLanguage();
    main_.ShowLanguageChoice();
}

void TSession::OnSystemLook() {
    tray_.Follow(CurrentTrayLook());
    main_.SetHighContrast(HighContrastOn());
}

void TSession::Start() {
    // A load error is reported under the title it happened under: the program's name.
    const std::string startTitle = app_.Title();

    UseChosenLanguage();  // Windows' own, until the settings name another
    connection_.AskAhead();  // the first tick's answer, while the shell adds the icon
    // The icon reports its clicks to this window, which passes them to the main window:
    // that one is made after the first tick, so the countdown is in the tray the sooner.
    tray_.Add(window_.Handle(), Tr(TText::TipStarting, {app_.Title()}));
    main_.SetHighContrast(HighContrastOn());

    // The keep-alive addresses differ from run to run: seeded from the time of day.
    SYSTEMTIME now;
    GetLocalTime(&now);
    random_.Randomize(static_cast<std::uint32_t>(((now.wHour * 60 + now.wMinute) * 60 + now.wSecond) * 1000 +
                                                 now.wMilliseconds));

    // A rejected value keeps its default and every other value is loaded, so the controls
    // show what is in force before the box says what was wrong. The timer ticks inside the
    // box, so the monitor is offline by then and the first tick after it is an ordinary one.
    const bool firstStart = !SettingsStored(registry_);
    const std::optional<std::string> loadError =
        LoadSettings(registry_, options_, runAtStartup_, ProgramPath(), WindowsDirectory());
    main_.OfferDialPlace(place_.Offered());
    // Read, and rid of what is older than two years, before the first tick asks it.
    history_.Load();
    ShowLanguage();  // the windows alone: GoOffline says the state, the first tick draws the History page
    main_.ShowSettings();
    monitor_.GoOffline();
    main_.UpdateTimeButtons();
    // The main window and the trim of the start's pages come with the first message loop:
    // the program's own after the first tick, or that of a box before it, which waits for
    // the person.
    PostMessageA(window_.Handle(), kStartedMessage, 0, 0);
    if (!HistoryKept()) monitor_.Notice(Tr(TText::HistoryNotKept), kNoticeSeconds);  // said once
    if (loadError) app_.ShowErrorBox(*loadError, startTitle);
    Tick();
    place_.Follow(options_.KeepDialOnTaskbar != 0);
    StartPlaceLooks();
    Welcome(firstStart);
}

// Where the dial is and how it opens the window, at the first start only: remembered by a
// value of its own, since the installer may have made the settings key already.
void TSession::Welcome(bool firstStart) {
    if (!firstStart || LoadMark(registry_, TMark::WelcomeShown)) return;
    tray_.Notify(place_.Offered() ? TNotice::WelcomeKeepOption : TNotice::Welcome, "");
    SaveMark(registry_, TMark::WelcomeShown, true);
}

// Windows writes the icon's key only some seconds after the icon appears, and anew after
// the taskbar's restart.
void TSession::StartPlaceLooks() {
    placeLook_ = 0;
    SetTimer(window_.Handle(), kPlaceLookTimer, PlaceLookDelay(placeLook_), nullptr);
}

void TSession::OnPlaceLook() {
    place_.Follow(options_.KeepDialOnTaskbar != 0);
    const unsigned next = PlaceLookDelay(++placeLook_);
    if (next == 0)
        KillTimer(window_.Handle(), kPlaceLookTimer);
    else
        SetTimer(window_.Handle(), kPlaceLookTimer, next, nullptr);
}

void TSession::OnTaskbarCreated() {
    tray_.AddAgain();
    place_.Follow(options_.KeepDialOnTaskbar != 0);
    StartPlaceLooks();
}

// The lines that waited from the last run come after the first countdown (or in the box of
// a load error, which waits for the person anyway): however many there are, they do not
// hold it. The main window, hidden, takes the requests of an earlier build's copies. Then
// the start's pages go from memory.
void TSession::OnStarted() {
    history_.TakePending();
    main_.Handle();
    TrimWorkingSet();
}

// Each step whatever the one before did: a failure of the monitor's tick does not keep the
// history's line from the file, and an optional part's failure is told after it all.
void TSession::Tick() {
    if (ended_) return;  // a tick inside a modal loop that has yet to see the quit message
    TParts& parts = monitor_.Parts();
    parts.Run(TPart::RouterClient, [&] { SyncRouter(); });
    std::exception_ptr error;
    try {
        monitor_.Tick();
    } catch (...) {
        error = std::current_exception();
    }
    // A line that is due goes to the file (said once when it cannot), and the History page
    // follows.
    parts.Run(TPart::HistoryFile, [&] {
        if (history_.Write() == THistoryWrite::NewlyRefused) monitor_.Notice(Tr(TText::HistoryNotWritten), kNoticeSeconds);
        ShowHistory();
    });
    TellFailures();
    if (error) std::rethrow_exception(error);
}

void TSession::Failed(TPart, const std::string& text) { failures_.push_back(text); }

// In one box, once no other is open: a failure is told once, and not lost to a box that
// stands.
void TSession::TellFailures() {
    if (failures_.empty() || app_.ErrorBoxOpen()) return;
    std::string text;
    for (const std::string& failure : failures_) text += (text.empty() ? "" : "\n") + failure;
    failures_.clear();
    app_.ShowErrorBox(text);
}

void TSession::CloseHistory() { history_.Stop(); }

void TSession::End() {
    if (ended_) return;
    ended_ = true;
    KillTimer(window_.Handle(), kTickTimer);
    KillTimer(window_.Handle(), kPlaceLookTimer);
    sounds_.Stop();  // a long wave file ends now, not with the process
    // Each step whatever the one before did: an error is reported once all are done.
    std::exception_ptr error;
    try {
        CloseHistory();
    } catch (...) {
        error = std::current_exception();
    }
    tray_.Remove();
    app_.Terminate();
    if (error) std::rethrow_exception(error);
}

void TSession::OnTimer(WPARAM id, LPARAM) {
    if (id == kTickTimer) Tick();
    if (id == kPlaceLookTimer) OnPlaceLook();
}

void TSession::OnFetchDone(WPARAM generation, LPARAM) {
    if (fetcher_ != nullptr) fetcher_->HandleMessage(kFetchDoneMessage, generation, 0);
}

// An open menu ends first (the tray's, when the request comes from elsewhere), or its own
// loop would keep the program going.
void TSession::Exit() {
    EndMenu();
    End();
}

void TSession::ShowHistory() {
    if (std::optional<THistoryPicture> picture = historyPage_.Due(options_.OptTime[kLength]))
        main_.ShowHistory(std::move(*picture));
}

// The file's path only, never anything read from it: the program Windows opens CSV files
// with opens it.
void TSession::OpenHistoryFile() {
    if (!historyPlace_ || historyPlace_->File.empty()) return;
    const std::wstring& file = historyPlace_->File;
    app_.UseCom();  // some programs' shell extensions need it
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(main_.Handle(), L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return;
    const std::string path = Narrow(file);
    if (result == SE_ERR_NOASSOC) throw EError(Tr(TText::NoCsvProgram, {path}));
    throw EError(Tr(TText::CannotOpen, {path}));
}

void TSession::CopyHistorySummary() {
    if (!CopyToClipboard(main_.Handle(), historyPage_.Summary(options_.OptTime[kLength])))
        throw EError(Tr(TText::ClipboardBusy));
}

void TSession::SyncRouter() {
    const bool wanted = options_.ConnectionSource == kTheRouter;
    if (!wanted) {
        routerLink_.Target.reset();
        return;
    }
    if (routerLink_.Target != nullptr && routerLink_.Location == options_.RouterLocation) return;
    routerLink_.Target.reset();  // the old client ends before the new one begins
    routerLink_.Location = options_.RouterLocation;
    routerLink_.Failed = false;
    if (!makeRouter_) return;
    routerLink_.Failed = true;  // until it is made; tried again at the next tick
    routerLink_.Target = makeRouter_(options_.RouterLocation);
    routerLink_.Failed = false;
}

std::vector<std::string> TSession::TStoredRouters::Load() { return LoadOwnUptimeRouters(registry_); }

// At once, not with Save: it is what the program learned, not a choice.
void TSession::TStoredRouters::Learned(const std::vector<std::string>& routers) {
    SaveOwnUptimeRouters(registry_, routers);
}

void TSession::Save() { SaveSettings(registry_, options_, runAtStartup_, ProgramPath()); }

}  // namespace quorvel
