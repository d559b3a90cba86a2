// The raw registry of the current user, the port beneath the settings' registry accessor
// (settings/Registry.h): no rules of its own beyond the registry's. The Win32 adapter
// (src/win32/Win32Registry.h) and the tests' registry in memory implement it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

// Value types, numbered as the registry numbers them.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;
inline constexpr std::uint32_t kRegQword = 11;

enum class TRootKey { CurrentUser };

// An open key of a backend; kNoKey stands for none.
using TKeyHandle = std::uintptr_t;
inline constexpr TKeyHandle kNoKey = 0;

// A stored value: its type and its bytes exactly as stored; strings as UTF-8, with whatever
// terminating zero they were stored with, or none.
struct TRegValue {
    std::uint32_t Type = kRegNone;
    std::string Data;
};

// What a key is opened for. Asking no more than the work needs: where policy makes a key
// read-only (the Run key, say), reading it still succeeds.
enum class TKeyAccess {
    Read,    // its values read (KEY_READ); a missing key stays missing
    Write,   // its values read, set and deleted (KEY_QUERY_VALUE, KEY_SET_VALUE)
    Create,  // as Write, the key and those above it made when missing
};

// The raw registry: no rules of its own beyond the registry's (settings/Registry.h adds
// the accessor's). Key paths are relative to the parent and have no leading backslash.
class IRegistryBackend {
public:
    virtual ~IRegistryBackend() = default;
    // The predefined key; it is never closed.
    virtual TKeyHandle Root(TRootKey root) = 0;
    // Opens the key for what the access names: kNoKey when it is missing (and not to be
    // created) or that access is refused.
    virtual TKeyHandle OpenKey(TKeyHandle parent, const std::string& path, TKeyAccess access) = 0;
    virtual void CloseKey(TKeyHandle key) = 0;
    // The whole value; nullopt when the query fails (missing value, invalid key).
    virtual std::optional<TRegValue> QueryValue(TKeyHandle key, const std::string& name) = 0;
    virtual bool SetValue(TKeyHandle key, const std::string& name, const TRegValue& value) = 0;
    // False when there was nothing to delete or the deletion failed.
    virtual bool DeleteValue(TKeyHandle key, const std::string& name) = 0;
};

}  // namespace quorvel
