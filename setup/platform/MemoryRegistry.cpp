/*
 * Holds the keys in one flat map sorted by root and lower-case path. A key has no link to its
 * parent or subkeys, so creating one does not create those above it, and a tree is recognised by
 * path prefix alone. Reads, writes and deletions share one way of forming the map's id, while the
 * stored key keeps its first spelling.
 */
#include "MemoryRegistry.h"

#include "AsciiText.h"

namespace setup {

// "Software\JASC\" and "software\jasc" give the same id; only backslashes at the end are dropped.
MemoryRegistry::KeyId MemoryRegistry::IdOf(RegRoot root, std::string_view keyPath)
{
    while (!keyPath.empty() && keyPath.back() == '\\')
        keyPath.remove_suffix(1);
    return {root, ToLowerAscii(keyPath)};
}

RegValue MemoryRegistry::Read(RegRoot root, std::string_view keyPath, std::string_view valueName) const
{
    const auto key = keys_.find(IdOf(root, keyPath));
    if (key == keys_.end())
        return {};
    for (const Value& v : key->second.values)
        if (EqualsNoCase(v.name, valueName))
            return v.value;
    return {};
}

void MemoryRegistry::CreateKey(RegRoot root, std::string_view keyPath)
{
    auto [it, added] = keys_.try_emplace(IdOf(root, keyPath));
    if (added) {
        it->second.root = root;
        std::string_view path = keyPath;
        while (!path.empty() && path.back() == '\\')
            path.remove_suffix(1);
        it->second.path = std::string(path);
    }
}

bool MemoryRegistry::HasKey(RegRoot root, std::string_view keyPath) const
{
    return keys_.count(IdOf(root, keyPath)) != 0;
}

void MemoryRegistry::Set(RegRoot root, std::string_view keyPath, std::string_view valueName, RegValue value)
{
    CreateKey(root, keyPath);
    // CreateKey has just ensured that the key exists, so the result of find needs no check.
    Key& key = keys_.find(IdOf(root, keyPath))->second;
    for (Value& v : key.values) {
        if (EqualsNoCase(v.name, valueName)) {
            // The value keeps its place and the spelling of its name; only type and data change.
            v.value = std::move(value);
            return;
        }
    }
    key.values.push_back({std::string(valueName), std::move(value)});
}

bool MemoryRegistry::SetString(RegRoot root, std::string_view keyPath, std::string_view valueName,
                               std::string_view text)
{
    Set(root, keyPath, valueName, RegValue{RegType::String, std::string(text)});
    return true;
}

bool MemoryRegistry::DeleteTree(RegRoot root, std::string_view keyPath)
{
    const KeyId id = IdOf(root, keyPath);
    // The added backslash keeps "temp" from matching "temporary".
    const std::string below = id.second + "\\";
    bool deleted = false;
    // The whole map is walked because a tree need not be contiguous: "temp2" sorts between "temp"
    // and "temp\sub", as "2" comes before the backslash.
    for (auto it = keys_.begin(); it != keys_.end();) {
        const bool match =
            it->first.first == root && (it->first.second == id.second || it->first.second.starts_with(below));
        if (match) {
            it = keys_.erase(it);
            deleted = true;
        } else {
            ++it;
        }
    }
    return deleted;
}

// The pointers refer to the map's own nodes and stay valid until their key is deleted or the
// registry is destroyed.
std::vector<const MemoryRegistry::Key*> MemoryRegistry::Keys() const
{
    std::vector<const Key*> out;
    out.reserve(keys_.size());
    for (const auto& [id, key] : keys_)
        out.push_back(&key);
    return out;
}

}  // namespace setup
