// The dialog's colour sampling for "viewColor" clicks and its colour-picker chain.
#include "ColourPicks.h"

#include "imaging/hostservices/HostColourPicker.h"

#include <wx/colordlg.h>
#include <wx/colourdata.h>

#include <algorithm>
#include <utility>

namespace fxsuite {

namespace {

// Clamps before narrowing, because a bare cast would wrap: 256 would become 0 and -1 would become
// 255. SampleColour and PickColourChain pass their signed 16-bit results through here.
uint8_t Component(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Holds the one chooser shared by the whole process, built empty on first use. It hands out a
// reference so ReplaceColourChooser can swap the value in place; PickColourChain reads empty as
// "use the dialog".
ColourChooser& CurrentChooser()
{
    static ColourChooser chooser;
    return chooser;
}

}  // namespace

bool SampleColour(const PreviewPixelReader& read, FilterRecord* record, int32_t colourClass, const IPMPoint& point,
                  SampledColour* out)
{
    uint16_t samples[4] = {};
    if (!read || !out || !read(point, samples))
        return false;
    // The colour services work on signed 16-bit components; samples of 0..255 keep their value in
    // the cast.
    int16_t colour[4] = {static_cast<int16_t>(samples[0]), static_cast<int16_t>(samples[1]),
                         static_cast<int16_t>(samples[2]), static_cast<int16_t>(samples[3])};
    // -1 means no conversion, so class 0 and any class not listed below are taken as RGB already.
    int16_t space = -1;
    switch (colourClass) {
    case 1: space = plugIncolorServicesCMYKSpace; break;
    case 2: space = plugIncolorServicesGraySpace; break;
    case 3: space = plugIncolorServicesLabSpace; break;
    default: break;
    }
    // The conversion overwrites `colour` in place. It comes before the first write to `out`, which
    // is what keeps `out` whole on failure.
    if (space >= 0 && ConvertHostColour(record, space, plugIncolorServicesRGBSpace, colour) != noErr)
        return false;
    out->red = Component(colour[0]);
    out->green = Component(colour[1]);
    out->blue = Component(colour[2]);
    // Records the class of the image sampled, even though the components are now RGB.
    out->colourClass = colourClass;
    return true;
}

bool ChooseColourWithDialog(wxWindow* parent, const wxColour& current, wxColour* chosen)
{
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(current);
    data.SetCustomColour(0, current);
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    *chosen = dialog.GetColourData().GetColour();
    return true;
}

ColourChooser ReplaceColourChooser(ColourChooser chooser)
{
    // The returned chooser can be passed back in later to restore the earlier state.
    return std::exchange(CurrentChooser(), std::move(chooser));
}

wxColour GreyMean(const wxColour& colour)
{
    // The sum is made in int since it can reach 765; (200, 100, 0) gives 300 / 3 = 100.
    const int grey = (int(colour.Red()) + int(colour.Green()) + int(colour.Blue())) / 3;
    return wxColour(Component(grey), Component(grey), Component(grey));
}

bool PickColourChain(FilterRecord* record, wxWindow* parent, int32_t colourClass, const wxColour& current,
                     wxColour* chosen)
{
    if (!chosen)
        return false;
    // Seeds the host's picker with the current colour; the same array carries its answer back. RGB
    // leaves the fourth component unused.
    int16_t colour[4] = {static_cast<int16_t>(current.Red()), static_cast<int16_t>(current.Green()),
                         static_cast<int16_t>(current.Blue()), 0};
    const int32_t result = PickHostColour(record, plugIncolorServicesRGBSpace, colour);
    wxColour taken;
    if (result == noErr) {
        taken = wxColour(Component(colour[0]), Component(colour[1]), Component(colour[2]));
    } else if (result == userCanceledErr) {
        return false;
    } else {
        const ColourChooser& chooser = CurrentChooser();
        const bool took = chooser ? chooser(parent, current, &taken) : ChooseColourWithDialog(parent, current, &taken);
        // A chooser may answer true yet leave `taken` unset, so an invalid colour also counts as
        // nothing taken.
        if (!took || !taken.IsOk())
            return false;
    }
    *chosen = colourClass == 2 ? GreyMean(taken) : taken;
    return true;
}

}  // namespace fxsuite
