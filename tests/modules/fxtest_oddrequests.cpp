// Test module: in Start it reads the whole image once as a reference, then
// asks advanceState for odd rectangles, rates, plane ranges, layouts and
// paddings and checks every delivered sample against what the host
// documents. A mismatch is printed on stderr and answered with -30100.
// It writes nothing, so the output equals the input.
#include <cstdio>
#include <vector>

#include "TestModuleSupport.h"

using namespace fxtest;

namespace {

// Compares what the host delivers for unusual requests with values worked out from one plain read
// of the image. ReadReference copies the full image into a Reference first, because the later
// advanceState calls reuse the record's data pointers. Start then runs a table of input requests
// through Ask and Check, tries a forbidden and an empty rectangle, and goes on to the output
// buffer and the mask. Each mismatch goes through Report, whose shared gFailed flag decides the
// result of Start.
struct Reference {
    int width = 0, height = 0, planes = 0;
    std::vector<uint16_t> samples;  // planar
    // Planes lie one after another, each row by row. In a 10 by 4 image At(1, 2, 3) reads index (1
    // * 4 + 3) * 10 + 2 = 72. There is no range check, so callers test or clamp x and y first.
    uint16_t At(int p, int x, int y) const { return samples[(static_cast<size_t>(p) * height + y) * width + x]; }
};

struct Request {
    const char* name;
    // Edges are in the order top, left, bottom, right. Multiplied by the rate they give image
    // pixels.
    VRect in;  // in the subsampled grid
    int rate;
    int lo, hi;  // -1: last plane
    int16_t layout;
    int16_t padding;
};

// Nothing resets it, so a failure marks later runs too while the module stays loaded.
bool gFailed = false;

// Prints only the first mismatch, as one wrong step or offset usually spoils many samples. Plane
// -1 stands for a failure that belongs to a whole request and not to one sample.
void Report(const char* check, int plane, int x, int y, unsigned got, unsigned want)
{
    if (!gFailed)
        std::fprintf(stderr, "fxtest_oddrequests: %s: plane %d at %d,%d: got %u, want %u\n", check, plane, x, y, got,
                     want);
    gFailed = true;
}

uint16_t Pad(const FilterRecord* r, int16_t padding)
{
    // Negative paddings are the special requests and not sample values. Check handles edge
    // replication itself before it gets here.
    if (padding < 0)
        return 0;
    // Scales 0 to 255 onto 0 to 32768. Doubling both sides of the fraction and adding 255, half
    // the divisor, rounds to nearest: 7 becomes 900, 128 becomes 16448 and 255 becomes 32768.
    return r->depth == 16 ? static_cast<uint16_t>((padding * 65536u + 255u) / 510u) : static_cast<uint16_t>(padding);
}

// Makes an input-only request and has the host serve it at once through advanceState, still inside
// the Start selector. The output and mask rectangles are emptied so that an earlier request cannot
// linger.
OSErr Ask(FilterRecord* r, const VRect& in, int rate, int lo, int hi, int16_t layout, int16_t padding)
{
    r->inLoPlane = static_cast<int16_t>(lo);
    r->inHiPlane = static_cast<int16_t>(hi);
    // The whole-number rate moves into the upper half of a 16.16 value: 3 becomes 0x30000.
    r->inputRate = rate << 16;
    r->inputPadding = padding;
    r->wantLayout = layout;
    SetRects(r, in, VRect{0, 0, 0, 0}, VRect{0, 0, 0, 0});
    return r->advanceState();
}

bool ReadReference(FilterRecord* r, Reference* ref)
{
    const VPoint size = ImageSize(r);
    ref->width = size.h;
    ref->height = size.v;
    ref->planes = r->planes;
    if (Ask(r, VRect{0, 0, size.v, size.h}, 1, 0, r->planes - 1, piLayoutTraditional, 0) != noErr || !r->inData)
        return false;
    // Sized as planes * height * width to match the index used by Reference::At.
    ref->samples.resize(static_cast<size_t>(ref->width) * ref->height * ref->planes);
    const Steps s = InSteps(r, ref->planes);
    for (int p = 0; p < ref->planes; ++p)
        for (int y = 0; y < ref->height; ++y)
            for (int x = 0; x < ref->width; ++x)
                ref->samples[(static_cast<size_t>(p) * ref->height + y) * ref->width + x] =
                    ReadSample(r->inData, s, BytesPerSample(r), p, x, y);
    return true;
}

// Works out each expected sample from the reference, in the order the host has to decide it:
// inside the image, replicated edge, or constant padding.
void Check(FilterRecord* r, const Reference& ref, const Request& q)
{
    const int lo = q.lo < 0 ? ref.planes - 1 : q.lo;
    const int hi = q.hi < 0 ? ref.planes - 1 : q.hi;
    // Leaves out requests for planes the image does not have; "planes-1-2-planar" is skipped on a
    // greyscale image, where hi is 2 and there is one plane.
    if (lo > hi || hi >= ref.planes)
        return;
    OSErr err = Ask(r, q.in, q.rate, lo, hi, q.layout, q.padding);
    if (err != noErr || !r->inData) {
        Report(q.name, -1, 0, 0, static_cast<unsigned>(err), 0);
        return;
    }
    // The host delivers the wanted layout only when it offers alternate ones.
    if (q.layout == piLayoutPlanesRowsColumns && r->supportsAlternateLayouts && r->inPlaneBytes != 0 &&
        r->inColumnBytes != BytesPerSample(r))
        Report(q.name, -1, 0, 0, static_cast<unsigned>(r->inColumnBytes), static_cast<unsigned>(BytesPerSample(r)));
    // The fallback steps need the number of planes requested, not the number in the image.
    const Steps s = InSteps(r, hi - lo + 1);
    for (int j = 0; j < q.in.bottom - q.in.top; ++j)
        for (int i = 0; i < q.in.right - q.in.left; ++i)
            for (int p = lo; p <= hi; ++p) {
                // Maps a grid cell back to the image pixel at its top left. For "rate-3-offset" on
                // an image 10 wide, columns 1 to 4 map to x = 3, 6, 9 and 12; the last lies
                // outside, so padding is expected there.
                int x = (q.in.left + i) * q.rate, y = (q.in.top + j) * q.rate;
                uint16_t want;
                if (x >= 0 && y >= 0 && x < ref.width && y < ref.height) {
                    want = ref.At(p, x, y);
                } else if (q.padding == plugInWantsEdgeReplication) {
                    // Clamping each axis on its own also covers the corners, where both
                    // coordinates are outside.
                    x = x < 0 ? 0 : x >= ref.width ? ref.width - 1 : x;
                    y = y < 0 ? 0 : y >= ref.height ? ref.height - 1 : y;
                    want = ref.At(p, x, y);
                } else {
                    want = Pad(r, q.padding);
                }
                // Delivered planes count from the first one requested, hence p - lo, and pixels
                // count from the rectangle's corner.
                uint16_t got = ReadSample(r->inData, s, BytesPerSample(r), p - lo, i, j);
                if (got != want)
                    Report(q.name, p, i, j, got, want);
            }
}

// Requests only output for a rectangle over the top right corner. It spans rows -2 to 3 and five
// columns, of which the last two lie beyond the right edge, so both image content and padding are
// compared.
void CheckOutput(FilterRecord* r, const Reference& ref)
{
    // The output buffer starts as the current image, padded outside it.
    const VRect out{-2, ref.width - 3, 4, ref.width + 2};
    r->outLoPlane = 0;
    r->outHiPlane = static_cast<int16_t>(ref.planes - 1);
    r->outputPadding = 7;
    r->wantLayout = piLayoutRowsPlanesColumns;
    SetRects(r, VRect{0, 0, 0, 0}, out, VRect{0, 0, 0, 0});
    // Input data must be null here because its rectangle is empty.
    if (r->advanceState() != noErr || !r->outData || r->inData) {
        Report("output", -1, 0, 0, 0, 0);
        return;
    }
    const Steps s = OutSteps(r, ref.planes);
    for (int j = 0; j < out.bottom - out.top; ++j)
        for (int i = 0; i < out.right - out.left; ++i)
            for (int p = 0; p < ref.planes; ++p) {
                int x = out.left + i, y = out.top + j;
                bool inside = x >= 0 && y >= 0 && x < ref.width && y < ref.height;
                uint16_t want = inside ? ref.At(p, x, y) : Pad(r, 7);
                uint16_t got = ReadSample(r->outData, s, BytesPerSample(r), p, i, j);
                if (got != want)
                    Report("output", p, i, j, got, want);
            }
}

void CheckMask(FilterRecord* r, const Reference& ref)
{
    // Without a selection there is no mask to compare, so this is no failure.
    if (!r->haveMask)
        return;
    SetRects(r, VRect{0, 0, 0, 0}, VRect{0, 0, 0, 0}, VRect{0, 0, ref.height, ref.width});
    r->maskRate = 0x10000;
    r->maskPadding = 0;
    if (r->advanceState() != noErr || !r->maskData) {
        Report("mask", -1, 0, 0, 0, 0);
        return;
    }
    // The full-rate mask is copied out first, as the half-rate request below replaces maskData and
    // needs it for comparison.
    std::vector<uint8_t> mask(static_cast<size_t>(ref.width) * ref.height);
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x)
            mask[static_cast<size_t>(y) * ref.width + x] =
                static_cast<const uint8_t*>(r->maskData)[static_cast<intptr_t>(y) * r->maskRowBytes + x];
    // Half rate, a rectangle reaching one block past the right edge.
    const int w2 = (ref.width + 1) / 2, h2 = (ref.height + 1) / 2;
    // For a width of 10, w2 is 5 and the columns 1 to 5 map to x = 2, 4, 6, 8 and 10; x = 10 is
    // past the edge and must come back as the padding 255.
    const VRect q{0, 1, h2, w2 + 1};
    r->maskRate = 2 << 16;
    r->maskPadding = 255;
    SetRects(r, VRect{0, 0, 0, 0}, VRect{0, 0, 0, 0}, q);
    if (r->advanceState() != noErr || !r->maskData) {
        Report("mask-rate", -1, 0, 0, 0, 0);
        return;
    }
    for (int j = 0; j < q.bottom - q.top; ++j)
        for (int i = 0; i < q.right - q.left; ++i) {
            int x = (q.left + i) * 2, y = (q.top + j) * 2;
            // Only the right and bottom edges need a test, since the rectangle has no negative
            // coordinates.
            unsigned want = x < ref.width && y < ref.height ? mask[static_cast<size_t>(y) * ref.width + x] : 255;
            unsigned got = static_cast<const uint8_t*>(r->maskData)[static_cast<intptr_t>(j) * r->maskRowBytes + i];
            if (got != want)
                Report("mask-rate", 0, i, j, got, want);
        }
    r->maskRate = 0x10000;
}

OSErr Start(FilterRecord* r)
{
    // Has to come before the first request, because SetRects and CurrentOutRect choose their
    // fields by this flag.
    if (r->bigDocumentData)
        r->bigDocumentData->PluginUsing32BitCoordinates = 1;
    Reference ref;
    if (!ReadReference(r, &ref)) {
        std::fprintf(stderr, "fxtest_oddrequests: reference read failed\n");
        return filterBadParameters;
    }
    const int w = ref.width, h = ref.height;
    // Sizes at a lower rate round up so that a partial last block is included: a height of 5 at
    // rate 2 gives 3 rows, y = 0, 2 and 4.
    const Request requests[] = {
        {"inside", {1, 2, h - 1, w - 1}, 1, 0, -1, piLayoutTraditional, 0},
        {"padding-255", {-3, -2, 4, w + 3}, 1, 0, -1, piLayoutTraditional, 255},
        {"padding-0-planar", {h - 2, -4, h + 3, 3}, 1, 0, -1, piLayoutPlanesRowsColumns, 0},
        {"edge-replication", {-2, -3, h + 2, w + 1}, 1, 0, -1, piLayoutRowsPlanesColumns, plugInWantsEdgeReplication},
        {"rate-2", {0, 0, (h + 1) / 2, (w + 1) / 2}, 2, 0, -1, piLayoutTraditional, 0},
        {"rate-3-offset", {1, 1, (h + 2) / 3 + 1, (w + 2) / 3 + 1}, 3, 0, -1, piLayoutPlanesRowsColumns, 128},
        {"last-plane-rows", {0, 0, h, w}, 1, -1, -1, piLayoutRowsPlanesColumns, 0},
        {"planes-1-2-planar", {0, 1, h, w}, 1, 1, 2, piLayoutPlanesRowsColumns, 0},
        {"plane-0-rate-4", {0, 0, (h + 3) / 4, (w + 3) / 4}, 4, 0, 0, piLayoutRowsPlanesColumns, 0},
    };
    for (const Request& q : requests)
        Check(r, ref, q);

    // A request that leaves the image with "error on bounds" must fail.
    if (Ask(r, VRect{-1, 0, 2, 2}, 1, 0, 0, piLayoutTraditional, plugInWantsErrorOnBoundsException) == noErr)
        Report("error-on-bounds", -1, 0, 0, 0, 1);
    // An empty rectangle delivers no data.
    if (Ask(r, VRect{3, 3, 3, 9}, 1, 0, 0, piLayoutTraditional, 0) != noErr || r->inData != nullptr)
        Report("empty", -1, 0, 0, 1, 0);
    CheckOutput(r, ref);
    CheckMask(r, ref);
    // Undoes the paddings and empties the rectangles, so the host does not take the last test
    // request as a tile to process.
    r->inputPadding = r->outputPadding = r->maskPadding = 0;
    SetRects(r, VRect{0, 0, 0, 0}, VRect{0, 0, 0, 0}, VRect{0, 0, 0, 0});
    return gFailed ? filterBadParameters : noErr;
}

}  // namespace

FXTEST_EXPORT const FxRegistration FxPluginRegistration = {FX_REGISTRATION_VERSION,
                                                           kFxKindFilter,
                                                           "PluginMain",
                                                           "Test Odd Requests...",
                                                           "fxtest",
                                                           kAllHostModes,
                                                           "true",
                                                           0,
                                                           FX_FOURCC('f', 'x', 't', 's'),
                                                           FX_FOURCC('o', 'd', 'd', 'r'),
                                                           "test odd requests",
                                                           0,
                                                           nullptr};

// All the work is done in Start; other selectors return without touching the record or *result,
// which leaves the caller's value in place.
FXTEST_EXPORT void PluginMain(int16_t selector, void* record, intptr_t*, int16_t* result)
{
    if (selector != filterSelectorStart)
        return;
    OSErr r = Start(static_cast<FilterRecord*>(record));
    if (r != noErr)
        *result = r;
}
