/*
 * Translates between the x, y, width, height rectangles of the callers and the edge rectangles of
 * the filter record, in their 16-bit or 32-bit form. Getters send the edges through FromEdges,
 * while setters share SetRect, which computes the edges once and writes a single form. Reading the
 * 32-bit fields needs only the big-document record, but writing them also needs its flag, so
 * SetBigDocumentCoordinates has to run before a setter whose values belong there.
 */
#include "HostRects.h"

namespace fxsuite {

namespace {

IPMRect FromEdges(int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    // Edges of a damaged record may be far apart: the difference wraps
    // rather than overflowing.
    return IPMRect{left, top, static_cast<int32_t>(static_cast<uint32_t>(right) - static_cast<uint32_t>(left)),
                   static_cast<int32_t>(static_cast<uint32_t>(bottom) - static_cast<uint32_t>(top))};
}

VRect ToEdges(const IPMRect& r)
{
    return VRect{r.y, r.x, static_cast<int32_t>(static_cast<uint32_t>(r.y) + static_cast<uint32_t>(r.h)),
                 static_cast<int32_t>(static_cast<uint32_t>(r.x) + static_cast<uint32_t>(r.w))};
}

// Keeps the low 16 bits and reads them as signed: 40000 becomes -25536 and 70000 becomes 4464.
int16_t Cut16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu)); }

// Any non-zero flag counts, not just the 1 that SetBigDocumentCoordinates writes.
bool Writes32(const FilterRecord* record)
{
    return record->bigDocumentData && record->bigDocumentData->PluginUsing32BitCoordinates != 0;
}

// The member pointers name the matching 32-bit and 16-bit fields, so the three setters share one
// choice of form.
void SetRect(FilterRecord* record, const IPMRect& rect, VRect BigDocumentStruct::*big, Rect FilterRecord::*small)
{
    if (!record)
        return;
    // Position plus size gives the far edges: {100, 50, 200, 10} becomes top 50, left 100, bottom
    // 60, right 300.
    const VRect e = ToEdges(rect);
    if (Writes32(record)) {
        record->bigDocumentData->*big = e;
    } else {
        record->*small = Rect{Cut16(e.top), Cut16(e.left), Cut16(e.bottom), Cut16(e.right)};
    }
}

}  // namespace

void SetBigDocumentCoordinates(FilterRecord* record, bool on)
{
    if (record && record->bigDocumentData)
        record->bigDocumentData->PluginUsing32BitCoordinates = on ? 1 : 0;
}

IPMSize GetHostImageSize(const FilterRecord* record)
{
    if (!record)
        return IPMSize{0, 0};
    if (record->bigDocumentData)
        return IPMSize{record->bigDocumentData->imageSize32.h, record->bigDocumentData->imageSize32.v};
    return IPMSize{record->imageSize.h, record->imageSize.v};
}

IPMRect GetHostFilterRect(const FilterRecord* record)
{
    if (!record)
        return IPMRect{0, 0, 0, 0};
    if (record->bigDocumentData) {
        const VRect& r = record->bigDocumentData->filterRect32;
        return FromEdges(r.top, r.left, r.bottom, r.right);
    }
    const Rect& r = record->filterRect;
    return FromEdges(r.top, r.left, r.bottom, r.right);
}

void SetHostInRect(FilterRecord* record, const IPMRect& rect)
{
    SetRect(record, rect, &BigDocumentStruct::inRect32, &FilterRecord::inRect);
}

void SetHostOutRect(FilterRecord* record, const IPMRect& rect)
{
    SetRect(record, rect, &BigDocumentStruct::outRect32, &FilterRecord::outRect);
}

void SetHostMaskRect(FilterRecord* record, const IPMRect& rect)
{
    SetRect(record, rect, &BigDocumentStruct::maskRect32, &FilterRecord::maskRect);
}

}  // namespace fxsuite
