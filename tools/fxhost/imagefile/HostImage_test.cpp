#include "HostImage.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>

#include "fxcommon/testing/ThreadsSetting.h"
#include "fxplugin.h"

namespace fxhost {
namespace {

TEST(SampleCrossing, EveryHostValueSurvivesTheFileRange)
{
    for (uint32_t h = 0; h <= 32768; ++h)
        ASSERT_EQ(FileToHost16(HostToFile16(h)), h) << h;
    EXPECT_EQ(HostToFile16(32768), 65535);
    EXPECT_EQ(HostToFile16(16384), 32768);  // the half rounds up
    EXPECT_EQ(FileToHost16(65535), 32768);
    EXPECT_EQ(FileToHost16(1), 1);  // 0.5 rounds to nearest, not down to 0
}

TEST(SampleCrossing, FileValuesRoundToNearest)
{
    for (uint32_t f = 0; f <= 65535; ++f) {
        double exact = f * 32768.0 / 65535.0;
        ASSERT_LE(std::abs(FileToHost16(f) - exact), 0.5) << f;
    }
}

TEST(SampleCrossing, EightAndSixteenBitsRoundTrip)
{
    for (uint32_t v = 0; v <= 255; ++v)
        ASSERT_EQ(Host16To8(Host8To16(v)), v) << v;
    EXPECT_EQ(Host8To16(255), 32768);
    EXPECT_EQ(Host8To16(128), 16448);
    EXPECT_EQ(Host16To8(32768), 255);
    EXPECT_EQ(Host16To8(64), 0);
    EXPECT_EQ(Host16To8(65), 1);
}

TEST(ModeNames, NamesAndNumbers)
{
    struct Case {
        const char* text;
        int16_t mode;
    } cases[] = {{"grey8", 1},  {"gray8", 1},   {"rgb8", 3}, {"cmyk8", 4}, {"lab8", 9}, {"grey16", 10}, {"rgb16", 11},
                 {"lab16", 12}, {"cmyk16", 13}, {"hsl8", 5}, {"hsb8", 6},  {"3", 3},    {"13", 13},     {"6", 6}};
    for (const Case& c : cases) {
        const ModeInfo* m = ParseMode(c.text);
        ASSERT_NE(m, nullptr) << c.text;
        EXPECT_EQ(m->mode, c.mode) << c.text;
    }
    for (const char* bad : {"", "rgb", "2", "7", "14", "-1", "rgb32", "hsb16", "0003x"})
        EXPECT_EQ(ParseMode(bad), nullptr) << bad;
    EXPECT_EQ(ModeWithDepth(plugInModeLabColor, 16), plugInModeLab48);
    EXPECT_EQ(ModeWithDepth(plugInModeCMYK64, 8), plugInModeCMYKColor);
    EXPECT_EQ(ModeWithDepth(plugInModeHSBColor, 16), plugInModeHSBColor) << "no 16-bit HSB";
}

TEST(HostImageLayout, PlanesFollowTheMode)
{
    HostImage img(3, 2, plugInModeCMYK64, true);
    EXPECT_EQ(img.ColourPlanes(), 4);
    EXPECT_EQ(img.Planes(), 5);
    EXPECT_EQ(img.Depth(), 16);
    EXPECT_EQ(img.MaxSample(), 32768);
    img.At(4, 2, 1) = 7;
    EXPECT_EQ(img.Plane(4)[5], 7);
}

// Small stores come from the heap, large ones are mapped: both start at 0,
// and a copy is equal and independent of its original.
TEST(HostImageStore, ZeroedAndCopiedWhateverTheSize)
{
    struct Case {
        int width, height;
        int16_t mode;
    } cases[] = {{3, 2, plugInModeRGBColor}, {1500, 1000, plugInModeRGBColor}, {2049, 1025, plugInModeGray16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        HostImage img(c.width, c.height, c.mode, true);
        const int last = img.Planes() - 1;
        EXPECT_EQ(img.At(0, 0, 0), 0);
        EXPECT_EQ(img.At(last, c.width - 1, c.height - 1), 0);
        EXPECT_EQ(img.At(last, c.width / 2, c.height / 2), 0);
        img.At(0, 0, 0) = 1;
        img.At(last, c.width - 1, c.height - 1) = 2;
        img.SetDpi(300);

        HostImage copy(img);
        EXPECT_TRUE(copy == img);
        EXPECT_EQ(copy.At(last, c.width - 1, c.height - 1), 2);
        EXPECT_EQ(copy.Dpi(), 300);
        copy.At(last, c.width - 1, c.height - 1) = 3;
        EXPECT_FALSE(copy == img);
        EXPECT_EQ(img.At(last, c.width - 1, c.height - 1), 2);

        HostImage assigned;
        assigned = img;
        EXPECT_TRUE(assigned == img);
        HostImage moved(std::move(assigned));
        EXPECT_TRUE(moved == img);
        // What is left behind is an empty image that copies and compares
        // as one, not a size without samples.
        EXPECT_TRUE(assigned.Empty());  // NOLINT(bugprone-use-after-move)
        const HostImage leftCopy(assigned);
        EXPECT_TRUE(leftCopy.Empty());
        EXPECT_TRUE(leftCopy == assigned);  // NOLINT(bugprone-use-after-move)
    }
    EXPECT_TRUE(HostImage() == HostImage(0, 0, 0, false));
}

// A photograph's copy is made by bands on the pool: every byte lands where
// it was, on one thread and on several, with a last band shorter than the others.
TEST(HostImageStore, CopiesEveryByteOnOneThreadAndMany)
{
    HostImage img(1500, 1001, plugInModeRGBColor, false);
    ASSERT_TRUE(img.Narrow());
    for (int p = 0; p < img.Planes(); ++p)
        for (size_t i = 0; i < img.PlaneSize(); ++i)
            img.Bytes(p)[i] = static_cast<unsigned char>((i * 7 + i / 251 + size_t(p) * 50) % 256);
    for (int threads : {1, 3}) {
        const fxcommon::ThreadsSetting setting(threads);
        const HostImage copy(img);
        ASSERT_TRUE(copy.Narrow());
        for (int p = 0; p < img.Planes(); ++p)
            EXPECT_EQ(std::memcmp(copy.Bytes(p), img.Bytes(p), img.PlaneSize()), 0) << threads << " threads";
    }
}

// Whether the page holding `at` is in memory.
bool Resident(const void* at)
{
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char held = 0;
    EXPECT_EQ(mincore(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(at) & ~(page - 1)), 1, &held), 0);
    return (held & 1) != 0;
}

// Rows asked for ahead of their writes are taken from the system for the
// plane and rows named, and for nothing far from them (a huge page may
// take in up to 2 MB around them); samples already there stay.
TEST(HostImageStore, PreparedRowsAreTakenWhereNamed)
{
    struct Case {
        int16_t mode;
        int plane, top, bottom;
    } cases[] = {{plugInModeRGBColor, 1, 100, 200}, {plugInModeRGB48, 2, 0, 50}, {plugInModeRGB48, 0, 900, 2000}};
    constexpr int kWidth = 4000, kHeight = 1000;  // planes of 4 MB and more: mapped stores
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " plane " << c.plane);
        HostImage img(kWidth, kHeight, c.mode, false);
        const size_t bytes = img.Depth() == 8 ? 1 : 2;
        auto at = [&](int p, int y) {
            // Addresses only: Plane() would widen or touch the store.
            return img.Bytes(0) + (static_cast<size_t>(p) * img.PlaneSize() + static_cast<size_t>(y) * kWidth) * bytes;
        };
        const int middle = (c.top + std::min(c.bottom, kHeight)) / 2;
        ASSERT_FALSE(Resident(at(c.plane, middle)));
        img.PrepareRows(c.plane, c.top, c.bottom);
        EXPECT_TRUE(Resident(at(c.plane, c.top)));
        EXPECT_TRUE(Resident(at(c.plane, middle)));
        EXPECT_TRUE(Resident(at(c.plane, std::min(c.bottom, kHeight) - 1) + kWidth * bytes - 1));
        for (int p = 0; p < img.Planes(); ++p)
            if (p != c.plane)
                EXPECT_FALSE(Resident(at(p, middle))) << "plane " << p;
        // Rows never named stay untaken, samples written before stay too.
        EXPECT_FALSE(Resident(at(c.plane, c.top >= 600 ? 0 : kHeight - 1)));
        img.SetSample(c.plane, 7, middle, 200);
        const std::tuple<int, int, int> more[] = {{c.plane, 0, kHeight}, {-1, 0, 10}, {3, 0, 10}, {0, 10, 5}};
        for (const auto& [p, top, bottom] : more)
            img.PrepareRows(p, top, bottom);
        EXPECT_EQ(img.Sample(c.plane, 7, middle), 200);
        EXPECT_EQ(img.Sample(c.plane, 8, middle), 0);
    }
}

// A store prepared whole is taken to its last byte, on one thread and on
// several (its size no whole number of bands); samples written before stay,
// and a small store from the heap is left as it is.
TEST(HostImageStore, PreparedWholeIsTakenToTheEnd)
{
    for (int threads : {1, 3}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const fxcommon::ThreadsSetting setting(threads);
        HostImage img(4001, 999, plugInModeRGB48, false);
        const unsigned char* first = img.Bytes(0);
        const unsigned char* last = first + img.PlaneSize() * 3 * 2 - 1;
        ASSERT_FALSE(Resident(last));
        img.SetSample(0, 5, 5, 40000);
        img.PrepareAll();
        for (const unsigned char* at : {first, first + img.PlaneSize() * 3, last})
            EXPECT_TRUE(Resident(at));
        EXPECT_EQ(img.Sample(0, 5, 5), 40000);
        EXPECT_EQ(img.Sample(2, 4000, 998), 0);
    }
    HostImage small(30, 20, plugInModeRGBColor, false);
    small.SetSample(0, 29, 19, 9);
    small.PrepareAll();
    EXPECT_EQ(small.Sample(0, 29, 19), 9);
}

// 8-bit images start in bytes and keep every sample when a caller asks for
// 16-bit samples; a copy keeps the store it was made from, and images held
// either way compare by their samples.
TEST(HostImageStore, BytesWidenWithoutLosingASample)
{
    struct Case {
        int width, height;
        int16_t mode;
        bool alpha;
    } cases[] = {{1, 1, plugInModeGrayScale, false},     {7, 3, plugInModeRGBColor, true},
                 {5, 2, plugInModeCMYKColor, false},     {3, 3, plugInModeHSBColor, false},
                 {1201, 1001, plugInModeLabColor, true}, {6, 5, plugInModeRGB48, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " mode " << c.mode);
        HostImage img(c.width, c.height, c.mode, c.alpha);
        const bool bytes = img.Depth() == 8;
        ASSERT_EQ(img.Narrow(), bytes);
        if (!bytes) {
            img.At(0, 1, 1) = 32768;
            EXPECT_EQ(img.Sample(0, 1, 1), 32768);
            continue;
        }
        auto value = [](int p, int x, int y) { return static_cast<unsigned char>(x * 3 + y * 251 + p * 17); };
        for (int p = 0; p < img.Planes(); ++p)
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    img.Bytes(p)[size_t(y) * c.width + x] = value(p, x, y);
        const HostImage held(img);
        EXPECT_TRUE(held.Narrow());
        HostImage moved{HostImage(img)};
        EXPECT_TRUE(moved.Narrow());

        const HostImage& reader = img;
        const uint16_t* last = reader.Plane(img.Planes() - 1);  // widens, though read through const
        EXPECT_FALSE(img.Narrow());
        int bad = 0;
        for (int p = 0; p < img.Planes(); ++p)
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    bad += img.At(p, x, y) != value(p, x, y) || held.Sample(p, x, y) != value(p, x, y);
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(last[img.PlaneSize() - 1], value(img.Planes() - 1, c.width - 1, c.height - 1));
        EXPECT_TRUE(held == img);
        EXPECT_TRUE(img == moved);
        // A 16-bit store can hold what bytes cannot: no longer the same image.
        img.At(0, c.width - 1, c.height - 1) = uint16_t(256 + value(0, c.width - 1, c.height - 1));
        EXPECT_FALSE(held == img);
        EXPECT_FALSE(img == held);
        img.At(0, c.width - 1, c.height - 1) = value(0, c.width - 1, c.height - 1);
        EXPECT_TRUE(img == held);
        EXPECT_TRUE(held.Narrow());

        // Setting a sample keeps the bytes while the value fits one.
        HostImage set(held);
        set.SetSample(0, 0, 0, 255);
        EXPECT_TRUE(set.Narrow());
        set.SetSample(0, 0, 0, 300);
        EXPECT_FALSE(set.Narrow());
        EXPECT_EQ(set.At(0, 0, 0), 300);
        if (c.width * c.height > 1) {
            EXPECT_EQ(set.At(0, c.width - 1, c.height - 1), value(0, c.width - 1, c.height - 1));
        }
    }
}

}  // namespace
}  // namespace fxhost
