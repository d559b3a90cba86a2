// The hidden browser against an HTTP server of the test's own on 127.0.0.1.
#include "../support/LoopbackServer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "win32/Browser.h"

namespace quorvel {
namespace {

using test::TLoopbackServer;
using test::TReply;

constexpr UINT kBrowserMessage = WM_APP + 7;
constexpr DWORD kWaitLimit = 15000;  // for things that come at once, or within a short timeout
// Short, so that a receive that a close cannot abort (Wine) ends soon.
constexpr DWORD kShortTimeout = 2000;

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
        browser_ = std::make_unique<THttpFetcher>(window_, kBrowserMessage, timeout);
        browser_->OnDone = [](void* context) {
            auto* self = static_cast<BrowserTest*>(context);
            ++self->completions_;
            self->completionThread_ = GetCurrentThreadId();
            self->browser_->Stop();
        };
        browser_->DoneContext = this;
    }
    TLoopbackServer& Server() { return *server_; }
    THttpFetcher& Browser() { return *browser_; }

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
    std::unique_ptr<THttpFetcher> browser_;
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
    Browser().Stop();
    Browser().Stop();
    ASSERT_TRUE(PumpUntil([&] { return Server().PeerCloses() == 1; }));
    FetchToTheEnd();
    EXPECT_EQ(completions_, 0);
    EXPECT_EQ(Server().Accepted(), 1);
}

// Navigate only hands the address over: it has returned while the server still holds its
// reply, and that reply reaches the fetch it started.
TEST_F(BrowserTest, NavigateReturnsBeforeTheServerAnswers) {
    Start(TReply::WhenReleased, THttpFetcher::kDefaultTimeout);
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
