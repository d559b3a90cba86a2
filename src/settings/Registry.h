// The registry accessor: TRegistry's behaviour (paths, create or open, type and size checks,
// the error texts) over a raw backend, so the same rules run on the Win32 registry and on an
// in-memory one in the native tests.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace quorvel {

// Value types, numbered as the registry numbers them.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegQword = 11;

enum class TRootKey { CurrentUser };

// An open key of a backend; kNoKey stands for none.
using TKeyHandle = std::uintptr_t;
inline constexpr TKeyHandle kNoKey = 0;

// A stored value: its type and its bytes exactly as stored (strings in the ANSI code page,
// with whatever terminating zero they were stored with, or none).
struct TRegValue {
    std::uint32_t Type = kRegNone;
    std::string Data;
};

// The raw registry: no rules of its own beyond the registry's. Key paths are relative to
// the parent and have no leading backslash.
class IRegistryBackend {
public:
    virtual ~IRegistryBackend() = default;
    // The predefined key; it is never closed.
    virtual TKeyHandle Root(TRootKey root) = 0;
    // Opens the key with full access, or with create also creates it when missing.
    // kNoKey when it is missing (and not to be created) or access is refused.
    virtual TKeyHandle OpenKey(TKeyHandle parent, const std::string& path, bool create) = 0;
    virtual void CloseKey(TKeyHandle key) = 0;
    // The whole value; nullopt when the query fails (missing value, invalid key).
    virtual std::optional<TRegValue> QueryValue(TKeyHandle key, const std::string& name) = 0;
    virtual bool SetValue(TKeyHandle key, const std::string& name, const TRegValue& value) = 0;
    // False when there was nothing to delete or the deletion failed.
    virtual bool DeleteValue(TKeyHandle key, const std::string& name) = 0;
};

// A registry failure with the text the error box shows.
class ERegistryError : public std::exception {
public:
    explicit ERegistryError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// One accessor per operation; it holds at most one open key and closes it when it goes.
class TRegistry {
public:
    explicit TRegistry(IRegistryBackend& backend);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    TRootKey RootKey() const { return root_; }
    void SetRootKey(TRootKey root);
    TKeyHandle CurrentKey() const { return current_; }

    // A path with a leading backslash starts at the root key; one without at the current
    // key, or at the root key when none is open. On success the key becomes the current
    // one; on failure the current key stays.
    bool OpenKey(const std::string& path, bool canCreate);
    void CloseKey();

    bool ReadBool(const std::string& name);
    std::int32_t ReadInteger(const std::string& name);
    std::string ReadString(const std::string& name);
    void WriteBool(const std::string& name, bool value);
    void WriteInteger(const std::string& name, std::int32_t value);
    void WriteString(const std::string& name, const std::string& value);
    bool DeleteValue(const std::string& name);

private:
    IRegistryBackend& backend_;
    TRootKey root_ = TRootKey::CurrentUser;
    TKeyHandle current_ = kNoKey;
};

}  // namespace quorvel
