// One tile of the preview's display, showing its own filtered buffers or,
// until they are ready, the coarse whole-image render.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/bitmap.h>
#include <wx/image.h>

#include "imaging/pixels/IPMRect.h"
#include "imaging/preview/PreviewBufferLink.h"

namespace fxsuite {

class PreviewBuffer;
class WholeImageRender;

// What a tile asks of the preview it belongs to.
class PreviewTileOwner {
public:
    virtual ~PreviewTileOwner() = default;
    // Queues the buffer for filtering; the cost of the work ahead of it, its own included.
    virtual int32_t QueueBuffer(PreviewBuffer* buffer) = 0;
    // Repaints where the image rectangle shows.
    virtual void RefreshTileArea(const IPMRect& rect) = 0;
};

// One display tile of a preview: the source and filtered images of its
// rectangle, kept current by watching the block buffers it is linked to
// and, while those are not ready, the whole-image render's coarse buffers.
// Buffers are not owned. Everything runs on the GUI thread, and a buffer is
// drawn only when it is processed and not busy, so the worker never writes
// what is being read.
class PreviewTile : public PreviewBufferLink {
public:
    // Behind the queue by at least this much (display types other than 0)
    // or by more than the second, a waiting result shows the render instead.
    static constexpr int32_t kFallbackCostSpecial = 10;
    static constexpr int32_t kFallbackCost = 80;

    PreviewTile(PreviewTileOwner* preview, const IPMRect& rect, int32_t numerator, int32_t denominator, double factor,
                PreviewBuffer* blockSource, PreviewBuffer* blockResult, PreviewBuffer* mask, WholeImageRender* render,
                int32_t displayType);
    ~PreviewTile() override;
    PreviewTile(const PreviewTile&) = delete;
    PreviewTile& operator=(const PreviewTile&) = delete;

    // True when the image was redrawn.
    bool UpdateBefore();
    bool UpdateAfter(bool force);
    void BufferChanged(PreviewBuffer* buffer, int32_t kind) override;
    // A new type drops both images; the next update draws them afresh.
    void SetDisplayType(int32_t type);

    const IPMRect& GetRect() const { return rect_; }
    int32_t GetDisplayType() const { return displayType_; }
    // The block source's samples at an image point.
    bool GetPixel(const IPMPoint& point, uint16_t samples[4]) const;
    bool HasRender() const { return renderFiltered_ != nullptr || renderSource_ != nullptr; }

    // The images; null before the first update.
    const wxImage* GetSourceImage() const { return sourceImage_.get(); }
    const wxImage* GetFilteredImage() const { return filteredImage_.get(); }
    // Bitmaps of the images, made again on the first call after a redraw
    // (so only painting needs a display); null without an image.
    const wxBitmap* GetSourceBitmap();
    const wxBitmap* GetFilteredBitmap();
    // Free-factor bitmaps are never made (so the factor is not kept).
    const wxBitmap* GetScaledSourceBitmap() const { return nullptr; }
    const wxBitmap* GetScaledFilteredBitmap() const { return nullptr; }

    PreviewBuffer* GetBlockSource() const { return blockSource_; }
    PreviewBuffer* GetBlockResult() const { return blockResult_; }
    PreviewBuffer* GetMaskBuffer() const { return mask_; }

private:
    struct Drawn {
        int32_t source = -1, result = -1, maskBefore = -1, maskAfter = -1, render = -1;
    };
    // Makes the image when missing (cleared); true when it did.
    bool EnsureImage(std::unique_ptr<wxImage>& image);
    void Draw(PreviewBuffer* buffer, wxImage& image) const;
    void DrawMask(PreviewBuffer* buffer, wxImage& image) const;
    // The mask steps of both updates; true when the alpha plane was drawn.
    bool UpdateMask(wxImage& image, bool created, int32_t& drawn);
    void DropRender();

    PreviewTileOwner* preview_;
    IPMRect rect_;
    int32_t numerator_, denominator_;
    int32_t displayType_;
    int32_t imageWidth_, imageHeight_;
    PreviewBuffer* blockSource_;
    PreviewBuffer* blockResult_;
    PreviewBuffer* mask_;
    bool hasMask_;
    PreviewBuffer* renderSource_ = nullptr;
    PreviewBuffer* renderFiltered_ = nullptr;
    PreviewBuffer* renderDirect_ = nullptr;
    Drawn drawn_;
    std::unique_ptr<wxImage> sourceImage_, filteredImage_;
    std::unique_ptr<wxBitmap> sourceBitmap_, filteredBitmap_;
    bool sourceStale_ = false, filteredStale_ = false;
};

}  // namespace fxsuite
