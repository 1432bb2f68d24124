// A bitmap parameter of the set as a toolkit bitmap.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

namespace fxsuite {

class DynamicParameters;

// The invalid bitmap when the name is missing, is no bitmap parameter or
// holds an empty picture.
wxBitmap ParamBitmapOf(const DynamicParameters& parameters, const wxString& fullName);

}  // namespace fxsuite
