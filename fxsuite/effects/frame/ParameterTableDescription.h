// The UI description a table's entries make: one row a control in table
// order, tab pages where entries name them, and the shadows/highlights
// block last when the table holds the protection sliders.
#pragma once

#include "ParameterTable.h"

#include <string>

namespace qvr3 {

// The description text, made once per table and kept for the process.
const char* DescriptionOf(const EffectParameters& table);

// The shadows/highlights block of the table's protection sliders as the
// made descriptions end with it, for an effect that writes its own; empty
// without them.
std::string AdvancedBlockOf(const EffectParameters& table);

}  // namespace qvr3
