/*
 * Checks the final rendering from its helpers up to whole runs. The first tests take the tile
 * grid, the mode table and the tile copies on their own, using host memory with awkward steps and
 * starts. Two fixtures then stand in for the host: each fills a FilterRecord, installs a static
 * Advance that points the record into its own vectors, and calls ApplyFilterToImage through a
 * registry. They compare the result code and every output pixel, and for refused or failing runs
 * they require the output to equal the input.
 */
#include "FinalRendering.h"

#include "params/DynamicParameters.h"
#include "host/effect/EffectRegistry.h"
#include "imaging/hostservices/testing/FakeHostRecord.h"
#include "HostImageModes.h"
#include "host/filterlist/IPMHostFilterRegistry.h"
#include "host/call/PluginCallState.h"
#include "host/effect/testing/TestPassThroughEffect.h"

#include "fxcommon/testing/ThreadsSetting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

// lastTile is the rectangle of the bottom right tile, where any clipping shows.
struct GridCase {
    IPMRect rect;
    int32_t columns, rows, tileWidth, tileHeight;
    IPMRect lastTile;
};

TEST(TileGrid, EqualTilesOfAtMost1024WithTheLastClipped)
{
    // In the fourth case 2049 pixels need three columns, and 3 * 683 is exactly 2049, so the last
    // tile is not clipped; it starts at 10 + 2 * 683 = 1376. The second case does clip: 1025
    // splits into 513 and 512.
    const GridCase cases[] = {
        {{0, 0, 1024, 1024}, 1, 1, 1024, 1024, {0, 0, 1024, 1024}},
        {{0, 0, 1025, 1024}, 2, 1, 513, 1024, {513, 0, 512, 1024}},
        {{0, 0, 3000, 2000}, 3, 2, 1000, 1000, {2000, 1000, 1000, 1000}},
        {{10, 20, 2049, 1}, 3, 1, 683, 1, {1376, 20, 683, 1}},
        {{5, 5, 1, 1}, 1, 1, 1, 1, {5, 5, 1, 1}},
    };
    for (const GridCase& c : cases) {
        TileGrid grid;
        ASSERT_TRUE(ComputeTileGrid(c.rect, &grid));
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.tileWidth, c.tileWidth);
        EXPECT_EQ(grid.tileHeight, c.tileHeight);
        const IPMRect last = GetTileRect(c.rect, grid, grid.rows - 1, grid.columns - 1);
        EXPECT_EQ(last.x, c.lastTile.x);
        EXPECT_EQ(last.y, c.lastTile.y);
        EXPECT_EQ(last.w, c.lastTile.w);
        EXPECT_EQ(last.h, c.lastTile.h);
    }
}

TEST(TileGrid, EmptyRectangleHasNoTiles)
{
    TileGrid grid;
    // A negative width counts as empty too.
    for (const IPMRect& r : {IPMRect{0, 0, 0, 10}, IPMRect{0, 0, 10, 0}, IPMRect{0, 0, -5, 10}})
        EXPECT_FALSE(ComputeTileGrid(r, &grid));
}

TEST(HostImageModes, ModeTableAndUnknownModes)
{
    struct Row {
        int32_t mode, bytes, channels, model;
    };
    const Row rows[] = {{1, 1, 1, 2},  {3, 1, 3, 0},  {4, 1, 4, 1},  {9, 1, 3, 3},  {10, 2, 1, 2},
                        {11, 2, 3, 0}, {12, 2, 3, 3}, {13, 2, 4, 1}, {2, 0, 0, -1}, {-1, 0, 0, -1}};
    for (const Row& r : rows) {
        // The 9s appear nowhere in the table, so an output the function failed to write would be
        // noticed. Unknown modes must still write 0, 0 and -1.
        int32_t bytes = 9, channels = 9, model = 9;
        HostImageModeInfo(r.mode, &bytes, &channels, &model);
        EXPECT_EQ(bytes, r.bytes) << r.mode;
        EXPECT_EQ(channels, r.channels) << r.mode;
        EXPECT_EQ(model, r.model) << r.mode;
    }
    // Each output is optional, and the rendering code does pass null for the ones it has no use
    // for.
    HostImageModeInfo(3, nullptr, nullptr, nullptr);
}

TEST(HostImageModes, PlanarLayoutRoundsRowsAndLeavesRoomToAlign)
{
    int32_t bps = 0, row = 0, plane = 0, total = 0;
    // A row of 17 two-byte samples takes 34 bytes and is rounded up to 48, three rows make a plane
    // of 144, and the total adds 15 bytes to align the start.
    ASSERT_TRUE(PlanarBufferLayout(IPMSize{17, 3}, 3, 2, &bps, &row, &plane, &total, 16));
    EXPECT_EQ(bps, 2);
    EXPECT_EQ(row, 48);
    EXPECT_EQ(plane, 144);
    EXPECT_EQ(total, 144 * 3 + 15);
    // One such plane needs 2^41 bytes, more than the 32-bit sizes can hold.
    EXPECT_FALSE(PlanarBufferLayout(IPMSize{1 << 20, 1 << 20}, 3, 2, &bps, &row, &plane, &total, 16));
}

// Host memory laid out planar, with rows and planes longer than the tile
// needs and a start that is not aligned.
struct HostPlanes {
    HostPlanes(int32_t width, int32_t height, int32_t bytesPerSample, int32_t rowBytes, int32_t planeBytes)
        : memory(size_t(planeBytes) * 3 + 1), buffer{bytesPerSample, rowBytes, planeBytes, memory.data() + 1}
    {
        // The bytes count upwards and wrap at 256, so a copy from a wrong offset nearly always
        // shows.
        std::iota(memory.begin(), memory.end(), uint8_t(1));
        (void)width;
        (void)height;
    }
    // Has to be declared before buffer: members are initialised in this order, and buffer takes
    // its address from memory.
    std::vector<uint8_t> memory;
    TileBuffer buffer;
};

TEST(TileCopies, MisalignedPlanarHostTilesCopyExactlyTheTile)
{
    const IPMSize size{5, 3};
    // Rows of 64 bytes and 9 rows a plane, far more than 5 x 2 bytes and 3 rows.
    HostPlanes host(size.width, size.height, 2, 64, 64 * 9);
    // A copy, because CopyHostTileIn repoints the buffer it is given and host.buffer is needed for
    // the comparison and the way back.
    TileBuffer internal = host.buffer;
    TileAllocation allocation;
    // RGB is copied without colour conversion, so no converter is needed.
    ASSERT_TRUE(CopyHostTileIn(size, 11, 5, &internal, &allocation, nullptr));
    ASSERT_TRUE(allocation);
    // Rows of 5 * 2 = 10 bytes are rounded up to 16, and three of them make a plane of 48, however
    // large the host's steps are.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(internal.data) % 16, 0u);
    EXPECT_EQ(internal.rowBytes, 16);
    EXPECT_EQ(internal.planeBytes, 48);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < size.height; ++y)
            EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(internal.data) + p * 48 + y * 16,
                                  static_cast<uint8_t*>(host.buffer.data) + p * 64 * 9 + y * 64, 10),
                      0);

    // Back out: only the tile's bytes of the host change.
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < size.height; ++y)
            std::memset(static_cast<uint8_t*>(internal.data) + p * 48 + y * 16, 0xEE, 10);
    // The whole memory is kept, padding included, so that a write outside the tile would raise the
    // count below.
    const std::vector<uint8_t> before = host.memory;
    CopyHostTileOut(size, 11, 5, internal, &allocation, host.buffer, nullptr);
    EXPECT_FALSE(allocation);
    size_t changed = 0;
    // None of the tile's host bytes held 0xEE before, so each byte written counts once: 3 planes
    // of 3 rows of 10 bytes make 90.
    for (size_t i = 0; i < before.size(); ++i)
        changed += before[i] != host.memory[i];
    EXPECT_EQ(changed, size_t(3 * 3 * 10));
}

TEST(TileCopies, AlignedPlanarRGBIsUsedInPlace)
{
    // The start, the 16-byte rows and the 64-byte planes are all multiples of 16, which is the
    // condition for using memory in place.
    alignas(16) static uint8_t memory[3 * 16 * 4];
    TileBuffer buffer{1, 16, 64, memory};
    TileAllocation allocation;
    ASSERT_TRUE(PrepareOutputBuffer(IPMSize{10, 4}, 3, 5, &buffer, &allocation));
    EXPECT_FALSE(allocation);
    EXPECT_EQ(buffer.data, memory);
    // Other modes and the interleaved layout always get their own planes.
    for (const auto& [mode, layout] : std::vector<std::pair<int32_t, int32_t>>{{4, 5}, {3, 0}, {1, 5}}) {
        // The same aligned memory as above, so only the mode or the layout can be what brings
        // about the allocation. Each call clears the allocation of the one before.
        TileBuffer other{1, 16, 64, memory};
        ASSERT_TRUE(PrepareOutputBuffer(IPMSize{10, 4}, mode, layout, &other, &allocation));
        EXPECT_TRUE(allocation);
        // Ten one-byte samples are rounded up to rows of 16, and four rows make 64, the same for
        // CMYK, RGB and grey.
        EXPECT_EQ(other.columnBytes, 1);
        EXPECT_EQ(other.rowBytes, 16);
        EXPECT_EQ(other.planeBytes, 64);
    }
}

TEST(TileCopies, InterleavedRGBIsCopiedSampleBySample)
{
    const IPMSize size{3, 2};
    std::vector<uint8_t> host(2 * 10);
    std::iota(host.begin(), host.end(), uint8_t(0));
    // Three bytes a pixel and a tenth byte at the end of each row, which a copy that assumed
    // packed rows would trip over.
    TileBuffer buffer{3, 10, 1, host.data()};
    TileAllocation allocation;
    ASSERT_TRUE(CopyHostTileIn(size, 3, 0, &buffer, &allocation, nullptr));
    const auto* planes = static_cast<const uint8_t*>(buffer.data);
    // In the host these sit at row * 10 + column * 3 + plane: G of (2,0) is byte 6 + 1 = 7, and B
    // of (1,1) is byte 10 + 3 + 2 = 15.
    EXPECT_EQ(planes[0], 0);                                             // R of (0,0)
    EXPECT_EQ(planes[buffer.planeBytes + 2], 7);                         // G of (2,0)
    EXPECT_EQ(planes[2 * buffer.planeBytes + buffer.rowBytes + 1], 15);  // B of (1,1)
}

// Tiles are copied in and out by bands of rows on the pool: a tile tall
// enough for several bands per plane, with a short last band, takes and
// gives back the same bytes on one thread and on several.
TEST(TileCopies, OneThreadAndManyCopyTheSameBytes)
{
    struct Case {
        const char* name;
        int32_t mode, layout, columnBytes, rowBytes, planeBytes;
    } cases[] = {
        {"misaligned planar RGB48", plugInModeRGB48, piLayoutPlanesRowsColumns, 2, 100, 100 * 91},
        {"interleaved RGB", plugInModeRGBColor, piLayoutTraditional, 3, 37 * 3 + 5, 1},
    };
    // Three planes of 90 rows are 270 rows. As 16 does not divide 90, a band of 16 can end one
    // plane and begin the next, which exercises the split into plane and row in ForEachPlaneRow.
    const IPMSize size{37, 90};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto copyOn = [&](int threads) {
            const fxcommon::ThreadsSetting setting(threads);
            // Interleaved planes share the same rows, while planar ones lie one after another,
            // hence the two sizes.
            const int64_t span =
                c.layout == piLayoutTraditional ? int64_t{c.rowBytes} * size.height : int64_t{c.planeBytes} * 3;
            std::vector<uint8_t> host(size_t(span) + 1);
            std::iota(host.begin(), host.end(), uint8_t(1));
            // Starting one byte in keeps the planar case from being used in place, where nothing
            // would be copied.
            TileBuffer buffer{c.columnBytes, c.rowBytes, c.planeBytes, host.data() + 1};
            const TileBuffer hostBuffer = buffer;
            TileAllocation allocation;
            EXPECT_TRUE(CopyHostTileIn(size, c.mode, c.layout, &buffer, &allocation, nullptr));
            EXPECT_TRUE(allocation);
            auto* planes = static_cast<uint8_t*>(buffer.data);
            std::vector<uint8_t> seen(planes, planes + int64_t{buffer.planeBytes} * 3);
            // Fresh values for the way back; if the bytes copied in were sent back unchanged, a
            // copy out that did nothing would pass.
            for (int64_t i = 0; i < int64_t{buffer.planeBytes} * 3; ++i)
                planes[i] = uint8_t(i * 13 + 5);
            EXPECT_TRUE(CopyHostTileOut(size, c.mode, c.layout, buffer, &allocation, hostBuffer, nullptr));
            // The host's bytes are added after the copy out, so a single comparison covers both
            // directions.
            seen.insert(seen.end(), host.begin(), host.end());
            return seen;
        };
        const std::vector<uint8_t> one = copyOn(1);
        EXPECT_TRUE(copyOn(3) == one);
    }
}

// A CMYK document rendered whole with the pass-through effect, served by a
// fake host that delivers interleaved pixels and whose colour-space suite
// can be refused part way through.
class RenderingTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 40, kHeight = 24, kChannels = 4;
    static constexpr const char* kFilter = "qvr3::Fog";

    void SetUp() override
    {
        // advanceState is a plain function pointer without a context argument, so Advance finds
        // the fixture through this static.
        current_ = this;
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = uint8_t(i * 7 + 3);
        FilterRecord& r = host.record;
        r.imageMode = plugInModeCMYKColor;
        r.planes = kChannels;
        // Point and Rect put the vertical value first: height before width, and top, left, bottom,
        // right.
        r.imageSize = Point{int16_t(kHeight), int16_t(kWidth)};
        r.filterRect = Rect{0, 0, int16_t(kHeight), int16_t(kWidth)};
        r.advanceState = &Advance;
        params.SetString("SelectedFilter", kFilter, false);
        // Starts from an empty state so that nothing of an earlier test's call remains.
        CurrentCall() = PluginCallState{};
        CurrentCall().record = &r;
        CurrentCall().result = &result;
        CurrentCall().parameters = &params;
    }
    void TearDown() override
    {
        // The call state points at members of this fixture and must not outlive them.
        CurrentCall() = PluginCallState{};
        current_ = nullptr;
    }

    // Points the record at the requested part of the image; the output is a
    // copy the rendering may write into.
    static OSErr Advance()
    {
        RenderingTest* t = current_;
        FilterRecord& r = t->host.record;
        // An empty rectangle means that side was not asked for and gets a null pointer.
        const auto at = [](std::vector<uint8_t>& pixels, const Rect& rect) -> void* {
            if (rect.right <= rect.left || rect.bottom <= rect.top)
                return nullptr;
            // Pixels are interleaved, so the offset is (top * 40 + left) * 4 bytes.
            return pixels.data() + (size_t(rect.top) * kWidth + size_t(rect.left)) * kChannels;
        };
        r.inData = at(t->image, r.inRect);
        r.outData = at(t->output, r.outRect);
        r.inRowBytes = r.outRowBytes = kWidth * kChannels;
        r.inColumnBytes = r.outColumnBytes = kChannels;
        r.inPlaneBytes = r.outPlaneBytes = 1;
        // Only requests with an output rectangle count, which leaves out input-only ones.
        t->tileRequests += r.outData != nullptr;
        return noErr;
    }

    // The registered effects over the whole document, as Start renders it.
    void RenderWhole()
    {
        IPMHostFilterRegistry registry(&host.record, &params, IPMSize{kWidth, kHeight}, IPMRect{0, 0, kWidth, kHeight},
                                       plugInModeCMYKColor);
        // A failed ASSERT leaves only this helper, not the test that called it; the result checks
        // there still run.
        ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
        ApplyFilterToImage(&registry);
    }

    fakehost::FakeHostRecord host;
    DynamicParametersHostIPM params;
    int16_t result = 0;
    std::vector<uint8_t> image = std::vector<uint8_t>(size_t(kWidth) * kHeight * kChannels);
    // Has to be given the image's size before a run, as Advance hands out pointers into it.
    std::vector<uint8_t> output;
    int tileRequests = 0;

private:
    static inline RenderingTest* current_ = nullptr;
};

// Refused once, for the 1:8 copy, for the tile on the way in or on the way
// out: the rendering ends cancelled and the host's image keeps every pixel,
// though the host would convert the rest.
TEST_F(RenderingTest, ColourConversionTheHostRefusesEndsWithCancelAndWritesNothing)
{
    const EffectRegistration fog{kFilter, &qvr3::TestPassThrough::Create};
    const EffectRegistration* list[] = {&fog};
    // Registered before RenderWhole builds the registry that looks the effect up by name.
    EffectRegistrar registrar(list);
    struct Case {
        const char* what;
        int refused;  // the one acquire the host refuses (from 0); -1 none
        int16_t result;
        int tileRequests;
    };
    // The image fits in one tile, so the host is asked to convert three times in a fixed order:
    // the 1:8 copy, the tile in, the tile out. A refusal of the first ends the run before any tile
    // is requested.
    const Case cases[] = {
        {"never refused", -1, 0, 1},
        {"1:8 copy", 0, userCanceledErr, 0},
        {"tile in", 1, userCanceledErr, 1},
        {"tile out", 2, userCanceledErr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases run on one fixture, so the counters and the output are put back for each.
        result = 0;
        tileRequests = 0;
        host.attempts = 0;
        host.acquireResult = c.refused < 0 ? 0 : -1;
        host.refuseOnly = c.refused;
        output = image;
        RenderWhole();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(tileRequests, c.tileRequests);
        if (c.refused < 0) {
            EXPECT_EQ(host.attempts, 3) << "the 1:8 copy, the tile in, the tile out";
            EXPECT_NE(output, image) << "the host's conversions leave their mark";
        } else {
            // When the way out is refused the effect has already rendered, but into memory of the
            // rendering's own, so the host's pixels are still the original ones.
            EXPECT_EQ(output, image);
        }
    }
}

// An effect that cannot run without its slider: its update answers the read.
class SliderNeedingEffect : public qvr3::TestPassThrough {
public:
    using TestPassThrough::TestPassThrough;
    static IPMEffectObject* Create(IPMHostInterface* host) { return new SliderNeedingEffect(host); }
    // A failed read becomes the update's status and so fails the preparation pass. RenderWhole
    // does not set refuseUnfit, so the mismatch alone would not stop the run.
    int32_t UpdateParameters(UpdateRequest*) override { return Host().GetInt("slider1val", &strength); }
};

// A slider read that fails because a recorded value of another kind sits
// under its name is a bad parameter, not a cancel; a read of the right kind
// renders. The host's image is untouched when the run is refused.
TEST_F(RenderingTest, AParameterOfAnotherKindIsABadParameterNotACancel)
{
    const EffectRegistration fog{kFilter, &SliderNeedingEffect::Create};
    const EffectRegistration* list[] = {&fog};
    EffectRegistrar registrar(list);
    struct Case {
        const char* what;
        std::function<void(DynamicParameters&, const wxString&)> record;
        int16_t result;
    };
    // The value is 85 each time and only the kind it is stored as differs.
    const Case cases[] = {
        {"text", [](DynamicParameters& p, const wxString& n) { p.SetString(n, "85", false); }, filterBadParameters},
        {"decimal", [](DynamicParameters& p, const wxString& n) { p.SetDouble(n, 85, false); }, filterBadParameters},
        {"whole number", [](DynamicParameters& p, const wxString& n) { p.SetInt(n, 85, false); }, 0},
    };
    // The recorded name is the filter's name, a dot and the parameter's: qvr3::Fog.slider1val.
    const wxString name = wxString(kFilter) + ".slider1val";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the value the previous case stored under another kind.
        params.RemoveParam(name);
        c.record(params, name);
        result = 0;
        tileRequests = 0;
        output = image;
        RenderWhole();
        EXPECT_EQ(result, c.result);
        // A refused run stops in the preparation pass, before the first tile is requested.
        EXPECT_EQ(tileRequests, c.result == 0 ? 1 : 0);
        if (c.result != 0)
            EXPECT_EQ(output, image);
    }
}

// The effect's own result, inverted, reaches the host's planar tile whatever
// its rows and start (a multiple of 16 bytes or not); an effect that fails
// after writing leaves the host's image as it was either way.
class InvertingEffect : public qvr3::TestPassThrough {
public:
    using TestPassThrough::TestPassThrough;
    static IPMEffectObject* Create(IPMHostInterface* host) { return new InvertingEffect(host); }
    // Static because the registry creates the effect through Create, so the test holds no instance
    // to set it on.
    static inline bool failAfterWriting = false;

    int32_t Process(ProcessRequest* request) override
    {
        // The base class fills the destination first; the loops below then invert it where it
        // lies.
        const int32_t status = TestPassThrough::Process(request);
        if (status != 0)
            return status;
        IPMImage* out = request->destination;
        const int32_t bytes = BytesPerSample(out);
        for (int32_t c = 0; c < 3; ++c)
            for (int32_t y = 0; y < request->rect.h; ++y) {
                // Planes are reached from the first data pointer by the plane stride, so this
                // works whether the destination is the host's memory or a block of the renderer's.
                uint8_t* row = out->data[0] + int64_t{c} * out->planeStride[0] + int64_t{y} * out->rowStride[0];
                for (int32_t x = 0; x < request->rect.w; ++x) {
                    if (bytes == 1) {
                        row[x] = uint8_t(255 - row[x]);
                    } else {
                        uint16_t v;
                        // Copied through memcpy because a row may start at an address that is not
                        // a multiple of 2.
                        std::memcpy(&v, row + 2 * x, 2);
                        v = uint16_t(65535 - v);
                        std::memcpy(row + 2 * x, &v, 2);
                    }
                }
            }
        // The failure comes after every pixel is inverted, the worst case for keeping the host's
        // image intact.
        return failAfterWriting ? 5 : 0;
    }
};

class PlanarRenderingTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 40, kHeight = 12;
    static constexpr const char* kFilter = "qvr3::Fog";  // a name the filter list knows

    void SetUp() override { current_ = this; }
    void TearDown() override
    {
        CurrentCall() = PluginCallState{};
        // The flag is static and would otherwise carry over into later tests.
        InvertingEffect::failAfterWriting = false;
        current_ = nullptr;
    }

    // Planar host memory of the given row step, starting `offset` bytes past
    // a 16-byte boundary.
    void MakeImage(int16_t mode, int32_t rowBytes, int32_t offset = 0)
    {
        bytes = mode == plugInModeRGB48 ? 2 : 1;
        this->rowBytes = rowBytes;
        this->offset = offset;
        planeBytes = rowBytes * kHeight;
        // The vector holds two-byte elements, so the byte count is halved. The 8 extra elements
        // more than make up for the rounding down: 3 * 480 + 7 = 1447 bytes give 723 + 8 elements,
        // or 1462 bytes.
        image.assign((size_t(planeBytes) * 3 + size_t(offset)) / 2 + 8, 0);
        uint16_t* samples = image.data();
        for (int32_t c = 0; c < 3; ++c)
            for (int32_t y = 0; y < kHeight; ++y)
                for (int32_t x = 0; x < kWidth; ++x) {
                    const uint32_t v = uint32_t(x * 37 + y * 101 + c * 53);
                    // The remainder by 32769 keeps 16-bit samples in the host's range, 0 to 32768.
                    Put(samples, c, x, y, bytes == 1 ? v % 256 : (v * 97) % 32769);
                }
        // The output starts as the input, so an untouched host image is simply one that still
        // equals it.
        output = image;
        FilterRecord& r = host.record;
        r.imageMode = mode;
        r.planes = 3;
        r.imageSize = Point{int16_t(kHeight), int16_t(kWidth)};
        r.filterRect = Rect{0, 0, int16_t(kHeight), int16_t(kWidth)};
        r.advanceState = &Advance;
        // Without this ApplyFilterToImage falls back to the interleaved layout and the planar path
        // is not reached.
        r.supportsAlternateLayouts = true;
        params.SetString("SelectedFilter", kFilter, false);
        CurrentCall() = PluginCallState{};
        CurrentCall().record = &r;
        CurrentCall().result = &result;
        CurrentCall().parameters = &params;
    }

    uint32_t Get(const std::vector<uint16_t>& pixels, int32_t c, int32_t x, int32_t y) const
    {
        const auto* base = reinterpret_cast<const uint8_t*>(pixels.data()) + offset + int64_t{c} * planeBytes +
                           int64_t{y} * rowBytes + int64_t{x} * bytes;
        // Starts at zero because a one-byte sample fills only one byte of it, the low one on a
        // little-endian machine.
        uint16_t v = 0;
        std::memcpy(&v, base, size_t(bytes));
        return v;
    }
    void Put(uint16_t* pixels, int32_t c, int32_t x, int32_t y, uint32_t v) const
    {
        auto* base = reinterpret_cast<uint8_t*>(pixels) + offset + int64_t{c} * planeBytes + int64_t{y} * rowBytes +
                     int64_t{x} * bytes;
        const uint16_t w = uint16_t(v);
        std::memcpy(base, &w, size_t(bytes));
    }

    static OSErr Advance()
    {
        PlanarRenderingTest* t = current_;
        FilterRecord& r = t->host.record;
        // A run that fell back to another layout would be caught at the request itself, before any
        // pixel is compared.
        EXPECT_EQ(r.wantLayout, piLayoutPlanesRowsColumns);
        const auto at = [t](std::vector<uint16_t>& pixels, const Rect& rect) -> void* {
            if (rect.right <= rect.left || rect.bottom <= rect.top)
                return nullptr;
            // Addresses within the first plane; the renderer finds the other two through the plane
            // step set below.
            return reinterpret_cast<uint8_t*>(pixels.data()) + t->offset + int64_t{rect.top} * t->rowBytes +
                   int64_t{rect.left} * t->bytes;
        };
        r.inData = at(t->image, r.inRect);
        r.outData = at(t->output, r.outRect);
        r.inRowBytes = r.outRowBytes = t->rowBytes;
        r.inColumnBytes = r.outColumnBytes = t->bytes;
        r.inPlaneBytes = r.outPlaneBytes = t->planeBytes;
        return noErr;
    }

    fakehost::FakeHostRecord host;
    DynamicParametersHostIPM params;
    int16_t result = 0;
    int32_t bytes = 1, rowBytes = 0, planeBytes = 0, offset = 0;
    std::vector<uint16_t> image, output;

private:
    static inline PlanarRenderingTest* current_ = nullptr;
};

TEST_F(PlanarRenderingTest, EffectResultReachesTheHostOnlyWhenTheEffectSucceeds)
{
    const EffectRegistration invert{kFilter, &InvertingEffect::Create};
    const EffectRegistration* list[] = {&invert};
    EffectRegistrar registrar(list);
    struct Case {
        const char* what;
        int16_t mode;
        int32_t rowBytes;
        int32_t offset;
    };
    // Steps of 48 and 80 are multiples of 16 while 40 and 88 are not, and offsets 7 and 6 move the
    // start off the boundary too, so aligned and misaligned tiles occur in both depths.
    const Case cases[] = {
        {"8-bit, rows of 48 bytes", plugInModeRGBColor, 48, 0},
        {"8-bit, rows of 40 bytes", plugInModeRGBColor, 40, 0},
        {"8-bit, rows of 40 bytes from an odd address", plugInModeRGBColor, 40, 7},
        {"16-bit, rows of 80 bytes", plugInModeRGB48, 80, 0},
        {"16-bit, rows of 88 bytes", plugInModeRGB48, 88, 0},
        {"16-bit, rows of 88 bytes 6 bytes past a boundary", plugInModeRGB48, 88, 6},
    };
    for (const Case& c : cases) {
        for (const bool fail : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fail ? ", failing" : ""));
            MakeImage(c.mode, c.rowBytes, c.offset);
            InvertingEffect::failAfterWriting = fail;
            result = 0;
            IPMHostFilterRegistry registry(&host.record, &params, IPMSize{kWidth, kHeight},
                                           IPMRect{0, 0, kWidth, kHeight}, c.mode);
            ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
            ApplyFilterToImage(&registry);
            if (fail) {
                // The effect's status is not passed on; any failing tile is reported as a cancel.
                EXPECT_EQ(result, userCanceledErr);
                EXPECT_EQ(output, image);
                continue;
            }
            EXPECT_EQ(result, 0);
            for (int32_t p = 0; p < 3; ++p)
                for (int32_t y = 0; y < kHeight; ++y)
                    for (int32_t x = 0; x < kWidth; ++x) {
                        // An 8-bit 3 must come back as 252. A 16-bit 1 becomes 2 in the image's
                        // range, is inverted to 65533 and returns as 32767; a 0 returns as 32768.
                        const uint32_t v = Get(image, p, x, y);
                        // 16-bit: to 0..65535 and back, each rounded to nearest.
                        const uint32_t expected =
                            bytes == 1 ? 255 - v : ((65535 - (v * 65535 + 16384) / 32768) * 32768 + 32767) / 65535;
                        ASSERT_EQ(Get(output, p, x, y), expected) << p << " " << x << " " << y;
                    }
        }
    }
}

}  // namespace

}  // namespace fxsuite
