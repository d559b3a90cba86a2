#include "history/Log.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Fakes.h"

namespace quorvel {
namespace {

using FakeFile = test::FakeHistoryFile;

constexpr std::int64_t kNow = 1797304327;

TConnectionRecord Connection(std::int64_t end, TConnectionEnd ended = TConnectionEnd::Cut) {
    TConnectionRecord r;
    r.Start = end - 86400;
    r.End = end;
    r.StartOffset = r.EndOffset = 3600;
    r.Ended = ended;
    return r;
}

class HistoryLogTest : public ::testing::Test {
protected:
    FakeFile file;
    THistoryLog log{file};
    const TConnectionRecord a = Connection(kNow - 2 * 86400), b = Connection(kNow - 86400), c = Connection(kNow);
};

TEST_F(HistoryLogTest, ANewFileGetsTheHeaderOnceThenALinePerConnection) {
    file.Exists = false;
    EXPECT_TRUE(log.Load(kNow).Records.empty());
    EXPECT_TRUE(log.Append(a));
    EXPECT_TRUE(log.Append(b));
    EXPECT_EQ(file.Text, kHistoryFileStart + HistoryLine(a) + HistoryLine(b));
    EXPECT_FALSE(log.Pending());

    THistoryLog again(file);
    EXPECT_EQ(again.Load(kNow).Records, (std::vector<TConnectionRecord>{a, b}));
    EXPECT_TRUE(again.Append(c));
    EXPECT_EQ(ReadHistory(file.Text).Records, (std::vector<TConnectionRecord>{a, b, c}));
    EXPECT_EQ(file.Replaced, 0);
}

TEST_F(HistoryLogTest, AppendWithoutLoadLooksAtTheFileFirst) {
    file.Text = kHistoryFileStart + HistoryLine(a);
    EXPECT_TRUE(log.Append(b));
    EXPECT_EQ(file.Text, kHistoryFileStart + HistoryLine(a) + HistoryLine(b));
}

TEST_F(HistoryLogTest, ATornLastLineIsEndedSoThatTheNextLineIsNotGluedToIt) {
    file.Text = kHistoryFileStart + HistoryLine(a) + HistoryLine(b).substr(0, 30);
    const THistoryRead read = log.Load(kNow);
    EXPECT_EQ(read.Records, (std::vector<TConnectionRecord>{a}));
    EXPECT_TRUE(read.Torn);
    EXPECT_TRUE(log.Append(c));
    const THistoryRead after = ReadHistory(file.Text);
    EXPECT_EQ(after.Records, (std::vector<TConnectionRecord>{a, c}));
    EXPECT_EQ(after.Skipped, 1u);
    EXPECT_FALSE(after.Torn);
}

TEST_F(HistoryLogTest, ALineThatCannotBeWrittenWaitsAndGoesInOrder) {
    file.Exists = false;
    log.Load(kNow);
    file.Refuse = true;
    EXPECT_FALSE(log.Append(a));
    EXPECT_FALSE(log.Append(b));
    EXPECT_TRUE(log.Pending());
    EXPECT_EQ(file.Text, "");
    EXPECT_FALSE(log.Flush());
    file.Refuse = false;
    EXPECT_TRUE(log.Flush());
    EXPECT_FALSE(log.Pending());
    EXPECT_TRUE(log.Append(c));
    EXPECT_EQ(file.Text, kHistoryFileStart + HistoryLine(a) + HistoryLine(b) + HistoryLine(c));
}

TEST_F(HistoryLogTest, AWriteCutShortLeavesOneUnreadableLineAndLosesNoRecord) {
    file.Text = kHistoryFileStart + HistoryLine(a);
    log.Load(kNow);
    file.Partial = true;
    EXPECT_FALSE(log.Append(b));
    file.Partial = false;
    EXPECT_TRUE(log.Append(c));
    const THistoryRead read = ReadHistory(file.Text);
    EXPECT_EQ(read.Records, (std::vector<TConnectionRecord>{a, b, c}));
    EXPECT_EQ(read.Skipped, 1u);
}

TEST_F(HistoryLogTest, AFileThatCannotBeReadHoldsNothingAndGetsNothingWritten) {
    file.Text = kHistoryFileStart + HistoryLine(a);
    file.Unreadable = true;
    EXPECT_TRUE(log.Load(kNow).Records.empty());
    EXPECT_FALSE(log.Append(b));
    EXPECT_TRUE(log.Pending());
    file.Unreadable = false;
    EXPECT_TRUE(log.Flush());
    EXPECT_EQ(file.Text, kHistoryFileStart + HistoryLine(a) + HistoryLine(b));
}

TEST_F(HistoryLogTest, LinesOlderThanTwoYearsGoAtLoadByARewrite) {
    const TConnectionRecord old = Connection(kNow - kHistoryKeepSeconds - 1);
    file.Text = kHistoryFileStart + HistoryLine(old) + HistoryLine(a) + HistoryLine(b).substr(0, 20);
    EXPECT_EQ(log.Load(kNow).Records, (std::vector<TConnectionRecord>{a}));
    EXPECT_EQ(file.Replaced, 1);
    EXPECT_EQ(file.Text, kHistoryFileStart + HistoryLine(a));
    EXPECT_TRUE(log.Append(c));
    EXPECT_EQ(file.Text, kHistoryFileStart + HistoryLine(a) + HistoryLine(c));

    // Nothing old at the next start: no rewrite.
    THistoryLog again(file);
    again.Load(kNow);
    EXPECT_EQ(file.Replaced, 1);
}

TEST_F(HistoryLogTest, ARewriteThatCannotBeDoneWaitsForTheNextStart) {
    const TConnectionRecord old = Connection(kNow - kHistoryKeepSeconds - 1);
    const std::string before = kHistoryFileStart + HistoryLine(old) + HistoryLine(a) + HistoryLine(b).substr(0, 20);
    file.Text = before;
    file.Refuse = true;
    const THistoryRead read = log.Load(kNow);
    EXPECT_EQ(read.Records, (std::vector<TConnectionRecord>{a}));
    EXPECT_TRUE(read.Torn);
    EXPECT_EQ(file.Text, before);
    file.Refuse = false;
    EXPECT_TRUE(log.Append(c));  // after the torn line's line end
    EXPECT_EQ(ReadHistory(file.Text).Records, (std::vector<TConnectionRecord>{old, a, c}));
}

}  // namespace
}  // namespace quorvel
