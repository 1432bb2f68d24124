/*
 * Checks a colour selector both inside a running headless dialog, by pixels and clicks, and on its
 * own, by calling its pick callback directly. SetUp wires a fake host picker into the filter
 * record and points the selector's slots at rgb and its flag at pickChanged, so a pick can be read
 * back from those members. Dialog tests line up their clicks and checks before RunDialog. Picker
 * answers must be queued before the pick that uses them.
 */
#include "SkinColorSelector.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "HeadlessDialogFixture.h"
#include "ParameterBlock.h"
#include "PluginGlobals.h"

namespace singlefx {
namespace {

// The host's picker: answers queued colours, or a cancel; records requests.
struct FakePicker {
    static inline std::deque<std::optional<std::array<int16_t, 3>>> answers;
    // Static because the host callback is a plain function pointer without a context argument; the
    // contents would outlive a test, so SetUp clears them.
    static inline std::vector<ColorServicesInfo> requests;

    static OSErr Pick(ColorServicesInfo* info)
    {
        // Recorded before any answer is looked at, so cancelled and failed requests count too, and
        // the copy keeps the components as they were sent.
        requests.push_back(*info);
        if (answers.empty())
            return filterBadParameters;
        // Copied rather than referenced, because pop_front destroys the front element.
        const auto answer = answers.front();
        answers.pop_front();
        if (!answer)
            return userCanceledErr;
        // The components are written only for a real answer; on a cancel the info goes back as it
        // came.
        for (int i = 0; i < 3; ++i)
            info->colorComponents[i] = (*answer)[static_cast<size_t>(i)];
        return noErr;
    }
};

class SkinColorSelectorTest : public HeadlessDialogFixture {
protected:
    void SetUp() override
    {
        HeadlessDialogFixture::SetUp();
        FakePicker::answers.clear();
        FakePicker::requests.clear();
        FillModeTables(globals);
        globals.record = &record;
        record.colorServices = FakePicker::Pick;
        block = std::make_unique<HeldParameterBlock>();
        block->globals = &globals;
        binding.block = block.get();
        // The fixture gets a builder instead of a finished control, because the selector needs the
        // dialog's root window as its parent.
        build = [this](SkinWindow& r) {
            selector = new SkinColorSelector(SelectorAt(17, 215, kSkinActive | kSkinOwned, &r));
            r.AddChild(selector);
        };
    }

    // A selector outside any dialog, for the picker's own rules.
    std::unique_ptr<SkinColorSelector> Standalone()
    {
        return std::make_unique<SkinColorSelector>(SelectorAt(0, 0, kSkinActive, nullptr));
    }
    // Stands in for a click by passing what the swatch would: the selector as user1, code 6 for a
    // left release and the parameter block as user2.
    void Pick(SkinColorSelector& s) { SkinColorSelector::PickColor(&s, 0, 0, nullptr, 6, block.get()); }
    // The colour stylizer's selector: 186 x 30 with a 60 x 11 swatch.
    SkinColorSelectorSetup SelectorAt(int32_t x, int32_t y, uint32_t flags, SkinControl* parent)
    {
        return {.place = {.x = x, .y = y, .width = 186, .height = 30, .flags = flags, .parent = parent},
                .swatchWidth = 60,
                .swatchHeight = 11,
                .red = &rgb[0],
                .green = &rgb[1],
                .blue = &rgb[2],
                .changedFlag = &pickChanged,
                .face = {.typeface = "Arial", .weight = 400, .caption = "Color"},
                .block = block.get()};
    }

    PluginGlobals globals{};
    FilterRecord record{};
    std::unique_ptr<HeldParameterBlock> block;
    SkinColorSelector* selector = nullptr;
    // The starting colour that the pixel checks and the expected requests refer to.
    int32_t rgb[3] = {255, 128, 0};
    int32_t pickChanged = 0;  // apart from the dialog's flag, which the refresh clears
};

TEST_F(SkinColorSelectorTest, PaintsTheSlotColourInsideItsFrame)
{
    platform.PostCall([this] {
        // Swatch fill: left 186 - 60 + 17, top 215 + 16 - 11, right and bottom exclusive.
        EXPECT_EQ(PixelAt(143, 220), Rgb(255, 128, 0));
        EXPECT_EQ(PixelAt(201, 229), Rgb(255, 128, 0));
        // The fill covers x 143 to 201 and y 220 to 229, so column 202 and row 230 are the first
        // pixels outside it.
        EXPECT_EQ(PixelAt(202, 225), kSkinColour);
        EXPECT_EQ(PixelAt(170, 230), kSkinColour);
        // The frame: two pixels left of and above the swatch, at its right end.
        EXPECT_EQ(PixelAt(141, 225), kBlack);
        EXPECT_EQ(PixelAt(142, 225), kSkinColour);
        EXPECT_EQ(PixelAt(170, 218), kBlack);
        // Column 203 is 17 + 186, the selector's right edge.
        EXPECT_EQ(PixelAt(203, 225), kBlack);
        // The baseline under caption and swatch (the caption hides the tick).
        EXPECT_EQ(PixelAt(17, 231), kBlack);
        EXPECT_EQ(PixelAt(100, 231), kBlack);
        EXPECT_EQ(PixelAt(100, 232), kSkinColour);
        EXPECT_EQ(PixelAt(100, 230), kSkinColour);
    });
    Escape();
    RunDialog();
}

TEST_F(SkinColorSelectorTest, ClickOnTheSwatchPicksThroughTheHost)
{
    FakePicker::answers.push_back(std::array<int16_t, 3>{10, 20, 30});
    Click(170, 225);
    // Placed between the two clicks to see the swatch already repainted by the pick, before
    // anything else happens.
    platform.PostCall([this] { EXPECT_EQ(PixelAt(170, 225), Rgb(10, 20, 30)); });
    Click(100, 225);  // the line, not the swatch
    Escape();
    RunDialog();
    // One request for two clicks: x = 100 lies left of the swatch, which starts at 143. A second
    // request would be recorded even with the answer queue empty.
    ASSERT_EQ(FakePicker::requests.size(), 1u);
    const ColorServicesInfo& request = FakePicker::requests[0];
    EXPECT_EQ(request.infoSize, static_cast<int32_t>(sizeof(ColorServicesInfo)));
    EXPECT_EQ(request.selector, plugIncolorServicesChooseColor);
    EXPECT_EQ(request.sourceSpace, plugIncolorServicesRGBSpace);
    EXPECT_EQ(request.resultSpace, plugIncolorServicesRGBSpace);
    // The request carries the slots' old colour, 255, 128, 0, as the picker's starting value.
    EXPECT_EQ(request.colorComponents[0], 255);
    EXPECT_EQ(request.colorComponents[1], 128);
    EXPECT_EQ(request.colorComponents[2], 0);
    EXPECT_EQ(request.selectorParameter.pickerPrompt, nullptr);
    EXPECT_EQ(rgb[0], 10);
    EXPECT_EQ(rgb[2], 30);
    EXPECT_EQ(pickChanged, 1);
}

TEST_F(SkinColorSelectorTest, ChangedFlagOnlyWhenAComponentChanged)
{
    struct Case {
        std::optional<std::array<int16_t, 3>> answer;
        std::array<int32_t, 3> slots;
        int32_t changed;
    };
    // In the last row red 300 is clamped to 255, its old value, so it is green going from 128 to 0
    // that raises the flag.
    const Case cases[] = {
        {std::array<int16_t, 3>{255, 128, 0}, {255, 128, 0}, 0},  // the same colour again
        {std::array<int16_t, 3>{255, 128, 1}, {255, 128, 1}, 1},  // only blue
        {std::nullopt, {255, 128, 0}, 0},                         // cancelled
        {std::array<int16_t, 3>{300, -4, 0}, {255, 0, 0}, 1},     // out of range, clamped
    };
    for (const Case& c : cases) {
        // Slots and flag are put back for each case, since the previous pick may have changed
        // them.
        rgb[0] = 255;
        rgb[1] = 128;
        rgb[2] = 0;
        pickChanged = 0;
        FakePicker::answers.push_back(c.answer);
        auto s = Standalone();
        Pick(*s);
        EXPECT_EQ((std::array<int32_t, 3>{rgb[0], rgb[1], rgb[2]}), c.slots);
        EXPECT_EQ(pickChanged, c.changed);
    }
    EXPECT_TRUE(platform.FileDialogs().empty());
}

TEST_F(SkinColorSelectorTest, WithoutHostColourServicesThePlatformChooserStandsIn)
{
    record.colorServices = nullptr;
    // One answer for each of the first two picks, in order: a colour, then a cancel.
    platform.AnswerColour(Rgb(1, 2, 3));
    platform.AnswerColour(std::nullopt);
    auto s = Standalone();
    Pick(*s);
    EXPECT_EQ((std::array<int32_t, 3>{rgb[0], rgb[1], rgb[2]}), (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(pickChanged, 1);
    // Cleared so that a flag raised by the cancelled pick would show; the slots must keep 1, 2, 3
    // from the first pick.
    pickChanged = 0;
    Pick(*s);  // cancelled
    EXPECT_EQ((std::array<int32_t, 3>{rgb[0], rgb[1], rgb[2]}), (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(pickChanged, 0);
    EXPECT_TRUE(FakePicker::requests.empty());

    // No filter record at all is the same.
    globals.record = nullptr;
    platform.AnswerColour(Rgb(9, 9, 9));
    Pick(*s);
    EXPECT_EQ(rgb[1], 9);
}

TEST_F(SkinColorSelectorTest, InitRepaintsFromTheSlots)
{
    platform.PostCall([this] {
        rgb[0] = 0;
        rgb[1] = 0;
        rgb[2] = 255;
        // Sent to the root, so the event also has to find its way down to the selector. The slots
        // changed behind its back, and without a repaint the swatch would still show 255, 128, 0.
        Dispatch(root, 0, 0, nullptr, kSkinInit);
        EXPECT_EQ(PixelAt(170, 225), Rgb(0, 0, 255));
    });
    Escape();
    RunDialog();
}

}  // namespace
}  // namespace singlefx
