// Gallery pages of the buttons and the small value controls: every button
// kind in its ten looks, the check box, the colour swatch in each colour
// model, the radio bar and the list box with marks.
#include "GalleryRegistry.h"
#include "ui/controls/buttons/BigIconicButton.h"
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/buttons/ColourButton.h"
#include "ui/controls/buttons/IconicButton.h"
#include "ui/controls/lists/ListBox.h"
#include "ui/controls/buttons/RadioButtonBar.h"
#include "ui/controls/buttons/TextualButton.h"
#include "ui/controls/buttons/TitleBarButton.h"
#include "ui/controls/buttons/ToolBarButton.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/testing/TestIcons.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <functional>

namespace fxsuite {

namespace {

const wxColour kPageColour(58, 58, 58);
const wxColour kCaptionColour(200, 200, 200);

wxPanel* NewPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    page->SetBackgroundColour(kPageColour);
    // The size is in pixels, 11 high with the width left to the font. It is set before any caption
    // exists, because a static text takes over its parent's font when it is created.
    page->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    return page;
}

wxStaticText* Caption(wxWindow* parent, const wxString& text)
{
    auto* caption = new wxStaticText(parent, wxID_ANY, text);
    caption->SetForegroundColour(kCaptionColour);
    return caption;
}

wxWindow* Finish(wxPanel* page, wxSizer* sizer)
{
    // The outer sizer only adds a margin of 10 pixels around the content. Fitting takes the page
    // to the size its children need now, so call Finish after the last of them was added.
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(sizer, 0, wxALL, 10);
    page->SetSizerAndFit(border);
    return page;
}

// Puts a button into one of the ten looks the way its users do: the pointer
// over it, the pressed and active flags, disabling.
void ShowLook(BaseButton* button, int state)
{
    // The remainder picks the look (0 plain, 1 pointer over it, 2 pressed, 3 both, 4 disabled),
    // and states from 5 up repeat the five with the active flag. State 8, for example, is look 3
    // and active: pressed with the pointer over it.
    const int look = state % 5;
    button->SetActive(state >= 5);
    button->SetPressed(look == 2 || look == 3);
    // The motion event goes straight to the button's handler, so several buttons on a page can
    // look hovered at once. It aims at the middle of the present size, so the button must have its
    // final size before this.
    if (look == 1 || look == 3)
        SendMouse(button, wxEVT_MOTION, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
    if (look == 4)
        button->Enable(false);
}

// Built at first use and kept until the program ends, so the text behind Lines() stays in place
// whether or not a button holds on to it. The other icon functions below work the same way.
const XpmText& AlphaIcon()
{
    static const XpmText icon = TestAlphaIconXpm(22, 11, 235);
    return icon;
}
const XpmText& DimAlphaIcon()
{
    // Same size and shape as AlphaIcon, only a darker grey, so the two icons of a button differ in
    // brightness alone.
    static const XpmText icon = TestAlphaIconXpm(22, 11, 110);
    return icon;
}
// The index is not checked and must be 0 to 3; the IconicButton row passes the four pictures in
// this order.
const XpmText& PlainIcon(int which)
{
    static const XpmText icons[] = {TestIconXpm(18, 18, {90, 140, 210}), TestIconXpm(18, 18, {140, 190, 250}),
                                    TestIconXpm(18, 18, {40, 80, 150}), TestIconXpm(18, 18, {250, 200, 60})};
    return icons[which];
}
// The index must be 0 to 2, again unchecked.
const XpmText& TitleIcon(int which)
{
    static const XpmText icons[] = {TestAlphaIconXpm(15, 15, 150), TestAlphaIconXpm(15, 15, 230),
                                    TestAlphaIconXpm(15, 15, 60)};
    return icons[which];
}

using MakeButton = std::function<BaseButton*(wxWindow*)>;

wxWindow* ButtonsPage(wxWindow* parent)
{
    wxPanel* page = NewPage(parent);
    // Factories rather than finished buttons: each row needs ten separate windows of its kind,
    // since a window holds one state and has one place in the grid.
    const std::pair<wxString, MakeButton> kinds[] = {
        {"BigIconicButton small",
         [](wxWindow* p) {
             return new BigIconicButton(p, wxID_ANY, AlphaIcon().Lines(), DimAlphaIcon().Lines(), "", true);
         }},
        {"BigIconicButton large",
         [](wxWindow* p) {
             return new BigIconicButton(p, wxID_ANY, AlphaIcon().Lines(), DimAlphaIcon().Lines(), "", false);
         }},
        {"IconicButton",
         [](wxWindow* p) {
             return new IconicButton(p, wxID_ANY, PlainIcon(0).Lines(), PlainIcon(1).Lines(), PlainIcon(2).Lines(),
                                     PlainIcon(3).Lines(), "");
         }},
        {"TextualButton 0", [](wxWindow* p) { return new TextualButton(p, wxID_ANY, "Apply", "", 0); }},
        {"TextualButton 1", [](wxWindow* p) { return new TextualButton(p, wxID_ANY, "Apply", "", 1); }},
        {"TextualButton 2", [](wxWindow* p) { return new TextualButton(p, wxID_ANY, "Apply", "", 2); }},
        {"TextualButton 3", [](wxWindow* p) { return new TextualButton(p, wxID_ANY, "Apply", "", 3); }},
        {"TextualButton 4", [](wxWindow* p) { return new TextualButton(p, wxID_ANY, "Apply", "", 4); }},
        {"TitleBarButton",
         [](wxWindow* p) {
             return new TitleBarButton(p, wxID_ANY, TitleIcon(0).Lines(), TitleIcon(1).Lines(), TitleIcon(2).Lines(),
                                       "Close");
         }},
        {"ToolBarButton",
         [](wxWindow* p) {
             return new ToolBarButton(p, wxID_ANY, TestIconBitmap(12, 10, {200, 200, 200}),
                                      TestIconBitmap(12, 10, {255, 170, 40}), "");
         }},
    };
    // Eleven columns: the caption and ten states. The sizer fills row by row, so each kind must
    // add exactly eleven items or the rows after it shift.
    auto* grid = new wxFlexGridSizer(11, 6, 10);
    grid->Add(Caption(page, "state"));
    for (int state = 0; state < 10; ++state)
        grid->Add(Caption(page, wxString::Format("%d", state)), 0, wxALIGN_CENTER);
    for (const auto& [name, make] : kinds) {
        grid->Add(Caption(page, name), 0, wxALIGN_CENTER_VERTICAL);
        for (int state = 0; state < 10; ++state) {
            BaseButton* button = make(page);
            // Textual buttons are sized to their label here, ahead of ShowLook, which works out
            // the pointer's position from the size.
            if (dynamic_cast<TextualButton*>(button))
                button->SetSize(button->GetBestSize());
            ShowLook(button, state);
            grid->Add(button, 0, wxALIGN_CENTER);
        }
    }
    return Finish(page, grid);
}

wxWindow* CheckBoxPage(wxWindow* parent)
{
    wxPanel* page = NewPage(parent);
    // Four columns: the row's caption and the three conditions named in the heading row.
    auto* grid = new wxFlexGridSizer(4, 8, 24);
    grid->Add(Caption(page, ""));
    for (const char* column : {"unticked", "ticked", "disabled, ticked"})
        grid->Add(Caption(page, column));
    for (bool labelFirst : {true, false}) {
        grid->Add(Caption(page, labelFirst ? "label first" : "box first"));
        for (int column = 0; column < 3; ++column) {
            auto* box = new CheckBox(page, wxID_ANY, "Protect shadows", labelFirst);
            // Columns 1 and 2 are ticked and only column 2 is disabled, which must agree with the
            // order of the headings above.
            box->SetValue(column > 0);
            box->Enable(column < 2);
            box->SetSize(box->GetBestSize());
            grid->Add(box);
        }
    }
    // This row fills two of the four cells. That works only because it is the last one: a row
    // added after it would begin in the third column.
    grid->Add(Caption(page, "no label"));
    auto* bare = new CheckBox(page, wxID_ANY, "", false);
    bare->SetValue(true);
    bare->SetSize(bare->GetBestSize());
    grid->Add(bare);
    return Finish(page, grid);
}

wxWindow* ColourButtonPage(wxWindow* parent)
{
    wxPanel* page = NewPage(parent);
    // Each value holds two sets of four numbers and the model. The sets are equal in the RGB row
    // and differ in the others, so there it matters which of them the swatch uses. The last row
    // gives its model as a bare number.
    const std::pair<const char*, ColorExtValue> colours[] = {
        {"RGB", {{220, 120, 40, 0}, {220, 120, 40, 0}, kColorModelRGB}},
        {"CMYK", {{0, 160, 220, 0}, {0, 255, 128, 255}, kColorModelCMYK}},
        {"Gray", {{128, 128, 128, 0}, {128, 0, 0, 0}, kColorModelGray}},
        {"Lab", {{70, 170, 90, 0}, {62, 90, 170, 0}, kColorModelLAB}},
        {"model 4", {{180, 40, 160, 0}, {1, 2, 3, 4}, 4}},
    };
    auto* grid = new wxFlexGridSizer(3, 6, 16);
    for (const auto& [model, colour] : colours) {
        auto* swatch = new ColourButton(page, wxID_ANY, wxColour(127, 127, 127), wxDefaultPosition, wxSize(20, 10));
        // The value must go in before the tooltip is read, since the caption beside the swatch
        // shows the tip as it stands afterwards.
        swatch->SetParamValue("Gallery.colour", kValueColorExt, &colour);
        wxString tip = swatch->GetToolTipText();
        // Folds a tip of several lines into one for the caption: "a\r\nb" becomes "a / b".
        tip.Replace("\r\n", " / ");
        grid->Add(Caption(page, model));
        grid->Add(swatch, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(Caption(page, tip.empty() ? wxString("(no tooltip)") : tip));
    }
    return Finish(page, grid);
}

RadioButtonBar* NewRadioBar(wxWindow* parent, int count)
{
    std::vector<wxBitmap> icons, selected;
    std::vector<wxString> tips;
    // The three lists grow together, so each ends up with count entries, one per segment.
    for (int i = 0; i < count; ++i) {
        // Four segments get the greys 120, 145, 170 and 195. The shade must fit a byte: index 5
        // gives 245, and index 6 would reach 270 and wrap to 14.
        const auto shade = static_cast<uint8_t>(120 + 25 * i);
        icons.push_back(TestIconBitmap(12, 10, {shade, shade, shade}));
        selected.push_back(TestIconBitmap(12, 10, {255, 190, 60}));
        tips.push_back(wxString::Format("mode %d", i));
    }
    return new RadioButtonBar(parent, wxID_ANY, count, icons, selected, tips);
}

wxWindow* RadioBarPage(wxWindow* parent)
{
    wxPanel* page = NewPage(parent);
    auto* grid = new wxFlexGridSizer(2, 8, 16);
    // Both selected and hover are segment indices from 0 and must stay below count; a hover of -1
    // leaves the pointer out.
    struct Row {
        const char* caption;
        int count, selected, hover;
    };
    const Row rows[] = {
        {"first selected", 4, 0, -1},
        {"third selected, pointer over the first", 4, 2, 0},
        {"pointer over the selected one", 4, 1, 1},
        {"two segments", 2, 1, -1},
        {"one segment", 1, 0, -1},
    };
    for (const Row& row : rows) {
        RadioButtonBar* bar = NewRadioBar(page, row.count);
        bar->Select(row.selected);
        // The segment's own offset counts in x, while y is half the height from the bar's top
        // edge.
        const auto centre = [bar](int i) {
            const wxRect r = bar->Geometry().SegmentRect(i);
            return wxPoint(r.x + r.width / 2, r.height / 2);
        };
        if (row.hover >= 0)
            SendMouse(bar, wxEVT_MOTION, centre(row.hover));
        grid->Add(Caption(page, row.caption), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(bar);
    }
    return Finish(page, grid);
}

wxWindow* ListBoxPage(wxWindow* parent)
{
    wxPanel* page = NewPage(parent);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const std::vector<wxString> points = {"Control point 1", "Control point 2", "Control point 3", "Control point 4",
                                          "Control point 5"};
    // The marks are indices into the list's own entries, so each must be below entries, which in
    // turn can be at most the five names in points.
    struct List {
        const char* caption;
        std::vector<int> marks;
        size_t entries;
    };
    const List lists[] = {
        {"one marked", {1}, 5}, {"several marked", {0, 2, 3}, 5}, {"none marked", {}, 3}, {"empty", {}, 0}};
    for (const List& list : lists) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        // Takes the first names only: 3 entries give points 1 to 3, and 0 gives an empty range and
        // so an empty list.
        auto* box = new ListBox(page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                std::vector<wxString>(points.begin(), points.begin() + list.entries), wxBORDER_NONE);
        for (int mark : list.marks)
            box->SetSelection(mark);
        // The list's minimum is its best size, 22 wide: the column gives the width.
        column->Add(Caption(page, list.caption), 0, wxBOTTOM, 4);
        column->Add(box, 0, wxEXPAND);
        // A spacer without height sets the column's least width to 130, and wxEXPAND above
        // stretches the list to it.
        column->Add(130, 0);
        row->Add(column, 0, wxRIGHT, 16);
    }
    return Finish(page, row);
}

// Static objects, built as the program starts. Each passes its page function uncalled, so no
// window or bitmap is asked for here; the bitmaps need a running toolkit.
const GalleryRegistration gButtonKinds({"buttons", "Buttons: every kind in its ten looks", ButtonsPage});
const GalleryRegistration gCheckBoxes({"checkbox", "Check box", CheckBoxPage});
const GalleryRegistration gColourButtons({"colourbutton", "Colour swatch in each colour model", ColourButtonPage});
const GalleryRegistration gRadioBars({"radiobar", "Radio bar: selection and hover", RadioBarPage});
const GalleryRegistration gListBoxes({"listbox", "List box with marks", ListBoxPage});

}  // namespace

}  // namespace fxsuite
