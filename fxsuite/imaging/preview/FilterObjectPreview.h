// The filter object the preview, its filter thread and the whole-image render
// talk to: it makes and fills the filtered buffers.
#pragma once

#include <cstdint>

#include "FilterObject.h"

namespace fxsuite {

class ColourConverter;
class PreviewBuffer;
class PreviewBufferFiltered;

// A filter object that also makes and processes preview buffers: what the
// preview, the filter thread and the final rendering talk to.
class FilterObjectPreview : public FilterObject {
public:
    using FilterObject::FilterObject;

    // Fills a filtered buffer from its source; 0 when it did.
    virtual int32_t ProcessPreviewBuffer(PreviewBufferFiltered* buffer, FilterData* data) = 0;
    // How the whole-image renderer cuts the image: rectangles (owned by the
    // filter), the scale to read them at, their number, and whether one large
    // rectangle may be worked in blocks. Null outputs are skipped.
    virtual int32_t SplitInfo(int32_t scale, bool flag, IPMRect** rects, int32_t* readScale, int32_t* count,
                              bool* inBlocks);
    // Prepares a run on `source` before preview or final processing.
    virtual int32_t PrepareRun(PreviewBuffer* source, int32_t flag);
    virtual int32_t MultiBufferPass(PreviewBuffer** sources, int32_t count, int32_t a, int32_t b);
    virtual int32_t BlockPass(PreviewBuffer* source, int32_t a, int32_t blockCount, int32_t blockIndex, bool* inOut);
    virtual int32_t ComputeIntegrals(PreviewBuffer* buffer);
    // A new filtered buffer over `rect` at `scale` in this filter's layout,
    // with a second representation in the working mode when `hostMode`
    // differs from it. The caller owns the buffer.
    virtual PreviewBuffer* CreatePreviewBuffer(const IPMRect& rect, int32_t scale, int32_t hostMode,
                                               const IPMRect& sourceRect, PreviewBuffer* source, FilterData* data,
                                               ColourConverter* converter);
    // Processing cost of a buffer run with `data`, in the filter thread's units.
    virtual int32_t GetCost(FilterData* data) = 0;

private:
    wxDECLARE_ABSTRACT_CLASS(FilterObjectPreview);
};

}  // namespace fxsuite
