/*
 * Checks what the host receives from the colour and display functions and what the caller gets
 * back. FakeHostRecord supplies the host procedures, stores a copy of each request, and answers a
 * colour call with the components 11, 22, 33, 44 and a result the test can set. The tests
 * therefore compare the stored request with the arguments, then the caller's colour with the
 * answer or with its old value.
 */
#include "HostServices.h"

#include <gtest/gtest.h>

#include <array>

#include "testing/FakeHostRecord.h"

namespace fxsuite {

namespace {

using fakehost::FakeHostRecord;

using Colour = std::array<int16_t, 4>;

TEST(HostServicesTest, ColourFunctionsAnswerMissingServicesWithoutTouchingTheColour)
{
    enum What { kNoRecord, kNoServices, kNoColour };
    // One thing is missing in each round, so each of the three checks is exercised on its own, for
    // the picker and for the conversion.
    for (What what : {kNoRecord, kNoServices, kNoColour}) {
        SCOPED_TRACE(what);
        FakeHostRecord host;
        if (what == kNoServices)
            host.record.colorServices = nullptr;
        FilterRecord* record = what == kNoRecord ? nullptr : &host.record;
        Colour colour{1, 2, 3, 4};
        int16_t* c = what == kNoColour ? nullptr : colour.data();
        EXPECT_EQ(PickHostColour(record, plugIncolorServicesRGBSpace, c, "Pick"), -1715);
        EXPECT_EQ(ConvertHostColour(record, plugIncolorServicesRGBSpace, plugIncolorServicesLabSpace, c), -1715);
        EXPECT_EQ(colour, (Colour{1, 2, 3, 4}));
        // The -1715 must come from the function itself: without a colour the service is still
        // there, yet it must not be called.
        EXPECT_TRUE(host.colourCalls.empty());
    }
}

TEST(HostServicesTest, PickerGetsTheRecordAndPromptAsTheHostExpects)
{
    FakeHostRecord host;
    Colour colour{10, 20, 30, 0};
    EXPECT_EQ(PickHostColour(&host.record, plugIncolorServicesLabSpace, colour.data(), "Choose a colour"), 0);
    ASSERT_EQ(host.colourCalls.size(), 1u);
    // The fake copies the request before it writes its answer, so these components are still the
    // ones the caller passed in.
    const ColorServicesInfo& info = host.colourCalls[0].info;
    EXPECT_EQ(info.infoSize, static_cast<int32_t>(sizeof(ColorServicesInfo)));
    EXPECT_EQ(info.selector, plugIncolorServicesChooseColor);
    EXPECT_EQ(info.sourceSpace, plugIncolorServicesLabSpace);
    EXPECT_EQ(info.resultSpace, plugIncolorServicesLabSpace);
    EXPECT_EQ(info.reservedSourceSpaceInfo, nullptr);
    EXPECT_EQ(info.reservedResultSpaceInfo, nullptr);
    EXPECT_EQ(info.reserved, nullptr);
    EXPECT_EQ(info.colorComponents[0], 10);
    EXPECT_EQ(info.colorComponents[2], 30);
    // The fake also copied the 256 prompt bytes during the call, because the request's own pointer
    // refers to a buffer that is gone once PickHostColour returns.
    const auto& prompt = host.colourCalls[0].prompt;
    ASSERT_EQ(prompt.size(), 256u);
    // "Choose a colour" is 15 bytes long, so the text fills bytes 1 to 15 and zeros follow from
    // byte 16.
    EXPECT_EQ(prompt[0], 15);
    EXPECT_EQ(std::string(prompt.begin() + 1, prompt.begin() + 16), "Choose a colour");
    EXPECT_EQ(prompt[16], 0);
    EXPECT_EQ(prompt[255], 0);
    // The host's answer becomes the colour.
    EXPECT_EQ(colour, (Colour{11, 22, 33, 44}));
}

TEST(HostServicesTest, LongPromptIsCutTo254Bytes)
{
    FakeHostRecord host;
    Colour colour{};
    PickHostColour(&host.record, plugIncolorServicesRGBSpace, colour.data(), std::string(300, 'x'));
    const auto& prompt = host.colourCalls.at(0).prompt;
    // The length byte and 254 characters fill bytes 0 to 254, leaving the last byte as a
    // terminating zero.
    EXPECT_EQ(prompt[0], 254);
    EXPECT_EQ(prompt[254], 'x');
    EXPECT_EQ(prompt[255], 0);
}

TEST(HostServicesTest, ConvertSendsBothSpacesAndCopiesTheAnswer)
{
    FakeHostRecord host;
    Colour colour{200, 100, 50, 0};
    EXPECT_EQ(ConvertHostColour(&host.record, plugIncolorServicesRGBSpace, plugIncolorServicesCMYKSpace, colour.data()),
              0);
    const ColorServicesInfo& info = host.colourCalls.at(0).info;
    EXPECT_EQ(info.selector, plugIncolorServicesConvertColor);
    EXPECT_EQ(info.sourceSpace, plugIncolorServicesRGBSpace);
    EXPECT_EQ(info.resultSpace, plugIncolorServicesCMYKSpace);
    EXPECT_EQ(info.colorComponents[0], 200);
    // A conversion has no prompt, so this shows that the request was zeroed before it was filled.
    EXPECT_EQ(info.selectorParameter.pickerPrompt, nullptr);
    EXPECT_EQ(colour, (Colour{11, 22, 33, 44}));
}

// A refused picker (the user cancelled) or conversion leaves the caller's
// colour alone and passes the host's answer on, sign and all.
TEST(HostServicesTest, HostErrorsPassThroughAndLeaveTheColour)
{
    // The fake overwrites the request's components even when it returns an error, so an unchanged
    // colour proves that the copy back was skipped. The 5 covers a positive code, which must count
    // as a failure too.
    for (OSErr error : {OSErr(userCanceledErr), OSErr(filterBadParameters), OSErr(5)}) {
        SCOPED_TRACE(error);
        FakeHostRecord host;
        host.colourResult = error;
        Colour colour{1, 2, 3, 4};
        EXPECT_EQ(PickHostColour(&host.record, plugIncolorServicesRGBSpace, colour.data(), "p"), error);
        EXPECT_EQ(colour, (Colour{1, 2, 3, 4}));
        EXPECT_EQ(
            ConvertHostColour(&host.record, plugIncolorServicesRGBSpace, plugIncolorServicesLabSpace, colour.data()),
            error);
        EXPECT_EQ(colour, (Colour{1, 2, 3, 4}));
    }
}

TEST(HostServicesTest, DisplayHandsThePictureAsPackedRgb)
{
    for (int channels : {3, 4}) {
        SCOPED_TRACE(channels);
        FakeHostRecord host;
        const int w = 3, h = 2;
        // Bytes count up from 1, so a shifted or swapped channel shows. With four channels the
        // first two pixels are 1, 2, 3, 4 and 5, 6, 7, 8, and the host must see 1, 2, 3, 5, 6, 7.
        std::vector<uint8_t> pixels(w * h * channels);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i + 1);
        const BitmapImage picture(w, h, channels, pixels);
        int context = 0;
        // The point is x 17, y 9, which has to arrive as row 9 and column 17.
        DisplayPixelsThroughHost(&host.record, picture, &context, IPMPoint{17, 9});
        ASSERT_EQ(host.displayCalls.size(), 1u);
        const auto& call = host.displayCalls[0];
        EXPECT_EQ(call.map.version, 1);
        EXPECT_EQ(call.map.bounds.top, 0);
        EXPECT_EQ(call.map.bounds.left, 0);
        EXPECT_EQ(call.map.bounds.bottom, h);
        EXPECT_EQ(call.map.bounds.right, w);
        EXPECT_EQ(call.map.imageMode, plugInModeRGBColor);
        // The row length follows the packed copy, 9 bytes for 3 pixels, even when the source has
        // 12 bytes per row.
        EXPECT_EQ(call.map.rowBytes, 3 * w);
        EXPECT_EQ(call.map.colBytes, 3);
        EXPECT_EQ(call.map.planeBytes, 1);
        EXPECT_EQ(call.map.mat, nullptr);
        EXPECT_EQ(call.map.masks, nullptr);
        EXPECT_EQ(call.map.maskPhaseRow, 0);
        EXPECT_EQ(call.map.maskPhaseCol, 0);
        EXPECT_EQ(call.srcRect.bottom, h);
        EXPECT_EQ(call.srcRect.right, w);
        EXPECT_EQ(call.dstRow, 9);
        EXPECT_EQ(call.dstCol, 17);
        EXPECT_EQ(call.context, &context);
        std::vector<uint8_t> expected;
        for (int i = 0; i < w * h; ++i)
            for (int k = 0; k < 3; ++k)
                expected.push_back(pixels[i * channels + k]);
        // The fake gathered rowBytes times height, 9 * 2 = 18 bytes, so a wrong row length would
        // also change this comparison.
        EXPECT_EQ(call.pixels, expected);
    }
}

TEST(HostServicesTest, DisplayWithoutTheHostsProcedureOrAPictureDoesNothing)
{
    FakeHostRecord host;
    // The display procedure is still present here, so only the empty picture can stop the call;
    // the next two calls have a valid picture but lack the procedure, then the record.
    DisplayPixelsThroughHost(&host.record, BitmapImage(), nullptr, IPMPoint{0, 0});
    host.record.displayPixels = nullptr;
    DisplayPixelsThroughHost(&host.record, BitmapImage(1, 1, 3, {1, 2, 3}), nullptr, IPMPoint{0, 0});
    DisplayPixelsThroughHost(nullptr, BitmapImage(1, 1, 3, {1, 2, 3}), nullptr, IPMPoint{0, 0});
    EXPECT_TRUE(host.displayCalls.empty());
}

}  // namespace

}  // namespace fxsuite
