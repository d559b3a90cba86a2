// One HTTP/1.x response read as its bytes arrive: the status line and the headers, any
// number of interim (1xx) responses skipped, then the body as its headers frame it
// (Content-Length, chunked, or until the device closes), each within its cap. The socket
// loop that feeds it lives beside the system's sockets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

enum class THttpOutcome {
    Complete,      // a whole response arrived (whatever its status)
    Stopped,       // the stop event was set
    NoHost,        // the host name could not be looked up
    NotLocal,      // the host is not on the local network, and only a local one was asked for
    NoConnection,  // the host could not be reached, or reset before answering
    NoAnswer,      // the deadline passed before the first byte of an answer
    NotInTime,     // the deadline passed during the answer
    TooLong,       // the body (or the head) is beyond its cap
    NotHttp,       // what came back is not an HTTP response
    CutShort,      // the connection ended before the body did
};

// Status line and headers; the interim responses before the real one count against it
// together, so that a stream of them ends the exchange.
inline constexpr std::size_t kMaxHttpHead = 8192;
// A chunk's size line or a trailer line.
inline constexpr std::size_t kMaxHttpLine = 1024;

class THttpReader {
public:
    explicit THttpReader(std::size_t maxBody, std::size_t maxHead = kMaxHttpHead, std::size_t maxLine = kMaxHttpLine)
        : maxBody_(maxBody), maxHead_(maxHead), maxLine_(maxLine) {}

    // What arrived next. nullopt while more is needed; otherwise how the exchange ends
    // (Complete, TooLong or NotHttp), and nothing more is to be fed.
    std::optional<THttpOutcome> Feed(const char* data, std::size_t size);

    // The device has closed its side: Complete, CutShort, NotHttp, or NoConnection when
    // nothing at all had arrived.
    THttpOutcome Closed() const;

    bool Started() const { return started_; }
    // Once Complete: the status code (200 and up) and the body.
    int Status() const { return status_; }
    std::string& Body() { return body_; }

private:
    enum class TStage { Head, Length, Chunked, ToClose, Done };
    enum class TChunk { Size, Data, DataEnd, Trailer };

    std::optional<THttpOutcome> Head();
    std::optional<THttpOutcome> Append(const char* data, std::size_t size);
    std::optional<THttpOutcome> Chunks();
    bool LineTooLong(std::size_t end) const;

    const std::size_t maxBody_;
    const std::size_t maxHead_;
    const std::size_t maxLine_;
    TStage stage_ = TStage::Head;
    TChunk chunk_ = TChunk::Size;
    std::string pending_;      // received and not yet taken apart
    std::size_t interim_ = 0;  // bytes of interim responses (100 Continue) so far
    std::string body_;
    std::uint64_t left_ = 0;  // of the body or of the current chunk
    int status_ = 0;
    bool started_ = false;
};

}  // namespace quorvel
