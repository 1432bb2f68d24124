// The face of every form: DejaVu Sans, which the installer's dependencies
// bring, asked for by its exact family and a fixed size, so the layout is
// the same whatever else the machine has installed.
#pragma once

#include <wx/font.h>

namespace setup {

inline constexpr const char* kFormsFace = "DejaVu Sans";

inline wxFont FormsFont() { return wxFont(wxFontInfo(10).FaceName(kFormsFace)); }

}  // namespace setup
