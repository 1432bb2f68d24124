#include "ChannelContrast.h"

#include <cmath>

#include "SampleWalk.h"

namespace singlefx {
namespace {

uint8_t ClampLevel(int64_t v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// The step of a channel standing `difference` above the mean.
int32_t StepOfDifference(int32_t difference, int64_t factor)
{
    // Floor division by 128, as an arithmetic shift rounds.
    const int64_t product = int64_t(difference) * factor;
    const int64_t step = product >= 0 ? product / 128 : -((-product + 127) / 128);
    return int32_t(step < INT32_MIN ? INT32_MIN : step > INT32_MAX ? INT32_MAX : step);
}

// The step of every difference two levels can have, reckoned once a pass.
struct StepTable {
    static constexpr int32_t kOffset = 255;
    int32_t steps[2 * kOffset + 1];
    explicit StepTable(int64_t factor)
    {
        for (int32_t d = -kOffset; d <= kOffset; ++d)
            steps[d + kOffset] = StepOfDifference(d, factor);
    }
    int32_t operator[](int32_t difference) const { return steps[difference + kOffset]; }
};

template <int32_t Channel>
void ApplySteps(const StepTable& table, PlaneBuffer& source, PlaneBuffer& destination)
{
    ForEachSample(source, destination, [&table](const uint8_t* in, uint8_t* out) {
        const int32_t c0 = in[0], c1 = in[1], c2 = in[2];
        const int32_t m = ((c1 + c2) * 2) >> 2;
        const int64_t d = table[in[Channel] - m];
        out[0] = ClampLevel(c0 + d);
        out[1] = ClampLevel(c1 + d);
        out[2] = ClampLevel(c2 + d);
    });
}

}  // namespace

int64_t ChannelContrastFactor(int32_t strength)
{
    // Exact in double for every 32-bit strength; kept in 64 bits so the
    // product with a level difference cannot overflow.
    return int64_t(std::trunc(double(strength) * 1.28));
}

int32_t ChannelContrastStep(int32_t channel, int64_t factor, int32_t c0, int32_t c1, int32_t c2)
{
    const int32_t m = ((c1 + c2) * 2) >> 2;
    const int32_t ck = channel == 0 ? c0 : channel == 1 ? c1 : c2;
    return StepOfDifference(ck - m, factor);
}

void ApplyChannelContrast(ChannelContrastParams& params, PlaneBuffer& source, PlaneBuffer& destination, int32_t outsetX,
                          int32_t outsetY)
{
    params.channel = params.channel < 0 ? 0 : params.channel > 2 ? 2 : params.channel;
    const int32_t channel = params.channel;
    // Levels 0..255 leave 511 differences from the mean: a table of their
    // steps in place of a multiplication and division per pixel.
    const StepTable table(ChannelContrastFactor(params.strength));
    WidenedInnerRects widened(source, destination, outsetX, outsetY);
    if (channel == 0)
        ApplySteps<0>(table, source, destination);
    else if (channel == 1)
        ApplySteps<1>(table, source, destination);
    else
        ApplySteps<2>(table, source, destination);
}

}  // namespace singlefx
