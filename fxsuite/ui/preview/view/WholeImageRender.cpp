/*
 * Builds a coarse preview synchronously: the constructor reads the host pixels, lets the filter
 * derive its data from them, then makes and processes the filtered buffers from that source and
 * data. That order matters, because each stage uses what the one before left behind. Afterwards
 * the filtered buffers can be marked dirty for the manager to redo, while the host pixels stay.
 * The destructor settles with the manager who frees each buffer, and the shared filter data
 * follows the same decision.
 */
#include "WholeImageRender.h"

#include "imaging/hostservices/HostRects.h"
#include "imaging/preview/FilterData.h"
#include "imaging/preview/FilterObjectPreview.h"
#include "imaging/preview/PreviewBufferPS.h"
#include "ui/preview/queue/FilterThreadManager.h"

namespace fxsuite {

namespace {

void ReadNow(PreviewBuffer* buffer)
{
    buffer->BeginProcess();
    buffer->ProcessBuffer();
}

}  // namespace

// Without a filter only the two host buffers are made, so filtered_, second_ and data_ stay null.
WholeImageRender::WholeImageRender(FilterRecord* record, ColourConverter* converter, FilterObjectPreview* filter,
                                   int32_t scale, FilterThreadManager* manager, bool secondFiltered)
    : filterRect_(GetHostFilterRect(record)),
      filter_(filter),
      record_(record),
      scale_(scale < 1 ? 1 : scale),
      converter_(converter),
      manager_(manager)
{
    const int32_t hostMode = record ? record->imageMode : -1;
    IPMRect sourceRect = filterRect_;
    if (filter_)
        filter_->GetSourceRect(&sourceRect, filterRect_, scale_);
    const int32_t layout = filter_ ? filter_->WantedLayout() : 0;

    hostSource_ = new PreviewBufferPS(sourceRect, scale_, layout, hostMode, record_, true);
    hostSource_->AllocateDisplay(converter_);
    direct_ = new PreviewBufferPS(sourceRect, scale_, record_, true);
    ReadNow(hostSource_);
    ReadNow(direct_);
    hostSource_->ConvertToDisplay();
    if (!filter_)
        return;

    // The second view must exist before PrepareRun and the filtered buffers receive this source.
    if (!filter_->IsNativeMode(hostMode))
        hostSource_->SetSecondMode(filter_->GetImageMode(), converter_);
    filter_->PrepareRun(hostSource_, 0);
    data_ = filter_->CreateFilterData(scale_);
    auto makeFiltered = [&] {
        PreviewBuffer* b =
            filter_->CreatePreviewBuffer(filterRect_, scale_, hostMode, sourceRect, hostSource_, data_, converter_);
        if (b)
            b->AllocateDisplay(converter_);
        return b;
    };
    filtered_ = makeFiltered();
    if (filtered_) {
        ReadNow(filtered_);
        // The effect wrote the working-mode view; the pixels follow it
        // before they are shown, as for every completed buffer.
        if (filtered_->IsProcessed()) {
            filtered_->CommitSecondView();
            filtered_->ConvertToDisplay();
        }
    }
    if (secondFiltered) {
        second_ = makeFiltered();
        if (second_) {
            second_->SetSecondViewFlag(true);
            ReadNow(second_);
        }
    }
}

WholeImageRender::WholeImageRender(const IPMRect& filterRect, int32_t scale, std::unique_ptr<PreviewBuffer> hostSource,
                                   std::unique_ptr<PreviewBuffer> direct, std::unique_ptr<PreviewBuffer> filtered,
                                   FilterData* data, FilterThreadManager* manager)
    : filterRect_(filterRect),
      scale_(scale < 1 ? 1 : scale),
      manager_(manager),
      hostSource_(hostSource.release()),
      direct_(direct.release()),
      filtered_(filtered.release()),
      data_(data)
{
}

WholeImageRender::~WholeImageRender()
{
    // Every buffer is notified before the first is deleted, while all the pointers are still
    // valid.
    for (PreviewBuffer* b : {filtered_, second_, hostSource_, direct_})
        if (b)
            b->NotifyLinks(1);
    // The manager must not serve a buffer that is gone.
    if (manager_ && filtered_ && manager_->GetMainBuffer() == filtered_)
        manager_->SetMainBuffer(nullptr);
    bool inFlight = false;
    for (PreviewBuffer* b : {filtered_, second_, hostSource_}) {
        if (!b)
            continue;
        // A false return means the manager keeps the buffer, so deleting it here would free it
        // twice or under the worker.
        if (manager_ && !manager_->ReleaseBuffer(b))
            inFlight = true;
        else
            delete b;
    }
    delete direct_;
    // The buffers share data_, so a single one left with the manager is enough to keep the data
    // alive.
    if (inFlight)
        manager_->SetDeferredData(data_);
    else
        delete data_;
}

void WholeImageRender::Invalidate()
{
    for (PreviewBuffer* b : {filtered_, second_})
        if (b)
            b->Refresh(false);
}

}  // namespace fxsuite
