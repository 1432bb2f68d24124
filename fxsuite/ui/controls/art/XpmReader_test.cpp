/*
 * Checks the XPM reader on hand-written pictures and on text painted by XpmArt, which ties the
 * writer and the reader together. Damaged input must give an empty image. The last test guards the
 * line pointers that XpmText keeps beside its strings, which have to follow the strings on
 * assignment.
 */
#include "XpmReader.h"

#include "XpmArt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fxsuite {

namespace {

// The pointers refer to the caller's strings and are needed only until ReadXpm returns, so a
// temporary list is fine as the argument.
BitmapImage Read(const std::vector<std::string>& lines)
{
    std::vector<const char*> pointers;
    for (const std::string& line : lines)
        pointers.push_back(line.c_str());
    return ReadXpm(pointers);
}

TEST(XpmReaderTest, ReadsColoursAndTransparency)
{
    // The third key is a space, and its colour line has an "s" entry ahead of the "c" entry that
    // must be found.
    const BitmapImage opaque = Read({"3 2 3 1", ". c #FF8000", "# c #00f", "  s edge c #102030", ".# ", "#.."});
    ASSERT_TRUE(opaque.IsOk());
    EXPECT_EQ(opaque.GetChannels(), 3);
    const uint8_t* p = opaque.GetPixels();
    EXPECT_EQ(std::vector<uint8_t>(p, p + 9), (std::vector<uint8_t>{255, 128, 0, 0, 0, 255, 0x10, 0x20, 0x30}));

    // Two characters name one pixel here, and a single "None" pixel makes the opaque one carry
    // alpha 255.
    const BitmapImage masked = Read({"2 1 2 2", "ab c #123456", "cd c None", "abcd"});
    ASSERT_EQ(masked.GetChannels(), 4);
    const uint8_t* q = masked.GetPixels();
    EXPECT_EQ(std::vector<uint8_t>(q, q + 8), (std::vector<uint8_t>{0x12, 0x34, 0x56, 255, 0, 0, 0, 0}));

    // Keys made of the same characters in another order, in runs and alone.
    const BitmapImage swapped = Read({"5 1 2 2", "ab c #010203", "ba c #040506", "ababbaabba"});
    ASSERT_EQ(swapped.GetChannels(), 3);
    const uint8_t* r = swapped.GetPixels();
    EXPECT_EQ(std::vector<uint8_t>(r, r + 15), (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}));

    const BitmapImage wide = Read({"1 1 1 1", ". c #FFFF80800000", "."});
    EXPECT_EQ(wide.GetPixels()[1], 0x80);
}

TEST(XpmReaderTest, DamagedPicturesGiveNothing)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"x y"},
        {"0 1 1 1", ". c #000000", ""},
        {"5000 1 1 1", ". c #000000", "."},
        {"2 2 1 1", ". c #000000", ".."},                  // a row missing
        {"2 1 1 1", ". c #000000", "."},                   // a short row
        {"2 1 1 1", ". c #000000", ".x"},                  // an unknown pixel
        {"1 1 1 1", ". c #12", "."},                       // a bad colour
        {"1 1 1 1", ". c red", "."},                       // no named colours
        {"1 1 1 9", ".........  c #000000", "........."},  // too many characters per pixel
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(Read(cases[i]).IsOk()) << "case " << i;
}

TEST(XpmArtTest, WritesWhatItPaintsInEverySize)
{
    XpmArt art(7, 5, RoleColour(ArtRole::kFace));
    art.VerticalGradient(0, 0, 7, 5, {0, 0, 0}, {255, 255, 255});
    art.Outline(0, 0, 7, 5, {1, 2, 3});
    art.RoundCorners(2, true, false, false, true);
    const BitmapImage image = ReadXpm(art.Text().Lines());
    ASSERT_EQ(image.GetWidth(), 7);
    ASSERT_EQ(image.GetHeight(), 5);
    ASSERT_EQ(image.GetChannels(), 4);
    auto at = [&](int x, int y) { return image.GetPixels() + (y * 7 + x) * 4; };
    // Only the top left and bottom right corners were rounded, so the top right one stays opaque.
    EXPECT_EQ(at(0, 0)[3], 0);
    EXPECT_EQ(at(6, 0)[3], 255);
    EXPECT_EQ(at(6, 4)[3], 0);
    EXPECT_EQ(at(3, 0)[0], 1);
    // Row 2 is the middle of five, halfway from 0 to 255, and 127.5 is expected as 128.
    EXPECT_EQ(at(3, 2)[0], 128);

    // More colours than one character per pixel can name.
    XpmArt ramp(200, 1);
    // From 0 to 199 over 200 columns, red rises by one per column, so column 150 must read 150.
    ramp.HorizontalGradient(0, 0, 200, 1, {0, 0, 0}, {199, 0, 0});
    const BitmapImage many = ReadXpm(ramp.Text().Lines());
    ASSERT_TRUE(many.IsOk());
    EXPECT_EQ(many.GetPixels()[150 * 3], 150);
}

// A kept picture replaced by another must point at its own copy of the new lines.
TEST(XpmArtTest, AssignedTextReadsAsTheOriginal)
{
    XpmArt art(3, 2, {10, 20, 30});
    // Starts with a picture of another size, so a leftover of the old lines would show in the
    // width and height.
    XpmText kept = XpmArt(1, 1).Text();
    {
        // The source is gone before the read, so pointers still aimed at its strings would dangle.
        const XpmText source = art.Text();
        kept = source;
    }
    const BitmapImage image = ReadXpm(kept.Lines());
    ASSERT_EQ(image.GetWidth(), 3);
    ASSERT_EQ(image.GetHeight(), 2);
    EXPECT_EQ(image.GetPixels()[0], 10);
}

}  // namespace

}  // namespace fxsuite
