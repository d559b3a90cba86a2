// The registry accessor: TRegistry's behaviour (paths, create or open, type and size checks,
// the error texts) over the raw registry port, so the same rules run on the Win32 registry
// and on an in-memory one in the native tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "settings/RegistryBackend.h"

namespace quorvel {

// A registry failure with the text the error box shows.
class ERegistryError : public EError {
public:
    using EError::EError;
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
    // one; on failure the current key stays. OpenKey opens it for writing its values too,
    // and so fails on a key the user may only read; OpenKeyReadOnly opens it for reading.
    bool OpenKey(const std::string& path, bool canCreate);
    bool OpenKeyReadOnly(const std::string& path);
    void CloseKey();

    bool ValueExists(const std::string& name);
    bool ReadBool(const std::string& name);
    std::int32_t ReadInteger(const std::string& name);
    std::string ReadString(const std::string& name);
    // A list of strings (REG_MULTI_SZ): each ends at its zero byte, the list at an empty one
    // or at the end of the data.
    std::vector<std::string> ReadStrings(const std::string& name);
    // The value's type; kRegNone when it is missing.
    std::uint32_t ValueType(const std::string& name);
    void WriteBool(const std::string& name, bool value);
    void WriteInteger(const std::string& name, std::int32_t value);
    void WriteString(const std::string& name, const std::string& value);
    // Empty strings cannot be stored in such a list: they are left out.
    void WriteStrings(const std::string& name, const std::vector<std::string>& values);
    bool DeleteValue(const std::string& name);

private:
    bool Open(const std::string& path, TKeyAccess access);

    IRegistryBackend& backend_;
    TRootKey root_ = TRootKey::CurrentUser;
    TKeyHandle current_ = kNoKey;
};

}  // namespace quorvel
