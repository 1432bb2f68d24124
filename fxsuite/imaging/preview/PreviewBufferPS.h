// The preview buffers read from the host image: the picture itself and the
// mask of what the filter may change.
#pragma once

#include <cstdint>

#include "fxplugin.h"
#include "PreviewBuffer.h"

namespace fxsuite {

// A preview buffer read from the host through the filter record. An image
// buffer holds the image samples, subsampled by the host or, with
// averaging, as the mean of each scale x scale block; a mask buffer holds
// one 8-bit channel of what the filter may change: the layer's
// transparency, the selection, or 255 everywhere.
class PreviewBufferPS : public PreviewBuffer {
public:
    // Creation by class name: no record; never processed.
    PreviewBufferPS() = default;
    // Image buffer.
    PreviewBufferPS(const IPMRect& rect, int32_t scale, int32_t layout, int32_t hostMode, FilterRecord* record,
                    bool averaging);
    // Mask buffer.
    PreviewBufferPS(const IPMRect& rect, int32_t scale, FilterRecord* record, bool averaging);

    // Reads the host under the host-access lock. False, leaving the buffer
    // unprocessed, when the lock is held, memory is missing, or the host
    // fails a request or delivers no data.
    bool Process() override;
    void Prepare() override {}
    void UpdateCost() override { cost_.store(1, std::memory_order_relaxed); }

    bool IsMask() const { return mask_; }
    bool UsesTransparency() const { return transparency_; }
    int32_t GetTransparencyBytes() const { return transparencyBytes_; }
    bool IsAveraging() const { return averaging_; }

private:
    // Requests the whole buffer at its scale and copies it into the layout.
    bool ReadSubsampled();
    // Reads full-resolution blocks and averages them; image or selection.
    bool ReadAveraged(bool selection);
    bool ReadMask();
    bool ReadTransparency();
    bool ReadSelection();
    // The host's steps for data it delivered `width` pixels wide.
    void HostSteps(int32_t width, int32_t* column, int32_t* row, int32_t* plane) const;
    // Asks the host for what the record's request fields describe.
    bool Advance();

    FilterRecord* record_ = nullptr;
    bool mask_ = false;
    bool transparency_ = false;
    int32_t transparencyBytes_ = 1;
    bool averaging_ = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(PreviewBufferPS);
};

}  // namespace fxsuite
