#include "SkinArtwork.h"

#include <gtest/gtest.h>

#include "PixelFont.h"

namespace singlefx {
namespace {

TEST(SkinArtwork, MainSkinCoversEveryStandardControl) {
  const RasterImage* skin = FindSkinBitmap("FILTER_MAIN_BITMAP");
  ASSERT_NE(skin, nullptr);
  // OK reaches (485, 346); the last info line starts at y 400 and is 12 high.
  EXPECT_GT(skin->Width(), 485);
  EXPECT_GT(skin->Height(), 412);
  // Info lines are drawn on the panel colour they are given.
  EXPECT_EQ(skin->Pixel(300, 405), kInfoPanelColour);
  EXPECT_EQ(skin->Pixel(236, 61), kZoomStripColour);
}

TEST(SkinArtwork, MainSkinCarriesThePluginsNameWithoutTheMenuDots) {
  const RasterImage* generic = FindSkinBitmap("FILTER_MAIN_BITMAP");
  ASSERT_NE(generic, nullptr);
  const RasterImage before = *generic;
  SetSkinTitle("Pass Through...");
  const RasterImage* fromMenu = FindSkinBitmap("FILTER_MAIN_BITMAP");
  SetSkinTitle("Pass Through");
  const RasterImage* plain = FindSkinBitmap("FILTER_MAIN_BITMAP");
  SetSkinTitle("");
  ASSERT_NE(fromMenu, nullptr);
  ASSERT_NE(plain, nullptr);
  int titleDiffers = 0;
  int dotsDiffer = 0;
  int elsewhereDiffers = 0;
  for (int32_t y = 0; y < kMainSkinHeight; ++y)
    for (int32_t x = 0; x < kMainSkinWidth; ++x) {
      const bool changed = fromMenu->Pixel(x, y) != before.Pixel(x, y);
      (y < 40 ? titleDiffers : elsewhereDiffers) += changed;
      dotsDiffer += fromMenu->Pixel(x, y) != plain->Pixel(x, y);
    }
  EXPECT_GT(titleDiffers, 0);
  EXPECT_EQ(elsewhereDiffers, 0);
  EXPECT_EQ(dotsDiffer, 0);
  // A picture already handed out keeps what it showed; an empty name is the default.
  EXPECT_EQ(generic->Pixel(20, 20), before.Pixel(20, 20));
  EXPECT_EQ(FindSkinBitmap("FILTER_MAIN_BITMAP"), generic);
}

TEST(SkinArtwork, ButtonsHaveTheSizesOfTheirControls) {
  struct Case {
    const char* name;
    int32_t width;
    int32_t height;
  };
  const Case cases[] = {
      {"OK_BUTTON", 39, 23},   {"PRESSED_OK_BUTTON", 39, 23}, {"CANCEL_BUTTON", 79, 23},
      {"SAVE_BUTTON", 37, 18}, {"LOAD_BUTTON", 37, 18},       {"HELP_BUTTON", 37, 18},
      {"PRESSED_HELP_BUTTON", 37, 18}, {"ENTE_BUTTON", 37, 18}, {"FAST_ENTE_BUTTON", 37, 18},
  };
  for (const Case& c : cases) {
    const RasterImage* image = FindSkinBitmap(c.name);
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->Width(), c.width) << c.name;
    EXPECT_EQ(image->Height(), c.height) << c.name;
  }
  // The two acceleration looks differ, or the toggle would show nothing.
  const RasterImage* off = FindSkinBitmap("ENTE_BUTTON");
  const RasterImage* on = FindSkinBitmap("FAST_ENTE_BUTTON");
  EXPECT_NE(off->Pixel(18, 4), on->Pixel(18, 4));
}

TEST(SkinArtwork, HelpPagesCoverTheirHotSpotsAndEndAfterTheLast) {
  for (int page = 1; page <= kHelpPageCount; ++page) {
    const RasterImage* image = FindSkinBitmap(("FILTER_HELP_BITMAP" + std::to_string(page)).c_str());
    ASSERT_NE(image, nullptr) << page;
    EXPECT_GT(image->Width(), 447);
    EXPECT_GT(image->Height(), 343);
  }
  EXPECT_EQ(FindSkinBitmap(("FILTER_HELP_BITMAP" + std::to_string(kHelpPageCount + 1)).c_str()),
            nullptr);
}

TEST(SkinArtwork, LookupsAreStableAndUnknownNamesAnswerNothing) {
  EXPECT_EQ(FindSkinBitmap("OK_BUTTON"), FindSkinBitmap("OK_BUTTON"));
  EXPECT_EQ(FindSkinBitmap("NO_SUCH_BITMAP"), nullptr);
  EXPECT_EQ(FindSkinBitmap(nullptr), nullptr);
  for (const std::string& name : SkinBitmapNames()) EXPECT_NE(FindSkinBitmap(name.c_str()), nullptr);
}

TEST(SkinArtwork, TemplatesOfTheDialogs) {
  const DialogTemplate* main = FindDialogTemplate("MAINDIALOG");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->width, kMainSkinWidth);
  ASSERT_NE(FindDialogTemplate("HELPDIALOG"), nullptr);
  ASSERT_NE(FindDialogTemplate("POPUP1"), nullptr);
  EXPECT_EQ(FindDialogTemplate("NOPE"), nullptr);
}

TEST(PixelFont, CaptionsInkOnlyTheirGlyphs) {
  RasterImage image(20, 9, kWhite);
  DrawCaption(image, 1, 1, "-", kBlack);
  // A minus is the middle row of its cell.
  for (int32_t x = 1; x < 6; ++x) EXPECT_EQ(image.Pixel(x, 4), kBlack) << x;
  EXPECT_EQ(image.Pixel(3, 3), kWhite);
  EXPECT_EQ(CaptionWidth("OK"), 11);
  EXPECT_EQ(CaptionWidth("OK", 2), 22);
  // Lower case draws as upper case.
  EXPECT_EQ(GlyphRows('k'), GlyphRows('K'));
}

}  // namespace
}  // namespace singlefx
