/*
 * Carries out registry operations through the ANSI Win32 calls, passing keys around as opaque
 * handles and values as a type with raw bytes. Each key that OpenKey hands out is kept in open_
 * until CloseKey or the destructor closes it, so a forgotten key does not outlive the backend.
 */
#include "platform/win32/Win32Registry.h"

#include <windows.h>

#include <algorithm>

namespace quorvel {

// Types pass to and from Windows without translation, so the numbers must agree.
static_assert(kRegSz == REG_SZ && kRegExpandSz == REG_EXPAND_SZ && kRegBinary == REG_BINARY &&
              kRegDword == REG_DWORD && kRegQword == REG_QWORD);

namespace {

HKEY Key(TKeyHandle key) { return reinterpret_cast<HKEY>(key); }
TKeyHandle Handle(HKEY key) { return reinterpret_cast<TKeyHandle>(key); }

}  // namespace

TWinRegistryBackend::~TWinRegistryBackend() {
    for (const TKeyHandle key : open_) RegCloseKey(Key(key));
}

// Whatever root is asked for, the current user's hive is used. It does not enter open_, so
// CloseKey leaves it alone.
TKeyHandle TWinRegistryBackend::Root(TRootKey) { return Handle(HKEY_CURRENT_USER); }

// With create, an existing key is opened as it is and missing keys along the path are made;
// without it, a missing key gives kNoKey.
TKeyHandle TWinRegistryBackend::OpenKey(TKeyHandle parent, const std::string& path, bool create) {
    HKEY key = nullptr;
    const LSTATUS status =
        create ? RegCreateKeyExA(Key(parent), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                 nullptr, &key, nullptr)
               : RegOpenKeyExA(Key(parent), path.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS) return kNoKey;
    open_.insert(Handle(key));
    return Handle(key);
}

void TWinRegistryBackend::CloseKey(TKeyHandle key) {
    // A handle not in the set is ignored, so closing a key twice does no harm.
    if (open_.erase(key) != 0) RegCloseKey(Key(key));
}

std::optional<TRegValue> TWinRegistryBackend::QueryValue(TKeyHandle key, const std::string& name) {
    TRegValue value;
    value.Data.resize(256);
    for (;;) {
        DWORD type = REG_NONE;
        // In: the room in the buffer; out: the bytes stored or needed. It is set afresh on each
        // pass because the call overwrites it.
        DWORD size = static_cast<DWORD>(value.Data.size());
        const LSTATUS status = RegQueryValueExA(Key(key), name.c_str(), nullptr, &type,
                                                reinterpret_cast<BYTE*>(value.Data.data()), &size);
        if (status == ERROR_SUCCESS) {
            value.Type = type;
            // Cuts the buffer to what was read: a DWORD leaves 4 of the 256 bytes.
            value.Data.resize(std::min<std::size_t>(size, value.Data.size()));
            return value;
        }
        // The size asked for may be that of the stored Unicode text rather than of its ANSI
        // form, and the value may grow meanwhile: try again with at least twice the room.
        if (status != ERROR_MORE_DATA || value.Data.size() > MAXDWORD / 2) return std::nullopt;
        // From 256 bytes, a reported need of 300 gives 512, and one of 2000 gives 2000.
        value.Data.resize(std::max<std::size_t>(size, value.Data.size() * 2));
    }
}

bool TWinRegistryBackend::SetValue(TKeyHandle key, const std::string& name, const TRegValue& value) {
    if (value.Data.size() > MAXDWORD) return false;
    return RegSetValueExA(Key(key), name.c_str(), 0, value.Type, reinterpret_cast<const BYTE*>(value.Data.data()),
                          static_cast<DWORD>(value.Data.size())) == ERROR_SUCCESS;
}

bool TWinRegistryBackend::DeleteValue(TKeyHandle key, const std::string& name) {
    return RegDeleteValueA(Key(key), name.c_str()) == ERROR_SUCCESS;
}

}  // namespace quorvel
