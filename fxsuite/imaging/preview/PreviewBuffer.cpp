/*
 * Manages the pixel memory of one preview rectangle at one scale, with an optional copy in a
 * second mode and an optional 8-bit display copy. A run goes through Prepare, which comes before
 * the dirty flag is cleared, and then Process; success raises a generation counter. The second
 * copy keeps the generation it was made from as its stamp, so UpdateSecondView converts when the
 * two differ. The address methods take image coordinates and turn them into offsets in one of the
 * copies. Linked objects are told of changes and, at the end, of the deletion.
 */
#include "PreviewBuffer.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

#include "fxcommon/HugePageBlock.h"
#include "imaging/hostservices/ColourConverter.h"
#include "PreviewBufferLink.h"

namespace fxsuite {

wxIMPLEMENT_ABSTRACT_CLASS(PreviewBuffer, wxObject);
// The class info of the link type is defined here too; a second definition elsewhere would clash
// at link time.
wxIMPLEMENT_ABSTRACT_CLASS(PreviewBufferLink, wxObject);

namespace {

// ceil(v / d) for d > 0, either sign of v.
int32_t CeilDiv(int32_t v, int32_t d)
{
    // Division truncates towards zero, which is already the ceiling for negative v, so just a
    // positive remainder needs the step up: 5 / 2 gives 3, -5 / 2 gives -2.
    int32_t q = v / d;
    if (v % d > 0)
        ++q;
    return q;
}

// Rounds up to a multiple of 16: 60 becomes 64, 64 stays.
int64_t Round16(int64_t v) { return (v + 15) & ~int64_t{15}; }

// byteSize + 15 bytes (even for 2-byte samples), the first 16-byte boundary
// in it returned. Null when memory runs out. Cleared, so pixels a conversion
// could not fill hold zeros rather than whatever the heap had.
uint8_t* AllocateAligned(int32_t byteSize, int32_t bytesPerSample, void** block)
{
    // The 15 spare bytes let the start move up to a 16-byte boundary wherever the block begins.
    size_t size = static_cast<size_t>(byteSize) + 15;
    if (bytesPerSample == 2)
        size &= ~size_t{1};
    // Huge pages from 2 MiB on: a buffer of a large image at 1:8 is a few
    // megabytes, and fresh memory costs a page fault per 4 KiB.
    if (size >= fxcommon::kHugePageBytes) {
        *block = fxcommon::AllocateHugePageBlock(size, fxcommon::kHugePageBytes);
        // The other branch gets zeroed memory from calloc; here it takes a separate step.
        if (*block)
            std::memset(*block, 0, size);
    } else {
        *block = std::calloc(size, 1);
    }
    if (!*block)
        return nullptr;
    // The caller must keep the block pointer as well, since that one is freed and not the aligned
    // address.
    const uintptr_t p = (reinterpret_cast<uintptr_t>(*block) + 15) & ~uintptr_t{15};
    return reinterpret_cast<uint8_t*>(p);
}

int32_t KindOf(int32_t bytesPerSample) { return bytesPerSample == 1 ? kSampleKind8 : kSampleKind16; }

}  // namespace

PreviewBuffer::PreviewBuffer() = default;

PreviewBuffer::PreviewBuffer(const IPMRect& rect, int32_t scale, int32_t layout, int32_t hostMode)
    : rect_(rect), scale_(scale < 1 ? 1 : scale), hostMode_(hostMode), layout_(layout)
{
    // Uses the clamped scale_, so a scale of 0 cannot divide by zero. Sizes round up to keep a
    // partly covered last column or row: at scale 4, a rectangle of (8, 8, 50, 41) becomes (2, 2,
    // 13, 11).
    bufferRect_ = IPMRect{rect.x / scale_, rect.y / scale_, CeilDiv(rect.w, scale_), CeilDiv(rect.h, scale_)};
    ModeInfo(hostMode, &colourModel_, &channels_, &bytesPerSample_);
}

// The links are told before any memory is freed, so the pixels still exist during their callbacks.
// The derived part of the object is already gone by then, so a callback can rely on the base class
// alone.
PreviewBuffer::~PreviewBuffer()
{
    // Whatever shows the buffer lets go of it now.
    NotifyLinks(PreviewBufferLink::kAboutToBeDeleted);
    std::free(pixelBlock_);
    std::free(secondBlock_);
    std::free(display_);
    links_.clear();
}

// Returns false for an unknown mode and leaves the outputs as they were. Null outputs are skipped.
bool PreviewBuffer::ModeInfo(int32_t hostMode, int32_t* colourModel, int32_t* channels, int32_t* bytesPerSample)
{
    int32_t model, count;
    switch (hostMode) {
    case 1:
    case 10:
        model = 2;
        count = 1;
        break;
    case 3:
    case 11:
        model = 0;
        count = 3;
        break;
    case 4:
    case 13:
        model = 1;
        count = 4;
        break;
    case 9:
    case 12:
        model = 3;
        count = 3;
        break;
    default: return false;
    }
    if (colourModel)
        *colourModel = model;
    if (channels)
        *channels = count;
    // The switch has let through no mode above 13, so a single comparison is enough here.
    if (bytesPerSample)
        *bytesPerSample = hostMode >= 10 ? 2 : 1;
    return true;
}

// Layouts 0 and 1 interleave the samples of a pixel, 2 puts the channels of a row one after
// another, and 5 stores whole planes. For 10 by 4 pixels, 3 channels and 2 bytes, layout 0 gives
// pixel 6, row 64, channel 2; layout 2 gives pixel 2, row 64, channel 20; layout 5 gives pixel 2,
// row 32, channel 128 and 384 bytes in total.
bool PreviewBuffer::ComputeStrides(int32_t width, int32_t height, int32_t channels, int32_t bytesPerSample,
                                   int32_t layout, int32_t* pixelStride, int32_t* rowStride, int32_t* channelStride,
                                   int32_t* byteSize)
{
    if (width < 0 || height < 0 || channels < 0 || bytesPerSample < 0)
        return false;
    // Widened first, so that the products below are not computed in 32 bits, where they could
    // overflow before the size check.
    const int64_t w = width, h = height, c = channels, b = bytesPerSample;
    int64_t pixel, row, channel, size;
    switch (layout) {
    case 0:
    case 1:
        pixel = c * b;
        row = Round16(w * c * b);
        channel = b;
        size = h * row;
        break;
    case 2:
        pixel = b;
        row = Round16(w * b * c);
        channel = w * b;
        size = h * row;
        break;
    case 5:
        pixel = b;
        row = Round16(w * b);
        channel = h * row;
        size = c * channel;
        break;
    default: return false;
    }
    // Strides are 32-bit; a buffer they cannot describe is refused.
    if (size + 15 > std::numeric_limits<int32_t>::max())
        return false;
    if (pixelStride)
        *pixelStride = static_cast<int32_t>(pixel);
    if (rowStride)
        *rowStride = static_cast<int32_t>(row);
    if (channelStride)
        *channelStride = static_cast<int32_t>(channel);
    if (byteSize)
        *byteSize = static_cast<int32_t>(size);
    return true;
}

bool PreviewBuffer::AllocatePixels()
{
    // Existing memory is kept, so repeated calls are cheap and addresses handed out earlier stay
    // valid.
    if (pixels_)
        return true;
    if (bytesPerSample_ != 1 && bytesPerSample_ != 2)
        return false;
    if (!ComputeStrides(bufferRect_.w, bufferRect_.h, channels_, bytesPerSample_, layout_, &pixelStride_, &rowStride_,
                        &channelStride_, &byteSize_))
        return false;
    pixels_ = AllocateAligned(byteSize_, bytesPerSample_, &pixelBlock_);
    return pixels_ != nullptr;
}

// Colour model 0 gets no display copy. For the others a later call replaces the converter but
// keeps the memory.
void PreviewBuffer::AllocateDisplay(ColourConverter* converter)
{
    if (colourModel_ == 0)
        return;
    displayConverter_ = converter;
    if (display_ || bufferRect_.w <= 0 || bufferRect_.h <= 0)
        return;
    // Cleared, so a copy drawn before its first conversion shows black.
    display_ = static_cast<uint8_t*>(
        std::calloc(size_t{3} * static_cast<size_t>(bufferRect_.w), static_cast<size_t>(bufferRect_.h)));
}

void PreviewBuffer::SetSecondMode(int32_t hostMode, ColourConverter* converter)
{
    secondMode_ = hostMode;
    // A second mode equal to the host mode needs no separate copy, so nothing is allocated.
    if (hostMode == hostMode_)
        return;
    std::free(secondBlock_);
    secondBlock_ = nullptr;
    secondPixels_ = nullptr;
    if (!ModeInfo(hostMode, &secondColourModel_, &secondChannels_, &secondBytesPerSample_))
        return;
    int32_t size = 0;
    if (!ComputeStrides(bufferRect_.w, bufferRect_.h, secondChannels_, secondBytesPerSample_, layout_,
                        &secondPixelStride_, &secondRowStride_, &secondChannelStride_, &size))
        return;
    secondPixels_ = AllocateAligned(size, secondBytesPerSample_, &secondBlock_);
    // The generation rises with each successful run, so once it has moved past 0 this stamp no
    // longer matches and the new copy is due for conversion.
    secondStamp_.store(0, std::memory_order_release);
    secondConverter_ = converter;
}

// Fills the pixels without touching the dirty flag. If Process fails, the buffer stays unprocessed
// and the generation stays as it was.
bool PreviewBuffer::ProcessBuffer()
{
    processed_.store(false, std::memory_order_release);
    if (!Process())
        return false;
    // Raised before processed_ is set, so a thread that reads the flag as true with acquire order
    // also sees the new generation and the pixels behind it.
    generation_.fetch_add(1, std::memory_order_acq_rel);
    processed_.store(true, std::memory_order_release);
    return true;
}

bool PreviewBuffer::ProcessNow()
{
    Prepare();
    // Cleared before the work and not after it, so a Refresh that arrives during processing leaves
    // the flag set and is not lost.
    dirty_.store(false, std::memory_order_release);
    return ProcessBuffer();
}

// Does the first half of ProcessNow; the pixels are not filled until ProcessBuffer is called.
void PreviewBuffer::BeginProcess()
{
    Prepare();
    dirty_.store(false, std::memory_order_release);
}

// False without `now` means that nothing was processed yet, not that something failed.
bool PreviewBuffer::Refresh(bool now)
{
    dirty_.store(true, std::memory_order_release);
    UpdateCost();
    if (!now)
        return false;
    return ProcessNow();
}

bool PreviewBuffer::ConvertToDisplay()
{
    // A buffer without a display copy, converter or pixels has nothing to convert, which counts as
    // success.
    if (!displayConverter_ || !display_ || !pixels_)
        return true;
    return displayConverter_->ToMonitorRGB(bufferRect_.w, bufferRect_.h, colourModel_, KindOf(bytesPerSample_),
                                           pixelStride_, rowStride_, channelStride_, pixels_, display_);
}

bool PreviewBuffer::UpdateSecondView()
{
    // Read once, before the conversion. If another run finishes meanwhile, the stamp stored below
    // is the older number and the next call converts again.
    const int32_t generation = GetGeneration();
    if (!secondPixels_ || secondStamp_.load(std::memory_order_acquire) == generation)
        return true;
    if (secondColourModel_ == 0) {
        // Not converted means not up to date: the stamp stays, so the next call tries again.
        if (!secondConverter_ || !pixels_)
            return false;
        if (!secondConverter_->ToRGB(bufferRect_.w, bufferRect_.h, colourModel_, KindOf(bytesPerSample_), pixelStride_,
                                     rowStride_, channelStride_, pixels_, KindOf(secondBytesPerSample_),
                                     secondPixelStride_, secondRowStride_, secondChannelStride_, secondPixels_))
            return false;
    }
    secondStamp_.store(generation, std::memory_order_release);
    return true;
}

// The way back from UpdateSecondView: writes the second copy into the main pixels. Neither
// generation nor stamp changes, so the second copy still counts as current.
bool PreviewBuffer::CommitSecondView()
{
    if (!secondPixels_ || secondColourModel_ != 0)
        return true;
    if (!secondConverter_ || !pixels_)
        return false;
    return secondConverter_->FromRGB(bufferRect_.w, bufferRect_.h, colourModel_, KindOf(secondBytesPerSample_),
                                     secondPixelStride_, secondRowStride_, secondChannelStride_, secondPixels_,
                                     KindOf(bytesPerSample_), pixelStride_, rowStride_, channelStride_, pixels_);
}

namespace {

bool Inside(const IPMRect& r, int64_t x, int64_t y)
{
    // The right and bottom edges lie outside, and the sums are 64-bit so that an x or y near the
    // 32-bit limit cannot wrap.
    return x >= r.x && y >= r.y && x < int64_t{r.x} + r.w && y < int64_t{r.y} + r.h;
}

// Both corners of `rect` inside `area`.
bool Covers(const IPMRect& area, const IPMRect& rect)
{
    // The last pixel is at x + w - 1: in an area of (0, 0, 50, 40), a rectangle at x 40 with width
    // 10 ends at 49 and fits, while width 11 ends at 50 and does not.
    return Inside(area, rect.x, rect.y) && Inside(area, int64_t{rect.x} + rect.w - 1, int64_t{rect.y} + rect.h - 1);
}

}  // namespace

// Gives the address as things stand, without processing or converting. On false no output is
// written, and null outputs are skipped.
bool PreviewBuffer::GetPixelAddress(const IPMRect& rect, int32_t scale, uint8_t** address, int32_t* pixelStride,
                                    int32_t* rowStride, int32_t* channelStride, bool second) const
{
    if (scale != scale_ || !Covers(rect_, rect))
        return false;
    const bool useSecond = UsesSecond(second);
    uint8_t* base = useSecond ? secondPixels_ : pixels_;
    if (!base)
        return false;
    const int32_t pixel = useSecond ? secondPixelStride_ : pixelStride_;
    const int32_t row = useSecond ? secondRowStride_ : rowStride_;
    const int32_t channel = useSecond ? secondChannelStride_ : channelStride_;
    // Covers has made both differences non-negative, so the division rounds down to the buffer
    // pixel that holds the point. With rect_ starting at (8, 8) and scale 4, the point (20, 16) is
    // column 3 of row 2.
    const int64_t offset = int64_t{(rect.y - rect_.y) / scale} * row + int64_t{(rect.x - rect_.x) / scale} * pixel;
    if (address)
        *address = base + offset;
    if (pixelStride)
        *pixelStride = pixel;
    if (rowStride)
        *rowStride = row;
    if (channelStride)
        *channelStride = channel;
    return true;
}

bool PreviewBuffer::GetProcessedPixelAddress(const IPMRect& rect, int32_t scale, uint8_t** address,
                                             int32_t* pixelStride, int32_t* rowStride, int32_t* channelStride,
                                             bool second)
{
    // Checked before any work, so a request that cannot be met does not start a run.
    if (scale != scale_ || !Covers(rect_, rect))
        return false;
    second = UsesSecond(second);
    if (!IsProcessed())
        ProcessNow();
    // Comes after the processing, because a run raises the generation that the stamp is compared
    // with.
    if (second && secondStamp_.load(std::memory_order_acquire) != GetGeneration() && !UpdateSecondView())
        return false;
    return GetPixelAddress(rect, scale, address, pixelStride, rowStride, channelStride, second);
}

// Does no conversion itself, so the copy shows the state of the last ConvertToDisplay.
bool PreviewBuffer::GetDisplayAddress(const IPMRect& rect, int32_t scale, uint8_t** address, int32_t* pixelStride,
                                      int32_t* rowStride, int32_t* channelStride) const
{
    if (scale != scale_ || !Covers(rect_, rect) || !display_)
        return false;
    // Display rows are packed at three bytes a pixel, without the 16-byte padding of the other
    // copies, matching the size allocated in AllocateDisplay.
    const int64_t row = int64_t{bufferRect_.w} * 3;
    if (address)
        *address = display_ + int64_t{(rect.y - rect_.y) / scale} * row + int64_t{(rect.x - rect_.x) / scale} * 3;
    if (pixelStride)
        *pixelStride = 3;
    if (rowStride)
        *rowStride = static_cast<int32_t>(row);
    if (channelStride)
        *channelStride = 1;
    return true;
}

// Reads one pixel at an image position and returns its channels on an 8-bit scale. Channels the
// mode does not have give 0, and null outputs are skipped.
bool PreviewBuffer::GetPixel(const IPMPoint& point, uint16_t* c0, uint16_t* c1, uint16_t* c2, uint16_t* c3,
                             bool second) const
{
    uint8_t* p;
    int32_t channelStride;
    if (!GetPixelAddress(IPMRect{point.x, point.y, 1, 1}, scale_, &p, nullptr, nullptr, &channelStride, second))
        return false;
    const bool useSecond = UsesSecond(second);
    const int32_t channels = useSecond ? secondChannels_ : channels_;
    const int32_t bytes = useSecond ? secondBytesPerSample_ : bytesPerSample_;
    uint16_t* out[4] = {c0, c1, c2, c3};
    for (int32_t c = 0; c < 4; ++c) {
        if (!out[c])
            continue;
        uint32_t v = 0;
        if (c < channels) {
            const uint8_t* s = p + int64_t{c} * channelStride;
            if (bytes == 1) {
                v = *s;
            } else {
                uint16_t w;
                std::memcpy(&w, s, 2);
                // Full scale for 16-bit samples is 32768 here, not 65535: 32768 gives 255, and
                // 16384 gives 127 after rounding down.
                v = uint32_t{w} * 255u / 32768u;
            }
        }
        *out[c] = static_cast<uint16_t>(v);
    }
    return true;
}

// A null link is counted but never notified; it must be given back with RemoveLink(nullptr) to
// keep the count right.
void PreviewBuffer::AddLink(PreviewBufferLink* link)
{
    if (link)
        links_.push_back(link);
    ++linkCount_;
}

void PreviewBuffer::RemoveLink(PreviewBufferLink* link)
{
    if (link) {
        for (auto it = links_.begin(); it != links_.end(); ++it)
            if (*it == link) {
                links_.erase(it);
                // Stops after one match: the iterator is no longer valid after the erase, and a
                // link added twice loses one entry per call.
                break;
            }
    }
    --linkCount_;
}

void PreviewBuffer::NotifyLinks(int32_t kind)
{
    if (kind == PreviewBufferLink::kAboutToBeDeleted) {
        // Starts from the front again after each callback, since a callback may remove its own
        // link or others and no saved position would be reliable.
        while (!links_.empty()) {
            PreviewBufferLink* first = links_.front();
            first->BufferChanged(this, kind);
            // A link that failed to detach would be told forever.
            if (!links_.empty() && links_.front() == first)
                RemoveLink(first);
        }
        return;
    }
    for (auto it = links_.begin(); it != links_.end();) {
        // Taken before the call, because the link may remove its own entry while it is being told.
        auto next = std::next(it);
        (*it)->BufferChanged(this, kind);
        it = next;
    }
}

// Uses the same test as GetPixelAddress, so mode, colour model and sample size describe the copy
// whose address is handed out.
int32_t PreviewBuffer::GetModeFor(bool second) const { return UsesSecond(second) ? secondMode_ : hostMode_; }

int32_t PreviewBuffer::GetColourModel(bool second) const
{
    return UsesSecond(second) ? secondColourModel_ : colourModel_;
}

int32_t PreviewBuffer::GetBytesPerSample(bool second) const
{
    return UsesSecond(second) ? secondBytesPerSample_ : bytesPerSample_;
}

}  // namespace fxsuite
