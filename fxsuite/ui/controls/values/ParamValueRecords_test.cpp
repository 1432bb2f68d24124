/*
 * Crosses every reader and writer with a table of type ids, so each method is seen both accepting
 * its own type and refusing the rest. Outputs and storage start with recognisable values, which
 * makes an unwanted write visible. A separate test covers the conversion of premultiplied pictures
 * to wxImage.
 */
#include "ParamValueRecords.h"

#include "ui/controls/art/BitmapAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

// The last three ids belong to no ParamValueType and must be refused by all methods. The order
// matters: the reader test pairs this table with its records by index.
const int kTypes[] = {kValueInt,      kValueBool, kValueDouble, kValuePoint, kValueColour, kValueText, kValueHistogram,
                      kValueColorExt, 5,          13,           99};

// Each reader answers for its own type id only, and leaves its output
// alone otherwise.
TEST(ParamValueRecordsTest, ReadersTakeOnlyTheirOwnType)
{
    const int32_t i = -7;
    const uint8_t b = 1;
    const double d = 2.5;
    const int32_t p[2] = {3, -4};
    const wxColour colour(10, 20, 30);
    // Six bytes that decode to four characters, so reading them as single-byte text would not
    // compare equal.
    const char* text = "Gr\xc3\xbc\xc3\x9f";
    double bins[2] = {0.25, 0.75};
    const HistogramData histogram{1, 2, {bins}};
    const ColorExtValue ext{{1, 2, 3, 0}, {4, 5, 6, 7}, kColorModelCMYK};
    // The unknown ids get a valid pointer as well, so the type id alone can cause their refusal.
    const void* records[] = {&i, &b, &d, p, &colour, text, &histogram, &ext, &i, &i, &i};

    for (size_t t = 0; t < std::size(kTypes); ++t) {
        const ParamValueIn in(kTypes[t], records[t]);
        // The starting values differ from those in the records, so a reader that reports success
        // without writing fails the switch below.
        int32_t gotInt = 99;
        bool gotBool = false;
        double gotDouble = 9;
        wxPoint gotPoint(9, 9);
        wxColour gotColour(1, 1, 1);
        wxString gotText = "x";
        const HistogramData* gotHistogram = nullptr;
        ColorExtValue gotExt{};
        EXPECT_EQ(in.ReadInt(gotInt), kTypes[t] == kValueInt) << kTypes[t];
        EXPECT_EQ(in.ReadBool(gotBool), kTypes[t] == kValueBool) << kTypes[t];
        EXPECT_EQ(in.ReadDouble(gotDouble), kTypes[t] == kValueDouble) << kTypes[t];
        EXPECT_EQ(in.ReadPoint(gotPoint), kTypes[t] == kValuePoint) << kTypes[t];
        EXPECT_EQ(in.ReadColour(gotColour), kTypes[t] == kValueColour) << kTypes[t];
        EXPECT_EQ(in.ReadText(gotText), kTypes[t] == kValueText) << kTypes[t];
        EXPECT_EQ(in.ReadHistogram(gotHistogram), kTypes[t] == kValueHistogram) << kTypes[t];
        EXPECT_EQ(in.ReadColorExt(gotExt), kTypes[t] == kValueColorExt) << kTypes[t];
        switch (kTypes[t]) {
        case kValueInt: EXPECT_EQ(gotInt, -7); break;
        case kValueBool: EXPECT_TRUE(gotBool); break;
        case kValueDouble: EXPECT_EQ(gotDouble, 2.5); break;
        case kValuePoint: EXPECT_EQ(gotPoint, wxPoint(3, -4)); break;
        case kValueColour: EXPECT_EQ(gotColour, colour); break;
        case kValueText: EXPECT_EQ(gotText, wxString::FromUTF8(text)); break;
        case kValueHistogram: EXPECT_EQ(gotHistogram->channels[0][1], 0.75); break;
        case kValueColorExt: EXPECT_EQ(std::memcmp(&gotExt, &ext, sizeof ext), 0); break;
        default:
            EXPECT_EQ(gotInt, 99);
            EXPECT_EQ(gotText, "x");
            EXPECT_EQ(gotColour, wxColour(1, 1, 1));
        }
    }
    // The type matches here, leaving the null pointer as the sole reason to refuse.
    int32_t untouched = 5;
    EXPECT_FALSE(ParamValueIn(kValueInt, nullptr).ReadInt(untouched));
    EXPECT_EQ(untouched, 5);
}

TEST(ParamValueRecordsTest, WritersFillOnlyStorageOfTheirType)
{
    for (int type : kTypes) {
        // Aligned and large enough for the plain values; the fill byte marks what has not been
        // written.
        alignas(8) unsigned char storage[64];
        std::memset(storage, 0xAB, sizeof storage);
        std::string text = "old";
        wxColour colour(1, 2, 3);
        // Text and colour writers assign to existing objects, so those types need a real
        // std::string or wxColour instead of raw bytes.
        void* target = type == kValueText     ? static_cast<void*>(&text)
                       : type == kValueColour ? static_cast<void*>(&colour)
                                              : static_cast<void*>(storage);
        const ParamValueOut out(type, target);
        // All seven writers run against the same target, and at most one of them may change it.
        EXPECT_EQ(out.WriteInt(-3), type == kValueInt);
        EXPECT_EQ(out.WriteBool(true), type == kValueBool);
        EXPECT_EQ(out.WriteDouble(1.5), type == kValueDouble);
        EXPECT_EQ(out.WritePoint(wxPoint(8, 9)), type == kValuePoint);
        EXPECT_EQ(out.WriteColour(wxColour(40, 50, 60)), type == kValueColour);
        EXPECT_EQ(out.WriteText(wxString::FromUTF8("\xc3\xa9t\xc3\xa9")), type == kValueText);
        EXPECT_EQ(out.WriteColorExt(ColorExtValue{{9, 9, 9, 0}, {}, kColorModelLAB}), type == kValueColorExt);
        // Both objects are checked on each pass, so a text write that disturbed the colour, or the
        // reverse, would be noticed.
        EXPECT_EQ(text, type == kValueText ? "\xc3\xa9t\xc3\xa9" : "old");
        EXPECT_EQ(colour, type == kValueColour ? wxColour(40, 50, 60) : wxColour(1, 2, 3));
        if (type == kValueBool) {
            EXPECT_EQ(storage[0], 1);
        }
        // These ids have no writer, so after all the attempts every byte must still hold the fill
        // value.
        if (type == kValueHistogram || type > 20 || type == 5 || type == 13) {
            for (unsigned char c : storage)
                ASSERT_EQ(c, 0xAB) << type;
        }
    }
}

TEST(BitmapAdapterTest, UnpremultipliesAlphaAndKeepsRgb)
{
    // Three cases in one row: partial alpha, zero alpha with leftover colour, and full alpha,
    // where the colour stays as it is.
    const BitmapImage premultiplied(3, 1, 4, {100, 50, 0, 200, 7, 7, 7, 0, 255, 128, 1, 255});
    const wxImage straight = ToWxImage(premultiplied);
    ASSERT_TRUE(straight.HasAlpha());
    EXPECT_EQ(straight.GetRed(0, 0), 127);  // 100 * 255 / 200
    // 50 * 255 / 200 is 63.75, and the fraction is dropped.
    EXPECT_EQ(straight.GetGreen(0, 0), 63);
    EXPECT_EQ(straight.GetAlpha(0, 0), 200);
    // Dividing by an alpha of 0 is impossible, so the leftover 7 has to come out as 0.
    EXPECT_EQ(straight.GetRed(1, 0), 0);
    EXPECT_EQ(straight.GetAlpha(1, 0), 0);
    EXPECT_EQ(straight.GetRed(2, 0), 255);
    EXPECT_EQ(straight.GetBlue(2, 0), 1);

    // Without an alpha channel there is nothing to divide by, and the bytes pass through
    // unchanged.
    const BitmapImage rgb(2, 1, 3, {1, 2, 3, 250, 251, 252});
    const wxImage same = ToWxImage(rgb);
    EXPECT_FALSE(same.HasAlpha());
    EXPECT_EQ(same.GetBlue(1, 0), 252);
    EXPECT_FALSE(ToWxImage(BitmapImage()).IsOk());
}

}  // namespace

}  // namespace fxsuite
