// The colour swatch's tooltip: the colour spelt out in the model it was
// chosen in, the display RGB on a second line where the model differs.
#pragma once

#include "params/ParamValues.h"

#include <wx/string.h>

namespace fxsuite {

// values: display red, green, blue; components: the channel values.
wxString ColourTooltip(const ColorExtValue& colour);

}  // namespace fxsuite
