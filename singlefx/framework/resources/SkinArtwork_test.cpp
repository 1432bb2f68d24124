#include "SkinArtwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelFont.h"

namespace singlefx {
namespace {

TEST(SkinArtwork, MainSkinCoversEveryStandardControl)
{
    const RasterImage* skin = FindSkinBitmap("FILTER_MAIN_BITMAP");
    ASSERT_NE(skin, nullptr);
    // OK reaches (485, 346); the last info line starts at y 400 and is 12 high.
    EXPECT_GT(skin->Width(), 485);
    EXPECT_GT(skin->Height(), 412);
    // Info lines are drawn on the panel colour they are given.
    EXPECT_EQ(skin->Pixel(300, 405), kInfoPanelColour);
    EXPECT_EQ(skin->Pixel(236, 61), kZoomStripColour);
}

TEST(SkinArtwork, MainSkinCarriesThePluginsNameWithoutTheMenuDots)
{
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

TEST(SkinArtwork, ButtonsHaveTheSizesOfTheirControls)
{
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"OK_BUTTON", 39, 23},           {"PRESSED_OK_BUTTON", 39, 23}, {"CANCEL_BUTTON", 79, 23},
        {"SAVE_BUTTON", 37, 18},         {"LOAD_BUTTON", 37, 18},       {"HELP_BUTTON", 37, 18},
        {"PRESSED_HELP_BUTTON", 37, 18}, {"ENTE_BUTTON", 37, 18},       {"FAST_ENTE_BUTTON", 37, 18},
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

// Puts the general build back whatever a case set.
class SkinArtworkBuild : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetSkinBuild(SkinBuild::kGeneral);
        SetSkinHelpPageCount(0);
    }
};

// A plug-in's own number of pages replaces its build's; the help window
// reads pages while the next name exists, so it shows exactly that many.
TEST_F(SkinArtworkBuild, APluginCarriesItsOwnNumberOfHelpPages)
{
    struct Case {
        SkinBuild build;
        int32_t set, pages;
    };
    const Case cases[] = {
        {SkinBuild::kGeneral, 8, 8},    {SkinBuild::kGeneral, 1, 1},    {SkinBuild::kGeneral, 2, 2},
        {SkinBuild::kGeneral, 0, 3},    {SkinBuild::kGeneral, 9, 3},    {SkinBuild::kGeneral, -1, 3},
        {SkinBuild::kSharpening, 0, 6}, {SkinBuild::kSharpening, 6, 6},
    };
    for (const Case& c : cases) {
        SetSkinBuild(c.build);
        SetSkinHelpPageCount(c.set);
        EXPECT_EQ(SkinHelpPageCount(), c.pages) << c.set;
        for (int page = 1; page <= c.pages; ++page)
            EXPECT_NE(FindSkinBitmap(("FILTER_HELP_BITMAP" + std::to_string(page)).c_str()), nullptr) << page;
        EXPECT_EQ(FindSkinBitmap(("FILTER_HELP_BITMAP" + std::to_string(c.pages + 1)).c_str()), nullptr) << c.set;
        int named = 0;
        for (const std::string& name : SkinBitmapNames())
            named += name.rfind("FILTER_HELP_BITMAP", 0) == 0;
        EXPECT_EQ(named, c.pages) << c.set;
    }
}

TEST_F(SkinArtworkBuild, HelpPagesCoverTheirHotSpotsAndEndAfterTheBuildsLast)
{
    for (const SkinBuild build : {SkinBuild::kGeneral, SkinBuild::kSharpening}) {
        SetSkinBuild(build);
        const int32_t count = HelpPageCount(build);
        for (int page = 1; page <= count; ++page) {
            const RasterImage* image = FindSkinBitmap(("FILTER_HELP_BITMAP" + std::to_string(page)).c_str());
            ASSERT_NE(image, nullptr) << count << " pages, page " << page;
            EXPECT_GT(image->Width(), 447);
            EXPECT_GT(image->Height(), 343);
        }
        // The help window reads pages while the next name exists.
        EXPECT_EQ(FindSkinBitmap(("FILTER_HELP_BITMAP" + std::to_string(count + 1)).c_str()), nullptr) << count;
    }
    EXPECT_EQ(kSharpeningHelpPageCount, 6);
}

// Each page of text tells its own; a plug-in with more pages than its build
// has texts (Sunshine's eight) shows those pages without text rather than
// the first pages' texts again.
TEST_F(SkinArtworkBuild, PagesBeyondTheBuildsTextsRepeatNoOtherPage)
{
    for (const SkinBuild build : {SkinBuild::kGeneral, SkinBuild::kSharpening}) {
        SetSkinBuild(build);
        SetSkinHelpPageCount(kMaxHelpPageCount);
        const int32_t texts = HelpPageCount(build);
        // The text lines, between the heading and the keys.
        const auto hasText = [](const RasterImage& page) {
            for (int32_t y = 56; y < 160; ++y)
                for (int32_t x = 2; x < kHelpPageWidth - 2; ++x)
                    if (page.Pixel(x, y) != page.Pixel(1, y))
                        return true;
            return false;
        };
        std::vector<const RasterImage*> pages;
        for (int32_t page = 1; page <= kMaxHelpPageCount; ++page) {
            pages.push_back(FindSkinBitmap(("FILTER_HELP_BITMAP" + std::to_string(page)).c_str()));
            ASSERT_NE(pages.back(), nullptr) << page;
            EXPECT_EQ(hasText(*pages.back()), page <= texts) << texts << " texts, page " << page;
        }
        for (int32_t a = 0; a < texts; ++a)
            for (int32_t b = a + 1; b < texts; ++b) {
                bool same = true;
                for (int32_t y = 56; y < 160 && same; ++y)
                    for (int32_t x = 0; x < kHelpPageWidth && same; ++x)
                        same = pages[a]->Pixel(x, y) == pages[b]->Pixel(x, y);
                EXPECT_FALSE(same) << "pages " << a + 1 << " and " << b + 1;
            }
    }
}

TEST_F(SkinArtworkBuild, APageDrawnForOneBuildIsNotHandedToTheOther)
{
    const RasterImage* general = FindSkinBitmap("FILTER_HELP_BITMAP1");
    SetSkinBuild(SkinBuild::kSharpening);
    const RasterImage* sharpening = FindSkinBitmap("FILTER_HELP_BITMAP1");
    ASSERT_NE(general, nullptr);
    ASSERT_NE(sharpening, nullptr);
    EXPECT_NE(general, sharpening);
    // Only the page count in the header differs ("PAGE 1/3" against "1/6").
    int headerDiffers = 0;
    for (int32_t y = 0; y < 34; ++y)
        for (int32_t x = 0; x < kHelpPageWidth; ++x)
            headerDiffers += general->Pixel(x, y) != sharpening->Pixel(x, y);
    EXPECT_GT(headerDiffers, 0);
}

// Every entry picture a selector can be given, in the build that has it:
// the layout's choice button stands at 17 - height, so nothing may be
// taller than 17, and the entries of a column must all be one size.
TEST_F(SkinArtworkBuild, SelectorEntriesExistInBothFormsAtOneSizeAndLookPressedWhenDown)
{
    struct Set {
        SkinBuild build;
        const char* up;
        const char* down;
        int32_t count;
    };
    const Set sets[] = {
        {SkinBuild::kGeneral, "FILTER_BUTTONUP_BITMAP", "FILTER_BUTTONDOWN_BITMAP", kPictureCount},
        {SkinBuild::kSharpening, "FILTER_BUTTONUP_BITMAP", "FILTER_BUTTONDOWN_BITMAP", kPictureCount},
        {SkinBuild::kSharpening, "FILTER_BUTTONUP2_BITMAP", "FILTER_BUTTONDOWN2_BITMAP", kSecondPictureCount},
    };
    EXPECT_EQ(kPictureCount, 6);
    EXPECT_EQ(kSecondPictureCount, 5);
    EXPECT_LE(kPictureHeight, 17);
    for (const Set& set : sets) {
        SetSkinBuild(set.build);
        std::vector<const RasterImage*> ups;
        for (int32_t i = 1; i <= set.count + 1; ++i) {
            const std::string up = set.up + std::to_string(i);
            const std::string down = set.down + std::to_string(i);
            const RasterImage* normal = FindSkinBitmap(up.c_str());
            const RasterImage* pressed = FindSkinBitmap(down.c_str());
            if (i > set.count) {
                EXPECT_EQ(normal, nullptr) << up;
                EXPECT_EQ(pressed, nullptr) << down;
                continue;
            }
            ASSERT_NE(normal, nullptr) << up;
            ASSERT_NE(pressed, nullptr) << down;
            for (const RasterImage* image : {normal, pressed}) {
                EXPECT_EQ(image->Width(), kPictureWidth) << up;
                EXPECT_EQ(image->Height(), kPictureHeight) << up;
            }
            int differing = 0;
            for (int32_t y = 0; y < kPictureHeight; ++y)
                for (int32_t x = 0; x < kPictureWidth; ++x)
                    differing += normal->Pixel(x, y) != pressed->Pixel(x, y);
            EXPECT_GT(differing, kPictureWidth * kPictureHeight / 4) << up << " and its pressed form look alike";
            ups.push_back(normal);
        }
        // Entries of one column tell themselves apart.
        for (size_t a = 0; a < ups.size(); ++a)
            for (size_t b = a + 1; b < ups.size(); ++b) {
                int differing = 0;
                for (int32_t y = 0; y < kPictureHeight; ++y)
                    for (int32_t x = 0; x < kPictureWidth; ++x)
                        differing += ups[a]->Pixel(x, y) != ups[b]->Pixel(x, y);
                EXPECT_GT(differing, 0) << set.up << a + 1 << " and " << b + 1;
            }
    }
    // The second set belongs to the sharpening build alone.
    SetSkinBuild(SkinBuild::kGeneral);
    EXPECT_EQ(FindSkinBitmap("FILTER_BUTTONUP2_BITMAP1"), nullptr);
    EXPECT_EQ(FindSkinBitmap("FILTER_BUTTONDOWN2_BITMAP1"), nullptr);
}

TEST_F(SkinArtworkBuild, LookupsAreStableAndUnknownNamesAnswerNothing)
{
    EXPECT_EQ(FindSkinBitmap("OK_BUTTON"), FindSkinBitmap("OK_BUTTON"));
    EXPECT_EQ(FindSkinBitmap("NO_SUCH_BITMAP"), nullptr);
    EXPECT_EQ(FindSkinBitmap(nullptr), nullptr);
    for (const SkinBuild build : {SkinBuild::kGeneral, SkinBuild::kSharpening}) {
        SetSkinBuild(build);
        for (const std::string& name : SkinBitmapNames())
            EXPECT_NE(FindSkinBitmap(name.c_str()), nullptr) << name;
    }
}

TEST(SkinArtwork, TemplatesOfTheDialogs)
{
    const DialogTemplate* main = FindDialogTemplate("MAINDIALOG");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->width, kMainSkinWidth);
    ASSERT_NE(FindDialogTemplate("HELPDIALOG"), nullptr);
    ASSERT_NE(FindDialogTemplate("POPUP1"), nullptr);
    EXPECT_EQ(FindDialogTemplate("NOPE"), nullptr);
}

TEST(PixelFont, CaptionsInkOnlyTheirGlyphs)
{
    RasterImage image(20, 9, kWhite);
    DrawCaption(image, 1, 1, "-", kBlack);
    // A minus is the middle row of its cell.
    for (int32_t x = 1; x < 6; ++x)
        EXPECT_EQ(image.Pixel(x, 4), kBlack) << x;
    EXPECT_EQ(image.Pixel(3, 3), kWhite);
    EXPECT_EQ(CaptionWidth("OK"), 11);
    EXPECT_EQ(CaptionWidth("OK", 2), 22);
    // Lower case draws as upper case.
    EXPECT_EQ(GlyphRows('k'), GlyphRows('K'));
}

}  // namespace
}  // namespace singlefx
