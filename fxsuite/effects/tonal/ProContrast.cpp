#include "ProContrast.h"

#include "effects/frame/EffectKernel.h"
#include "fxcommon/Parallel.h"
#include "imaging/pixels/RegionReader.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace qvr3 {

// ---- registration ---------------------------------------------------------------

namespace {

constexpr BuiltinText kProContrastTexts[] = {
    {"ProContrast.slider1", "Correct Contrast", "Kontrast korrigieren", "Corregir contraste", "Corriger le contraste",
     "コントラストを補正", "대비 보정"},
    {"ProContrast.slider2", "Correct Color Cast", "Farbstich korrigieren", "Corregir dominante de color",
     "Corriger la dominante de couleur", "色かぶりを補正", "색상 편차 보정"},
};

constexpr ParameterEntry kProContrastParameters[] = {
    {.key = "slider2val",
     .field = &ProContrastSettings::colourCast_,
     .text = "ProContrast.slider2",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 80,
     .defaultValue = 50},
    {.key = "slider1val",
     .field = &ProContrastSettings::contrast_,
     .text = "ProContrast.slider1",
     .minimum = 0,
     .maximum = 100,
     .minProposed = 20,
     .maxProposed = 80,
     .defaultValue = 50},
    ProtectShadows(25, &ProContrastSettings::shadows_),
    ProtectHighlights(25, &ProContrastSettings::highlights_),
};
// A failed read answers the highlights' read.
constexpr EffectParameters kProContrastTable = NumberedTable("Pro Contrast", kProContrastParameters, "slider2adv");

}  // namespace

const EffectRegistration kProContrastRegistration = {"qvr3::ProContrast", &CreateKernelEffect<ProContrast>,
                                                     kProContrastTexts};

ProContrast::ProContrast(IPMHostInterface* host)
    : KernelEffect(host, true, kProContrastTable), SettingsOf(kProContrastTable, ReadTarget())
{
}

// ---- parameter update -----------------------------------------------------------

namespace {

constexpr int32_t kBins = 2048;

// The bin after the one at which the count from the bottom first reaches n.
int32_t LowPoint(const int64_t* histogram, int64_t n)
{
    if (n <= 0)
        return 0;
    int64_t sum = 0;
    for (int32_t bin = 0; bin < kBins; ++bin) {
        sum += histogram[bin];
        if (sum >= n)
            return bin + 1;
    }
    return kBins;
}

// The bin before the one at which the count from the top first reaches n.
int32_t HighPoint(const int64_t* histogram, int64_t n)
{
    if (n <= 0)
        return kBins - 1;
    int64_t sum = 0;
    for (int32_t bin = kBins - 1; bin >= 0; --bin) {
        sum += histogram[bin];
        if (sum >= n)
            return bin - 1;
    }
    return -1;
}

// Rows of the image one band of the count covers.
constexpr int32_t kAnalysisBandRows = 16;

// Per plane a histogram of working values and their sum, 64 bits wide so a
// large image does not wrap them.
struct PlaneCounts {
    std::vector<int64_t> histograms = std::vector<int64_t>(3 * kBins, 0);
    int64_t sums[3] = {0, 0, 0};

    void Add(const PlaneCounts& other)
    {
        for (size_t i = 0; i < histograms.size(); ++i)
            histograms[i] += other.histograms[i];
        for (int k = 0; k < 3; ++k)
            sums[k] += other.sums[k];
    }
};

// Rows [top, bottom) of the image counted into `counts`.
template <class Sample>
void CountRows(IPMImage* image, int32_t top, int32_t bottom, PlaneCounts* counts)
{
    const IPMRect band{0, top, image->width, bottom - top};
    RegionReader<> reader(image, &band);
    std::vector<Sample> row(3 * static_cast<size_t>(image->width));
    Sample* const planes[3] = {row.data(), row.data() + image->width, row.data() + 2 * image->width};
    for (int32_t y = top; y < bottom; ++y) {
        reader.BeginRow(0, y);
        reader.template Read<Sample>(planes, 3, image->width);
        for (int k = 0; k < 3; ++k) {
            int64_t* const histogram = counts->histograms.data() + k * kBins;
            for (int32_t x = 0; x < image->width; ++x) {
                const int32_t w = WorkingIndex(planes[k][x]);
                ++histogram[w];
                counts->sums[k] += w;
            }
        }
    }
    reader.Release();
}

// The image is counted in bands of rows on the pool, each run of bands into
// counts of its own; counts are whole numbers, so their total is the same
// whichever thread counted which band.
template <class Sample>
ChannelStatistics Analyze(IPMImage* image)
{
    PlaneCounts total;
    std::mutex adding;
    const int64_t bands = (int64_t{image->height} + kAnalysisBandRows - 1) / kAnalysisBandRows;
    fxcommon::ForEachBand(bands, 1, [&](int64_t first, int64_t last) {
        PlaneCounts counts;
        const int32_t top = static_cast<int32_t>(first * kAnalysisBandRows);
        const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(image->height, last * kAnalysisBandRows));
        CountRows<Sample>(image, top, bottom, &counts);
        const std::lock_guard<std::mutex> hold(adding);
        total.Add(counts);
    });

    const int64_t n = int64_t{image->width} * image->height;
    const int64_t m15 = n * 15 / 1000;
    const int64_t m10 = n * 100 / 1000;
    ChannelStatistics s{};
    for (int k = 0; k < 3; ++k) {
        const int64_t* h = total.histograms.data() + k * kBins;
        s.mean[k] = static_cast<int32_t>(total.sums[k] / n);
        s.low15[k] = LowPoint(h, m15);
        s.low10[k] = LowPoint(h, m10);
        s.high15[k] = HighPoint(h, m15);
        s.high10[k] = HighPoint(h, m10);
    }
    return s;
}

// An image the analysis can read: three planes of 8- or 16-bit samples and
// at least one pixel.
bool Analysable(const IPMImage* image)
{
    return image && image->width > 0 && image->height > 0 && image->channels >= 3 &&
           (image->bitsPerPixel == 24 || image->bitsPerPixel == 48);
}

}  // namespace

ChannelStatistics ProContrast::Analyze8(IPMImage* image) { return Analyze<uint8_t>(image); }
ChannelStatistics ProContrast::Analyze16(IPMImage* image) { return Analyze<uint16_t>(image); }

// A failed read of the highlights answers at once; an image without pixels
// leaves the statistics and planes as they were.
int32_t ProContrast::Prepare(UpdateRequest* request)
{
    if (!request || !Analysable(request->image))
        return 0;
    statistics_ = request->image->bitsPerPixel == 48 ? Analyze16(request->image) : Analyze8(request->image);
    BuildPlanes();
    return 0;
}

void ProContrast::BuildPlanes()
{
    const ChannelStatistics& s = statistics_;
    int32_t black[3], white[3];
    for (int k = 0; k < 3; ++k) {
        if (contrast_ < 50) {
            // From 0 and 2047 toward the 1.5 % points.
            const int32_t f = 2 * contrast_;
            black[k] = f * s.low15[k] / 100;
            white[k] = ((s.high15[k] - kWorkingMax) * f + 204700) / 100;
        } else {
            // From the 1.5 % points toward the 10 % points.
            const int32_t t = 2 * contrast_ - 100;
            black[k] = (t * s.low10[k] + (100 - t) * s.low15[k]) / 100;
            white[k] = (t * s.high10[k] + (100 - t) * s.high15[k]) / 100;
        }
    }
    // Toward the common extremes as the cast correction rises.
    const int32_t a = colourCast_;
    const int32_t darkest = std::min({black[0], black[1], black[2]});
    const int32_t brightest = std::max({white[0], white[1], white[2]});
    const int32_t meanOfMeans = (s.mean[0] + s.mean[1] + s.mean[2]) / 3;
    for (int k = 0; k < 3; ++k) {
        const int32_t b = (a * black[k] + (100 - a) * darkest) / 100;
        const int32_t w = (a * white[k] + (100 - a) * brightest) / 100;
        ToneCurve& t = planes_[k];
        t.Reset();
        // A plane whose points meet keeps the identity stretch.
        if (w != b)
            for (int32_t i = 0; i <= kWorkingMax; ++i)
                t.Set(i, (i - b) * 2048 / (w - b));
        t.Clamp();
        t.SmoothDown(5 * highlights_);
        t.SmoothUp(5 * shadows_);
        t.AddMidtoneBend(-((s.mean[k] - meanOfMeans) * a / 100));
    }
}

// ---- kernel ---------------------------------------------------------------------

namespace {

struct ProContrastPixel {
    const int32_t* planes[3];
    int32_t pull;  // 88..100: how much of its distance from the luminance a sample keeps

    void operator()(int32_t e0, int32_t e1, int32_t e2, int32_t o[3]) const
    {
        const int32_t l = (e0 + e1 + e2) / 3;
        const int32_t e[3] = {e0, e1, e2};
        for (int k = 0; k < 3; ++k)
            o[k] = planes[k][std::clamp(l + (e[k] - l) * pull / 100, -2048, 4094)];
    }
};

}  // namespace

int32_t ProContrast::RunPath(int32_t path, ProcessRequest* request)
{
    const ProContrastPixel pixel{{planes_[0].Table(), planes_[1].Table(), planes_[2].Table()}, 100 - contrast_ / 8};
    return DispatchKernel(path, Host().GetHost(), request, pixel);
}

}  // namespace qvr3
