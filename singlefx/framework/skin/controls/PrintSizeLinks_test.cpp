// The sharpening dialogs' linked controls.
#include "PrintSizeLinks.h"

#include <gtest/gtest.h>

#include <memory>

#include "PluginGlobals.h"
#include "SkinPictureSelector.h"
#include "SkinSlider.h"

namespace singlefx {
namespace {

// Two sliders linked to each other over a 3000 x 2000 image, so the width is 1.5 times the height.
// Tests change record or globals directly to see how the callbacks take a missing image.
class PrintSizeLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        record.imageSize.h = 3000;  // width
        record.imageSize.v = 2000;  // height
        globals.record = &record;
        height = MakeSlider(&heightSlot, PrintSizeLinks::HeightChanged, 0);
        width = MakeSlider(&widthSlot, PrintSizeLinks::WidthChanged, 40);
        // Each slider needs the other's pointer, so linking waits until both exist. Entry 0 is not
        // set here because the slider already holds itself there.
        height->Link(1, width.get());
        width->Link(1, height.get());
    }

    std::unique_ptr<SkinSlider> MakeSlider(int32_t* slot, SkinChangeCallback callback, int32_t y)
    {
        // Tenths of an inch: a field with one decimal.
        return std::make_unique<SkinSlider>(
            SkinSliderSetup{.place = {.x = 10, .y = y, .width = 200, .height = 30, .flags = kSkinActive},
                            .count = 1575,
                            .step = 1,
                            .slot = slot,
                            .changedFlag = &changed,
                            .thumbWidth = 15,
                            .face = {.typeface = "Arial", .weight = 400, .caption = "Size"},
                            .options = SkinSlider::kValueField | SkinSlider::kOneDecimal,
                            .unit = " inch",
                            .linkCount = 1,
                            .changeCallback = callback,
                            .callbackUser = &globals});
    }

    // The sliders are given pointers to these members. Declared first, they are destroyed after
    // the sliders.
    FilterRecord record{};
    PluginGlobals globals{};
    int32_t heightSlot = 0;
    int32_t widthSlot = 0;
    int32_t changed = 0;
    std::unique_ptr<SkinSlider> height;
    std::unique_ptr<SkinSlider> width;
};

// Mode 1 notifies, so moving either slider runs its callback and places the other one, slot
// included.
TEST_F(PrintSizeLinksTest, WidthFollowsHeightInTheImageAspect)
{
    height->SetPosition(100, 1);
    EXPECT_EQ(width->position, 150);
    EXPECT_EQ(widthSlot, 150);

    // 101 x 1.5 = 151.5 gives 151; had the width told its own callback, the
    // height would have gone back to trunc(151 / 1.5) = 100.
    height->SetPosition(101, 1);
    EXPECT_EQ(width->position, 151);
    EXPECT_EQ(height->position, 101);
    EXPECT_EQ(heightSlot, 101);

    // The other direction uses the inverse ratio: 300 x 2000 / 3000 = 200.
    width->SetPosition(300, 1);
    EXPECT_EQ(height->position, 200);
    EXPECT_EQ(heightSlot, 200);
}

TEST_F(PrintSizeLinksTest, QuietPositionsAndEmptyImagesMoveNothing)
{
    height->SetPosition(100, 2);  // no notification
    EXPECT_EQ(width->position, 0);
    // A zero height would make the ratio a division by zero; the callback returns before computing
    // it.
    record.imageSize.v = 0;
    height->SetPosition(120, 1);
    EXPECT_EQ(width->position, 0);
    // Without a record there is no image size, so the height keeps the 120 set above.
    globals.record = nullptr;
    width->SetPosition(50, 1);
    EXPECT_EQ(height->position, 120);
}

// A link count of 1 gives two entries, the slider itself and one partner. Index 3 and index -1
// both lie outside, and Link hands the index back without storing.
TEST_F(PrintSizeLinksTest, LinkBeyondTheLinkCountStoresNothing)
{
    EXPECT_EQ(height->Link(3, &*height), 3);
    ASSERT_EQ(height->links.size(), 2u);
    EXPECT_EQ(height->links[0], height.get());
    EXPECT_EQ(height->links[1], width.get());
    EXPECT_EQ(height->Link(-1, nullptr), -1);
    EXPECT_EQ(height->links[0], height.get());
}

// Choosing a distance limits both sliders at once. A position above the new maximum is pulled down
// to it, and one below stays.
TEST_F(PrintSizeLinksTest, ViewingDistanceSetsBothMaxima)
{
    const int32_t values[] = {3, 4, 5};
    const HBitmap none[] = {nullptr, nullptr, nullptr};
    int32_t distanceSlot = 3;
    // No callback user is given, since ViewingDistanceChanged does not read it.
    SkinPictureSelector distance({.place = {.x = 10, .y = 80, .width = 186, .height = 30, .flags = kSkinActive},
                                  .normals = none,
                                  .presseds = none,
                                  .slot = &distanceSlot,
                                  .values = values,
                                  .changedFlag = &changed,
                                  .count = 3,
                                  .face = {.typeface = "Arial", .weight = 400, .caption = "Distance"},
                                  .popupTemplate = "POPUP2",
                                  .linkCount = 2,
                                  .changeCallback = PrintSizeLinks::ViewingDistanceChanged});
    // The callback treats entries 1 and 2 alike, but both must be set for both sliders to follow.
    EXPECT_EQ(distance.Link(1, width.get()), 1);
    distance.Link(2, height.get());
    // Mode 2 keeps the aspect callbacks out, so 1000 and 100 can stand side by side though they do
    // not match the image.
    width->SetPosition(1000, 2);
    height->SetPosition(100, 2);

    // The argument is one of the values, not an index: 4 is the second of the three.
    distance.SelectValue(4, 1);
    EXPECT_EQ(distance.GetValue(), 4);
    // 39.4 inches is the largest size, as the value field allows.
    EXPECT_EQ(width->count, 395u);
    // count is one more than the maximum, because position 0 counts too.
    EXPECT_EQ(height->count, 395u);
    EXPECT_EQ(width->position, 394);
    EXPECT_EQ(widthSlot, 394);
    // The width's move to 394 did not run its aspect callback, which would have put the height at
    // trunc(394 x 2000 / 3000) = 262.
    EXPECT_EQ(height->position, 100);
    // The typed field must share the slider's limit, or a key could enter a size the slider cannot
    // show.
    EXPECT_EQ(width->field->Numeric()->maximum, 394);
    EXPECT_EQ(width->field->Numeric()->value, 394);

    distance.SelectValue(5, 1);
    EXPECT_EQ(width->count, 1576u);
    // Raising the limit does not bring back the 1000 that was cut.
    EXPECT_EQ(width->position, 394);
}

// Besides the three listed distances, 0, 1 and 6 check the default on both sides of them.
TEST(PrintSizeLinksTable, MaximumPerViewingDistance)
{
    const std::pair<int32_t, uint32_t> cases[] = {{3, 315}, {4, 394}, {5, 1575}, {0, 157}, {1, 157}, {6, 157}};
    for (const auto& [distance, maximum] : cases)
        EXPECT_EQ(PrintSizeLinks::MaximumForDistance(distance), maximum) << distance;
}

}  // namespace
}  // namespace singlefx
