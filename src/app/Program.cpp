#include "app/Program.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "app/Instance.h"
#include "base/Text.h"
#include "texts/Texts.h"
#include "app/Session.h"
#include "win32/Router.h"
#include "win32/Win32Ports.h"
#include "win32/Win32Registry.h"
#include "toolkit/Application.h"
#include "ui/Identity.h"

namespace quorvel {

namespace {

// One line for whoever started this copy: its standard error where it was given one, else
// the console it was started from, if any.
void WriteErrorLine(const std::string& text) {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if ((err == nullptr || err == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
        err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    const std::string line = text + "\r\n";
    DWORD written = 0, mode = 0;
    // A console shows the text whole in any language; a pipe or a file takes it as UTF-8.
    if (GetConsoleMode(err, &mode)) {
        const std::wstring wide = Widen(line);
        WriteConsoleW(err, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        return;
    }
    WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

TExitCommand ParseExitCommand(const wchar_t* commandLine) {
    TExitCommand command;
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine, &argc);
    if (argv == nullptr) return command;
    if ((argc == 2 || argc == 3) && (lstrcmpiW(argv[1], L"/exit") == 0 || lstrcmpiW(argv[1], L"-exit") == 0)) {
        command.Given = true;
        if (argc == 3) command.OnlyFrom = argv[2];
    }
    LocalFree(argv);
    return command;
}

int RunProgram(IFetcher* fetcher) {
    // Read wide: a program path outside the code page survives.
    const TExitCommand exit = ParseExitCommand(GetCommandLineW());
    if (exit.Given) {
        switch (AskToExit(exit.OnlyFrom)) {
            case TExitResult::Ended: return 0;
            case TExitResult::NoneAsked: return exit.OnlyFrom.empty() ? 0 : 3;
            case TExitResult::StillRuns: break;
        }
        WriteErrorLine(Tr(TText::StillRunning, {std::to_string(kExitWaitSeconds)}));
        return 1;
    }
    TApplication app;
    app.Initialize(kAppClassName, kProgramIcon);
    app.SetTitle(Tr(TText::AppName));
    if (!ClaimInstance()) {
        HandOver();
        return 0;
    }

    TWinTickSource ticks;
    TWinConnectionTest connection;
    TWinSounds sounds;
    TWinRegistryBackend registry;
    // The windows live until the end of the program; the main window holds the other two,
    // so the warning window is there for the first tick. The router is asked only while it
    // is the connection source: the session makes the client then, for the location the
    // settings name.
    const auto makeRouter = [](const std::string& location) -> std::unique_ptr<IRouter> {
        TRouterOptions options;
        options.Location = location;
        return std::make_unique<TWinRouter>(options);
    };
    TSession session({app, ticks, connection, sounds, registry, fetcher, makeRouter});
    app.Guarded([&] { session.Start(); });

    ShowWindow(app.Handle(), SW_HIDE);
    app.Run();  // shows no window: the program starts in the tray
    app.Guarded([&] { session.End(); });  // where the loop ended otherwise (a quit message)

    return 0;
}

}  // namespace quorvel
