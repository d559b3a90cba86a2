/*
 * Wraps the Win32 registry calls behind integer key handles, rooted at the current user. Each key
 * opened here is recorded in one set, and closing a key or destroying the backend works from that
 * set, so a handle is closed once at most. Values pass through as type and bytes, with the three
 * text types converted on the way in and out. Failures come back as kNoKey, nullopt or false; the
 * error code is dropped.
 */
#include "win32/Win32Registry.h"

#include <windows.h>

#include <algorithm>

#include "base/Text.h"

namespace quorvel {

// Type numbers go to and from Windows unconverted, so the program's own constants must equal the
// system's.
static_assert(kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ && kRegBinary == REG_BINARY &&
              kRegDword == REG_DWORD && kRegMultiSz == REG_MULTI_SZ && kRegQword == REG_QWORD);

namespace {

HKEY Key(TKeyHandle key) { return reinterpret_cast<HKEY>(key); }
TKeyHandle Handle(HKEY key) { return reinterpret_cast<TKeyHandle>(key); }

// Texts are stored as the registry keeps them, in UTF-16, and handed to the program in
// UTF-8, terminating NUL and all: nothing outside the ANSI code page is lost either way.
bool IsText(std::uint32_t type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

}  // namespace

TWinRegistryBackend::~TWinRegistryBackend() {
    for (const TKeyHandle key : open_) RegCloseKey(Key(key));
}

// The argument is ignored. This predefined key never enters open_, so passing it to CloseKey does
// nothing.
TKeyHandle TWinRegistryBackend::Root(TRootKey) { return Handle(HKEY_CURRENT_USER); }

TKeyHandle TWinRegistryBackend::OpenKey(TKeyHandle parent, const std::string& path, TKeyAccess access) {
    HKEY key = nullptr;
    // A key opened with Read lacks KEY_SET_VALUE, so SetValue and DeleteValue fail on it.
    const REGSAM rights = access == TKeyAccess::Read ? KEY_READ : KEY_QUERY_VALUE | KEY_SET_VALUE;
    const LSTATUS status =
        access == TKeyAccess::Create
            ? RegCreateKeyExW(Key(parent), Widen(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, rights, nullptr,
                              &key, nullptr)
            : RegOpenKeyExW(Key(parent), Widen(path).c_str(), 0, rights, &key);
    if (status != ERROR_SUCCESS) return kNoKey;
    open_.insert(Handle(key));
    return Handle(key);
}

void TWinRegistryBackend::CloseKey(TKeyHandle key) {
    if (open_.erase(key) != 0) RegCloseKey(Key(key));
}

std::optional<TRegValue> TWinRegistryBackend::QueryValue(TKeyHandle key, const std::string& name) {
    const std::wstring wideName = Widen(name);
    TRegValue value;
    value.Data.resize(256);
    for (;;) {
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(value.Data.size());
        const LSTATUS status = RegQueryValueExW(Key(key), wideName.c_str(), nullptr, &type,
                                                reinterpret_cast<BYTE*>(value.Data.data()), &size);
        if (status == ERROR_SUCCESS) {
            value.Type = type;
            value.Data.resize(std::min<std::size_t>(size, value.Data.size()));
            if (IsText(type))  // an odd last byte is no character
                value.Data = Narrow(std::wstring_view(reinterpret_cast<const wchar_t*>(value.Data.data()),
                                                      value.Data.size() / sizeof(wchar_t)));
            return value;
        }
        // The value may grow meanwhile: try again with at least twice the room.
        if (status != ERROR_MORE_DATA || value.Data.size() > MAXDWORD / 2) return std::nullopt;
        // A 600-byte value fails the first call with size 600, gets max(600, 512) = 600 bytes and
        // succeeds on the second. The check above keeps the doubling within a DWORD.
        value.Data.resize(std::max<std::size_t>(size, value.Data.size() * 2));
    }
}

bool TWinRegistryBackend::SetValue(TKeyHandle key, const std::string& name, const TRegValue& value) {
    // Must outlive the call below, since data points into it for text types. The size counts
    // bytes: three UTF-16 units, a final NUL included, make 6.
    const std::wstring text = IsText(value.Type) ? Widen(value.Data) : std::wstring();
    const char* data = IsText(value.Type) ? reinterpret_cast<const char*>(text.data()) : value.Data.data();
    const std::size_t size = IsText(value.Type) ? text.size() * sizeof(wchar_t) : value.Data.size();
    if (size > MAXDWORD) return false;
    return RegSetValueExW(Key(key), Widen(name).c_str(), 0, value.Type, reinterpret_cast<const BYTE*>(data),
                          static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

bool TWinRegistryBackend::DeleteValue(TKeyHandle key, const std::string& name) {
    return RegDeleteValueW(Key(key), Widen(name).c_str()) == ERROR_SUCCESS;
}

}  // namespace quorvel
