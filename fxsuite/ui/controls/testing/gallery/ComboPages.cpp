// Gallery pages of the drop-down lists: each skin closed (normal, pointer on
// the button, disabled) and its list as it opens, with a separator, a
// disabled entry, the highlight and the selection dot; the iconic list with
// thumbnails, plain and grouped.
#include "GalleryRegistry.h"
#include "ui/controls/lists/ComboBox.h"
#include "ui/controls/lists/IconicComboBox.h"
#include "ui/controls/testing/GuiHarness.h"

#include <wx/dcmemory.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace fxsuite {

namespace {

// Builds two pages that show live combo boxes beside pictures of their open lists. SkinsPage and
// IconicPage start from NewComboPage, fill sizer columns and end in FinishComboPage; the
// registration objects at the bottom hand both to the gallery. No popup is opened for a list:
// ListPicture runs the combo's own measuring and drawing calls against a bitmap, which a
// wxStaticBitmap then displays. The picture does not follow later changes, so entry states and
// thumbnails must be set on a combo before it is taken.
wxArrayString ComboPageTexts(std::initializer_list<const char*> texts)
{
    wxArrayString out;
    for (const char* t : texts)
        out.push_back(t);
    return out;
}

wxStaticText* ComboCaption(wxWindow* parent, const wxString& text)
{
    auto* caption = new wxStaticText(parent, wxID_ANY, text);
    caption->SetForegroundColour(wxColour(200, 200, 200));
    return caption;
}

// The open list as the control draws it, entry by entry, into a picture.
wxBitmap ListPicture(ComboBox* combo, int highlighted)
{
    // The draw calls below pass flags 0, so the entry to highlight has to be set on the popup
    // beforehand.
    combo->ListPopup()->Highlight(highlighted);
    int width = 0;
    int height = 0;
    // A measuring pass of its own, because the bitmap needs its final size before the first entry
    // can be drawn.
    for (unsigned int i = 0; i < combo->GetCount(); ++i) {
        width = std::max(width, static_cast<int>(combo->OnMeasureItemWidth(i)));
        height += combo->OnMeasureItem(i);
    }
    // The list is at least as wide as the closed control. The 2 extra pixels of height leave one
    // background row above the first entry, where y starts at 1, and one below the last.
    width = std::max(width, combo->GetSize().x) + 2;
    wxBitmap picture(width, height + 2);
    wxMemoryDC dc(picture);
    // A new bitmap has undefined content, so it is filled first, in the same grey as the page.
    dc.SetBackground(wxBrush(wxColour(58, 58, 58)));
    dc.Clear();
    dc.SetFont(combo->GetFont());
    int y = 1;
    for (unsigned int i = 0; i < combo->GetCount(); ++i) {
        // Heights are asked per entry and summed in y, so entries of different heights stack
        // without gaps.
        const wxRect rect(0, y, width, combo->OnMeasureItem(i));
        combo->OnDrawBackground(dc, rect, static_cast<int>(i), 0);
        combo->OnDrawItem(dc, rect, static_cast<int>(i), 0);
        y += rect.height;
    }
    // The bitmap must be released from the DC before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

// Red grows from left to right, green fades from top to bottom and blue stays constant. A red of
// 200 ends at 200 * 57 / 58 + 40 = 236. Inputs must keep each sum within a byte: red up to 219,
// green up to 225.
wxBitmap Thumbnail(const wxColour& colour)
{
    wxImage image(58, 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 58; ++x)
            image.SetRGB(x, y, colour.Red() * x / 58 + 40, colour.Green() * (14 - y) / 14 + 30, colour.Blue());
    return wxBitmap(image);
}

// Call this after all children are in the sizer: the fit fixes the page size, which the gallery
// uses for its frame and for the saved picture.
wxWindow* FinishComboPage(wxPanel* page, wxSizer* sizer)
{
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(sizer, 0, wxALL, 10);
    page->SetSizerAndFit(border);
    return page;
}

wxPanel* NewComboPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    page->SetBackgroundColour(wxColour(58, 58, 58));
    // Set before any child exists, since wxWidgets children take over the parent's font when they
    // are created.
    page->SetFont(wxFont(wxFontInfo(wxSize(0, 11)).FaceName("Arial")));
    return page;
}

wxWindow* SkinsPage(wxWindow* parent)
{
    wxPanel* page = NewComboPage(parent);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    const wxArrayString texts = ComboPageTexts({"Composite", "Red", "", "Green", "Blue"});
    for (int skin = 0; skin < kComboSkinCount; ++skin) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(ComboCaption(page, wxString::Format("Skin %d: normal, hover, disabled, open", skin)), 0, wxBOTTOM,
                    4);
        ComboBox* open = nullptr;
        for (int look = 0; look < 3; ++look) {
            auto* combo = new ComboBox(page, wxID_ANY, "Red", texts, skin, false, wxDefaultPosition, wxSize(150, -1),
                                       "Display channel");
            // Entry 3 is "Green", neither the selected "Red" nor the highlighted entry 4, so the
            // three looks fall on different rows.
            combo->SetItemEnabled(3, false);
            if (look == 1)
                SendMouse(combo, wxEVT_MOTION, wxPoint(145, combo->GetSize().y / 2));
            if (look == 2)
                combo->Enable(false);
            column->Add(combo, 0, wxBOTTOM, 6);
            // The list is drawn from the normal combo, not from the hovered or disabled one.
            if (look == 0)
                open = combo;
        }
        column->Add(new wxStaticBitmap(page, wxID_ANY, ListPicture(open, 4)));
        columns->Add(column, 0, wxRIGHT, 16);
    }
    return FinishComboPage(page, columns);
}

wxWindow* IconicPage(wxWindow* parent)
{
    wxPanel* page = NewComboPage(parent);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    const wxColour colours[] = {wxColour(200, 80, 40), wxColour(60, 160, 80), wxColour(40, 90, 200),
                                wxColour(180, 180, 60)};

    auto* plainColumn = new wxBoxSizer(wxVERTICAL);
    plainColumn->Add(ComboCaption(page, "Thumbnails, plain"), 0, wxBOTTOM, 4);
    auto* plain =
        new IconicComboBox(page, wxID_ANY, "Fine", ComboPageTexts({"Fine", "Coarse", "Soft", " "}), 3, true, "Grain");
    for (int i = 0; i < 4; ++i)
        plain->SetItemBitmap(i, new wxBitmap(Thumbnail(colours[i])));
    // The bitmaps were made with new and nothing here deletes them; this flag hands them to the
    // control.
    plain->SetOwnsPictures(true);
    // Must come before ListPicture, which takes the control's width as the list's minimum.
    plain->SetSize(plain->GetBestSize());
    plainColumn->Add(plain, 0, wxBOTTOM, 6);
    plainColumn->Add(new wxStaticBitmap(page, wxID_ANY, ListPicture(plain, 2)));
    columns->Add(plainColumn, 0, wxRIGHT, 16);

    auto* groupedColumn = new wxBoxSizer(wxVERTICAL);
    groupedColumn->Add(ComboCaption(page, "Grouped, with and without thumbnails"), 0, wxBOTTOM, 4);
    const wxArrayString grouped = ComboPageTexts({"@Warm", "Amber", "Gold", "@Cool", "Ice", "Steel"});
    auto* withPictures =
        new IconicComboBox(page, wxID_ANY, "Gold", grouped, 3, true, ComboPageTexts({"@Warm", "@Cool"}), true, "Toner");
    // Counts pictures, not entries: thumb advances only past entries that are no header, so Amber,
    // Gold, Ice and Steel get colours 0 to 3.
    int thumb = 0;
    for (unsigned int i = 0; i < grouped.size(); ++i)
        if (!withPictures->IsHeader(static_cast<int>(i)))
            withPictures->SetItemBitmap(static_cast<int>(i), new wxBitmap(Thumbnail(colours[thumb++ % 4])));
    withPictures->SetOwnsPictures(true);
    withPictures->SetSize(withPictures->GetBestSize());
    groupedColumn->Add(withPictures, 0, wxBOTTOM, 6);
    groupedColumn->Add(new wxStaticBitmap(page, wxID_ANY, ListPicture(withPictures, 4)), 0, wxBOTTOM, 10);
    // The same entries without bitmaps, to compare the layout with the combo above.
    auto* textOnly =
        new IconicComboBox(page, wxID_ANY, "Ice", grouped, 3, true, ComboPageTexts({"@Warm", "@Cool"}), true, "Toner");
    groupedColumn->Add(textOnly, 0, wxBOTTOM, 6);
    groupedColumn->Add(new wxStaticBitmap(page, wxID_ANY, ListPicture(textOnly, 1)));
    columns->Add(groupedColumn);
    return FinishComboPage(page, columns);
}

// The constructor runs during static initialization and only stores the builder; windows are
// created later, when the gallery calls it.
const GalleryRegistration gComboSkins({"combo_boxes", "Drop-down lists: the four skins", SkinsPage});
const GalleryRegistration gIconicCombos({"iconic_combo_boxes", "Iconic drop-down lists", IconicPage});

}  // namespace

}  // namespace fxsuite
