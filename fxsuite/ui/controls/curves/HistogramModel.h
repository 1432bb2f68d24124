// The histogram display without its window: the display bins made from a
// histogram parameter, the drawing scale, the four tone-band percentages
// with their texts, the column interpolation and the view toggle.
#pragma once

#include "params/ParamValues.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fxsuite {

class HistogramModel {
public:
    static constexpr int kBins = 256;
    // The bin arrays.
    enum Array { kLuminance = 0, kRed = 1, kGreen = 2, kBlue = 3 };
    // The tone bands, in the order of the percentages and texts.
    enum Band { kDarkest = 0, kDark = 1, kBrightest = 2, kBright = 3 };
    struct BandRange {
        int first;
        int last;
    };
    static constexpr std::array<BandRange, 4> kBandRanges = {{{0, 6}, {7, 14}, {249, 255}, {242, 248}}};
    // The views: one colour histogram, luminance with the band indicators,
    // or the three colours together.
    static constexpr int kLuminanceView = 3;
    static constexpr int kColourView = 4;

    HistogramModel();

    // Answers false, changing nothing, for an empty histogram. With
    // percents the four band percentages and their texts follow it.
    bool SetHistogram(const HistogramData& data, bool percents = true);
    void SetPercent(int band, double percent);
    void SetText(int band, const std::string& text) { texts_.at(static_cast<size_t>(band)) = text; }

    uint32_t Bin(int array, int k) const { return bins_.at(static_cast<size_t>(array)).at(static_cast<size_t>(k)); }
    uint64_t Total() const { return total_; }
    uint32_t Scale() const { return scale_; }
    double Percent(int band) const { return percents_.at(static_cast<size_t>(band)); }
    const std::string& Text(int band) const { return texts_.at(static_cast<size_t>(band)); }

    // The value drawn at a column of a graph that many pixels wide,
    // interpolated between the bins around it.
    double ColumnValue(int array, int column, int graphWidth) const;

    int View() const { return view_; }
    void SetView(int view) { view_ = view; }
    bool IndicatorsOn() const { return leftIndicators_ && rightIndicators_; }
    // A left press at y: at or above the baseline it switches the luminance
    // view to the colour view and any other to the luminance view.
    bool Click(int y, int baseline);

    // The band whose parameter has this last name part (any case), or -1.
    static int BandOfName(std::string_view lastPart);
    // 12.34 gives "12.34%", 12.5 "12.5%", 12 "12%".
    static std::string FormatPercent(double percent);

private:
    void FormatTexts();
    double Neighbour(int array, int k) const { return Bin(array, k < kBins ? k : kBins - 1); }

    std::array<std::array<uint32_t, kBins>, 4> bins_{};
    uint64_t total_ = 0;
    uint32_t scale_ = 0;
    std::array<double, 4> percents_{};
    std::array<std::string, 4> texts_;
    int view_ = kLuminanceView;
    bool leftIndicators_ = true;
    bool rightIndicators_ = true;
};

}  // namespace fxsuite
