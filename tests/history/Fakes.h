// The history's file as a string, and a wall clock the test sets.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "history/Log.h"
#include "history/WallClock.h"

namespace quorvel::test {

// Refuse stands for another program holding the file (or a full disk); Partial writes half
// of an append before failing, as a write cut short would. Reads counts the passes over
// the file, Piece the size of the pieces it is read in.
class FakeHistoryFile final : public IHistoryFile {
public:
    std::string Text;
    bool Exists = true;
    bool Unreadable = false;
    bool Refuse = false;
    bool Partial = false;
    bool Throw = false;  // every write throws, as a file the program cannot reach at all
    int Replaced = 0;
    int Reads = 0;
    std::size_t Piece = 4096;
    bool Read(const std::function<void(std::string_view)>& each) override {
        if (Unreadable) return false;
        ++Reads;
        if (!Exists) return true;
        for (std::size_t at = 0; at < Text.size(); at += Piece) each(std::string_view(Text).substr(at, Piece));
        return true;
    }
    std::optional<std::string> Tail() override {
        if (Unreadable) return std::nullopt;
        return Exists && !Text.empty() ? Text.substr(Text.size() - 1) : std::string();
    }
    bool Append(std::string_view bytes) override {
        if (Throw) throw std::runtime_error("the history's file failed");
        if (Partial) Text += bytes.substr(0, bytes.size() / 2);
        if (Refuse || Partial) return false;
        Exists = true;
        Text += bytes;
        return true;
    }
    bool Replace(std::string_view bytes) override {
        if (Refuse) return false;
        ++Replaced;
        Exists = true;
        Text = bytes;
        return true;
    }
    bool Drop(const std::vector<TByteRange>& ranges) override {
        if (Refuse) return false;
        ++Replaced;
        for (auto r = ranges.rbegin(); r != ranges.rend(); ++r) Text.erase(r->Offset, r->Size);
        return true;
    }
    bool Remove() override {
        if (Refuse) return false;
        Exists = false;
        Text.clear();
        return true;
    }
};

class FakeWallClock final : public IWallClock {
public:
    std::int64_t Now = 0;
    std::function<std::int32_t(std::int64_t)> Zone = [](std::int64_t) { return 3600; };
    std::int64_t UtcNow() override { return Now; }
    std::int32_t OffsetAt(std::int64_t utc) override { return Zone(utc); }
};

}  // namespace quorvel::test
