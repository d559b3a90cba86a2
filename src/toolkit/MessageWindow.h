// A window of an object's own that nobody sees: it carries the object's timers, the
// completions other threads post to it, the registered messages of other processes and of
// the shell, and the end of the Windows session. A hidden top-level window, not a
// message-only one: those receive no broadcasts and no WM_QUERYENDSESSION/WM_ENDSESSION.
#pragma once

#include <windows.h>

#include <span>

#include "toolkit/MessageMap.h"

namespace quorvel {

class TApplication;

class TMessageWindow {
public:
    // Made at once, of its own class. The owner's table first, then what every window of the
    // program answers alike (TApplication::AnswerShared), then the system's handling; every
    // handler runs inside the application's guard.
    TMessageWindow(TApplication& app, const char* className, void* owner, std::span<const TRoute> routes);
    ~TMessageWindow();
    TMessageWindow(const TMessageWindow&) = delete;
    TMessageWindow& operator=(const TMessageWindow&) = delete;

    HWND Handle() const { return handle_; }

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

    TApplication& app_;
    TMessageMap map_;  // before the window: its registered messages are known before it can receive one
    HWND handle_ = nullptr;
};

}  // namespace quorvel
