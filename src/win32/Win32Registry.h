// The registry backend over the Win32 registry functions, the wide ones: the program's
// strings are UTF-8, and pass to the registry's UTF-16 whole.
#pragma once

#include <set>

#include "settings/RegistryBackend.h"

namespace quorvel {

class TWinRegistryBackend final : public IRegistryBackend {
public:
    TWinRegistryBackend() = default;
    // Closes the keys still open.
    ~TWinRegistryBackend() override;
    TWinRegistryBackend(const TWinRegistryBackend&) = delete;
    TWinRegistryBackend& operator=(const TWinRegistryBackend&) = delete;

    TKeyHandle Root(TRootKey root) override;
    TKeyHandle OpenKey(TKeyHandle parent, const std::string& path, TKeyAccess access) override;
    void CloseKey(TKeyHandle key) override;
    std::optional<TRegValue> QueryValue(TKeyHandle key, const std::string& name) override;
    bool SetValue(TKeyHandle key, const std::string& name, const TRegValue& value) override;
    bool DeleteValue(TKeyHandle key, const std::string& name) override;

private:
    std::set<TKeyHandle> open_;
};

}  // namespace quorvel
