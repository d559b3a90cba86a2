// A window of an object's own that nobody sees: it carries the object's timers, the
// completions other threads post to it, the registered messages of other processes and of
// the shell, and the end of the Windows session. A hidden top-level window, not a
// message-only one: those receive no broadcasts and no WM_QUERYENDSESSION/WM_ENDSESSION.
#pragma once

#include <windows.h>

#include <span>
#include <type_traits>
#include <vector>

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
template <class Member>
struct TWindowOwnerOf;
template <class Owner, class R, class... Args>
struct TWindowOwnerOf<R (Owner::*)(Args...)> {
    using Type = Owner;
};
template <auto Handler>
LRESULT WindowRoute(void* owner, WPARAM wParam, LPARAM lParam) {
    auto& self = *static_cast<typename TWindowOwnerOf<decltype(Handler)>::Type*>(owner);
    if constexpr (std::is_invocable_v<decltype(Handler), decltype(self), WPARAM, LPARAM>) {
        if constexpr (std::is_void_v<std::invoke_result_t<decltype(Handler), decltype(self), WPARAM, LPARAM>>) {
            (self.*Handler)(wParam, lParam);
            return 0;
        } else {
            return (self.*Handler)(wParam, lParam);
        }
    } else {
        (self.*Handler)();
        return 0;
    }
}
}  // namespace detail

template <auto Handler>
inline constexpr TMessageWindow::THandler WindowRouted = &detail::WindowRoute<Handler>;

}  // namespace quorvel
