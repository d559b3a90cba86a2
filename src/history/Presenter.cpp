#include "history/Presenter.h"

#include <utility>

namespace quorvel {

namespace {

// The connection up grows by about a pixel of the chart every few minutes: this often is
// enough.
constexpr std::int64_t kRefresh = 30;

}  // namespace

THistoryPresenter::TNow THistoryPresenter::Now(std::int32_t setLength) {
    TNow n;
    n.At = wall_.UtcNow();
    n.Offset = wall_.OffsetAt(n.At);
    n.Running = history_.Running();
    n.Words = DescribeHistory(history_.Records(), n.Running, history_.Schedule(), setLength, n.At, n.Offset);
    // First on the page: without a history kept across starts there is little to learn, and
    // the person must know why.
    if (!kept_) n.Words.Interval = named_.empty() ? Tr(TText::HistoryNoFolder) : Tr(TText::HistoryFolderUnusable, {named_});
    return n;
}

std::optional<THistoryPicture> THistoryPresenter::Due(std::int32_t setLength) {
    const std::int64_t at = wall_.UtcNow();
    if (shown_ && shown_->Changes == history_.Changes() && shown_->SetLength == setLength && at >= shown_->At &&
        at < shown_->At + kRefresh)
        return std::nullopt;
    shown_ = TShown{history_.Changes(), setLength, at};
    TNow n = Now(setLength);
    THistoryPicture picture;
    picture.Bars = DayBars(history_.Records(), n.Running, n.At, n.Offset);
    for (int row = 0; row < kHistoryDays; ++row) picture.Days[static_cast<size_t>(row)] = DayLabel(row, n.At, n.Offset);
    picture.Words = std::move(n.Words);
    picture.HasFile = kept_ && history_.FileHasLines();
    return picture;
}

std::string THistoryPresenter::Summary(std::int32_t setLength) {
    const TNow n = Now(setLength);
    return HistorySummary(history_.Records(), n.Running, n.Words, n.At, n.Offset);
}

}  // namespace quorvel
