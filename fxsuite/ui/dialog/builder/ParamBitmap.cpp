/*
 * Fetches a picture by its full parameter name and converts it for wxWidgets, checking validity
 * before the conversion.
 */
#include "ParamBitmap.h"

#include "params/DynamicParameters.h"
#include "ui/controls/art/BitmapAdapter.h"

namespace fxsuite {

wxBitmap ParamBitmapOf(const DynamicParameters& parameters, const wxString& fullName)
{
    const BitmapImage picture = parameters.GetBitmap(fullName);
    if (!picture.IsOk())
        return wxNullBitmap;
    return ToWxBitmap(picture);
}

}  // namespace fxsuite
