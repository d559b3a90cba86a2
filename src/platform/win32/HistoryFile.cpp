#include "platform/win32/HistoryFile.h"

#include <windows.h>
// The known folder's GUID defined here, alone kept by the linker: libuuid would bring
// every GUID it has.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <utility>

#include "base/Handles.h"
#include "base/SystemLibrary.h"

namespace quorvel {

namespace {

// Two years of lines are a few hundred KB; a file far beyond that is not one of ours.
constexpr LONGLONG kMaxFile = 64LL * 1024 * 1024;

TKernelHandle Open(const std::wstring& path, DWORD access, DWORD share, DWORD disposition) {
    HANDLE file = CreateFileW(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return TKernelHandle(file == INVALID_HANDLE_VALUE ? nullptr : file);
}

// All of the bytes, then on the disk.
bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 20) ? (1u << 20) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return FlushFileBuffers(file) != FALSE;
}

}  // namespace

std::optional<std::string> TWinHistoryFile::Read() {
    const TKernelHandle file =
        Open(path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (!file) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::string();
        return std::nullopt;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxFile) return std::nullopt;
    std::string text(static_cast<std::size_t>(size.QuadPart), '\0');
    std::size_t have = 0;
    while (have < text.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), text.data() + have, static_cast<DWORD>(text.size() - have), &read, nullptr))
            return std::nullopt;
        if (read == 0) break;  // shorter now than it was a moment ago
        have += read;
    }
    text.resize(have);
    return text;
}

// FILE_APPEND_DATA alone: every write lands at the end, and nothing before it can be
// touched.
bool TWinHistoryFile::Append(std::string_view bytes) {
    if (!MakeFolder()) return false;
    const TKernelHandle file = Open(path_, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS);
    return file && WriteAll(file.get(), bytes);
}

// The new file is whole and on the disk before it takes the old one's name; the rename is
// written through before it returns. A failure leaves the old file and no temporary one.
bool TWinHistoryFile::Replace(std::string_view bytes) {
    if (!MakeFolder()) return false;
    const std::wstring temporary = path_ + L".tmp";
    bool written = false;
    {
        const TKernelHandle file = Open(temporary, GENERIC_WRITE, 0, CREATE_ALWAYS);
        if (!file) return false;
        written = WriteAll(file.get(), bytes);
    }
    if (written &&
        MoveFileExW(temporary.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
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

}  // namespace quorvel
