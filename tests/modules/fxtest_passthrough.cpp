// Test module: copies the input to the output tile by tile through the
// Continue loop, in the layout named by FXTEST_LAYOUT (0, 2 or 5). It keeps
// an 8-byte block in a host handle in the data slot (runs, last layout) and
// records 'dRes' and one text item in the descriptor at Finish.
// FXTEST_LEAK makes it forget a handle.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "TestModuleSupport.h"

using namespace fxtest;

namespace {

// Copies the filter rectangle unchanged while exercising the host's tiling, handle and descriptor
// services. Parameters or Prepare creates the DataBlock handle in the data slot, and Prepare also
// consumes an incoming descriptor. Start requests the first tile, and each Continue copies the
// current one and asks NextTile for the following one until it returns an empty rectangle. Finish
// updates the block and writes its run count into a new descriptor. The current position is kept
// nowhere but in the record's output rectangle.
struct DataBlock {
    uint32_t runs;
    uint32_t layout;
};
// LockBlock accepts a handle only at exactly this size, so a change in layout would reject blocks
// kept from earlier runs.
static_assert(sizeof(DataBlock) == 8);

int16_t WantedLayout()
{
    const char* v = std::getenv("FXTEST_LAYOUT");
    if (!v)
        return piLayoutTraditional;
    // Text that is not a number becomes 0, and other numbers are passed on unchecked to the host.
    return static_cast<int16_t>(std::atoi(v));
}

// Input and output share one rectangle, which lets CopyTile use the same x and y for both buffers.
void RequestTile(FilterRecord* r, const VRect& tile)
{
    const VRect none{0, 0, 0, 0};
    SetRects(r, tile, tile, none);
}

// The tile after `tile` in rows of the host's tile size, or an empty one.
VRect NextTile(const FilterRecord* r, const VRect& tile)
{
    // Tiles run left to right and then down, cut at the filter rectangle. With 64 by 64 tiles and
    // a rectangle 150 wide and 100 high from the origin, the columns are 0-64, 64-128 and 128-150,
    // and the second row covers 64-100.
    const VRect f = FilterRect(r);
    const int tw = r->inTileWidth > 0 ? r->inTileWidth : 64;
    const int th = r->inTileHeight > 0 ? r->inTileHeight : 64;
    VRect t = tile;
    // Still inside the row: top and bottom stay as they are, only the columns move on.
    if (t.right < f.right) {
        t.left = t.right;
    } else {
        t.left = f.left;
        // The previous bottom is the next top, so rows meet without a gap or an overlap.
        t.top = t.bottom;
        if (t.top >= f.bottom)
            return VRect{0, 0, 0, 0};
        t.bottom = t.top + th < f.bottom ? t.top + th : f.bottom;
    }
    t.right = t.left + tw < f.right ? t.left + tw : f.right;
    return t;
}

void CopyTile(FilterRecord* r)
{
    const VRect out = CurrentOutRect(r);
    // Plane numbers are inclusive. The same count serves the input steps, which holds because
    // Start sets both plane ranges alike.
    const int planes = r->outHiPlane - r->outLoPlane + 1;
    const int bps = BytesPerSample(r);
    const Steps si = InSteps(r, planes), so = OutSteps(r, planes);
    if (!r->inData || !r->outData)
        return;
    for (int y = 0; y < out.bottom - out.top; ++y)
        for (int x = 0; x < out.right - out.left; ++x)
            for (int p = 0; p < planes; ++p)
                WriteSample(r->outData, so, bps, p, x, y, ReadSample(r->inData, si, bps, p, x, y));
}

// Walks through the incoming descriptor and drops the values; the point is to call the host's read
// procedures. Afterwards the handle is disposed of and the pointer cleared, so this function takes
// ownership of it.
void ReadDescriptor(FilterRecord* r)
{
    PIDescriptorParameters* dp = r->descriptorParameters;
    if (!dp || !dp->descriptor || !dp->readDescriptorProcs)
        return;
    PIReadDescriptor token = dp->readDescriptorProcs->openReadDescriptorProc(dp->descriptor, nullptr);
    if (token) {
        DescriptorKeyID key;
        DescType type;
        int32_t flags;
        // Each call moves on to the next key, and zero ends the loop.
        while (dp->readDescriptorProcs->getKeyProc(token, &key, &type, &flags)) {
            if (key == keyDialogResult) {
                int32_t v = 0;
                dp->readDescriptorProcs->getIntegerProc(token, &v);
            } else if (type == typeText) {
                Str255 text;
                dp->readDescriptorProcs->getStringProc(token, &text);
            }
        }
        dp->readDescriptorProcs->closeReadDescriptorProc(token);
    }
    // Runs even when no read token was given, so the descriptor is released either way. Without
    // the null below, WriteDescriptor would dispose of the same handle again.
    r->handleProcs->disposeProc(reinterpret_cast<Handle>(dp->descriptor));
    dp->descriptor = nullptr;
}

void WriteDescriptor(FilterRecord* r, const DataBlock& block)
{
    PIDescriptorParameters* dp = r->descriptorParameters;
    if (!dp || !dp->writeDescriptorProcs)
        return;
    PIWriteDescriptor token = dp->writeDescriptorProcs->openWriteDescriptorProc();
    if (!token)
        return;
    dp->writeDescriptorProcs->putIntegerProc(token, keyDialogResult, 5100);
    unsigned char text[256];
    // A Pascal string: the length goes into byte 0 and the text starts at byte 1. For one run the
    // text has 17 characters, so the length byte is 18 with the NUL. Even a ten-digit count stays
    // far below the limit of 254.
    int n = std::snprintf(reinterpret_cast<char*>(text + 1), 254, "int:fxtest.runs=%u", block.runs);
    text[0] = static_cast<unsigned char>(n + 1);  // with its NUL
    dp->writeDescriptorProcs->putStringProc(token, FX_FOURCC('p', '0', '0', '0'), text);
    if (dp->descriptor)
        r->handleProcs->disposeProc(reinterpret_cast<Handle>(dp->descriptor));
    // A descriptor still in the slot is disposed of first, because the close call stores a new
    // handle there and the old one would be lost.
    dp->descriptor = nullptr;
    dp->writeDescriptorProcs->closeWriteDescriptorProc(token, &dp->descriptor);
}

// Returns null for an empty slot or a handle of another size. A non-null result leaves the handle
// locked until UnlockBlock is called.
DataBlock* LockBlock(FilterRecord* r, intptr_t* data)
{
    Handle h = reinterpret_cast<Handle>(*data);
    if (!h || r->handleProcs->getSizeProc(h) != sizeof(DataBlock))
        return nullptr;
    return reinterpret_cast<DataBlock*>(r->handleProcs->lockProc(h, 0));
}

void UnlockBlock(FilterRecord* r, intptr_t* data) { r->handleProcs->unlockProc(reinterpret_cast<Handle>(*data)); }

int16_t Main(int16_t selector, FilterRecord* r, intptr_t* data)
{
    // The handle suite is needed by nearly every step below, so a host without it is refused for
    // any selector that arrives here.
    if (!r->handleProcs || r->handleProcs->numHandleProcs < 6)
        return filterBadParameters;
    switch (selector) {
    case filterSelectorParameters:
        // An existing block is kept, which lets its run count carry on from one run to the next.
        if (*data == 0) {
            Handle h = r->handleProcs->newProc(sizeof(DataBlock));
            if (!h)
                return memFullErr;
            *data = reinterpret_cast<intptr_t>(h);
        }
        return noErr;
    case filterSelectorPrepare:
        // Covers a run that reaches Prepare with an empty slot, without Parameters having filled
        // it.
        if (*data == 0) {
            Handle h = r->handleProcs->newProc(sizeof(DataBlock));
            if (!h)
                return memFullErr;
            *data = reinterpret_cast<intptr_t>(h);
        }
        r->bufferSpace = 0;
        r->maxSpace = 0;
        ReadDescriptor(r);
        return noErr;
    case filterSelectorStart: {
        // FXTEST_LEAK: forget a 16-byte handle, for the host's leak report.
        if (std::getenv("FXTEST_LEAK") && !r->handleProcs->newProc(16))
            return memFullErr;
        // Set before RequestTile, as SetRects picks the 16-bit or 32-bit fields by this flag.
        if (r->bigDocumentData)
            r->bigDocumentData->PluginUsing32BitCoordinates = 1;
        r->wantLayout = WantedLayout();
        r->inLoPlane = r->outLoPlane = 0;
        r->inHiPlane = r->outHiPlane = static_cast<int16_t>(r->planes - 1);
        r->inputRate = r->maskRate = 0x10000;
        const VRect f = FilterRect(r);
        // An empty filter rectangle requests nothing, so no Continue follows.
        if (f.right <= f.left || f.bottom <= f.top) {
            RequestTile(r, VRect{0, 0, 0, 0});
            return noErr;
        }
        // A made-up tile of no height just before the real first one. Its right edge equals the
        // filter's, so NextTile starts a new row; its bottom equals the filter's top, so that row
        // begins there.
        VRect first{f.top, f.left, f.top, f.left};
        first.bottom = first.top;  // NextTile starts a new row from here
        first.right = f.right;
        RequestTile(r, NextTile(r, first));
        return noErr;
    }
    case filterSelectorContinue: {
        // The copy comes before the next request, which overwrites the rectangle that CopyTile
        // reads its size from.
        CopyTile(r);
        const VRect f = FilterRect(r);
        const VRect tile = CurrentOutRect(r);
        RequestTile(r, NextTile(r, tile));
        if (r->progressProc) {
            // Progress counts pixels: full rows above the tile, plus the tile's height times the
            // width reached so far. In a 150 by 100 rectangle the tile at columns 64-128 of the
            // first row gives 64 * 128 = 8192 of 15000.
            const int64_t total = int64_t(f.bottom - f.top) * (f.right - f.left);
            const int64_t done = int64_t(tile.top - f.top) * (f.right - f.left) +
                                 int64_t(tile.bottom - tile.top) * (tile.right - f.left);
            r->progressProc(static_cast<int32_t>(done), static_cast<int32_t>(total));
        }
        return noErr;
    }
    case filterSelectorFinish: {
        DataBlock* block = LockBlock(r, data);
        if (!block)
            return filterBadParameters;
        block->runs += 1;
        block->layout = static_cast<uint32_t>(r->wantLayout);
        // A copy lets the block be unlocked before the descriptor calls, which allocate and
        // dispose of handles themselves.
        DataBlock copy = *block;
        UnlockBlock(r, data);
        WriteDescriptor(r, copy);
        return noErr;
    }
    default: return filterBadParameters;
    }
}

#ifdef FXTEST_RGB_ONLY
// Building with FXTEST_RGB_ONLY yields a second module that differs only in its accepted modes and
// menu text.
constexpr uint32_t kModes = FX_MODE_BIT(plugInModeRGBColor);
constexpr const char* kMenu = "Test RGB Only...";
#else
// HSL and HSB too, which fxhost presents only through --mode.
constexpr uint32_t kModes = kAllHostModes | FX_MODE_BIT(plugInModeHSLColor) | FX_MODE_BIT(plugInModeHSBColor);
constexpr const char* kMenu = "Test Pass-Through...";
#endif

// Lists the two keys WriteDescriptor puts; the registration's count of 2 must follow any change
// here.
const FxTerminologyKey kKeys[] = {{keyDialogResult, typeInteger, "Result"},
                                  {FX_FOURCC('p', '0', '0', '0'), typeText, "Item 0"}};

}  // namespace

FXTEST_EXPORT const FxRegistration FxPluginRegistration = {FX_REGISTRATION_VERSION,
                                                           kFxKindFilter,
                                                           "PluginMain",
                                                           kMenu,
                                                           "fxtest",
                                                           kModes,
                                                           "true",
                                                           0,
                                                           FX_FOURCC('f', 'x', 't', 's'),
                                                           FX_FOURCC('p', 'a', 's', 's'),
                                                           "test pass-through",
                                                           2,
                                                           kKeys};

// Handles About by returning before the record is cast. Errors go to *result, while success leaves
// it unwritten.
FXTEST_EXPORT void PluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    if (selector == filterSelectorAbout)
        return;
    int16_t r = Main(selector, static_cast<FilterRecord*>(record), data);
    if (r != noErr)
        *result = r;
}
