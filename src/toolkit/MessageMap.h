// A window's messages as one table, the same for every window of the program (the forms,
// the session's own window, the application's window): each message and the member of the
// window's owner that answers it, written Routed<&TOwner::OnSomething>. A member takes the
// message's parameters, returning a result or not, or takes none.
#pragma once

#include <windows.h>

#include <span>
#include <type_traits>
#include <vector>

namespace quorvel {

using TRouteHandler = LRESULT (*)(void* owner, WPARAM wParam, LPARAM lParam);

struct TRoute {
    UINT Message;            // 0 for a registered message
    const char* Registered;  // the registered message's name, its number looked up once
    TRouteHandler Handler;
};

// A table and the owner its members belong to, with the registered messages' numbers.
class TMessageMap {
public:
    TMessageMap() = default;
    // The owner is the object of the table's members, as its most derived type.
    TMessageMap(std::span<const TRoute> routes, void* owner) : routes_(routes), owner_(owner) {
        for (const TRoute& route : routes_)
            ids_.push_back(route.Registered != nullptr ? RegisterWindowMessageA(route.Registered) : route.Message);
    }
    // Whether the table answers the message; if so, its answer in result.
    bool Answer(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) const {
        if (msg == 0) return false;
        for (size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] == msg) {
                result = routes_[i].Handler(owner_, wParam, lParam);
                return true;
            }
        return false;
    }

private:
    std::span<const TRoute> routes_;
    void* owner_ = nullptr;
    std::vector<UINT> ids_;
};

namespace detail {
template <class Member>
struct TOwnerOf;
template <class Owner, class R, class... Args>
struct TOwnerOf<R (Owner::*)(Args...)> {
    using Type = Owner;
};

template <auto Member>
LRESULT Route(void* owner, WPARAM wParam, LPARAM lParam) {
    auto& self = *static_cast<typename TOwnerOf<decltype(Member)>::Type*>(owner);
    if constexpr (std::is_invocable_v<decltype(Member), decltype(self), WPARAM, LPARAM>) {
        if constexpr (std::is_void_v<std::invoke_result_t<decltype(Member), decltype(self), WPARAM, LPARAM>>) {
            (self.*Member)(wParam, lParam);
            return 0;
        } else {
            return (self.*Member)(wParam, lParam);
        }
    } else if constexpr (std::is_void_v<std::invoke_result_t<decltype(Member), decltype(self)>>) {
        (self.*Member)();
        return 0;
    } else {
        return (self.*Member)();
    }
}
}  // namespace detail

template <auto Member>
inline constexpr TRouteHandler Routed = &detail::Route<Member>;

}  // namespace quorvel
