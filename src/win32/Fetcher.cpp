#include "win32/Fetcher.h"

#include <wininet.h>

#include <utility>

#include "base/Lock.h"
#include "texts/Texts.h"

// One worker thread makes blocking WinINet calls, one fetch at a time; the GUI thread
// only hands it the latest address and closes the handles of the fetch in flight.
// Closing a request's handles aborts a blocking call on Windows, but not everywhere:
// Wine lets a waiting receive run to its timeout, and a name lookup may not stop either.
// So the worker never starts the next fetch before the last one has returned, and
// only the latest address is kept: one connection and one thread at most, whether
// the close aborted or not. Asynchronous WinINet would not abort any sooner and adds
// callbacks that can still arrive after a handle is closed.

namespace quorvel {

namespace {

const char kAgent[] = "Mozilla/4.0 (compatible; Quorvel)";
// The server closes after its response, so WinINet keeps no idle connection in its pool.
const char kHeaders[] = "Connection: close\r\n";
// No prompts, no cookies or credentials, nothing cached, no redirect followed: the
// first response is as far as a fetch goes.
constexpr DWORD kRequestFlags = INTERNET_FLAG_NO_UI | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_AUTH |
                                INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_CACHE_WRITE |
                                INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_RELOAD;
// How long destruction waits for a worker stuck in a call that the close cannot abort;
// after that it is left to end by itself.
constexpr DWORD kJoinTimeout = 1000;

struct TTarget {
    std::string host;
    std::string object;  // path and query
    INTERNET_PORT port = 0;
    bool secure = false;
};

TTarget ParseUrl(const std::string& url) {
    URL_COMPONENTSA parts{};
    parts.dwStructSize = sizeof parts;
    // Lengths without buffers: the parts are pointed to within url.
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (url.empty() || !InternetCrackUrlA(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
        parts.dwHostNameLength == 0)
        throw EFetchError(Tr(TText::FetchBadAddress, {url}));
    TTarget target;
    target.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    if (parts.dwUrlPathLength != 0) target.object.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    if (parts.dwExtraInfoLength != 0) target.object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (target.object.empty() || target.object[0] != '/') target.object.insert(0, "/");
    target.port = parts.nPort;
    target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return target;
}

std::string ErrorText(TText what, DWORD error) { return Tr(what, {std::to_string(error)}); }

}  // namespace

// What the fetcher shares with its worker. Whoever lets go of it last frees it.
struct TFetchShared : TWorkerShared {
    HWND owner = nullptr;
    UINT message = 0;
    DWORD timeout = 0;
    HINTERNET session = nullptr;
    TKernelHandle wake;  // auto-reset: a new address, or the end

    // Under lock. Fetch and Stop count up the generation: a fetch reports its
    // completion only while the generation is still the one it started in.
    WPARAM generation = 0;
    bool quit = false;
    bool hasPending = false;
    TTarget pending;
    // The fetch in flight; null once closed, so that no handle is closed twice.
    HINTERNET connect = nullptr;
    HINTERNET request = nullptr;

    ~TFetchShared() {
        if (session != nullptr) InternetCloseHandle(session);
    }
};

namespace {

// Under lock. A worker blocked in a call on these handles returns, where it can.
void CloseFetch(TFetchShared& s) {
    if (s.request != nullptr) InternetCloseHandle(s.request);
    if (s.connect != nullptr) InternetCloseHandle(s.connect);
    s.request = nullptr;
    s.connect = nullptr;
}

void Fetch(TFetchShared& s, const TTarget& target, WPARAM generation) {
    HINTERNET connect =
        InternetConnectA(s.session, target.host.c_str(), target.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = nullptr;
    if (connect != nullptr)
        request = HttpOpenRequestA(connect, "GET", target.object.c_str(), nullptr, nullptr, nullptr,
                                   kRequestFlags | (target.secure ? INTERNET_FLAG_SECURE : 0), 0);
    // On the request itself: Wine does not pass a session's timeouts down to it.
    if (request != nullptr)
        for (DWORD option : {DWORD{INTERNET_OPTION_CONNECT_TIMEOUT}, DWORD{INTERNET_OPTION_SEND_TIMEOUT},
                             DWORD{INTERNET_OPTION_RECEIVE_TIMEOUT}})
            InternetSetOptionA(request, option, &s.timeout, sizeof s.timeout);
    {
        TLock lock(s.lock);
        if (s.generation != generation) {
            // Stopped or replaced before it began.
            if (request != nullptr) InternetCloseHandle(request);
            if (connect != nullptr) InternetCloseHandle(connect);
            return;
        }
        s.connect = connect;
        s.request = request;
    }
    // Name lookup, connection, request and the response's headers. A failure
    // completes the fetch as well; nobody looks at the result.
    if (request != nullptr) HttpSendRequestA(request, kHeaders, static_cast<DWORD>(-1), nullptr, 0);

    TLock lock(s.lock);
    CloseFetch(s);
    if (s.generation == generation && !s.quit) PostMessageA(s.owner, s.message, generation, 0);
}

DWORD WINAPI Worker(void* param) {
    auto* s = static_cast<TFetchShared*>(param);
    for (;;) {
        TTarget target;
        WPARAM generation = 0;
        bool has = false;
        {
            TLock lock(s->lock);
            if (s->quit) break;
            if (s->hasPending) {
                target = std::move(s->pending);
                s->hasPending = false;
                generation = s->generation;
                has = true;
            }
        }
        if (has)
            Fetch(*s, target, generation);
        else
            WaitForSingleObject(s->wake.get(), INFINITE);
    }
    Release(s);
    return 0;
}

}  // namespace

THttpFetcher::THttpFetcher(HWND owner, UINT message, DWORD timeoutMs)
    : owner_(owner), message_(message), timeout_(timeoutMs) {}

THttpFetcher::~THttpFetcher() {
    if (shared_ == nullptr) return;
    {
        TLock lock(shared_->lock);
        shared_->quit = true;
        ++shared_->generation;
        shared_->hasPending = false;
        CloseFetch(*shared_);
    }
    SetEvent(shared_->wake.get());
    WaitForSingleObject(worker_.get(), kJoinTimeout);
    Release(shared_);
}

// The session and the worker come with the first navigation: a program that never
// keeps alive never opens WinINet.
void THttpFetcher::Start() {
    auto* s = new TFetchShared;
    s->owner = owner_;
    s->message = message_;
    s->timeout = timeout_;
    s->session = InternetOpenA(kAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (s->session == nullptr) {
        const DWORD error = GetLastError();
        delete s;
        throw EFetchError(ErrorText(TText::FetchNoSession, error));
    }
    s->wake.reset(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    HANDLE worker = s->wake != nullptr ? CreateThread(nullptr, 0, Worker, s, 0, nullptr) : nullptr;
    if (worker == nullptr) {
        const DWORD error = GetLastError();
        delete s;
        throw EFetchError(ErrorText(TText::FetchNotStarted, error));
    }
    shared_ = s;
    worker_.reset(worker);
}

void THttpFetcher::Fetch(const std::string& url) {
    TTarget target = ParseUrl(url);
    if (shared_ == nullptr) Start();
    {
        TLock lock(shared_->lock);
        ++shared_->generation;
        CloseFetch(*shared_);
        shared_->pending = std::move(target);
        shared_->hasPending = true;
    }
    SetEvent(shared_->wake.get());
}

void THttpFetcher::Stop() {
    if (shared_ == nullptr) return;
    TLock lock(shared_->lock);
    ++shared_->generation;
    shared_->hasPending = false;
    CloseFetch(*shared_);
}

bool THttpFetcher::HandleMessage(UINT msg, WPARAM wParam, LPARAM) {
    if (msg != message_) return false;
    bool current = false;
    if (shared_ != nullptr) {
        TLock lock(shared_->lock);
        current = wParam == shared_->generation;
    }
    if (current && OnDone != nullptr) OnDone(DoneContext);
    return true;
}

}  // namespace quorvel
