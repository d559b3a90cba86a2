// The hidden browser against an HTTP server of the test's own on 127.0.0.1.
#define FD_SETSIZE 256  // more than the server ever holds
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Browser.h"

namespace quorvel {
namespace {

constexpr UINT kBrowserMessage = WM_APP + 7;
constexpr DWORD kWaitLimit = 15000;  // for things that come at once, or within a short timeout
// Short, so that a receive that a close cannot abort (Wine) ends soon.
constexpr DWORD kShortTimeout = 2000;

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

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

// A message-only window standing in for the main window: it hands its messages to the
// browser as the main window's procedure does.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &BrowserTest::WndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "QuorvelBrowserTest";
        RegisterClassA(&wc);  // fails harmlessly from the second test on
        window_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    void TearDown() override {
        browser_.reset();
        server_.reset();
        if (window_ != nullptr) DestroyWindow(window_);
    }

    // A server that replies as told, and a browser whose completions the test counts.
    void Start(TReply reply, DWORD timeout = kShortTimeout) {
        server_ = std::make_unique<TLoopbackServer>(reply);
        ASSERT_NE(server_->Port(), 0);
        browser_ = std::make_unique<TWebBrowser>(window_, kBrowserMessage, timeout);
        browser_->OnNavigateComplete2 = [this] {
            ++completions_;
            completionThread_ = GetCurrentThreadId();
            browser_->Stop();
        };
    }
    TLoopbackServer& Server() { return *server_; }
    TWebBrowser& Browser() { return *browser_; }

    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<BrowserTest*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
        if (self != nullptr && self->browser_ != nullptr && self->browser_->HandleMessage(msg, wParam, lParam)) return 0;
        return DefWindowProcA(wnd, msg, wParam, lParam);
    }

    // Pumps this thread's messages until done() holds or the limit has passed.
    template <class F>
    bool PumpUntil(F done, DWORD limit = kWaitLimit) {
        const DWORD start = GetTickCount();
        for (;;) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            if (done()) return true;
            if (GetTickCount() - start >= limit) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }

    // A fetch that completes (an answering server), started after everything before it:
    // the worker fetches one at a time and completions are posted in order, so once this
    // one's has arrived no earlier completion is still on its way.
    void FetchToTheEnd() {
        TLoopbackServer marker(TReply::Now);
        const int before = completions_;
        Browser().Navigate(marker.Url("/marker"));
        ASSERT_TRUE(PumpUntil([&] { return completions_ > before; }));
        --completions_;  // the marker's own
    }

    HWND window_ = nullptr;
    std::unique_ptr<TLoopbackServer> server_;
    std::unique_ptr<TWebBrowser> browser_;
    int completions_ = 0;
    DWORD completionThread_ = 0;
};

TEST_F(BrowserTest, RejectsAddressesItCannotFetch) {
    Start(TReply::Now);
    EXPECT_THROW(Browser().Navigate(""), EBrowserError);
    EXPECT_THROW(Browser().Navigate("ftp://127.0.0.1/"), EBrowserError);
    EXPECT_THROW(Browser().Navigate("not an address"), EBrowserError);
    Browser().Stop();  // nothing started: nothing to do
}

TEST_F(BrowserTest, CompletionArrivesOnTheGuiThreadAndTheConnectionCloses) {
    Start(TReply::Now);
    Browser().Navigate(Server().Url("/keep?alive=1"));
    ASSERT_TRUE(PumpUntil([&] { return completions_ > 0; }));
    EXPECT_EQ(completionThread_, GetCurrentThreadId());

    const std::vector<std::string> requests = Server().Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("GET /keep?alive=1 HTTP/1.1\r\n", 0), 0u) << requests[0];
    EXPECT_NE(requests[0].find("\r\nConnection: close\r\n"), std::string::npos) << requests[0];
    EXPECT_EQ(requests[0].find("Cookie:"), std::string::npos) << requests[0];

    // Nothing is kept open for reuse once the fetch has ended.
    EXPECT_TRUE(PumpUntil([&] { return Server().Open() == 0; })) << "open: " << Server().Open();
    FetchToTheEnd();
    EXPECT_EQ(completions_, 1) << "one fetch, one completion";
    EXPECT_EQ(Server().Accepted(), 1);
}

TEST_F(BrowserTest, StopEndsTheFetchAndItsCompletionIsNotReported) {
    Start(TReply::Never);
    Browser().Stop();
    Browser().Stop();

    Browser().Navigate(Server().Url());
    ASSERT_TRUE(PumpUntil([&] { return Server().Requests().size() == 1; }));
    const LARGE_INTEGER stopped = Now();
    Browser().Stop();
    Browser().Stop();
    ASSERT_TRUE(PumpUntil([&] { return Server().PeerCloses() == 1; }));
    std::printf("[ info ] the server saw the connection closed %.0f ms after Stop\n", Milliseconds(stopped, Now()));
    FetchToTheEnd();
    EXPECT_EQ(completions_, 0);
    EXPECT_EQ(Server().Accepted(), 1);
}

// Navigate only hands the address over: it has returned while the server still holds its
// reply, and that reply reaches the fetch it started.
TEST_F(BrowserTest, NavigateReturnsBeforeTheServerAnswers) {
    Start(TReply::WhenReleased, TWebBrowser::kDefaultTimeout);
    Browser().Navigate(Server().Url("/held"));
    ASSERT_TRUE(PumpUntil([&] { return Server().Requests().size() == 1; }));
    EXPECT_EQ(completions_, 0);
    Server().Release();
    ASSERT_TRUE(PumpUntil([&] { return completions_ == 1; }));
    EXPECT_EQ(Server().Answered(), 1) << "the reply found its fetch still waiting";
}

TEST_F(BrowserTest, HundredNavigationsInARowLeaveAtMostOneConnection) {
    Start(TReply::Never);
    for (int i = 1; i <= 100; ++i) Browser().Navigate(Server().Url("/" + std::to_string(i)));

    // Only the last address is still to be fetched, and only its completion counts.
    ASSERT_TRUE(PumpUntil([&] { return completions_ > 0; }));
    const std::vector<std::string> requests = Server().Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().rfind("GET /100 HTTP/1.1\r\n", 0), 0u) << requests.back();
    FetchToTheEnd();
    EXPECT_EQ(completions_, 1);
    EXPECT_TRUE(PumpUntil([&] { return Server().Open() == 0; })) << "open: " << Server().Open();
    std::printf("[ info ] %d connections accepted, at most %d open at once\n", Server().Accepted(),
                Server().MostOpen());
    EXPECT_LE(Server().MostOpen(), 1);
}

}  // namespace
}  // namespace quorvel
