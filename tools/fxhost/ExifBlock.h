// The EXIF block of an image file, as a host answers the 'EXIF' property:
// a TIFF-structured block whose offsets count from its first byte.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fxhost {

// JPEG: the APP1 segment after its "Exif\0\0" mark. PNG: the eXIf chunk.
// TIFF: the whole file, whose offsets already count from its start.
// Nothing for files without one or damaged ones.
std::optional<std::string> ExtractExifBlock(std::string_view file);

}  // namespace fxhost
