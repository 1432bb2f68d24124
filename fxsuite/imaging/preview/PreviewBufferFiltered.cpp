/*
 * Gets its pixels by running a filter object on a source buffer. BeginProcess reaches Prepare
 * first, then ProcessBuffer reaches Process, and both pass the filter the same data_. Source,
 * filter and data are borrowed pointers, never deleted here.
 */
#include "PreviewBufferFiltered.h"

#include "FilterObjectPreview.h"

namespace fxsuite {

wxIMPLEMENT_DYNAMIC_CLASS(PreviewBufferFiltered, PreviewBuffer);

PreviewBufferFiltered::PreviewBufferFiltered(const IPMRect& rect, int32_t scale, int32_t layout, int32_t hostMode,
                                             const IPMRect& sourceRect, PreviewBuffer* source,
                                             FilterObjectPreview* filter, FilterData* data, int32_t imageWidth,
                                             int32_t imageHeight)
    : PreviewBuffer(rect, scale, layout, hostMode),
      sourceRect_(sourceRect),
      source_(source),
      filter_(filter),
      data_(data),
      imageWidth_(imageWidth),
      imageHeight_(imageHeight)
{
    if (source_)
        source_->AddLink(nullptr);
}

PreviewBufferFiltered::~PreviewBufferFiltered()
{
    // Gives back the count taken in the constructor, so the source must outlive this buffer.
    if (source_)
        source_->RemoveLink(nullptr);
}

void PreviewBufferFiltered::HandOverSource()
{
    if (filter_)
        filter_->PrepareRun(source_, 0);
}

bool PreviewBufferFiltered::Process()
{
    // Memory is allocated on the first run and reused by later ones.
    if (!pixels_ && !AllocatePixels())
        return false;
    // Pixels the filter could not fill must not be shown or filtered on.
    if (filter_ && filter_->ProcessPreviewBuffer(this, data_) != 0)
        return false;
    // Without a filter, success means only that pixel memory exists.
    return true;
}

void PreviewBufferFiltered::Prepare()
{
    if (filter_)
        filter_->Prepare(data_);
}

void PreviewBufferFiltered::UpdateCost()
{
    // Without a filter the cost keeps its previous value, initially 0.
    if (filter_)
        cost_.store(filter_->GetCost(data_), std::memory_order_relaxed);
}

}  // namespace fxsuite
