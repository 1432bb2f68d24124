/*
 * Checks the shared startup pictures against the layouts that describe them, and the adapter that
 * turns decoded pixels into toolkit bitmaps. Two tests walk the layouts and map each state through
 * stateMap to the picture it shows. Alpha-coded pictures are expected to be empty in a new table,
 * and the thumb cap test fills some of them itself. The adapter test draws bitmaps over a known
 * colour and reads the result back.
 */
#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/controls/art/StartupPictures.h"

#include <wx/dcmemory.h>

#include <cstring>

namespace fxsuite {

namespace {

using StartupPicturesTest = GuiTest;

wxImage Pixels(const wxBitmap& bitmap) { return bitmap.ConvertToImage(); }

// Sizes and kinds of transparency are compared first, which guarantees that both buffers have the
// same length. The alpha buffer is read only when both images have one, since GetAlpha is null
// otherwise.
bool SamePixels(const wxImage& a, const wxImage& b)
{
    if (a.GetSize() != b.GetSize() || a.HasAlpha() != b.HasAlpha() || a.HasMask() != b.HasMask())
        return false;
    const size_t n = size_t(a.GetWidth()) * a.GetHeight();
    if (std::memcmp(a.GetData(), b.GetData(), n * 3) != 0)
        return false;
    return !a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), n) == 0;
}

TEST_F(StartupPicturesTest, EveryPictureIsBuiltInItsTableSize)
{
    // Begins with a new table, because thumb caps filled by an earlier test would break the check
    // that alpha-coded pictures are still empty.
    StartupPictures::Release();
    const StartupPictures& pictures = StartupPictures::Get();
    EXPECT_EQ(&pictures, &StartupPictures::Get());
    for (const StartupPictureLayout& layout : StartupPictureLayouts()) {
        ASSERT_EQ(pictures.StateCount(layout.role), static_cast<int>(layout.stateMap.size()));
        for (size_t state = 0; state < layout.stateMap.size(); ++state) {
            // Widths are stored per picture, not per state, so the state is first mapped to its
            // picture number.
            const wxSize size(layout.widths[static_cast<size_t>(layout.stateMap[state])], layout.height);
            const int s = static_cast<int>(state);
            if (layout.form == PictureForm::kStrip) {
                EXPECT_EQ(pictures.Strip(layout.role, s).GetSize(), size) << layout.name << " " << state;
                EXPECT_FALSE(pictures.Bitmap(layout.role, s).IsOk()) << layout.name;
            } else if (layout.coding == PictureCoding::kAlphaCoded) {
                EXPECT_FALSE(pictures.Bitmap(layout.role, s).IsOk()) << layout.name << " before its first bar";
            } else {
                ASSERT_TRUE(pictures.Bitmap(layout.role, s).IsOk()) << layout.name << " " << state;
                EXPECT_EQ(pictures.Bitmap(layout.role, s).GetSize(), size) << layout.name << " " << state;
                // Pictures of another coding must have no mask. For masked ones the bitmap and its
                // converted image must agree, so a picture without transparent pixels passes too.
                EXPECT_EQ(pictures.Bitmap(layout.role, s).GetMask() != nullptr,
                          layout.coding == PictureCoding::kMasked && Pixels(pictures.Bitmap(layout.role, s)).HasMask())
                    << layout.name;
            }
        }
        // One past the last state must be answered with an empty bitmap.
        EXPECT_FALSE(pictures.Bitmap(layout.role, static_cast<int>(layout.stateMap.size())).IsOk());
    }
}

TEST_F(StartupPicturesTest, ThumbCapsAreFilledOnceAndShared)
{
    StartupPictures::Release();
    StartupPictures& pictures = StartupPictures::Get();
    pictures.FillScrollBarDarkThumbCaps();
    // Copies of a wxBitmap share their data, so this copy lets IsSameAs tell whether the second
    // fill made a new picture.
    const wxBitmap top = pictures.Bitmap(StartupPicture::kScrollDarkThumbTop);
    ASSERT_TRUE(top.IsOk());
    EXPECT_EQ(top.GetSize(), wxSize(12, 6));
    EXPECT_TRUE(Pixels(top).HasAlpha());
    pictures.FillScrollBarDarkThumbCaps();
    EXPECT_TRUE(top.IsSameAs(pictures.Bitmap(StartupPicture::kScrollDarkThumbTop)));
    EXPECT_TRUE(pictures.Bitmap(StartupPicture::kScrollDarkThumbBottom).IsOk());
}

// An active button draws like the inactive one wherever its states repeat;
// states with pictures of their own differ.
TEST_F(StartupPicturesTest, RepeatedStatesShowTheSamePicture)
{
    const StartupPictures& pictures = StartupPictures::Get();
    for (const StartupPictureLayout& layout : StartupPictureLayouts()) {
        // These may not be filled yet, and an empty bitmap cannot be converted to an image.
        if (layout.coding == PictureCoding::kAlphaCoded)
            continue;
        for (size_t a = 0; a < layout.stateMap.size(); ++a) {
            // Takes each pair of states once. With a map of 0, 1, 0, states 0 and 2 must look the
            // same while state 1 must differ from both.
            for (size_t b = a + 1; b < layout.stateMap.size(); ++b) {
                const bool repeat = layout.stateMap[a] == layout.stateMap[b];
                const int sa = static_cast<int>(a), sb = static_cast<int>(b);
                const wxImage ia = layout.form == PictureForm::kStrip ? pictures.Strip(layout.role, sa)
                                                                      : Pixels(pictures.Bitmap(layout.role, sa));
                const wxImage ib = layout.form == PictureForm::kStrip ? pictures.Strip(layout.role, sb)
                                                                      : Pixels(pictures.Bitmap(layout.role, sb));
                EXPECT_EQ(SamePixels(ia, ib), repeat) << layout.name << " states " << a << " and " << b;
            }
        }
    }
}

struct Rgb {
    int r, g, b;
};

// Draws onto a 24-bit canvas, which has no alpha of its own, so the pixel read back is the blended
// colour. Only the top left pixel is returned.
Rgb Composited(const wxBitmap& bitmap, const wxColour& under)
{
    wxBitmap canvas(bitmap.GetWidth(), bitmap.GetHeight(), 24);
    {
        // The inner scope ends the device context before the canvas is read, as a bitmap should
        // not be used while it is selected into one.
        wxMemoryDC dc(canvas);
        dc.SetBackground(wxBrush(under));
        dc.Clear();
        dc.DrawBitmap(bitmap, 0, 0, true);
    }
    const wxImage image = canvas.ConvertToImage();
    return {image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)};
}

// Premultiplied pictures read back straight and draw over black as their
// premultiplied samples; RGB pictures, as the effects' thumbnails are, pass
// unchanged.
TEST_F(StartupPicturesTest, AdapterShowsPremultipliedPicturesRight)
{
    const BitmapImage premultiplied(1, 1, 4, {100, 50, 20, 128});
    const wxBitmap bitmap = ToWxBitmap(premultiplied);
    const wxImage straight = Pixels(bitmap);
    ASSERT_TRUE(straight.HasAlpha());
    // Straight colour is the premultiplied value times 255 / 128: 100 gives 199.2, 50 gives 99.6
    // and 20 gives 39.8, with the fractions dropped.
    EXPECT_EQ(straight.GetRed(0, 0), 199);
    EXPECT_EQ(straight.GetGreen(0, 0), 99);
    EXPECT_EQ(straight.GetBlue(0, 0), 39);
    EXPECT_EQ(straight.GetAlpha(0, 0), 128);
    const Rgb overBlack = Composited(bitmap, *wxBLACK);
    // Black adds nothing to the blend, so 199 * 128 / 255 comes back as about 100. The tolerance
    // of 2 absorbs the rounding on the way.
    EXPECT_NEAR(overBlack.r, 100, 2);
    EXPECT_NEAR(overBlack.g, 50, 2);
    EXPECT_NEAR(overBlack.b, 20, 2);

    const BitmapImage thumbnail(2, 1, 3, {12, 34, 56, 200, 150, 100});
    const wxImage shown = Pixels(ToWxBitmap(thumbnail));
    EXPECT_FALSE(shown.HasAlpha());
    EXPECT_EQ(shown.GetRed(1, 0), 200);
    EXPECT_EQ(shown.GetBlue(0, 0), 56);
    // White would brighten any pixel that was not fully opaque, so these samples are compared
    // exactly.
    const Rgb drawn = Composited(ToWxBitmap(thumbnail), *wxWHITE);
    EXPECT_EQ(drawn.r, 12);
    EXPECT_EQ(drawn.g, 34);
}

}  // namespace

}  // namespace fxsuite
