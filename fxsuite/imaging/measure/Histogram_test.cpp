/*
 * Compares whole histograms, bin by bin, with fractions counted by hand from tiny images. Each
 * test fills an image, wraps the computed record in a SetPtr and passes the few non-zero bins to
 * ExpectBins, which demands zero everywhere else. Both binned depths are covered, as are depths
 * that yield only zeros.
 */
#include "Histogram.h"

#include <gtest/gtest.h>

#include <memory>

#include "imaging/pixels/testing/TestImages.h"

namespace fxsuite {

namespace {

// Frees through the record's own table, as callers must, so the tests exercise that entry too.
// unique_ptr skips the deleter for a null record.
struct SetDeleter {
    void operator()(HistogramSet* set) const { set->release->Release(set); }
};
using SetPtr = std::unique_ptr<HistogramSet, SetDeleter>;

SetPtr Histograms(IPMImage* image) { return SetPtr(ComputeHistograms(image)); }

// Every bin of histogram h, with the given bins set and all others 0.
void ExpectBins(const HistogramSet& set, int h, std::initializer_list<std::pair<int, double>> bins)
{
    for (int b = 0; b < 256; ++b) {
        double expected = 0.0;
        for (const auto& [bin, value] : bins)
            if (bin == b)
                expected = value;
        EXPECT_DOUBLE_EQ(set.histograms[h][b], expected) << "histogram " << h << " bin " << b;
    }
}

TEST(Histogram, OneWhitePixelFillsBin255OfEveryHistogram)
{
    ImagePtr image = MakeImage(kIPMImageRGB, 1, 1, 1);
    FillValue(image.get(), 255);
    SetPtr set = Histograms(image.get());
    ASSERT_TRUE(set);
    EXPECT_EQ(set->count, 4);
    EXPECT_EQ(set->bins, 256);
    for (int h = 0; h < 4; ++h)
        ExpectBins(*set, h, {{255, 1.0}});
}

TEST(Histogram, TwoByteSamplesAreBinnedByTheirHighByte)
{
    ImagePtr image = MakeImage(kIPMImageRGB, 2, 3, 2);
    // High and low byte differ on purpose: binning by the low byte would fill bin 255, and
    // rounding 511 / 256 would fill bin 2.
    FillValue(image.get(), 0x01FF);
    SetPtr set = Histograms(image.get());
    for (int h = 0; h < 4; ++h)
        ExpectBins(*set, h, {{1, 1.0}});
}

// Channel 0 half black, half white, the others black: the combined
// histogram gives each channel a third of the weight.
TEST(Histogram, CombinedHistogramWeighsTheChannelsEqually)
{
    for (int32_t bps : {1, 2}) {
        ImagePtr image = MakeImage(kIPMImageLab, bps, 4, 3);
        FillValue(image.get(), 0);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 2; ++x)
                SetSample(image.get(), x, y, 0, bps == 1 ? 255 : 65535);
        SetPtr set = Histograms(image.get());
        // Of 12 pixels, 6 are white in channel 0 alone: 6 of 36 samples combined, 6 of 12 in that
        // channel's own histogram.
        ExpectBins(*set, 0, {{0, 5.0 / 6.0}, {255, 1.0 / 6.0}});
        ExpectBins(*set, 1, {{0, 0.5}, {255, 0.5}});
        ExpectBins(*set, 2, {{0, 1.0}});
        ExpectBins(*set, 3, {{0, 1.0}});
    }
}

TEST(Histogram, SeparateChannelsGoToTheirOwnHistograms)
{
    ImagePtr image = MakeImage(kIPMImageRGB, 1, 5, 1);
    for (int32_t x = 0; x < 5; ++x) {
        SetSample(image.get(), x, 0, 0, 10);
        SetSample(image.get(), x, 0, 1, x < 4 ? 20 : 30);
        SetSample(image.get(), x, 0, 2, 40);
    }
    SetPtr set = Histograms(image.get());
    ExpectBins(*set, 1, {{10, 1.0}});
    ExpectBins(*set, 2, {{20, 0.8}, {30, 0.2}});
    ExpectBins(*set, 3, {{40, 1.0}});
    // Fifteen samples in all: five of 10, four of 20, one of 30 and five of 40.
    ExpectBins(*set, 0, {{10, 5.0 / 15}, {20, 4.0 / 15}, {30, 1.0 / 15}, {40, 5.0 / 15}});
}

// Depths other than 24 and 48 bits are not binned; their histograms are
// zeros rather than whatever the memory held.
TEST(Histogram, UnsupportedDepthGivesFourZeroHistograms)
{
    // These are 8, 32 and 64 bits per pixel. The first has too few planes; the CMYK images have
    // enough and are turned away by depth.
    ImagePtr grey = MakeImage(kIPMImageSingle, 1, 4, 4);
    ImagePtr cmyk = MakeImage(kIPMImageCMYK, 1, 4, 4);
    ImagePtr cmyk16 = MakeImage(kIPMImageCMYK, 2, 4, 4);
    for (IPMImage* image : {grey.get(), cmyk.get(), cmyk16.get()}) {
        FillValue(image, 200);
        SetPtr set = Histograms(image);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->count, 4);
        EXPECT_EQ(set->bins, 256);
        // The fill value 200 would show up as a non-zero bin if any sample were counted.
        for (int h = 0; h < 4; ++h)
            ExpectBins(*set, h, {});
    }
}

TEST(Histogram, FreeAcceptsNull) { FreeHistograms(nullptr); }

}  // namespace

}  // namespace fxsuite
