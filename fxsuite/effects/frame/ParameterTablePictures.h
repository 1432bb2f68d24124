// The module pictures a table's choices show, under the names its
// description gives them, so the frame can register each at the defaults.
#pragma once

#include "ParameterTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qvr3 {

// A picture the effect hands the host at its defaults: its name and the
// module picture's number.
struct NamedPicture {
    std::string name;
    int32_t picture;
};

// The pictures of the table's choices and runs.
std::vector<NamedPicture> PicturesOf(const EffectParameters& table);

// A choice's picture names before the number: "popup" shows "popupa1",
// "popupTE" "popupaTE1".
std::string PictureStem(const ParameterEntry& p);

// The stem and the picture's number, padded with zeros to digits.
std::string PictureName(const std::string& stem, int picture, int32_t digits);

}  // namespace qvr3
