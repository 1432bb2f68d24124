// The base every filter object shares: which image it works on, where, in
// which mode, and the hooks the preview and the final render call.
#pragma once

#include <cstdint>

#include <wx/object.h>

#include "imaging/pixels/IPMRect.h"

namespace fxsuite {

class FilterData;

// One filter over one image: identity, image size, the rectangle it works
// on, its working image mode (host mode numbers) and the layout of the
// preview buffers it makes, with the hooks every filter answers.
class FilterObject : public wxObject {
public:
    // A rectangle of (-1, -1, -1, -1) stands for the whole image.
    FilterObject(int32_t id, int32_t imageWidth, int32_t imageHeight, const IPMRect& rect, int32_t imageMode);

    int32_t GetImageMode() const { return imageMode_; }
    int32_t GetId() const { return id_; }
    int32_t GetImageWidth() const { return imageWidth_; }
    int32_t GetImageHeight() const { return imageHeight_; }
    IPMRect GetRect() const { return rect_; }
    int32_t GetBytesPerSample() const { return bytesPerSample_; }
    int32_t GetChannels() const { return channels_; }
    int32_t GetLayout() const { return layout_; }
    int32_t GetColourModel() const { return colourModel_; }

    // Stores the mode and derives bytes per sample, channels and colour
    // model; modes it does not know count as one 8-bit RGB-model channel.
    virtual int32_t SetImageMode(int32_t mode);
    // The layout never changes: 0 when `layout` is the current one, else -1.
    virtual int32_t SetLayout(int32_t layout);
    // Scale of this filter's buffers while the preview shows `displayScale`.
    virtual int32_t GetBufferScale(int32_t displayScale);
    // Source rectangle (image coordinates) needed for `wanted` at `scale`.
    virtual void GetSourceRect(IPMRect* out, const IPMRect& wanted, int32_t scale);
    // Layout in which source buffers are read from the host.
    virtual int32_t WantedLayout();
    virtual bool IsLayout(int32_t layout);
    virtual bool QueryHook();
    // True makes the preview filter the whole image as one block.
    virtual bool NeedsWholeImage();
    // Whether buffers in `hostMode` need no second representation.
    virtual bool IsNativeMode(int32_t hostMode);
    // Chooses and applies the working mode for a host mode.
    virtual int32_t SetHostMode(int32_t hostMode);
    // One tile of the final rendering; strides in bytes.
    virtual int32_t RenderTile(int32_t scale, const IPMRect& srcRect, int32_t srcColumnBytes, int32_t srcRowBytes,
                               int32_t srcPlaneBytes, void* srcData, const IPMRect& dstRect, int32_t dstColumnBytes,
                               int32_t dstRowBytes, int32_t dstPlaneBytes, void* dstData, FilterData* data) = 0;
    // New per-run data owned by the caller, or null.
    virtual FilterData* CreateFilterData(int32_t scale);
    // Called once before a run that uses `data`.
    virtual void Prepare(FilterData* data);
    virtual void NotifyHook();

protected:
    // The non-virtual part of SetImageMode, safe to call from the constructor.
    int32_t ApplyImageMode(int32_t mode);

    int32_t id_;
    int32_t imageWidth_, imageHeight_;
    IPMRect rect_;
    int32_t imageMode_ = -1;
    int32_t bytesPerSample_ = 1;
    int32_t channels_ = 1;
    int32_t layout_ = 0;
    int32_t colourModel_ = 0;

private:
    wxDECLARE_ABSTRACT_CLASS(FilterObject);
};

}  // namespace fxsuite
