/*
 * Keeps a tree of keys in memory and serves it through numbered handles. Calls through the port
 * find their key by Lookup, and OpenKey goes on from there with Walk; the test's side walks from
 * the root by path, so no refusal or read-only mark stops it. A handle's right to write is settled
 * when it is opened, while refused value names are looked up at each write. Keys are never removed
 * from the tree, so the node pointers in open handles stay valid.
 */
#include "MemoryRegistry.h"

#include <algorithm>

namespace quorvel {

namespace {

constexpr TKeyHandle kRootHandle = 1;

// Folds ASCII letters only; other bytes must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The components of a key path; nullopt when one of them is empty.
std::optional<std::vector<std::string>> Split(const std::string& path) {
    std::vector<std::string> parts;
    // No parts, so Walk stays on the key it starts from.
    if (path.empty()) return parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find('\\', start);
        // For the last part end is npos and substr stops at the end of the path: "A\B" gives "A",
        // then "B". A trailing backslash leaves an empty part, which is refused.
        parts.push_back(path.substr(start, end - start));
        if (parts.back().empty()) return std::nullopt;
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

std::string Join(const std::string& parent, const std::string& path) {
    if (parent.empty()) return path;
    if (path.empty()) return parent;
    return parent + "\\" + path;
}

}  // namespace

bool TMemoryRegistry::TNoCase::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

TMemoryRegistry::TMemoryRegistry() : nextHandle_(kRootHandle + 1) {
    handles_[kRootHandle] = {&root_, "", true};
}

TMemoryRegistry::~TMemoryRegistry() = default;

// Every root leads to the same tree.
TKeyHandle TMemoryRegistry::Root(TRootKey) { return kRootHandle; }

TKeyHandle TMemoryRegistry::OpenKey(TKeyHandle parent, const std::string& path, TKeyAccess access) {
    TOpenKey* base = Lookup(parent);
    // The root's path is empty, so full paths have the form the test gives to RefuseKey and
    // ReadOnlyKey.
    const std::string fullPath = Join(base ? base->Path : "?", path);
    const bool writable = access != TKeyAccess::Read;
    // Checked before the walk, so a refused Create leaves no new keys behind. Only the exact path
    // counts: with "A" refused, "A\B" still opens from the root.
    if (!base || refusedKeys_.count(fullPath) != 0 || (writable && readOnlyKeys_.count(fullPath) != 0)) return kNoKey;
    TNode* node = Walk(base->Node, path, access == TKeyAccess::Create);
    if (!node) return kNoKey;
    const TKeyHandle key = nextHandle_++;
    handles_[key] = {node, fullPath, writable};
    return key;
}

void TMemoryRegistry::CloseKey(TKeyHandle key) {
    // The root's entry stays, since OpenKeys subtracts one for it.
    if (key != kRootHandle) handles_.erase(key);
}

std::optional<TRegValue> TMemoryRegistry::QueryValue(TKeyHandle key, const std::string& name) {
    const TOpenKey* open = Lookup(key);
    if (!open) return std::nullopt;
    const auto it = open->Node->Values.find(name);
    if (it == open->Node->Values.end()) return std::nullopt;
    return it->second;
}

bool TMemoryRegistry::SetValue(TKeyHandle key, const std::string& name, const TRegValue& value) {
    TOpenKey* open = Lookup(key);
    if (!open || !open->Writable || refusedWrites_.count(name) != 0) return false;
    open->Node->Values[name] = value;
    return true;
}

bool TMemoryRegistry::DeleteValue(TKeyHandle key, const std::string& name) {
    TOpenKey* open = Lookup(key);
    // False also when the value is missing; names given to RefuseWrite can still be deleted.
    return open && open->Writable && open->Node->Values.erase(name) != 0;
}

void TMemoryRegistry::Put(const std::string& keyPath, const std::string& name, TRegValue value) {
    Walk(&root_, keyPath, true)->Values[name] = std::move(value);
}

std::optional<TRegValue> TMemoryRegistry::Get(const std::string& keyPath, const std::string& name) const {
    const TNode* node = Find(keyPath);
    if (!node) return std::nullopt;
    const auto it = node->Values.find(name);
    if (it == node->Values.end()) return std::nullopt;
    return it->second;
}

bool TMemoryRegistry::KeyExists(const std::string& keyPath) const { return Find(keyPath) != nullptr; }

void TMemoryRegistry::RefuseKey(const std::string& keyPath) { refusedKeys_.insert(keyPath); }

void TMemoryRegistry::ReadOnlyKey(const std::string& keyPath) { readOnlyKeys_.insert(keyPath); }

void TMemoryRegistry::RefuseWrite(const std::string& name) { refusedWrites_.insert(name); }

TMemoryRegistry::TNode* TMemoryRegistry::Walk(TNode* from, const std::string& path, bool create) {
    // The whole path is split first, so one with an empty part creates nothing.
    const auto parts = Split(path);
    if (!parts) return nullptr;
    TNode* node = from;
    for (const std::string& part : *parts) {
        auto it = node->Keys.find(part);
        if (it == node->Keys.end()) {
            if (!create) return nullptr;
            it = node->Keys.emplace(part, std::make_unique<TNode>()).first;
        }
        node = it->second.get();
    }
    return node;
}

const TMemoryRegistry::TNode* TMemoryRegistry::Find(const std::string& keyPath) const {
    // The cast is sound because Walk changes nothing when create is false.
    return Walk(const_cast<TNode*>(&root_), keyPath, false);
}

TMemoryRegistry::TOpenKey* TMemoryRegistry::Lookup(TKeyHandle key) {
    const auto it = handles_.find(key);
    return it == handles_.end() ? nullptr : &it->second;
}

}  // namespace quorvel
