#include "FilterData.h"

wxIMPLEMENT_DYNAMIC_CLASS(FilterData, wxObject);
