// The filter dialog's colour picks: its SampleColour (a preview pixel
// through the host's colour conversion, for "viewColor" clicks) and its
// colour-picker chain (the host's picker, else the toolkit's chooser, for
// "colorpicker" buttons).
#pragma once

#include "SampledColour.h"
#include "fxplugin.h"
#include "imaging/pixels/IPMRect.h"

#include <wx/colour.h>
#include <wx/window.h>

#include <cstdint>
#include <functional>

namespace fxsuite {

// The preview's pixel under an image point (Preview::GetPixelAt): four
// samples 0..255 in the image's mode; false without a pixel.
using PreviewPixelReader = std::function<bool(const IPMPoint& point, uint16_t samples[4])>;

// CMYK (class 1), grey (2) and Lab (3) pixels become RGB through the
// host's colour services from host space 2, 4 and 3; RGB pixels are taken
// as they are. False, with `out` untouched, without a reader, a pixel or a
// conversion.
bool SampleColour(const PreviewPixelReader& read, FilterRecord* record, int32_t colourClass, const IPMPoint& point,
                  SampledColour* out);

// The toolkit's colour chooser: answers whether the user took a colour.
using ColourChooser = std::function<bool(wxWindow* parent, const wxColour& current, wxColour* chosen)>;
// The full wxColourDialog with `current` as colour and custom colour 0;
// OK takes its colour. Needs the toolkit started.
bool ChooseColourWithDialog(wxWindow* parent, const wxColour& current, wxColour* chosen);
// Puts a chooser in the dialog's place and answers the one it replaced;
// an empty one puts the dialog back. Tests answer the chooser this way.
ColourChooser ReplaceColourChooser(ColourChooser chooser);

// The same grey for each component: (red + green + blue) / 3, truncated.
wxColour GreyMean(const wxColour& colour);

// The chain: the host's picker first; its cancel (-128) takes nothing, any
// other failure opens the chooser. A grey image (class 2) gets the mean of
// what was taken. False when nothing was taken.
bool PickColourChain(FilterRecord* record, wxWindow* parent, int32_t colourClass, const wxColour& current,
                     wxColour* chosen);

}  // namespace fxsuite
