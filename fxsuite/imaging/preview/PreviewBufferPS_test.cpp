/*
 * These tests run PreviewBufferPS against a fake host and compare its samples with values computed
 * straight from the host's image. A buffer fills in the fake's filter record and calls its
 * advanceState; the fake logs the request, renders the rectangle into its own memory and leaves
 * pointers and steps in the record for the buffer to copy from. The cases cover subsampled and
 * averaged images, the three sources of a mask, failed reads, and the host-access lock. The fake
 * is reached through one static pointer, so one instance at a time can serve requests.
 */
#include "PreviewBufferPS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "FilterData.h"
#include "FilterObjectPreview.h"
#include "fxcommon/testing/ThreadsSetting.h"
#include "imaging/hostservices/HostAccessLock.h"
#include "PreviewBufferFiltered.h"

namespace fxsuite {

namespace {

// A host that serves advanceState from an image held here: any rectangle
// at any rate (the top-left sample of each block), any plane range, the
// three layouts when alternate layouts are offered, padded rows, and a
// selection mask. It records every request.
class FakeReadHost {
public:
    // Rectangles are x, y, width and height in pixels of the requested rate: at a rate of 3, x = 2
    // means image column 6. `layout` is the one the host delivered, which can differ from the one
    // the record asked for.
    struct Request {
        IPMRect in, mask;
        Fixed inRate, maskRate;
        int16_t lo, hi, layout;
    };

    // Builds a host holding `planes` planes of `bytes`-byte samples. The patterns mix x, y and the
    // plane number, so that a swapped axis, a wrong plane or a slipped row tends to show as a
    // wrong value.
    FakeReadHost(int32_t width, int32_t height, int32_t planes, int32_t bytes)
        : width_(width), height_(height), bytes_(bytes)
    {
        // Zero means absent in this record: no 32-bit coordinates, no selection and no
        // transparency until a test sets them.
        std::memset(&record, 0, sizeof record);
        std::memset(&big, 0, sizeof big);
        record.advanceState = Advance;
        record.supportsAlternateLayouts = 1;
        // The block sizes expected by the averaging test rest on this 256.
        record.inTileWidth = record.inTileHeight = 256;
        // Samples are held in 16 bits whatever `bytes` says; Advance narrows them when it delivers
        // one-byte data.
        samples_.resize(static_cast<size_t>(width) * height * planes);
        for (int32_t p = 0; p < planes; ++p)
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    At(p, x, y) = bytes == 1
                                      ? static_cast<uint16_t>((x * 7 + y * 13 + p * 51 + x * y) & 255)
                                      : static_cast<uint16_t>((x * 977u + y * 1231u + p * 4099u + x * y * 3u) % 32769u);
        mask_.resize(static_cast<size_t>(width) * height);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                mask_[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(x * 5 + y * 3);
        // advanceState takes no argument, so the callback finds its host here. A second host built
        // while this one lives would take over the requests of both.
        current = this;
    }
    ~FakeReadHost() { current = nullptr; }

    // Planes are stored whole, one after another: in a 37 x 29 image, plane 1 begins at index 1 *
    // 29 * 37 = 1073. Returns a reference so that tests can plant samples. Coordinates are not
    // checked.
    uint16_t& At(int32_t p, int32_t x, int32_t y)
    {
        return samples_[(static_cast<size_t>(p) * height_ + y) * width_ + x];
    }
    uint8_t MaskAt(int32_t x, int32_t y) const { return mask_[static_cast<size_t>(y) * width_ + x]; }
    // Attaches the 32-bit coordinate structure. With 0 it is present but switched off, and Advance
    // still reads the 16-bit rectangles. To detach it again, a test clears bigDocumentData itself.
    void UseBigDocument(int32_t using32)
    {
        big.PluginUsing32BitCoordinates = using32;
        record.bigDocumentData = &big;
    }

    FilterRecord record;
    BigDocumentStruct big;
    std::vector<Request> requests;
    // Any answer but noErr fails requests until it is set back.
    OSErr answer = noErr;
    bool deliverNothing = false;
    // Reports column and plane steps of 0 and forces interleaved data, so the reader has to work
    // out the steps itself.
    bool zeroStrides = false;
    int32_t rowPad = 5;

private:
    static inline FakeReadHost* current = nullptr;

    static IPMRect FromV(const VRect& r) { return IPMRect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }
    static IPMRect From16(const Rect& r) { return IPMRect{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

    // Plays the host's part in one request: reads the rectangles, rates and planes from the
    // record, renders into in_ and maskOut_, and stores pointers and steps back. The next delivery
    // reuses those vectors, so data must be copied out before asking again.
    static OSErr Advance()
    {
        FakeReadHost& h = *current;
        FilterRecord& r = h.record;
        const bool use32 = r.bigDocumentData && r.bigDocumentData->PluginUsing32BitCoordinates;
        const IPMRect in = use32 ? FromV(h.big.inRect32) : From16(r.inRect);
        const IPMRect mask = use32 ? FromV(h.big.maskRect32) : From16(r.maskRect);
        // The wanted layout is honoured only if alternate layouts are offered and real steps are
        // reported. Otherwise, and for values other than 2 and 5, the data comes interleaved.
        int16_t layout = r.supportsAlternateLayouts && !h.zeroStrides ? r.wantLayout : 0;
        if (layout != 2 && layout != 5)
            layout = 0;
        // Logged before the outcome is decided, so failed and empty requests count too.
        h.requests.push_back({in, mask, r.inputRate, r.maskRate, r.inLoPlane, r.inHiPlane, layout});
        if (h.answer != noErr)
            return h.answer;  // the old pointers stay behind
        r.inData = r.maskData = nullptr;
        if (h.deliverNothing)
            return noErr;
        if (in.w > 0 && in.h > 0) {
            // Rates are 16.16 fixed point: 0x30000 >> 16 gives a step of 3. A rate of 0 counts as
            // full resolution.
            const int32_t step = std::max(1, r.inputRate >> 16);
            const int32_t n = r.inHiPlane - r.inLoPlane + 1, b = h.bytes_;
            int32_t column, row, plane;
            if (layout == 0) {
                // With 3 planes of 2 bytes, 10 pixels wide and a padding of 5: interleaved gives
                // column 6, plane 2, row 65; layout 2 gives column 2, plane 20, row 65; layout 5
                // gives column 2, row 25 and a plane step of 25 times the height.
                column = n * b, plane = b, row = in.w * n * b + h.rowPad;
            } else if (layout == 2) {
                column = b, plane = in.w * b, row = n * in.w * b + h.rowPad;
            } else {
                column = b, row = in.w * b + h.rowPad, plane = row * in.h;
            }
            // Only layout 5 repeats whole rows per plane; in the other two a row already holds all
            // planes. The 0xEE fill makes a copy that strays into the padding visible, and the 16
            // spare bytes leave room for the shifted base.
            h.in_.assign(static_cast<size_t>(row) * in.h * (layout == 5 ? n : 1) + 16, 0xEE);
            uint8_t* base = h.in_.data() + 1;  // never aligned
            for (int32_t p = 0; p < n; ++p)
                for (int32_t j = 0; j < in.h; ++j)
                    for (int32_t i = 0; i < in.w; ++i) {
                        // A position past the image repeats its last column or row. In an image 37
                        // wide at step 8, pixel 5 would be column 40 and reads column 36.
                        const int32_t x = std::min((in.x + i) * step, h.width_ - 1);
                        const int32_t y = std::min((in.y + j) * step, h.height_ - 1);
                        const uint16_t v = h.At(r.inLoPlane + p, x, y);
                        uint8_t* d = base + j * row + i * column + p * plane;
                        if (b == 1)
                            *d = static_cast<uint8_t>(v);
                        else
                            std::memcpy(d, &v, 2);
                    }
            r.inData = base;
            r.inRowBytes = row;
            r.inColumnBytes = h.zeroStrides ? 0 : column;
            r.inPlaneBytes = h.zeroStrides ? 0 : plane;
        }
        // Mask data needs both a non-empty mask rectangle and haveMask; without them maskData
        // stays null from the reset above.
        if (mask.w > 0 && mask.h > 0 && r.haveMask) {
            const int32_t step = std::max(1, r.maskRate >> 16);
            const int32_t row = mask.w + h.rowPad;
            h.maskOut_.assign(static_cast<size_t>(row) * mask.h, 0xEE);
            for (int32_t j = 0; j < mask.h; ++j)
                for (int32_t i = 0; i < mask.w; ++i)
                    h.maskOut_[static_cast<size_t>(j) * row + i] = h.MaskAt(
                        std::min((mask.x + i) * step, h.width_ - 1), std::min((mask.y + j) * step, h.height_ - 1));
            r.maskData = h.maskOut_.data();
            r.maskRowBytes = row;
        }
        return noErr;
    }

    int32_t width_, height_, bytes_;
    std::vector<uint16_t> samples_;
    std::vector<uint8_t> mask_;
    std::vector<uint8_t> in_, maskOut_;
};

// Bytes per sample for the modes used in these tests: 10 and up have two, the rest one.
int32_t ModeBytes(int32_t mode) { return mode >= 10 ? 2 : 1; }

// Reads one sample through the buffer's own address and steps, so a single check works for any
// layout. i and j count buffer pixels from its top-left corner, not image pixels.
uint32_t BufferSample(PreviewBuffer& b, int32_t i, int32_t j, int32_t c)
{
    uint8_t* p;
    int32_t ps, rs, cs;
    EXPECT_TRUE(b.GetPixelAddress(b.GetRect(), b.GetScale(), &p, &ps, &rs, &cs, false));
    p += int64_t{j} * rs + int64_t{i} * ps + int64_t{c} * cs;
    if (b.GetBytesPerSample(false) == 1)
        return *p;
    // Copied bytewise, so the address need not be aligned for 16 bits.
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Mean of the image samples of buffer pixel (i, j) of an averaging buffer
// over `rect` at `s`, counting only samples inside the rectangle.
template <typename Sample>
uint32_t BlockMean(const IPMRect& rect, int32_t s, int32_t i, int32_t j, Sample sample)
{
    // Blocks start at the rectangle's corner, not at multiples of the scale. With x = 5, a width
    // of 290 and a scale of 8, column 36 covers only image columns 293 and 294, and its sum is
    // divided by the samples counted. The mean is rounded down.
    uint64_t sum = 0, n = 0;
    for (int32_t y = rect.y + j * s; y < rect.y + (j + 1) * s && y < rect.y + rect.h; ++y)
        for (int32_t x = rect.x + i * s; x < rect.x + (i + 1) * s && x < rect.x + rect.w; ++x, ++n)
            sum += sample(x, y);
    return n ? static_cast<uint32_t>(sum / n) : 0;
}

struct ModeLayout {
    int32_t mode, layout;
};

// Runs each listed mode and layout at scales 1 to 8 on three kinds of host, expecting one request
// per buffer and the top-left sample of each block.
TEST(PreviewBufferPS, SubsampledReadsEveryModeLayoutAndScale)
{
    const ModeLayout cases[] = {{1, 0},  {3, 0},  {3, 2},  {3, 5},  {4, 2}, {9, 5},
                                {10, 0}, {11, 5}, {11, 2}, {12, 0}, {13, 5}};
    enum HostKind { kAlternate, kInterleavedOnly, kZeroStrides };
    const IPMRect rect{3, 5, 31, 22};
    for (const ModeLayout& c : cases) {
        int32_t channels;
        PreviewBuffer::ModeInfo(c.mode, nullptr, &channels, nullptr);
        FakeReadHost host(37, 29, channels, ModeBytes(c.mode));
        for (int kind : {kAlternate, kInterleavedOnly, kZeroStrides})
            for (int32_t s = 1; s <= 8; ++s) {
                SCOPED_TRACE(testing::Message()
                             << "mode " << c.mode << " layout " << c.layout << " host " << kind << " scale " << s);
                // The zero-stride host claims alternate layouts yet delivers interleaved data, so
                // the claim alone does not tell the reader how the samples lie.
                host.record.supportsAlternateLayouts = kind != kInterleavedOnly;
                host.zeroStrides = kind == kZeroStrides;
                host.rowPad = s;
                // Scales 1 and 5 use 32-bit rectangles, 3 and 7 have the structure with its flag
                // off, and even scales have none. Filling in the wrong set of rectangles would
                // show up in the request or the samples.
                if (s % 2)
                    host.UseBigDocument(s % 4 == 1);
                else
                    host.record.bigDocumentData = nullptr;
                host.requests.clear();
                PreviewBufferPS b(rect, s, c.layout, c.mode, &host.record, false);
                ASSERT_TRUE(b.ProcessBuffer());
                ASSERT_EQ(host.requests.size(), 1u);
                const auto& q = host.requests[0];
                const IPMRect br = b.GetBufferRect();
                EXPECT_EQ(q.in.x, br.x);
                EXPECT_EQ(q.in.w, br.w);
                EXPECT_EQ(q.inRate, s << 16);
                EXPECT_EQ(q.lo, 0);
                EXPECT_EQ(q.hi, channels - 1);
                for (int32_t j = 0; j < br.h; ++j)
                    for (int32_t i = 0; i < br.w; ++i)
                        for (int32_t ch = 0; ch < channels; ++ch)
                            ASSERT_EQ(BufferSample(b, i, j, ch), host.At(ch, (br.x + i) * s, (br.y + j) * s))
                                << i << "," << j << " channel " << ch;
            }
    }
}

// Each block's rows of buffer pixels are averaged in bands on three
// threads, every block tall enough for several bands.
TEST(PreviewBufferPS, AveragedReadsMeanOfEachBlockInTiles)
{
    const fxcommon::ThreadsSetting threads(3);
    const ModeLayout cases[] = {{3, 5}, {11, 0}, {4, 2}, {10, 5}};
    // The second block of columns is 34 and 27 wide: at a scale of 8, an
    // even and an odd count of whole blocks of eight, then a short one.
    for (const IPMRect& rect : {IPMRect{5, 3, 290, 262}, IPMRect{2, 1, 283, 259}})
        for (const ModeLayout& c : cases) {
            int32_t channels;
            PreviewBuffer::ModeInfo(c.mode, nullptr, &channels, nullptr);
            FakeReadHost host(300, 270, channels, ModeBytes(c.mode));
            for (int32_t s = 1; s <= 8; ++s) {
                SCOPED_TRACE(testing::Message() << "width " << rect.w << " mode " << c.mode << " scale " << s);
                host.requests.clear();
                PreviewBufferPS b(rect, s, c.layout, c.mode, &host.record, true);
                ASSERT_TRUE(b.ProcessBuffer());
                if (s == 1) {
                    // Scale 1 goes through the host's own path.
                    ASSERT_EQ(host.requests.size(), 1u);
                    EXPECT_EQ(host.requests[0].in.w, rect.w);
                } else {
                    // Blocks of whole buffer pixels, at least 256 image pixels wide.
                    const int32_t blockW = s * ((256 + s - 1) / s), blockH = blockW;
                    const size_t blocks =
                        static_cast<size_t>((rect.w + blockW - 1) / blockW) * ((rect.h + blockH - 1) / blockH);
                    ASSERT_EQ(host.requests.size(), blocks);
                    for (const auto& q : host.requests) {
                        EXPECT_EQ(q.inRate, 0x10000);
                        EXPECT_LE(q.in.w, blockW);
                        EXPECT_EQ(q.mask.w, 0);
                    }
                    // The second request moves right, not down: blocks go across a row first.
                    EXPECT_EQ(host.requests[1].in.x, rect.x + blockW);
                }
                const IPMRect br = b.GetBufferRect();
                for (int32_t j = 0; j < br.h; ++j)
                    for (int32_t i = 0; i < br.w; ++i)
                        for (int32_t ch = 0; ch < channels; ++ch) {
                            const uint32_t want =
                                s == 1
                                    ? host.At(ch, rect.x + i, rect.y + j)
                                    : BlockMean(rect, s, i, j, [&](int32_t x, int32_t y) { return host.At(ch, x, y); });
                            ASSERT_EQ(BufferSample(b, i, j, ch), want) << i << "," << j << " channel " << ch;
                        }
            }
        }
}

// Sums of full 16-bit samples over scales around the largest whose block
// sum still fits 32 bits, each block summed whole: a sum cut to 32 bits
// shows as a wrong mean.
TEST(PreviewBufferPS, AveragedFullSamplesAtLargeScalesKeepTheirMean)
{
    // 256 * 256 * 65535 = 4294901760 still fits 32 bits, while 257 * 257 * 65535 = 4328521215 does
    // not. Cut to 32 bits, the latter would give a mean of 508 instead of 65535.
    for (int32_t s : {255, 256, 257, 300}) {
        SCOPED_TRACE(testing::Message() << "scale " << s);
        FakeReadHost host(2 * s, s, 3, 2);
        for (int32_t p = 0; p < 3; ++p)
            for (int32_t y = 0; y < s; ++y)
                for (int32_t x = 0; x < 2 * s; ++x)
                    host.At(p, x, y) = static_cast<uint16_t>(x < s ? 65535 : 65535 - p);
        PreviewBufferPS b(IPMRect{0, 0, 2 * s, s}, s, 0, 11, &host.record, true);
        ASSERT_TRUE(b.ProcessBuffer());
        for (int32_t ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(BufferSample(b, 0, 0, ch), 65535u);
            EXPECT_EQ(BufferSample(b, 1, 0, ch), 65535u - ch);
        }
    }
}

// A 3 x 3 image at scale 2 leaves blocks of 4, 2, 2 and 1 samples. Dividing the corner by 4
// instead of by its count would give 5, not 22. The other means are 5, 7 and 20.
TEST(PreviewBufferPS, AveragedEdgePixelTakesItsOnlySample)
{
    FakeReadHost host(3, 3, 1, 1);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            host.At(0, x, y) = static_cast<uint16_t>(10 * y + x);
    PreviewBufferPS b(IPMRect{0, 0, 3, 3}, 2, 0, 1, &host.record, true);
    ASSERT_TRUE(b.ProcessBuffer());
    EXPECT_EQ(BufferSample(b, 0, 0, 0), (0u + 1 + 10 + 11) / 4);
    EXPECT_EQ(BufferSample(b, 1, 0, 0), (2u + 12) / 2);
    EXPECT_EQ(BufferSample(b, 0, 1, 0), (20u + 21) / 2);
    EXPECT_EQ(BufferSample(b, 1, 1, 0), 22u);
}

// With neither a selection nor transparency, the filter may change everything.
TEST(PreviewBufferPS, MaskWithoutSelectionOrTransparencyIsFullWithoutAskingTheHost)
{
    FakeReadHost host(20, 20, 3, 1);
    host.record.filterCase = filterCaseFlatImageNoSelection;
    PreviewBufferPS m(IPMRect{0, 0, 17, 9}, 3, &host.record, false);
    EXPECT_TRUE(m.IsMask());
    EXPECT_FALSE(m.UsesTransparency());
    ASSERT_TRUE(m.ProcessBuffer());
    EXPECT_TRUE(host.requests.empty());
    uint8_t* p;
    ASSERT_TRUE(m.GetPixelAddress(m.GetRect(), 3, &p, nullptr, nullptr, nullptr, false));
    for (int32_t k = 0; k < m.GetByteSize(); ++k)
        ASSERT_EQ(p[k], 255) << k;
}

// Transparency is plane 3, right after the three layer planes. Even scales ask for averaging, yet
// one request at the buffer's scale is still expected: transparency is subsampled either way.
TEST(PreviewBufferPS, TransparencyMaskAtEveryScale)
{
    for (int32_t mode : {3, 11}) {
        FakeReadHost host(41, 23, 4, ModeBytes(mode));
        host.record.imageMode = static_cast<int16_t>(mode);
        host.record.filterCase = filterCaseEditableTransparencyNoSelection;
        host.record.inTransparencyMask = 1;
        host.record.inLayerPlanes = 3;
        host.At(3, 0, 0) = mode == 11 ? 32768 : 200;
        host.At(3, 2, 0) = 128;
        for (int32_t s = 1; s <= 8; ++s) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " scale " << s);
            host.requests.clear();
            PreviewBufferPS m(IPMRect{0, 0, 41, 23}, s, &host.record, s % 2 == 0);
            ASSERT_TRUE(m.UsesTransparency());
            EXPECT_EQ(m.GetTransparencyBytes(), ModeBytes(mode));
            ASSERT_TRUE(m.ProcessBuffer());
            ASSERT_EQ(host.requests.size(), 1u);
            EXPECT_EQ(host.requests[0].lo, 3);
            EXPECT_EQ(host.requests[0].hi, 3);
            EXPECT_EQ(host.requests[0].inRate, s << 16);
            EXPECT_EQ(host.requests[0].mask.w, 0);
            const IPMRect br = m.GetBufferRect();
            for (int32_t j = 0; j < br.h; ++j)
                for (int32_t i = 0; i < br.w; ++i) {
                    const uint32_t v = host.At(3, i * s, j * s);
                    // 16-bit samples run from 0 to 32768 and are scaled to 0..255, rounding down:
                    // 32768 gives 255, and 128 gives 32640 / 32768 = 0.
                    ASSERT_EQ(BufferSample(m, i, j, 0), mode == 11 ? v * 255 / 32768 : v) << i << "," << j;
                }
            if (s == 1) {
                EXPECT_EQ(BufferSample(m, 0, 0, 0), mode == 11 ? 255u : 200u);
                EXPECT_EQ(BufferSample(m, 2, 0, 0), mode == 11 ? 0u : 128u);
            }
        }
    }
}

// Averaged pixels are counted from the rectangle's corner, subsampled ones from the buffer
// rectangle times the scale, hence the two ways to compute the expected value. The image rectangle
// must stay empty in these requests.
TEST(PreviewBufferPS, SelectionMaskAtEveryScaleWithAndWithoutAveraging)
{
    FakeReadHost host(290, 270, 3, 1);
    host.record.haveMask = 1;
    // Transparency gives way to a selection.
    host.record.filterCase = filterCaseEditableTransparencyNoSelection;
    host.record.inTransparencyMask = 1;
    const IPMRect rect{2, 4, 281, 263};
    for (bool averaging : {false, true})
        for (int32_t s = 1; s <= 8; ++s) {
            SCOPED_TRACE(testing::Message() << "averaging " << averaging << " scale " << s);
            host.requests.clear();
            PreviewBufferPS m(rect, s, &host.record, averaging);
            EXPECT_FALSE(m.UsesTransparency());
            ASSERT_TRUE(m.ProcessBuffer());
            ASSERT_FALSE(host.requests.empty());
            for (const auto& q : host.requests)
                EXPECT_EQ(q.in.w, 0);
            const IPMRect br = m.GetBufferRect();
            for (int32_t j = 0; j < br.h; ++j)
                for (int32_t i = 0; i < br.w; ++i) {
                    const uint32_t want =
                        averaging && s > 1
                            ? BlockMean(rect, s, i, j, [&](int32_t x, int32_t y) { return host.MaskAt(x, y); })
                            : host.MaskAt((br.x + i) * s, (br.y + j) * s);
                    ASSERT_EQ(BufferSample(m, i, j, 0), want) << i << "," << j;
                }
        }
}

// A failed read must leave the generation at 0 and must not stick: once the host recovers, the
// same buffer refreshes and reaches generation 1.
TEST(PreviewBufferPS, FailedOrEmptyHostReadLeavesItUnprocessed)
{
    struct Case {
        const char* name;
        OSErr answer;
        bool nothing;
        bool mask;
    } cases[] = {
        {"error", memFullErr, false, false},
        {"no data", noErr, true, false},
        {"mask error", memFullErr, false, true},
        {"no mask data", noErr, true, true},
    };
    for (const Case& c : cases) {
        for (bool averaging : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << " averaging " << averaging);
            FakeReadHost host(300, 40, 3, 1);
            host.record.haveMask = c.mask;
            // Pointers left behind by an earlier read must not be taken for data.
            std::vector<uint8_t> stale(64, 1);
            // The error answer leaves these pointers in place, so only the result code tells the
            // reader that they are old; the empty answer clears them and reports success.
            host.record.inData = host.record.maskData = stale.data();
            host.answer = c.answer;
            host.deliverNothing = c.nothing;
            PreviewBuffer* b = c.mask ? static_cast<PreviewBuffer*>(
                                            new PreviewBufferPS(IPMRect{0, 0, 300, 40}, 2, &host.record, averaging))
                                      : new PreviewBufferPS(IPMRect{0, 0, 300, 40}, 2, 5, 3, &host.record, averaging);
            // EXPECT rather than ASSERT down to the delete, since ASSERT would return early and
            // leak the buffer.
            EXPECT_FALSE(b->Refresh(true));
            EXPECT_FALSE(b->IsProcessed());
            EXPECT_EQ(b->GetGeneration(), 0);
            host.answer = noErr;
            host.deliverNothing = false;
            EXPECT_TRUE(b->Refresh(true));
            EXPECT_EQ(b->GetGeneration(), 1);
            delete b;
        }
    }
}

// ProcessBuffer must give up at once, not wait: the holder lets go only after this thread sets
// `done`, so a blocking attempt would hang the test.
TEST(PreviewBufferPS, ReadWhileAnotherThreadHoldsTheLockAnswersFalse)
{
    FakeReadHost host(16, 16, 3, 1);
    PreviewBufferPS b(IPMRect{0, 0, 16, 16}, 1, 0, 3, &host.record, false);
    std::mutex m;
    std::condition_variable cv;
    bool held = false, done = false;
    std::thread holder([&] {
        HostAccessLock lock;
        std::unique_lock<std::mutex> guard(m);
        held = lock.Owns();
        cv.notify_all();
        // Waiting releases the mutex but keeps the host-access lock, which lasts until the lambda
        // returns.
        cv.wait(guard, [&] { return done; });
    });
    {
        std::unique_lock<std::mutex> guard(m);
        cv.wait(guard, [&] { return held; });
    }
    EXPECT_FALSE(b.ProcessBuffer());
    EXPECT_FALSE(b.IsProcessed());
    EXPECT_EQ(b.GetGeneration(), 0);
    EXPECT_TRUE(host.requests.empty());
    {
        std::lock_guard<std::mutex> guard(m);
        done = true;
    }
    cv.notify_all();
    // Setting `done` does not yet free the host-access lock; the join guarantees that it is gone
    // before the second attempt.
    holder.join();
    EXPECT_TRUE(b.ProcessBuffer());
    EXPECT_EQ(host.requests.size(), 1u);
}

// Copies its source's pixels, asking the source for them as a filter on
// the worker thread does; fails when the source cannot give them.
class CopyFilter : public FilterObjectPreview {
public:
    CopyFilter() : FilterObjectPreview(1, 16, 16, IPMRect{-1, -1, -1, -1}, 3) {}
    // Renders nothing; the pixels are made in ProcessPreviewBuffer.
    int32_t RenderTile(int32_t, const IPMRect&, int32_t, int32_t, int32_t, void*, const IPMRect&, int32_t, int32_t,
                       int32_t, void*, FilterData*) override
    {
        return 0;
    }
    int32_t ProcessPreviewBuffer(PreviewBufferFiltered* buffer, FilterData*) override
    {
        uint8_t *from, *to;
        PreviewBuffer* source = buffer->GetSource();
        // This request is what makes an unread source read the host. IsProcessed is checked as
        // well, so that an address alone is not taken as proof of valid pixels.
        if (!source->GetProcessedPixelAddress(buffer->GetRect(), buffer->GetScale(), &from, nullptr, nullptr, nullptr,
                                              false) ||
            !source->IsProcessed())
            return 2;
        if (!buffer->GetPixelAddress(buffer->GetRect(), buffer->GetScale(), &to, nullptr, nullptr, nullptr, false))
            return 80;
        // One block copy works only while both buffers have the same rectangle, scale, layout and
        // row size, as they do in the test below.
        std::memcpy(to, from, static_cast<size_t>(buffer->GetByteSize()));
        return 0;
    }
    int32_t GetCost(FilterData*) override { return 1; }
};

// The result is processed on a second thread while its source has not been read. If this thread
// holds the host-access lock, the source's failure must reach the result; if not, one host request
// serves both.
TEST(PreviewBufferPS, WorkerReadsAnUnprocessedSourceOnDemand)
{
    FakeReadHost host(16, 16, 3, 1);
    CopyFilter filter;
    FilterData data(2);
    for (bool lockHeld : {true, false}) {
        SCOPED_TRACE(lockHeld ? "lock held by the GUI thread" : "lock free");
        host.requests.clear();
        PreviewBufferPS source(IPMRect{0, 0, 16, 16}, 2, 0, 3, &host.record, false);
        // Declared after the source it reads from, so it is destroyed first.
        std::unique_ptr<PreviewBuffer> result(
            filter.CreatePreviewBuffer(IPMRect{0, 0, 16, 16}, 2, 3, IPMRect{0, 0, 16, 16}, &source, &data, nullptr));
        result->BeginProcess();
        result->SetBusy(true);
        bool answer = false;
        {
            // The pointer makes the lock optional, and its scope keeps it held until the worker
            // has been joined.
            std::unique_ptr<HostAccessLock> gui(lockHeld ? new HostAccessLock : nullptr);
            std::thread worker([&] { answer = result->ProcessBuffer(); });
            worker.join();
        }
        result->ClearBusy();
        EXPECT_EQ(answer, !lockHeld);
        EXPECT_EQ(result->IsReady(), !lockHeld);
        EXPECT_EQ(source.IsProcessed(), !lockHeld);
        EXPECT_EQ(host.requests.size(), lockHeld ? 0u : 1u);
        if (!lockHeld) {
            // Buffer pixel (5, 3) at scale 2 is image pixel (10, 6).
            EXPECT_EQ(BufferSample(*result, 5, 3, 1), host.At(1, 10, 6));
        }
    }
}

TEST(PreviewBufferPS, ByClassNameIsNeverProcessed)
{
    // The smart pointer owns the object before the cast, so it is freed even if the cast yields
    // null.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("PreviewBufferPS"));
    auto* b = dynamic_cast<PreviewBufferPS*>(made.get());
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->Refresh(true));
    EXPECT_EQ(b->GetCost(), 1);
}

}  // namespace

}  // namespace fxsuite
