/*
 * Copies a rectangle between two images by walking the tiles of the destination. The entry point
 * checks rectangles, planes and depths before it asks for a tile, then clips the region to each
 * destination tile and shifts that piece back into source coordinates. A piece is copied row by
 * row with memcpy when both sides allow it; otherwise it goes to a kernel chosen by CPU path,
 * sample sizes and mask. The kernels read through RegionReader, so the source may be tiled
 * differently from the destination.
 */
#include "RegionCopy.h"

#include "PlanarRowWriter.h"
#include "RegionReader.h"
#include "SelectImplementation.h"
#include "StoreForm.h"
#include "TileCacheReader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace fxsuite {

namespace {

// Widening puts the byte in the high half and leaves the low half zero, so 255 becomes 65280, not
// 65535. Narrowing drops the low byte without rounding, so 511 becomes 1. A value widened and then
// narrowed comes back unchanged.
template <class Src, class Dst>
inline Dst Convert(Src v)
{
    if constexpr (sizeof(Src) == sizeof(Dst))
        return v;
    else if constexpr (sizeof(Src) == 1)
        return static_cast<Dst>(v << 8);
    else
        return static_cast<Dst>(v >> 8);
}

constexpr int kChunk = 256;

// One plane, sample by sample through the windowed reader.
template <class Path, class Src, class Dst>
void CopyPlaneKernel(IPMImage* src, IPMImage* dst, const IPMRect& piece, IPMPoint point, int plane)
{
    RegionReader<Path, 1> reader(src, &piece);
    const IPMRect dstRect{point.x, point.y, piece.w, piece.h};
    TileCacheReader out(dst, &dstRect);
    for (int32_t j = 0; j < piece.h; ++j) {
        reader.BeginRow(piece.x, piece.y + j);
        const IPMRect one{point.x, point.y + j, 1, 1};
        if constexpr (sizeof(Dst) == 1)
            out.Seek8(point.x, point.y + j, &one);
        else
            out.Seek(point.x, point.y + j, &one);
        for (int32_t i = 0; i < piece.w; ++i) {
            uint8_t* p = out.Pointer();
            // With no address to write to, the rest of this row is skipped. The next row starts
            // clean, because BeginRow and the seek set both positions afresh.
            if (!p)
                break;
            const Dst v = Convert<Src, Dst>(reader.template Sample<Src>(plane));
            std::memcpy(p + static_cast<int64_t>(plane) * out.PlaneStride(), &v, sizeof(Dst));
            reader.Next();
            if constexpr (sizeof(Dst) == 1)
                out.Advance8();
            else
                out.Advance();
        }
    }
}

// All three planes through the batching writer.
template <class Path, class Src, class Dst>
void CopyPlanarKernel(IPMImage* src, IPMImage* dst, const IPMRect& piece, IPMPoint point)
{
    RegionReader<Path, 3> reader(src, &piece);
    const IPMRect dstRect{point.x, point.y, piece.w, piece.h};
    PlanarRowWriter<Dst, Path> writer(dst, &dstRect);
    Src in[3][kChunk];
    Dst conv[3][kChunk];
    Src* inRows[3] = {in[0], in[1], in[2]};
    // For equal sample sizes the writer is fed straight from the read buffer and conv stays
    // unused; otherwise it is fed from conv, which must be filled before each PutRow.
    const Dst* outRows[3];
    for (int k = 0; k < 3; ++k) {
        if constexpr (sizeof(Src) == sizeof(Dst))
            outRows[k] = in[k];
        else
            outRows[k] = conv[k];
    }
    for (int32_t j = 0; j < piece.h; ++j) {
        reader.BeginRow(piece.x, piece.y + j);
        writer.Seek(point.x, point.y + j);
        // Reader and writer both keep their place between chunks, so neither seeks within a row. A
        // row of 600 samples goes through as 256, 256 and 88.
        for (int32_t i = 0; i < piece.w; i += kChunk) {
            const int n = static_cast<int>(std::min<int64_t>(kChunk, int64_t{piece.w} - i));
            reader.Read(inRows, 3, n);
            if constexpr (sizeof(Src) != sizeof(Dst)) {
                for (int k = 0; k < 3; ++k)
                    for (int s = 0; s < n; ++s)
                        conv[k][s] = Convert<Src, Dst>(in[k][s]);
            }
            writer.PutRow(outRows, n);
        }
    }
    // The writer batches samples across calls, so this must follow the last PutRow.
    writer.Finish();
}

// The comparison with kAllPlanes is exact. Mask 15 therefore goes plane by plane, where its extra
// bit matches no plane, and stores the same samples as mask 7.
template <class Path, class Src, class Dst>
void CopyRegionKernel(IPMImage* src, IPMImage* dst, const IPMRect& piece, IPMPoint point, uint32_t mask)
{
    if (mask == kAllPlanes && src->type != kIPMImageSingle) {
        CopyPlanarKernel<Path, Src, Dst>(src, dst, piece, point);
        return;
    }
    for (int plane = 0; plane < 3; ++plane)
        if (mask & (1u << plane))
            CopyPlaneKernel<Path, Src, Dst>(src, dst, piece, point, plane);
}

// Turns the run-time sample sizes into template arguments. Any size other than 1 is taken as 2, so
// the caller must have refused a size of 0 already.
template <class Path>
void CopyPiece(IPMImage* src, IPMImage* dst, const IPMRect& piece, IPMPoint point, uint32_t mask, int32_t srcBytes,
               int32_t dstBytes)
{
    if (srcBytes == 1 && dstBytes == 1)
        CopyRegionKernel<Path, uint8_t, uint8_t>(src, dst, piece, point, mask);
    else if (srcBytes == 1)
        CopyRegionKernel<Path, uint8_t, uint16_t>(src, dst, piece, point, mask);
    else if (dstBytes == 1)
        CopyRegionKernel<Path, uint16_t, uint8_t>(src, dst, piece, point, mask);
    else
        CopyRegionKernel<Path, uint16_t, uint16_t>(src, dst, piece, point, mask);
}

// Both sides plain one-tile images of one sample size, all three planes, in
// memory that does not overlap: each row of each plane is one memcpy, the
// same bytes the kernels store, without staging them.
bool CopyRowsDirectly(const IPMImage* src, const TileInfo& to, const IPMRect& piece, IPMPoint point, uint32_t mask,
                      int32_t bytes)
{
    // This path reads data[0] without requesting a source tile, which holds only for an image that
    // uses the stock RequestTile. The caller makes the same test on the destination.
    if (mask != kAllPlanes || src->type == kIPMImageSingle || src->channels < 3 || src->tileCount != 1 ||
        src->ops->RequestTile != ImageRequestTile || !src->data[0] || !to.data)
        return false;
    // No edge samples are repeated here as RegionReader would do, so the piece has to lie wholly
    // inside the source tile.
    const IPMRect& tile = src->rects[0];
    if (piece.x < tile.x || piece.y < tile.y || int64_t{piece.x} + piece.w > int64_t{tile.x} + tile.w ||
        int64_t{piece.y} + piece.h > int64_t{tile.y} + tile.h)
        return false;
    const int64_t srcRow = src->rowStride[0], srcPlane = src->planeStride[0];
    const int64_t dstRow = to.rowStride, dstPlane = to.planeStride;
    const size_t rowBytes = static_cast<size_t>(piece.w) * static_cast<size_t>(bytes);
    const uint8_t* from = src->data[0] + (int64_t{piece.y} - tile.y) * srcRow + (int64_t{piece.x} - tile.x) * bytes;
    uint8_t* into = to.data + (int64_t{point.y} - to.y) * dstRow + (int64_t{point.x} - to.x) * bytes;
    // Lowest and highest byte each side touches; steps may be of either sign.
    auto span = [&](const uint8_t* first, int64_t row, int64_t plane) {
        // Offsets from the first byte to the last row and to plane 2. For 4 rows of 10 bytes, row
        // step 16 and plane step 64, the span is first to first + 48 + 128 + 10. With a row step
        // of -16 it runs from first - 48 to first + 138.
        const int64_t rows = int64_t{piece.h - 1} * row, planes = 2 * plane;
        const uint8_t* lo = first + std::min<int64_t>(rows, 0) + std::min<int64_t>(planes, 0);
        const uint8_t* hi = first + std::max<int64_t>(rows, 0) + std::max<int64_t>(planes, 0) + rowBytes;
        return std::pair<uintptr_t, uintptr_t>(reinterpret_cast<uintptr_t>(lo), reinterpret_cast<uintptr_t>(hi));
    };
    const auto a = span(from, srcRow, srcPlane), b = span(into, dstRow, dstPlane);
    // The ranges are half-open, so blocks that merely touch do not count as overlapping.
    // Interleaved rows do count even if no byte is shared; the kernels then do the copy.
    if (a.first < b.second && b.first < a.second)
        return false;
    for (int k = 0; k < 3; ++k)
        for (int32_t j = 0; j < piece.h; ++j)
            std::memcpy(into + k * dstPlane + j * dstRow, from + k * srcPlane + j * srcRow, rowBytes);
    return true;
}

// Tests the last covered position in 64 bits, so a large origin plus size cannot wrap. Origin 5
// and size 5 fit a limit of 10, since 9 < 10; size 6 does not.
bool LeavesImage(int32_t origin, int32_t size, int32_t limit)
{
    return origin < 0 || int64_t{origin} + size - 1 >= limit;
}

}  // namespace

int32_t SampleBytesOfDepth(int32_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 8:
    case 24: return 1;
    case 16:
    case 48: return 2;
    default: return 0;
    }
}

int32_t CopyImageRegionTo(IPMImage* src, IPMImage* dst, const IPMRect* r, const IPMPoint* p, uint32_t mask)
{
    return CopyImageRegionToOnPath(SelectImplementation(), src, dst, r, p, mask);
}

int32_t CopyImageRegionToOnPath(int32_t kind, IPMImage* src, IPMImage* dst, const IPMRect* r, const IPMPoint* p,
                                uint32_t mask)
{
    // The order of these checks decides the result. Bounds and planes come first, so a rect
    // outside its image gives 80 even with mask 0. Depth comes last, so an empty request succeeds
    // on an unsupported depth.
    if (LeavesImage(r->x, r->w, src->width) || LeavesImage(p->x, r->w, dst->width) ||
        LeavesImage(r->y, r->h, src->height) || LeavesImage(p->y, r->h, dst->height))
        return kImageRectOutside;
    // Every bit but the lowest is refused for a single-channel source, even bit 8, which selects
    // no plane.
    if (src->type == kIPMImageSingle && (mask & ~kPlane0) != 0)
        return kImageRectOutside;
    for (int plane = 0; plane < 3; ++plane)
        if ((mask & (1u << plane)) && dst->channels <= plane)
            return kImageRectOutside;
    if (mask == 0 || r->w <= 0 || r->h <= 0)
        return kImageOK;

    const int32_t srcBytes = SampleBytesOfDepth(src->bitsPerPixel);
    const int32_t dstBytes = SampleBytesOfDepth(dst->bitsPerPixel);
    if (srcBytes == 0 || dstBytes == 0)
        return kImageBadDepth;

    const int64_t right = int64_t{p->x} + r->w;   // one past the last column
    const int64_t bottom = int64_t{p->y} + r->h;  // one past the last row
    int32_t cy = p->y;
    while (cy < bottom) {
        int32_t cx = p->x;
        int32_t nextRow = cy;
        while (cx < right) {
            TileHandle handle;
            const IPMRect at{cx, cy, 1, 1};
            dst->ops->RequestTile(dst, &at, kTileModeWrite, &handle);
            // Tiles visited earlier in the walk have already been written when this is returned.
            if (!handle.info) {
                dst->ops->ReleaseTile(dst, &handle);
                return kImageRectOutside;  // the destination holds no tile there
            }
            // The tile's position also drives the walk after the handle is released, so it is
            // copied out of the handle first.
            const TileInfo tile = handle.info[0];
            IPMRect piece{cx, cy, static_cast<int32_t>(right - cx), static_cast<int32_t>(bottom - cy)};
            const IPMRect tileRect{tile.x, tile.y, tile.w, tile.h};
            ClipRectToRect(&piece, &tileRect);
            const IPMPoint point{piece.x, piece.y};
            // The piece was clipped in destination coordinates; this moves it to the source. With
            // r at 0 and p at 5, destination column 8 is read from source column 3.
            piece.x = piece.x + (r->x - p->x);
            piece.y = piece.y + (r->y - p->y);
            // The row copy takes a single sample size, so the sizes are compared first. When it
            // declines it has written nothing, and the kernels do the whole piece.
            if (srcBytes != dstBytes || dst->ops->RequestTile != ImageRequestTile ||
                !CopyRowsDirectly(src, tile, piece, point, mask, srcBytes))
                WithStoreForm(kind, [&](auto path) {
                    CopyPiece<decltype(path)>(src, dst, piece, point, mask, srcBytes, dstBytes);
                });
            dst->ops->ReleaseTile(dst, &handle);
            // The walk moves on only if the tile returned contains (cx, cy). The next row comes
            // from the last tile visited, so tiles side by side must share a bottom edge.
            cx = tile.x + tile.w;
            nextRow = tile.y + tile.h;
        }
        cy = nextRow;
    }
    return kImageOK;
}

int32_t CopyImageRegion(IPMImage* source, IPMImage* destination, const IPMRect* r, uint32_t mask)
{
    // This comes before every check, so even a rect outside the image gives 0 here.
    if (source == destination)
        return kImageOK;
    const IPMPoint p{r->x, r->y};
    return CopyImageRegionTo(source, destination, r, &p, mask);
}

}  // namespace fxsuite
