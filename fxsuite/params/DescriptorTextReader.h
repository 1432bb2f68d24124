// Reading the host's scripting descriptor: the walk over its keys that the
// parameter set and the run's recording share, and the text of one
// parameter item "prefix name=value".
#pragma once

#include "fxplugin.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace fxsuite {

// Prefixes of the item texts, in the order they are tried.
inline constexpr const char* kDescriptorItemPrefixes[] = {
    "int:", "dbl:", "str:", "col:", "colx:", "rect:", "bool:", "pt:", "sz:", "cp:"};

using DescriptorKeyVisitor = std::function<void(ReadDescriptorProcs* procs, PIReadDescriptor token, DescriptorKeyID key,
                                                DescType type, int32_t flags)>;

// Opens the descriptor, hands every key to visit and closes it. Nothing
// happens without a descriptor or the procs to open and walk it.
void ForEachDescriptorKey(PIDescriptorParameters* descriptorParameters, const DescriptorKeyVisitor& visit);

// The text of a parameter item: a text key whose first character is 'p' or
// 'P'. Nothing for any other key or without the string proc. The text ends
// at its first NUL; `cutAtNul`, when given, tells whether other bytes
// followed it.
std::optional<std::string> ReadDescriptorItemText(ReadDescriptorProcs* procs, PIReadDescriptor token,
                                                  DescriptorKeyID key, DescType type, bool* cutAtNul = nullptr);

}  // namespace fxsuite
