#include "win32/Sockets.h"

#include <algorithm>

namespace quorvel {

namespace {

// The longest a stop waits to be seen.
constexpr ULONGLONG kSliceMs = 50;

}  // namespace

TWait WaitSocket(SOCKET socket, bool write, ULONGLONG deadline, HANDLE stop) {
    for (;;) {
        if (stop != nullptr && WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return TWait::Stopped;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline) return TWait::TimedOut;
        const ULONGLONG slice = std::min(deadline - now, kSliceMs);
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(socket, &ready);
        // A connect that fails shows in the exception set, not the write set.
        fd_set failed;
        FD_ZERO(&failed);
        FD_SET(socket, &failed);
        timeval wait{0, static_cast<long>(slice * 1000)};
        const int n = select(0, write ? nullptr : &ready, write ? &ready : nullptr, &failed, &wait);
        if (n > 0) return TWait::Ready;
        if (n < 0) return TWait::Failed;
    }
}

bool SetNonBlocking(SOCKET socket) {
    u_long on = 1;
    return ioctlsocket(socket, static_cast<long>(FIONBIO), &on) == 0;
}

}  // namespace quorvel
