// Test module: in Start it reads the filter rectangle through preview
// buffers, as the live preview does, at scales 1 to 8 in the three
// layouts, with and without averaging, and the mask buffer (selection,
// transparency or full coverage) likewise. Every buffer sample is checked
// against a reference read of the whole image at rate 1: the host's
// subsampled value is the block's top-left sample, an averaged one the
// mean of the block inside the rectangle. A mismatch is printed on stderr
// and answered with -30100. It writes nothing, so the output equals the
// input.
#include <cstdio>
#include <vector>

#include "../TestModuleSupport.h"
#include "imaging/hostservices/HostRects.h"
#include "imaging/preview/PreviewBufferPS.h"

using namespace fxtest;

namespace fxsuite {
namespace {

// Checks the preview buffers against values worked out from a full-size copy of the image and
// mask. Start fills a Reference once, then builds a PreviewBufferPS for each combination of scale,
// averaging and layout. CheckImage and CheckMask run ProcessBuffer, take the wanted value from
// Expected or from the reference directly, and fetch the actual one with Sample. The copy must be
// made first, since the buffers use the same filter record for their own reads. A mismatch sets
// the shared gFailed flag, which Start turns into its result.
struct Reference {
    int width = 0, height = 0, planes = 0;
    std::vector<uint16_t> samples;  // planar
    std::vector<uint8_t> mask;      // the selection, when there is one
    // The index puts whole planes one after another, each in rows of width samples; x and y must
    // lie inside the image, as nothing is checked here.
    uint16_t At(int p, int x, int y) const { return samples[(static_cast<size_t>(p) * height + y) * width + x]; }
    uint8_t MaskAt(int x, int y) const { return mask[static_cast<size_t>(y) * width + x]; }
};

// Once set it stays set for later runs in the same process, as nothing clears it.
bool gFailed = false;

// Only the first mismatch is printed, with the settings needed to repeat it. Channel -1 means that
// the whole buffer failed to be read.
void Report(const char* what, int scale, int layout, bool averaging, int channel, int x, int y, unsigned got,
            unsigned want)
{
    if (!gFailed)
        std::fprintf(stderr,
                     "fxtest_previewread: %s scale %d layout %d averaging %d: channel %d at %d,%d: got %u, want %u\n",
                     what, scale, layout, averaging ? 1 : 0, channel, x, y, got, want);
    gFailed = true;
}

bool ReadReference(FilterRecord* r, Reference* ref)
{
    const IPMSize size = GetHostImageSize(r);
    ref->width = size.width;
    ref->height = size.height;
    ref->planes = r->planes;
    r->inLoPlane = 0;
    r->inHiPlane = static_cast<int16_t>(r->planes - 1);
    r->inputRate = r->maskRate = 0x10000;
    r->inputPadding = r->maskPadding = 0;
    r->wantLayout = piLayoutTraditional;
    const IPMRect all{0, 0, size.width, size.height};
    SetHostInRect(r, all);
    SetHostOutRect(r, IPMRect{0, 0, 0, 0});
    // Image and mask are fetched in one request, and the mask rectangle stays empty when there is
    // no selection.
    SetHostMaskRect(r, r->haveMask ? all : IPMRect{0, 0, 0, 0});
    // Missing mask data counts as a failure only if the host announced a mask.
    if (r->advanceState() != noErr || !r->inData || (r->haveMask && !r->maskData))
        return false;
    ref->samples.resize(static_cast<size_t>(ref->width) * ref->height * ref->planes);
    const Steps s = InSteps(r, ref->planes);
    for (int p = 0; p < ref->planes; ++p)
        for (int y = 0; y < ref->height; ++y)
            for (int x = 0; x < ref->width; ++x)
                ref->samples[(static_cast<size_t>(p) * ref->height + y) * ref->width + x] =
                    ReadSample(r->inData, s, BytesPerSample(r), p, x, y);
    if (r->haveMask) {
        ref->mask.resize(static_cast<size_t>(ref->width) * ref->height);
        // Mask rows are maskRowBytes apart in the host's buffer but packed to width in the copy,
        // so they cannot be copied as one block.
        for (int y = 0; y < ref->height; ++y)
            for (int x = 0; x < ref->width; ++x)
                ref->mask[static_cast<size_t>(y) * ref->width + x] =
                    static_cast<const uint8_t*>(r->maskData)[static_cast<intptr_t>(y) * r->maskRowBytes + x];
    }
    return true;
}

// Reads channel c of buffer pixel (i, j), using the steps the buffer gives for its own rectangle
// and scale, so one routine serves all three layouts.
uint32_t Sample(PreviewBuffer& b, int i, int j, int c)
{
    uint8_t* p;
    int32_t ps, rs, cs;
    // A refused address yields a value that no 8-bit or 16-bit sample can have, so the comparison
    // in the caller is bound to fail.
    if (!b.GetPixelAddress(b.GetRect(), b.GetScale(), &p, &ps, &rs, &cs, false))
        return 0xFFFFFFFF;
    p += static_cast<intptr_t>(j) * rs + static_cast<intptr_t>(i) * ps + static_cast<intptr_t>(c) * cs;
    if (b.GetBytesPerSample(false) == 1)
        return *p;
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The expected value of buffer pixel (i, j): the block's top-left sample,
// or with averaging the mean of the block's samples inside the rectangle.
template <typename Get>
uint32_t Expected(const PreviewBuffer& b, bool averaging, int i, int j, Get get)
{
    // The two ways of counting differ: the buffer rectangle is in scaled pixels and has to be
    // multiplied by the scale, whereas the filter rectangle is in image pixels.
    const IPMRect rect = b.GetRect(), br = b.GetBufferRect();
    const int s = b.GetScale();
    // At scale 1 a block is a single sample, so averaging changes nothing.
    if (!averaging || s == 1)
        return get((br.x + i) * s, (br.y + j) * s);
    // Blocks start at the rectangle's own corner and are cut at its far edges. With x = 10, w = 7
    // and scale 4, block 0 covers columns 10-13 and block 1 only 14-16, so n counts the samples
    // really added. The division drops the fraction.
    uint64_t sum = 0, n = 0;
    for (int y = rect.y + j * s; y < rect.y + (j + 1) * s && y < rect.y + rect.h; ++y)
        for (int x = rect.x + i * s; x < rect.x + (i + 1) * s && x < rect.x + rect.w; ++x, ++n)
            sum += get(x, y);
    return n ? static_cast<uint32_t>(sum / n) : 0;
}

void CheckImage(FilterRecord* r, const Reference& ref, const IPMRect& rect, int s, int layout, bool averaging)
{
    PreviewBufferPS b(rect, s, layout, r->imageMode, r, averaging);
    // Nothing can be compared if the read failed, so the failure itself is reported with got 0 and
    // want 1.
    if (!b.ProcessBuffer())
        return Report("image read", s, layout, averaging, -1, 0, 0, 0, 1);
    const IPMRect br = b.GetBufferRect();
    for (int j = 0; j < br.h; ++j)
        for (int i = 0; i < br.w; ++i)
            for (int c = 0; c < b.GetChannels(); ++c) {
                // Buffer channel c is expected to hold image plane c, whichever layout was asked
                // for.
                const uint32_t want = Expected(b, averaging, i, j, [&](int x, int y) { return ref.At(c, x, y); });
                const uint32_t got = Sample(b, i, j, c);
                if (got != want)
                    return Report("image", s, layout, averaging, c, i, j, got, want);
            }
}

// Chooses the expected coverage in a fixed order: transparency if the buffer says it uses it, then
// the selection, otherwise full coverage.
void CheckMask(FilterRecord* r, const Reference& ref, const IPMRect& rect, int s, bool averaging)
{
    PreviewBufferPS m(rect, s, r, averaging);
    if (!m.ProcessBuffer())
        return Report("mask read", s, 0, averaging, -1, 0, 0, 0, 1);
    // Used as a plane index: the transparency plane follows the layer's own inLayerPlanes planes,
    // which are numbered from 0.
    const int alpha = r->inLayerPlanes;
    const IPMRect br = m.GetBufferRect();
    for (int j = 0; j < br.h; ++j)
        for (int i = 0; i < br.w; ++i) {
            uint32_t want = 255;
            if (m.UsesTransparency()) {
                // Transparency is expected as the block's top-left sample even with averaging on;
                // only the selection goes through Expected.
                want = ref.At(alpha, (br.x + i) * s, (br.y + j) * s);
                if (m.GetTransparencyBytes() == 2)
                    want = want * 255 / 32768;
            } else if (r->haveMask) {
                want = Expected(m, averaging, i, j, [&](int x, int y) { return ref.MaskAt(x, y); });
            }
            const uint32_t got = Sample(m, i, j, 0);
            if (got != want)
                return Report("mask", s, 0, averaging, 0, i, j, got, want);
        }
}

OSErr Start(FilterRecord* r)
{
    // Placed ahead of the first rectangle request, so that the whole run uses one kind of
    // coordinates.
    SetBigDocumentCoordinates(r, true);
    Reference ref;
    if (!ReadReference(r, &ref)) {
        std::fprintf(stderr, "fxtest_previewread: reference read failed\n");
        return filterBadParameters;
    }
    const IPMRect rect = GetHostFilterRect(r);
    // Eight scales with averaging off and on make 48 image checks over the three layouts and 16
    // mask checks. The mask buffer takes no layout, so it is checked once per pair.
    for (int s = 1; s <= 8; ++s)
        for (bool averaging : {false, true}) {
            for (int layout : {piLayoutTraditional, piLayoutRowsPlanesColumns, piLayoutPlanesRowsColumns})
                CheckImage(r, ref, rect, s, layout, averaging);
            CheckMask(r, ref, rect, s, averaging);
        }
    const IPMRect none{0, 0, 0, 0};
    // The empty rectangles replace whatever the last read asked for, so that no tile is left to
    // process after Start.
    SetHostInRect(r, none);
    SetHostOutRect(r, none);
    SetHostMaskRect(r, none);
    return gFailed ? filterBadParameters : noErr;
}

}  // namespace
}  // namespace fxsuite

FXTEST_EXPORT const FxRegistration FxPluginRegistration = {FX_REGISTRATION_VERSION,
                                                           kFxKindFilter,
                                                           "PluginMain",
                                                           "Test Preview Read...",
                                                           "fxtest",
                                                           kAllHostModes,
                                                           "true",
                                                           0,
                                                           FX_FOURCC('f', 'x', 't', 's'),
                                                           FX_FOURCC('p', 'r', 'v', 'r'),
                                                           "test preview read",
                                                           0,
                                                           nullptr};

// Only Start does anything; the other selectors return at once and leave *result as the caller set
// it.
FXTEST_EXPORT void PluginMain(int16_t selector, void* record, intptr_t*, int16_t* result)
{
    if (selector != filterSelectorStart)
        return;
    OSErr r = fxsuite::Start(static_cast<FilterRecord*>(record));
    if (r != noErr)
        *result = r;
}
