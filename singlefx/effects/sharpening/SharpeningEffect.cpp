// The output-sharpening plug-ins: a scan of the whole image for its edge
// level (all but the offset plug-in), a radius and amount from the print
// and the edge level told in the four info lines, and an unsharp mask over
// a blurred companion of the tile.
#include <span>

#include "CompanionBuffer.h"
#include "DialogLayout.h"
#include "PluginCatalogue.h"
#include "SharpeningParameters.h"
#include "SharpeningControls.h"
#include "SkinLabel.h"
#include "TileFrame.h"
#include "Tiling.h"

#ifndef SINGLEFX_PLUGIN
#error "SINGLEFX_PLUGIN names the plug-in this module is built as"
#endif

namespace singlefx::sharpening {
namespace {

constexpr const PluginInfo& kInfo = FindPlugin(SINGLEFX_PLUGIN);
constexpr const Variant& kVariant = FindVariant(SINGLEFX_PLUGIN);
static_assert(kInfo.effectWords > kHistogramWord + kHistogramBins);

// The effect words beyond the slots, in a sharpening plug-in's block.
int32_t* Words(ParameterBlock& block) { return block.effect; }

std::span<int32_t, kHistogramBins> Histogram(ParameterBlock& block)
{
    return std::span<int32_t, kHistogramBins>(Words(block) + kHistogramWord, kHistogramBins);
}

// The low byte of the area's last word: 1 once the histogram is evaluated.
uint8_t& HistogramEvaluated(ParameterBlock& block)
{
    return reinterpret_cast<uint8_t*>(Words(block) + kInfo.effectWords - 1)[0];
}

// The scan's counting flag, cleared however a tile's count ends.
class ScanningTile {
public:
    explicit ScanningTile(PluginGlobals& globals) : globals_(globals) { globals_.autoscanActive = 1; }
    ~ScanningTile() { globals_.autoscanActive = 0; }
    ScanningTile(const ScanningTile&) = delete;
    ScanningTile& operator=(const ScanningTile&) = delete;

private:
    PluginGlobals& globals_;
};

// Counts one delivered tile, through an RGB copy unless the image is RGB.
void Autoscan(PluginGlobals& globals, ParameterBlock& block, PlaneBuffer& tile)
{
    const ImagingContext context = ImagingContextOf(globals);
    PlaneBuffer* converted = nullptr;
    if (tile.Mode() != plugInModeRGBColor) {
        converted = PlaneBuffer::ConvertToRgb(plugInModeRGBColor, context, tile, 0);
        if (converted == nullptr)
            return;
        PlaneBuffer::Lock(context, *converted);
    }
    const PlaneBuffer& rgb = converted != nullptr ? *converted : tile;
    if (HistogramEvaluated(block) == 1) {
        for (int32_t& count : Histogram(block))
            count = 0;
        HistogramEvaluated(block) = 0;
    }
    CountEdges(rgb, tile.innerRect, Histogram(block));
    PlaneBuffer::Destroy(context, converted);
}

int RunAutoscan(PluginGlobals& globals, ParameterBlock& block)
{
    FilterRecord& record = *globals.record;
    record.inLoPlane = record.outLoPlane = 0;
    record.outHiPlane = int16_t(record.planes - 1);
    record.inHiPlane = record.outHiPlane;
    record.inputPadding = record.outputPadding = record.maskPadding = 255;
    record.maskRect = Rect{0, 0, 0, 0};
    record.inputRate = 0;
    record.maskRate = 0;
    // Tile sizes from a block the host kept may be anything.
    const auto usable = [](int32_t v) { return v >= 1 && v <= 32767; };
    const int32_t width = usable(block.tileWidth) ? block.tileWidth : kDefaultTileWidth;
    const int32_t height = usable(block.tileHeight) ? block.tileHeight : kDefaultTileHeight;

    Rect tile{};
    FirstTile(record.filterRect, record.outRect, tile, width, height, 0);
    record.inRect = record.outRect;
    int result = 0;
    for (;;) {
        result = record.advanceState != nullptr ? record.advanceState() : -1;
        // A tile the host could not deliver ends the run: an edge level
        // counted from part of the image would sharpen the print wrongly.
        if (record.advanceState != nullptr && result != noErr)
            return result;
        if (result == noErr && record.inData != nullptr) {
            PlaneBuffer scanned{};
            scanned.outerRectRef = &record.inRect;
            scanned.rect = record.inRect;
            scanned.innerRect = tile;
            scanned.step = 1;
            scanned.imageModeRef = &record.imageMode;
            scanned.dataRef = &record.inData;
            scanned.bytesPerPixel = record.inHiPlane + 1;
            scanned.rowBytesRef = &record.inRowBytes;
            UpdateCornerProducts(scanned);
            ScanningTile scanning(globals);
            Autoscan(globals, block, scanned);
        }
        if (!NextTile(record.filterRect, record.outRect, tile, width, height, 0))
            return 0;
        record.inRect = record.outRect;
    }
}

// The edge level of this run: the histogram is evaluated by the first
// call after a scan, and the level is never used below 5.
int32_t EdgeLevel(const PluginGlobals& globals, ParameterBlock& block)
{
    int32_t& level = Words(block)[kEdgeLevelWord];
    if (HistogramEvaluated(block) == 0) {
        HistogramEvaluated(block) = 1;
        const Point size = globals.record->imageSize;
        level = EdgeLevelOf(Histogram(block), size.h, size.v);
    }
    if (level < 5)
        level = 5;
    return level;
}

void ProcessTile(PluginGlobals& globals, ParameterBlock& block)
{
    RunTileFrame(globals, block, [](PluginGlobals& g, ParameterBlock& b, PlaneBuffer& in, PlaneBuffer& out) {
        const FilterRecord& record = *g.record;
        StageInput input{};
        // Every plug-in reads all six; those it does not record keep their defaults.
        input.slots[0] = Read(b, kProfile);
        input.slots[1] = Read(b, kEyeDistance);
        input.slots[2] = Read(b, kPrinterQuality);
        input.slots[3] = Read(b, kPrinter);
        input.slots[4] = Read(b, kImageQualityKey);
        input.slots[5] = Read(b, kImageSourceKey);
        input.printWidth = Words(b)[kPrintWidthWord];
        input.printHeight = Words(b)[kPrintHeightWord];
        input.imageWidth = record.imageSize.h;
        input.imageHeight = record.imageSize.v;
        input.mode = record.imageMode;
        input.edgeLevel = kVariant.Autoscan() ? EdgeLevel(g, b) : 0;
        input.acceleration = g.accelerationFlag;
        const Stage stage = RunStage(kVariant, input);
        if (b.dialogOpen != 0)
            for (int i = 0; i < 4; ++i)
                if (b.infoLabels[i] != nullptr)
                    b.infoLabels[i]->SetText(stage.lines[i].c_str());

        CompanionBuffer blurred(g, b, in);
        if (!blurred.BlurFrom(in, BlurRadius(stage.R, b.dialogOpen != 0, b.zoom)))
            return;
        const UnsharpTable unsharp(stage.F, input.slots[0]);
        // The table travels in the function, where no pixel store can reach it.
        ForEachSampleWithCompanion(in, *blurred, out, [unsharp](const uint8_t* s, const uint8_t* c, uint8_t* d) {
            StoreRgb(d, unsharp(LoadRgb(s), LoadRgb(c)));
        });
    });
}

void SetPrintSize(PluginGlobals& globals, ParameterBlock& block)
{
    const FilterRecord& record = *globals.record;
    const PrintSize size =
        StartingPrintSize(record.imageSize.h, record.imageSize.v, record.imageHRes, record.imageVRes);
    Words(block)[kPrintWidthWord] = size.width;
    Words(block)[kPrintHeightWord] = size.height;
}

constexpr std::span<const ControlSpec> kControls = ControlsOf(SINGLEFX_PLUGIN);
constexpr SettingsLayout kSettings = SettingsLayoutOf(kInfo);

void BuildDialog(PluginGlobals& globals, ParameterBlock& block)
{
    BuildStandardDialog(globals, block, kControls, kSettings);
}

constexpr EffectModule MakeModule()
{
    EffectModule m = MakeEffectModule(kInfo, ProcessTile, BuildDialog, kControls);
    m.SetComputedDefaults = SetPrintSize;
    // A print size chosen in the dialog is recorded, so a replay sharpens
    // for the print OK sharpened for.
    if (kVariant.model != Model::kInternet) {
        m.computedKeyCount = 2;
        m.computedKeyWords[0] = kPrintWidthWord;
        m.computedKeyWords[1] = kPrintHeightWord;
    }
    m.RunAutoscan = kVariant.Autoscan() ? RunAutoscan : nullptr;
    return m;
}

constexpr EffectModule kModule = MakeModule();

}  // namespace
}  // namespace singlefx::sharpening

const singlefx::EffectModule& singlefx::ThisEffect() { return sharpening::kModule; }
