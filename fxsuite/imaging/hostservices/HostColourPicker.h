// The host's colour picker with the system's own prompt. Header only: the
// text table belongs to the localization library, which the callers (the
// dialog and its controls) link and the imaging library does not.
#pragma once

#include <cstdint>
#include <string>

#include "HostServices.h"
#include "localization/LocalizationTable.h"

namespace fxsuite {

inline int32_t PickHostColour(FilterRecord* record, int16_t space, int16_t* colour)
{
    const wxString text = TranslateKey("@CommonCtrl.ColourPicker.Prompt");
    // The host reads the prompt in the system's multi-byte encoding; a text
    // that encoding cannot hold goes as UTF-8 rather than not at all.
    const wxCharBuffer local = text.mb_str(wxConvLibc);
    std::string prompt = local.data() && (local.length() > 0 || text.empty())
                             ? std::string(local.data(), local.length())
                             : std::string(text.utf8_str().data());
    return PickHostColour(record, space, colour, prompt);
}

}  // namespace fxsuite
