#include "IPMFilterData.h"

wxIMPLEMENT_DYNAMIC_CLASS(IPMFilterData, FilterData);
