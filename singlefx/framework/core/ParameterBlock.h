// The effect's record kept in the filter record's parameters handle: slots,
// dialog state, tile geometry and the two tile buffers.
//
// The host's block has one of two layouts, chosen by the plug-in's kind:
// a general plug-in's head holds a status label and its effect area 15
// words; a sharpening plug-in's head has no status label and its effect
// area is 2061 words (the scan statistics live there). The framework works
// through a ParameterBlock, a view of the fields built over the block for
// one call, so the same code serves both layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "PlaneBuffer.h"
#include "PluginGlobals.h"

namespace singlefx {

// Dialog objects belong to the skin layer; the block only points at them.
class SkinWindow;
class SkinLabel;
class SkinImageButton;
struct PlatformBitmap;
struct PlatformWindow;
struct BitmapListNode;

inline constexpr int kMaxScriptKeys = 10;
inline constexpr int kHelpPageSlots = 51;

inline constexpr int32_t kDialogWanted = 88;  // 'X': Start shows the dialog
inline constexpr int32_t kNoDialog = 77;      // 'M'

// How the effect dialog ended, one byte of the block. Prepare sets Ok, so a
// run without the dialog goes ahead; Start sets Cancelled before the dialog
// runs and only the OK command makes it Ok again, so a dialog closed any
// other way, or one that could not be created, cancels the run.
enum class DialogOutcome : uint8_t { Ok = 0, Cancelled = 1 };

inline constexpr int32_t kDefaultTileWidth = 200;
inline constexpr int32_t kDefaultTileHeight = 200;
inline constexpr int32_t kDefaultTileMargin = 100;

// The fields before the status label, the same in both layouts.
struct BlockHead {
    PlatformBitmap* skinBitmap;
    PlatformWindow* dialogWindow;
    SkinWindow* rootControl;
    BitmapListNode* bitmapList;
    void* moduleInstance;
    int32_t changedFlag;
    SkinLabel* zoomLabel;
    SkinLabel* infoLabels[4];
};

// The fields after the effect area, the same in both layouts.
struct BlockCommon {
    PlatformWindow* helpWindow;
    SkinWindow* helpRoot;
    PlatformBitmap* helpPages[kHelpPageSlots];
    uint8_t helpPage;
    int32_t dialogMarker;
    int32_t tileWidth;
    int32_t tileHeight;
    int32_t tileMargin;
    PlaneBuffer inBuffer;
    PlaneBuffer outBuffer;
    DialogOutcome dialogOutcome;
    PluginGlobals* globals;
    int32_t dialogOpen;
    SkinImageButton* accelerationButton;
    PlatformBitmap* accelerationOffBitmap;  // "ENTE_BUTTON"
    PlatformBitmap* accelerationOnBitmap;   // "FAST_ENTE_BUTTON"
};

// A general plug-in's block.
struct GeneralBlockLayout {
    static constexpr int kEffectWords = 15;
    BlockHead head;
    SkinLabel* statusLabel;
    int32_t zoom;
    // Parameter slots first (slot 1 is effect[0]), then words private to
    // the effect; the low byte of its last word is the reset flag.
    int32_t effect[kEffectWords];
    BlockCommon common;
};

// A sharpening plug-in's block.
struct SharpeningBlockLayout {
    static constexpr int kEffectWords = 2061;
    BlockHead head;
    int32_t zoom;
    int32_t effect[kEffectWords];
    BlockCommon common;
};

// Bytes of the host's block and words of its effect area for a plug-in.
constexpr size_t BlockBytes(bool sharpening)
{
    return sharpening ? sizeof(SharpeningBlockLayout) : sizeof(GeneralBlockLayout);
}
constexpr int32_t EffectAreaWords(bool sharpening)
{
    return sharpening ? SharpeningBlockLayout::kEffectWords : GeneralBlockLayout::kEffectWords;
}

struct ParameterBlock {
    // The fields of the block at `memory`, laid out for the plug-in's kind.
    ParameterBlock(void* memory, bool sharpening);
    // A copy would be a second view of the same block.
    ParameterBlock(const ParameterBlock&) = delete;
    ParameterBlock& operator=(const ParameterBlock&) = delete;

    // The layout the view reads, and the block's bytes.
    const bool sharpening;
    void* const memory;

    // Head.
    PlatformBitmap*& skinBitmap;
    PlatformWindow*& dialogWindow;
    SkinWindow*& rootControl;
    BitmapListNode*& bitmapList;
    void*& moduleInstance;
    int32_t& changedFlag;
    SkinLabel*& zoomLabel;
    SkinLabel* (&infoLabels)[4];
    // A sharpening block has none: the view's own cell, which stays empty.
    SkinLabel*& statusLabel;
    int32_t& zoom;

    // Effect area: EffectAreaWords(sharpening) words.
    int32_t* const effect;

    // Common part.
    PlatformWindow*& helpWindow;
    SkinWindow*& helpRoot;
    PlatformBitmap* (&helpPages)[kHelpPageSlots];
    uint8_t& helpPage;
    int32_t& dialogMarker;
    int32_t& tileWidth;
    int32_t& tileHeight;
    int32_t& tileMargin;
    PlaneBuffer& inBuffer;
    PlaneBuffer& outBuffer;
    DialogOutcome& dialogOutcome;
    PluginGlobals*& globals;
    int32_t& dialogOpen;
    SkinImageButton*& accelerationButton;
    PlatformBitmap*& accelerationOffBitmap;
    PlatformBitmap*& accelerationOnBitmap;

    size_t Bytes() const { return BlockBytes(sharpening); }
    int32_t EffectWords() const { return EffectAreaWords(sharpening); }

private:
    struct Places {
        BlockHead* head;
        SkinLabel** statusLabel;
        int32_t* zoom;
        int32_t* effect;
        BlockCommon* common;
    };
    static Places PlacesOf(void* memory, bool sharpening);
    ParameterBlock(const Places& places, void* memory, bool sharpening);

    SkinLabel* noStatusLabel_ = nullptr;
};

// A zeroed block in the plug-in's own memory with its view (the view comes
// first, so the block's address is the view's).
struct HeldParameterBlock : ParameterBlock {
    explicit HeldParameterBlock(bool sharpening = false);

private:
    static std::max_align_t* Allocate(bool sharpening);
    std::unique_ptr<std::max_align_t[]> bytes_;
};

// Slot k, counted from 1 as the keys and settings files count them.
inline int32_t& Slot(ParameterBlock& block, int k) { return block.effect[k - 1]; }

// Binds the tile buffers to the filter record and the block to the globals;
// empties the pointers that only a running dialog may hold (Prepare).
void InitParameterBlock(ParameterBlock& block, PluginGlobals& globals);

// Points the tile buffers' references at the current filter record.
void BindTileBuffers(ParameterBlock& block, FilterRecord& record);

}  // namespace singlefx
