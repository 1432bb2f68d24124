// Gallery pages of the slider: every look, signed and unit values, end
// descriptions, the proposed band, the disabled look, the gradient and hue
// sliders and the advanced block's protect sliders with their icons.
#include "GalleryRegistry.h"
#include "host/effect/EffectBase.h"
#include "host/effect/ModuleResources.h"
#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/sliders/ImageSlider.h"
#include "ui/controls/sliders/Slider.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace fxsuite {

namespace {

// Builds two gallery pages of sliders, each a panel with a two-column grid of captions and
// controls. Both page functions follow the same path: MakeSliderPage and MakeSliderGrid give the
// panel and grid, AddSliderRow fills the grid, and FinishSliderPage attaches it and returns the
// panel. The sliders get their settings when they are created, and states that the settings don't
// carry are set afterwards on the finished control. Two registration objects at the end hand the
// page functions to the gallery, so nothing in this code calls them directly.
constexpr int kSliderPageGap = 8;
// The width is fixed so that rows line up. The height of -1 is wxWidgets' default coordinate, so
// no height is imposed here.
const wxSize kSliderPageSize(260, -1);

// Colours and font go on the panel before it gets children, because wxWidgets controls take them
// over from the parent at creation. Set later, the captions could keep the system's look.
wxPanel* MakeSliderPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    page->SetBackgroundColour(wxColour(60, 60, 60));
    page->SetForegroundColour(wxColour(230, 230, 230));
    // The wxSize form asks for a font 11 pixels high, with the width left to the toolkit. A size
    // in points would vary with the display's resolution.
    page->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    return page;
}

// Two columns, with 8 pixels between rows and 16 between columns. Column indexes start at 0, so
// AddGrowableCol(1) gives spare width to the controls and not to the captions.
wxFlexGridSizer* MakeSliderGrid()
{
    auto* grid = new wxFlexGridSizer(2, kSliderPageGap, kSliderPageGap * 2);
    grid->AddGrowableCol(1);
    return grid;
}

// Fills exactly two cells, caption first. The grid places items in the order they are added, so a
// lone Add elsewhere would shift each later row by one column. The control must already be a child
// of the page, as a sizer does not change parents.
void AddSliderRow(wxWindow* page, wxFlexGridSizer* grid, const wxString& caption, wxWindow* shown)
{
    grid->Add(new wxStaticText(page, wxID_ANY, caption), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(shown, 0, wxALIGN_CENTER_VERTICAL);
}

// Comes last on a page: SetSizerAndFit computes the size from the rows present at that moment. The
// panel owns the outer sizer from then on, and that sizer owns the grid.
wxWindow* FinishSliderPage(wxPanel* page, wxFlexGridSizer* grid)
{
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL | wxEXPAND, kSliderPageGap);
    page->SetSizerAndFit(outer);
    return page;
}

// Lets a row state only what differs from a plain slider of the shared size. Designated
// initialisers must follow the order in which the settings struct declares its fields, so keep
// this order when adding one. The page owns the slider, so callers don't delete it.
Slider* Plain(wxWindow* page, int a, int value, int b, const wxString& label, const wxString& unit = wxString(),
              int style = kSliderPlain, bool signedFlag = false)
{
    return new Slider(page, wxID_ANY,
                      {.a = a,
                       .value = value,
                       .b = b,
                       .size = kSliderPageSize,
                       .label = label,
                       .unit = unit,
                       .style = style,
                       .signedFlag = signedFlag});
}

// A picture that isn't found gives wxNullBitmap, so the lookup's null result is never dereferenced
// here.
wxBitmap ModuleIcon(int id)
{
    const BitmapImage* picture = FindModuleBitmap(id);
    return picture ? ToWxBitmap(*picture) : wxNullBitmap;
}

wxWindow* SliderLooksPage(wxWindow* parent)
{
    wxPanel* page = MakeSliderPage(parent);
    wxFlexGridSizer* grid = MakeSliderGrid();
    AddSliderRow(page, grid, "0 plain", Plain(page, 0, 40, 100, "Strength"));
    // Unit and style are spelled out with their default values only to reach the last argument,
    // signedFlag.
    AddSliderRow(page, grid, "0 signed, -100..100 at +20",
                 Plain(page, -100, 20, 100, "Warmth", "", kSliderPlain, true));
    AddSliderRow(page, grid, "0 signed at -5", Plain(page, -100, -5, 100, "Tint", "", kSliderPlain, true));
    AddSliderRow(page, grid, "0 with unit %", Plain(page, 0, 75, 100, "Opacity", "%"));
    AddSliderRow(page, grid, "1 compact", Plain(page, 0, 30, 255, "Radius", "px", kSliderCompact));
    Slider* checked = Plain(page, 0, 60, 100, "Vignette", "", kSliderCheckbox);
    // The tick is set on the finished control, since Plain has no argument for it. The unchecked
    // row below has the same numbers and label, so the two differ in the tick alone.
    const uint8_t on = 1;
    checked->SetParamValue("", 2, &on);
    AddSliderRow(page, grid, "2 checkbox, checked", checked);
    AddSliderRow(page, grid, "2 checkbox, unchecked", Plain(page, 0, 60, 100, "Vignette", "", kSliderCheckbox));
    Slider* swatch = Plain(page, 0, 50, 100, "Colour strength", "", kSliderSwatch);
    const wxColour orange(230, 140, 40);
    swatch->SetParamValue("", 7, &orange);
    AddSliderRow(page, grid, "3 button and swatch", swatch);
    AddSliderRow(
        page, grid, "4 bitmap left",
        Slider::SliderWithBitmap(
            page, wxID_ANY,
            {.a = 0, .value = 30, .b = 100, .size = kSliderPageSize, .label = "Highlights", .style = kSliderBitmapLeft},
            ModuleIcon(kHighlightsIconBitmapId)));
    AddSliderRow(
        page, grid, "5 bitmap only",
        Slider::SliderWithBitmap(
            page, wxID_ANY,
            {.a = 0, .value = 70, .b = 100, .size = kSliderPageSize, .label = "Shadows", .style = kSliderBitmapOnly},
            ModuleIcon(kShadowsIconBitmapId)));
    Slider* described = Plain(page, 0, 100, 100, "Opacity", "%");
    described->SetDescriptions(true, "Transparent", "Opaque");
    AddSliderRow(page, grid, "descriptions instead of label and value", described);
    // The value 35 lies within the band 20..60, so the row shows the band and a value inside it
    // together.
    Slider* band = Plain(page, 0, 35, 100, "Contrast");
    band->SetProposedRange(true, 20, 60);
    AddSliderRow(page, grid, "proposed band 20..60", band);
    Slider* disabled = Plain(page, 0, 50, 100, "Disabled", "%");
    disabled->Enable(false);
    AddSliderRow(page, grid, "disabled", disabled);
    // Created directly because Plain has no parameter for the thumb size.
    Slider* big = new Slider(
        page, wxID_ANY, {.a = 0, .value = 4, .b = 10, .size = kSliderPageSize, .label = "Thumb 11", .thumbSize = 11});
    AddSliderRow(page, grid, "thumb size 11", big);
    return FinishSliderPage(page, grid);
}

wxWindow* ImageSlidersPage(wxWindow* parent)
{
    wxPanel* page = MakeSliderPage(parent);
    wxFlexGridSizer* grid = MakeSliderGrid();
    {
        const Gradient warm(wxColour(0x70, 0xb9, 0xff), wxColour(0xd5, 0xaa, 0x15), wxRect(0, 0, 256, 4));
        AddSliderRow(page, grid, "gradient 70b9ff to d5aa15",
                     new ImageSlider(page, wxID_ANY, warm.GetBitmap(),
                                     {.a = -100, .value = 0, .b = 100, .size = kSliderPageSize, .label = "Warmth"}));
        const Gradient tint(wxColour(40, 200, 60), wxColour(220, 40, 200), wxRect(0, 0, 256, 4));
        AddSliderRow(page, grid, "gradient, green to magenta",
                     new ImageSlider(page, wxID_ANY, tint.GetBitmap(),
                                     {.a = -50, .value = 10, .b = 50, .size = kSliderPageSize, .label = "Tint"}));
    }
    // One hue bitmap serves two sliders, 260 and 150 pixels wide, so the same picture can be
    // compared at both widths.
    const wxBitmap hue(HuePicture());
    AddSliderRow(page, grid, "hue at 120",
                 new ImageSlider(page, wxID_ANY, hue,
                                 {.a = 0, .value = 120, .b = 360, .size = kSliderPageSize, .label = "Hue"}));
    AddSliderRow(page, grid, "hue, narrow, at 300",
                 new ImageSlider(page, wxID_ANY, hue,
                                 {.a = 0, .value = 300, .b = 360, .size = wxSize(150, -1), .label = "Hue"}));
    // The advanced block's protect sliders, in the look with the label and
    // value box beside the icon and in the icon-only look.
    for (int look : {kSliderBitmapLeft, kSliderBitmapOnly}) {
        // The digit matches the captions of the looks page, where 4 is the bitmap-left look and 5
        // the bitmap-only one. The loop adds two rows for each look, four in all.
        const wxString name = look == kSliderBitmapLeft ? "4" : "5";
        AddSliderRow(
            page, grid, "protect shadows, look " + name,
            Slider::SliderWithBitmap(
                page, wxID_ANY,
                {.a = 0, .value = 25, .b = 100, .size = kSliderPageSize, .label = "Protect Shadows", .style = look},
                ModuleIcon(kShadowsIconBitmapId)));
        AddSliderRow(
            page, grid, "protect highlights, look " + name,
            Slider::SliderWithBitmap(
                page, wxID_ANY,
                {.a = 0, .value = 60, .b = 100, .size = kSliderPageSize, .label = "Protect Highlights", .style = look},
                ModuleIcon(kHighlightsIconBitmapId)));
    }
    return FinishSliderPage(page, grid);
}

// An object at namespace scope, so it is constructed during static initialisation, before there is
// an application or window. It therefore passes the page function itself; the controls are created
// when that function is called with a parent.
const GalleryRegistration gSliderLooks({"slider_looks", "Sliders: looks, values, descriptions, band, disabled",
                                        SliderLooksPage});
const GalleryRegistration gImageSliders({"image_sliders", "Gradient, hue and protect sliders", ImageSlidersPage});

}  // namespace

}  // namespace fxsuite
