/*
 * Turns image size, print size, scanned edge level and slot settings into a sharpening radius and
 * amount, with four lines of text that explain them. CountEdges adds a tile's neighbour
 * differences to a histogram, and EdgeLevelOf reduces the finished histogram to one number.
 * RunStage passes that number and the settings through the StageSteps methods, which share a
 * single Stage and must run in their given order. BlurRadius then fits the resulting radius to the
 * preview zoom.
 */
#include "SharpeningParameters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "fxcommon/Parallel.h"
#include "SampleWalk.h"
#include "TileFrame.h"

namespace singlefx::sharpening {
namespace {

int32_t CappedPrintSize(double quotient)
{
    // Zero, negative, infinite and NaN quotients stop here, so an image height of 0 also starts at
    // the cap.
    if (!std::isfinite(quotient) || !(quotient > 0.0))
        return kLargestStartingPrint;
    const double tenths = std::trunc(quotient);
    // The comparison is made in double, before the cast, so a huge quotient cannot overflow
    // int32_t.
    return tenths > kLargestStartingPrint ? kLargestStartingPrint : int32_t(tenths);
}

const char* Verdict(int64_t G)
{
    // Upper bounds are inclusive: 100 is still optimal, 101 is good detail.
    if (G <= 100)
        return "optimal sharpness";
    if (G <= 150)
        return "good detail";
    if (G <= 200)
        return "sufficient detail";
    if (G <= 250)
        return "insufficient detail";
    return "print will be blurry";
}

template <class... Args>
std::string Format(const char* format, Args... args)
{
    // snprintf cuts longer text to fit and still terminates it. Arguments pass through C varargs,
    // so strings must come as c_str() and integer widths must match the format.
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Slot 4 of the offset plug-ins: a screen ruling in lines per inch.
double RulingFactor(int32_t ruling) { return std::clamp(190.0 / (double(ruling) + 40.0), 0.6, 2.0); }

}  // namespace

PrintSize StartingPrintSize(int32_t imageWidth, int32_t imageHeight, int32_t hres, int32_t vres)
{
    // 65536.0 undoes the 16.16 scaling and 10.0 makes tenths of an inch: 3000 pixels at 300 per
    // inch give 100.
    const double across = double(imageWidth) * 10.0 / (double(hres) / 65536.0);
    // Only the height is rounded to float, so a quotient just under a whole tenth may reach it
    // before truncation. Dropping the cast could change the result by one.
    const double down = double(float(double(imageHeight) * 10.0 / (double(vres) / 65536.0)));
    return {CappedPrintSize(across), CappedPrintSize(down)};
}

void CountEdges(const PlaneBuffer& rgb, const Rect& tile, std::span<int32_t, kHistogramBins> histogram)
{
    const int32_t columns = rgb.Columns();
    const int32_t bufferRows = rgb.Rows();
    if (rgb.Data() == nullptr || rgb.step < 1 || columns <= 0 || bufferRows <= 0)
        return;
    const int32_t step = rgb.step;
    // A position's pixel as a cursor finds it: column and row clamped into
    // the buffer.
    const auto clamp = [](int32_t v, int32_t count) { return v < 0 ? 0 : v > count - 1 ? count - 1 : v; };
    // Image offsets become buffer indexes: at step 2, offsets 0, 2, 4 read columns 0, 1, 2.
    const auto index = [step](int32_t offset) { return step == 1 ? offset : offset / step; };
    // Rows are counted in fixed groups, each into its own histogram, on the
    // render's threads; the groups' counts are added in order, so the sums
    // are those of one thread.
    constexpr int32_t kRowsPerGroup = 8;
    const int32_t rows = StepsAcross(tile.top, tile.bottom, step);
    // Rounds up, so 20 rows make three groups, the last with four rows.
    const int32_t groups = (rows + kRowsPerGroup - 1) / kRowsPerGroup;
    // Each group writes to its own element, so the bands need no locking.
    std::vector<std::array<int32_t, kHistogramBins>> counts(size_t(groups), std::array<int32_t, kHistogramBins>{});
    fxcommon::ForEachBand(groups, 1, [&](int64_t begin, int64_t end) {
        for (int64_t g = begin; g < end; ++g) {
            std::array<int32_t, kHistogramBins>& count = counts[size_t(g)];
            const int32_t last = std::min(rows, int32_t(g + 1) * kRowsPerGroup);
            for (int32_t row = int32_t(g) * kRowsPerGroup; row < last; ++row) {
                const int32_t y = tile.top + row * step;
                const uint8_t* line =
                    rgb.Data() + intptr_t(clamp(index(y - rgb.rect.top), bufferRows)) * rgb.RowBytes();
                const auto sumAt = [&](int32_t x) {
                    const uint8_t* p = line + intptr_t(clamp(index(x - rgb.rect.left), columns)) * rgb.bytesPerPixel;
                    return int32_t(p[0]) + p[1] + p[2];
                };
                // The first pair of a row is its left pixel with itself.
                int32_t previous = sumAt(tile.left);
                // The first pass compares the left pixel with itself and adds one to bin 0. A tile
                // one column wide never enters the loop.
                for (int32_t x = tile.left; x < tile.right - 1; x += step) {
                    const int32_t current = sumAt(x);
                    ++count[size_t(GradientLevel(previous, current))];
                    previous = current;
                }
            }
        }
    });
    // Adds to what the histogram already holds, so counts build up over tiles; clearing it is the
    // caller's job.
    for (const std::array<int32_t, kHistogramBins>& count : counts)
        for (size_t bin = 0; bin < kHistogramBins; ++bin)
            histogram[bin] += count[bin];
}

int32_t EdgeLevelOf(std::span<const int32_t, kHistogramBins> histogram, int64_t imageWidth, int64_t imageHeight)
{
    const int64_t threshold = imageWidth * imageHeight / 1050;
    // Without this exit a threshold of 0 would be met at once in bin 254 and give 253.
    if (threshold <= 0)
        return 254;
    int64_t total = 0;
    // Bin 255 is left out. With a threshold of 2000, 1500 counts in bin 100 and 800 in bin 99 stop
    // the loop at 99 and return 98.
    for (int32_t bin = 254; bin >= 0; --bin) {
        total += histogram[size_t(bin)];
        if (total >= threshold)
            return bin - 1;
    }
    // Fewer counts than the threshold (a one-pixel-wide image, tiles the
    // host did not deliver): as flat as an image can be.
    return -1;
}

namespace {

// RunStage's values, each step reading what the steps before it found.
struct StageSteps {
    // Must stay declared before autoscan, whose initializer reads it. Both references have to
    // outlive the steps.
    const Variant& variant;
    const StageInput& in;
    const bool autoscan = variant.Autoscan();
    Stage s{};

    void MeasureImage();
    void FindPrintRadius();
    void FindEdgeRadius();
    void FindRadiusAndAmount();
    void GradePrint();
    void WriteInfoLines();
};

// The image's size in pixels and on the print, and the pixels' pitch.
void StageSteps::MeasureImage()
{
    s.width = std::max(in.imageWidth, 5);
    s.height = std::max(in.imageHeight, 5);
    // Print sizes are in tenths of an inch, 2.54 mm each: 100 gives 254 and 66 gives 167.
    s.wmm = int64_t(std::trunc(in.printWidth * 2.54));
    s.hmm = int64_t(std::trunc(in.printHeight * 2.54));
    // Averages both directions: 254 / 3000 and 167 / 2000 give 0.08408. The floor keeps later
    // divisions by the pitch finite when the print size is zero or negative.
    s.mmpp = std::max((double(s.hmm) / s.height + double(s.wmm) / s.width) * 0.5, 0.0001);
    s.dpi = 25.4 / s.mmpp;
}

// B and C from the printer, its quality and the viewing distance; the
// Internet plug-in prints nothing.
void StageSteps::FindPrintRadius()
{
    if (variant.model == Model::kInternet)
        return;
    const int32_t eyeDistance = in.slots[1];
    const int32_t printerQuality = in.slots[2];
    const int32_t printer = in.slots[3];
    const double fa =
        variant.printerFactors.empty() ? RulingFactor(printer) : FactorAt(variant.printerFactors, printer);
    const double fb = FactorAt(variant.qualityFactors, printerQuality);
    // Taken before the offset factors and the clamp below, which therefore affect C alone. A
    // combined factor of 1.4 gives 185.
    s.B = int64_t(std::trunc(260.0 / fa / fb));
    double P = fa * fb;
    if (variant.model == Model::kOffset)
        P *= FactorAt(kImageQuality, in.slots[4]) * FactorAt(kImageSource, in.slots[5]);
    P = std::clamp(P, 0.35, 4.5);
    s.C = 0.075 * P / s.mmpp;
    // B is divided by about the same factor that multiplies C. The factors do not rise steadily: 4
    // has 1.8, less than the 2.0 of 3. Other values leave both unchanged.
    switch (eyeDistance) {
    case 2:
        s.B = int64_t(std::trunc(double(s.B) * 0.7692307692307692));
        s.C *= 1.3;
        break;
    case 3:
        s.B /= 2;
        s.C *= 2.0;
        break;
    case 4:
        s.B = int64_t(std::trunc(double(s.B) * 0.5555555555555556));
        s.C *= 1.8;
        break;
    case 5:
        s.B /= 6;
        s.C *= 6.0;
        break;
    default: break;
    }
}

// Ed and E from the scanned edge level, on the autoscan plug-ins.
void StageSteps::FindEdgeRadius()
{
    if (!autoscan)
        return;
    s.Ed = std::max(in.edgeLevel, 5);
    // Scales this call's copy, not the stored level: 40 becomes 52.
    if (in.mode == plugInModeCMYKColor)
        s.Ed = int64_t(std::trunc(double(s.Ed) * 1.3));
    // Level 40 gives 1.625; level 5 would give 13 and is held at 10.
    s.E = std::min(65.0 / double(s.Ed), 10.0);
}

// R and F, the sharpening radius and amount, by model and profile.
void StageSteps::FindRadiusAndAmount()
{
    const int32_t profile = in.slots[0];
    switch (variant.model) {
    case Model::kPrinterAutoscan:
    case Model::kOffsetAutoscan: {
        // The larger radius weighs 0.8 and the smaller 0.4: E = 1.625 and C = 1.24876 give 1.7995.
        s.R = 0.2 * (4.0 * std::max(s.E, s.C) + 2.0 * std::min(s.E, s.C));
        // Measures how well the two radii agree, so F runs from 140 to 200. The example's ratio of
        // 1.301 leaves x at 0.699 and F at 181. C must already be set and nonzero.
        const double x = std::max(1.0 - std::fabs(1.0 - s.E / s.C), 0.0);
        s.F = 140 + int64_t(std::trunc(60.0 * x));
        break;
    }
    case Model::kInternet:
        s.R = 0.5 * s.E;
        s.F = 260;
        break;
    case Model::kOffset:
        s.R = std::max(s.C, 0.2);
        s.F = 175;
        break;
    }
    // Very sharp images with a small radius get a token amount; WriteInfoLines tests for F == 1.
    // The profile scaling below still applies.
    if (autoscan && s.Ed > 200 && s.R < 0.6) {
        s.R = 1.0;
        s.F = 1;
    }
    if (profile == 1) {
        s.R *= 0.8;
        s.F = int64_t(std::trunc(double(s.F) * 0.7));
    } else if (profile == 3) {
        s.R *= 1.15;
        s.F = int64_t(std::trunc(double(s.F) * 1.65));
    }
}

// Rmm, and G1 and G: the print's size against its optimum.
void StageSteps::GradePrint()
{
    s.Rmm = s.R * s.mmpp;
    if (variant.model == Model::kInternet)
        return;
    if (autoscan) {
        // Ed is at least 5, so k is at least 8 and the division is sound. Ed = 40 gives k = 66,
        // raising B = 185 to G1 = 280; from Ed = 60 on, G1 equals B.
        const int64_t k = std::min<int64_t>(5 * s.Ed / 3, 100);
        s.G1 = s.B * 100 / k;
    } else {
        s.G1 = s.B;
    }
    // Percentage of print width in inches against the width the pixels fill at G1: 10 inches
    // against 3000 / 280 gives 93. Height plays no part.
    s.G = int64_t(std::trunc((double(s.wmm) * 0.03937007874015748 * 100.0) / (double(s.width) / double(s.G1))));
}

// The four lines the dialog shows.
void StageSteps::WriteInfoLines()
{
    const std::string index =
        autoscan ? std::to_string(int64_t(std::trunc(double(s.Ed) * 2.18 + 36.7))) : std::string("---");
    const char* acceleration = in.acceleration == 1 ? "Acceleration: On" : "Acceleration: Off";
    s.lines[0] = Format("Real Resolution Index: %s, sharpening radius = %.3f = %.4f pixels", index.c_str(), s.Rmm, s.R);
    // The Internet line shows a fixed 72, whatever pitch was computed.
    const double shownDpi = variant.model == Model::kInternet ? 72.0 : s.dpi;
    s.lines[2] = Format("Size = %dx%d pixels, %.2f dpi, color mode = %s, %s", s.width, s.height, shownDpi,
                        ImageModeName(in.mode), acceleration);
    if (variant.model == Model::kInternet) {
        s.lines[1] = " --- ";
        s.lines[3] = s.F == 1 ? "Warning: Image already sharp enough!" : " --- ";
        return;
    }
    s.lines[1] = autoscan ? Format("Image will be printed at %lld%% of optimal size - %s", (long long)s.G, Verdict(s.G))
                          : std::string("No printing information available without autoscan.");
    std::string warnings;
    // For B = 185 the limits are 64.75 dpi here and 555 dpi below. Warnings end in a space so that
    // several can be joined.
    if (0.35 * double(s.B) > s.dpi)
        warnings += "Warning: Image has insufficient dpi! ";
    if (s.dpi > 3.0 * double(s.B))
        warnings += "Warning: Extremely high dpi! ";
    if (s.G > 300)
        warnings += "WARNING: Print will appear blurry! ";
    if (autoscan && s.F == 1)
        warnings += "Warning: Image already sharp enough!";
    else if (warnings.empty())
        warnings = "No Warnings.";
    s.lines[3] = warnings;
}

}  // namespace

Stage RunStage(const Variant& variant, const StageInput& in)
{
    StageSteps steps{variant, in};
    // Order matters: the pitch feeds C and Rmm, C and E feed R and F, and the grade and text read
    // them all.
    steps.MeasureImage();
    steps.FindPrintRadius();
    steps.FindEdgeRadius();
    steps.FindRadiusAndAmount();
    steps.GradePrint();
    steps.WriteInfoLines();
    // A member is not moved implicitly on return; the move spares copying the strings.
    return std::move(steps.s);
}

double BlurRadius(double R, bool preview, int32_t zoom)
{
    // A zoom below 1 counts as 1. The cap comes after the division, so R = 15 at zoom 2 blurs by
    // 7.5.
    const double r = preview ? R / double(std::max(zoom, 1)) : R;
    return std::min(r, 10.0);
}

}  // namespace singlefx::sharpening
