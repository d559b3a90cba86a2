// A window's message handed to a member of the object that answers it: a member that takes
// the message's parameters, returning a result or not, or one that takes none.
#pragma once

#include <windows.h>

#include <type_traits>

namespace quorvel::detail {

template <class Member>
struct TOwnerOf;
template <class Owner, class R, class... Args>
struct TOwnerOf<R (Owner::*)(Args...)> {
    using Type = Owner;
};

template <auto Handler>
using TOwner = typename TOwnerOf<decltype(Handler)>::Type;

template <auto Handler>
LRESULT CallMember(TOwner<Handler>& self, WPARAM wParam, LPARAM lParam) {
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

}  // namespace quorvel::detail
