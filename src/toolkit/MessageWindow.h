// A window of an object's own that nobody sees: it carries the object's timers, the
// completions other threads post to it, the registered messages of other processes and of
// the shell, and the end of the Windows session. A hidden top-level window, not a
// message-only one: those receive no broadcasts and no WM_QUERYENDSESSION/WM_ENDSESSION.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "toolkit/MemberCall.h"

namespace quorvel {

class TApplication;

class TMessageWindow {
public:
    // A message and the member that answers it; the owner is the object the window was
    // made for. Written WindowRouted<&TOwner::OnSomething> in the owner's table.
    using THandler = LRESULT (*)(void* owner, WPARAM wParam, LPARAM lParam);
    struct TRoute {
        UINT Message;            // 0 for a registered message
        const char* Registered;  // the registered message's name, its number looked up once
        THandler Handler;
    };

    // Made at once, of its own class; every handler runs inside the application's guard.
    // Any other message gets the system's default handling.
    TMessageWindow(TApplication& app, const char* className, void* owner, std::span<const TRoute> routes);
    ~TMessageWindow();
    TMessageWindow(const TMessageWindow&) = delete;
    TMessageWindow& operator=(const TMessageWindow&) = delete;

    HWND Handle() const { return handle_; }

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

    TApplication& app_;
    void* owner_;
    std::span<const TRoute> routes_;
    std::vector<UINT> ids_;
    HWND handle_ = nullptr;
};

namespace detail {
template <auto Handler>
LRESULT WindowRoute(void* owner, WPARAM wParam, LPARAM lParam) {
    return CallMember<Handler>(*static_cast<TOwner<Handler>*>(owner), wParam, lParam);
}
}  // namespace detail

template <auto Handler>
inline constexpr TMessageWindow::THandler WindowRouted = &detail::WindowRoute<Handler>;

}  // namespace quorvel
