/*
 * Runs the histogram stage from the source into a temporary grey image over the stage's grown
 * rectangle, then Gaussian-blurs that into the caller's base image, over the requested rectangle
 * alone.
 */
#include "HistogramBlur.h"

#include "effects/frame/EffectKernel.h"
#include "effects/frame/WorkingBuffer.h"

namespace qvr3 {

int32_t HistogramBlur::BlockPixels(int32_t popup)
{
    switch (popup) {
    case 0: return 16;
    case 1: return 32;
    case 3: return 128;
    case 4: return 256;
    // Popup 2 lands here, completing the doubling from 16 to 256, and so does a value outside
    // 0..4.
    default: return 64;
    }
}

namespace {

template <class Sample>
int32_t RunStage(const HostAccess& host, IPMImage* source, IPMImage* base, const IPMRect& rect, double scale,
                 int32_t popup, const int32_t* noise, ChosenStore form, KernelCpuForm cpu, bool* stopped)
{
    HistogramBlur stage(*source, rect, scale, popup);
    if (stage.Empty())
        return kEffectOutside;
    stage.UseCpuForm(cpu);
    WorkingBuffer grey(host);
    const IPMImage greyForm = HistogramBlur::GreyForm(*source);
    if (grey.Make(&greyForm, stage.Grown()) != kEffectOk)
        return kEffectNoBuffer;
    bool whole = false;
    if (stage.Run<Sample>(source, grey.Image(), noise, form, host.GetHost(), &whole) != kEffectOk)
        return kEffectNoBuffer;
    // A stopped run also answers kEffectOk and leaves before base is written, so callers must
    // check *stopped before reading base.
    if (!whole) {
        *stopped = true;
        return kEffectOk;
    }
    // The blur shrinks with the preview: at scale 0.5 it is 0.35.
    if (host.GaussianBlur(grey.Image(), base, 0.7 * scale, &rect) != 0)
        return kEffectNoBuffer;
    return kEffectOk;
}

}  // namespace

int32_t RunHistogramBlur(const HostAccess& host, IPMImage* source, IPMImage* base, const IPMRect& rect, double scale,
                         int32_t popup, const int32_t* noise, ChosenStore form, KernelCpuForm cpu, bool* stopped)
{
    *stopped = false;
    // A sample size other than one byte is read as 16-bit.
    if (BytesPerSample(source) == 1)
        return RunStage<uint8_t>(host, source, base, rect, scale, popup, noise, form, cpu, stopped);
    return RunStage<uint16_t>(host, source, base, rect, scale, popup, noise, form, cpu, stopped);
}

}  // namespace qvr3
