// A piece of the image as the preview holds it, subsampled and in the host's
// layout, shared between the window's thread and the filter thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <list>

#include <wx/object.h>

#include "imaging/pixels/IPMRect.h"

class wxImage;

namespace fxsuite {

class ColourConverter;
class PreviewBufferLink;

// A rectangle of the image held at an integer subsampling scale, in a host
// image mode and one of the host's buffer layouts (0 and 1 interleaved, 2
// planes within each row, 5 whole planes). 16-bit samples keep the host's
// range 0..32768.
//
// Buffers are shared by the GUI thread and one worker thread. The flags,
// the generation and the cost are atomic; which thread may write the pixels
// when is the filter thread's rule (a busy buffer belongs to the worker).
class PreviewBuffer : public wxObject {
public:
    // Display types of Render.
    enum : int32_t {
        kDisplayColour = 0,
        kDisplayBrightness = 11,
        kDisplayDifference = 21,
        kDisplaySourceMarked = 22,
        kDisplayResultMarked = 23,
    };

    PreviewBuffer();
    PreviewBuffer(const IPMRect& rect, int32_t scale, int32_t layout, int32_t hostMode);
    // Tells its links that it is being deleted (each must remove itself).
    ~PreviewBuffer() override;
    PreviewBuffer(const PreviewBuffer&) = delete;
    PreviewBuffer& operator=(const PreviewBuffer&) = delete;

    // Colour model, channels and bytes per sample of a host mode; false for
    // modes a buffer cannot hold. Outputs may be null.
    static bool ModeInfo(int32_t hostMode, int32_t* colourModel, int32_t* channels, int32_t* bytesPerSample);
    // Strides and byte size of a width x height buffer; rows are padded to 16
    // bytes. False for layouts other than 0, 1, 2, 5. Outputs may be null.
    static bool ComputeStrides(int32_t width, int32_t height, int32_t channels, int32_t bytesPerSample, int32_t layout,
                               int32_t* pixelStride, int32_t* rowStride, int32_t* channelStride, int32_t* byteSize);

    // Marks the buffer out of date and updates the cost; with `now` also
    // processes it at once and answers whether that worked.
    virtual bool Refresh(bool now);
    // Draws `rect` (image coordinates) as 8-bit RGB into `image` at zoom
    // numerator / denominator in a display type; nothing when the rectangle
    // is not inside the buffer or the memory is missing.
    virtual void Render(wxImage& image, const IPMRect& rect, int32_t numerator, int32_t denominator,
                        int32_t displayType);
    virtual void HandOverSource() {}
    virtual void SetBusy(bool busy) { busy_.store(busy, std::memory_order_release); }
    // Fills the pixels; false when it could not (they stay unprocessed).
    virtual bool Process() = 0;
    virtual void Prepare() = 0;
    virtual void UpdateCost() = 0;

    // Copies channel `channel` of `rect` sampled as Render samples into a
    // plane of `depth` bytes per sample (1 for 8-bit modes, 2 for 16-bit).
    void ExtractChannel(void* destination, int32_t depth, int32_t rowStride, const IPMRect& rect, int32_t channel,
                        int32_t numerator, int32_t denominator);

    // Pixels for the buffer's size, channels and layout; false when the
    // layout or sample size is not held or memory runs out.
    bool AllocatePixels();
    // An 8-bit RGB copy for display, filled by `converter`; RGB buffers need none.
    void AllocateDisplay(ColourConverter* converter);
    // A second representation in `hostMode`, same layout, when it differs
    // from the buffer's own mode.
    void SetSecondMode(int32_t hostMode, ColourConverter* converter);
    // A flag of the second representation, kept for whoever reads it.
    void SetSecondViewFlag(bool on) { secondViewFlag_ = on; }
    bool SecondViewFlag() const { return secondViewFlag_; }

    // processed = 0; then Process, and on success generation + 1, processed = 1.
    bool ProcessBuffer();
    // Prepare, then not dirty; the filter thread calls it before ProcessBuffer.
    void BeginProcess();
    // The conversions below answer false when the converter could not convert;
    // their destination then keeps what it held (zeros until first filled).
    bool ConvertToDisplay();
    // Brings the second representation up to the current generation; when
    // that fails it stays out of date.
    bool UpdateSecondView();
    // Second representation back into the pixels.
    bool CommitSecondView();

    // Address of `rect`'s top-left pixel at `scale` and the strides there; in
    // the second representation when `second` is set and one exists. Fails
    // unless both corners of `rect` lie in the buffer and the scale matches.
    bool GetPixelAddress(const IPMRect& rect, int32_t scale, uint8_t** address, int32_t* pixelStride,
                         int32_t* rowStride, int32_t* channelStride, bool second) const;
    // The same after processing the buffer if it is not processed yet, and
    // false when the second representation asked for cannot be brought up to
    // date. Takes no lock and ignores busy: the worker reaches its source this way.
    bool GetProcessedPixelAddress(const IPMRect& rect, int32_t scale, uint8_t** address, int32_t* pixelStride,
                                  int32_t* rowStride, int32_t* channelStride, bool second);
    bool GetDisplayAddress(const IPMRect& rect, int32_t scale, uint8_t** address, int32_t* pixelStride,
                           int32_t* rowStride, int32_t* channelStride) const;
    // Samples of the pixel holding `point`, 16-bit reduced to 8 bits; unused
    // channels are 0.
    bool GetPixel(const IPMPoint& point, uint16_t* c0, uint16_t* c1, uint16_t* c2, uint16_t* c3, bool second) const;

    // Links; a null link only counts.
    void AddLink(PreviewBufferLink* link);
    void RemoveLink(PreviewBufferLink* link);
    bool HasLinks() const { return linkCount_ != 0; }
    int32_t GetLinkCount() const { return linkCount_; }
    void NotifyLinks(int32_t kind);

    IPMRect GetRect() const { return rect_; }
    IPMRect GetBufferRect() const { return bufferRect_; }
    int32_t GetScale() const { return scale_; }
    int32_t GetLayout() const { return layout_; }
    int32_t GetHostMode() const { return hostMode_; }
    int32_t GetChannels() const { return channels_; }
    int32_t GetPixelStride() const { return pixelStride_; }
    int32_t GetRowStride() const { return rowStride_; }
    int32_t GetChannelStride() const { return channelStride_; }
    int32_t GetByteSize() const { return byteSize_; }
    bool HasPixels() const { return pixels_ != nullptr; }
    bool HasDisplay() const { return display_ != nullptr; }
    bool HasSecondView() const { return secondPixels_ != nullptr; }
    int32_t GetCost() const { return cost_.load(std::memory_order_relaxed); }
    int32_t GetGeneration() const { return generation_.load(std::memory_order_acquire); }
    bool IsProcessed() const { return processed_.load(std::memory_order_acquire); }
    bool IsBusy() const { return busy_.load(std::memory_order_acquire); }
    bool IsReady() const { return IsProcessed() && !IsBusy(); }
    bool IsClean() const { return !dirty_.load(std::memory_order_acquire); }
    void ClearBusy() { SetBusy(false); }
    int32_t GetModeFor(bool second) const;
    int32_t GetColourModel(bool second) const;
    int32_t GetBytesPerSample(bool second) const;

    // Kept for the filter thread; the buffer never looks at them.
    void SetQueuePosition(int32_t p) { queuePosition_ = p; }
    int32_t GetQueuePosition() const { return queuePosition_; }
    void SetQueuedCost(int32_t c) { queuedCost_ = c; }
    int32_t GetQueuedCost() const { return queuedCost_; }
    void SetQueued(bool q) { queued_ = q; }
    bool IsQueued() const { return queued_; }

protected:
    // Prepare, not dirty, then ProcessBuffer.
    bool ProcessNow();
    bool UsesSecond(bool second) const { return second && secondPixels_ != nullptr; }

    IPMRect rect_{0, 0, 0, 0};
    IPMRect bufferRect_{0, 0, 0, 0};
    int32_t scale_ = 1;
    int32_t channels_ = 0;
    int32_t bytesPerSample_ = 0;
    int32_t hostMode_ = -1;
    int32_t colourModel_ = -1;
    int32_t layout_ = 0;
    int32_t pixelStride_ = 0, rowStride_ = 0, channelStride_ = 0, byteSize_ = 0;
    uint8_t* pixels_ = nullptr;
    void* pixelBlock_ = nullptr;

    int32_t linkCount_ = 0;
    std::atomic<bool> processed_{false};
    std::atomic<int32_t> generation_{0};
    std::atomic<bool> dirty_{true};
    std::atomic<int32_t> cost_{0};
    std::atomic<bool> busy_{false};
    std::list<PreviewBufferLink*> links_;

    uint8_t* display_ = nullptr;  // width * height * 3 bytes, rows not padded
    ColourConverter* displayConverter_ = nullptr;

    int32_t secondMode_ = -1;
    bool secondViewFlag_ = false;
    int32_t secondColourModel_ = -1;
    int32_t secondChannels_ = 0;
    int32_t secondBytesPerSample_ = 0;
    std::atomic<int32_t> secondStamp_{0};
    uint8_t* secondPixels_ = nullptr;
    void* secondBlock_ = nullptr;
    int32_t secondPixelStride_ = 0, secondRowStride_ = 0, secondChannelStride_ = 0;
    ColourConverter* secondConverter_ = nullptr;

    int32_t queuePosition_ = 0;
    int32_t queuedCost_ = 0;
    bool queued_ = false;

private:
    wxDECLARE_ABSTRACT_CLASS(PreviewBuffer);
};

}  // namespace fxsuite
