#include "win32/HistoryFile.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>

#include "base/Handles.h"

namespace quorvel {

namespace {

// Two years of lines are a few hundred KB; a file far beyond that is not one of ours.
constexpr LONGLONG kMaxFile = 64LL * 1024 * 1024;
// What is read or copied at a time.
constexpr DWORD kPiece = 64 * 1024;

TKernelHandle Open(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
    HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return TKernelHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// Opened to be read while the program may write it.
TKernelHandle OpenToRead(const std::wstring& path) {
    return Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
}

// A file, or its folder, not there yet: no history so far, not a failure.
bool NotThere() {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// All of the bytes.
bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

// Read in pieces: what is in memory stays small however large the file.
bool TWinHistoryFile::Read(const std::function<void(std::string_view)>& each) {
    const TKernelHandle file = OpenToRead(path_);
    if (!file) return NotThere();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxFile) return false;
    std::string piece(kPiece, '\0');
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file.get(), piece.data(), kPiece, &read, nullptr)) return false;
        if (read == 0) return true;
        each(std::string_view(piece.data(), read));
    }
}

std::optional<std::string> TWinHistoryFile::Tail() {
    const TKernelHandle file = OpenToRead(path_);
    if (!file) {
        if (NotThere()) return std::string();
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return std::nullopt;
    if (size.QuadPart == 0) return std::string();
    LARGE_INTEGER last{};
    last.QuadPart = size.QuadPart - 1;
    char byte = 0;
    DWORD read = 0;
    if (!SetFilePointerEx(file.get(), last, nullptr, FILE_BEGIN) || !ReadFile(file.get(), &byte, 1, &read, nullptr) ||
        read != 1)
        return std::nullopt;
    return std::string(1, byte);
}

// FILE_APPEND_DATA alone: every write lands at the end, and nothing before it can be
// touched.
bool TWinHistoryFile::Append(std::string_view bytes) {
    if (!MakeFolder()) return false;
    const TKernelHandle file = Open(path_, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS);
    return file && WriteAll(file.get(), bytes) && FlushFileBuffers(file.get()) != FALSE;
}

// The new file is whole and on the disk before it takes the old one's name; the rename is
// written through before it returns. A failure leaves the old file and no temporary one.
bool TWinHistoryFile::ReplaceBy(const std::function<bool(HANDLE)>& write) {
    if (!MakeFolder()) return false;
    const std::wstring temporary = path_ + L".tmp";
    bool written = false;
    {
        const TKernelHandle file = Open(temporary, GENERIC_WRITE, 0, CREATE_ALWAYS);
        if (!file) return false;
        written = write(file.get()) && FlushFileBuffers(file.get()) != FALSE;
    }
    if (written &&
        MoveFileExW(temporary.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}

bool TWinHistoryFile::Replace(std::string_view bytes) {
    return ReplaceBy([&](HANDLE file) { return WriteAll(file, bytes); });
}

// Copied in pieces past the ranges, to its end as it is now; closed again before its copy
// takes its name.
bool TWinHistoryFile::Drop(const std::vector<TByteRange>& ranges) {
    return ReplaceBy([&](HANDLE to) {
        const TKernelHandle from = OpenToRead(path_);
        if (!from) return false;
        std::string piece(kPiece, '\0');
        std::uint64_t at = 0;
        auto next = ranges.begin();
        for (;;) {
            DWORD read = 0;
            if (!ReadFile(from.get(), piece.data(), kPiece, &read, nullptr)) return false;
            if (read == 0) return true;
            std::string_view bytes(piece.data(), read);
            while (!bytes.empty()) {
                while (next != ranges.end() && at >= next->Offset + next->Size) ++next;
                if (next != ranges.end() && at >= next->Offset) {  // inside a range: skipped
                    const std::uint64_t skip = std::min<std::uint64_t>(bytes.size(), next->Offset + next->Size - at);
                    bytes.remove_prefix(static_cast<std::size_t>(skip));
                    at += skip;
                    continue;
                }
                const std::uint64_t keep = next == ranges.end()
                                               ? bytes.size()
                                               : std::min<std::uint64_t>(bytes.size(), next->Offset - at);
                if (!WriteAll(to, bytes.substr(0, static_cast<std::size_t>(keep)))) return false;
                bytes.remove_prefix(static_cast<std::size_t>(keep));
                at += keep;
            }
        }
    });
}

bool TWinHistoryFile::Remove() {
    return DeleteFileW(path_.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ||
           GetLastError() == ERROR_PATH_NOT_FOUND;
}

// The file's own folder; the one above it (the user's local application data) is the
// system's.
bool TWinHistoryFile::MakeFolder() {
    const std::size_t slash = path_.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return true;
    const std::wstring folder = path_.substr(0, slash);
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

namespace {

// How much of an absolute path is its root: C:\ or \\server\share; 0 for a path that is
// not absolute (rel, ., C:rel, \rel), which would be taken from the working directory.
std::size_t RootLength(std::wstring_view path) {
    if (path.size() >= 3 && ((path[0] | 0x20) >= L'a' && (path[0] | 0x20) <= L'z') && path[1] == L':' &&
        path[2] == L'\\')
        return 3;
    if (path.size() < 5 || path[0] != L'\\' || path[1] != L'\\') return 0;
    const std::size_t server = path.find(L'\\', 2);
    if (server == std::wstring_view::npos || server == 2 || server + 1 == path.size()) return 0;
    const std::size_t share = path.find(L'\\', server + 1);
    return share == std::wstring_view::npos ? path.size() : share;
}

// The folder and those above it that are missing, below the root.
bool MakeFolders(const std::wstring& folder, std::size_t root) {
    if (CreateDirectoryW(folder.c_str(), nullptr)) return true;
    DWORD error = GetLastError();
    if (error == ERROR_PATH_NOT_FOUND) {
        const std::size_t slash = folder.find_last_of(L'\\');
        if (slash == std::wstring::npos || slash <= root || !MakeFolders(folder.substr(0, slash), root)) return false;
        if (CreateDirectoryW(folder.c_str(), nullptr)) return true;
        error = GetLastError();
    }
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    return error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// The folder as it is named now, neither verified nor made by the shell: its making would
// make a relative one (C:rel) before it could be refused, and brings ole32 along; the
// folder that exists, as always but the first time, costs one call here.
THistoryPlace HistoryPlace() {
    THistoryPlace place;
    wchar_t named[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_DONT_VERIFY, nullptr, SHGFP_TYPE_CURRENT,
                                named)))
        return place;
    place.Named = named;
    const std::size_t root = RootLength(place.Named);
    if (root == 0) return place;
    std::wstring folder = place.Named;
    if (folder.back() != L'\\') folder += L'\\';
    folder += L"Quorvel";
    if (!MakeFolders(folder, root)) return place;
    place.File = folder + L"\\history.csv";
    return place;
}

std::wstring HistoryPendingPath(const std::wstring& historyPath) {
    const std::size_t slash = historyPath.find_last_of(L"\\/");
    return historyPath.substr(0, slash == std::wstring::npos ? 0 : slash + 1) + L"history-pending.csv";
}

}  // namespace quorvel
