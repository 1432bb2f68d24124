/*
 * Loads ten looks of a three-part skin once, at construction, then paints the one VisualState
 * picks, with the label centred over it in the colour for the same state. A paint builds the whole
 * picture in a bitmap and copies it in one go, so no half-drawn stage reaches the window.
 */
#include "TextualButton.h"

#include "ui/controls/art/StartupPictures.h"

#include <wx/dcmemory.h>

namespace fxsuite {

TextualButton::TextualButton(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& tooltip, int kind)
    : BaseButton(parent, id, label), height_(TextualSkinHeight(kind)), colours_(TextualKindColours(kind))
{
    // A kind without skin has height 0: skins_ keeps its default entries and the height is left
    // unfixed.
    if (height_ > 0) {
        const StartupPictures& pictures = StartupPictures::Get();
        for (int s = 0; s < 10; ++s) {
            skins_[s] = {pictures.Bitmap(TextualPicture(kind, SkinPiece::kLeft), s),
                         pictures.Strip(TextualPicture(kind, SkinPiece::kMiddle), s),
                         pictures.Bitmap(TextualPicture(kind, SkinPiece::kRight), s)};
        }
        SetMinSize(wxSize(-1, height_));
        SetMaxSize(wxSize(-1, height_));
    }
    SetToolTip(tooltip);
    SetInitialSize();
}

bool TextualButton::SetForegroundColour(const wxColour& colour)
{
    colours_ = {colour, colour, colour};
    return BaseButton::SetForegroundColour(colour);
}

wxSize TextualButton::DoGetBestSize() const
{
    const wxSize best(GetTextExtent(GetLabel()).x + 22, height_);
    CacheBestSize(best);
    return best;
}

void TextualButton::Draw(wxDC& dc, const wxSize& size)
{
    if (size.x <= 0 || size.y <= 0)
        return;
    // The inner scope ends the memory DC before the copy, as a bitmap must not be drawn while it
    // is still selected into one.
    wxBitmap canvas(size, 24);
    {
        wxMemoryDC memory(canvas);
        FillBackground(memory, wxRect(size));
        const int state = VisualState();
        const StretchedSkin& skin = skins_[static_cast<size_t>(state)];
        DrawStretchedSkin(memory, skin, (size.y - skin.Height()) / 2, size.x, true);
        memory.SetFont(GetFont());
        memory.SetTextForeground(TextualTextColour(colours_, state));
        const wxSize text = memory.GetTextExtent(GetLabel());
        memory.DrawText(GetLabel(), (size.x - text.x) / 2, (size.y - text.y) / 2);
    }
    dc.DrawBitmap(canvas, 0, 0);
}

}  // namespace fxsuite
