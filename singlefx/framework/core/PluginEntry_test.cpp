/*
 * Drives PluginEntry through whole selector sequences against a fake host, using an effect that
 * only copies pixels, a dialog that answers as scripted and a message sink that records. What the
 * effect's callbacks saw is collected in one file-wide record, so tests clear it before each run
 * they measure. The checks then compare that record with what the host kept: image, requested
 * rectangles, progress, locked handles, written parameters and the globals and parameter block
 * behind their handles.
 */
#include "PluginEntry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "EffectModule.h"
#include "FrameworkServices.h"
#include "HostHandles.h"
#include "ParameterBlock.h"
#include "PluginGlobals.h"
#include "Tiling.h"
#include "testing/FakeHost.h"

namespace singlefx {
namespace {

using testing::DescriptorItem;
using testing::FakeHost;

// What the test effect saw of the framework.
struct Observed {
    // Inner rectangles in the order they were processed; a tile whose processing throws is not
    // listed.
    std::vector<Rect> tiles;
    int autoscans = 0;
    // Scans that ran while the block still asked for the dialog, which shows that the scan came
    // before the dialog.
    int autoscanWithDialogWanted = 0;
    int builds = 0;
    enum class Throw { None, BadAlloc, Other } throwing = Throw::None;
};
// File-wide because the effect's callbacks are plain functions that receive only the globals and
// the block, with no place for a test's own pointer.
Observed gSeen;

// Copies the inner rectangle from input to output, so a correct run leaves the image as it was. An
// unchanged image would also result from processing nothing, which is why the tests check the
// recorded tiles as well.
void CopyTile(PluginGlobals&, ParameterBlock& block)
{
    // Throws before anything is recorded or written, so a failing run adds no tile to the record.
    if (gSeen.throwing == Observed::Throw::BadAlloc)
        throw std::bad_alloc();
    if (gSeen.throwing == Observed::Throw::Other)
        throw std::runtime_error("effect failed");
    const PlaneBuffer& in = block.inBuffer;
    const PlaneBuffer& out = block.outBuffer;
    const Rect& tile = out.innerRect;
    gSeen.tiles.push_back(tile);
    // Both buffers are addressed with the same image coordinates and copied row by row, so their
    // row strides may differ. The output's pixel size serves for both, which needs input and
    // output to share one pixel layout.
    for (int32_t y = tile.top; y < tile.bottom; ++y)
        std::memcpy(PixelAddress(out, tile.left, y), PixelAddress(in, tile.left, y),
                    size_t(tile.right - tile.left) * out.bytesPerPixel);
}

int CountAutoscan(PluginGlobals&, ParameterBlock& block)
{
    ++gSeen.autoscans;
    // The comparison adds 1 or 0, so this stays at or below the total number of scans.
    gSeen.autoscanWithDialogWanted += block.dialogMarker == kDialogWanted;
    return 0;
}

void CountBuild(PluginGlobals&, ParameterBlock&) { ++gSeen.builds; }

// One default per key, in key order; these are the values expected in the host's descriptor when
// nothing was recorded.
constexpr int32_t kDefaults[] = {60, 15, 20};

// The smallest effect the tests need: three keys on words 0 to 2 of a 9-word area, so valid key
// words run from 0 to 8. Tests that need an invalid effect alter one constant of this one.
EffectModule PassThrough()
{
    EffectModule e{};
    e.effectName = "Pass Through";
    e.menuName = "Pass Through...";
    e.category = "zel Tintora! 1.0e";
    e.eventCode = FX_FOURCC('t', 'q', '9', '9');
    e.supportedModes = kSingleEffectModes;
    e.effectWords = 9;
    e.keyCount = 3;
    e.keyWords[0] = 0;
    e.keyWords[1] = 1;
    e.keyWords[2] = 2;
    e.defaults = kDefaults;
    e.defaultCount = 3;
    e.setsResetFlag = true;
    e.ProcessTile = CopyTile;
    e.BuildDialog = CountBuild;
    e.RunAutoscan = CountAutoscan;
    return e;
}

// Stands in for the window system. The return value is 0 when no dialog could be made, 2 for
// escape and 1 for either button, so OK is told from Cancel only by the outcome left in the block.
class ScriptedDialog : public DialogRunner {
public:
    enum class Answer { Ok, Cancel, Escape, CannotCreate } answer = Answer::Ok;
    intptr_t RunMainDialog(PluginGlobals& globals, ParameterBlock& block, const EffectModule& effect) override
    {
        ++runs;
        // The outcome must already read Cancelled when the dialog opens; that way every ending
        // except OK counts as a cancel without having to write anything.
        openAndCancelledWhileRunning += block.dialogOpen == 1 && block.dialogOutcome == DialogOutcome::Cancelled;
        emptyBitmapList += block.bitmapList == nullptr;
        if (answer == Answer::CannotCreate)
            return 0;
        // Reached only when the dialog exists, so the build count stays at zero for one that
        // cannot be created.
        effect.BuildDialog(globals, block);
        if (answer == Answer::Ok)
            block.dialogOutcome = DialogOutcome::Ok;
        return answer == Answer::Escape ? 2 : 1;
    }
    // Counted apart from the runs, because disposal is expected even after a run that returned 0.
    void DisposeDialog(ParameterBlock&) override { ++disposals; }
    int runs = 0;
    int disposals = 0;
    int openAndCancelledWhileRunning = 0;
    int emptyBitmapList = 0;
};

class RecordedMessages : public MessageBoxSink {
public:
    void ShowMessage(const char* text, const char* caption) override
    {
        // Caption first, then text, which is the reverse of the parameter order; expected strings
        // must follow this form.
        shown.push_back(std::string(caption) + "|" + text);
    }
    std::vector<std::string> shown;
};

constexpr DescriptorKeyID kPar1 = 0x70617231, kPar2 = 0x70617232, kPar3 = 0x70617233;

class SelectorSequence : public ::testing::Test {
protected:
    void SetUp() override { gSeen = Observed{}; }

    // The returned entry holds references, so the effect and services must outlive it. Changes
    // made to the effect afterwards are seen by the next call.
    FakeHost::Entry EntryFor(const EffectModule& effect, const FrameworkServices& services)
    {
        return [&effect, &services](int16_t selector, void* record, intptr_t* data, int16_t* result) {
            PluginEntry(effect, services, selector, record, data, result);
        };
    }
    FakeHost::Entry Entry() { return EntryFor(effect, services); }

    // A view of the block the host keeps, in the effect's layout.
    ParameterBlock& BlockOf(FakeHost& host)
    {
        // Each call replaces the previous view, so a reference from an earlier call must not be
        // used after the next one. The effect's kind must match the one the block was created
        // with, or fields are looked up in the wrong layout.
        view = std::make_unique<ParameterBlock>(host.HandleBytes(host.record.parameters), effect.sharpening);
        return *view;
    }
    static PluginGlobals& GlobalsOf(FakeHost& host)
    {
        // The host's data word is itself a handle, and the globals are the bytes behind it.
        return *reinterpret_cast<PluginGlobals*>(host.HandleBytes(reinterpret_cast<Handle>(host.data)));
    }

    EffectModule effect = PassThrough();
    ScriptedDialog dialog;
    RecordedMessages messages;
    // Holds the addresses of the two members above, so a test may assign a fresh dialog to the
    // same member without rebuilding the services.
    FrameworkServices services{&dialog, &messages};
    std::unique_ptr<ParameterBlock> view;
};

// Walks the rectangle with the tile functions themselves at width 200, height 200 and margin 100,
// the defaults of a new block. It therefore checks that the framework follows this walk, not that
// the walk is right. A small remainder gets no tile of its own: 450 by 250 gives two tiles, not
// six.
std::vector<Rect> ExpectedTiles(Rect filter)
{
    std::vector<Rect> tiles;
    Rect request{}, tile{};
    FirstTile(filter, request, tile, 200, 200, 100);
    tiles.push_back(tile);
    while (NextTile(filter, request, tile, 200, 200, 100))
        tiles.push_back(tile);
    return tiles;
}

// Replays several modes and sizes, from a single pixel to a selection that starts away from the
// origin, and checks tiles, requests and progress for each.
TEST_F(SelectorSequence, ReplayGivesBackTheImageTileByTile)
{
    struct Case {
        int32_t width, height;
        int16_t planes, mode;
        Rect filter;
    };
    // Rectangles are top, left, bottom, right, so the 451 by 301 image is written {0, 0, 301,
    // 451}.
    const Case cases[] = {
        {1, 1, 1, plugInModeGrayScale, {0, 0, 1, 1}},           {300, 300, 3, plugInModeRGBColor, {0, 0, 300, 300}},
        {451, 301, 4, plugInModeCMYKColor, {0, 0, 301, 451}},   {777, 640, 3, plugInModeLabColor, {0, 0, 640, 777}},
        {500, 500, 3, plugInModeRGBColor, {37, 120, 480, 499}},
    };
    for (const Case& c : cases) {
        gSeen = Observed{};
        FakeHost host(c.width, c.height, c.planes, c.mode);
        host.record.filterRect = c.filter;
        const std::vector<uint8_t> before = host.image;
        ASSERT_EQ(host.RunReplay(Entry()), noErr);
        EXPECT_EQ(host.image, before);
        const std::vector<Rect> tiles = ExpectedTiles(c.filter);
        EXPECT_EQ(gSeen.tiles, tiles);
        ASSERT_EQ(host.requests.size(), tiles.size());
        for (const auto& r : host.requests)
            EXPECT_TRUE(r.inRect == r.outRect);
        // Two reports come on top of one per tile; the first is a fixed 1 of 100.
        ASSERT_EQ(host.progress.size(), tiles.size() + 2);
        EXPECT_EQ(host.progress.front(), (std::pair<int32_t, int32_t>{1, 100}));
        // The total is bottom times right, not the selected area: for {37, 120, 480, 499} it is
        // 480 * 499 = 239520, while the selection covers 167897 pixels.
        const int32_t total = int32_t(c.filter.bottom) * c.filter.right;
        EXPECT_EQ(host.progress.back().second, total);
        // The final amount done is checked only for selections that start at the origin.
        if (c.filter.top == 0 && c.filter.left == 0) {
            EXPECT_EQ(host.progress.back().first, total);
        }
        EXPECT_EQ(host.LockedHandles(), 0);
        EXPECT_EQ(gSeen.autoscans, 0);
        EXPECT_EQ(dialog.runs, 0);
        // Replays record the defaults they ran with.
        EXPECT_EQ(host.DescriptorItems(),
                  (std::vector<DescriptorItem>{
                      {kPar1, typeInteger, 60}, {kPar2, typeInteger, 15}, {kPar3, typeInteger, 20}}));
    }
}

TEST_F(SelectorSequence, InteractiveOkRunsTheDialogThenEveryTile)
{
    // A sharpening plug-in scans the image before its dialog and every
    // replay, and leaves the host's coordinates as they are.
    for (const bool sharpening : {false, true}) {
        SCOPED_TRACE(sharpening ? "sharpening" : "general");
        gSeen = Observed{};
        dialog = ScriptedDialog{};
        effect.sharpening = sharpening;
        FakeHost host(450, 250, 3);
        // Only the second parameter is recorded, so the run must mix sources: 60 and 20 come from
        // the defaults and 77 from the recording.
        host.SetRecordedItems({{kPar2, typeInteger, 77}});
        const std::vector<uint8_t> before = host.image;
        ASSERT_EQ(host.RunInteractive(Entry()), noErr);
        EXPECT_EQ(host.image, before);
        EXPECT_EQ(dialog.runs, 1);
        EXPECT_EQ(dialog.openAndCancelledWhileRunning, 1);
        EXPECT_EQ(dialog.emptyBitmapList, 1);
        EXPECT_EQ(dialog.disposals, 1);
        EXPECT_EQ(gSeen.builds, 1);
        EXPECT_EQ(gSeen.tiles.size(), 2u);
        EXPECT_EQ(gSeen.autoscans, sharpening ? 1 : 0);
        EXPECT_EQ(gSeen.autoscanWithDialogWanted, sharpening ? 1 : 0);
        EXPECT_EQ(host.record.bufferSpace, kBufferSpace);
        EXPECT_EQ(host.record.wantsAbsolute, sharpening ? 0 : 1);
        EXPECT_TRUE(messages.shown.empty());
        ParameterBlock& block = BlockOf(host);
        EXPECT_EQ(block.dialogMarker, 0);
        EXPECT_EQ(block.dialogOpen, 0);
        EXPECT_EQ(block.rootControl, nullptr);
        EXPECT_EQ(host.DescriptorItems(),
                  (std::vector<DescriptorItem>{
                      {kPar1, typeInteger, 60}, {kPar2, typeInteger, 77}, {kPar3, typeInteger, 20}}));

        // Read now because the replay below adds to the same counter.
        const int okAllocations = host.allocations;

        // The marker was left at 0: the next Prepare and Start run without dialog.
        gSeen.tiles.clear();
        // Only the tiles were cleared, so the scan and dialog counts below are totals over both
        // runs: two scans for a sharpening effect, and still one dialog.
        ASSERT_EQ(host.RunReplay(Entry()), noErr);
        EXPECT_EQ(dialog.runs, 1);
        EXPECT_EQ(gSeen.tiles.size(), 2u);
        EXPECT_EQ(gSeen.autoscans, sharpening ? 2 : 0);

        // OK renders from the caches Prepare made, emptied: it takes no
        // memory a replay does not, so it cannot run out of it.
        FakeHost replayed(450, 250, 3);
        replayed.SetRecordedItems({{kPar2, typeInteger, 77}});
        ASSERT_EQ(replayed.RunReplay(Entry()), noErr);
        EXPECT_EQ(okAllocations, replayed.allocations);
    }
}

// Four ways for the dialog to end without OK. Cancel and escape are silent; a dialog that cannot
// be made, or a missing runner, also shows the failure message. All four must answer the cancel
// code from Start.
TEST_F(SelectorSequence, CancelledOrFailedDialogEndsAtStartWithTheImageUntouched)
{
    struct Case {
        const char* name;
        ScriptedDialog::Answer answer;
        bool haveRunner;
        bool failureMessage;
    };
    const Case cases[] = {
        {"cancel button", ScriptedDialog::Answer::Cancel, true, false},
        {"escape", ScriptedDialog::Answer::Escape, true, false},
        {"dialog cannot be created", ScriptedDialog::Answer::CannotCreate, true, true},
        {"no window system", ScriptedDialog::Answer::Ok, false, true},
    };
    for (const Case& c : cases) {
        gSeen = Observed{};
        ScriptedDialog runner;
        runner.answer = c.answer;
        RecordedMessages shown;
        const FrameworkServices these{c.haveRunner ? &runner : nullptr, &shown};
        FakeHost host(700, 500, 3);
        const std::vector<uint8_t> before = host.image;
        const FakeHost::Entry entry = EntryFor(effect, these);
        EXPECT_EQ(host.RunInteractive(entry), userCanceledErr) << c.name;
        EXPECT_EQ(host.image, before) << c.name;
        EXPECT_TRUE(FakeHost::Empty(host.record.outRect)) << c.name;
        EXPECT_TRUE(FakeHost::Empty(host.record.inRect)) << c.name;
        EXPECT_TRUE(gSeen.tiles.empty()) << c.name;
        // Start is the last call the host made, so neither Continue nor Finish came to clean up.
        // The checks below need Start itself to have disposed of the dialog and released the
        // caches.
        EXPECT_EQ(host.calls.back(), (std::pair<int16_t, int16_t>{filterSelectorStart, userCanceledErr})) << c.name;
        EXPECT_EQ(shown.shown, c.failureMessage ? std::vector<std::string>{"zel Kerfline 1.0|dialog failure"}
                                                : std::vector<std::string>{})
            << c.name;
        // Disposal is due whenever a runner exists, even if it could not create its dialog.
        EXPECT_EQ(runner.disposals, c.haveRunner ? 1 : 0) << c.name;
        EXPECT_EQ(GlobalsOf(host).imageToRgbCache, nullptr) << c.name;
        EXPECT_EQ(BlockOf(host).dialogMarker, 0) << c.name;
        EXPECT_EQ(host.LockedHandles(), 0) << c.name;
        // A Finish that still comes releases nothing twice.
        EXPECT_EQ(host.Call(entry, filterSelectorFinish), noErr) << c.name;
    }
}

TEST_F(SelectorSequence, AboutShowsItsBoxAndTouchesNothing)
{
    // About receives its own kind of record, so the selector has to be recognised before the
    // pointer is treated as a filter record.
    AboutRecord about{nullptr, nullptr};
    intptr_t data = 0;
    // Starts at a non-zero value so that the check proves the result was written.
    int16_t result = 99;
    PluginEntry(effect, services, filterSelectorAbout, &about, &data, &result);
    EXPECT_EQ(result, noErr);
    EXPECT_EQ(data, 0);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Info|zel Kerfline 1.0"});

    // Not even a data word is needed.
    PluginEntry(effect, services, filterSelectorAbout, nullptr, nullptr, &result);
    EXPECT_EQ(result, noErr);
}

TEST_F(SelectorSequence, UnknownSelectorsAnswerZeroAndChangeNothing)
{
    FakeHost host(10, 10, 3);
    // Includes negative values and the lowest 16-bit one, which would go astray if a selector were
    // used as an index without a range check.
    for (int16_t selector : {int16_t(6), int16_t(7), int16_t(-1), int16_t(255), int16_t(-32768)}) {
        EXPECT_EQ(host.Call(Entry(), selector), noErr) << selector;
        // The data word stays 0: an unknown selector must be turned away before the globals are
        // allocated.
        EXPECT_EQ(host.data, 0);
        EXPECT_EQ(host.allocations, 0);
        EXPECT_EQ(host.record.parameters, nullptr);
    }
}

TEST_F(SelectorSequence, MemoryFailuresAnswerMinus108FromEverySelector)
{
    {
        FakeHost host(10, 10, 3);
        host.failAllocation = 1;  // the globals
        EXPECT_EQ(host.Call(Entry(), filterSelectorParameters), memFullErr);
        // The data word must stay 0 after the failure, so that a later call allocates again
        // instead of locking a handle that does not exist.
        EXPECT_EQ(host.data, 0);
        EXPECT_EQ(host.LiveHandles(), 0u);
    }
    {
        FakeHost host(10, 10, 3);
        host.failAllocation = 2;  // the parameter block
        const std::vector<uint8_t> before = host.image;
        // The globals now exist but the block does not. No selector can work without it, so each
        // one reports the failure, Finish included.
        for (int16_t selector = filterSelectorParameters; selector <= filterSelectorFinish; ++selector)
            EXPECT_EQ(host.Call(Entry(), selector), memFullErr) << selector;
        EXPECT_EQ(host.record.parameters, nullptr);
        EXPECT_NE(host.data, 0);
        EXPECT_EQ(host.image, before);
        EXPECT_EQ(host.LockedHandles(), 0);
    }
}

TEST_F(SelectorSequence, HostsWithoutUsableHandleProcsGetTheFallbackStore)
{
    // Pairs of proc count and version that the framework must not use: one with a low count, one
    // with another version and one with nothing at all.
    const std::pair<int16_t, int16_t> offers[] = {{6, 1}, {8, 2}, {0, 0}};
    for (const auto& [count, version] : offers) {
        gSeen = Observed{};
        FakeHost host(420, 230, 3);
        host.OfferHandleProcs(count, version);
        const std::vector<uint8_t> before = host.image;
        ASSERT_EQ(host.RunInteractive(Entry()), noErr) << count << " " << version;
        EXPECT_EQ(host.image, before);
        EXPECT_EQ(gSeen.tiles.size(), 2u);
        EXPECT_EQ(host.allocations, 1);  // only the host's own written descriptor
        ASSERT_FALSE(host.IsHostHandle(host.record.parameters));
        // A fallback handle points at its own record, so tag and size can be read directly.
        const auto* blockRecord = reinterpret_cast<const FallbackHandleRecord*>(host.record.parameters);
        EXPECT_EQ(blockRecord->tag, kFallbackHandleTag);
        EXPECT_EQ(blockRecord->size, int32_t(BlockBytes(false)));
        // The fake host does not own these two handles, so the test frees them; null procs direct
        // the disposal to the fallback store.
        HostDisposeHandle(nullptr, host.record.parameters);
        HostDisposeHandle(nullptr, reinterpret_cast<Handle>(host.data));
    }
}

TEST_F(SelectorSequence, NewRecordsStartZeroedWithTheTileDefaults)
{
    // Each kind's block has its own size; the tile geometry sits where its
    // layout puts it.
    for (const bool sharpening : {false, true}) {
        SCOPED_TRACE(sharpening ? "sharpening" : "general");
        effect.sharpening = sharpening;
        FakeHost host(10, 10, 3);  // its new handles are filled with 0xA5
        // Finish comes first on purpose: any of the working selectors has to create the globals
        // and the block when they are missing.
        ASSERT_EQ(host.Call(Entry(), filterSelectorFinish), noErr);
        EXPECT_EQ(host.HandleSize(host.record.parameters), int32_t(BlockBytes(sharpening)));
        ParameterBlock& block = BlockOf(host);
        EXPECT_EQ(block.tileWidth, 200);
        EXPECT_EQ(block.tileHeight, 200);
        EXPECT_EQ(block.tileMargin, 100);
        EXPECT_EQ(block.dialogMarker, 0);
        // A zeroed block with its own memory is given the few expected values and compared byte
        // for byte, so leftovers of the handle's 0xA5 filling show up in any field, padding
        // included.
        HeldParameterBlock zero(sharpening);
        zero.tileWidth = 200;
        zero.tileHeight = 200;
        zero.tileMargin = 100;
        zero.globals = &GlobalsOf(host);  // refreshed by every call
        EXPECT_EQ(std::memcmp(block.memory, zero.memory, zero.Bytes()), 0);

        PluginGlobals& globals = GlobalsOf(host);
        EXPECT_EQ(globals.imageToRgbCache, nullptr);
        EXPECT_EQ(globals.rgbToImageCache, nullptr);
        EXPECT_EQ(globals.accelerationFlag, 0);
        EXPECT_EQ(globals.sharpening, sharpening);
    }
}

TEST_F(SelectorSequence, EachCallSeesItsOwnRecordAndResult)
{
    FakeHost host(10, 10, 3);
    ASSERT_EQ(host.Call(Entry(), filterSelectorParameters), noErr);
    // The copy lives at another address, as when a host passes a different record on the next
    // call; pointers kept from the first call would still lead to the old one.
    FilterRecord moved = host.record;
    int16_t result = 4321;
    PluginEntry(effect, services, filterSelectorPrepare, &moved, &host.data, &result);
    EXPECT_EQ(result, noErr);
    PluginGlobals& globals = GlobalsOf(host);
    EXPECT_EQ(globals.record, &moved);
    EXPECT_EQ(globals.result, &result);
    // The buffer refers to the data field inside the record, not to the pixels, so it has to be
    // pointed at the new record on each call.
    EXPECT_EQ(BlockOf(host).inBuffer.dataRef, &moved.inData);
    EXPECT_EQ(globals.colourSpaceOfMode[plugInModeCMYKColor], 2);
    EXPECT_EQ(globals.channelsOfMode[plugInModeCMYKColor], 4);
    EXPECT_EQ(globals.colourSpaceOfMode[plugInModeRGB48], -1);
    EXPECT_EQ(globals.channelsOfMode[plugInModeMultichannel], 0);
}

// Follows the marker through its life: Prepare alone sets no dialog, Parameters asks for one, a
// later Prepare keeps that request, and Start uses it up.
TEST_F(SelectorSequence, MarkerFollowsParametersPrepareAndStart)
{
    FakeHost host(10, 10, 3);
    const FakeHost::Entry entry = Entry();
    host.Call(entry, filterSelectorPrepare);
    EXPECT_EQ(BlockOf(host).dialogMarker, kNoDialog);
    host.Call(entry, filterSelectorParameters);
    EXPECT_EQ(BlockOf(host).dialogMarker, kDialogWanted);
    EXPECT_EQ(BlockOf(host).changedFlag, 0);
    // Planted so that the reset made by the next Prepare can be seen.
    BlockOf(host).dialogOutcome = DialogOutcome::Cancelled;
    host.Call(entry, filterSelectorPrepare);
    EXPECT_EQ(BlockOf(host).dialogMarker, kDialogWanted);
    EXPECT_EQ(BlockOf(host).dialogOutcome, DialogOutcome::Ok);
    // The play information does not decide: the marker alone does.
    host.descriptor.playInfo = plugInDialogDontDisplay;
    EXPECT_EQ(host.Call(entry, filterSelectorStart), noErr);
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(BlockOf(host).dialogMarker, 0);
}

TEST_F(SelectorSequence, ExceptionsBecomeResultCodesAndLeaveNothingHeld)
{
    struct Case {
        Observed::Throw kind;
        int16_t result;
    };
    for (const Case& c :
         {Case{Observed::Throw::BadAlloc, memFullErr}, Case{Observed::Throw::Other, filterBadParameters}}) {
        gSeen = Observed{};
        FakeHost host(300, 300, 3);
        const FakeHost::Entry entry = Entry();
        host.Call(entry, filterSelectorPrepare);
        host.Call(entry, filterSelectorStart);
        // Armed only after Start, when the caches have been made, so the error path has something
        // to release.
        gSeen.throwing = c.kind;
        EXPECT_EQ(host.ContinueLoop(entry), c.result);
        EXPECT_EQ(host.LockedHandles(), 0);
        // No Finish follows an error: the colour caches are given back at once.
        EXPECT_EQ(GlobalsOf(host).imageToRgbCache, nullptr);
        EXPECT_EQ(GlobalsOf(host).rgbToImageCache, nullptr);
        EXPECT_EQ(host.LiveHandles(), 2u) << "the globals and the parameter block alone";
    }
}

TEST_F(SelectorSequence, ABlockTooSmallToBeOursIsRefused)
{
    FakeHost host(10, 10, 3);
    const FakeHost::Entry entry = Entry();
    host.Call(entry, filterSelectorParameters);
    // Leaves 16 bytes, less than any layout needs. Every selector must refuse the block,
    // Parameters too, rather than replace it or read past its end.
    host.ResizeHandle(host.record.parameters, 16);
    for (int16_t selector = filterSelectorParameters; selector <= filterSelectorFinish; ++selector)
        EXPECT_EQ(host.Call(entry, selector), filterBadParameters) << selector;
    EXPECT_EQ(host.LockedHandles(), 0);
}

// A host may hand back a globals block saved by another process or damaged:
// the run-memory pointers in it were never made here and are dropped, not
// freed or used.
TEST_F(SelectorSequence, RunMemoryPointersFromABlockMadeElsewhereAreDropped)
{
    FakeHost host(300, 300, 3);
    const FakeHost::Entry entry = Entry();
    host.Call(entry, filterSelectorPrepare);
    // Both strays live on the stack, so freeing either as run memory would be an invalid release.
    PlaneBuffer stray{};
    alignas(16) uint8_t strayCache[64] = {};
    for (PlaneBuffer*& spare : GlobalsOf(host).spareCopies)
        spare = &stray;
    GlobalsOf(host).imageToRgbCache = reinterpret_cast<ColorCache*>(strayCache);
    EXPECT_EQ(host.Call(entry, filterSelectorPrepare), noErr);
    for (PlaneBuffer* spare : GlobalsOf(host).spareCopies)
        EXPECT_EQ(spare, nullptr);
    // Prepare makes a cache of its own, so the test asks only that the stray is gone, not that the
    // pointer is null.
    EXPECT_NE(GlobalsOf(host).imageToRgbCache, reinterpret_cast<ColorCache*>(strayCache));
    EXPECT_EQ(host.Call(entry, filterSelectorStart), noErr);
    EXPECT_EQ(host.ContinueLoop(entry), noErr);
    EXPECT_EQ(host.Call(entry, filterSelectorFinish), noErr);
    EXPECT_EQ(host.LockedHandles(), 0);
}

TEST_F(SelectorSequence, InvalidEffectConstantsAreRefused)
{
    FakeHost host(10, 10, 3);
    effect.keyWords[2] = 9;  // beyond its 9-word area
    EXPECT_EQ(host.Call(Entry(), filterSelectorPrepare), filterBadParameters);
    effect = PassThrough();
    // One word more than the general layout can hold; the same size passes below once the effect
    // is a sharpening one.
    effect.effectWords = EffectAreaWords(false) + 1;
    EXPECT_EQ(host.Call(Entry(), filterSelectorPrepare), filterBadParameters);
    // A sharpening plug-in's area holds far more.
    effect.sharpening = true;
    EXPECT_EQ(host.Call(Entry(), filterSelectorPrepare), noErr);
    effect.effectWords = EffectAreaWords(true) + 1;
    EXPECT_EQ(host.Call(Entry(), filterSelectorPrepare), filterBadParameters);
}

TEST_F(SelectorSequence, ContinueWithoutDeliveredPixelsWritesNothing)
{
    FakeHost host(450, 100, 3);
    const FakeHost::Entry entry = Entry();
    host.Call(entry, filterSelectorPrepare);
    host.Call(entry, filterSelectorStart);
    host.record.inData = host.record.outData = nullptr;
    EXPECT_EQ(host.Call(entry, filterSelectorContinue), noErr);
    EXPECT_TRUE(gSeen.tiles.empty());
    // The walk moves on although nothing was processed. The second tile starts at column 200 and
    // its request at 200 - 100 = 100, reaching the image's edge at 450.
    EXPECT_TRUE(host.record.outRect == (Rect{0, 100, 100, 450}));

    // Once the walk has ended, a Continue the host should not have sent
    // reads nothing, whatever stale buffer addresses the record holds.
    EXPECT_EQ(host.ContinueLoop(entry), noErr);
    const size_t tiles = gSeen.tiles.size();
    // Far smaller than a tile, so processing one from it would run past its end.
    std::vector<uint8_t> stale(16);
    host.record.inData = host.record.outData = stale.data();
    EXPECT_EQ(host.Call(entry, filterSelectorContinue), noErr);
    EXPECT_EQ(gSeen.tiles.size(), tiles);
    EXPECT_TRUE(FakeHost::Empty(host.record.outRect));
}

}  // namespace
}  // namespace singlefx
