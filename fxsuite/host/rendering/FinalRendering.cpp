/*
 * Renders the selected filter over the host's filter rectangle, tile by tile. ApplyFilterToImage
 * first runs a preparation pass on a reduced copy, then sets up the host's record once and walks
 * the grid, leaving each tile to RenderOneTile. That function asks the host for pixels, brings
 * them into aligned RGB planes where needed, renders, and copies the result back only after
 * success. An empty TileAllocation is the signal, shared by the copy functions, that the host's
 * own memory is in use. The first tile that fails, or an abort, ends the run with a cancel result.
 */
#include "FinalRendering.h"

#include "imaging/hostservices/ColourConverterPS.h"
#include "params/DynamicParameters.h"
#include "imaging/preview/FilterData.h"
#include "HostImageModes.h"
#include "imaging/hostservices/HostRects.h"
#include "host/filterobject/IPMFilterObject.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/services/IPMHost.h"
#include "host/call/PluginCallState.h"
#include "imaging/preview/PreviewBufferPS.h"

#include "host/filterobject/TileTransfer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace fxsuite {

namespace {

constexpr int32_t kAlignment = 16;
constexpr int32_t kPlanarLayout = piLayoutPlanesRowsColumns;
constexpr int32_t kPreparationScale = 8;

bool IsRGBMode(int32_t mode) { return mode == plugInModeRGBColor || mode == plugInModeRGB48; }

int32_t SampleKind(int32_t bytesPerSample) { return bytesPerSample == 1 ? kSampleKind8 : kSampleKind16; }

// With the start, the row step and the plane step all multiples of 16, every row of every plane
// starts on a 16-byte boundary.
bool Aligned(const void* data, int32_t rowBytes, int32_t planeBytes)
{
    return reinterpret_cast<uintptr_t>(data) % kAlignment == 0 && rowBytes % kAlignment == 0 &&
           planeBytes % kAlignment == 0;
}

// Allocates bytes (which include kAlignment - 1 to spare) and answers the aligned start.
uint8_t* AllocateAligned(int64_t bytes, TileAllocation* allocation)
{
    // The nothrow form turns a failed allocation into a null pointer, which callers report as
    // false instead of letting an exception out.
    allocation->reset(new (std::nothrow) uint8_t[size_t(bytes)]);
    if (!*allocation)
        return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(allocation->get());
    // A start 5 bytes past a boundary moves on by 11. The outer remainder turns a step of 16 into
    // 0 when the start is already aligned, which matters because only 15 bytes are spare. The
    // allocation keeps the original pointer, the one delete[] needs.
    return allocation->get() + (kAlignment - start % kAlignment) % kAlignment;
}

// Sample by sample, for any steps on either side.
void CopySamples(const IPMSize& size, int32_t bytesPerSample, const TileBuffer& from, const TileBuffer& to)
{
    // Rows go to several threads, so the rows of `to` must not overlap. Offsets are built from p
    // and y in 64 bits, which keeps p * planeBytes from overflowing.
    ForEachPlaneRow(3, size.height, [&](int64_t p, int64_t y) {
        const uint8_t* src = static_cast<const uint8_t*>(from.data) + p * from.planeBytes + y * from.rowBytes;
        uint8_t* dst = static_cast<uint8_t*>(to.data) + p * to.planeBytes + y * to.rowBytes;
        for (int32_t x = 0; x < size.width; ++x)
            std::memcpy(dst + int64_t{x} * to.columnBytes, src + int64_t{x} * from.columnBytes, size_t(bytesPerSample));
    });
}

// Planar rows: exactly width x sample bytes for height rows of each plane,
// whatever the host's rows and planes hold beyond them.
void CopyPlanarRows(const IPMSize& size, int32_t bytesPerSample, const TileBuffer& from, const TileBuffer& to)
{
    const size_t rowLength = size_t(size.width) * size_t(bytesPerSample);
    ForEachPlaneRow(3, size.height, [&](int64_t p, int64_t y) {
        // Padding in the destination rows is never written, so host bytes beyond the tile's width
        // keep their values on the way out.
        std::memcpy(static_cast<uint8_t*>(to.data) + p * to.planeBytes + y * to.rowBytes,
                    static_cast<const uint8_t*>(from.data) + p * from.planeBytes + y * from.rowBytes, rowLength);
    });
}

// In the interleaved layout hosts may leave steps out.
void FillInterleavedSteps(int32_t width, int32_t bytesPerSample, int32_t channels, TileBuffer* buffer)
{
    // A missing plane step means that a pixel's samples lie side by side, one sample apart.
    if (channels > 1 && buffer->planeBytes == 0)
        buffer->planeBytes = bytesPerSample;
    // A column step that would carry the row past rowBytes cannot be right and is replaced by the
    // packed step. For 40 pixels of 8-bit CMYK in rows of 160 bytes, a step of 8 would need 320
    // bytes, so it becomes 4.
    if (buffer->columnBytes == 0 || int64_t{buffer->columnBytes} * width > buffer->rowBytes)
        buffer->columnBytes = bytesPerSample * channels;
}

}  // namespace

bool ComputeTileGrid(const IPMRect& rect, TileGrid* grid)
{
    if (rect.w <= 0 || rect.h <= 0)
        return false;
    // Both divisions round up: a width of 1025 gives (1025 + 1023) / 1024 = 2 columns, then tiles
    // of (1025 + 1) / 2 = 513 pixels, the last one clipped to 512. The sums are taken in 64 bits
    // because a width near INT32_MAX would overflow when 1023 is added.
    const int32_t columns = int32_t((int64_t{rect.w} + TileGrid::kMaxTileSize - 1) / TileGrid::kMaxTileSize);
    const int32_t rows = int32_t((int64_t{rect.h} + TileGrid::kMaxTileSize - 1) / TileGrid::kMaxTileSize);
    grid->columns = columns;
    grid->rows = rows;
    grid->tileWidth = int32_t((int64_t{rect.w} + columns - 1) / columns);
    grid->tileHeight = int32_t((int64_t{rect.h} + rows - 1) / rows);
    return true;
}

IPMRect GetTileRect(const IPMRect& rect, const TileGrid& grid, int32_t row, int32_t column)
{
    const int64_t x = int64_t{rect.x} + int64_t{column} * grid.tileWidth;
    const int64_t y = int64_t{rect.y} + int64_t{row} * grid.tileHeight;
    // The end is clipped to the rectangle, which shortens the last column. A column or row outside
    // the grid gives a size of zero, not a negative one.
    const int64_t right = std::min(x + grid.tileWidth, int64_t{rect.x} + rect.w);
    const int64_t bottom = std::min(y + grid.tileHeight, int64_t{rect.y} + rect.h);
    return IPMRect{int32_t(x), int32_t(y), int32_t(std::max<int64_t>(right - x, 0)),
                   int32_t(std::max<int64_t>(bottom - y, 0))};
}

bool PrepareOutputBuffer(const IPMSize& size, int32_t mode, int32_t layout, TileBuffer* buffer,
                         TileAllocation* allocation)
{
    // Cleared before anything else, since callers read an empty allocation as "rendered in the
    // host's memory". A block left from an earlier tile would otherwise be copied out.
    allocation->reset();
    // Without data there is nothing to render into; the buffer stays as it is and this still
    // counts as success.
    if (!buffer->data)
        return true;
    int32_t bytesPerSample = 0;
    HostImageModeInfo(mode, &bytesPerSample, nullptr, nullptr);
    if (IsRGBMode(mode) && layout == kPlanarLayout) {
        if (Aligned(buffer->data, buffer->rowBytes, buffer->planeBytes))
            return true;
    }
    int32_t column = 0, row = 0, plane = 0, total = 0;
    // Three planes whatever the mode, because the effect works in RGB: a four-channel CMYK tile
    // also gets three. Fails for sizes whose byte counts do not fit, before the buffer has been
    // changed.
    if (!PlanarBufferLayout(size, 3, bytesPerSample, &column, &row, &plane, &total, kAlignment))
        return false;
    // The total already includes the 15 spare bytes that AllocateAligned relies on.
    uint8_t* data = AllocateAligned(total, allocation);
    if (!data)
        return false;
    // The planar RGB case keeps the host's column step, which is the sample size there.
    if (!(IsRGBMode(mode) && layout == kPlanarLayout))
        buffer->columnBytes = column;
    buffer->rowBytes = row;
    buffer->planeBytes = plane;
    buffer->data = data;
    return true;
}

bool CopyHostTileIn(const IPMSize& size, int32_t mode, int32_t layout, TileBuffer* buffer, TileAllocation* allocation,
                    ColourConverter* converter)
{
    // PrepareOutputBuffer repoints *buffer at the new planes, so the host's steps and address have
    // to be saved first. They are the source of the copy and what is restored on failure.
    const TileBuffer host = *buffer;
    if (!PrepareOutputBuffer(size, mode, layout, buffer, allocation))
        return false;
    // No allocation means the host's memory serves as it stands, or that there was no data.
    if (!*allocation)
        return true;
    int32_t bytesPerSample = 0, colourModel = 0;
    HostImageModeInfo(mode, &bytesPerSample, nullptr, &colourModel);
    if (!IsRGBMode(mode)) {
        // Unconverted, the planes hold nothing the effect may read.
        if (!converter ||
            !converter->ToRGB(size.width, size.height, colourModel, SampleKind(bytesPerSample), host.columnBytes,
                              host.rowBytes, host.planeBytes, host.data, SampleKind(bytesPerSample),
                              buffer->columnBytes, buffer->rowBytes, buffer->planeBytes, buffer->data)) {
            // Undoes PrepareOutputBuffer, so that the caller is not left with a buffer pointing
            // into freed memory.
            allocation->reset();
            *buffer = host;
            return false;
        }
    } else if (layout == kPlanarLayout) {
        CopyPlanarRows(size, bytesPerSample, host, *buffer);
    } else {
        CopySamples(size, bytesPerSample, host, *buffer);
    }
    return true;
}

bool CopyHostTileOut(const IPMSize& size, int32_t mode, int32_t layout, const TileBuffer& internal,
                     TileAllocation* allocation, const TileBuffer& host, ColourConverter* converter)
{
    // The effect wrote straight into the host's memory, so the result is already there.
    if (!*allocation)
        return true;
    int32_t bytesPerSample = 0, colourModel = 0;
    HostImageModeInfo(mode, &bytesPerSample, nullptr, &colourModel);
    bool written = true;
    if (host.data) {
        if (!IsRGBMode(mode)) {
            // A missing converter counts as a failed conversion here, just as on the way in.
            written = converter && converter->FromRGB(size.width, size.height, colourModel, SampleKind(bytesPerSample),
                                                      internal.columnBytes, internal.rowBytes, internal.planeBytes,
                                                      internal.data, SampleKind(bytesPerSample), host.columnBytes,
                                                      host.rowBytes, host.planeBytes, host.data);
        } else if (layout == kPlanarLayout) {
            CopyPlanarRows(size, bytesPerSample, internal, host);
        } else {
            CopySamples(size, bytesPerSample, internal, host);
        }
    }
    // The block is freed whether or not the conversion worked; after this call `internal` points
    // at freed memory.
    allocation->reset();
    return written;
}

namespace {

// One tile: request, read in, render, write out. False when the tile could
// not be had, converted or rendered; the host's output is then left as it was.
bool RenderOneTile(FilterRecord* record, IPMFilterObject* filter, FilterData* data, const IPMRect& tile, int32_t layout,
                   int32_t bytesPerSample, int32_t channels, ColourConverter* converter)
{
    // The source rectangle is the effect's to choose and may differ from the tile, which is why
    // input and output carry separate sizes from here on.
    IPMRect source{};
    filter->GetSourceRect(&source, tile, 1);
    SetHostInRect(record, source);
    SetHostOutRect(record, tile);
    // Both rectangles must be in the record before this call, as the host sets the data pointers
    // and steps for them during it.
    if (record->advanceState() != noErr)
        return false;
    if (!record->inData || !record->outData)
        return false;

    // Read only after advanceState, and again for each tile, because the host may deliver another
    // address or other steps every time.
    TileBuffer in{record->inColumnBytes, record->inRowBytes, record->inPlaneBytes, record->inData};
    TileBuffer out{record->outColumnBytes, record->outRowBytes, record->outPlaneBytes, record->outData};
    // A host that leaves the steps out delivers the traditional layout, whatever was asked for.
    if (in.columnBytes == 0 || out.columnBytes == 0)
        layout = piLayoutTraditional;
    if (layout == piLayoutTraditional) {
        FillInterleavedSteps(source.w, bytesPerSample, channels, &in);
        FillInterleavedSteps(tile.w, bytesPerSample, channels, &out);
    }
    // Taken after the missing steps are filled in and before PrepareOutputBuffer repoints `out`;
    // CopyHostTileOut needs exactly this state to write back.
    const TileBuffer hostOut = out;
    const int32_t mode = record->imageMode;

    // Planar RGB is rendered from and into the host's memory whatever its
    // steps: RenderTile copies only what its kernels cannot read in place and
    // writes the result through a block it keeps between tiles, so no tile
    // of fresh memory is taken and copied here.
    if (IsRGBMode(mode) && layout == kPlanarLayout)
        return filter->RenderTile(1, source, in.columnBytes, in.rowBytes, in.planeBytes, in.data, tile, out.columnBytes,
                                  out.rowBytes, out.planeBytes, out.data, data) == 0;

    TileAllocation inAllocation, outAllocation;
    if (!CopyHostTileIn(IPMSize{source.w, source.h}, mode, layout, &in, &inAllocation, converter))
        return false;
    if (!PrepareOutputBuffer(IPMSize{tile.w, tile.h}, mode, layout, &out, &outAllocation))
        return false;
    // A tile of our own is copied out only after a good render, so the effect may write into it.
    const int32_t status =
        outAllocation ? filter->RenderTileIntoScratch(source, in.columnBytes, in.rowBytes, in.planeBytes, in.data, tile,
                                                      out.columnBytes, out.rowBytes, out.planeBytes, out.data)
                      : filter->RenderTile(1, source, in.columnBytes, in.rowBytes, in.planeBytes, in.data, tile,
                                           out.columnBytes, out.rowBytes, out.planeBytes, out.data, data);
    // The input copy has served its purpose and is freed before the write-back, which lowers the
    // peak memory of a tile.
    inAllocation.reset();
    // Returning here drops outAllocation uncopied, which is how a failed render leaves the host's
    // pixels alone.
    if (status != 0)
        return false;
    return CopyHostTileOut(IPMSize{tile.w, tile.h}, mode, layout, out, &outAllocation, hostOut, converter);
}

}  // namespace

void ApplyFilterToImage(IPMHostFilterRegistry* registry, bool refuseUnfit)
{
    PluginCallState& call = CurrentCall();
    FilterRecord* record = call.Filter();
    // These early returns leave the host's result field as it was; only the missing advanceState
    // below is reported as an error.
    if (!registry || !record || !call.parameters)
        return;
    const wxString name = call.parameters->GetStringOrEmpty("SelectedFilter");
    if (name.empty())
        return;
    IPMFilterObject* filter = registry->GetFilterObject(name);
    if (!filter)
        return;
    if (!record->advanceState) {
        call.SetResult(filterBadParameters);
        return;
    }

    const IPMRect rect = GetHostFilterRect(record);
    TileGrid grid;
    if (!ComputeTileGrid(rect, &grid))
        return;

    // Preparation pass at 1:8: parameters handed to the effect, control-point colours sampled.
    int32_t layout = filter->WantedLayout();
    // The source rectangle at 1:8, so the reduced copy covers what the effect reads for the whole
    // filter rectangle.
    IPMRect preparation{};
    filter->GetSourceRect(&preparation, rect, kPreparationScale);
    // Declared outside the block because a converter made for the preparation pass goes on to
    // serve the tiles.
    std::unique_ptr<ColourConverterPS> converter;
    {
        // Full-resolution host tiles averaged down, not the host's subsampling.
        PreviewBufferPS buffer(preparation, kPreparationScale, layout, record->imageMode, record, true);
        if (!filter->IsNativeMode(record->imageMode)) {
            converter = std::make_unique<ColourConverterPS>(record);
            buffer.SetSecondMode(filter->GetImageMode(), converter.get());
        }
        // Without it the effect would render with parameters it was never given. It also
        // fails when the host will not convert the 1:8 copy into the working mode.
        IPMHostFilterEntry* entry = registry->GetEntry(name);
        // Forgetting earlier mismatches before PrepareRun makes FirstKindMismatch below speak for
        // this run alone. Either pointer may be null, and then nothing counts as unfit.
        IPMHost* host = entry ? entry->GetHost() : nullptr;
        if (host)
            host->ForgetKindMismatch();
        const bool prepared = filter->PrepareRun(&buffer, 0) == 0;
        const bool unfit = host && host->FirstKindMismatch();
        // Without refuseUnfit a mismatch alone does not stop the run; it only decides which error
        // a failed preparation reports.
        if (!prepared || (refuseUnfit && unfit)) {
            // A value of the wrong kind is the caller's bad parameter, not a cancel.
            call.SetResult(unfit ? filterBadParameters : userCanceledErr);
            return;
        }
    }

    int32_t bytesPerSample = 0, channels = 0;
    HostImageModeInfo(record->imageMode, &bytesPerSample, &channels, nullptr);
    // Set after the preparation pass, which was handed the same record, and once for all tiles:
    // between requests RenderOneTile itself sets only the rectangles.
    record->inputRate = 1 << 16;
    record->maskRate = 1 << 16;
    record->inLoPlane = record->outLoPlane = 0;
    // Plane numbers count from 0 and the last is included, so four channels ask for 0 to 3.
    record->inHiPlane = record->outHiPlane = int16_t(channels - 1);
    // Asked again after PrepareRun, so the tiles follow the effect's current answer.
    layout = filter->WantedLayout();
    if (record->supportsAlternateLayouts)
        record->wantLayout = int16_t(layout);
    else
        layout = piLayoutTraditional;
    // An effect that is native in the host's mode got no converter above, yet RenderOneTile cannot
    // copy modes other than RGB without one.
    if (!converter)
        converter = std::make_unique<ColourConverterPS>(record);

    // The product is formed in 64 bits and capped, since the host's progress callback takes a
    // 32-bit total.
    const int32_t total = int32_t(std::min<int64_t>(int64_t{grid.columns} * grid.rows, INT32_MAX));
    if (record->progressProc)
        record->progressProc(0, total);
    // Made once and shared by every tile; Prepare has to run on it before the first tile is
    // rendered.
    std::unique_ptr<FilterData> data(filter->CreateFilterData(1));
    filter->Prepare(data.get());

    int32_t done = 0;
    for (int32_t row = 0; row < grid.rows; ++row) {
        for (int32_t column = 0; column < grid.columns; ++column) {
            const IPMRect tile = GetTileRect(rect, grid, row, column);
            const bool rendered =
                RenderOneTile(record, filter, data.get(), tile, layout, bytesPerSample, channels, converter.get());
            if (rendered) {
                ++done;
                if (record->progressProc)
                    record->progressProc(done, total);
            }
            // Polled after every tile, the last one included, so an abort at the very end still
            // reports a cancel although all tiles are written.
            const bool aborted = record->abortProc && record->abortProc();
            if (aborted || !rendered) {
                // Tiles finished before this point stay in the host's output; nothing here takes
                // them back.
                call.SetResult(userCanceledErr);
                return;
            }
        }
    }
}

}  // namespace fxsuite
