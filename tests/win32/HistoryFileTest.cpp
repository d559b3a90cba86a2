// The history file on a real disk (the Wine prefix's), through the log as the program
// uses it, and beside other programs that hold it open.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Handles.h"
#include "base/Text.h"
#include "history/Log.h"
#include "win32/HistoryFile.h"

#include "../support/LocalAppData.h"

namespace quorvel {
namespace {

constexpr std::int64_t kNow = 1797304327;  // 2026-12-15T04:12:07+01:00

TConnectionRecord Connection(std::int64_t end, const char* router = "FRITZ!Box 7590") {
    TConnectionRecord r;
    r.Start = end - 86400 + 3;
    r.End = end;
    r.StartOffset = r.EndOffset = 3600;
    r.Ended = TConnectionEnd::Cut;
    r.TimedBy = TTimedBy::Router;
    r.Router = router;
    return r;
}

// A folder of its own for each test, outside the ANSI code page, with the file's folder
// not made yet.
class HistoryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
        folder_ = std::wstring(temp) + L"Qu\u00f6rvel \u03a9 " + std::to_wstring(GetCurrentProcessId()) + L"-" +
                  Widen(::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
        path_ = folder_ + L"\\Quorvel\\history.csv";
    }
    void TearDown() override {
        DeleteFileW(path_.c_str());
        DeleteFileW((path_ + L".tmp").c_str());
        DeleteFileW(HistoryPendingPath(path_).c_str());
        RemoveDirectoryW((folder_ + L"\\Quorvel").c_str());
        EXPECT_TRUE(RemoveDirectoryW(folder_.c_str())) << "something was left behind";
    }

    // Straight from the disk, not through the port under test.
    std::string Bytes() {
        const TKernelHandle file(Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE));
        std::string text(1 << 20, '\0');
        DWORD read = 0;
        EXPECT_TRUE(file && ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr));
        text.resize(read);
        return text;
    }
    void Put(const std::string& bytes) {
        CreateDirectoryW((folder_ + L"\\Quorvel").c_str(), nullptr);
        const TKernelHandle file(Open(GENERIC_WRITE, 0, CREATE_ALWAYS));
        DWORD written = 0;
        ASSERT_TRUE(file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }
    // Another program's handle; null when it cannot be had.
    HANDLE Open(DWORD access, DWORD share, DWORD disposition = OPEN_EXISTING) {
        HANDLE file = CreateFileW(path_.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        return file == INVALID_HANDLE_VALUE ? nullptr : file;
    }
    bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::wstring folder_, path_;
    const TConnectionRecord a = Connection(kNow - 2 * 86400, "=HYPERLINK(\"http://x\")"),
                            b = Connection(kNow - 86400, "Box \u00e9\u03a9"), c = Connection(kNow);
};

TEST_F(HistoryFileTest, LinesAreAppendedAndReadBack) {
    TWinHistoryFile file(path_);
    THistoryLog log(file);
    EXPECT_TRUE(log.Load(kNow).Records.empty());
    EXPECT_FALSE(Exists(path_));  // nothing written, nothing made
    EXPECT_TRUE(log.Append(a));
    EXPECT_TRUE(log.Append(b));
    EXPECT_EQ(Bytes(), kHistoryFileStart + HistoryLine(a) + HistoryLine(b));
    EXPECT_NE(Bytes().find(",\"'=HYPERLINK(\"\"http://x\"\")\","), std::string::npos);

    TWinHistoryFile again(path_);
    THistoryLog next(again);
    EXPECT_EQ(next.Load(kNow).Records, (std::vector<TConnectionRecord>{a, b}));
    EXPECT_TRUE(next.Append(c));
    EXPECT_EQ(ReadHistory(Bytes()).Records, (std::vector<TConnectionRecord>{a, b, c}));
}

TEST_F(HistoryFileTest, ATornLastLineIsSkippedAndNeverBreaksTheFile) {
    Put(kHistoryFileStart + HistoryLine(a) + HistoryLine(b).substr(0, 33));
    TWinHistoryFile file(path_);
    THistoryLog log(file);
    const THistoryRead read = log.Load(kNow);
    EXPECT_EQ(read.Records, (std::vector<TConnectionRecord>{a}));
    EXPECT_TRUE(read.Torn);
    EXPECT_TRUE(log.Append(c));
    const THistoryRead after = ReadHistory(Bytes());
    EXPECT_EQ(after.Records, (std::vector<TConnectionRecord>{a, c}));
    EXPECT_FALSE(after.Torn);
}

TEST_F(HistoryFileTest, AnotherProgramReadsWhileTheLogAppends) {
    Put(kHistoryFileStart + HistoryLine(a));
    // A viewer that follows the file as it grows.
    const TKernelHandle reader(Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
    ASSERT_TRUE(reader);
    std::string seen(4096, '\0');
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(reader.get(), seen.data(), static_cast<DWORD>(seen.size()), &read, nullptr));
    EXPECT_EQ(seen.substr(0, read), kHistoryFileStart + HistoryLine(a));

    TWinHistoryFile file(path_);
    THistoryLog log(file);
    EXPECT_EQ(log.Load(kNow).Records.size(), 1u);
    EXPECT_TRUE(log.Append(b));
    ASSERT_TRUE(ReadFile(reader.get(), seen.data(), static_cast<DWORD>(seen.size()), &read, nullptr));
    EXPECT_EQ(seen.substr(0, read), HistoryLine(b));
}

TEST_F(HistoryFileTest, AProgramThatHoldsItWithoutLettingOthersWriteOnlyDelaysTheLine) {
    Put(kHistoryFileStart + HistoryLine(a));
    TWinHistoryFile file(path_);
    THistoryLog log(file);
    log.Load(kNow);
    {
        // As a spreadsheet holds the file it has open.
        const TKernelHandle sheet(Open(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ));
        ASSERT_TRUE(sheet);
        EXPECT_FALSE(log.Append(b));
        EXPECT_TRUE(log.Pending());
        std::string text;  // it can still be read
        EXPECT_TRUE(file.Read([&](std::string_view piece) { text += piece; }));
        EXPECT_EQ(ReadHistory(text).Records.size(), 1u);
    }
    EXPECT_TRUE(log.Flush());
    EXPECT_TRUE(log.Append(c));
    EXPECT_EQ(Bytes(), kHistoryFileStart + HistoryLine(a) + HistoryLine(b) + HistoryLine(c));
}

// The rewrite copies the file past the old lines, in pieces: junk longer than a piece
// before, between and after them stays as it stands, and so does a torn last line.
TEST_F(HistoryFileTest, LinesOlderThanTwoYearsGoByARewriteThroughATemporaryFile) {
    const TConnectionRecord old = Connection(kNow - kHistoryKeepSeconds - 60);
    const std::string junk = std::string(150000, ',') + "\r\n";
    const std::string torn = HistoryLine(b).substr(0, 20);
    const std::string before =
        kHistoryFileStart + HistoryLine(old) + junk + HistoryLine(old) + HistoryLine(a) + junk + HistoryLine(old) + torn;
    Put(before);
    {
        // A program that holds it open: the rewrite waits for the next start.
        const TKernelHandle sheet(Open(GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE));
        ASSERT_TRUE(sheet);
        TWinHistoryFile file(path_);
        THistoryLog log(file);
        EXPECT_EQ(log.Load(kNow).Records, (std::vector<TConnectionRecord>{a}));
        EXPECT_EQ(Bytes(), before);
        EXPECT_FALSE(Exists(path_ + L".tmp"));
    }
    TWinHistoryFile file(path_);
    THistoryLog log(file);
    EXPECT_EQ(log.Load(kNow).Records, (std::vector<TConnectionRecord>{a}));
    const std::string after = kHistoryFileStart + junk + HistoryLine(a) + junk + torn;
    EXPECT_EQ(Bytes(), after);
    EXPECT_TRUE(log.Append(c));
    EXPECT_EQ(Bytes(), after + "\r\n" + HistoryLine(c));
    EXPECT_FALSE(Exists(path_ + L".tmp"));
}

// Held shut at the end: the line waits in history-pending.csv beside it, and goes into the
// file at the next start that can write it.
TEST_F(HistoryFileTest, ALineTheFileRefusedAtTheEndWaitsBesideIt) {
    Put(kHistoryFileStart + HistoryLine(a));
    const std::wstring pendingPath = HistoryPendingPath(path_);
    EXPECT_EQ(pendingPath, folder_ + L"\\Quorvel\\history-pending.csv");
    TWinHistoryFile file(path_), pending(pendingPath);
    {
        THistoryLog log(file, &pending);
        log.Load(kNow);
        const TKernelHandle sheet(Open(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ));
        ASSERT_TRUE(sheet);
        EXPECT_FALSE(log.Append(b));
        EXPECT_TRUE(log.Keep());
    }
    EXPECT_TRUE(Exists(pendingPath));
    THistoryLog next(file, &pending);
    EXPECT_EQ(next.Load(kNow).Records, (std::vector<TConnectionRecord>{a}));
    EXPECT_EQ(next.TakePending(), (std::vector<TConnectionRecord>{b}));
    EXPECT_EQ(Bytes(), kHistoryFileStart + HistoryLine(a) + HistoryLine(b));
    EXPECT_FALSE(Exists(pendingPath));
    EXPECT_FALSE(Exists(pendingPath + L".tmp"));
}

// The file lives in our folder in the known folder for local application data, wherever
// Windows redirects it, and not where LOCALAPPDATA says; a folder that is missing is made.
// A folder that is not absolute, or cannot be made, gives no file, and nothing is made: in
// the working directory or anywhere.
TEST_F(HistoryFileTest, TheFileLivesInTheKnownFolderForLocalApplicationData) {
    wchar_t known[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, known), S_OK);
    ASSERT_EQ(GetDriveTypeW(L"Q:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR)) << "the test needs a drive Q: that is not";
    const std::wstring missing = folder_ + L"\\Local\\AppData";
    const struct {
        const char* what;
        std::optional<std::wstring> redirected;  // the known folder moved there, or left
        std::wstring file;                       // the history's file, or none
    } cases[] = {
        {"as it is", std::nullopt, std::wstring(known) + L"\\Quorvel\\history.csv"},
        {"moved to a folder that is missing", missing, missing + L"\\Quorvel\\history.csv"},
        {"moved to a drive's root", L"C:\\", L"C:\\Quorvel\\history.csv"},
        {"relative", L"rel", L""},
        {"the working directory", L".", L""},
        {"relative to a drive's working directory", L"C:rel", L""},
        {"relative to the working directory's drive", L"\\rel", L""},
        {"on a drive that is not", L"Q:\\nowhere", L""},
    };
    const std::wstring work = folder_ + L"\\work";
    ASSERT_TRUE(CreateDirectoryW(work.c_str(), nullptr));
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(work.c_str()));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        THistoryPlace place;
        {
            std::optional<test::TLocalAppDataRedirect> redirect;
            if (row.redirected) redirect.emplace(*row.redirected);
            SetEnvironmentVariableW(L"LOCALAPPDATA", L"Q:\\elsewhere");
            place = HistoryPlace();
        }
        EXPECT_EQ(Narrow(place.File), Narrow(row.file));
        EXPECT_EQ(Narrow(place.Named), Narrow(row.redirected.value_or(known)));
        if (!row.file.empty()) {
            const std::wstring quorvel = row.file.substr(0, row.file.rfind(L'\\'));
            EXPECT_NE(GetFileAttributesW(quorvel.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << "the folder is made";
        }
        EXPECT_TRUE(test::FolderEntries(work).empty()) << "something was made in the working directory";
        EXPECT_EQ(GetFileAttributesW(L"C:\\rel"), INVALID_FILE_ATTRIBUTES) << "made on C:";
        if (row.redirected == L"C:\\") RemoveDirectoryW(L"C:\\Quorvel");
    }
    SetCurrentDirectoryW(before);
    test::RemoveTree(folder_ + L"\\Local");
    RemoveDirectoryW(work.c_str());
}

}  // namespace
}  // namespace quorvel
