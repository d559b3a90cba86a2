// What the router's HTTP client and its SSDP search share: an owned socket, and a wait on
// it that gives way to a deadline and to a stop event.
#pragma once

#include <winsock2.h>
#include <windows.h>

namespace quorvel {

class TSocket {
public:
    explicit TSocket(SOCKET socket) : socket_(socket) {}
    ~TSocket() {
        if (socket_ != INVALID_SOCKET) closesocket(socket_);
    }
    TSocket(const TSocket&) = delete;
    TSocket& operator=(const TSocket&) = delete;

    SOCKET Get() const { return socket_; }
    bool Valid() const { return socket_ != INVALID_SOCKET; }

private:
    SOCKET socket_;
};

enum class TWait { Ready, Stopped, TimedOut, Failed };

// Until the socket is readable (or writable), or has failed; in slices of at most 50 ms,
// so that a set stop event is seen soon whatever the deadline.
TWait WaitSocket(SOCKET socket, bool write, ULONGLONG deadline, HANDLE stop);

bool SetNonBlocking(SOCKET socket);

}  // namespace quorvel
