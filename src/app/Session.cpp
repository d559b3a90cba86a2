#include "app/Session.h"

#include <windows.h>

#include "base/Text.h"
#include "platform/win32/Win32Ports.h"
#include "settings/Store.h"
#include "toolkit/Application.h"

namespace quorvel {

namespace {

std::string ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

TSession::TSession(const TSessionPorts& ports)
    : app_(ports.App),
      registry_(ports.Registry),
      makeRouter_(ports.MakeRouter),
      clock_(ports.Ticks),
      main_(ports.App, Options, RunAtStartup, Tray, *this),
      monitor_(Options, clock_,
               {ports.Connection, main_, Tray, ports.Sounds, main_.Warn(), browserLink_, random_, routerLink_}) {
    if (ports.Browser != nullptr) {
        browserLink_.Target = ports.Browser;
    } else {
        browser_ = std::make_unique<TWebBrowser>(main_.Handle(), kBrowserMessage);
        browser_->OnNavigateComplete2 = [this] { browser_->Stop(); };
        browserLink_.Target = browser_.get();
    }
}

TSession::~TSession() = default;

void TSession::Start() {
    // A load error is reported under the title it happened under: the program's name.
    const std::string startTitle = app_.Title();

    Tray.Add(main_.Handle(), app_.Title() + " - Starting Up...");

    // The keep-alive addresses differ from run to run: seeded from the time of day.
    SYSTEMTIME now;
    GetLocalTime(&now);
    random_.Randomize(static_cast<std::uint32_t>(((now.wHour * 60 + now.wMinute) * 60 + now.wSecond) * 1000 +
                                                 now.wMilliseconds));

    // A rejected value keeps its default and every other value is loaded, so the controls
    // show what is in force before the box says what was wrong. The timer ticks inside the
    // box, so the monitor is offline by then and the first tick after it is an ordinary one.
    const std::optional<std::string> loadError =
        LoadSettings(registry_, Options, RunAtStartup, ProgramPath(), WindowsDirectory());
    monitor_.OwnUptimeRouters = LoadOwnUptimeRouters(registry_);
    main_.ShowSettings();
    monitor_.GoOffline();
    main_.UpdateTimeButtons();
    if (loadError) app_.ShowErrorBox(*loadError, startTitle);
    Tick();
    TrimWorkingSet();
}

void TSession::Tick() {
    SyncRouter();
    monitor_.Tick();
    // A router learned to report an uptime of its own is remembered across starts.
    if (monitor_.OwnUptimeLearned) {
        monitor_.OwnUptimeLearned = false;
        SaveOwnUptimeRouters(registry_, monitor_.OwnUptimeRouters);
    }
}

void TSession::SyncRouter() {
    const bool wanted = Options.ConnectionSource == kTheRouter;
    if (!wanted) {
        routerLink_.Target.reset();
        return;
    }
    if (routerLink_.Target != nullptr && routerLink_.Location == Options.RouterLocation) return;
    routerLink_.Target.reset();  // the old client ends before the new one begins
    routerLink_.Location = Options.RouterLocation;
    if (makeRouter_) routerLink_.Target = makeRouter_(Options.RouterLocation);
}

void TSession::Save() { SaveSettings(registry_, Options, RunAtStartup, ProgramPath()); }

void TSession::Exit() { app_.Terminate(); }

void TSession::FetchDone(WPARAM generation) {
    if (browser_ != nullptr) browser_->HandleMessage(kBrowserMessage, generation, 0);
}

}  // namespace quorvel
