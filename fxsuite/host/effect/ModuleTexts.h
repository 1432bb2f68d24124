// The module's built-in texts under the prefix "@zelQV": the groups the
// effects share, the effects' display names, and the texts each registered
// effect brings with it.
#pragma once

#include "localization/BuiltinTexts.h"

#include <span>
#include <string>

namespace fxsuite {

inline constexpr const char* kModuleTextPrefix = "@zelQV";

// The shared groups ("Font", "aboutMenu", "Tab", "AdvancedTab") and the
// "filtername" group with the display names of the 52 effects.
std::span<const BuiltinText> ModuleCommonTexts();

// The localization XML of the shared groups followed by the texts of the
// registered effects in registration order, each group once.
std::string BuildModuleLocalizationXml();

}  // namespace fxsuite
