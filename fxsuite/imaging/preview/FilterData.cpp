/*
 * Registers FilterData with wxWidgets, so it can be created by name.
 */
#include "FilterData.h"

namespace fxsuite {

wxIMPLEMENT_DYNAMIC_CLASS(FilterData, wxObject);

}  // namespace fxsuite
