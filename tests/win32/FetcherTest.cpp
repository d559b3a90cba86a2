// The keep-alive's fetcher against an HTTP server of the test's own on 127.0.0.1.
#include "../support/LoopbackServer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "win32/Fetcher.h"

namespace quorvel {
namespace {

using test::TLoopbackServer;
using test::TReply;

constexpr UINT kFetchDoneMessage = WM_APP + 7;
constexpr DWORD kWaitLimit = 15000;  // for things that come at once, or within a short timeout
// Short, so that a receive that a close cannot abort (Wine) ends soon.
constexpr DWORD kShortTimeout = 2000;

// A message-only window standing in for the main window: it hands its messages to the
// fetcher as the session's window procedure does.
class FetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &FetcherTest::WndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "QuorvelFetcherTest";
        RegisterClassA(&wc);  // fails harmlessly from the second test on
        window_ = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    void TearDown() override {
        fetcher_.reset();
        server_.reset();
        if (window_ != nullptr) DestroyWindow(window_);
    }

    // A server that replies as told, and a fetcher whose completions the test counts.
    void Start(TReply reply, DWORD timeout = kShortTimeout) {
        server_ = std::make_unique<TLoopbackServer>(reply);
        ASSERT_NE(server_->Port(), 0);
        fetcher_ = std::make_unique<THttpFetcher>(window_, kFetchDoneMessage, timeout);
        fetcher_->OnDone = [](void* context) {
            auto* self = static_cast<FetcherTest*>(context);
            ++self->completions_;
            self->completionThread_ = GetCurrentThreadId();
            self->fetcher_->Stop();
        };
        fetcher_->DoneContext = this;
    }
    TLoopbackServer& Server() { return *server_; }
    THttpFetcher& Fetcher() { return *fetcher_; }

    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<FetcherTest*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
        if (self != nullptr && self->fetcher_ != nullptr && self->fetcher_->HandleMessage(msg, wParam, lParam)) return 0;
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
        Fetcher().Fetch(marker.Url("/marker"));
        ASSERT_TRUE(PumpUntil([&] { return completions_ > before; }));
        --completions_;  // the marker's own
    }

    HWND window_ = nullptr;
    std::unique_ptr<TLoopbackServer> server_;
    std::unique_ptr<THttpFetcher> fetcher_;
    int completions_ = 0;
    DWORD completionThread_ = 0;
};

TEST_F(FetcherTest, RejectsAddressesItCannotFetch) {
    Start(TReply::Now);
    EXPECT_THROW(Fetcher().Fetch(""), EFetchError);
    EXPECT_THROW(Fetcher().Fetch("ftp://127.0.0.1/"), EFetchError);
    EXPECT_THROW(Fetcher().Fetch("not an address"), EFetchError);
    Fetcher().Stop();  // nothing started: nothing to do
}

TEST_F(FetcherTest, CompletionArrivesOnTheGuiThreadAndTheConnectionCloses) {
    Start(TReply::Now);
    Fetcher().Fetch(Server().Url("/keep?alive=1"));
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

TEST_F(FetcherTest, StopEndsTheFetchAndItsCompletionIsNotReported) {
    Start(TReply::Never);
    Fetcher().Stop();
    Fetcher().Stop();

    Fetcher().Fetch(Server().Url());
    ASSERT_TRUE(PumpUntil([&] { return Server().Requests().size() == 1; }));
    Fetcher().Stop();
    Fetcher().Stop();
    ASSERT_TRUE(PumpUntil([&] { return Server().PeerCloses() == 1; }));
    FetchToTheEnd();
    EXPECT_EQ(completions_, 0);
    EXPECT_EQ(Server().Accepted(), 1);
}

// Fetch only hands the address over: it has returned while the server still holds its
// reply, and that reply reaches the fetch it started.
TEST_F(FetcherTest, FetchReturnsBeforeTheServerAnswers) {
    Start(TReply::WhenReleased, THttpFetcher::kDefaultTimeout);
    Fetcher().Fetch(Server().Url("/held"));
    ASSERT_TRUE(PumpUntil([&] { return Server().Requests().size() == 1; }));
    EXPECT_EQ(completions_, 0);
    Server().Release();
    ASSERT_TRUE(PumpUntil([&] { return completions_ == 1; }));
    EXPECT_EQ(Server().Answered(), 1) << "the reply found its fetch still waiting";
}

TEST_F(FetcherTest, HundredNavigationsInARowLeaveAtMostOneConnection) {
    Start(TReply::Never);
    for (int i = 1; i <= 100; ++i) Fetcher().Fetch(Server().Url("/" + std::to_string(i)));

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
