// The document's title, ISO speed and camera model for the dialog's image
// line, read through the host's property procedures. The EXIF block is a
// TIFF structure from the image file: it is outside input, so every size,
// count and offset is checked and a damaged block just gives empty texts.
// Texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "fxplugin.h"
#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

enum : uint16_t {
    kExifTagExifIfd = 0x8769,
    kExifTagIsoSpeed = 0x8827,
    kExifTagModel = 0x0110,
};

uint16_t ReadTiffU16(const uint8_t* p, bool bigEndian);
uint32_t ReadTiffU32(const uint8_t* p, bool bigEndian);

// The value of `tag` as text, searching the first directory and those
// chained to it, then the Exif directory; empty when not found or damaged.
std::string FindExifTag(const uint8_t* block, size_t length, uint16_t tag);

// One entry's value as text. `field` is the entry's 4-byte value field
// inside the block. Empty when the value's data does not lie inside the
// block or there is no value (count 0).
std::string FormatExifValue(uint16_t type, uint32_t count, const uint8_t* field, bool bigEndian, const uint8_t* block,
                            size_t length);

// The tag's value from the document's EXIF block, or an empty text.
std::string ReadExifTag(const FilterRecord* record, uint16_t tag);

// Fills each output that is given: the document's title and its file name
// (the title after its last "/" or "\"), the ISO speed, the camera model (its
// first line) and the image size. A value that cannot be read is left empty.
void GetHostImageInfo(const FilterRecord* record, std::string* title, std::string* fileName, std::string* iso,
                      std::string* model, IPMSize* size);

}  // namespace fxsuite
