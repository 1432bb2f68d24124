// The module's own pictures (effect thumbnails, icons) reach windows through
// the same adapter as every other picture.
#include "ui/controls/art/BitmapAdapter.h"
#include "ui/controls/testing/GuiHarness.h"
#include "host/effect/ModuleResources.h"

#include <cstring>

namespace fxsuite {

namespace {

using ModulePicturesTest = GuiTest;

TEST_F(ModulePicturesTest, EveryModulePictureShowsUnchanged)
{
    for (const ModuleBitmapRange& range : ModuleBitmapRanges()) {
        for (int32_t id = range.first; id < range.first + range.count; ++id) {
            const BitmapImage* picture = FindModuleBitmap(id);
            ASSERT_NE(picture, nullptr) << id;
            const wxBitmap bitmap = ToWxBitmap(*picture);
            ASSERT_TRUE(bitmap.IsOk()) << id;
            EXPECT_EQ(bitmap.GetSize(), wxSize(range.width, range.height)) << id;
            const wxImage shown = bitmap.ConvertToImage();
            ASSERT_EQ(picture->GetChannels(), 3) << id;
            EXPECT_EQ(std::memcmp(shown.GetData(), picture->GetPixels(), picture->GetByteCount()), 0) << id;
        }
    }
}

}  // namespace

}  // namespace fxsuite
