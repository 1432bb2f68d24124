/*
 * Checks the histogram model without a window, by feeding it histograms built in memory and
 * reading back bins, scale, percentages, texts, column values and views. SetHistogram multiplies
 * by 8192 and rounds, so an input written as n / 8192.0 comes back as the whole count n.
 * HistogramRecord owns the arrays its data record points to and therefore has to live through the
 * SetHistogram call that reads them.
 */
#include "HistogramModel.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace fxsuite {

namespace {

// A histogram parameter's record over owned arrays, each channel given as
// display-bin fractions spread over n source bins.
class HistogramRecord {
public:
    // Each channel pointer refers to this object's own vectors, so a copy of the record would
    // still point at the arrays of the original. The channel count must fit the pointer array in
    // HistogramData.
    HistogramRecord(int channels, int binCount) : arrays_(static_cast<size_t>(channels))
    {
        data_.channelCount = channels;
        data_.binCount = binCount;
        for (size_t k = 0; k < arrays_.size(); ++k) {
            arrays_[k].assign(static_cast<size_t>(binCount), 0.0);
            data_.channels[k] = arrays_[k].data();
        }
    }
    void Set(int channel, int bin, double value)
    {
        // Writes in place without resizing, which keeps the stored channel pointers valid.
        arrays_[static_cast<size_t>(channel)][static_cast<size_t>(bin)] = value;
    }
    const HistogramData& Data() const { return data_; }

private:
    std::vector<std::vector<double>> arrays_;
    HistogramData data_{};
};

TEST(HistogramModelTest, TextFormatDropsTrailingZeros)
{
    // 10.05 keeps its inner zero because only the last character is tested. 0.004 prints as "0.00"
    // and shrinks to "0", while 99.999 rounds up to "100.00" first.
    const std::pair<double, const char*> cases[] = {
        {12.34, "12.34%"}, {12.5, "12.5%"},   {12, "12%"},   {0, "0%"},        {2.25, "2.25%"},
        {100, "100%"},     {10.05, "10.05%"}, {0.004, "0%"}, {99.999, "100%"},
    };
    for (const auto& [percent, text] : cases)
        EXPECT_EQ(HistogramModel::FormatPercent(percent), text) << percent;
    // The constructor formats the texts, so a new model shows "0%" and not empty strings.
    HistogramModel model;
    for (int band = 0; band < 4; ++band)
        EXPECT_EQ(model.Text(band), "0%");
}

TEST(HistogramModelTest, BinsSumSourceBinsAndGiveTheBandPercentages)
{
    struct Case {
        double darkest;  // fraction in bins 0 to 6
        const char* text;
    };
    const Case cases[] = {{0.05, "5%"}, {0.0225, "2.25%"}, {0.025, "2.5%"}};
    for (const Case& c : cases) {
        // 1024 source bins: four per display bin.
        HistogramRecord record(4, 1024);
        // Source bin 14 falls into display bin 3, which sums bins 12 to 15. An offset inside the
        // group shows that the whole group is summed and not just its first bin.
        record.Set(0, 3 * 4 + 2, c.darkest);
        // The two fractions add up to 1, so the darkest share of the total equals the fraction put
        // in.
        record.Set(0, 100 * 4, 1 - c.darkest);
        record.Set(2, 255 * 4 + 3, 0.5);
        HistogramModel model;
        ASSERT_TRUE(model.SetHistogram(record.Data()));
        EXPECT_EQ(model.Bin(HistogramModel::kLuminance, 3), static_cast<uint32_t>(c.darkest * 8192 + 0.5));
        EXPECT_EQ(model.Bin(HistogramModel::kGreen, 255), 4096u);
        EXPECT_EQ(model.Total(), model.Bin(0, 3) + model.Bin(0, 100));
        // Rounding to counts must not show in the text: 0.0225 gives 184 of 8192 counts, 2.246
        // percent, printed as "2.25%".
        EXPECT_EQ(model.Text(HistogramModel::kDarkest), c.text);
        EXPECT_EQ(model.Text(HistogramModel::kDark), "0%");
        // Rounding moves a count by at most a half, about 0.006 percent of 8192, which the
        // tolerance covers.
        EXPECT_NEAR(model.Percent(HistogramModel::kDarkest), c.darkest * 100, 0.01);
    }
}

TEST(HistogramModelTest, EachBandCountsItsOwnBins)
{
    HistogramRecord record(1, 256);
    // The first and last bin of each band. A limit off by one would lose or gain an edge bin and
    // move the band away from 20%.
    const std::array<int, 8> edges = {0, 6, 7, 14, 242, 248, 249, 255};
    for (int bin : edges)
        record.Set(0, bin, 0.1);
    // Lies outside the four bands and fills up the total: eight counts of 819 and one of 1638 make
    // 8190, of which two edges are exactly 20%.
    record.Set(0, 128, 0.2);
    HistogramModel model;
    ASSERT_TRUE(model.SetHistogram(record.Data()));
    for (int band = 0; band < 4; ++band)
        EXPECT_EQ(model.Text(band), "20%") << band;
}

TEST(HistogramModelTest, ScaleIsTheNinetyEighthPercentileTimesPointNineTwo)
{
    HistogramRecord record(4, 256);
    // Sorted, 748 zeros, 256 counts of 500 and 20 of 1000: entry 1003 is 500.
    for (int bin = 0; bin < 20; ++bin)
        record.Set(1, bin, 1000 / 8192.0);
    for (int bin = 0; bin < 256; ++bin)
        record.Set(2, bin, 500 / 8192.0);
    HistogramModel model;
    ASSERT_TRUE(model.SetHistogram(record.Data()));
    // Entry 1003 is the last of the 500s, since 748 + 256 = 1004 entries come before the 1000s;
    // 500 * 0.92 = 460.
    EXPECT_EQ(model.Scale(), 460u);
}

TEST(HistogramModelTest, AnAllZeroHistogramKeepsThePercentages)
{
    HistogramModel model;
    model.SetPercent(HistogramModel::kBright, 7.5);
    HistogramRecord zero(4, 256);
    // All zeros is a valid histogram: it is accepted and resets bins, scale and total, but a zero
    // total leaves the percentages alone.
    ASSERT_TRUE(model.SetHistogram(zero.Data()));
    EXPECT_EQ(model.Scale(), 0u);
    EXPECT_EQ(model.Total(), 0u);
    EXPECT_EQ(model.Percent(HistogramModel::kBright), 7.5);
    EXPECT_EQ(model.Text(HistogramModel::kBright), "7.5%");

    // No channels or no bins is refused instead.
    HistogramRecord empty(0, 256);
    EXPECT_FALSE(model.SetHistogram(empty.Data()));
    HistogramRecord noBins(4, 0);
    EXPECT_FALSE(model.SetHistogram(noBins.Data()));
}

TEST(HistogramModelTest, ATextReplacesAnIndicatorUntilTheNextNumber)
{
    HistogramModel model;
    model.SetPercent(HistogramModel::kBrightest, 3);
    model.SetText(HistogramModel::kBrightest, "> 3%");
    EXPECT_EQ(model.Text(HistogramModel::kBrightest), "> 3%");
    EXPECT_EQ(model.Percent(HistogramModel::kBrightest), 3);
    // Setting another band is enough to drop the custom text, because all four texts are formatted
    // again from their stored numbers.
    model.SetPercent(HistogramModel::kDark, 1);
    EXPECT_EQ(model.Text(HistogramModel::kBrightest), "3%");
}

TEST(HistogramModelTest, BandNamesMatchWithoutCase)
{
    // "Blue" is only the start of a band name, and a partial match must not count.
    const std::pair<const char*, int> cases[] = {{"GreenIntegral", 0}, {"orangeintegral", 1}, {"REDINTEGRAL", 2},
                                                 {"BlueIntegral", 3},  {"Blue", -1},          {"", -1}};
    for (const auto& [name, band] : cases)
        EXPECT_EQ(HistogramModel::BandOfName(name), band) << name;
}

TEST(HistogramModelTest, ColumnsInterpolateAndStayInsideTheBins)
{
    // Small whole counts in the first and last bins make both ends of the interpolation easy to
    // work out by hand.
    HistogramRecord record(1, 256);
    record.Set(0, 0, 100 / 8192.0);
    record.Set(0, 1, 200 / 8192.0);
    record.Set(0, 2, 700 / 8192.0);
    record.Set(0, 254, 10 / 8192.0);
    record.Set(0, 255, 50 / 8192.0);
    HistogramModel model;
    ASSERT_TRUE(model.SetHistogram(record.Data()));
    struct Case {
        int column, width;
        double value;
    };
    const Case cases[] = {
        {0, 256, 100},                      // the first bin as it is
        {1, 256, (100 + 600 + 700) / 5.0},  // smoothed with both neighbours
        {1, 512, 150},                      // halfway between bins 0 and 1
        {255, 256, (10 + 150 + 50) / 5.0},  // the last bin is its own right neighbour
        {511, 512, 50},                     // past the middle of the last bin
        {191, 192, 10 / 3.0 + 100 / 3.0},   // the builder's width: two thirds from bin 254 to 255
    };
    // Column 511 of 512 lies at 255.5, where the right neighbour is held at bin 255; without that
    // limit the bin access would throw.
    for (const Case& c : cases)
        EXPECT_NEAR(model.ColumnValue(0, c.column, c.width), c.value, 1e-9) << c.column << "/" << c.width;
}

TEST(HistogramModelTest, ClicksAtOrAboveTheBaselineToggleTheViews)
{
    HistogramModel model;
    EXPECT_EQ(model.View(), HistogramModel::kLuminanceView);
    // Rows grow downwards, so 85 is below a baseline at 84 and is ignored, while 84 itself counts.
    EXPECT_FALSE(model.Click(85, 84));
    EXPECT_EQ(model.View(), HistogramModel::kLuminanceView);
    EXPECT_TRUE(model.Click(84, 84));
    EXPECT_EQ(model.View(), HistogramModel::kColourView);
    EXPECT_FALSE(model.IndicatorsOn());
    EXPECT_TRUE(model.Click(0, 84));
    EXPECT_EQ(model.View(), HistogramModel::kLuminanceView);
    EXPECT_TRUE(model.IndicatorsOn());
    // From a single-colour view a click leads to luminance, not on to the three colours.
    model.SetView(1);
    EXPECT_TRUE(model.Click(3, 84));
    EXPECT_EQ(model.View(), HistogramModel::kLuminanceView);
}

}  // namespace

}  // namespace fxsuite
