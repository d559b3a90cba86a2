/*
 * Takes an HTTP/1.x response apart as a state machine driven by Feed. Bytes gather in pending_
 * until Head can take a whole head off it; the headers then pick the stage, and body_ grows
 * through Append or Chunks. Where the stage turns, the same call goes on with the bytes already at
 * hand, so a response that came in one piece is finished in one Feed. Closed judges the end of the
 * connection by the stage reached, since for a body without a declared length that end is what
 * completes it.
 */
#include "upnp/HttpReader.h"

#include <algorithm>

#include "upnp/Ascii.h"

namespace quorvel {

namespace {

bool IsHexDigit(char c) { return IsDigit(c) || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f'); }

}  // namespace

// Head and chunked framing need bytes kept back until a line is whole, so they go through
// pending_; the two plain body stages append straight to body_. An empty piece does not count as a
// start, and once Done is reached further bytes are dropped and the answer stays Complete.
std::optional<THttpOutcome> THttpReader::Feed(const char* data, std::size_t size) {
    if (size != 0) started_ = true;
    switch (stage_) {
        case TStage::Head:
            pending_.append(data, size);
            return Head();
        case TStage::Chunked:
            pending_.append(data, size);
            return Chunks();
        case TStage::Length:
        case TStage::ToClose:
            return Append(data, size);
        case TStage::Done:
            break;
    }
    return THttpOutcome::Complete;
}

// Changes nothing, just reads the stage. In Head, a partial "HTTP/1.1 2" is CutShort, while "HTT"
// is NotHttp because the five-byte prefix is not there yet.
THttpOutcome THttpReader::Closed() const {
    switch (stage_) {
        case TStage::Head:
            if (!started_) return THttpOutcome::NoConnection;
            return pending_.rfind("HTTP/", 0) == 0 ? THttpOutcome::CutShort : THttpOutcome::NotHttp;
        case TStage::ToClose:
        case TStage::Done:
            return THttpOutcome::Complete;
        case TStage::Length:
        case TStage::Chunked:
            break;
    }
    return THttpOutcome::CutShort;
}

// Loops only past interim responses: each is erased from pending_ and the next head is looked for
// in what remains. Any other path returns.
std::optional<THttpOutcome> THttpReader::Head() {
    for (;;) {
        // Five bytes settle whether this is HTTP, so a foreign protocol is refused without waiting
        // for a blank line that may not come.
        if (pending_.size() >= 5 && pending_.rfind("HTTP/", 0) != 0) return THttpOutcome::NotHttp;
        const std::size_t end = pending_.find("\r\n\r\n");
        if (end == std::string::npos) {
            // The blank line may still begin within the cap, its first bytes already here:
            // however the bytes arrive, the same head is taken or refused.
            if (pending_.size() > maxHead_ + 3) return THttpOutcome::TooLong;
            return std::nullopt;
        }
        // With a cap of 8192, a blank line found at 8192 still passes; without one, 8195 bytes are
        // waited on, as the last three may be its CR LF CR.
        if (end > maxHead_) return THttpOutcome::TooLong;
        // The line end of the last header is kept, so that each find of CR LF in the field loop
        // below succeeds; the blank line itself goes with the erase.
        const std::string head = pending_.substr(0, end + 2);
        pending_.erase(0, end + 4);

        // "HTTP/1.x 200 OK": the reason phrase may be missing.
        const std::size_t lineEnd = head.find("\r\n");
        const std::string line = head.substr(0, lineEnd);
        // "HTTP/1.1 200" is exactly 12 characters, which makes the fixed indexes up to 11 valid;
        // index 12 is looked at only in a longer line.
        if (line.size() < 12 || line.rfind("HTTP/1.", 0) != 0 || !IsDigit(line[7]) || line[8] != ' ' ||
            !IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11]) || (line.size() > 12 && line[12] != ' '))
            return THttpOutcome::NotHttp;
        status_ = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
        if (status_ < 100) return THttpOutcome::NotHttp;
        // An interim response: the real one follows.
        if (status_ < 200) {
            // The four bytes of the blank line count too, so even the shortest interim responses
            // use up the allowance.
            interim_ += end + 4;
            if (interim_ > maxHead_) return THttpOutcome::NotHttp;
            continue;
        }

        bool chunked = false;
        std::optional<std::uint64_t> length;
        // A head without fields ends right after the status line, and the loop does not run.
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
                // The same length given twice is accepted; two different ones leave the end of the
                // body unclear, so the response is refused.
                if (!parsed || (length && *length != *parsed)) return THttpOutcome::NotHttp;
                length = parsed;
            }
        }
        // Chunked framing wins over a Content-Length, as HTTP lays down. The body bytes that came
        // with the head stay in pending_, where Chunks reads them.
        if (chunked) {
            stage_ = TStage::Chunked;
            return Chunks();
        }
        std::string rest;
        // Body bytes that arrived behind the head are moved out, since Append takes its input from
        // its arguments and not from pending_.
        rest.swap(pending_);
        if (length) {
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

std::optional<THttpOutcome> THttpReader::Append(const char* data, std::size_t size) {
    if (stage_ == TStage::Length) {
        // The minimum is taken in 64 bits before the cast, so a large left_ cannot be truncated.
        // Bytes beyond the declared length are ignored.
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left_, size));
        body_.append(data, take);
        left_ -= take;
        if (left_ != 0) return std::nullopt;
        stage_ = TStage::Done;
        return THttpOutcome::Complete;
    }
    body_.append(data, size);
    // Without a declared length the cap can be tested only as the body grows; completion comes
    // from Closed, not from here.
    if (body_.size() > maxBody_) return THttpOutcome::TooLong;
    return std::nullopt;
}

// A line beyond the cap is refused whether its end has come or not (without it, its CR
// may be here already): however the bytes arrive, the same line is taken or refused.
bool THttpReader::LineTooLong(std::size_t end) const {
    // With a cap of 1024, 1025 bytes without a line end are still waited on: the last may be the
    // CR of a line of exactly 1024.
    return end == std::string::npos ? pending_.size() > maxLine_ + 1 : end > maxLine_;
}

// Goes round Size, Data, DataEnd and back to Size, then Trailer after the zero chunk. chunk_ and
// left_ outlive the call, so a piece may break off anywhere and the next Feed resumes there.
std::optional<THttpOutcome> THttpReader::Chunks() {
    for (;;) {
        switch (chunk_) {
            case TChunk::Size: {
                const std::size_t end = pending_.find("\r\n");
                if (LineTooLong(end)) return THttpOutcome::NotHttp;
                if (end == std::string::npos) return std::nullopt;
                // Hex digits, then perhaps extensions after a semicolon.
                const std::string line = Trim(pending_.substr(0, std::min(end, pending_.find(';'))));
                pending_.erase(0, end + 2);
                // Fifteen hex digits are 60 bits, so the sum below cannot overflow; leading zeros
                // count towards the fifteen.
                if (line.empty() || line.size() > 15) return THttpOutcome::NotHttp;
                std::uint64_t size = 0;
                for (char c : line) {
                    if (!IsHexDigit(c)) return THttpOutcome::NotHttp;
                    // "1a" gives 1, then 1 * 16 + 10 = 26.
                    size = size * 16 + static_cast<std::uint64_t>(IsDigit(c) ? c - '0' : LowerAscii(c) - 'a' + 10);
                }
                if (size == 0) {
                    chunk_ = TChunk::Trailer;
                } else {
                    // The subtraction cannot wrap: each earlier chunk passed this same test, so
                    // body_ is never larger than maxBody_ here.
                    if (size > maxBody_ - body_.size()) return THttpOutcome::TooLong;
                    left_ = size;
                    chunk_ = TChunk::Data;
                }
                break;
            }
            case TChunk::Data: {
                // Takes what is there of the chunk without waiting for the rest, so pending_ does
                // not have to hold a whole chunk.
                const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left_, pending_.size()));
                body_.append(pending_, 0, take);
                pending_.erase(0, take);
                left_ -= take;
                if (left_ != 0) return std::nullopt;
                chunk_ = TChunk::DataEnd;
                break;
            }
            case TChunk::DataEnd:
                // The CR LF after the data may be split between two pieces; it is judged once both
                // bytes are here.
                if (pending_.size() < 2) return std::nullopt;
                if (pending_.compare(0, 2, "\r\n") != 0) return THttpOutcome::NotHttp;
                pending_.erase(0, 2);
                chunk_ = TChunk::Size;
                break;
            case TChunk::Trailer: {
                const std::size_t end = pending_.find("\r\n");
                if (LineTooLong(end)) return THttpOutcome::NotHttp;
                if (end == std::string::npos) return std::nullopt;
                pending_.erase(0, end + 2);
                // Trailer lines are thrown away unread; the empty one ends the response.
                if (end == 0) {
                    stage_ = TStage::Done;
                    return THttpOutcome::Complete;
                }
                break;
            }
        }
    }
}

}  // namespace quorvel
