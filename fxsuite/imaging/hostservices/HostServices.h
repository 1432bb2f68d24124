// The host's colour picker, colour conversion and pixel display, called
// through the filter record. The picker's prompt comes from the text table;
// HostColourPicker.h supplies it for callers that have the table.
#pragma once

#include <cstdint>
#include <string>

#include "fxplugin.h"
#include "imaging/pixels/BitmapImage.h"
#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

// Asks the host's picker for a colour of `space`, starting from `colour`
// (four components). When the host answers 0 the components it left become
// `colour`; otherwise `colour` is unchanged. `prompt` is in the system's
// multi-byte encoding; at most 254 bytes of it reach the host. Returns the
// host's result, or -1715 without a record, colour services or a colour.
int32_t PickHostColour(FilterRecord* record, int16_t space, int16_t* colour, const std::string& prompt);

// Converts `colour` from `sourceSpace` to `resultSpace` through the host's
// colour services. Returns the host's result and copies the converted
// components back only when it is 0; -1715 without a record, colour
// services or a colour.
int32_t ConvertHostColour(FilterRecord* record, int16_t sourceSpace, int16_t resultSpace, int16_t* colour);

// Draws the picture at `point` of the host's platform context as 24-bit
// RGB (an alpha channel is left out). The host's answer is not looked at.
void DisplayPixelsThroughHost(FilterRecord* record, const BitmapImage& bitmap, void* platformContext, IPMPoint point);

}  // namespace fxsuite
