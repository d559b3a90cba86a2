// Whole-process tests of the history file: Quorvel.exe under Wine with a file the test
// made, large and hostile, with the file held shut by another program when it ends, and
// with the folder for local application data moved where it can or cannot be used.
// Judged by the window title's countdown, the window's words and the files on the disk.
#include <windows.h>

#include <gtest/gtest.h>

#include "../support/LocalAppData.h"
#include "../support/Program.h"
#include "../support/SettingsKey.h"
#include "../support/WaitFor.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace quorvel::test;

const char kHeader[] =
    "\xEF\xBB\xBF"
    "Start,End,Length,Ended,Start known,Timed by,Router,Address before,Address after\r\n";
// Lines as the program writes them: one over two years old, one of last week.
const char kOld[] = "2022-03-01T04:12:09+01:00,2022-03-02T04:12:07+01:00,23:59:58,cut,yes,this computer,,,\r\n";
const char kRecent[] = "2026-12-08T04:12:09+01:00,2026-12-09T04:12:07+01:00,23:59:58,cut,yes,this computer,,,\r\n";
// What the program writes of the connection up (under Wine there always is one) at Exit.
const char kStillRunning[] = ",still running,no,this computer,";

std::string LocalFolder() {
    char folder[MAX_PATH] = {};
    GetEnvironmentVariableA("LOCALAPPDATA", folder, MAX_PATH);
    return std::string(folder) + "\\Quorvel";
}

// Straight from the disk; empty when there is no file.
std::string Bytes(const std::wstring& path) {
    std::string text;
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return text;
    std::string piece(1 << 20, '\0');
    DWORD n = 0;
    while (ReadFile(f, piece.data(), static_cast<DWORD>(piece.size()), &n, nullptr) && n > 0) text.append(piece, 0, n);
    CloseHandle(f);
    return text;
}
std::string Bytes(const std::string& path) { return Bytes(Wide(path)); }

void Put(const std::string& path, const std::string& bytes) {
    CreateDirectoryA(LocalFolder().c_str(), nullptr);
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_EQ(written, bytes.size());
    CloseHandle(f);
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

// The title counts down: "H:MM:SS remaining".
bool CountingDown(const TProgram& program) {
    HWND app = program.AppWindow();
    return app != nullptr && WaitFor([&] {
        const std::string title = TextOf(app);
        int h = 0, m = 0, s = 0;
        char rest[16] = {};
        return std::sscanf(title.c_str(), "%d:%2d:%2d %15s", &h, &m, &s, rest) == 4 && std::string(rest) == "remaining";
    });
}

// Exit from the tray menu, and the program's end awaited.
void ExitAndWait(const TProgram& program) {
    HWND main = program.MainWindow();
    const HWND tray = program.TrayWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExitByMenu(tray));
    DWORD code = 1;
    ASSERT_TRUE(program.Ended(code));
    EXPECT_EQ(code, 0u);
}

class HistoryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        StoreQuietSettings();
        Clean();
    }
    void TearDown() override { Clean(); }
    void Clean() {
        DeleteFileA(log_.c_str());
        DeleteFileA(pending_.c_str());
    }

    const std::string log_ = LocalFolder() + "\\history.csv";
    const std::string pending_ = LocalFolder() + "\\history-pending.csv";
};

// Thirty lines of a million commas, junk, a later version's line, a torn last line: the
// countdown comes, the old lines go at the trim, and every line the program cannot read
// stays as it stood; at Exit the connection's line follows the torn one on a line of its
// own.
TEST_F(HistoryFileTest, AHostileFileNeitherHoldsTheStartNorLosesTheLinesItCannotRead) {
    std::string commas;
    for (int i = 0; i < 30; ++i) commas += std::string(1 << 20, ',') + "\r\n";
    std::string later = kRecent;
    later.insert(later.size() - 2, ",a column of a later version");
    const std::string kept = commas + "junk another tool wrote\r\n" + later + kRecent;
    const std::string torn = "2026-12-10T04:12:09+01:00,2026-12-11T0";
    Put(log_, kHeader + std::string(kOld) + kept + kOld + torn);

    TProgram program;
    ASSERT_TRUE(CountingDown(program)) << "no countdown";
    EXPECT_TRUE(Bytes(log_) == kHeader + kept + torn) << "the trim: old lines gone, everything else as it stood";
    ExitAndWait(program);

    const std::string after = Bytes(log_);
    ASSERT_GT(after.size(), (kHeader + kept + torn).size());
    EXPECT_TRUE(after.compare(0, (kHeader + kept + torn).size(), kHeader + kept + torn) == 0);
    const std::string added = after.substr((kHeader + kept + torn).size());
    EXPECT_EQ(added.substr(0, 2), "\r\n") << "the torn line ended first";
    EXPECT_EQ(Count(added, kStillRunning), 1) << added;
    EXPECT_EQ(added.substr(added.size() - 2), "\r\n");
}

// A spreadsheet holds the file (others may read it, none may write) when Quorvel ends: the
// connection's line waits beside it, and the next start writes it into the file.
TEST_F(HistoryFileTest, TheLineOfAFileHeldShutAtExitGoesIntoItAtTheNextStart) {
    const std::string before = kHeader + std::string(kRecent);
    Put(log_, before);
    {
        TProgram program;
        ASSERT_TRUE(CountingDown(program)) << "no countdown";
        HANDLE sheet = CreateFileA(log_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(sheet, INVALID_HANDLE_VALUE);
        ExitAndWait(program);
        CloseHandle(sheet);
    }
    EXPECT_EQ(Bytes(log_), before) << "held shut";
    EXPECT_EQ(Count(Bytes(pending_), kStillRunning), 1) << "the line waits beside it";

    TProgram program;
    ASSERT_TRUE(CountingDown(program)) << "no countdown";
    EXPECT_TRUE(WaitFor([&] { return !Exists(pending_); })) << "written after the first countdown";
    const std::string after = Bytes(log_);
    EXPECT_EQ(after.substr(0, before.size()), before);
    EXPECT_EQ(Count(after, kStillRunning), 1) << "written at the start, once";
    ExitAndWait(program);
    EXPECT_EQ(Count(Bytes(log_), kStillRunning), 2) << "and this run's at its end";
}

// The texts of the main window's labels, on the pages shown so far.
std::vector<std::string> Lines(HWND main) {
    std::vector<std::string> lines;
    for (HWND c = FindWindowExA(main, nullptr, "Static", nullptr); c != nullptr;
         c = FindWindowExA(main, c, "Static", nullptr))
        lines.push_back(TextOf(c));
    return lines;
}

bool Shows(HWND main, const std::string& text) {
    const std::vector<std::string> lines = Lines(main);
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// The folder for local application data moved as Windows moves it (the program started
// with LOCALAPPDATA the same): to one that is missing, which is made and takes the
// history; and to ones that cannot be used, where nothing is written anywhere, the
// working directory least of all, and the status line and the History page say so.
TEST_F(HistoryFileTest, TheHistoryGoesToTheKnownFolderOrNowhere) {
    const std::wstring moved = TempFolder(L"qv-moved-local");
    const std::wstring work = TempFolder(L"qv-work");
    const struct {
        const char* what;
        std::wstring folder;
        const char* page;  // the History page's first line when the history is not kept
    } cases[] = {
        {"a folder that is missing", moved + L"\\AppData\\Local", nullptr},
        {"relative", L"rel", "The history cannot be kept: no usable folder (rel)"},
        {"the working directory", L".", "The history cannot be kept: no usable folder (.)"},
        {"on a drive that is not", L"Q:\\nowhere", "The history cannot be kept: no usable folder (Q:\\nowhere)"},
    };
    ASSERT_EQ(GetDriveTypeW(L"Q:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR)) << "the test needs a drive Q: that is not";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(moved);
        RemoveTree(work);
        ASSERT_TRUE(CreateDirectoryW(work.c_str(), nullptr));
        {
            TLocalAppDataRedirect redirect(c.folder);
            wchar_t before[MAX_PATH] = {};
            GetCurrentDirectoryW(MAX_PATH, before);
            SetCurrentDirectoryW(work.c_str());
            TProgram program;
            SetCurrentDirectoryW(before);
            ASSERT_TRUE(CountingDown(program)) << "no countdown";
            if (c.page != nullptr) {
                HWND main = program.MainWindow();
                ASSERT_NE(main, nullptr);
                PostMessageA(program.TrayWindow(), kTrayMessage, 100, WM_LBUTTONDBLCLK);
                EXPECT_TRUE(WaitFor([&] { return Shows(main, "The history cannot be kept"); }))
                    << "the status line does not say so";
                HWND tabs = nullptr;
                ASSERT_TRUE(WaitFor([&] { return (tabs = FindWindowExA(main, nullptr, "SysTabControl32", nullptr)); }));
                for (int page = 1; page < 5; ++page) PostMessageA(tabs, WM_KEYDOWN, VK_RIGHT, 0);
                EXPECT_TRUE(WaitFor([&] { return Shows(main, c.page); })) << "the History page does not say so";
            }
            ExitAndWait(program);
        }
        const std::wstring kept = c.folder + L"\\Quorvel\\history.csv";
        if (c.page == nullptr) {
            EXPECT_EQ(Count(Bytes(kept), kStillRunning), 1) << "the history is not in the folder moved to";
        }
        EXPECT_TRUE(FolderEntries(work).empty()) << "something was written in the working directory";
        EXPECT_FALSE(Exists(log_)) << "the history went where the folder was before";
        EXPECT_FALSE(Exists(pending_));
    }
    RemoveTree(moved);
    RemoveTree(work);
}

}  // namespace
