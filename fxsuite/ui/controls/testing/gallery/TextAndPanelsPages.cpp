// Gallery pages of the text box, rendered text pictures and the display
// panels, each in its looks and states.
#include "GalleryRegistry.h"
#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/panels/ImagePanel.h"
#include "ui/controls/panels/PanelArt.h"
#include "ui/controls/panels/Separator.h"
#include "ui/controls/panels/ShadowLabel.h"
#include "ui/controls/panels/SizeButton.h"
#include "ui/controls/panels/StaticLayoutText.h"
#include "ui/controls/text/TextBitmap.h"
#include "ui/controls/text/TextCtrl.h"
#include "ui/controls/panels/TopPanel.h"

#include <wx/dcbuffer.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace fxsuite {

namespace {

// Builds three gallery pages: text boxes, rendered text pictures and display panels. Each page
// function creates a panel and a two-column grid, adds captioned rows with AddRow, and lets Finish
// attach the grid and fit the panel to it. States such as a caret or a selection are put directly
// into the controls' models, so no focus or typing is needed to show them. Pictures without a
// control of their own go through PicturesStrip, which paints them over the page's colour.
// Registration objects at the end offer the pages to the gallery.
constexpr int kPanelsGap = 8;

// The font is set before any child is created, so captions take it over from the panel.
// TextPicturesPage also reads it back for its rendered texts.
wxPanel* MakePanelsPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    page->SetBackgroundColour(wxColour(128, 128, 132));
    page->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    return page;
}

// A caption on the left, the window beside it.
void AddRow(wxWindow* page, wxFlexGridSizer* grid, const wxString& caption, wxWindow* shown, int flags = 0)
{
    // Two cells per row, caption first, to match the grid's two columns. Callers pass wxEXPAND for
    // windows that should fill the width of the growable second column.
    grid->Add(new wxStaticText(page, wxID_ANY, caption), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(shown, 0, flags | wxALIGN_CENTER_VERTICAL);
}

// Called after the last row, since the panel is fitted to what the grid holds at that point.
wxWindow* Finish(wxPanel* page, wxFlexGridSizer* grid)
{
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(grid, 1, wxALL | wxEXPAND, kPanelsGap);
    page->SetSizerAndFit(outer);
    return page;
}

wxFlexGridSizer* MakeGrid()
{
    auto* grid = new wxFlexGridSizer(2, kPanelsGap, kPanelsGap * 2);
    grid->AddGrowableCol(1);
    return grid;
}

// All sample boxes share one size, 160 x 20, so rows differ only in look, text and flags. The look
// is applied after construction, as the constructor call has no argument for it.
TextCtrl* Box(wxWindow* page, int look, const wxString& text, int flags = 0)
{
    auto* box = new TextCtrl(page, wxID_ANY, text, 0, wxDefaultPosition, wxSize(160, 20), flags);
    box->SetLook(look);
    return box;
}

wxWindow* TextBoxPage(wxWindow* parent)
{
    wxPanel* page = MakePanelsPage(parent);
    wxFlexGridSizer* grid = MakeGrid();
    // Each look adds the same six rows, twelve in all. Editors are activated only where a caret or
    // selection has to show; the inactive and centred rows leave theirs alone.
    for (int look : {TextCtrl::kDark, TextCtrl::kLight}) {
        const wxString name = look == TextCtrl::kDark ? "dark" : "light";
        AddRow(page, grid, name + ", inactive", Box(page, look, "Inactive text"));
        TextCtrl* caret = Box(page, look, "Caret after 'Car'");
        caret->Editor()->Activate(false);
        // The position counts the characters before the caret, so 3 puts it after \"Car\", as the
        // sample text says.
        caret->Editor()->Model().SetCaret(3);
        AddRow(page, grid, name + ", caret", caret);
        TextCtrl* selected = Box(page, look, "Selected middle part");
        selected->Editor()->Activate(false);
        // The end is exclusive: characters 9 to 14 are \"middle\", and 15 is the space after it.
        // Changing the sample text means counting again.
        selected->Editor()->Model().Select(9, 15);
        AddRow(page, grid, name + ", selection", selected);
        TextCtrl* overwrite = Box(page, look, "Overwrite");
        overwrite->Editor()->Activate(false);
        // Overwrite mode is switched on by feeding the model an Insert key. The caret then goes to
        // 4, between \"Over\" and \"write\", so the character it stands on is the w.
        overwrite->Editor()->Model().HandleKey({false, WXK_INSERT, 0, 0});
        overwrite->Editor()->Model().SetCaret(4);
        AddRow(page, grid, name + ", overwrite block", overwrite);
        AddRow(page, grid, name + ", centred", Box(page, look, "12.5", EditTextModel::kCentred));
        TextCtrl* longer = Box(page, look, "A text longer than its box, scrolled to the caret at the end");
        longer->Editor()->Activate(false);
        // The text has 60 characters, so this is the position after the last one. The number has
        // to follow any change to the text.
        longer->Editor()->Model().SetCaret(60);
        AddRow(page, grid, name + ", scrolled", longer);
    }
    return Finish(page, grid);
}

// Shows pictures with alpha over the page's background.
class PicturesStrip : public wxPanel {
public:
    PicturesStrip(wxWindow* parent, std::vector<BitmapImage> pictures) : wxPanel(parent), pictures_(std::move(pictures))
    {
        // Needed for the buffered paint DC; the handler below clears the whole area itself before
        // drawing.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        int w = 0, h = 0;
        for (const BitmapImage& p : pictures_) {
            // A gap is counted after every picture, the last included: widths of 50 and 70 give 50
            // + 8 + 70 + 8 = 136. The paint handler steps by the same amounts, so keep the two in
            // agreement.
            w += p.GetWidth() + kPanelsGap;
            h = std::max(h, p.GetHeight());
        }
        SetMinSize(wxSize(w, h));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            // Uses the parent's colour, read at each paint, so transparent parts of the pictures
            // show the page and not a box of another colour.
            dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
            dc.Clear();
            int x = 0;
            for (const BitmapImage& p : pictures_) {
                dc.DrawBitmap(ToWxBitmap(p), x, 0, true);
                x += p.GetWidth() + kPanelsGap;
            }
        });
    }

private:
    std::vector<BitmapImage> pictures_;
};

wxWindow* TextPicturesPage(wxWindow* parent)
{
    wxPanel* page = MakePanelsPage(parent);
    wxFlexGridSizer* grid = MakeGrid();
    const wxFont font = page->GetFont();
    TextBitmap horizontal("Horizontal tab", *wxWHITE, font, false, 10.5, 4, 5, 6, false);
    TextBitmap dark("Dark label", wxColour(30, 30, 30), font, false, 10.5, 4, 5, 6, false);
    TextBitmap recoloured("Recoloured", *wxWHITE, font, false, 10.5, 4, 5, 6, false);
    // Recoloured after construction and before GetPicture, so the third picture shows the effect
    // of SetColour beside two whose colours were given at construction.
    recoloured.SetColour(wxColour(250, 200, 60));
    AddRow(page, grid, "normal 10.5, spacing 4, factors 5 x 6",
           new PicturesStrip(page, {horizontal.GetPicture(), dark.GetPicture(), recoloured.GetPicture()}));
    TextBitmap vertical("Vertical", *wxWHITE, font, true, 9, 0, 5, 5, true);
    // RotateLeft turns the picture it is given, so it gets a separate variable, and the row can
    // show the upright and the turned picture side by side.
    BitmapImage turned = vertical.GetPicture();
    TextBitmap::RotateLeft(turned);
    AddRow(page, grid, "bold 9, factors 5 x 5, descent; rotated left",
           new PicturesStrip(page, {vertical.GetPicture(), turned}));
    // The last two pictures are requested by failure kind, so they can be seen without making a
    // drawing fail.
    AddRow(page, grid, "empty text; failure pictures",
           new PicturesStrip(page, {TextBitmap("", *wxWHITE, font, false, 10.5, 4, 5, 6, false).GetPicture(),
                                    TextFailurePicture(TextBitmapFailure::kNoDrawing),
                                    TextFailurePicture(TextBitmapFailure::kNoResult)}));
    AddRow(page, grid, "layout text",
           new StaticLayoutText(page, wxID_ANY, "Description text", wxColour(154, 154, 154)));
    return Finish(page, grid);
}

wxImage NameGradient()
{
    // Seventeen bands from a lighter top to a dark bottom.
    XpmArt art(1, 54);
    // The inner division is in integers and gives the band: rows 0 to 3 give 0, row 4 gives 68 /
    // 54 = 1, row 53 gives 901 / 54 = 16. Only then does the conversion to double let band / 16
    // run from 0 to 1. Converting earlier would make a smooth slope without bands.
    for (int y = 0; y < 54; ++y)
        art.Pixel(0, y, Mix({84, 84, 88}, {38, 38, 40}, double(y * 17 / 54) / 16));
    return PanelImage(art.Text());
}

wxWindow* DisplayPanelsPage(wxWindow* parent)
{
    wxPanel* page = MakePanelsPage(parent);
    wxFlexGridSizer* grid = MakeGrid();
    for (int look : {Separator::kDark, Separator::kLight, Separator::kPale}) {
        // The numbered looks use two-step creation: a default-constructed window, then Create with
        // the look. The two separators after the loop use the full constructor, which takes a
        // colour and an image instead.
        auto* line = new Separator;
        line->Create(page, wxID_ANY, wxHORIZONTAL, look, wxDefaultPosition, wxSize(200, -1));
        AddRow(page, grid, wxString::Format("separator look %d", look), line, wxEXPAND);
    }
    wxImage strip(5, 1);
    const unsigned char greys[5] = {20, 60, 160, 60, 20};
    // The greys rise to the middle and fall again, with blue 30 higher for a slight tint. The
    // largest blue is 160 + 30 = 190, within a byte.
    for (int i = 0; i < 5; ++i)
        strip.SetRGB(i, 0, greys[i], greys[i], greys[i] + 30);
    auto* upright = new Separator(page, wxID_ANY, wxVERTICAL, wxDefaultPosition, wxDefaultSize, wxNullColour, strip);
    // The width of 5 matches the strip's five pixels, and the height gives the upright line some
    // length to show.
    upright->SetMinSize(wxSize(5, 40));
    AddRow(page, grid, "separator look 4, 5 x 1 strip", upright);
    AddRow(page, grid, "separator look 4, colour",
           new Separator(page, wxID_ANY, wxHORIZONTAL, wxDefaultPosition, wxSize(200, 1), *wxBLACK, wxImage()),
           wxEXPAND);

    auto* name = new ShadowLabel(page, wxID_ANY, "", NameGradient(), wxColour(158, 158, 158), wxColour(28, 28, 28),
                                 wxPoint(0, -1), wxSize(320, 54));
    name->SetCaption("Filter");
    name->SetText("Shadowed filter name");
    AddRow(page, grid, "shadow label", name);
    // Same art, colours and height as the label above, but 140 pixels wide instead of 320 and with
    // a longer text, to bring out the smaller font named in the row's caption.
    auto* tight = new ShadowLabel(page, wxID_ANY, "", NameGradient(), wxColour(158, 158, 158), wxColour(28, 28, 28),
                                  wxPoint(0, -1), wxSize(140, 54));
    tight->SetText("A name too wide for it");
    AddRow(page, grid, "shadow label, 12-pixel font", tight);
    AddRow(page, grid, "top panel", new TopPanel(page, wxID_ANY, wxDefaultPosition, wxSize(320, -1)), wxEXPAND);

    // A colour ramp whose channels stay within a byte: red ends at 40 + 23 * 8 = 224, green at 90
    // + 15 * 8 = 210.
    wxImage picture(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x)
            picture.SetRGB(x, y, 40 + x * 8, 90 + y * 8, 160);
    // At 60 x 30 the panel exceeds the 24 x 16 picture by 36 and 14 pixels. The darker background
    // set next makes that free area visible.
    auto* image = new ImagePanel(page, wxID_ANY, wxBitmap(picture), wxDefaultPosition, wxSize(60, 30));
    image->SetBackgroundColour(wxColour(60, 60, 64));
    AddRow(page, grid, "image panel larger than its picture", image);
    auto* grips = new wxBoxSizer(wxHORIZONTAL);
    // A grid cell takes one window, so the two buttons share a small panel with its own sizer.
    // They must be its children, and it takes the page's colour so that it doesn't stand out.
    auto* gripRow = new wxPanel(page);
    gripRow->SetBackgroundColour(page->GetBackgroundColour());
    grips->Add(new SizeButton(gripRow, wxID_ANY, nullptr, 0), 0, wxRIGHT, kPanelsGap);
    grips->Add(new SizeButton(gripRow, wxID_ANY, nullptr, 1));
    gripRow->SetSizerAndFit(grips);
    AddRow(page, grid, "size buttons 20 x 20 and 14 x 13", gripRow);
    return Finish(page, grid);
}

// Constructed during static initialisation, so it passes the function and leaves creating the
// controls to the later call.
const GalleryRegistration gTextBoxes({"text_boxes", "Text boxes: looks, caret, selection, overwrite, scrolling",
                                      TextBoxPage});
const GalleryRegistration gTextPictures({"text_pictures", "Rendered text pictures", TextPicturesPage});
const GalleryRegistration gDisplayPanels({"display_panels", "Display panels", DisplayPanelsPage});

}  // namespace

}  // namespace fxsuite
