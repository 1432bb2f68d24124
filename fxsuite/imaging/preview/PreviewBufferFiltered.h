// A preview buffer that holds a filter's output for a source buffer.
#pragma once

#include <cstdint>

#include "PreviewBuffer.h"

namespace fxsuite {

class FilterData;
class FilterObjectPreview;

// A filter object's output for a source buffer. It counts itself on the
// source (a null link) for as long as it exists.
class PreviewBufferFiltered : public PreviewBuffer {
public:
    // Creation by class name: no source and no filter object.
    PreviewBufferFiltered() = default;
    PreviewBufferFiltered(const IPMRect& rect, int32_t scale, int32_t layout, int32_t hostMode,
                          const IPMRect& sourceRect, PreviewBuffer* source, FilterObjectPreview* filter,
                          FilterData* data, int32_t imageWidth, int32_t imageHeight);
    ~PreviewBufferFiltered() override;

    void HandOverSource() override;
    // True when the filter filled the pixels; a filter that reports a
    // failure leaves the buffer unprocessed.
    bool Process() override;
    void Prepare() override;
    void UpdateCost() override;

    PreviewBuffer* GetSource() const { return source_; }
    IPMRect GetSourceRect() const { return sourceRect_; }
    FilterObjectPreview* GetFilter() const { return filter_; }
    FilterData* GetFilterData() const { return data_; }
    int32_t GetImageWidth() const { return imageWidth_; }
    int32_t GetImageHeight() const { return imageHeight_; }

protected:
    IPMRect sourceRect_{0, 0, 0, 0};
    PreviewBuffer* source_ = nullptr;
    FilterObjectPreview* filter_ = nullptr;
    FilterData* data_ = nullptr;
    int32_t imageWidth_ = 0, imageHeight_ = 0;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(PreviewBufferFiltered);
};

}  // namespace fxsuite
