#include "history/Presenter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "Fakes.h"
#include "history/Csv.h"

namespace quorvel {
namespace {

constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::int64_t kT = 1797304327;  // 2026-12-15T04:12:07+01:00

// The page over a history in memory, and the clock the test moves.
class PresenterTest : public ::testing::Test {
protected:
    PresenterTest() {
        wall.Now = kT;
        recorder.Load();
    }
    test::FakeHistoryFile file;
    test::FakeWallClock wall;
    TOptions options = DefaultOptions("C:\\WINDOWS");
    THistoryRecorder recorder{file, wall, options};
    THistoryPresenter page{recorder, wall};
};

// A picture the first time, then only when something it shows changed: the records, the set
// length, the words forgotten (a language chosen), half a minute of the connection up, or a
// clock put back.
TEST_F(PresenterTest, APictureOnlyWhenWhatItShowsChanged) {
    const std::int32_t length = options.OptTime[kLength];
    ASSERT_TRUE(page.Due(length));
    EXPECT_FALSE(page.Due(length)) << "nothing changed";

    const struct {
        const char* what;
        std::int64_t seconds;  // the wall clock moved on
        bool record;           // a connection seen
        std::int32_t length;
        bool forget;
        bool due;
    } steps[] = {
        {"29 seconds on", 29, false, length, false, false},
        {"half a minute on", 1, false, length, false, true},
        {"a connection seen", 0, true, length, false, true},
        {"the length set", 0, false, 3600, false, true},
        {"the same length", 1, false, 3600, false, false},
        {"the words forgotten", 0, false, 3600, true, true},
        {"the clock put back", -60, false, 3600, false, true},
    };
    for (const auto& s : steps) {
        wall.Now += s.seconds;
        if (s.record) recorder.Seen({0, true, false, "", ""});
        if (s.forget) page.Forget();
        EXPECT_EQ(page.Due(s.length).has_value(), s.due) << s.what;
    }
}

// What the page shows: a bar on today's row for the connection up, today last, the words,
// and no log to open before the file holds a line.
TEST_F(PresenterTest, ThePictureOfTheHistory) {
    recorder.Seen({3600, true, false, "", ""});
    const std::optional<THistoryPicture> picture = page.Due(options.OptTime[kLength]);
    ASSERT_TRUE(picture);
    ASSERT_FALSE(picture->Bars.empty());
    EXPECT_EQ(picture->Bars.back().Row, kHistoryDays - 1);
    EXPECT_EQ(picture->Days.back(), DayLabel(kHistoryDays - 1, kT, 3600));
    EXPECT_EQ(picture->Words.Counts, DescribeHistory({}, recorder.Running(), recorder.Schedule(),
                                                     options.OptTime[kLength], kT, 3600)
                                         .Counts);
    EXPECT_FALSE(picture->HasFile);
    EXPECT_NE(page.Summary(options.OptTime[kLength]).find(picture->Words.Counts), std::string::npos);
    recorder.Gone(0, false);
    recorder.Write();
    EXPECT_TRUE(page.Due(options.OptTime[kLength])->HasFile);
}

// Without a folder for it the page says why, first, and offers no log.
TEST_F(PresenterTest, AHistoryNotKeptSaysWhyAndOffersNoLog) {
    for (const char* named : {"Q:\\nowhere", ""}) {
        THistoryPresenter notKept(recorder, wall);
        notKept.NotKept(named);
        const std::optional<THistoryPicture> picture = notKept.Due(options.OptTime[kLength]);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->Words.Interval, *named ? "The history cannot be kept: no usable folder (Q:\\nowhere)"
                                                  : "The history cannot be kept: Windows names no folder for it");
        EXPECT_FALSE(picture->HasFile);
        EXPECT_NE(notKept.Summary(options.OptTime[kLength]).find(picture->Words.Interval), std::string::npos);
    }
}

}  // namespace
}  // namespace quorvel
