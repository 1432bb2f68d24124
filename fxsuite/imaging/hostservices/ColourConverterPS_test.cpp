/*
 * Runs ColourConverterPS against a fake host that logs suite calls and answers each record through
 * a function the test supplies. A test can thus check both ends: the records that reached the
 * suite, and the bytes stored from its answers. The answer functions are chosen to tell components
 * apart, not to imitate real colour conversion. Further tests count acquires and releases, and
 * fill destinations with 0xEE to show that refused conversions and row padding leave them alone.
 */
#include "ColourConverterPS.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "testing/FakeHostRecord.h"

namespace fxsuite {

namespace {

using fakehost::FakeHostRecord;
using fakehost::SuiteCall;
using Rec = std::array<uint16_t, 4>;

// States the expected space and channel count for each model separately from the converter's own
// table, so a mistake there is not repeated here.
struct ModelCase {
    int32_t model;
    int16_t space;
    int channels;
};
const ModelCase kModelCases[] = {
    {kColourModelRGB, plugIncolorServicesRGBSpace, 3},
    {kColourModelCMYK, plugIncolorServicesCMYKSpace, 4},
    {kColourModelGrey, plugIncolorServicesGraySpace, 1},
    {kColourModelLab, plugIncolorServicesLabSpace, 3},
};

// Copies the bytes in the machine's own order, as the converter does; an odd last byte would be
// dropped.
std::vector<uint16_t> Read16(const std::vector<uint8_t>& bytes)
{
    std::vector<uint16_t> v(bytes.size() / 2);
    std::memcpy(v.data(), bytes.data(), v.size() * 2);
    return v;
}

std::vector<uint8_t> Bytes16(const std::vector<uint16_t>& samples)
{
    std::vector<uint8_t> b(samples.size() * 2);
    std::memcpy(b.data(), samples.data(), b.size());
    return b;
}

// Grey 8-bit to RGB: the record goes out as (0, 0, 0, grey) and the host's
// (x, R, G, B) comes back as the pixel.
TEST(ColourConverterPSTest, GreyToRgbSendsGreyLastAndStoresTheLastThreeComponents)
{
    FakeHostRecord host;
    // The 99 sits in the component that RGB does not use, so it must not turn up in the output.
    // The other three differ: grey 40 answers 40, 20, 215.
    host.convert = [](const SuiteCall&, Rec c) { return Rec{99, c[3], uint16_t(c[3] / 2), uint16_t(255 - c[3])}; };
    const std::vector<uint8_t> grey{0, 40, 255};
    std::vector<uint8_t> rgb(9, 0xEE);
    ColourConverterPS conv(&host.record);
    conv.ToRGB(3, 1, kColourModelGrey, kSampleKind8, 1, 3, 1, grey.data(), kSampleKind8, 3, 9, 1, rgb.data());
    ASSERT_EQ(host.suiteCalls.size(), 1u);
    const SuiteCall& call = host.suiteCalls[0];
    EXPECT_EQ(call.kind, SuiteCall::k8);
    EXPECT_EQ(call.src, plugIncolorServicesGraySpace);
    EXPECT_EQ(call.dst, plugIncolorServicesRGBSpace);
    EXPECT_EQ(call.count, 3);
    EXPECT_EQ(call.in[1], (Rec{0, 0, 0, 40}));
    EXPECT_EQ(rgb, (std::vector<uint8_t>{0, 0, 255, 40, 20, 215, 255, 127, 0}));
}

// Every model fills the last n components of a record, leading ones zero,
// and is stored from the last n components, both ways.
TEST(ColourConverterPSTest, EachModelUsesTheLastComponentsOfARecord)
{
    for (const ModelCase& m : kModelCases) {
        SCOPED_TRACE(m.model);
        const int n = m.channels;
        // A new host for each model empties the call log, so entry 0 is this model's ToRGB and
        // entry 1 its FromRGB.
        FakeHostRecord host;
        // A different amount is added to each component, so a value stored from the wrong place
        // shows. The second grey pixel, 2, is sent as (0, 0, 0, 2) and must come back as RGB 20,
        // 30, 42.
        host.convert = [](const SuiteCall&, Rec c) {
            return Rec{uint16_t(c[0] + 10), uint16_t(c[1] + 20), uint16_t(c[2] + 30), uint16_t(c[3] + 40)};
        };
        ColourConverterPS conv(&host.record);
        // Two pixels, interleaved, host side first.
        std::vector<uint8_t> hostPixels(2 * n);
        for (int i = 0; i < 2 * n; ++i)
            hostPixels[i] = static_cast<uint8_t>(1 + i);
        std::vector<uint8_t> rgb(6, 0);
        conv.ToRGB(2, 1, m.model, kSampleKind8, n, 2 * n, 1, hostPixels.data(), kSampleKind8, 3, 6, 1, rgb.data());
        ASSERT_EQ(host.suiteCalls.size(), 1u);
        EXPECT_EQ(host.suiteCalls[0].src, m.space);
        EXPECT_EQ(host.suiteCalls[0].dst, plugIncolorServicesRGBSpace);
        for (int p = 0; p < 2; ++p) {
            Rec expected{};
            // Builds the record by the rule under test: n channels end at component 3, and the
            // ones before stay zero.
            for (int c = 0; c < n; ++c)
                expected[4 - n + c] = hostPixels[p * n + c];
            EXPECT_EQ(host.suiteCalls[0].in[p], expected);
            EXPECT_EQ(rgb[p * 3 + 0], expected[1] + 20);
            EXPECT_EQ(rgb[p * 3 + 1], expected[2] + 30);
            EXPECT_EQ(rgb[p * 3 + 2], expected[3] + 40);
        }

        const std::vector<uint8_t> rgbIn{1, 2, 3, 4, 5, 6};
        std::vector<uint8_t> out(2 * n, 0);
        conv.FromRGB(2, 1, m.model, kSampleKind8, 3, 6, 1, rgbIn.data(), kSampleKind8, n, 2 * n, 1, out.data());
        ASSERT_EQ(host.suiteCalls.size(), 2u);
        EXPECT_EQ(host.suiteCalls[1].src, plugIncolorServicesRGBSpace);
        EXPECT_EQ(host.suiteCalls[1].dst, m.space);
        // The second RGB pixel, 4 5 6, goes out behind a zero whatever the destination model is.
        EXPECT_EQ(host.suiteCalls[1].in[1], (Rec{0, 4, 5, 6}));
        for (int p = 0; p < 2; ++p) {
            const Rec sent = host.suiteCalls[1].in[p];
            const Rec back{uint16_t(sent[0] + 10), uint16_t(sent[1] + 20), uint16_t(sent[2] + 30),
                           uint16_t(sent[3] + 40)};
            // Only the last n components of the answer are stored: CMYK takes 10, 24, 35, 46 for
            // the second pixel, grey just the 46.
            for (int c = 0; c < n; ++c)
                EXPECT_EQ(out[p * n + c], back[4 - n + c]) << "pixel " << p << " channel " << c;
        }
    }
}

// 8-bit samples enter the 16-bit conversion as trunc(v * 32768 / 255) and
// leave it as trunc(v * 255 / 32768); 16-bit samples pass as they are.
TEST(ColourConverterPSTest, MixedDepthsGoThroughTheSixteenBitConversionWithTruncatedScaling)
{
    // The four lists run in parallel, one entry per pixel, and must be of equal length.
    struct Case {
        int32_t srcKind, dstKind;
        std::vector<uint16_t> grey;      // source samples
        std::vector<uint16_t> entering;  // what the host sees
        std::vector<uint16_t> answer;    // what the host gives back (every RGB component)
        std::vector<uint16_t> stored;    // what the destination holds (R of each pixel)
    };
    // Entering 8-bit values are cut, not rounded: 3 * 32768 / 255 is 385.5 and gives 385. Leaving
    // ones are too: 32767 * 255 / 32768 is just under 255 and gives 254, and 128 gives 0.
    const Case cases[] = {
        {kSampleKind8, kSampleKind16, {255, 1, 0, 128}, {32768, 128, 0, 16448}, {32768, 5, 0, 1}, {32768, 5, 0, 1}},
        {kSampleKind16, kSampleKind8, {32768, 7, 0, 1}, {32768, 7, 0, 1}, {32768, 32767, 128, 127}, {255, 254, 0, 0}},
        {kSampleKind16,
         kSampleKind16,
         {32768, 7, 0, 1},
         {32768, 7, 0, 1},
         {32768, 32767, 128, 127},
         {32768, 32767, 128, 127}},
        {kSampleKind8, 5, {255, 3}, {32768, 385}, {32768, 9}, {32768, 9}},  // any kind but 1 is 16-bit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kinds " << c.srcKind << " -> " << c.dstKind);
        FakeHostRecord host;
        size_t next = 0;  // answers go out in the order of the records
        // Ignores the incoming record, so that the stored values depend on the listed answers
        // alone; at() throws if the converter sends more records than there are pixels.
        host.convert = [&c, &next](const SuiteCall&, Rec) {
            const uint16_t v = c.answer.at(next++);
            return Rec{0, v, v, v};
        };
        const int w = static_cast<int>(c.grey.size());
        const int sb = c.srcKind == kSampleKind8 ? 1 : 2, db = c.dstKind == kSampleKind8 ? 1 : 2;
        std::vector<uint8_t> src(w * sb);
        for (int i = 0; i < w; ++i) {
            if (sb == 1)
                src[i] = static_cast<uint8_t>(c.grey[i]);
            else
                std::memcpy(&src[2 * i], &c.grey[i], 2);
        }
        std::vector<uint8_t> dst(w * 3 * db);
        ColourConverterPS conv(&host.record);
        conv.ToRGB(w, 1, kColourModelGrey, c.srcKind, sb, w * sb, sb, src.data(), c.dstKind, 3 * db, 3 * w * db, db,
                   dst.data());
        ASSERT_EQ(host.suiteCalls.size(), 1u);
        // One 16-bit side is enough to choose the 16-bit call, so each case here must take it.
        EXPECT_EQ(host.suiteCalls[0].kind, SuiteCall::k16);
        for (int i = 0; i < w; ++i) {
            EXPECT_EQ(host.suiteCalls[0].in[i][3], c.entering[i]) << i;
            // The answers carry the same value in all three colours, so red alone is compared.
            const uint16_t r = db == 1 ? dst[i * 3] : Read16(dst)[i * 3];
            EXPECT_EQ(r, c.stored[i]) << i;
        }
    }
}

TEST(ColourConverterPSTest, MonitorRgbNarrowsSixteenBitInputAndPacksComponentsOneToThree)
{
    FakeHostRecord host;
    // The 77 must be left out, and the added 1 and 2 tell the last two components apart.
    host.convert = [](const SuiteCall&, Rec c) { return Rec{77, c[1], uint16_t(c[2] + 1), uint16_t(c[3] + 2)}; };
    // Lab 16-bit, interleaved, with 4 padding bytes per row.
    const std::vector<uint16_t> lab{32768, 128, 16384, 0,     1,     256,   0, 0,  // row 0, padding
                                    300,   600, 900,   32767, 32768, 32768, 0, 0};
    std::vector<uint8_t> out(2 * 2 * 3, 0xEE);
    ColourConverterPS conv(&host.record);
    // A row is eight samples, six of them pixels, hence a row step of 16 bytes. The temporary from
    // Bytes16 lives until the full call has ended, so its data pointer stays valid throughout.
    conv.ToMonitorRGB(2, 2, kColourModelLab, kSampleKind16, 6, 16, 2, Bytes16(lab).data(), out.data());
    // Rows are never joined: two short rows make two suite calls.
    ASSERT_EQ(host.suiteCalls.size(), 2u);
    EXPECT_EQ(host.suiteCalls[0].kind, SuiteCall::kMonitor);
    EXPECT_EQ(host.suiteCalls[0].src, plugIncolorServicesLabSpace);
    // Samples are narrowed before the suite sees them: 32768 becomes 255, 128 becomes 0 and 16384
    // becomes 127.
    EXPECT_EQ(host.suiteCalls[0].in[0], (Rec{0, 255, 0, 127}));
    EXPECT_EQ(host.suiteCalls[0].in[1], (Rec{0, 0, 0, 1}));
    EXPECT_EQ(host.suiteCalls[1].in[0], (Rec{0, 2, 4, 7}));
    EXPECT_EQ(host.suiteCalls[1].in[1], (Rec{0, 254, 255, 255}));
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 1, 129, 0, 1, 3, 2, 5, 9, 254, 0, 1}));
}

TEST(ColourConverterPSTest, MonitorRgbTakesEightBitInputAsItIsAndIgnoresOtherKinds)
{
    FakeHostRecord host;
    host.convert = [](const SuiteCall&, Rec c) { return Rec{0, c[3], c[3], c[3]}; };
    const std::vector<uint8_t> grey{9, 200};
    std::vector<uint8_t> out(6, 0);
    ColourConverterPS conv(&host.record);
    conv.ToMonitorRGB(2, 1, kColourModelGrey, kSampleKind8, 1, 2, 1, grey.data(), out.data());
    EXPECT_EQ(out, (std::vector<uint8_t>{9, 9, 9, 200, 200, 200}));

    // Kind 3 is refused after the suite has been acquired, which is why the counts below are two
    // acquires and two releases but a single suite call.
    std::vector<uint8_t> untouched(6, 0xEE);
    EXPECT_FALSE(conv.ToMonitorRGB(2, 1, kColourModelGrey, 3, 1, 2, 1, grey.data(), untouched.data()));
    EXPECT_EQ(untouched, std::vector<uint8_t>(6, 0xEE));
    EXPECT_EQ(host.suiteCalls.size(), 1u);
    EXPECT_EQ(host.acquires, 2);
    EXPECT_EQ(host.releases, 2);
}

// Planar RGB into interleaved CMYK whose rows are padded: every ink is
// written and the padding is not.
TEST(ColourConverterPSTest, PlanarSourceToPaddedInterleavedDestination)
{
    FakeHostRecord host;
    // Moves each colour to a different component and flips its upper four bits, so neither an
    // unconverted value nor one in the wrong ink can pass.
    host.convert = [](const SuiteCall&, Rec c) {
        return Rec{uint16_t(c[1] ^ 0xF0), uint16_t(c[2] ^ 0xF0), uint16_t(c[3] ^ 0xF0), uint16_t(c[1] + c[2])};
    };
    const int w = 3, h = 2, plane = w * h;
    std::vector<uint8_t> rgb(3 * plane);
    // Multiples of 7 up to 119 make all 18 samples distinct, so a wrong plane or row step picks up
    // a wrong value.
    for (int i = 0; i < 3 * plane; ++i)
        rgb[i] = static_cast<uint8_t>(i * 7);
    const int rowBytes = w * 4 + 5;
    std::vector<uint8_t> cmyk(rowBytes * h, 0xEE);
    ColourConverterPS conv(&host.record);
    // For planar input the channel step is a whole plane, 6 bytes, while pixels are 1 apart and
    // rows 3. The destination is interleaved, with 17-byte rows that hold 12 bytes of ink.
    conv.FromRGB(w, h, kColourModelCMYK, kSampleKind8, 1, w, plane, rgb.data(), kSampleKind8, 4, rowBytes, 1,
                 cmyk.data());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint8_t r = rgb[y * w + x], g = rgb[plane + y * w + x], b = rgb[2 * plane + y * w + x];
            const uint8_t* px = &cmyk[y * rowBytes + x * 4];
            EXPECT_EQ(px[0], r ^ 0xF0);
            EXPECT_EQ(px[1], g ^ 0xF0);
            EXPECT_EQ(px[2], b ^ 0xF0);
            EXPECT_EQ(px[3], static_cast<uint8_t>(r + g));
        }
        // The five bytes after the last pixel of each row must still hold the fill value.
        for (int k = w * 4; k < rowBytes; ++k)
            EXPECT_EQ(cmyk[y * rowBytes + k], 0xEE);
    }
}

TEST(ColourConverterPSTest, PackedRgbIsEightBitInterleavedWithoutPadding)
{
    FakeHostRecord host;
    host.convert = [](const SuiteCall&, Rec c) { return Rec{0, c[1], c[2], c[3]}; };
    // Lab 16-bit planar, 2 x 2.
    const std::vector<uint16_t> lab{32768, 16384, 0, 128, 1, 2, 3, 4, 32767, 32767, 32767, 32767};
    std::vector<uint8_t> out(12, 0xEE);
    ColourConverterPS conv(&host.record);
    // Steps are in bytes, not samples: 2 between pixels, 4 between rows and 8 between planes of
    // four 16-bit samples. The answers equal the input, so the expected bytes show the narrowing
    // alone, as in 16384 giving 127.
    conv.ToPackedRGB(2, 2, kColourModelLab, kSampleKind16, 2, 4, 8, Bytes16(lab).data(), out.data());
    EXPECT_EQ(out, (std::vector<uint8_t>{255, 0, 254, 127, 0, 254, 0, 0, 254, 0, 0, 254}));
}

// Every conversion answers false and leaves the destination alone, so no
// caller takes an unconverted buffer for pixels.
TEST(ColourConverterPSTest, NothingIsWrittenWithoutEverythingTheConversionNeeds)
{
    enum What {
        kNullSource,
        kNullDestination,
        kNoRecord,
        kNoBasicSuite,
        kSuiteRefused,
        kNullSuite,
        kBadModel,
        kNoProc
    };
    // Counts are per conversion and are multiplied by the five calls made below.
    struct Case {
        What what;
        int acquires, releases;
    };
    // A suite that was refused must not be released, while one acquired with a null pointer or
    // without its procedures must be.
    const Case cases[] = {{kNullSource, 0, 0},   {kNullDestination, 0, 0}, {kNoRecord, 0, 0}, {kNoBasicSuite, 0, 0},
                          {kSuiteRefused, 0, 0}, {kNullSuite, 1, 1},       {kBadModel, 0, 0}, {kNoProc, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHostRecord host;
        if (c.what == kNoBasicSuite)
            host.record.sSPBasic = nullptr;
        if (c.what == kSuiteRefused)
            host.acquireResult = 0x21466453;
        if (c.what == kNullSuite)
            host.offerNullSuite = true;
        // All three are removed because the five calls below use each of them at least once.
        if (c.what == kNoProc) {
            host.Suite().Convert8 = nullptr;
            host.Suite().Convert16 = nullptr;
            host.Suite().Convert8toMonitorRGB = nullptr;
        }
        // The sizes cover the largest case, in which two RGB pixels need 6 source bytes at 8 bits
        // and 12 destination bytes at 16 bits.
        const std::vector<uint8_t> src(8, 100);
        std::vector<uint8_t> dst(16, 0xEE);
        ColourConverterPS conv(c.what == kNoRecord ? nullptr : &host.record);
        const void* s = c.what == kNullSource ? nullptr : src.data();
        uint8_t* d = c.what == kNullDestination ? nullptr : dst.data();
        // 4 is the first number past the known models.
        const int32_t model = c.what == kBadModel ? 4 : kColourModelGrey;
        EXPECT_FALSE(conv.ToRGB(2, 1, model, kSampleKind8, 1, 2, 1, s, kSampleKind8, 3, 6, 1, d));
        EXPECT_FALSE(conv.ToRGB(2, 1, model, kSampleKind8, 1, 2, 1, s, kSampleKind16, 6, 12, 2, d));
        EXPECT_FALSE(conv.FromRGB(2, 1, model, kSampleKind8, 3, 6, 1, s, kSampleKind8, 1, 2, 1, d));
        EXPECT_FALSE(conv.ToPackedRGB(2, 1, model, kSampleKind8, 1, 2, 1, s, d));
        EXPECT_FALSE(conv.ToMonitorRGB(2, 1, model, kSampleKind8, 1, 2, 1, s, d));
        // Checked once after the five calls, since a write by one of them would remain visible.
        EXPECT_EQ(dst, std::vector<uint8_t>(16, 0xEE));
        EXPECT_TRUE(host.suiteCalls.empty());
        EXPECT_EQ(host.acquires, c.acquires * 5);
        EXPECT_EQ(host.releases, c.releases * 5);
    }
}

TEST(ColourConverterPSTest, EachConversionAcquiresAndReleasesTheSuiteOnce)
{
    FakeHostRecord host;
    const std::vector<uint8_t> src(3, 1);
    std::vector<uint8_t> dst(9);
    ColourConverterPS conv(&host.record);
    EXPECT_TRUE(
        conv.ToRGB(1, 1, kColourModelRGB, kSampleKind8, 3, 3, 1, src.data(), kSampleKind8, 3, 3, 1, dst.data()));
    EXPECT_TRUE(conv.ToMonitorRGB(1, 1, kColourModelRGB, kSampleKind8, 3, 3, 1, src.data(), dst.data()));
    const std::string name = std::string(kPIColorSpaceSuite) + " v1";
    // The order of the log matters as well as its length: the first conversion gives the suite
    // back before the second asks for it.
    EXPECT_EQ(host.suiteNames, (std::vector<std::string>{name, "release " + name, name, "release " + name}));

    // An empty size has nothing to convert: done, without asking the host.
    EXPECT_TRUE(
        conv.ToRGB(0, 1, kColourModelRGB, kSampleKind8, 3, 3, 1, src.data(), kSampleKind8, 3, 3, 1, dst.data()));
    EXPECT_TRUE(conv.ToMonitorRGB(1, 0, kColourModelRGB, kSampleKind8, 3, 3, 1, src.data(), dst.data()));
    // Still the four entries from before, so neither empty call reached the host.
    EXPECT_EQ(host.suiteNames.size(), 4u);
}

// The suite counts in signed 16 bits: a row of 70000 pixels goes in pieces
// of at most 32767 records, and every pixel still comes out.
TEST(ColourConverterPSTest, WideRowsAreConvertedInPiecesTheSuiteCanCount)
{
    enum Op { kToRgb8, kToRgb16, kMonitor };
    for (Op op : {kToRgb8, kToRgb16, kMonitor}) {
        SCOPED_TRACE(op);
        FakeHostRecord host;
        host.convert = [](const SuiteCall&, Rec c) { return Rec{0, c[3], uint16_t(c[3] + 1), uint16_t(c[3] + 2)}; };
        const int w = 70000, h = 2;
        std::vector<uint8_t> grey(static_cast<size_t>(w) * h);
        // The pattern repeats every 251 pixels, which does not divide 32767, so a batch that
        // restarted at the wrong pixel would give different values. The largest sample is 250, so
        // adding 2 never wraps.
        for (size_t i = 0; i < grey.size(); ++i)
            grey[i] = static_cast<uint8_t>(i % 251);
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 0);
        ColourConverterPS conv(&host.record);
        if (op == kMonitor)
            conv.ToMonitorRGB(w, h, kColourModelGrey, kSampleKind8, 1, w, 1, grey.data(), rgb.data());
        else if (op == kToRgb8)
            conv.ToRGB(w, h, kColourModelGrey, kSampleKind8, 1, w, 1, grey.data(), kSampleKind8, 3, 3 * w, 1,
                       rgb.data());
        else
            conv.ToRGB(w, h, kColourModelGrey, kSampleKind16, 2, 2 * w, 2,
                       Bytes16(std::vector<uint16_t>(grey.begin(), grey.end())).data(), kSampleKind16, 0, 0, 0,
                       rgb.data());  // only the counts matter here
        std::vector<int> counts;
        for (const SuiteCall& call : host.suiteCalls)
            counts.push_back(call.count);
        // 70000 is 2 * 32767 + 4466, and each of the two rows is split afresh.
        EXPECT_EQ(counts, (std::vector<int>{32767, 32767, 4466, 32767, 32767, 4466}));
        // That run used destination steps of 0, so its pixels were written on top of each other
        // and there is nothing to compare.
        if (op == kToRgb16)
            continue;
        // Gathers 140000 pixels into one result and stops at the first wrong one, so a fault gives
        // one failure and not a flood.
        bool allRight = true;
        for (size_t i = 0; i < grey.size() && allRight; ++i)
            allRight = rgb[i * 3] == grey[i] && rgb[i * 3 + 1] == uint8_t(grey[i] + 1) &&
                       rgb[i * 3 + 2] == uint8_t(grey[i] + 2);
        EXPECT_TRUE(allRight);
    }
}

}  // namespace

}  // namespace fxsuite
