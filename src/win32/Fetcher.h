// The keep-alive's fetch: an HTTP GET through WinINet that nothing renders or runs.
// The keep-alive only needs traffic on the line (and the system's automatic dialling
// when it is down), so the response's headers are the end of it: no body is read.
#pragma once

#include <windows.h>

#include <string>

#include "base/Error.h"
#include "base/Handles.h"
#include "monitor/Ports.h"

namespace quorvel {

struct TFetchShared;

class EFetchError : public EError {
public:
    using EError::EError;
};

class THttpFetcher final : public IFetcher {
public:
    // Connect, send and receive limits of one fetch.
    static constexpr DWORD kDefaultTimeout = 30000;

    // On the GUI thread. Completions are posted to owner as message (one of the owner's
    // choosing, such as WM_APP + n); the owner's window procedure offers its messages to
    // HandleMessage first.
    THttpFetcher(HWND owner, UINT message, DWORD timeoutMs = kDefaultTimeout);
    ~THttpFetcher() override;
    THttpFetcher(const THttpFetcher&) = delete;
    THttpFetcher& operator=(const THttpFetcher&) = delete;

    // Ends the fetch in flight and starts one of url (http or https); returns at once.
    // Throws EFetchError when the address is not one or no fetch can start.
    void Fetch(const std::string& url) override;
    // Ends the fetch in flight and frees its handles; its completion is not reported.
    void Stop();

    // Runs OnDone(DoneContext) for the completion of the current fetch: it has its
    // response's headers, or it failed. True when msg was the fetcher's message.
    bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void (*OnDone)(void* context) = nullptr;
    void* DoneContext = nullptr;

private:
    void Start();

    HWND owner_;
    UINT message_;
    DWORD timeout_;
    TFetchShared* shared_ = nullptr;  // also held by the worker, which may outlive this
    TKernelHandle worker_;
};

}  // namespace quorvel
