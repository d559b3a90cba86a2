/*
 * Gives typed access to the values of one open key at a time, over a backend that knows only types
 * and raw bytes. Opening a key replaces the current one, and reads and writes then go to it.
 * Without an open key, ReadInteger, ReadBool and the writes throw, while the other reads return an
 * empty result. The string reads also return empty for a missing value, but throw when data of
 * another type is found.
 */
#include "settings/Registry.h"

#include <algorithm>

#include "texts/Texts.h"

namespace quorvel {

namespace {

[[noreturn]] void FailedToGet(const std::string& name) { throw ERegistryError(Tr(TText::RegistryGetFailed, {name})); }
[[noreturn]] void InvalidType(const std::string& name) { throw ERegistryError(Tr(TText::RegistryInvalidType, {name})); }
[[noreturn]] void FailedToSet(const std::string& name) { throw ERegistryError(Tr(TText::RegistrySetFailed, {name})); }

}  // namespace

// The backend is held by reference and used again in the destructor, so it must outlive this
// object.
TRegistry::TRegistry(IRegistryBackend& backend) : backend_(backend) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(TRootKey root) {
    // The open key belongs to the old root. Setting the same root again keeps it open.
    if (root != root_) CloseKey();
    root_ = root;
}

bool TRegistry::OpenKey(const std::string& path, bool canCreate) {
    return Open(path, canCreate ? TKeyAccess::Create : TKeyAccess::Write);
}

bool TRegistry::OpenKeyReadOnly(const std::string& path) { return Open(path, TKeyAccess::Read); }

// A leading backslash makes the path start at the root key; otherwise it continues from the
// current key, or from the root when none is open. With Software open, "Run" means Software\Run,
// while "\Run" means Run under the root.
bool TRegistry::Open(const std::string& path, TKeyAccess access) {
    const bool relative = path.empty() || path.front() != '\\';
    const std::string subKey = relative ? path : path.substr(1);
    const TKeyHandle base = relative && current_ != kNoKey ? current_ : backend_.Root(root_);
    // An empty path names the base key itself: there is nothing to create.
    if (subKey.empty() && access == TKeyAccess::Create) access = TKeyAccess::Write;
    // Opened before the old key is closed, because base may be that very key. On failure the old
    // key therefore stays current.
    const TKeyHandle key = backend_.OpenKey(base, subKey, access);
    if (key == kNoKey) return false;
    CloseKey();
    current_ = key;
    return true;
}

void TRegistry::CloseKey() {
    if (current_ == kNoKey) return;
    backend_.CloseKey(current_);
    // Cleared so that a second call, such as the destructor's after an explicit close, does
    // nothing.
    current_ = kNoKey;
}

bool TRegistry::ValueExists(const std::string& name) {
    return current_ != kNoKey && backend_.QueryValue(current_, name).has_value();
}

bool TRegistry::ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

// As a query into a 4-byte buffer: longer data fails before its type is looked at.
std::int32_t TRegistry::ReadInteger(const std::string& name) {
    std::optional<TRegValue> value;
    // With no open key the value stays empty and fails just like a missing one.
    if (current_ != kNoKey) value = backend_.QueryValue(current_, name);
    if (!value || value->Data.size() > 4) FailedToGet(name);
    if (value->Type != kRegDword) InvalidType(name);
    // Little-endian; bytes not stored count as 0.
    std::uint32_t bits = 0;
    // The bytes 10 0E 00 00 give 0x0E10, that is 3600. The cast to unsigned char keeps a byte of
    // 0x80 or more from spreading its sign into the higher bits.
    for (std::size_t i = 0; i < value->Data.size(); ++i) {
        bits |= std::uint32_t{static_cast<unsigned char>(value->Data[i])} << (8 * i);
    }
    return static_cast<std::int32_t>(bits);
}

std::string TRegistry::ReadString(const std::string& name) {
    if (current_ == kNoKey) return {};
    const std::optional<TRegValue> value = backend_.QueryValue(current_, name);
    // Tested before the type, so empty data reads as an empty string whatever its type.
    if (!value || value->Data.empty()) return {};
    // An expandable string is taken as stored, references and all.
    if (value->Type != kRegSz && value->Type != kRegExpandSz) InvalidType(name);
    // Ends at the first zero byte, or at the end of the data when it was stored without one.
    return value->Data.substr(0, value->Data.find('\0'));
}

std::vector<std::string> TRegistry::ReadStrings(const std::string& name) {
    std::vector<std::string> strings;
    if (current_ == kNoKey) return strings;
    const std::optional<TRegValue> value = backend_.QueryValue(current_, name);
    if (!value || value->Data.empty()) return strings;
    if (value->Type != kRegMultiSz) InvalidType(name);
    for (std::size_t at = 0; at < value->Data.size();) {
        // find gives npos when the last string has no zero byte; min turns that into the end of
        // the data.
        const std::size_t end = std::min(value->Data.find('\0', at), value->Data.size());
        // An empty string marks the end of the list, and anything after it is ignored: "a", "b",
        // "", "c" yields a and b.
        if (end == at) break;
        strings.push_back(value->Data.substr(at, end - at));
        at = end + 1;
    }
    return strings;
}

// kRegNone stands for no open key and for a missing value alike.
std::uint32_t TRegistry::ValueType(const std::string& name) {
    if (current_ == kNoKey) return kRegNone;
    const std::optional<TRegValue> value = backend_.QueryValue(current_, name);
    return value ? value->Type : kRegNone;
}

void TRegistry::WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }

void TRegistry::WriteInteger(const std::string& name, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    TRegValue data{kRegDword, std::string(4, '\0')};
    // Lowest byte first, the order ReadInteger expects: 3600 is stored as 10 0E 00 00.
    for (std::size_t i = 0; i < 4; ++i) data.Data[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    if (current_ == kNoKey || !backend_.SetValue(current_, name, data)) FailedToSet(name);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
    TRegValue data{kRegSz, value};
    // The terminating zero is part of the stored data. A zero inside the value is stored too, but
    // ReadString stops at it.
    data.Data.push_back('\0');
    if (current_ == kNoKey || !backend_.SetValue(current_, name, data)) FailedToSet(name);
}

void TRegistry::WriteStrings(const std::string& name, const std::vector<std::string>& values) {
    TRegValue data{kRegMultiSz, {}};
    for (const std::string& value : values) {
        // Each string is cut at its first zero byte, and empty ones are dropped, since an empty
        // string would end the list early for a reader. So "a", "", "b" comes back as a and b.
        const std::string kept = value.substr(0, value.find('\0'));
        if (!kept.empty()) data.Data += kept + '\0';
    }
    // Ends the list. With no strings this zero is the whole data, which ReadStrings reads as an
    // empty list.
    data.Data.push_back('\0');
    if (current_ == kNoKey || !backend_.SetValue(current_, name, data)) FailedToSet(name);
}

// Unlike the writes, reports failure by returning false, also when no key is open.
bool TRegistry::DeleteValue(const std::string& name) {
    return current_ != kNoKey && backend_.DeleteValue(current_, name);
}

}  // namespace quorvel
