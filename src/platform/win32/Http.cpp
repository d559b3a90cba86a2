/*
 * Makes one HTTP/1.1 request over a new non-blocking IPv4 socket and gives back how it ended, with
 * status and body when it completed. The exchange resolves and checks the host, connects, sends
 * the whole request, then passes each received piece to a response reader until that names an
 * outcome. The reader is a state machine that keeps its place between pieces, so a response may be
 * split at any byte. Waits on the socket share one deadline and one stop handle. The URL and IPv4
 * helpers beside it hold addresses in host byte order and convert only at the socket calls.
 */
#include "platform/win32/Http.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <cctype>

#include "base/Text.h"
#include "platform/win32/Sockets.h"

namespace quorvel {

namespace {

constexpr std::size_t kMaxHead = 8192;  // status line and headers
constexpr std::size_t kMaxLine = 1024;  // a chunk's size line or a trailer line
const char kUserAgent[] = "Windows UPnP/1.1 Quorvel";

// The cast matters: tolower is undefined for a negative char, which a byte from 0x80 up is where
// char is signed.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string LowerCase(std::string text) {
    for (char& c : text) c = Lower(c);
    return text;
}

// Digits only, at most 18 of them (no overflow).
std::optional<std::uint64_t> ParseDecimal(const std::string& text) {
    // An empty text is refused, not read as 0, so a Content-Length without a value makes the
    // response NotHttp.
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return value;
}

// The host as the Host header and rebuilt addresses carry it. Port 80 is http's default and is
// left out, while port 8080 gives "host:8080".
std::string Authority(const THttpUrl& url) {
    return url.Port == 80 ? url.Host : url.Host + ":" + std::to_string(url.Port);
}

// Reads one response as it arrives: the head, then the body as its headers frame it.
class TResponseReader {
public:
    explicit TResponseReader(std::size_t maxBody) : maxBody_(maxBody) {}

    // nullopt while more is needed.
    std::optional<THttpOutcome> Feed(const char* data, std::size_t size) {
        // Set by the first byte and never cleared. It tells a silent device from one that began to
        // answer, on a close, an error or a timeout.
        if (size != 0) started_ = true;
        switch (stage_) {
            case TStage::Head:
                pending_.append(data, size);
                return Head();
            case TStage::Chunked:
                pending_.append(data, size);
                return Chunks();
            case TStage::Length:
            // In these two stages the bytes go straight to the body; pending_ was emptied when the
            // head ended.
            case TStage::ToClose:
                return Append(data, size);
            case TStage::Done:
                break;
        }
        return THttpOutcome::Complete;
    }

    // The device has closed its side.
    THttpOutcome Closed() const {
        // What a close means depends on the stage. Within the head, nothing received is
        // NoConnection, a start of "HTTP/" is CutShort, and anything else is NotHttp.
        switch (stage_) {
            case TStage::Head:
                if (!started_) return THttpOutcome::NoConnection;
                return pending_.rfind("HTTP/", 0) == 0 ? THttpOutcome::CutShort : THttpOutcome::NotHttp;
            // Without a length or chunks, the close itself marks the end of the body.
            case TStage::ToClose:
            case TStage::Done:
                return THttpOutcome::Complete;
            case TStage::Length:
            case TStage::Chunked:
                break;
        }
        return THttpOutcome::CutShort;
    }

    bool Started() const { return started_; }
    int Status() const { return status_; }
    std::string& Body() { return body_; }

private:
    enum class TStage { Head, Length, Chunked, ToClose, Done };
    enum class TChunk { Size, Data, DataEnd, Trailer };

    // Each pass takes one whole head off pending_. An interim head starts another pass; the final
    // one selects how the body is framed and passes on the bytes that came along with it.
    std::optional<THttpOutcome> Head() {
        for (;;) {
            const std::size_t end = pending_.find("\r\n\r\n");
            if (end == std::string::npos) {
                // Five bytes are enough to tell that this is no HTTP, so a wrong protocol ends
                // here without waiting for a blank line. Fewer bytes can't be judged yet.
                if (pending_.size() >= 5 && pending_.rfind("HTTP/", 0) != 0) return THttpOutcome::NotHttp;
                if (pending_.size() > kMaxHead) return THttpOutcome::TooLong;
                return std::nullopt;
            }
            if (end > kMaxHead) return THttpOutcome::TooLong;
            // The head keeps the line break of its last line (end + 2), while the blank line is
            // erased with it (end + 4). So every header line ends in a break, and the searches
            // below always find one. Without headers, lineEnd + 2 equals the head's size and the
            // header loop doesn't run.
            const std::string head = pending_.substr(0, end + 2);
            pending_.erase(0, end + 4);

            // "HTTP/1.x 200 OK": the reason phrase may be missing.
            const std::size_t lineEnd = head.find("\r\n");
            const std::string line = head.substr(0, lineEnd);
            // "HTTP/1.1 200" is exactly 12 characters: the minor version at 7, a space at 8, the
            // status at 9 to 11. Position 12, if there is one, must be the space before the
            // reason.
            if (line.size() < 12 || line.rfind("HTTP/1.", 0) != 0 || !IsDigit(line[7]) || line[8] != ' ' ||
                !IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11]) || (line.size() > 12 && line[12] != ' '))
                return THttpOutcome::NotHttp;
            status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
            if (status_ < 100) return THttpOutcome::NotHttp;
            // An interim response: the real one follows. Their heads count against the
            // head's cap together, so that a stream of them ends the exchange.
            if (status_ < 200) {
                // The blank line is counted too. "HTTP/1.1 100 Continue" with its two line breaks
                // is 25 bytes, so 327 of them (8175) pass and the next (8200) ends the exchange.
                interim_ += end + 4;
                if (interim_ > kMaxHead) return THttpOutcome::NotHttp;
                continue;
            }

            bool chunked = false;
            std::optional<std::uint64_t> length;
            for (std::size_t at = lineEnd + 2; at < head.size();) {
                const std::size_t next = head.find("\r\n", at);
                const std::string field = head.substr(at, next - at);
                at = next + 2;
                const std::size_t colon = field.find(':');
                if (colon == std::string::npos) return THttpOutcome::NotHttp;
                const std::string name = LowerCase(Trim(field.substr(0, colon)));
                const std::string value = Trim(field.substr(colon + 1));
                if (name == "transfer-encoding") {
                    chunked = LowerCase(value).find("chunked") != std::string::npos;
                } else if (name == "content-length") {
                    const auto parsed = ParseDecimal(value);
                    // A repeated Content-Length is accepted only with the same number; two
                    // different ones would leave the end of the body undecided.
                    if (!parsed || (length && *length != *parsed)) return THttpOutcome::NotHttp;
                    length = parsed;
                }
            }
            // Chunked framing takes precedence over a Content-Length. What followed the head stays
            // in pending_, where Chunks reads it.
            if (chunked) {
                stage_ = TStage::Chunked;
                return Chunks();
            }
            std::string rest;
            rest.swap(pending_);
            if (length) {
                // Refused on the announced length, before any of the body is stored.
                if (*length > maxBody_) return THttpOutcome::TooLong;
                left_ = *length;
                stage_ = TStage::Length;
                if (left_ == 0) {
                    stage_ = TStage::Done;
                    return THttpOutcome::Complete;
                }
            } else {
                stage_ = TStage::ToClose;
            }
            return Append(rest.data(), rest.size());
        }
    }

    // With a known length, takes no more than is left: with 10 left and 14 bytes given, 10 are
    // stored, 4 are dropped and the response is complete.
    std::optional<THttpOutcome> Append(const char* data, std::size_t size) {
        if (stage_ == TStage::Length) {
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left_, size));
            body_.append(data, take);
            left_ -= take;
            if (left_ != 0) return std::nullopt;
            stage_ = TStage::Done;
            return THttpOutcome::Complete;
        }
        body_.append(data, size);
        // Tested after appending, so the body can pass the cap by part of one piece. It doesn't
        // reach the caller, since only a Complete response hands its body over.
        if (body_.size() > maxBody_) return THttpOutcome::TooLong;
        return std::nullopt;
    }

    // Runs until pending_ holds too little for the next step; chunk_ keeps the place for the next
    // call. "5", "hello", "0" and an empty line, each with its line break, go through Size, Data,
    // DataEnd, Size and Trailer to Complete, with "hello" as the body.
    std::optional<THttpOutcome> Chunks() {
        for (;;) {
            switch (chunk_) {
                case TChunk::Size: {
                    const std::size_t end = pending_.find("\r\n");
                    if (end == std::string::npos) {
                        // A line that never ends must not let pending_ grow without bound.
                        if (pending_.size() > kMaxLine) return THttpOutcome::NotHttp;
                        return std::nullopt;
                    }
                    // Hex digits, then perhaps extensions after a semicolon.
                    const std::string line = Trim(pending_.substr(0, std::min(end, pending_.find(';'))));
                    pending_.erase(0, end + 2);
                    // 15 hex digits are 60 bits, so the sum below can't overflow.
                    if (line.empty() || line.size() > 15) return THttpOutcome::NotHttp;
                    std::uint64_t size = 0;
                    for (char c : line) {
                        if (!std::isxdigit(static_cast<unsigned char>(c))) return THttpOutcome::NotHttp;
                        // "1A" gives 1, then 1 * 16 + 10 = 26.
                        size = size * 16 + static_cast<std::uint64_t>(IsDigit(c) ? c - '0' : Lower(c) - 'a' + 10);
                    }
                    if (size == 0) {
                        chunk_ = TChunk::Trailer;
                    } else {
                        // Compares with the room left. The subtraction can't wrap, because every
                        // earlier chunk passed this same test. With a cap of 100 and 90 stored, a
                        // chunk of 10 fits and one of 11 does not.
                        if (size > maxBody_ - body_.size()) return THttpOutcome::TooLong;
                        left_ = size;
                        chunk_ = TChunk::Data;
                    }
                    break;
                }
                case TChunk::Data: {
                    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left_, pending_.size()));
                    body_.append(pending_, 0, take);
                    pending_.erase(0, take);
                    left_ -= take;
                    if (left_ != 0) return std::nullopt;
                    chunk_ = TChunk::DataEnd;
                    break;
                }
                case TChunk::DataEnd:
                    // The line break after a chunk's data is not part of its size, and its two
                    // bytes may arrive in separate pieces.
                    if (pending_.size() < 2) return std::nullopt;
                    if (pending_.compare(0, 2, "\r\n") != 0) return THttpOutcome::NotHttp;
                    pending_.erase(0, 2);
                    chunk_ = TChunk::Size;
                    break;
                case TChunk::Trailer: {
                    const std::size_t end = pending_.find("\r\n");
                    if (end == std::string::npos) {
                        if (pending_.size() > kMaxLine) return THttpOutcome::NotHttp;
                        return std::nullopt;
                    }
                    pending_.erase(0, end + 2);
                    // Trailer lines are dropped unread; an empty one ends the response.
                    if (end == 0) {
                        stage_ = TStage::Done;
                        return THttpOutcome::Complete;
                    }
                    break;
                }
            }
        }
    }

    const std::size_t maxBody_;
    TStage stage_ = TStage::Head;
    TChunk chunk_ = TChunk::Size;
    std::string pending_;  // received and not yet taken apart
    std::size_t interim_ = 0;  // bytes of interim responses (100 Continue) so far
    std::string body_;
    std::uint64_t left_ = 0;  // of the body or of the current chunk
    int status_ = 0;
    bool started_ = false;
};

// A literal address as it stands; a name through the system's resolver, which no deadline
// covers (only a Location set by hand holds a name).
std::optional<in_addr> Address(const std::string& host) {
    in_addr address{};
    if (const auto literal = ParseIpv4(host)) {
        // ParseIpv4 gives host byte order, the socket structure wants network order.
        address.s_addr = htonl(*literal);
        return address;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
    // The AF_INET hint makes this cast valid. The first address found is the one used, copied out
    // before the list is freed.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return address;
}

THttpOutcome Timeout(const TResponseReader& reader) {
    return reader.Started() ? THttpOutcome::NotInTime : THttpOutcome::NoAnswer;
}

}  // namespace

std::optional<std::uint32_t> ParseIpv4(const std::string& text) {
    std::uint32_t address = 0;
    std::size_t at = 0;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet != 0) {
            if (at >= text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
        const std::size_t start = at;
        std::uint32_t value = 0;
        while (at < text.size() && IsDigit(text[at]) && at - start < 3)
            value = value * 10 + static_cast<std::uint32_t>(text[at++] - '0');
        const std::size_t digits = at - start;
        // A leading zero is refused because some parsers read such a part as octal: "010" could
        // mean 8 or 10.
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return std::nullopt;
        address = address << 8 | value;
    }
    if (at != text.size()) return std::nullopt;
    return address;
}

std::string FormatIpv4(std::uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." +
           std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

// Accepts http alone, and refuses user information and bracketed IPv6 hosts. The fragment is
// dropped, as it is not sent to a server.
std::optional<THttpUrl> ParseHttpUrl(const std::string& url) {
    const std::string scheme = "http://";
    if (!StartsWithNoCase(url, scheme)) return std::nullopt;
    // Nothing that could break the request line open: no spaces, controls or non-ASCII.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F) return std::nullopt;
    const std::string rest = url.substr(scheme.size());
    const std::size_t end = rest.find_first_of("/?#");
    const std::string authority = rest.substr(0, end);
    if (authority.find_first_of("@[]") != std::string::npos) return std::nullopt;

    THttpUrl parsed;
    const std::size_t colon = authority.find(':');
    parsed.Host = authority.substr(0, colon);
    if (parsed.Host.empty()) return std::nullopt;
    for (char c : parsed.Host)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_') return std::nullopt;
    // A colon with no port after it is allowed and leaves the default port.
    if (colon != std::string::npos && colon + 1 < authority.size()) {
        const std::string port = authority.substr(colon + 1);
        const auto value = port.size() <= 5 ? ParseDecimal(port) : std::nullopt;
        if (!value || *value == 0 || *value > 65535) return std::nullopt;
        parsed.Port = static_cast<unsigned short>(*value);
    }
    std::string path = end == std::string::npos ? std::string() : rest.substr(end);
    path = path.substr(0, path.find('#'));
    parsed.Path = path.empty() || path[0] != '/' ? "/" + path : path;
    return parsed;
}

std::string ResolveUrl(const std::string& base, const std::string& reference) {
    const auto parsed = ParseHttpUrl(base);
    if (!parsed || reference.empty()) return {};
    // A scheme of its own: only http is followed.
    const std::size_t colon = reference.find(':');
    // A colon marks a scheme only before the first slash, question mark or hash: "a/b:c" is a
    // relative path.
    if (colon != std::string::npos && colon < reference.find_first_of("/?#") &&
        std::isalpha(static_cast<unsigned char>(reference[0])))
        return StartsWithNoCase(reference, "http://") ? reference : std::string();
    if (reference.rfind("//", 0) == 0) return "http:" + reference;
    const std::string root = "http://" + Authority(*parsed);
    if (reference[0] == '/') return root + reference;
    // The query goes first, since a slash inside it would mislead the search for the last folder.
    const std::string path = parsed->Path.substr(0, parsed->Path.find('?'));
    if (reference[0] == '?') return root + path + reference;
    return root + path.substr(0, path.rfind('/') + 1) + reference;
}

namespace {

// Until the socket takes more (the connect done, or room to send): nothing, or how the
// exchange ends without an answer.
std::optional<THttpOutcome> WaitToSend(SOCKET socket, ULONGLONG deadline, HANDLE stop) {
    switch (WaitSocket(socket, true, deadline, stop)) {
        case TWait::Ready:
            return std::nullopt;
        case TWait::Stopped:
            return THttpOutcome::Stopped;
        case TWait::TimedOut:
            // Nothing has been read at this point, so running out of time means no answer.
            return THttpOutcome::NoAnswer;
        case TWait::Failed:
            break;
    }
    return THttpOutcome::NoConnection;
}

}  // namespace

// Status and Body are filled only for Complete. A return that leaves response untouched reports
// the outcome that THttpResponse starts with.
THttpResponse HttpExchange(const THttpRequest& request) {
    THttpResponse response;
    // One fixed end for connecting, sending and receiving together. It is set before the name is
    // resolved, so a slow lookup uses up part of the time.
    const ULONGLONG deadline = GetTickCount64() + request.TimeoutMs;
    const auto address = Address(request.Url.Host);
    if (!address) {
        response.Outcome = THttpOutcome::NoHost;
        return response;
    }
    // Tested on the resolved address, the same one that connect uses below, so a name that leads
    // outside the local ranges is refused before any connection.
    if (request.LocalOnly && !IsLocalAddress(ntohl(address->s_addr))) {
        response.Outcome = THttpOutcome::NotLocal;
        return response;
    }

    TSocket socket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    // Non-blocking, so that connect, send and recv return at once and the waiting happens in
    // WaitSocket, which knows the deadline and the stop handle.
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
        // The end of the wait alone doesn't prove a connection; SO_ERROR holds the result of the
        // connect, 0 for success.
        int error = 0;
        int size = sizeof error;
        if (getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) != 0 || error != 0)
            return response;
    }

    std::string text = request.Method + " " + request.Url.Path + " HTTP/1.1\r\nHost: " + Authority(request.Url) +
                       "\r\nUser-Agent: " + kUserAgent + "\r\nConnection: close\r\n";
    // A POST states its length even when it is 0, so that the device doesn't wait for a body.
    if (!request.Body.empty() || request.Method == "POST")
        text += "Content-Length: " + std::to_string(request.Body.size()) + "\r\n";
    // Headers must be empty or whole lines, each with its own line break: the break added here is
    // the blank line that ends the head.
    text += request.Headers + "\r\n" + request.Body;
    // send may take only part of the text, so each round goes on from what was taken.
    for (std::size_t sent = 0; sent < text.size();) {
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

    TResponseReader reader(request.MaxBody);
    std::optional<THttpOutcome> outcome;
    while (!outcome) {
        char buffer[4096];
        const int n = recv(socket.Get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            outcome = reader.Feed(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            outcome = reader.Closed();
        } else if (WSAGetLastError() != WSAEWOULDBLOCK) {
            // A connection error, unlike an orderly close, never completes a response, not even
            // one whose body runs to the close.
            outcome = reader.Started() ? THttpOutcome::CutShort : THttpOutcome::NoConnection;
        } else {
            switch (WaitSocket(socket.Get(), false, deadline, request.Stop)) {
                case TWait::Ready:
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
    if (response.Outcome == THttpOutcome::Complete) {
        response.Status = reader.Status();
        response.Body.swap(reader.Body());
    }
    return response;
}

bool IsLocalAddress(std::uint32_t address) {
    return (address >> 24) == 10 ||                  // 10/8
           (address >> 20) == (172u << 4 | 1u) ||    // 172.16/12
           (address >> 16) == (192u << 8 | 168u) ||  // 192.168/16
           (address >> 16) == (169u << 8 | 254u) ||  // 169.254/16
           (address >> 24) == 127;                   // 127/8
}

}  // namespace quorvel
