#include "PreviewBufferPS.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "BlockSums.h"
#include "fxcommon/Parallel.h"
#include "imaging/hostservices/HostAccessLock.h"
#include "imaging/hostservices/HostRects.h"

namespace fxsuite {

wxIMPLEMENT_DYNAMIC_CLASS(PreviewBufferPS, PreviewBuffer);

namespace {

int32_t CeilDiv(int32_t v, int32_t d)
{
    int32_t q = v / d;
    if (v % d > 0)
        ++q;
    return q;
}

// Rows of destination pixels a thread averages at a time.
constexpr int64_t kAveragedBandRows = 4;

// The side of the blocks an averaged read asks the host for. Each block is
// a request and, on more than one thread, a round of the pool, so there the
// host's tile is taken, at least kOneThreadBlock. On one thread the block is
// kOneThreadBlock whatever the host offers: the host fills it and the sums
// read it while it is still in the core's cache, where a 1024-pixel block of
// three planes (3 MB) went out to memory in between. The averages do not
// depend on the block.
constexpr int32_t kOneThreadBlock = 256;

int32_t AveragedBlockSide(int32_t hostTile)
{
    return fxcommon::ThreadBudget() > 1 ? std::max(hostTile, kOneThreadBlock) : kOneThreadBlock;
}

Fixed RateOf(int32_t scale) { return static_cast<Fixed>(static_cast<uint32_t>(scale) << 16); }

void StoreSample(uint8_t* p, int32_t bytes, uint32_t v)
{
    if (bytes == 1) {
        *p = static_cast<uint8_t>(v);
    } else {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    }
}

// Sums `rows` host rows, `rowStep` bytes apart, into the column sums of
// each plane (`used` sums per plane). Side by side samples go down the rows
// in blocks held in registers, so each sum is stored once, not once a row.
template <typename Sample, typename Sum>
void SumColumns(const uint8_t* first, int64_t rowStep, int64_t rows, int32_t column, int32_t plane, int32_t channels,
                int32_t used, Sum* columnSums)
{
    constexpr int32_t kBlock = 16;
    for (int32_t c = 0; c < channels; ++c) {
        const uint8_t* p = first + int64_t{c} * plane;
        Sum* sums = columnSums + int64_t{c} * used;
        int32_t u = 0;
        if (column == static_cast<int32_t>(sizeof(Sample))) {
            for (; u + kBlock <= used; u += kBlock) {
                Sum block[kBlock] = {};
                for (int64_t v = 0; v < rows; ++v) {
                    const uint8_t* line = p + v * rowStep + int64_t{u} * sizeof(Sample);
                    for (int32_t k = 0; k < kBlock; ++k) {
                        Sample sample;
                        std::memcpy(&sample, line + int64_t{k} * sizeof(Sample), sizeof sample);
                        block[k] += sample;
                    }
                }
                for (int32_t k = 0; k < kBlock; ++k)
                    sums[u + k] = block[k];
            }
        }
        for (; u < used; ++u) {
            Sum sum = 0;
            for (int64_t v = 0; v < rows; ++v) {
                Sample sample;
                std::memcpy(&sample, p + v * rowStep + int64_t{u} * column, sizeof sample);
                sum += sample;
            }
            sums[u] = sum;
        }
    }
}

IPMRect Intersect(const IPMRect& a, const IPMRect& b)
{
    const int64_t x0 = std::max<int64_t>(a.x, b.x), y0 = std::max<int64_t>(a.y, b.y);
    const int64_t x1 = std::min<int64_t>(int64_t{a.x} + a.w, int64_t{b.x} + b.w);
    const int64_t y1 = std::min<int64_t>(int64_t{a.y} + a.h, int64_t{b.y} + b.h);
    if (x1 <= x0 || y1 <= y0)
        return IPMRect{0, 0, 0, 0};
    return IPMRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                   static_cast<int32_t>(y1 - y0)};
}

// One block the host delivered and where its averages go.
struct AveragedBlock {
    const uint8_t* in;           // the host's samples
    int32_t column, row, plane;  // the host's steps
    int32_t s;                   // host pixels a side of one destination pixel
    int32_t channels, bytes;
    int32_t used;    // columns that fall into destination pixels
    int32_t height;  // host rows
    int32_t width;   // destination pixels a row
    bool narrowSums;
    uint8_t* out;  // the block's first destination pixel
    int64_t rowStride, pixelStride, channelStride;
};

// Destination rows [firstRow, endRow) of a block. The block comes by value:
// its samples are stored through byte pointers, which may alias anything
// held outside this frame, so values read through a reference would be
// read again after every store.
void AverageBlockRows(AveragedBlock b, int64_t firstRow, int64_t endRow)
{
    std::vector<uint64_t> sums;
    std::vector<uint32_t> counts;
    std::vector<uint64_t> columnSums;
    std::vector<uint32_t> narrowColumnSums;
    for (int64_t j = firstRow; j < endRow; ++j) {
        sums.assign(static_cast<size_t>(b.width) * b.channels, 0);
        counts.assign(static_cast<size_t>(b.width), 0);
        const int64_t rowsUsed = std::clamp<int64_t>(int64_t{b.height} - j * b.s, 0, b.s);
        const uint8_t* first = b.in + j * b.s * b.row;
        auto addRows = [&](auto* perColumnSums) {
            using Sum = std::remove_pointer_t<decltype(perColumnSums)>;
            if (b.bytes == 1)
                SumColumns<uint8_t, Sum>(first, b.row, rowsUsed, b.column, b.plane, b.channels, b.used, perColumnSums);
            else
                SumColumns<uint16_t, Sum>(first, b.row, rowsUsed, b.column, b.plane, b.channels, b.used, perColumnSums);
            // Columns [i * s, (i + 1) * s) of the first `used` fall into pixel i;
            // a block's sum fits the column sums' type wherever they are narrow.
            for (int32_t c = 0; c < b.channels; ++c) {
                const auto* perColumn = perColumnSums + int64_t{c} * b.used;
                uint64_t* sum = sums.data() + c;
                for (int32_t u = 0; u < b.used; sum += b.channels) {
                    const int32_t end = static_cast<int32_t>(std::min<int64_t>(int64_t{u} + b.s, b.used));
                    Sum block = 0;
                    for (; u < end; ++u)
                        block += perColumn[u];
                    *sum += block;
                }
            }
        };
        // Every column sum is stored before it is read.
        if (b.column == b.bytes && b.s == 8) {
            AddBlocksOfEight(first, b.row, rowsUsed, b.plane, b.channels, b.used, b.bytes, sums.data());
        } else if (b.narrowSums) {
            narrowColumnSums.resize(static_cast<size_t>(b.used) * b.channels);
            addRows(narrowColumnSums.data());
        } else {
            columnSums.resize(static_cast<size_t>(b.used) * b.channels);
            addRows(columnSums.data());
        }
        for (int32_t i = 0; i < b.width; ++i) {
            const int64_t columnsUsed = std::clamp<int64_t>(int64_t{b.used} - int64_t{i} * b.s, 0, b.s);
            counts[static_cast<size_t>(i)] = static_cast<uint32_t>(rowsUsed * columnsUsed);
        }
        uint8_t* out = b.out + j * b.rowStride;
        for (int32_t i = 0; i < b.width; ++i)
            for (int32_t c = 0; c < b.channels; ++c) {
                const uint64_t n = counts[i];
                const uint64_t sum = sums[static_cast<size_t>(i) * b.channels + c];
                // A shift for a count that is a power of two, the narrow division
                // where both fit: the same quotient, far fewer cycles.
                const uint64_t mean = n == 0               ? 0
                                      : (n & (n - 1)) == 0 ? sum >> std::countr_zero(n)
                                      : sum <= UINT32_MAX  ? uint32_t(sum) / uint32_t(n)
                                                           : sum / n;
                StoreSample(out + int64_t{i} * b.pixelStride + int64_t{c} * b.channelStride, b.bytes,
                            static_cast<uint32_t>(mean));
            }
    }
}

}  // namespace

PreviewBufferPS::PreviewBufferPS(const IPMRect& rect, int32_t scale, int32_t layout, int32_t hostMode,
                                 FilterRecord* record, bool averaging)
    : PreviewBuffer(rect, scale, layout, hostMode), record_(record), averaging_(averaging)
{
}

PreviewBufferPS::PreviewBufferPS(const IPMRect& rect, int32_t scale, FilterRecord* record, bool averaging)
    : PreviewBuffer(rect, scale, 0, plugInModeGrayScale), record_(record), mask_(true), averaging_(averaging)
{
    if (record && record->filterCase == filterCaseEditableTransparencyNoSelection && record->inTransparencyMask == 1 &&
        !record->haveMask) {
        transparency_ = true;
        transparencyBytes_ = record->imageMode >= plugInModeGray16 && record->imageMode <= plugInModeCMYK64 ? 2 : 1;
    }
}

bool PreviewBufferPS::Process()
{
    if (!record_)
        return false;
    if (!pixels_ && !AllocatePixels())
        return false;
    HostAccessLock lock;
    if (!lock.Owns())
        return false;
    if (mask_)
        return ReadMask();
    if (averaging_ && scale_ != 1)
        return ReadAveraged(false);
    return ReadSubsampled();
}

bool PreviewBufferPS::Advance()
{
    // The host's answer decides: after a failed request its data pointers
    // and steps describe nothing we may read. On this platform the host
    // cannot change the plug-in's cursor, so there is none to restore.
    return record_->advanceState && record_->advanceState() == noErr;
}

void PreviewBufferPS::HostSteps(int32_t width, int32_t* column, int32_t* row, int32_t* plane) const
{
    const FilterRecord* r = record_;
    *row = r->inRowBytes;
    // Zero steps mean interleaved data, whatever layout was asked for.
    if (r->supportsAlternateLayouts && (layout_ == 2 || layout_ == 5) && r->inColumnBytes != 0 &&
        r->inPlaneBytes != 0) {
        *column = r->inColumnBytes;
        *plane = r->inPlaneBytes;
        return;
    }
    *column = r->inColumnBytes;
    if (*column == 0 || int64_t{r->inRowBytes} < int64_t{width} * r->inColumnBytes)
        *column = channels_ * bytesPerSample_;
    *plane = r->inPlaneBytes != 0 ? r->inPlaneBytes : bytesPerSample_;
}

bool PreviewBufferPS::ReadSubsampled()
{
    SetHostInRect(record_, bufferRect_);
    record_->inputRate = RateOf(scale_);
    record_->inputPadding = 0;
    record_->inLoPlane = 0;
    record_->inHiPlane = static_cast<int16_t>(channels_ - 1);
    if (record_->supportsAlternateLayouts)
        record_->wantLayout = static_cast<int16_t>(layout_);
    if (!Advance() || !record_->inData)
        return false;
    int32_t column, row, plane;
    HostSteps(bufferRect_.w, &column, &row, &plane);
    const auto* in = static_cast<const uint8_t*>(record_->inData);
    for (int32_t y = 0; y < bufferRect_.h; ++y) {
        const uint8_t* src = in + int64_t{y} * row;
        uint8_t* dst = pixels_ + int64_t{y} * rowStride_;
        for (int32_t x = 0; x < bufferRect_.w; ++x)
            for (int32_t c = 0; c < channels_; ++c)
                std::memcpy(dst + int64_t{x} * pixelStride_ + int64_t{c} * channelStride_,
                            src + int64_t{x} * column + int64_t{c} * plane, static_cast<size_t>(bytesPerSample_));
    }
    return true;
}

bool PreviewBufferPS::ReadAveraged(bool selection)
{
    const int32_t s = scale_;
    const int32_t d = CeilDiv(AveragedBlockSide(record_->inTileWidth), s);
    const int32_t e = CeilDiv(AveragedBlockSide(record_->inTileHeight), s);
    const int32_t blockW = s * d, blockH = s * e;
    const int32_t columns = CeilDiv(rect_.w, blockW), rows = CeilDiv(rect_.h, blockH);
    const IPMRect none{0, 0, 0, 0};

    record_->inputRate = record_->maskRate = 0x10000;
    record_->inputPadding = record_->maskPadding = 0;
    record_->outLoPlane = record_->outHiPlane = 0;
    if (selection) {
        record_->inLoPlane = record_->inHiPlane = 0;
        SetHostInRect(record_, none);
    } else {
        record_->inLoPlane = 0;
        record_->inHiPlane = static_cast<int16_t>(channels_ - 1);
        SetHostMaskRect(record_, none);
    }
    SetHostOutRect(record_, none);
    if (record_->supportsAlternateLayouts)
        record_->wantLayout = static_cast<int16_t>(layout_);

    const int32_t channels = selection ? 1 : channels_;
    const int32_t bytes = selection ? 1 : bytesPerSample_;
    // Column sums of s rows, and the sums of s of them, in 32 bits where
    // they fit: the same sums, twice the samples per vector.
    const bool narrowSums = int64_t{s} * s * (bytes == 1 ? 255 : 65535) <= int64_t{UINT32_MAX};
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t k = 0; k < columns; ++k) {
            const IPMRect src = Intersect(IPMRect{rect_.x + blockW * k, rect_.y + blockH * r, blockW, blockH}, rect_);
            const IPMRect dst = Intersect(IPMRect{bufferRect_.x + d * k, bufferRect_.y + e * r, d, e}, bufferRect_);
            if (src.w <= 0 || dst.w <= 0)
                continue;
            if (selection)
                SetHostMaskRect(record_, src);
            else
                SetHostInRect(record_, src);
            if (!Advance())
                return false;
            const auto* in = static_cast<const uint8_t*>(selection ? record_->maskData : record_->inData);
            if (!in)
                return false;
            int32_t column, row, plane;
            if (selection) {
                column = 1;
                row = record_->maskRowBytes;
                plane = 0;
            } else {
                HostSteps(src.w, &column, &row, &plane);
            }
            // Columns of the block that fall into destination pixels.
            const int32_t used = static_cast<int32_t>(std::min<int64_t>(int64_t{dst.w} * s, src.w));
            // Rows of destination pixels in bands on the pool, each with sums
            // of its own; every pixel is one block's sum, so the bytes are the
            // same on any number of threads. The host is asked for the next
            // block only on this thread, once every band is done.
            const AveragedBlock block{
                in,
                column,
                row,
                plane,
                s,
                channels,
                bytes,
                used,
                src.h,
                dst.w,
                narrowSums,
                pixels_ + int64_t{dst.y - bufferRect_.y} * rowStride_ + int64_t{dst.x - bufferRect_.x} * pixelStride_,
                rowStride_,
                pixelStride_,
                channelStride_};
            fxcommon::ForEachBand(dst.h, kAveragedBandRows, [&block](int64_t firstRow, int64_t endRow) {
                AverageBlockRows(block, firstRow, endRow);
            });
        }
    return true;
}

bool PreviewBufferPS::ReadMask()
{
    if (transparency_)
        return ReadTransparency();
    if (!record_->haveMask) {
        // Full coverage; the row padding too, so whole rows can be used as they are.
        std::memset(pixels_, 255, static_cast<size_t>(byteSize_));
        return true;
    }
    if (averaging_ && scale_ != 1)
        return ReadAveraged(true);
    return ReadSelection();
}

bool PreviewBufferPS::ReadTransparency()
{
    SetHostInRect(record_, bufferRect_);
    record_->inputRate = RateOf(scale_);
    record_->inputPadding = 0;
    record_->inLoPlane = record_->inHiPlane = record_->inLayerPlanes;
    SetHostMaskRect(record_, IPMRect{bufferRect_.x, bufferRect_.y, 0, 0});
    record_->maskRate = RateOf(scale_);
    record_->maskPadding = 0;
    if (!Advance() || !record_->inData)
        return false;
    const auto* in = static_cast<const uint8_t*>(record_->inData);
    const int32_t bytes = transparencyBytes_;
    for (int32_t y = 0; y < bufferRect_.h; ++y) {
        const uint8_t* src = in + int64_t{y} * record_->inRowBytes;
        uint8_t* dst = pixels_ + int64_t{y} * rowStride_;
        for (int32_t x = 0; x < bufferRect_.w; ++x) {
            uint32_t v = LoadSample(src + int64_t{x} * bytes, bytes);
            if (bytes == 2)
                v = std::min<uint32_t>(v * 255u / 32768u, 255u);
            dst[x] = static_cast<uint8_t>(v);
        }
    }
    return true;
}

bool PreviewBufferPS::ReadSelection()
{
    SetHostInRect(record_, IPMRect{bufferRect_.x, bufferRect_.y, 0, 0});
    record_->inputRate = RateOf(scale_);
    record_->inputPadding = 0;
    record_->inLoPlane = record_->inHiPlane = 0;
    SetHostMaskRect(record_, bufferRect_);
    record_->maskRate = RateOf(scale_);
    record_->maskPadding = 0;
    if (!Advance() || !record_->maskData)
        return false;
    const auto* in = static_cast<const uint8_t*>(record_->maskData);
    for (int32_t y = 0; y < bufferRect_.h; ++y)
        std::memcpy(pixels_ + int64_t{y} * rowStride_, in + int64_t{y} * record_->maskRowBytes,
                    static_cast<size_t>(bufferRect_.w));
    return true;
}

}  // namespace fxsuite
