/*
 * Registers the class with wxWidgets so that it can be created by name.
 */
#include "IPMFilterData.h"

namespace fxsuite {

wxIMPLEMENT_DYNAMIC_CLASS(IPMFilterData, FilterData);

}  // namespace fxsuite
