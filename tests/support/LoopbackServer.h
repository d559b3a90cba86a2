// A small HTTP server on 127.0.0.1 for the keep-alive fetcher's tests and benchmark.
#pragma once

#define FD_SETSIZE 256  // more than the server ever holds
#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace quorvel::test {

// When the server replies to a request: at once, never, or once the test releases it.
enum class TReply { Now, Never, WhenReleased };

// A small HTTP server on one background thread. It replies to each request as told and
// leaves the close it announces to the client. It accepts a bounded number of connections
// and ends by itself after a minute.
class TLoopbackServer {
public:
    explicit TLoopbackServer(TReply reply) : reply_(reply) {
        InitializeCriticalSection(&lock_);
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
            listen(listener_, SOMAXCONN) == 0)
            port_ = ntohs(address.sin_port);
        thread_ = CreateThread(nullptr, 0, &TLoopbackServer::Run, this, 0, nullptr);
    }
    ~TLoopbackServer() {
        stop_ = true;
        WaitForSingleObject(thread_, INFINITE);  // the loop looks at stop_ every 20 ms
        CloseHandle(thread_);
        WSACleanup();
        DeleteCriticalSection(&lock_);
    }
    TLoopbackServer(const TLoopbackServer&) = delete;
    TLoopbackServer& operator=(const TLoopbackServer&) = delete;

    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int Port() const { return port_; }

    void Release() { released_ = true; }
    int Accepted() const { return accepted_; }
    // Replies sent on a connection that the client still held open.
    int Answered() const { return answered_; }
    int Open() const { return open_; }
    int MostOpen() const { return mostOpen_; }
    int PeerCloses() const { return peerCloses_; }
    std::vector<std::string> Requests() {
        EnterCriticalSection(&lock_);
        std::vector<std::string> copy = requests_;
        LeaveCriticalSection(&lock_);
        return copy;
    }

private:
    struct TClient {
        SOCKET socket;
        std::string received;  // up to the end of the request's headers
        bool requested = false;
        bool answered = false;
    };
    static constexpr int kMaxAccepts = 150;

    static DWORD WINAPI Run(void* self) {
        static_cast<TLoopbackServer*>(self)->Loop();
        return 0;
    }

    void Loop() {
        std::vector<TClient> clients;
        const DWORD end = GetTickCount() + 60000;
        while (!stop_ && static_cast<LONG>(GetTickCount() - end) < 0) {
            fd_set readable;
            FD_ZERO(&readable);
            if (listener_ != INVALID_SOCKET) FD_SET(listener_, &readable);
            for (const TClient& c : clients) FD_SET(c.socket, &readable);
            timeval wait{0, 20000};
            const int ready = select(0, &readable, nullptr, nullptr, &wait);
            if (released_)
                for (TClient& c : clients) Answer(c);
            if (ready <= 0) continue;
            // Closes before accepts, so that a close and the next connection arriving
            // together are not counted as two open at once.
            for (size_t i = 0; i < clients.size();) {
                if (!FD_ISSET(clients[i].socket, &readable) || Receive(clients[i])) {
                    ++i;
                    continue;
                }
                closesocket(clients[i].socket);
                clients.erase(clients.begin() + static_cast<std::ptrdiff_t>(i));
                --open_;
                ++peerCloses_;
            }
            if (listener_ != INVALID_SOCKET && FD_ISSET(listener_, &readable)) {
                SOCKET s = accept(listener_, nullptr, nullptr);
                if (s != INVALID_SOCKET && clients.size() < FD_SETSIZE - 1) {
                    clients.push_back({s, {}, false});
                    ++accepted_;
                    if (++open_ > mostOpen_) mostOpen_ = open_.load();
                } else if (s != INVALID_SOCKET) {
                    closesocket(s);
                }
                if (accepted_ >= kMaxAccepts) {
                    closesocket(listener_);
                    listener_ = INVALID_SOCKET;
                }
            }
        }
        for (const TClient& c : clients) closesocket(c.socket);
        if (listener_ != INVALID_SOCKET) closesocket(listener_);
    }

    // False when the peer has closed (or reset) the connection.
    bool Receive(TClient& c) {
        char buffer[2048];
        const int n = recv(c.socket, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        if (c.requested) return true;
        c.received.append(buffer, static_cast<size_t>(n));
        if (c.received.find("\r\n\r\n") == std::string::npos) return true;
        c.requested = true;
        EnterCriticalSection(&lock_);
        requests_.push_back(c.received);
        LeaveCriticalSection(&lock_);
        if (reply_ == TReply::Now) Answer(c);
        return true;
    }

    // Once per request, on a connection not yet closed by the client.
    void Answer(TClient& c) {
        if (!c.requested || c.answered || reply_ == TReply::Never) return;
        static const char reply[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
        c.answered = true;
        if (send(c.socket, reply, sizeof reply - 1, 0) == sizeof reply - 1) ++answered_;
    }

    const TReply reply_;
    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    HANDLE thread_ = nullptr;
    std::atomic<bool> stop_{false}, released_{false};
    std::atomic<int> accepted_{0}, open_{0}, mostOpen_{0}, peerCloses_{0}, answered_{0};
    CRITICAL_SECTION lock_;
    std::vector<std::string> requests_;
};

}  // namespace quorvel::test
