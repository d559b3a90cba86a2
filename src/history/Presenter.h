// What the History page shows, made from the connection history: the bars of the days, the
// days' labels, the words under them, and whether there is a log to open; made anew only
// when something it shows changed. Also the summary a person copies for an e-mail.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/Recorder.h"
#include "history/Summary.h"
#include "history/WallClock.h"
#include "texts/Texts.h"

namespace quorvel {

struct THistoryPicture {
    std::vector<TDayBar> Bars;
    std::array<std::string, kHistoryDays> Days;
    THistoryWords Words;
    bool HasFile = false;  // the log exists, for the page's button that opens it
    bool operator==(const THistoryPicture&) const = default;
};

class THistoryPresenter {
public:
    THistoryPresenter(THistoryRecorder& history, IWallClock& wall) : history_(history), wall_(wall) {}
    THistoryPresenter(const THistoryPresenter&) = delete;
    THistoryPresenter& operator=(const THistoryPresenter&) = delete;

    // The history is not kept across starts (no usable folder: the one Windows names, or
    // none): the page says why first, in place of what was learned of the cuts, and offers
    // no log.
    void NotKept(std::string named) {
        kept_ = false;
        named_ = std::move(named);
    }

    // The picture, when the page needs it anew: the first time, and when the records or the
    // schedule changed, the set length did, the words were forgotten, the wall clock went
    // back, or the connection up grew for half a minute (about a pixel of its bar). Nothing
    // while the page shows what is so.
    std::optional<THistoryPicture> Due(std::int32_t setLength);
    // The words anew at the next Due, in the language of the moment.
    void Forget() { shown_.reset(); }

    // What the page says now, and each connection of its days, as plain text.
    std::string Summary(std::int32_t setLength);

private:
    struct TNow {
        std::int64_t At = 0;
        std::int32_t Offset = 0;
        std::optional<TConnectionRecord> Running;
        THistoryWords Words;
    };
    TNow Now(std::int32_t setLength);

    // What the page shows was made from.
    struct TShown {
        std::uint64_t Changes = 0;
        std::int32_t SetLength = 0;
        std::int64_t At = 0;
    };

    THistoryRecorder& history_;
    IWallClock& wall_;
    bool kept_ = true;
    std::string named_;
    std::optional<TShown> shown_;
};

}  // namespace quorvel
