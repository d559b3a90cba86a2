// A minimal HTTP/1.1 client over Winsock for devices on the local network: one request
// per connection, straight to the device (no proxy, no cookies, no redirects, no cache),
// with one deadline over the whole exchange, so that a device that drips its answer a
// byte at a time cannot hold the caller. The caller has started Winsock. The URLs and the
// reading of the response are the core's (upnp/Url.h, upnp/HttpReader.h).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "upnp/HttpReader.h"
#include "upnp/Url.h"

namespace quorvel {

struct THttpRequest {
    std::string Method = "GET";
    THttpUrl Url;
    std::string Headers;  // further header lines, each ending in CRLF
    std::string Body;
    std::size_t MaxBody = 0;
    DWORD TimeoutMs = 0;    // from the connect to the last byte
    HANDLE Stop = nullptr;  // a manual-reset event; once set, the exchange ends within ~50 ms
    // Only a host on the local network: its address, looked up once and then connected to,
    // must be private, link-local or loopback.
    bool LocalOnly = false;
};

struct THttpResponse {
    THttpOutcome Outcome = THttpOutcome::NoConnection;
    int Status = 0;  // Complete: the status code
    std::string Body;
};

THttpResponse HttpExchange(const THttpRequest& request);

}  // namespace quorvel
