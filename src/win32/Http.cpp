/*
 * Sends one HTTP request over a fresh IPv4 connection and gathers the answer, holding the caller
 * until the exchange completes, fails, is stopped or runs out of time. Control runs straight down
 * HttpExchange: find the address, connect, send, then feed what arrives to a THttpReader until
 * there is an outcome. The socket is non-blocking, so waiting happens in WaitSocket, against one
 * deadline and one stop handle. Winsock must have been started before the call.
 */
#include "win32/Http.h"

#include <ws2tcpip.h>

#include <optional>

#include "win32/Sockets.h"

namespace quorvel {

namespace {

const char kUserAgent[] = "Windows UPnP/1.1 Quorvel";

// A literal address as it stands; a name through the system's resolver, which no deadline
// covers (only a Location set by hand holds a name).
std::optional<in_addr> Address(const std::string& host) {
    in_addr address{};
    if (const auto literal = ParseIpv4(host)) {
        address.s_addr = htonl(*literal);
        return address;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
    // The AF_INET hint is what makes this cast valid. Only the first address found is used, copied
    // out before the list is freed.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return address;
}

THttpOutcome Timeout(const THttpReader& reader) {
    return reader.Started() ? THttpOutcome::NotInTime : THttpOutcome::NoAnswer;
}

// Until the socket takes more (the connect done, or room to send): nothing, or how the
// exchange ends without an answer.
std::optional<THttpOutcome> WaitToSend(SOCKET socket, ULONGLONG deadline, HANDLE stop) {
    switch (WaitSocket(socket, true, deadline, stop)) {
        case TWait::Ready:
            return std::nullopt;
        case TWait::Stopped:
            return THttpOutcome::Stopped;
        // Covers a connect that does not finish as well as a send that stalls: no byte of an
        // answer has been read at either point.
        case TWait::TimedOut:
            return THttpOutcome::NoAnswer;
        case TWait::Failed:
            break;
    }
    return THttpOutcome::NoConnection;
}

}  // namespace

THttpResponse HttpExchange(const THttpRequest& request) {
    THttpResponse response;
    // Taken before the name lookup, so a lookup of 2000 ms out of 5000 leaves 3000 for all the
    // rest.
    const ULONGLONG deadline = GetTickCount64() + request.TimeoutMs;
    const auto address = Address(request.Url.Host);
    if (!address) {
        response.Outcome = THttpOutcome::NoHost;
        return response;
    }
    if (request.LocalOnly && !IsLocalAddress(ntohl(address->s_addr))) {
        response.Outcome = THttpOutcome::NotLocal;
        return response;
    }

    TSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    // The plain returns from here on leave Outcome as THttpResponse initialises it.
    if (!socket.Valid() || !SetNonBlocking(socket.Get())) return response;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(request.Url.Port);
    to.sin_addr = *address;
    if (connect(socket.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK) return response;
        if (const auto failed = WaitToSend(socket.Get(), deadline, request.Stop)) {
            response.Outcome = *failed;
            return response;
        }
        // The end of the wait does not tell whether the connect succeeded; SO_ERROR does, with 0
        // for success.
        int error = 0;
        int size = sizeof error;
        if (getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 || error != 0)
            return response;
    }

    std::string text = request.Method + " " + request.Url.Path + " HTTP/1.1\r\nHost: " + Authority(request.Url) +
                       "\r\nUser-Agent: " + kUserAgent + "\r\nConnection: close\r\n";
    // A POST with an empty body still states a length of 0; a GET without one states none.
    if (!request.Body.empty() || request.Method == "POST")
        text += "Content-Length: " + std::to_string(request.Body.size()) + "\r\n";
    // Headers must be empty or whole lines each ending in \r\n, since the \r\n added here is the
    // blank line that ends the header block.
    text += request.Headers + "\r\n" + request.Body;
    for (std::size_t sent = 0; sent < text.size();) {
        // May take only part: if 3000 of 5000 bytes go, the next pass offers the remaining 2000.
        const int n = send(socket.Get(), text.data() + sent, static_cast<int>(text.size() - sent), 0);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (WSAGetLastError() != WSAEWOULDBLOCK) return response;
        if (const auto failed = WaitToSend(socket.Get(), deadline, request.Stop)) {
            response.Outcome = *failed;
            return response;
        }
    }

    THttpReader reader(request.MaxBody);
    std::optional<THttpOutcome> outcome;
    while (!outcome) {
        char buffer[4096];
        const int n = recv(socket.Get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            outcome = reader.Feed(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            // The peer closing can be the proper end of a body sent without a length, so the
            // reader decides.
            outcome = reader.Closed();
        } else if (WSAGetLastError() != WSAEWOULDBLOCK) {
            outcome = reader.Started() ? THttpOutcome::CutShort : THttpOutcome::NoConnection;
        } else {
            switch (WaitSocket(socket.Get(), false, deadline, request.Stop)) {
                case TWait::Ready:
                    // Leaves only the switch; with outcome still empty, the loop goes back to
                    // recv.
                    break;
                case TWait::Stopped:
                    outcome = THttpOutcome::Stopped;
                    break;
                case TWait::TimedOut:
                    outcome = Timeout(reader);
                    break;
                case TWait::Failed:
                    outcome = reader.Started() ? THttpOutcome::CutShort : THttpOutcome::NoConnection;
                    break;
            }
        }
        // A device that keeps sending fast still ends at the deadline.
        if (!outcome && GetTickCount64() >= deadline) outcome = Timeout(reader);
    }
    response.Outcome = *outcome;
    // Status and body are handed over only for a whole answer; what came of a partial one is
    // dropped with the reader.
    if (response.Outcome == THttpOutcome::Complete) {
        response.Status = reader.Status();
        response.Body.swap(reader.Body());
    }
    return response;
}

}  // namespace quorvel
