/*
 * Supplies the neutral defaults of a previewing filter, whose passes do nothing and report 0, and
 * the factory for its filtered buffers. The factory ties a new buffer to its source, its per-run
 * data and this filter.
 */
#include "FilterObjectPreview.h"

#include "PreviewBufferFiltered.h"

namespace fxsuite {

wxIMPLEMENT_ABSTRACT_CLASS(FilterObjectPreview, FilterObject);

// A count of 0 with a null list tells the caller that the filter asks for no cutting of its own.
int32_t FilterObjectPreview::SplitInfo(int32_t, bool, IPMRect** rects, int32_t* readScale, int32_t* count,
                                       bool* inBlocks)
{
    if (rects)
        *rects = nullptr;
    if (readScale)
        *readScale = 1;
    if (count)
        *count = 0;
    if (inBlocks)
        *inBlocks = false;
    return 0;
}

int32_t FilterObjectPreview::PrepareRun(PreviewBuffer*, int32_t) { return 0; }

int32_t FilterObjectPreview::MultiBufferPass(PreviewBuffer**, int32_t, int32_t, int32_t) { return 0; }

int32_t FilterObjectPreview::BlockPass(PreviewBuffer*, int32_t, int32_t, int32_t, bool*) { return 0; }

int32_t FilterObjectPreview::ComputeIntegrals(PreviewBuffer*) { return 0; }

PreviewBuffer* FilterObjectPreview::CreatePreviewBuffer(const IPMRect& rect, int32_t scale, int32_t hostMode,
                                                        const IPMRect& sourceRect, PreviewBuffer* source,
                                                        FilterData* data, ColourConverter* converter)
{
    auto* buffer = new PreviewBufferFiltered(rect, scale, layout_, hostMode, sourceRect, source, this, data,
                                             imageWidth_, imageHeight_);
    // With host mode 4 and working mode 11 the buffer gets a second copy in mode 11; with equal
    // modes the converter goes unused.
    if (hostMode != imageMode_)
        buffer->SetSecondMode(imageMode_, converter);
    return buffer;
}

}  // namespace fxsuite
