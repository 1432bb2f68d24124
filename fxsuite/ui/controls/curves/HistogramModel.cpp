/*
 * Reduces the channels of a histogram to 256 whole-number bins per array and derives from them the
 * drawing scale, the luminance total and the tone-band percentages. SetHistogram replaces all bins
 * at once, and ColumnValue later reads them for drawing. The texts are rebuilt from the stored
 * percentages whenever those are set, so a text given by hand lasts only until then. The view
 * state is separate and is not touched by new data.
 */
#include "HistogramModel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace fxsuite {

namespace {

constexpr std::array<std::string_view, 4> kBandNames = {"GreenIntegral", "OrangeIntegral", "RedIntegral",
                                                        "BlueIntegral"};
constexpr double kCountsPerUnit = 8192;
constexpr double kScalePercentile = 0.98;
constexpr double kScaleFactor = 0.92;

std::string Printed(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

HistogramModel::HistogramModel() { FormatTexts(); }

bool HistogramModel::SetHistogram(const HistogramData& data, bool percents)
{
    if (data.channelCount <= 0 || data.binCount <= 0)
        return false;
    // Cleared first, so that an array whose channel is absent or null holds zeros and not the
    // previous histogram.
    for (auto& array : bins_)
        array.fill(0);
    total_ = 0;
    const int perBin = data.binCount / kBins;
    const int channels = std::min({data.channelCount, 4, kMaxHistogramChannels});
    for (int k = 0; k < channels; ++k) {
        const double* source = data.channels[k];
        if (!source)
            continue;
        for (int e = 0; e < kBins; ++e) {
            double sum = 0;
            for (int j = e * perBin; j < e * perBin + perBin; ++j)
                sum += source[j];
            // Adding 0.5 rounds to the nearest count: 0.0225 * 8192 = 184.32 becomes 184.
            bins_[static_cast<size_t>(k)][static_cast<size_t>(e)] = static_cast<uint32_t>(sum * kCountsPerUnit + 0.5);
        }
    }

    std::vector<uint32_t> sorted;
    sorted.reserve(4 * kBins);
    for (const auto& array : bins_)
        sorted.insert(sorted.end(), array.begin(), array.end());
    std::sort(sorted.begin(), sorted.end());
    // The index is 1024 * 0.98 = 1003.52, cut to 1003, so 20 entries sort after it and a few tall
    // peaks cannot flatten the rest. With 20 or fewer non-zero bins the scale is 0.
    scale_ = static_cast<uint32_t>(sorted[static_cast<size_t>(4 * kBins * kScalePercentile)] * kScaleFactor);
    for (uint32_t count : bins_[kLuminance])
        total_ += count;

    // A zero total cannot be divided by; the earlier percentages and texts then stay.
    if (percents && total_ != 0) {
        for (size_t band = 0; band < kBandRanges.size(); ++band) {
            uint64_t sum = 0;
            for (int k = kBandRanges[band].first; k <= kBandRanges[band].last; ++k)
                sum += bins_[kLuminance][static_cast<size_t>(k)];
            percents_[band] = static_cast<double>(sum) * 100 / static_cast<double>(total_);
        }
        FormatTexts();
    }
    return true;
}

void HistogramModel::SetPercent(int band, double percent)
{
    percents_.at(static_cast<size_t>(band)) = percent;
    FormatTexts();
}

double HistogramModel::ColumnValue(int array, int column, int graphWidth) const
{
    // The column's place measured in bins: column 1 of 512 is 0.5, half of bin 0 and half of bin
    // 1. A column below graphWidth keeps k within the bins; beyond that Bin would throw.
    const double p = static_cast<double>(column) * kBins / graphWidth;
    const int k = static_cast<int>(p);
    const double f = p - k;
    if (f != 0)
        return (1 - f) * Bin(array, k) + f * Neighbour(array, k + 1);
    // A column exactly on a bin is smoothed with weights 1, 3 and 1. Bin 0 has no left neighbour
    // and is returned as it is.
    if (k > 0 && k < kBins)
        return (Bin(array, k - 1) + 3.0 * Bin(array, k) + Neighbour(array, k + 1)) / 5;
    return Bin(array, k);
}

bool HistogramModel::Click(int y, int baseline)
{
    if (y > baseline)
        return false;
    const bool toColours = view_ == kLuminanceView;
    view_ = toColours ? kColourView : kLuminanceView;
    leftIndicators_ = rightIndicators_ = !toColours;
    return true;
}

int HistogramModel::BandOfName(std::string_view lastPart)
{
    for (size_t i = 0; i < kBandNames.size(); ++i) {
        const std::string_view name = kBandNames[i];
        // The lengths are compared first because std::equal reads as many characters from lastPart
        // as the name has.
        if (name.size() == lastPart.size() &&
            std::equal(name.begin(), name.end(), lastPart.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return static_cast<int>(i);
    }
    return -1;
}

std::string HistogramModel::FormatPercent(double percent)
{
    std::string text = Printed("%.2f", percent);
    // Each shorter form is printed again from the number: 12.5 goes from "12.50" to "12.5", and
    // 99.999 from "100.00" through "100.0" to "100".
    if (text.back() == '0') {
        text = Printed("%.1f", percent);
        if (text.back() == '0')
            return Printed("%.0f", percent) + "%";
    }
    return text + "%";
}

void HistogramModel::FormatTexts()
{
    for (size_t i = 0; i < texts_.size(); ++i)
        texts_[i] = FormatPercent(percents_[i]);
}

}  // namespace fxsuite
