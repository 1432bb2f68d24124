// The filter list file beside the module: which filters to offer, in which
// order, possibly per language. Example:
//   <root>
//     <localization><language>en</language>
//       <twirler><tab><group>
//         <param><string>qvr3::Fog</string></param>
//         <param name="qvr3::Ink"/>
//       </group></tab></twirler>
//     </localization>
//   </root>
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

namespace fxsuite {

inline constexpr const char* kFilterListFileName = "fxsuite.config";

// Appends the filter names of an XML text (read as UTF-8) for `language` to
// names. False, adding nothing, when the text is damaged, has no root or
// no "twirler" where one is looked for.
bool ParseFilterList(const std::string& xml, const wxString& language, std::vector<wxString>* names);

// Reads kFilterListFileName in `folder` (the module's own folder). Nothing
// is read when the folder is empty or the file is missing, not a regular
// file or unreasonably large.
bool ReadFilterListFile(const wxString& folder, const wxString& language, std::vector<wxString>* names);

}  // namespace fxsuite
