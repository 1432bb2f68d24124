// A registry in memory: what the tests use, and what the file registry keeps
// between writes.
#pragma once

#include "RegistryInterface.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace setup {

// Registry held in memory: the test back end, and the store under the file
// back end.
class MemoryRegistry : public RegistryInterface {
public:
    struct Value {
        std::string name;
        RegValue value;
    };
    struct Key {
        RegRoot root = RegRoot::CurrentUser;
        std::string path;  // as first written
        std::vector<Value> values;
    };

    RegValue Read(RegRoot root, std::string_view keyPath, std::string_view valueName) const override;
    bool SetString(RegRoot root, std::string_view keyPath, std::string_view valueName, std::string_view text) override;
    bool DeleteTree(RegRoot root, std::string_view keyPath) override;

    // Writes a value of any type, creating the key when missing.
    void Set(RegRoot root, std::string_view keyPath, std::string_view valueName, RegValue value);
    // Creates an empty key when missing.
    void CreateKey(RegRoot root, std::string_view keyPath);
    bool HasKey(RegRoot root, std::string_view keyPath) const;

    // Every key in a stable order: by root, then by path without case.
    std::vector<const Key*> Keys() const;

private:
    using KeyId = std::pair<RegRoot, std::string>;
    static KeyId IdOf(RegRoot root, std::string_view keyPath);

    std::map<KeyId, Key> keys_;
};

}  // namespace setup
