/*
 * Keeps two images of one rectangle, before and after filtering, in step with buffers that are
 * filled elsewhere. The constructor links the tile to its buffers and runs both updates once;
 * later BufferChanged reruns whichever update the changed buffer feeds and asks the owner to
 * repaint. An update compares a buffer's generation with the one last drawn, queues the buffer
 * through the owner while it is dirty, and may meanwhile draw the whole-image render instead.
 * Redrawing just marks the matching bitmap stale, and the bitmap getters rebuild it on demand.
 */
#include "PreviewTile.h"

#include <cstring>
#include <vector>

#include "imaging/preview/PreviewBuffer.h"
#include "WholeImageRender.h"

namespace fxsuite {

namespace {

bool IsDirty(const PreviewBuffer* b) { return !b->IsClean(); }

}  // namespace

PreviewTile::PreviewTile(PreviewTileOwner* preview, const IPMRect& rect, int32_t numerator, int32_t denominator,
                         [[maybe_unused]] double factor, PreviewBuffer* blockSource, PreviewBuffer* blockResult,
                         PreviewBuffer* mask, WholeImageRender* render, int32_t displayType)
    : preview_(preview),
      rect_(rect),
      numerator_(numerator < 1 ? 1 : numerator),
      denominator_(denominator < 1 ? 1 : denominator),
      displayType_(displayType),
      blockSource_(blockSource),
      blockResult_(blockResult),
      mask_(mask),
      hasMask_(mask != nullptr)
{
    // A render buffer is linked only beside the block buffer of the same role, so a tile without a
    // block source ignores the render's source as well.
    if (blockSource_) {
        blockSource_->AddLink(this);
        if (render && render->GetHostSource()) {
            renderSource_ = render->GetHostSource();
            renderSource_->AddLink(this);
        }
    }
    if (blockResult_) {
        blockResult_->AddLink(this);
        if (render && render->GetFiltered()) {
            renderFiltered_ = render->GetFiltered();
            renderFiltered_->AddLink(this);
            // Taken as already drawn, so that a later generation counts as new. The first
            // UpdateAfter shows this one anyway, because creating the image sets force.
            drawn_.render = renderFiltered_->GetGeneration();
        }
    }
    if (mask_) {
        mask_->AddLink(this);
        if (render && render->GetDirect()) {
            // Counted only: the direct buffer never changes after it was read.
            renderDirect_ = render->GetDirect();
            // The null link must be matched by RemoveLink(nullptr) in DropRender, not by
            // RemoveLink(this).
            renderDirect_->AddLink(nullptr);
        }
    }
    // Rounds up to whole denominator steps before multiplying, so a partial step at the edge still
    // gets pixels: a width of 5 at 3/2 gives (5 + 1) / 2 * 3 = 9. The 64-bit sum cannot overflow.
    imageWidth_ = static_cast<int32_t>((int64_t{rect_.w} + denominator_ - 1) / denominator_ * numerator_);
    imageHeight_ = static_cast<int32_t>((int64_t{rect_.h} + denominator_ - 1) / denominator_ * numerator_);
    // Needs the links and image sizes set above. Both calls can reach QueueBuffer, so the owner
    // must be usable while the tile is still being constructed.
    UpdateBefore();
    UpdateAfter(false);
}

PreviewTile::~PreviewTile()
{
    if (blockSource_)
        blockSource_->RemoveLink(this);
    if (blockResult_)
        blockResult_->RemoveLink(this);
    if (mask_)
        mask_->RemoveLink(this);
    DropRender();
}

void PreviewTile::DropRender()
{
    if (renderSource_)
        renderSource_->RemoveLink(this);
    if (renderFiltered_)
        renderFiltered_->RemoveLink(this);
    if (renderDirect_)
        renderDirect_->RemoveLink(nullptr);
    renderSource_ = renderFiltered_ = renderDirect_ = nullptr;
}

bool PreviewTile::EnsureImage(std::unique_ptr<wxImage>& image)
{
    // Callers keep the result as `created`, which makes them draw even when the buffer's
    // generation has not moved.
    if (image)
        return false;
    // Cleared, so nothing left over shows before the first buffer is ready.
    image = std::make_unique<wxImage>(imageWidth_ > 0 ? imageWidth_ : 1, imageHeight_ > 0 ? imageHeight_ : 1, true);
    // Alpha 0 is transparent, so a masked tile stays invisible until DrawMask fills the plane.
    if (hasMask_) {
        image->SetAlpha();
        std::memset(image->GetAlpha(), 0, size_t(image->GetWidth()) * size_t(image->GetHeight()));
    }
    return true;
}

void PreviewTile::Draw(PreviewBuffer* buffer, wxImage& image) const
{
    buffer->Render(image, rect_, numerator_, denominator_, displayType_);
}

void PreviewTile::DrawMask(PreviewBuffer* buffer, wxImage& image) const
{
    if (!image.HasAlpha())
        return;
    const int32_t width = image.GetWidth();
    const int32_t height = image.GetHeight();
    const int32_t depth = buffer->GetBytesPerSample(false);
    if (depth == 1) {
        buffer->ExtractChannel(image.GetAlpha(), 1, width, rect_, 0, numerator_, denominator_);
        return;
    }
    // 16-bit masks hold 0..32768.
    std::vector<uint16_t> plane(size_t(width) * size_t(height));
    // The plane holds two bytes per sample, hence the doubled steps compared with the 8-bit call.
    buffer->ExtractChannel(plane.data(), 2, width * 2, rect_, 0, numerator_, denominator_);
    unsigned char* alpha = image.GetAlpha();
    // Adding half the divisor rounds to nearest: 32768 becomes 255 and 16384 becomes 128.
    for (size_t i = 0; i < plane.size(); ++i)
        alpha[i] = static_cast<unsigned char>((uint32_t{plane[i]} * 255 + 16384) / 32768);
}

// Each image passes its own `drawn` number. With a shared one, the first update would mark the
// mask as drawn and the second would skip it.
bool PreviewTile::UpdateMask(wxImage& image, bool created, int32_t& drawn)
{
    if (!hasMask_ || !mask_)
        return false;
    bool any = false;
    if (mask_->IsReady() && (mask_->GetGeneration() != drawn || created)) {
        DrawMask(mask_, image);
        drawn = mask_->GetGeneration();
        any = true;
    }
    if (IsDirty(mask_))
        preview_->QueueBuffer(mask_);
    // Tried for a new image only, so the coarse mask does not replace one drawn on an earlier
    // pass.
    if ((IsDirty(mask_) || !mask_->IsReady()) && created && renderDirect_ && renderDirect_->IsReady()) {
        DrawMask(renderDirect_, image);
        any = true;
    }
    return any;
}

bool PreviewTile::UpdateBefore()
{
    if (!blockSource_)
        return false;
    const bool created = EnsureImage(sourceImage_);
    bool drawn = false;
    PreviewBuffer* b = blockSource_;
    // `created` matters after SetDisplayType: the images are gone but drawn_ still holds the old
    // generation, so comparing generations alone would leave the new image blank.
    if (b->IsReady() && (b->GetGeneration() != drawn_.source || created)) {
        Draw(b, *sourceImage_);
        drawn_.source = b->GetGeneration();
        drawn = true;
    }
    // Without a render too: nothing else would ever read it.
    if (IsDirty(b))
        preview_->QueueBuffer(b);
    if ((IsDirty(b) || !b->IsReady()) && created && renderSource_ && renderSource_->IsReady()) {
        Draw(renderSource_, *sourceImage_);
        drawn = true;
    }
    // The call stands on the right of |= so that it runs even when the colours were already drawn.
    drawn |= UpdateMask(*sourceImage_, created, drawn_.maskBefore);
    // An image that was made but not drawn still needs a new bitmap, to show its cleared state.
    if (drawn || created)
        sourceStale_ = true;
    return drawn;
}

bool PreviewTile::UpdateAfter(bool force)
{
    if (!blockResult_)
        return false;
    const bool created = EnsureImage(filteredImage_);
    force = force || created;
    bool drawn = false;
    PreviewBuffer* b = blockResult_;
    if (b->IsReady() && (b->GetGeneration() != drawn_.result || created)) {
        Draw(b, *filteredImage_);
        drawn_.result = b->GetGeneration();
        drawn = true;
    }
    if (IsDirty(b) || !b->IsReady()) {
        const int32_t cost = preview_->QueueBuffer(b);
        // For display type 0 a cost of 80 keeps the old picture and 81 switches to the render; for
        // other types 10 is already enough. A new image has no old picture to keep, so force skips
        // the cost test.
        const bool behind = force || (cost >= kFallbackCostSpecial && displayType_ != 0) || cost > kFallbackCost;
        if (renderFiltered_ && renderFiltered_->IsReady() &&
            (renderFiltered_->GetGeneration() != drawn_.render || force) && behind) {
            // Covers the tile's own outdated result. drawn_.result is left alone, so the block's
            // next generation still differs from it and replaces the coarse picture.
            Draw(renderFiltered_, *filteredImage_);
            drawn_.render = renderFiltered_->GetGeneration();
            drawn = true;
        }
    }
    drawn |= UpdateMask(*filteredImage_, created, drawn_.maskAfter);
    if (drawn || created)
        filteredStale_ = true;
    return drawn;
}

void PreviewTile::BufferChanged(PreviewBuffer* buffer, int32_t kind)
{
    if (!buffer)
        return;
    if (kind == kContentChanged) {
        const bool inRender = buffer == renderSource_ || buffer == renderFiltered_ || buffer == renderDirect_;
        const bool own = buffer == blockSource_ || buffer == blockResult_ || buffer == mask_;
        if (!inRender && !own)
            return;
        // The mask and the direct buffer feed the alpha of both images, so they pass this test and
        // the next one.
        if (buffer == renderFiltered_ || buffer == blockResult_ || buffer == renderDirect_ || buffer == mask_)
            UpdateAfter(false);
        if (buffer == renderSource_ || buffer == blockSource_ || buffer == renderDirect_ || buffer == mask_)
            UpdateBefore();
        preview_->RefreshTileArea(rect_);
    } else if (kind == kAboutToBeDeleted) {
        if (buffer == renderSource_ || buffer == renderFiltered_) {
            // All three render pointers go together. The images stay as they are, and later
            // updates rely on the block buffers alone.
            DropRender();
        } else if (buffer == blockSource_ || buffer == blockResult_ || buffer == mask_) {
            // The preview deletes only buffers no tile links; should one go
            // anyway, forget it rather than keep a dangling pointer.
            buffer->RemoveLink(this);
            // Separate tests rather than else branches, so a buffer serving in more than one role
            // is cleared from all of them.
            if (buffer == blockSource_)
                blockSource_ = nullptr;
            if (buffer == blockResult_)
                blockResult_ = nullptr;
            if (buffer == mask_)
                mask_ = nullptr;
        }
    }
}

void PreviewTile::SetDisplayType(int32_t type)
{
    if (type == displayType_)
        return;
    // Nothing is redrawn here. The getters return null until UpdateBefore and UpdateAfter have run
    // again, so the caller must call both.
    displayType_ = type;
    sourceImage_.reset();
    filteredImage_.reset();
    sourceBitmap_.reset();
    filteredBitmap_.reset();
    sourceStale_ = filteredStale_ = false;
}

bool PreviewTile::GetPixel(const IPMPoint& point, uint16_t samples[4]) const
{
    if (!blockSource_)
        return false;
    return blockSource_->GetPixel(point, &samples[0], &samples[1], &samples[2], &samples[3], false);
}

const wxBitmap* PreviewTile::GetSourceBitmap()
{
    if (!sourceImage_)
        return nullptr;
    if (sourceStale_ || !sourceBitmap_) {
        sourceBitmap_ = std::make_unique<wxBitmap>(*sourceImage_);
        sourceStale_ = false;
    }
    return sourceBitmap_.get();
}

const wxBitmap* PreviewTile::GetFilteredBitmap()
{
    if (!filteredImage_)
        return nullptr;
    if (filteredStale_ || !filteredBitmap_) {
        filteredBitmap_ = std::make_unique<wxBitmap>(*filteredImage_);
        filteredStale_ = false;
    }
    return filteredBitmap_.get();
}

}  // namespace fxsuite
