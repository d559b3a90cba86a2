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

// Only what the program can read and knows to be old is its to drop: junk, a line over the
// cap, a line of a later version, a torn last line stay as they stand, and it is all one
// pass over the file.
TEST_F(HistoryLogTest, LinesOlderThanTwoYearsGoAtLoadByARewriteAndEveryOtherLineStays) {
    const TConnectionRecord old = Connection(kNow - kHistoryKeepSeconds - 1);
    const TConnectionRecord kept = Connection(kNow - kHistoryKeepSeconds);
    std::string later = HistoryLine(a);
    later.insert(later.size() - 2, ",a later version's column");
    const std::string huge(1 << 20, ',');
    std::string lfOnly = HistoryLine(kept);
    lfOnly.replace(lfOnly.size() - 2, 2, "\n");
    const std::string torn = HistoryLine(b).substr(0, 20);
    file.Text = kHistoryFileStart + HistoryLine(old) + "junk, another tool's\r\n" + lfOnly + huge + "\r\n" +
                HistoryLine(old) + later + torn;
    const THistoryRead read = log.Load(kNow);
    EXPECT_EQ(read.Records, (std::vector<TConnectionRecord>{kept, a}));
    EXPECT_EQ(read.Skipped, 2u);
    EXPECT_TRUE(read.Torn);
    EXPECT_EQ(file.Reads, 1);
    EXPECT_EQ(file.Replaced, 1);
    EXPECT_EQ(file.Text, std::string(kHistoryFileStart) + "junk, another tool's\r\n" + lfOnly + huge + "\r\n" + later + torn);
    EXPECT_TRUE(log.Append(c));
    EXPECT_EQ(ReadHistory(file.Text).Records, (std::vector<TConnectionRecord>{kept, a, c}));

    // Nothing old at the next start: no rewrite.
    THistoryLog again(file);
    again.Load(kNow);
    EXPECT_EQ(file.Replaced, 1);

    // A file of nothing but old lines is emptied, and the next line gets the header.
    file.Text = HistoryLine(old) + HistoryLine(old);
    THistoryLog emptied(file);
    EXPECT_TRUE(emptied.Load(kNow).Records.empty());
    EXPECT_EQ(file.Text, "");
    EXPECT_TRUE(emptied.Append(c));
    EXPECT_EQ(file.Text, kHistoryFileStart + HistoryLine(c));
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

// The lines that waited from the last run, taken in at the start's second step, after its
// first countdown: each lands once, in the order it waited, after what the file holds, and
// their file goes once all are in.
TEST_F(HistoryLogTest, TheLinesThatWaitedLandOnceAndInTheirOrder) {
    const std::string start = kHistoryFileStart, A = HistoryLine(a), B = HistoryLine(b), C = HistoryLine(c);
    struct TCase {
        const char* Name;
        std::string File, Pending;  // no pending file when empty
        std::string FileAfter;
        std::string Taken;  // the lines of the records taken in
    };
    const TCase cases[] = {
        {"appended in the order they waited", start + A, C + B, start + A + C + B, C + B},
        {"a new file gets the header first", "", B, start + B, B},
        {"a line that waited twice lands once", start + A, B + C + B + C, start + A + B + C, B + C},
        {"a line the file holds already is not written again", start + A + B, B + C, start + A + B + C, C},
        {"all held already: nothing written", start + A + B + C, C + A, start + A + B + C, ""},
        {"what is no record's line does not wait", start + A, "junk\r\n" + B + C.substr(0, 20), start + A + B, B},
        {"after a torn last line, on a line of their own", start + A + B.substr(0, 20), C,
         start + A + B.substr(0, 20) + "\r\n" + C, C},
        {"none waited", start + A, "", start + A, ""},
    };
    const auto lines = [](const std::vector<TConnectionRecord>& records) {
        std::string text;
        for (const TConnectionRecord& r : records) text += HistoryLine(r);
        return text;
    };
    for (const TCase& t : cases) {
        SCOPED_TRACE(t.Name);
        FakeFile history, pending;
        history.Text = t.File;
        pending.Text = t.Pending;
        pending.Exists = !t.Pending.empty();
        THistoryLog log2(history, &pending);
        log2.Load(kNow);
        EXPECT_EQ(pending.Reads, 0) << "the first countdown does not wait for them";
        EXPECT_EQ(lines(log2.TakePending()), t.Taken);
        EXPECT_TRUE(log2.TakePending().empty()) << "taken once";
        EXPECT_EQ(history.Text, t.FileAfter);
        EXPECT_FALSE(log2.Pending());
        EXPECT_FALSE(pending.Exists);
        EXPECT_EQ(history.Reads, t.Pending.empty() ? 1 : 2) << "read again only when lines waited";
    }
}

// The file held shut when the program ends: the lines that wait go beside it, and the next
// start appends them and removes the pending file; a file still held keeps them waiting,
// ahead of that run's own.
TEST_F(HistoryLogTest, LinesTheFileRefusedAtTheEndAreWrittenAtTheNextStart) {
    FakeFile pending;
    pending.Exists = false;
    file.Text = kHistoryFileStart + HistoryLine(a);
    {
        THistoryLog first(file, &pending);
        first.Load(kNow);
        first.TakePending();
        file.Refuse = true;
        EXPECT_FALSE(first.Append(b));
        EXPECT_TRUE(first.Keep());
    }
    EXPECT_EQ(pending.Text, HistoryLine(b));

    // Still held at the next start, whose own line comes before the last run's are taken in.
    {
        THistoryLog second(file, &pending);
        EXPECT_EQ(second.Load(kNow).Records, (std::vector<TConnectionRecord>{a}));
        EXPECT_FALSE(second.Append(c));
        EXPECT_EQ(second.TakePending(), (std::vector<TConnectionRecord>{b}));
        EXPECT_TRUE(second.Pending());
        EXPECT_TRUE(second.Keep());
    }
    EXPECT_EQ(pending.Text, HistoryLine(b) + HistoryLine(c));

    file.Refuse = false;
    THistoryLog third(file, &pending);
    EXPECT_EQ(third.Load(kNow).Records, (std::vector<TConnectionRecord>{a}));
    EXPECT_EQ(third.TakePending(), (std::vector<TConnectionRecord>{b, c}));
    EXPECT_FALSE(third.Pending());
    EXPECT_EQ(file.Text, kHistoryFileStart + HistoryLine(a) + HistoryLine(b) + HistoryLine(c));
    EXPECT_FALSE(pending.Exists);
}

// A pending file whose lines were not taken in (it cannot be read, or the program ends
// before its start's second step) is neither removed nor overwritten: its lines are added to.
TEST_F(HistoryLogTest, APendingFileNotTakenInIsAddedTo) {
    for (const bool unreadable : {true, false}) {
        SCOPED_TRACE(unreadable ? "it cannot be read" : "the end before the second step");
        FakeFile history, pending;
        pending.Text = HistoryLine(b);
        pending.Unreadable = unreadable;
        history.Text = kHistoryFileStart + HistoryLine(a);
        THistoryLog log2(history, &pending);
        EXPECT_EQ(log2.Load(kNow).Records, (std::vector<TConnectionRecord>{a}));
        if (unreadable) {
            EXPECT_TRUE(log2.TakePending().empty());
        }
        history.Refuse = true;
        EXPECT_FALSE(log2.Append(c));
        EXPECT_TRUE(log2.Keep());
        pending.Unreadable = false;
        EXPECT_EQ(pending.Text, HistoryLine(b) + HistoryLine(c));
    }
}

}  // namespace
}  // namespace quorvel
