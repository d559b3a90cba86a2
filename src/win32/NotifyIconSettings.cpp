/*
 * Lists and changes per-program subkeys of one registry tree under HKEY_CURRENT_USER, and gives
 * the path helpers needed to match a program with its subkey. A subkey name returned by Icons is
 * what SetPromoted takes to find the same subkey again. Each registry method opens the tree or
 * subkey anew, so nothing but the tree's path is kept between calls. Text is wide towards Windows
 * and narrow towards the callers, converted at this border. Failures come back as false, an empty
 * optional or a shorter list.
 */
#include "win32/NotifyIconSettings.h"

#include <windows.h>

#include <cwchar>
#include <iterator>

#include "base/SystemLibrary.h"
#include "base/Text.h"

namespace quorvel {

namespace {

constexpr DWORD kDontVerify = 0x00004000;  // KF_FLAG_DONT_VERIFY: named, whether it exists or not

// FOLDERID_UserProgramFiles, where the per-user install goes, and FOLDERID_LocalAppData it
// lies in ("%LOCALAPPDATA%\Programs"): a shell that does not know the first (Wine) is told
// it from the second.
constexpr GUID kUserProgramFiles = {0x5CD7AEE2, 0x2219, 0x4A67, {0xB8, 0x5D, 0x6C, 0x9C, 0xE1, 0x56, 0x60, 0xCB}};
constexpr GUID kLocalAppData = {0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};

using CLSIDFromStringFn = HRESULT(WINAPI*)(const wchar_t*, GUID*);
using CoTaskMemFreeFn = void(WINAPI*)(void*);
using SHGetKnownFolderPathFn = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, PWSTR*);

// A key of HKEY_CURRENT_USER opened for what the caller needs, closed when it goes.
class TKey {
public:
    // A failed open leaves a null handle and does not throw, so callers test Get() before use.
    TKey(const std::wstring& path, REGSAM rights) {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, rights, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~TKey() {
        if (key_ != nullptr) RegCloseKey(key_);
    }
    // A copy would close the same handle twice.
    TKey(const TKey&) = delete;
    TKey& operator=(const TKey&) = delete;
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// A REG_SZ value, however long; nothing when it is missing or of another type.
std::optional<std::wstring> StringValue(HKEY key, const wchar_t* name) {
    DWORD size = 0;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    // The first call gave the size in bytes. For "C:\a.exe" that is 18 with the terminator, so 18
    // / 2 + 1 = 10 characters are offered to the second call. A value that outgrew this in between
    // fails there and counts as missing.
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // Cuts at the first terminator, back to 8 characters in that example; otherwise the padding
    // would stay in the string and spoil comparisons.
    value.resize(wcsnlen(value.c_str(), value.size()));
    return value;
}

// An empty result keeps a missing value, or one of another type, apart from a stored 0.
std::optional<std::uint32_t> DwordValue(HKEY key, const wchar_t* name) {
    DWORD value = 0, size = sizeof value;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

}  // namespace

bool TWinNotifyIconSettings::Exists() { return TKey(tree_, KEY_READ).Get() != nullptr; }

std::vector<TIconSetting> TWinNotifyIconSettings::Icons() {
    std::vector<TIconSetting> icons;
    const TKey tree(tree_, KEY_READ);
    if (tree.Get() == nullptr) return icons;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];  // a key's name is at most 255 characters
        // Goes in as the buffer's capacity and comes out as the name's length without terminator,
        // so it must be set anew each round; a short name would otherwise leave too little room
        // for the next.
        DWORD length = static_cast<DWORD>(std::size(name));
        const LSTATUS status = RegEnumKeyExW(tree.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) continue;
        // The normal end of the list arrives here too; whatever was gathered so far is returned.
        if (status != ERROR_SUCCESS) break;
        HKEY icon = nullptr;
        if (RegOpenKeyExW(tree.Get(), name, 0, KEY_READ, &icon) != ERROR_SUCCESS) continue;
        // A subkey without an ExecutablePath string is left out, while one without IsPromoted is
        // kept with that field empty.
        if (const std::optional<std::wstring> path = StringValue(icon, L"ExecutablePath"))
            icons.push_back({Narrow(std::wstring_view(name, length)), Narrow(*path), DwordValue(icon, L"IsPromoted")});
        RegCloseKey(icon);
    }
    return icons;
}

bool TWinNotifyIconSettings::SetPromoted(const std::string& key, std::uint32_t value) {
    // Opens and never creates: if the subkey has gone since it was listed, the result is false.
    const TKey icon(tree_ + L'\\' + Widen(key), KEY_SET_VALUE);
    const DWORD data = value;
    return icon.Get() != nullptr && RegSetValueExW(icon.Get(), L"IsPromoted", 0, REG_DWORD,
                                                   reinterpret_cast<const BYTE*>(&data), sizeof data) == ERROR_SUCCESS;
}

std::optional<std::string> TWinNotifyIconSettings::KnownFolder(const std::string& guid) {
    // The three functions are looked up once, on the first call; if one is missing, every call
    // returns nothing.
    static const auto parse = SystemFunction<CLSIDFromStringFn>(L"ole32.dll", "CLSIDFromString");
    static const auto release = SystemFunction<CoTaskMemFreeFn>(L"ole32.dll", "CoTaskMemFree");
    static const auto folderPath = SystemFunction<SHGetKnownFolderPathFn>(L"shell32.dll", "SHGetKnownFolderPath");
    if (parse == nullptr || release == nullptr || folderPath == nullptr) return std::nullopt;
    GUID id{};
    const std::wstring text = Widen(guid);
    if (FAILED(parse(text.c_str(), &id))) return std::nullopt;
    const auto named = [&](const GUID& folderId) -> std::optional<std::string> {
        PWSTR path = nullptr;
        const HRESULT result = folderPath(folderId, kDontVerify, nullptr, &path);
        std::optional<std::string> folder;
        if (SUCCEEDED(result) && path != nullptr) folder = Narrow(path);
        release(path);  // also after a failure, which may have given memory
        return folder;
    };
    std::optional<std::string> folder = named(id);
    // Only this one folder has a substitute: a local folder of C:\L gives C:\L\Programs. Any other
    // unknown id stays empty.
    if (!folder && IsEqualGUID(id, kUserProgramFiles))
        if (const std::optional<std::string> local = named(kLocalAppData)) folder = *local + "\\Programs";
    return folder;
}

bool TWinNotifyIconSettings::SamePath(const std::string& a, const std::string& b) {
    const std::wstring wa = Widen(a), wb = Widen(b);
    // Only case is ignored: C:\App\a.exe equals c:\app\A.EXE, but a short 8.3 path does not equal
    // its long form. A failed comparison returns 0 and so counts as different.
    return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()), TRUE) ==
           CSTR_EQUAL;
}

std::string ProgramLongPath() {
    const std::wstring file = ProgramFile();
    const DWORD size = GetLongPathNameW(file.c_str(), nullptr, 0);
    if (size == 0) return Narrow(file);
    std::wstring path(size, L'\0');
    const DWORD n = GetLongPathNameW(file.c_str(), path.data(), size);
    // On success the count leaves out the terminator that size included: 21 asked for, 20 written.
    // A count of size or more means the path no longer fits, and the unexpanded path is returned.
    if (n == 0 || n >= size) return Narrow(file);
    path.resize(n);
    return Narrow(path);
}

}  // namespace quorvel
