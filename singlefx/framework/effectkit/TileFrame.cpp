/*
 * Carries one tile from the host's buffers through an effect's pass and back. Each call first
 * decides whether it begins a run, in which case the grain is restarted, then stamps the image
 * mode on both tile buffers. An RGB tile goes straight to the pass; any other mode is converted
 * into working buffers whose owner unlocks and destroys them when its scope ends. The info lines
 * are refreshed just before the pass on either path. Running out of memory in a final run releases
 * the run's caches before throwing.
 */
#include "TileFrame.h"

#include <cstdio>
#include <new>

#include "ColorCaches.h"
#include "GrainNoise.h"
#include "SkinLabel.h"

namespace singlefx {
namespace {

constexpr int16_t kRgbMode = plugInModeRGBColor;

// Working buffers of the conversion path, given back on every way out.
class WorkingBuffers {
public:
    // Keeps a reference, so the context must outlive this object; RunTileFrame declares it in the
    // enclosing scope.
    explicit WorkingBuffers(const ImagingContext& context) : context_(context) {}
    ~WorkingBuffers()
    {
        for (PlaneBuffer* b : {imageMode, rgbOutput, rgbInput})
            if (b != nullptr)
                PlaneBuffer::Unlock(context_, *b);
        for (PlaneBuffer* b : {imageMode, rgbInput, rgbOutput})
            PlaneBuffer::Destroy(context_, b);
    }
    WorkingBuffers(const WorkingBuffers&) = delete;
    WorkingBuffers& operator=(const WorkingBuffers&) = delete;

    // Locks a new buffer; false when it could not be made or has no memory.
    bool Take(PlaneBuffer*& slot, PlaneBuffer* made)
    {
        // Stored before the checks, so the destructor also frees a buffer that was created but got
        // no memory when locked.
        slot = made;
        if (made == nullptr)
            return false;
        PlaneBuffer::Lock(context_, *made);
        return made->Data() != nullptr;
    }

    PlaneBuffer* rgbInput = nullptr;
    PlaneBuffer* rgbOutput = nullptr;
    PlaneBuffer* imageMode = nullptr;

private:
    const ImagingContext& context_;
};

void SetMode(PlaneBuffer& buffer, int16_t mode)
{
    if (buffer.imageModeRef != nullptr && *buffer.imageModeRef != mode)
        *buffer.imageModeRef = mode;
}

}  // namespace

const char* ImageModeName(int16_t mode)
{
    switch (mode) {
    case plugInModeRGBColor: return "RGB";
    case plugInModeCMYKColor: return "CMYK";
    case plugInModeGrayScale: return "Monochrome";
    default: return "External";
    }
}

PlaneBuffer* CopyOfBuffer(const ImagingContext& context, const PlaneBuffer& source)
{
    return PlaneBuffer::Create(context, &source, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

InfoLines FormatInfoLines(const PluginGlobals& globals)
{
    const FilterRecord& record = *globals.record;
    const int32_t width = record.imageSize.h;
    const int32_t height = record.imageSize.v;
    // Resolutions are 16.16 fixed point: 72 << 16 divided by 65536.0 gives 72.0. The dpi shown
    // below uses integer division instead and drops the fraction, so 72.5 prints as 72 while the
    // inches still use 72.5.
    const double hres = record.imageHRes / 65536.0;
    const double vres = record.imageVRes / 65536.0;
    char text[256];
    InfoLines lines;
    std::snprintf(text, sizeof text, "Image is %d x %d pixel at %d dpi. Printing at %.2f x %.2f inches.", width, height,
                  int(record.imageHRes / 65536), width / hres, height / vres);
    lines.text[0] = text;
    // Counts blocks of 200 pixels a side: 720 x 360 gives (1 + 1) * (3 + 1) = 8. A side of exactly
    // 200 already counts as two.
    std::snprintf(text, sizeof text, "Virtual memory: Image is segmented into %d blocks.",
                  (height / 200 + 1) * (width / 200 + 1));
    lines.text[1] = text;
    std::snprintf(text, sizeof text, "%s.", globals.accelerationFlag == 1 ? "Acceleration: On" : "Acceleration: Off");
    lines.text[2] = text;
    std::snprintf(text, sizeof text, "Image mode = %s.", ImageModeName(record.imageMode));
    lines.text[3] = text;
    return lines;
}

void ShowInfoLines(const PluginGlobals& globals, ParameterBlock& block)
{
    // The sharpening plug-ins write their own lines.
    if (block.dialogOpen == 0 || globals.sharpening)
        return;
    const InfoLines lines = FormatInfoLines(globals);
    for (int i = 0; i < 4; ++i)
        if (block.infoLabels[i] != nullptr)
            block.infoLabels[i]->SetText(lines.text[i].c_str());
}

bool TileStartsRun(const PluginGlobals& globals, const ParameterBlock& block)
{
    if (block.dialogOpen != 0)
        return true;
    const Rect& filter = globals.record->filterRect;
    const Rect& tile = block.outBuffer.innerRect;
    return tile.left == filter.left && tile.top == filter.top;
}

void RunTileFrame(PluginGlobals& globals, ParameterBlock& block, TilePass pass, void* effect)
{
    // Must come before the pass, which may draw grain; later tiles of a final run skip it and
    // continue the sequence.
    if (TileStartsRun(globals, block))
        StartGrainRun();
    const int16_t mode = globals.record->imageMode;
    PlaneBuffer& input = block.inBuffer;
    PlaneBuffer& output = block.outBuffer;
    SetMode(input, mode);
    SetMode(output, mode);

    if (mode == kRgbMode) {
        ShowInfoLines(globals, block);
        pass(effect, globals, block, input, output);
        return;
    }

    const ImagingContext context = ImagingContextOf(globals);
    bool made = false;
    {
        // The inner scope ends before the failure check below, so the working buffers are already
        // gone when the caches are released and the exception is thrown.
        WorkingBuffers work(context);
        if (work.Take(work.rgbInput, PlaneBuffer::ConvertToRgb(kRgbMode, context, input, 0)) &&
            work.Take(work.rgbOutput, PlaneBuffer::ConvertToRgb(kRgbMode, context, output, 0))) {
            ShowInfoLines(globals, block);
            pass(effect, globals, block, *work.rgbInput, *work.rgbOutput);
            // Pixels beyond the mode's channels come from the input.
            if (work.Take(work.imageMode, CopyOfBuffer(context, input))) {
                // Set before the conversion back: if that fails, the output keeps its pixels and
                // the run goes on, as only a missing buffer counts as out of memory.
                made = true;
                if (PlaneBuffer::ConvertFromRgb(context, *work.imageMode, *work.rgbOutput) == noErr) {
                    const Rect& inner = work.imageMode->innerRect;
                    PlaneBuffer::CopyRegion(output, inner.left, inner.top, *work.imageMode, inner.left, inner.top,
                                            Point{inner.top, inner.left}, Point{inner.bottom, inner.right});
                }
            }
        }
    }
    if (!made && block.dialogOpen == 0) {
        // The host ends the run on this answer without a Finish call, so
        // the caches that Finish would release go now.
        ReleaseRunMemory(globals);
        throw std::bad_alloc();
    }
}

}  // namespace singlefx
