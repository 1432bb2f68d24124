#include "SetupRegistry.h"

namespace setup {

std::string SetupRegistry::ReadRegistryText(RegRoot root, std::string_view keyPath, std::string_view valueName) const
{
    const RegValue value = registry_.Read(root, keyPath, valueName);
    if (value.type != RegType::String && value.type != RegType::Binary)
        return {};
    // A stored terminator (or anything after one) is not part of the text.
    const std::size_t zero = value.data.find('\0');
    return value.data.substr(0, zero);
}

void SetupRegistry::StoreTempPath(std::string_view valueName, std::string_view folder)
{
    registry_.SetString(RegRoot::CurrentUser, kTempKey, valueName, folder);
}

void SetupRegistry::DeleteTempKey() { registry_.DeleteTree(RegRoot::CurrentUser, kTempKey); }

}  // namespace setup
