/*
 * Shows the effect's result on a sampled part of the image and lets the pointer drag that part
 * about. Fetch asks the host for samples and copies them into source and mask, Render copies the
 * visible part into output and runs the effect there, and Paint converts output to window colours.
 * LayOut sets the geometry these steps read, so it comes before a fetch, as does FreeBuffers.
 * Refresh and init events arrive at Process, which picks up a changed zoom ratio by itself. After
 * a failed fetch source stays null and the later steps return early.
 */
#include "SkinPreview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "DeviceContext.h"
#include "RectHelpers.h"

namespace singlefx {
namespace {

// One pointer shared by the module's previews, not a member. While it is null RunEffect returns at
// once and the preview shows the plain samples.
EffectOperation previewEffect = nullptr;

// Rect and Point get 16-bit values, so a number out of range sticks at the limit instead of
// wrapping: 40000 becomes 32767, not -25536.
int16_t Narrow(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

// One axis of the layout: where the zoomed image lies against the area.
struct AxisLayout {
    bool scrollable = false;
    bool windowed = false;
    int32_t fetchedLength = 0;
    int32_t fetchOrigin = 0;
    int32_t scroll = 0;
    int32_t displayOrigin = 0;
    int32_t shown = 0;
};

// Sorts an axis into three cases. With an area of 252 starting at 232, an image of 100 fits and is
// drawn from 232 + 76 = 308; one of 600 is fetched whole with a scroll of 174; one of 1008 exceeds
// 756, so 756 samples are fetched from 126 on with a scroll of 252. An image as long as the area
// counts as fitting.
AxisLayout LayAxis(int32_t areaStart, int32_t areaLength, int32_t imageStart, int32_t imageLength)
{
    AxisLayout axis;
    if (areaLength < imageLength) {
        axis.scrollable = true;
        axis.displayOrigin = areaStart;
        axis.shown = areaLength;
        // Wider than three areas: fetch only a window of three, centred.
        if (static_cast<int64_t>(areaLength) * 3 < imageLength) {
            axis.windowed = true;
            axis.fetchedLength = areaLength * 3;
            axis.fetchOrigin = imageStart + (imageLength - areaLength * 3) / 2;
        } else {
            axis.fetchedLength = imageLength;
            axis.fetchOrigin = imageStart;
        }
        axis.scroll = (axis.fetchedLength - areaLength) / 2;
    } else {
        // An empty or inverted rectangle gives length 0, which makes Fetch return before it asks
        // the host.
        axis.fetchedLength = imageLength > 0 ? imageLength : 0;
        axis.shown = axis.fetchedLength;
        axis.fetchOrigin = imageStart;
        axis.scroll = 0;
        axis.displayOrigin = areaStart + (areaLength - axis.fetchedLength) / 2;
    }
    return axis;
}

// std::clamp requires low <= high. When the range is empty, low wins.
int32_t Clamp(int32_t value, int32_t low, int32_t high) { return high < low ? low : std::clamp(value, low, high); }

Point MakePoint(int32_t h, int32_t v) { return Point{Narrow(v), Narrow(h)}; }

}  // namespace

void SkinPreview::SetEffect(EffectOperation processTile) { previewEffect = processTile; }

SkinPreview::SkinPreview(const SkinPlace& place, int32_t* zoomReference, PluginGlobals* globals, ParameterBlock* block)
    : SkinDragTracker(place, nullptr, OnDrag, nullptr, this),
      globals(globals),
      block(block),
      zoomReference(zoomReference)
{
    handlers[kSkinRefresh] = ProcessHandler;
    handlers[kSkinInit] = ProcessHandler;
    const int32_t left = AbsoluteX();
    const int32_t top = AbsoluteY();
    area = Rect{Narrow(top), Narrow(left), Narrow(WrapAdd(top, height)), Narrow(WrapAdd(left, width))};
    // LayOut comes first because Refetch requests the rectangle it computes. The host is called
    // during construction, so its record has to be in globals by then for anything to be fetched.
    LayOut(Zoom());
    Refetch();
}

// Destroying the buffers goes through globals, so globals has to outlive the preview.
SkinPreview::~SkinPreview() { FreeBuffers(); }

int32_t SkinPreview::FitZoom(const Rect& filterRect, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return 1;
    const double across = static_cast<double>(filterRect.right - filterRect.left) / width;
    const double down = static_cast<double>(filterRect.bottom - filterRect.top) / height;
    // The side that needs the stronger reduction decides. 5000 x 4000 in 252 x 218 gives 19.84 and
    // 18.35, and floor(19.84 + 0.5) = 20. The result can also round down and leave the image
    // larger than the area: 377 / 252 = 1.496 gives 1.
    const double ratio = std::floor(std::max(across, down) + 0.5);
    return ratio < 1.0 ? 1 : static_cast<int32_t>(std::min(ratio, 32767.0));
}

void SkinPreview::Reset()
{
    FreeBuffers();
    SkinDragTracker::Reset();
}

HWindow SkinPreview::GetWindow() const { return block != nullptr ? block->dialogWindow : nullptr; }

int32_t SkinPreview::Zoom() const
{
    // A ratio below 1 would divide by zero; it shows as 1:1.
    return zoomReference != nullptr && *zoomReference >= 1 ? *zoomReference : 1;
}

int32_t SkinPreview::Scale() const { return AtOrigin() ? 1 : zoomInEffect; }

bool SkinPreview::AtOrigin() const { return globals != nullptr && globals->sharpening; }

Rect SkinPreview::ZoomedFilterRect(int32_t zoom) const
{
    Rect rect{};
    if (globals != nullptr && globals->record != nullptr)
        rect = globals->record->filterRect;
    ScaleDownRect(rect, zoom, zoom);
    return rect;
}

void SkinPreview::LayOut(int32_t zoom)
{
    const Rect image = ZoomedFilterRect(zoom);
    const AxisLayout across = LayAxis(area.left, area.right - area.left, image.left, image.right - image.left);
    const AxisLayout down = LayAxis(area.top, area.bottom - area.top, image.top, image.bottom - image.top);
    scrollableX = across.scrollable;
    scrollableY = down.scrollable;
    windowedX = across.windowed;
    windowedY = down.windowed;
    fetched = Rect{0, 0, Narrow(down.fetchedLength), Narrow(across.fetchedLength)};
    fetchX = across.fetchOrigin;
    fetchY = down.fetchOrigin;
    scrollX = across.scroll;
    scrollY = down.scroll;
    originX = across.displayOrigin;
    originY = down.displayOrigin;
    shownWidth = across.shown;
    shownHeight = down.shown;
    dragX = 0;
    dragY = 0;
    // From here on Process and OnPaint take the ratio as handled, even if the fetch that follows
    // fails, so they do not ask the host again for the same ratio.
    zoomInEffect = zoom;
    UpdateDisplayRect();
}

void SkinPreview::UpdateDisplayRect()
{
    const int32_t left = scrollX - dragX;
    const int32_t top = scrollY - dragY;
    display = Rect{Narrow(top), Narrow(left), Narrow(top + shownHeight), Narrow(left + shownWidth)};
}

void SkinPreview::UpdateCentre()
{
    // Leaves the drag out, so it is right only once a drag has been committed or dropped.
    centreX = fetchX + scrollX + shownWidth / 2;
    centreY = fetchY + scrollY + shownHeight / 2;
}

void SkinPreview::Refetch()
{
    FreeBuffers();
    Fetch();
    Render();
    UpdateCentre();
}

// Keeps the same image point in the middle at the new ratio. For an image 2000 wide, centre 748 at
// 1:1 becomes 748 * 1 / 2 = 374 at 1:2; the window would start at 374 - 378 = -4, is held at 0,
// and the scroll becomes 374 - 126 = 248. Near an edge the clamps win over the centre.
void SkinPreview::Relayout()
{
    // Read before LayOut, which overwrites zoomInEffect.
    const int32_t oldZoom = zoomInEffect > 0 ? zoomInEffect : 1;
    const int32_t newZoom = Zoom();
    const auto carry = [&](int32_t centre) {
        return static_cast<int32_t>(static_cast<int64_t>(centre) * oldZoom / newZoom);
    };
    const int32_t carriedX = carry(centreX);
    const int32_t carriedY = carry(centreY);
    LayOut(newZoom);
    const Rect image = ZoomedFilterRect(newZoom);
    const int32_t fetchedWidth = fetched.right;
    const int32_t fetchedHeight = fetched.bottom;
    if (windowedX)
        fetchX = Clamp(carriedX - fetchedWidth / 2, image.left, image.right - fetchedWidth);
    if (windowedY)
        fetchY = Clamp(carriedY - fetchedHeight / 2, image.top, image.bottom - fetchedHeight);
    // The window is placed before the scroll, because the scroll is measured from the clamped
    // fetchX.
    if (scrollableX)
        scrollX = Clamp(carriedX - fetchX - shownWidth / 2, 0, fetchedWidth - shownWidth);
    if (scrollableY)
        scrollY = Clamp(carriedY - fetchY - shownHeight / 2, 0, fetchedHeight - shownHeight);
    UpdateDisplayRect();
    Refetch();
}

// Expects the four buffer pointers to be null, as its callers free them first; older buffers would
// be lost otherwise. On failure source ends up null, which Render and Process take as nothing to
// show.
void SkinPreview::Fetch()
{
    FilterRecord* record = globals != nullptr ? globals->record : nullptr;
    if (record == nullptr || record->advanceState == nullptr || block == nullptr)
        return;
    const int32_t width = fetched.right;
    const int32_t height = fetched.bottom;
    if (width <= 0 || height <= 0 || record->planes <= 0)
        return;
    const Rect request{Narrow(fetchY), Narrow(fetchX), Narrow(fetchY + height), Narrow(fetchX + width)};
    record->inRect = request;
    record->outRect = request;
    record->maskRect = request;
    // 16.16 fixed point: ratio 2 becomes 131072. The rectangles above are in sampled coordinates,
    // not in image pixels.
    const Fixed rate = static_cast<Fixed>(static_cast<uint32_t>(zoomInEffect) << 16);
    record->inputRate = rate;
    record->maskRate = rate;
    // The planes come in one call, 0 to 2 for three of them, and fillRows below counts on them
    // lying interleaved.
    record->inLoPlane = record->outLoPlane = 0;
    record->inHiPlane = record->outHiPlane = static_cast<int16_t>(record->planes - 1);
    record->inputPadding = record->outputPadding = record->maskPadding = 0;
    lastResult = record->advanceState();
    if (globals->result != nullptr)
        *globals->result = static_cast<int16_t>(lastResult);
    if (lastResult != 0 || record->inData == nullptr)
        return;

    const ImagingContext context = ImagingContextOf(*globals);
    const int32_t s = Scale();
    const int32_t planes = record->planes;
    const int16_t mode = record->imageMode;
    // Makes and locks a buffer, or gives null after destroying what it could not lock. For a
    // general module at ratio 2, 300 samples from column 24 are passed as a width of 600 at column
    // 48; a sharpening one gets 300 at 0.
    const auto create = [&](int32_t w, int32_t h, int32_t bytes, int32_t rowBytes, int32_t left,
                            int32_t top) -> PlaneBuffer* {
        const bool placed = !AtOrigin();
        PlaneBuffer* buffer = PlaneBuffer::Create(context, nullptr, w * s, h * s, bytes, 0, s, mode, rowBytes,
                                                  placed ? left * s : 0, placed ? top * s : 0);
        if (buffer == nullptr)
            return nullptr;
        if (placed)
            PlaneBuffer::MoveTo(*buffer, left * s, top * s);
        PlaneBuffer::Lock(context, *buffer);
        if (buffer->Data() == nullptr) {
            PlaneBuffer::Destroy(context, buffer);
            return nullptr;
        }
        return buffer;
    };
    // Copies row by row, since the host's rows and the buffer's may have different strides.
    // Padding at the end of the host's rows is left behind.
    const auto fillRows = [&](PlaneBuffer& buffer, const void* rows, int32_t rowBytes, int32_t bytes) {
        const size_t length = static_cast<size_t>(width) * static_cast<size_t>(bytes);
        for (int32_t row = 0; row < height; ++row)
            std::memcpy(buffer.Data() + static_cast<size_t>(row) * static_cast<size_t>(buffer.RowBytes()),
                        static_cast<const uint8_t*>(rows) + static_cast<size_t>(row) * static_cast<size_t>(rowBytes),
                        length);
    };

    const int32_t inRowBytes = std::max(record->inRowBytes, width * planes);
    source = create(width, height, planes, inRowBytes, fetchX, fetchY);
    if (source == nullptr)
        return FreeBuffers();
    fillRows(*source, record->inData, record->inRowBytes, planes);
    if (record->haveMask && record->maskData != nullptr) {
        const int32_t maskRowBytes = std::max(record->maskRowBytes, width);
        mask = create(width, height, 1, maskRowBytes, fetchX, fetchY);
        if (mask == nullptr)
            return FreeBuffers();
        fillRows(*mask, record->maskData, record->maskRowBytes, 1);
    }
    // Made even without a selection; FillDisplayMask then leaves it unused. If it cannot be made
    // the whole set is dropped, so a source that survives Fetch has this buffer beside it.
    displayMask = create(shownWidth, shownHeight, 1, 0, fetchX + scrollX, fetchY + scrollY);
    if (displayMask == nullptr)
        return FreeBuffers();
}

void SkinPreview::CopyView(PlaneBuffer& to, const PlaneBuffer& from, int32_t viewX, int32_t viewY)
{
    if (AtOrigin()) {
        // Buffers sit at the origin, one sampled pixel each.
        const int32_t sx = viewX - fetchX;
        const int32_t sy = viewY - fetchY;
        PlaneBuffer::CopyRegion(to, 0, 0, from, sx, sy, MakePoint(sx, sy),
                                MakePoint(sx + shownWidth, sy + shownHeight));
        return;
    }
    // Buffers sit where their pixels lie in the image.
    const int32_t s = Scale();
    // The target is moved over the view first, so that both buffers use the same image
    // coordinates: at ratio 2 a view at 24 puts it at 48.
    PlaneBuffer::MoveTo(to, viewX * s, viewY * s);
    PlaneBuffer::CopyRegion(to, viewX * s, viewY * s, from, viewX * s, viewY * s, MakePoint(viewX * s, viewY * s),
                            MakePoint((viewX + shownWidth) * s, (viewY + shownHeight) * s));
}

void SkinPreview::CopySourceUnder(int32_t viewX, int32_t viewY) { CopyView(*output, *source, viewX, viewY); }

void SkinPreview::RunEffect()
{
    if (previewEffect == nullptr || globals == nullptr || block == nullptr)
        return;
    // The effect processes the visible part in place, as if it were a tile.
    const PlaneBuffer savedIn = block->inBuffer;
    const PlaneBuffer savedOut = block->outBuffer;
    // Input and output are the same buffer here. The block's own buffers come back afterwards,
    // because the exchange is for the preview's run alone.
    block->inBuffer = *output;
    block->outBuffer = *output;
    previewEffect(*globals, *block);
    block->inBuffer = savedIn;
    block->outBuffer = savedOut;
}

void SkinPreview::FillDisplayMask(int32_t viewX, int32_t viewY)
{
    if (mask == nullptr || displayMask == nullptr) {
        pixelMap.masks = nullptr;
        return;
    }
    CopyView(*displayMask, *mask, viewX, viewY);
    pixelMask = PSPixelMask{nullptr, displayMask->Data(), displayMask->RowBytes(), 1, 0};
    pixelMap.masks = &pixelMask;
}

void SkinPreview::SetUpPixelMap()
{
    // The reset below would lose the masks that FillDisplayMask has just attached, so they are
    // carried over; FillDisplayMask therefore runs before this method.
    PSPixelMask* masks = pixelMap.masks;
    pixelMap = PSPixelMap{};
    pixelMap.version = 1;
    // The bounds are relative to the fetched area, yet baseAddr holds the visible part alone: its
    // first byte belongs to the top-left pixel of the bounds.
    pixelMap.bounds = VRect{display.top, display.left, display.bottom, display.right};
    pixelMap.imageMode = output->Mode();
    pixelMap.rowBytes = output->RowBytes();
    pixelMap.colBytes = output->bytesPerPixel;
    pixelMap.planeBytes = 1;
    pixelMap.baseAddr = output->Data();
    pixelMap.masks = masks;
}

void SkinPreview::Render()
{
    if (source == nullptr)
        return;
    const int32_t viewX = fetchX + scrollX - dragX;
    const int32_t viewY = fetchY + scrollY - dragY;
    UpdateDisplayRect();
    if (output == nullptr) {
        const ImagingContext context = ImagingContextOf(*globals);
        const int32_t s = Scale();
        const bool placed = !AtOrigin();
        output = PlaneBuffer::Create(context, nullptr, shownWidth * s, shownHeight * s, source->bytesPerPixel, 0, s,
                                     source->Mode(), 0, placed ? viewX * s : 0, placed ? viewY * s : 0);
        if (output == nullptr)
            return FreeBuffers();
        PlaneBuffer::Lock(context, *output);
        if (output->Data() == nullptr)
            return FreeBuffers();
        CopySourceUnder(viewX, viewY);
        RunEffect();
    } else {
        // During a drag the pointer is followed with unprocessed pixels.
        CopySourceUnder(viewX, viewY);
    }
    FillDisplayMask(viewX, viewY);
    SetUpPixelMap();
}

void SkinPreview::Process()
{
    // Kept from before Relayout, so that a shrunken view can be noticed below.
    const int32_t oldWidth = shownWidth;
    const int32_t oldHeight = shownHeight;
    if (Zoom() != zoomInEffect)
        Relayout();
    // Nothing was fetched: there is nothing to process or show.
    if (source == nullptr)
        return;
    // With a drag under way and output present neither branch applies, and the unprocessed view is
    // simply painted again.
    if (output == nullptr) {
        Render();
        if (!HasBuffers())
            return;
    } else if (dragX == 0 && dragY == 0) {
        const int32_t viewX = fetchX + scrollX;
        const int32_t viewY = fetchY + scrollY;
        UpdateDisplayRect();
        // A fresh copy is needed because the effect works in place: a second run on output would
        // process pixels that are processed already.
        CopySourceUnder(viewX, viewY);
        RunEffect();
        FillDisplayMask(viewX, viewY);
        SetUpPixelMap();
    }
    // Paint covers just the shown part, so a smaller view would leave a rim of the old one. Going
    // from 1:2 to 1:4 on an image 700 high takes the shown height from 218 to 175.
    if (shownWidth < oldWidth || shownHeight < oldHeight) {
        DeviceContext dc(GetWindow());
        if (dc)
            dc->FillRect(PixelRect{area.left, area.top, area.right, area.bottom}, kWhite);
    }
    Paint();
}

int32_t SkinPreview::OnPaint(int32_t, int32_t, void*, int32_t)
{
    if (Zoom() != zoomInEffect)
        Relayout();
    if (HasBuffers())
        Paint();
    return 1;
}

void SkinPreview::Paint()
{
    if (!HasBuffers())
        return;
    DeviceContext dc(GetWindow());
    FilterRecord* record = globals != nullptr ? globals->record : nullptr;
    // The host learns what is shown; the window is the module's own, so the
    // pixels themselves go through the window's canvas.
    if (record != nullptr && record->displayPixels != nullptr)
        record->displayPixels(&pixelMap, &pixelMap.bounds, originY, originX, dc ? &*dc : nullptr);
    if (!dc)
        return;
    const int32_t width = pixelMap.bounds.right - pixelMap.bounds.left;
    const int32_t height = pixelMap.bounds.bottom - pixelMap.bounds.top;
    if (width <= 0 || height <= 0)
        return;
    std::vector<Colour> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    const ImagingContext context = ImagingContextOf(*globals);
    const int32_t mode = pixelMap.imageMode;
    const int32_t bytes = pixelMap.colBytes;
    // Remembers the last converted pixel, so a run of equal pixels costs one host call.
    uint8_t last[8] = {};
    Colour lastColour = 0;
    bool haveLast = false;
    for (int32_t row = 0; row < height; ++row) {
        const auto* line = static_cast<const uint8_t*>(pixelMap.baseAddr) +
                           static_cast<size_t>(row) * static_cast<size_t>(pixelMap.rowBytes);
        for (int32_t column = 0; column < width; ++column) {
            const uint8_t* p = line + static_cast<size_t>(column) * static_cast<size_t>(bytes);
            Colour colour;
            if (mode == plugInModeRGBColor && bytes >= 3) {
                colour = Rgb(p[0], p[1], p[2]);
            } else if (bytes == 1) {
                colour = Rgb(p[0], p[0], p[0]);
            } else if (haveLast && std::memcmp(p, last, static_cast<size_t>(std::min(bytes, 8))) == 0) {
                colour = lastColour;
            } else {
                // Other modes through the host's colour services; grey of the
                // first channel when it cannot convert.
                uint8_t rgb[4] = {p[0], p[0], p[0], 0};
                HostConvertColor(context, p, rgb, mode, plugInModeRGBColor);
                colour = Rgb(rgb[0], rgb[1], rgb[2]);
                std::memcpy(last, p, static_cast<size_t>(std::min(bytes, 8)));
                lastColour = colour;
                haveLast = true;
            }
            pixels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] = colour;
        }
    }
    const PSPixelMask* cover = pixelMap.masks;
    dc->DrawPixels(originX, originY, width, height, pixels.data(), static_cast<size_t>(width),
                   cover != nullptr ? static_cast<const uint8_t*>(cover->maskData) : nullptr,
                   cover != nullptr ? static_cast<size_t>(cover->rowBytes) : 0);
}

void SkinPreview::FreeBuffers()
{
    if (globals != nullptr) {
        const ImagingContext context = ImagingContextOf(*globals);
        PlaneBuffer::Destroy(context, source);
        PlaneBuffer::Destroy(context, mask);
        PlaneBuffer::Destroy(context, output);
        PlaneBuffer::Destroy(context, displayMask);
    }
    source = mask = output = displayMask = nullptr;
    // baseAddr and masks point into the buffers just given up, so the map is cleared with them.
    pixelMap = PSPixelMap{};
}

int32_t SkinPreview::OnDrag(void* user, int32_t dx, int32_t dy, void*, int32_t)
{
    auto* self = static_cast<SkinPreview*>(user);
    if (self == nullptr || !self->HasBuffers())
        return 1;
    // The view moves against the pointer and stops at the fetched area's edge.
    const auto limit = [](bool scrollable, int32_t scroll, int32_t drag, int32_t fetchedLength, int32_t shown) {
        if (!scrollable)
            return 0;
        // Scroll 252 with a drag of 1000 asks for view -748, is held at 0, and the drag that
        // counts becomes 252. With scroll 174 in 600 samples, a drag of -50 gives view 224 and
        // stays -50.
        const int32_t view = Clamp(static_cast<int32_t>(static_cast<int64_t>(scroll) - drag), 0, fetchedLength - shown);
        return scroll - view;
    };
    self->dragX = limit(self->scrollableX, self->scrollX, dx, self->fetched.right, self->shownWidth);
    self->dragY = limit(self->scrollableY, self->scrollY, dy, self->fetched.bottom, self->shownHeight);
    self->Render();
    self->Paint();
    return 1;
}

int32_t SkinPreview::OnButtonUp(int32_t ex, int32_t ey, void* data, int32_t code)
{
    const bool dragging = leftPressed != 0 && code == kSkinLeftUp;
    const int32_t result = SkinDragTracker::OnButtonUp(ex, ey, data, code);
    if (!dragging)
        return result;
    bool moved = false;
    const Rect image = ZoomedFilterRect(zoomInEffect);
    // A windowed axis moves the window; the scroll takes what it cannot.
    const auto commit = [&](bool windowed, int32_t& fetchOrigin, int32_t& scroll, int32_t drag, int32_t fetchedLength,
                            int32_t imageStart, int32_t imageEnd) {
        if (windowed) {
            // With origin 126, scroll 252 and drag 252 the view lies at 126; the window wants to
            // start at -126, is held at 0, and the scroll becomes 126. The picture does not jump,
            // since origin plus scroll still equals view.
            const int32_t view = fetchOrigin + scroll - drag;
            const int32_t newOrigin = Clamp(fetchOrigin - drag, imageStart, imageEnd - fetchedLength);
            moved = moved || newOrigin != fetchOrigin;
            fetchOrigin = newOrigin;
            scroll = view - newOrigin;
        } else {
            scroll -= drag;
        }
    };
    commit(windowedX, fetchX, scrollX, dragX, fetched.right, image.left, image.right);
    commit(windowedY, fetchY, scrollY, dragY, fetched.bottom, image.top, image.bottom);
    // The drag is now part of the scroll; a leftover value would shift the view twice and keep
    // Process from running the effect.
    dragX = 0;
    dragY = 0;
    UpdateDisplayRect();
    UpdateCentre();
    // Freeing output along with the rest makes Process render anew. If no window moved, the
    // samples at hand still serve and just the effect runs again.
    if (moved) {
        FreeBuffers();
        Fetch();
    }
    Process();
    return result;
}

int32_t SkinPreview::ProcessHandler(SkinControl* control, int32_t, int32_t, void*, int32_t)
{
    static_cast<SkinPreview*>(control)->Process();
    return 1;
}

}  // namespace singlefx
