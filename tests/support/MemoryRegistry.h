// A registry in memory, for tests: keys and value names compare without regard to case,
// as in the Windows registry. Opening a key or writing a value can be made to fail, and a
// key can be made read-only; a key opened for reading takes no writes, as a handle without
// KEY_SET_VALUE.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "settings/RegistryBackend.h"

namespace quorvel {

class TMemoryRegistry final : public IRegistryBackend {
public:
    TMemoryRegistry();
    ~TMemoryRegistry() override;

    TKeyHandle Root(TRootKey root) override;
    TKeyHandle OpenKey(TKeyHandle parent, const std::string& path, TKeyAccess access) override;
    void CloseKey(TKeyHandle key) override;
    std::optional<TRegValue> QueryValue(TKeyHandle key, const std::string& name) override;
    bool SetValue(TKeyHandle key, const std::string& name, const TRegValue& value) override;
    bool DeleteValue(TKeyHandle key, const std::string& name) override;

    // The test's side, by key paths from HKEY_CURRENT_USER without a leading backslash.
    // Put creates the key when missing.
    void Put(const std::string& keyPath, const std::string& name, TRegValue value);
    std::optional<TRegValue> Get(const std::string& keyPath, const std::string& name) const;
    bool KeyExists(const std::string& keyPath) const;

    // Opening or creating this key is refused, as for a key the user has no access to.
    void RefuseKey(const std::string& keyPath);
    // Only opening this key for reading succeeds, as where policy grants no more.
    void ReadOnlyKey(const std::string& keyPath);
    // Writing a value of this name is refused, in any key.
    void RefuseWrite(const std::string& name);

    // Keys opened through the port and not yet closed.
    std::size_t OpenKeys() const { return handles_.size() - 1; }

    struct TNoCase {
        bool operator()(const std::string& a, const std::string& b) const;
    };

private:
    struct TNode {
        std::map<std::string, std::unique_ptr<TNode>, TNoCase> Keys;
        std::map<std::string, TRegValue, TNoCase> Values;
    };
    struct TOpenKey {
        TNode* Node;
        std::string Path;
        bool Writable;
    };

    // The key at the path below from; nullptr when it is missing and not to be created.
    static TNode* Walk(TNode* from, const std::string& path, bool create);
    const TNode* Find(const std::string& keyPath) const;
    TOpenKey* Lookup(TKeyHandle key);

    TNode root_;
    std::map<TKeyHandle, TOpenKey> handles_;
    TKeyHandle nextHandle_;
    std::set<std::string, TNoCase> refusedKeys_;
    std::set<std::string, TNoCase> readOnlyKeys_;
    std::set<std::string, TNoCase> refusedWrites_;
};

}  // namespace quorvel
