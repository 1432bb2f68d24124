// The overlay's and the control bar's pictures: the sizes the drawing
// relies on, round handles, and lit icons that differ from plain ones.
#include <gtest/gtest.h>

#include <cstring>

#include "ui/controls/art/XpmReader.h"
#include "ui/preview/ControlPanelArt.h"
#include "ui/preview/ControlPointArt.h"

namespace fxsuite {
namespace {

// Alpha of one pixel, with 255 for an image that has no alpha channel. Pixels are four bytes each
// with alpha last and no padding between rows: in an 11 pixel wide picture, (5, 0) is byte 5 * 4 +
// 3 = 23.
uint8_t ArtAlphaAt(const BitmapImage& image, int x, int y)
{
    if (!image.HasAlpha())
        return 255;
    return image.GetPixels()[(size_t(y) * size_t(image.GetWidth()) + size_t(x)) * 4 + 3];
}

TEST(PreviewPicturesTest, PointPicturesHaveTheirSizes)
{
    struct Picture {
        const char* name;
        XpmText art;
        int width, height;
    };
    const Picture pictures[] = {
        {"handle", point_art::Handle(false), 11, 11},      {"lit handle", point_art::Handle(true), 11, 11},
        {"size knob", point_art::SizeKnob(), 9, 9},        {"value knob", point_art::ValueKnob(), 7, 7},
        {"icon frame", point_art::IconFrame(), 9, 9},      {"label left", point_art::LabelLeft(), 3, 12},
        {"label middle", point_art::LabelMiddle(), 1, 12}, {"label right", point_art::LabelRight(), 3, 12},
    };
    for (const Picture& p : pictures) {
        // Names the picture in a failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(p.name);
        const BitmapImage image = ReadXpm(p.art.Lines());
        // EXPECT lets the loop go on, so one run reports each picture of the wrong size.
        EXPECT_EQ(image.GetWidth(), p.width);
        EXPECT_EQ(image.GetHeight(), p.height);
    }
    // The handle is round: its corners show the image, its centre does not.
    const BitmapImage handle = ReadXpm(point_art::Handle(false).Lines());
    EXPECT_EQ(ArtAlphaAt(handle, 0, 0), 0);
    // In an 11 by 11 picture (10, 10) is the last pixel, the corner opposite (0, 0).
    EXPECT_EQ(ArtAlphaAt(handle, 10, 10), 0);
    EXPECT_EQ(ArtAlphaAt(handle, 5, 5), 255);
    // The middle of the top row is opaque, so the circle reaches the edge of the picture.
    EXPECT_EQ(ArtAlphaAt(handle, 5, 0), 255);
}

TEST(PreviewPicturesTest, BarIconsAreLitDifferently)
{
    using panel_art::PanelIcon;
    // Walks the enumerators by number up to `kBrowserSideBar`; an icon added after that one is not
    // covered until this bound moves.
    for (int i = 0; i <= static_cast<int>(PanelIcon::kBrowserSideBar); ++i) {
        SCOPED_TRACE(i);
        const BitmapImage plain = ReadXpm(panel_art::Icon(static_cast<PanelIcon>(i), false).Lines());
        const BitmapImage lit = ReadXpm(panel_art::Icon(static_cast<PanelIcon>(i), true).Lines());
        // ASSERT ends the test here, because the byte comparison below relies on the sizes.
        ASSERT_EQ(plain.GetWidth(), panel_art::kIconWidth);
        ASSERT_EQ(plain.GetHeight(), panel_art::kIconHeight);
        ASSERT_EQ(lit.GetWidth(), plain.GetWidth());
        const size_t bytes = size_t(plain.GetWidth()) * size_t(plain.GetHeight()) * (plain.HasAlpha() ? 4 : 3);
        // One differing byte is enough, in colour or, where there is one, in alpha.
        EXPECT_NE(std::memcmp(plain.GetPixels(), lit.GetPixels(), bytes), 0);
    }
}

}  // namespace
}  // namespace fxsuite
