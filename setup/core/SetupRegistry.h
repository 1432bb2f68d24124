// The registry as the host table reads it, and the key where found plug-in
// folders are parked between runs.
#pragma once

#include "RegistryInterface.h"

#include <string>
#include <string_view>

namespace setup {

// The key under the current user where found plug-in folders are parked for
// the host table's rows.
inline constexpr std::string_view kTempKey = "Software\\Tamsell\\Temp";

// Registry reads as text and the temporary key.
class SetupRegistry {
public:
    explicit SetupRegistry(RegistryInterface& registry) : registry_(registry) {}

    // A string value's text, a binary value's bytes up to the first zero
    // byte (whatever its length), "" for other types and missing values.
    std::string ReadRegistryText(RegRoot root, std::string_view keyPath, std::string_view valueName) const;
    // Parks a folder in the temporary key; silently nothing when the store
    // cannot be written.
    void StoreTempPath(std::string_view valueName, std::string_view folder);
    void DeleteTempKey();

    RegistryInterface& Registry() { return registry_; }

private:
    RegistryInterface& registry_;
};

}  // namespace setup
