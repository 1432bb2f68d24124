/*
 * Holds the names of numbered save slots and answers what a list of them shows, where a point
 * falls and which command a hit stands for. Slots count from 1 and live at index slot - 1 in
 * names_; 0 stands for the default row, or for no slot in SlotNamed. HitTest yields a code that
 * Command turns into text. The remaining helpers fit labels into a width and build the store
 * button's picture.
 */
#include "QuickSaveSlotModel.h"

#include <algorithm>

namespace fxsuite {

QuickSaveSlotModel::QuickSaveSlotModel(int slotCount, bool hasDefaultRow, const wxString& defaultLabel,
                                       const wxString& emptyLabel)
    : hasDefaultRow_(hasDefaultRow), defaultLabel_(defaultLabel), emptyLabel_(emptyLabel)
{
    SetSlotCount(slotCount);
}

// A negative count becomes 0. Growing adds unnamed slots at the end, and shrinking drops the last
// names for good.
void QuickSaveSlotModel::SetSlotCount(int count) { names_.resize(size_t(std::max(0, count))); }

// False means nothing changed, whether the slot is out of range or already has that name.
bool QuickSaveSlotModel::SetSlotName(int slot, const wxString& name)
{
    if (slot < 1 || slot > GetSlotCount() || names_[size_t(slot - 1)] == name)
        return false;
    names_[size_t(slot - 1)] = name;
    return true;
}

wxString QuickSaveSlotModel::GetSlotName(int slot) const
{
    return slot >= 1 && slot <= GetSlotCount() ? names_[size_t(slot - 1)] : wxString();
}

// An out-of-range slot reads like an unnamed one, because GetSlotName gives an empty string for
// both.
wxString QuickSaveSlotModel::RowText(int slot) const
{
    if (slot == 0)
        return defaultLabel_;
    const wxString name = GetSlotName(slot);
    return name.empty() ? emptyLabel_ : name;
}

wxSize QuickSaveSlotModel::BestSize() const
{
    return wxSize(kWidth, kRowHeight * (GetSlotCount() + (hasDefaultRow_ ? 1 : 0)));
}

// Rather than moving the row rectangle down, this moves y up by one row height per row, so every
// test is against the row at 0. The default row, when present, uses up the first step and has no
// button.
QuickSaveSlotModel::HitResult QuickSaveSlotModel::HitTest(const wxPoint& point, int width, const wxSize& button) const
{
    int y = point.y;
    const wxRect row(0, 0, width, kRowHeight);
    if (hasDefaultRow_) {
        if (row.Contains(point.x, y))
            return {kDefaultRow, 0};
        y -= kRowHeight;
    }
    const wxRect buttonRect(ButtonX(width, button.x), 1, button.x, button.y);
    for (int slot = 1; slot <= GetSlotCount(); ++slot, y -= kRowHeight) {
        if (row.Contains(point.x, y))
            return {buttonRect.Contains(point.x, y) ? kStoreButton : kSlotRow, slot};
    }
    return {};
}

// Both labels are refused because a slot so named would look like the default row or an unnamed
// slot in RowText.
bool QuickSaveSlotModel::IsNameAvailable(const wxString& name, int slot) const
{
    if (name == defaultLabel_ || name == emptyLabel_)
        return false;
    return SlotNamed(name, slot) == 0;
}

// Gives the lowest matching slot other than the one passed, so a slot may keep its own name.
// Passing 0 leaves none out.
int QuickSaveSlotModel::SlotNamed(const wxString& name, int slot) const
{
    for (int other = 1; other <= GetSlotCount(); ++other)
        if (other != slot && names_[size_t(other - 1)] == name)
            return other;
    return 0;
}

int QuickSaveSlotModel::StoreButtonWidth(int labelWidth) { return std::max(labelWidth + 12, 32); }

wxString QuickSaveSlotModel::Shorten(const wxString& text, int available,
                                     const std::function<int(const wxString&)>& measure)
{
    // A single character is returned even if it is too wide, and the loop below also keeps at
    // least one. At 10 pixels a character, "Reverb" in 50 pixels shrinks to "Re...".
    if (text.length() <= 1 || measure(text) <= available)
        return text;
    wxString kept = text;
    do
        kept.RemoveLast();
    while (kept.length() > 1 && measure(kept + "...") > available);
    return kept + "...";
}

const char* QuickSaveSlotModel::Command(int hitCode)
{
    switch (hitCode) {
    case kDefaultRow: return "QSS_UseDefaultSlot";
    case kSlotRow: return "QSS_UseCustomSlot";
    case kStoreButton: return "QSS_SetCustomSlot";
    default: return "";
    }
}

namespace {

void CopyPiece(std::vector<uint8_t>& out, int outWidth, const BitmapImage& piece, int atX)
{
    const int channels = piece.GetChannels();
    const uint8_t* src = piece.GetPixels();
    const int height = piece.GetHeight();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < piece.GetWidth(); ++x) {
            const int ox = atX + x;
            // A piece wider than the button starts at a negative x: 16 pixels in a width of 10
            // start at -6, and the first six columns are dropped.
            if (ox < 0 || ox >= outWidth)
                continue;
            const uint8_t* p = src + (size_t(y) * piece.GetWidth() + x) * channels;
            uint8_t* q = out.data() + (size_t(y) * outWidth + ox) * 4;
            uint8_t alpha = channels == 4 ? p[3] : 255;
            // Pure magenta marks transparency in pictures without an alpha channel. Such pixels
            // are written as clear black, so no magenta can bleed in when the picture is scaled or
            // blended.
            if (channels == 3 && p[0] == 255 && p[1] == 0 && p[2] == 255)
                alpha = 0;
            const bool clear = alpha == 0 && channels == 3;
            q[0] = clear ? 0 : p[0];
            q[1] = clear ? 0 : p[1];
            q[2] = clear ? 0 : p[2];
            q[3] = alpha;
        }
}

}  // namespace

// Takes its height from the left piece and stretches the first column of the middle piece between
// the two ends. The result has four channels; the middle is made opaque whatever its own alpha.
BitmapImage ComposeStoreButton(int width, const BitmapImage& left, const BitmapImage& middle, const BitmapImage& right)
{
    const int height = left.GetHeight();
    if (width <= 0 || height <= 0 || !middle.IsOk() || !right.IsOk() || middle.GetHeight() < height)
        return BitmapImage();
    std::vector<uint8_t> pixels(size_t(width) * height * 4, 255);
    const int mc = middle.GetChannels();
    for (int y = 0; y < height; ++y) {
        const uint8_t* m = middle.GetPixels() + size_t(y) * middle.GetWidth() * mc;
        for (int x = left.GetWidth(); x < width - right.GetWidth(); ++x) {
            uint8_t* q = pixels.data() + (size_t(y) * width + x) * 4;
            q[0] = m[0];
            q[1] = m[1];
            q[2] = m[2];
            q[3] = 255;
        }
    }
    // Pieces replace pixels without blending, so the right end wins where they overlap: two ends
    // of 8 in a width of 12 leave the left one only columns 0 to 3.
    CopyPiece(pixels, width, left, 0);
    CopyPiece(pixels, width, right, width - right.GetWidth());
    return BitmapImage(width, height, 4, std::move(pixels));
}

}  // namespace fxsuite
