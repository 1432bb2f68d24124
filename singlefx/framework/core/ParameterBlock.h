// The effect's record kept in the filter record's parameters handle: slots,
// dialog state, tile geometry and the two tile buffers.
#pragma once

#include <cstdint>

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

// Words of the effect area: the largest any plug-in of the build needs.
// The sharpening effects keep their scan statistics there.
inline constexpr int kEffectAreaWords = kSharpeningBuild ? 2061 : 15;
inline constexpr int kMaxScriptKeys = 10;
inline constexpr int kHelpPageSlots = 51;

inline constexpr int32_t kDialogWanted = 88;  // 'X': Start shows the dialog
inline constexpr int32_t kNoDialog = 77;      // 'M'

inline constexpr int32_t kDefaultTileWidth = 200;
inline constexpr int32_t kDefaultTileHeight = 200;
inline constexpr int32_t kDefaultTileMargin = 100;

struct ParameterBlock {
    // Head.
    PlatformBitmap* skinBitmap;
    PlatformWindow* dialogWindow;
    SkinWindow* rootControl;
    BitmapListNode* bitmapList;
    void* moduleInstance;
    int32_t changedFlag;
    SkinLabel* zoomLabel;
    SkinLabel* infoLabels[4];
#if !SINGLEFX_SHARPENING
    SkinLabel* statusLabel;
#endif
    int32_t zoom;

    // Effect area: parameter slots first (slot 1 is effect[0]), then words
    // private to the effect; the low byte of its last word is the reset flag.
    int32_t effect[kEffectAreaWords];

    // Common part.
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
    uint8_t cancelFlag;
    PluginGlobals* globals;
    int32_t dialogOpen;
    SkinImageButton* accelerationButton;
    PlatformBitmap* accelerationOffBitmap;  // "ENTE_BUTTON"
    PlatformBitmap* accelerationOnBitmap;   // "FAST_ENTE_BUTTON"
};

// Slot k, counted from 1 as the keys and settings files count them.
inline int32_t& Slot(ParameterBlock& block, int k) { return block.effect[k - 1]; }

// Binds the tile buffers to the filter record and the block to the globals;
// empties the pointers that only a running dialog may hold (Prepare).
void InitParameterBlock(ParameterBlock& block, PluginGlobals& globals);

// Points the tile buffers' references at the current filter record.
void BindTileBuffers(ParameterBlock& block, FilterRecord& record);

}  // namespace singlefx
