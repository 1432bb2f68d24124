// The control points' pictures: the sizes the drawing relies on and the
// round handle.
#include <gtest/gtest.h>

#include "ui/controls/art/XpmReader.h"
#include "ControlPointArt.h"

namespace fxsuite {
namespace {

uint8_t ArtAlphaAt(const BitmapImage& image, int x, int y)
{
    if (!image.HasAlpha())
        return 255;
    return image.GetPixels()[(size_t(y) * size_t(image.GetWidth()) + size_t(x)) * 4 + 3];
}

TEST(ControlPointArtTest, PointPicturesHaveTheirSizes)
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
        SCOPED_TRACE(p.name);
        const BitmapImage image = ReadXpm(p.art.Lines());
        EXPECT_EQ(image.GetWidth(), p.width);
        EXPECT_EQ(image.GetHeight(), p.height);
    }
    // The handle is round: its corners show the image, its centre does not.
    const BitmapImage handle = ReadXpm(point_art::Handle(false).Lines());
    EXPECT_EQ(ArtAlphaAt(handle, 0, 0), 0);
    EXPECT_EQ(ArtAlphaAt(handle, 10, 10), 0);
    EXPECT_EQ(ArtAlphaAt(handle, 5, 5), 255);
    EXPECT_EQ(ArtAlphaAt(handle, 5, 0), 255);
}

}  // namespace
}  // namespace fxsuite
