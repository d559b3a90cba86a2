// The connection history's file on the disk, %LOCALAPPDATA%\Quorvel\history.csv, and the
// place it has.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/Log.h"

namespace quorvel {

// Opened for each read or write and closed again at once, so that another program may open
// it at any time: while it is open here, others may read it (and read, write or rename it
// while it is read). A program that holds it without letting others write (a spreadsheet
// that has it open) makes an append fail until it lets go; the log keeps the line till then.
class TWinHistoryFile final : public IHistoryFile {
public:
    explicit TWinHistoryFile(std::wstring path) : path_(std::move(path)) {}

    bool Read(const std::function<void(std::string_view)>& each) override;
    std::optional<std::string> Tail() override;
    bool Append(std::string_view bytes) override;
    bool Replace(std::string_view bytes) override;
    bool Drop(const std::vector<TByteRange>& ranges) override;
    bool Remove() override;

    const std::wstring& Path() const { return path_; }

private:
    bool MakeFolder();
    // Writes a temporary file by `write`, then gives it the file's name.
    bool ReplaceBy(const std::function<bool(HANDLE)>& write);
    std::wstring path_;
};

// Where the history has no folder: it reads as empty, takes every line and keeps none.
class TNoHistoryFile final : public IHistoryFile {
public:
    bool Read(const std::function<void(std::string_view)>&) override { return true; }
    std::optional<std::string> Tail() override { return std::string(); }
    bool Append(std::string_view) override { return true; }
    bool Replace(std::string_view) override { return true; }
    bool Drop(const std::vector<TByteRange>&) override { return true; }
    bool Remove() override { return true; }
};

// The history's place: our folder in the one Windows names for the user's local application
// data (the known folder, wherever it is redirected; not the LOCALAPPDATA variable), both
// made when missing.
struct THistoryPlace {
    // ...\Quorvel\history.csv; empty when there is no usable folder: Windows names none, or
    // one that is not absolute (a drive's C:\... or a share's \\server\share...), or one
    // that cannot be made.
    std::wstring File;
    std::wstring Named;  // the folder as Windows named it; empty when it named none
};
THistoryPlace HistoryPlace();
// Beside it, the lines that it refused when the program ended, for the next start.
std::wstring HistoryPendingPath(const std::wstring& historyPath);

}  // namespace quorvel
