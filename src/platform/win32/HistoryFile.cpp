#include "platform/win32/HistoryFile.h"

#include <windows.h>
// The known folder's GUID defined here, alone kept by the linker: libuuid would bring
// every GUID it has.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/Handles.h"
#include "base/SystemLibrary.h"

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
    const TKernelHandle file =
        Open(path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (!file) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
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
    const TKernelHandle file =
        Open(path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (!file) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::string();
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
        const TKernelHandle from =
            Open(path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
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

// LOCALAPPDATA is what Windows sets at logon from the known folder; asking the shell for
// the folder itself stands in where it is missing (and brings ole32 to free the answer,
// which a start of the program otherwise does without).
std::wstring HistoryFilePath() {
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", folder.data(), static_cast<DWORD>(folder.size()));
        if (n < folder.size()) {
            folder.resize(n);
            break;
        }
        folder.resize(n);
    }
    if (folder.empty()) {
        PWSTR known = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known))) folder = known;
        static const auto free = SystemFunction<decltype(&CoTaskMemFree)>(L"ole32.dll", "CoTaskMemFree");
        if (known != nullptr && free != nullptr) free(known);
    }
    if (folder.empty()) return {};
    if (folder.back() != L'\\') folder += L'\\';
    return folder + L"Quorvel\\history.csv";
}

std::wstring HistoryPendingPath(const std::wstring& historyPath) {
    const std::size_t slash = historyPath.find_last_of(L"\\/");
    return historyPath.substr(0, slash == std::wstring::npos ? 0 : slash + 1) + L"history-pending.csv";
}

}  // namespace quorvel
