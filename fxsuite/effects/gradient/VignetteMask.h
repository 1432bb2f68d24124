// The mask pass of the vignettes: a ramp value per pixel of the grown
// rectangle, stored into the three planes of a working buffer over it and
// read back by the output pass after the host's blur. The rectangle is the
// destination widened by the blur's reach and clipped to the source.
#pragma once

#include "effects/frame/EffectKernel.h"
#include "host/effect/EffectBase.h"
#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/RegionReader.h"
#include "imaging/pixels/StoreForm.h"
#include "imaging/pixels/TileCacheReader.h"

#include <algorithm>
#include <cstdint>

namespace qvr3 {

// rect widened by margin on every side, inside the source.
inline IPMRect GrownRect(const IPMRect& rect, int32_t margin, const IPMImage& source)
{
    const int64_t x0 = std::max<int64_t>(int64_t{rect.x} - margin, 0);
    const int64_t y0 = std::max<int64_t>(int64_t{rect.y} - margin, 0);
    const int64_t x1 = std::min<int64_t>(int64_t{rect.x} + rect.w + margin, source.width);
    const int64_t y1 = std::min<int64_t>(int64_t{rect.y} + rect.h + margin, source.height);
    return {static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
            static_cast<int32_t>(y1 - y0)};
}

// The mask rows of band, a part of grown (see WriteVignetteMask); a stop
// ends them early when host is given.
template <class Sample, class Index>
void WriteVignetteMaskRows(ChosenStore form, const IPMHostInterface* host, IPMImage* source, IPMImage* mask,
                           const IPMRect& band, const int32_t* ramp, bool readSource, const Index& index)
{
    TileCacheReader maskReader(mask, &band);
    RegionReader<ChosenStore> reader(source, &band, form);
    constexpr int32_t kChunk = 256;
    alignas(16) Sample in[3][kChunk];
    Sample* const planes[3] = {in[0], in[1], in[2]};
    for (int32_t y = band.y; y < band.y + band.h; ++y) {
        if (StopRequested(host))
            break;
        if (readSource)
            reader.BeginRow(band.x, y);
        if constexpr (sizeof(Sample) == 1)
            maskReader.Seek8(band.x, y, &band);
        else
            maskReader.Seek(band.x, y, &band);
        uint8_t* const row = maskReader.Pointer();
        const int64_t stride = maskReader.PlaneStride();
        Sample* const out[3] = {reinterpret_cast<Sample*>(row), reinterpret_cast<Sample*>(row + stride),
                                reinterpret_cast<Sample*>(row + 2 * stride)};
        for (int32_t done = 0; done < band.w;) {
            const int32_t n = std::min(kChunk, band.w - done);
            if (readSource)
                reader.template Read<Sample>(planes, 3, n);
            for (int32_t i = 0; i < n; ++i) {
                const int32_t g = readSource ? WorkingIndex(in[1][i]) : 0;
                const Sample m = OutputSample<Sample>(ramp[index(band.x + done + i, y, g)]);
                out[0][done + i] = m;
                out[1][done + i] = m;
                out[2][done + i] = m;
            }
            done += n;
        }
    }
    reader.Release();
    maskReader.Release();
}

// Fills the mask buffer over grown with ramp[index(x, y, g)], g the
// source's second plane there on the working scale (read only when
// readSource), in bands of rows on the pool (index is called as const). A
// stop ends the pass early; the caller goes on. Answers kEffectNoBuffer when
// the buffer does not hold the rectangle in one tile.
template <class Sample, class Index>
int32_t WriteVignetteMask(ChosenStore form, const IPMHostInterface* host, IPMImage* source, IPMImage* mask,
                          const IPMRect& grown, const int32_t* ramp, bool readSource, Index index)
{
    TileCacheReader maskReader(mask, &grown);
    const bool held = TileHolds(maskReader.Tile(), grown);
    maskReader.Release();
    if (!held)
        return kEffectNoBuffer;
    RunRowBands(host, grown, [&](const IPMRect& band, const IPMHostInterface* stop) {
        WriteVignetteMaskRows<Sample>(form, stop, source, mask, band, ramp, readSource, index);
    });
    return kEffectOk;
}

template <class Index>
int32_t DispatchVignetteMask(int32_t path, const KernelPass& pass, const IPMHostInterface* host, IPMImage* source,
                             IPMImage* mask, const IPMRect& grown, const int32_t* ramp, bool readSource, Index index)
{
    const ChosenStore form{path};
    if (pass.bytesPerSample == 1)
        return WriteVignetteMask<uint8_t>(form, host, source, mask, grown, ramp, readSource, index);
    return WriteVignetteMask<uint16_t>(form, host, source, mask, grown, ramp, readSource, index);
}

}  // namespace qvr3
