// The host side of a run, driven by modules written inline as lambdas.
#include "FilterHost.h"

#include <gtest/gtest.h>

#include "fxcommon/testing/ThreadsSetting.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <sys/mman.h>
#include <vector>

namespace fxhost {
namespace {

using Module = std::function<int16_t(int16_t selector, FilterRecord* r, intptr_t* data)>;
// Entry is a plain function, so it cannot carry a lambda's captures; the module of the current run
// is parked here instead. It has to be set before Run(Entry), since calling an empty std::function
// throws std::bad_function_call. It keeps its value after a run, so captured references may dangle
// until the next assignment replaces it.
Module gModule;

// Bridges the host's C-style call to the lambda in gModule. The record arrives untyped and is cast
// here; the data pointer goes through unchanged, which lets a module leave a value in it for the
// host to keep.
void Entry(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    int16_t r = gModule(selector, static_cast<FilterRecord*>(record), data);
    // A zero return leaves *result as the host set it; a nonzero code, such as userCanceledErr, is
    // passed on.
    if (r)
        *result = r;
}

// A module that does `start` in Start and nothing else.
Module OnStart(std::function<int16_t(FilterRecord*)> start)
{
    // The callback is captured by copy, so the module outlives the argument it was made from.
    // Whatever that callback itself captured by reference must still exist when Run is called.
    return [start](int16_t selector, FilterRecord* r, intptr_t*) -> int16_t {
        // The other selectors get noErr, so the run goes through its whole sequence. Since nothing
        // here answers Continue, a callback that makes requests empties its rectangles before it
        // returns; one left set would ask the host for another round.
        return selector == filterSelectorStart ? start(r) : int16_t(noErr);
    };
}

// Builds a test image whose samples can be worked out from their position: plane 1 at x=2, y=1
// holds 2*7 + 1*13 + 50 = 77. The remainder by 256 keeps the values in 8-bit range, and the three
// terms make a swapped axis or plane show up as a different number.
HostImage Pattern(int w, int h, int16_t mode = plugInModeRGBColor)
{
    HostImage img(w, h, mode, false);
    for (int p = 0; p < img.Planes(); ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.At(p, x, y) = static_cast<uint16_t>((x * 7 + y * 13 + p * 50) % 256);
    return img;
}

// Holds what a run is set up from and the host that carried it out. The options, selection and
// filter rectangle stay as they are from one RunWith to the next inside a test, so loops over
// several cases reset them. The host stays alive after the run, for looking at its result, source,
// leaks and descriptor.
class FilterHostTest : public ::testing::Test {
protected:
    // Sets the host up in a fixed order: image first, then selection and filter rectangle, and the
    // module last, just before Run. Tests that need other setters, such as SetExif or
    // SetDescriptor, go through the same steps by hand because those calls belong between SetImage
    // and Run.
    RunResult RunWith(Module m, const HostImage& image = Pattern(8, 6))
    {
        // A new host per run means no buffers or handles carry over. It also destroys the previous
        // one, so a result needed after the next run has to be copied, not held by reference.
        host_ = std::make_unique<FilterHost>(options_, log_);
        std::string error;
        EXPECT_TRUE(host_->SetImage(image, &error)) << error;
        // A default-constructed image has width 0 and stands for no selection.
        if (mask_.Width()) {
            EXPECT_TRUE(host_->SetMask(mask_, &error)) << error;
        }
        // A right edge of 0 means no filter rectangle was chosen. Tests that loop assign VRect{}
        // afterwards to get back to this state.
        if (filterRect_.right)
            host_->SetFilterRect(filterRect_);
        gModule = std::move(m);
        return host_->Run(Entry);
    }

    HostOptions options_;
    HostLog log_;
    HostImage mask_;
    VRect filterRect_{};
    std::unique_ptr<FilterHost> host_;
};

// Drives the colour-services procedure from inside Start: one conversion, one pick answered from
// the options, and two requests that have to be refused.
TEST_F(FilterHostTest, ColourServicesConvertAndPick)
{
    // The pick is answered with these three numbers, so the test needs no dialog and can compare
    // the components exactly.
    options_.pickColour = std::array<int, 3>{10, 20, 30};
    RunResult run = RunWith(OnStart([](FilterRecord* r) -> int16_t {
        ColorServicesInfo info{};
        info.infoSize = sizeof info;
        info.selector = plugIncolorServicesConvertColor;
        info.sourceSpace = plugIncolorServicesRGBSpace;
        info.resultSpace = plugIncolorServicesCMYKSpace;
        info.colorComponents[0] = 255;
        EXPECT_EQ(r->colorServices(&info), noErr);
        EXPECT_EQ(info.colorComponents[0], 255);  // red: no cyan (255 means no ink)
        // In this CMYK scale 0 is full ink, so pure red (255, 0, 0) comes out with magenta at 0,
        // while cyan and black stay at 255, meaning none.
        EXPECT_EQ(info.colorComponents[1], 0);
        EXPECT_EQ(info.colorComponents[3], 255);

        ColorServicesInfo pick{};
        pick.infoSize = sizeof pick;
        pick.selector = plugIncolorServicesChooseColor;
        pick.sourceSpace = pick.resultSpace = plugIncolorServicesRGBSpace;
        EXPECT_EQ(r->colorServices(&pick), noErr);
        EXPECT_EQ(pick.colorComponents[0], 10);
        EXPECT_EQ(pick.colorComponents[1], 20);
        EXPECT_EQ(pick.colorComponents[2], 30);

        // Starts from the request that has just succeeded and changes the size field alone, so the
        // refusal can have no other cause. The unknown-space case below does the same with the
        // conversion request.
        ColorServicesInfo small = pick;
        small.infoSize = 36;
        EXPECT_EQ(r->colorServices(&small), filterBadParameters);
        ColorServicesInfo unknown = info;
        unknown.resultSpace = plugIncolorServicesXYZSpace;
        EXPECT_EQ(r->colorServices(&unknown), filterBadParameters);
        return noErr;
    }));
    EXPECT_TRUE(run.Ok());
}

// Two runs with different options: in the first the picker reports a cancel, in the second the
// procedure is missing from the record altogether.
TEST_F(FilterHostTest, PickerCancelAndNoColourServices)
{
    options_.pickCancel = true;
    RunWith(OnStart([](FilterRecord* r) -> int16_t {
        ColorServicesInfo pick{};
        pick.infoSize = sizeof pick;
        pick.selector = plugIncolorServicesChooseColor;
        EXPECT_EQ(r->colorServices(&pick), userCanceledErr);
        return noErr;
    }));
    // Clears pickCancel from the first run; the fixture's options would otherwise carry over.
    options_ = HostOptions{};
    options_.noColourServices = true;
    RunWith(OnStart([](FilterRecord* r) -> int16_t {
        // A module has to test this pointer before calling through it. The suite table is offered
        // independently, so switching off one leaves the other in place.
        EXPECT_EQ(r->colorServices, nullptr);
        EXPECT_NE(r->sSPBasic, nullptr);
        return noErr;
    }));
}

// Follows a suite through its life: refused by name, refused by version, acquired, used and
// released. The conversions work in place on arrays of four components, whereas the monitor
// conversion writes to an array of its own.
TEST_F(FilterHostTest, ColourSpaceSuiteThroughTheBasicSuite)
{
    RunResult run = RunWith(OnStart([](FilterRecord* r) -> int16_t {
        const void* raw = nullptr;
        EXPECT_NE(r->sSPBasic->AcquireSuite("Some Other Suite", 1, &raw), 0);
        EXPECT_EQ(raw, nullptr);
        // The right name with version 2 is refused as well, so name and version both have to
        // match. Neither refusal counts as an acquisition, as the release calls at the end show.
        EXPECT_NE(r->sSPBasic->AcquireSuite(kPIColorSpaceSuite, 2, &raw), 0);
        EXPECT_EQ(r->sSPBasic->AcquireSuite(kPIColorSpaceSuite, 1, &raw), 0);
        auto* suite = static_cast<const PSColorSpaceSuite1*>(raw);
        // Grey uses the last component; RGB components 1..3.
        Color8 grey[2] = {{{0, 0, 0, 200}}, {{9, 9, 9, 0}}};
        // The grey value 200 in the last slot is spread to components 1..3, and slot 0 stays 0.
        // The second colour has 9 in its first three slots and 0 in the last; it turns into 0,
        // which shows that the 9s are ignored for grey.
        EXPECT_EQ(suite->Convert8(plugIncolorServicesGraySpace, plugIncolorServicesRGBSpace, grey, 2), noErr);
        EXPECT_EQ(grey[0].c[0], 0);
        EXPECT_EQ(grey[0].c[1], 200);
        EXPECT_EQ(grey[0].c[3], 200);
        EXPECT_EQ(grey[1].c[2], 0);
        // In the 16-bit form full scale is 32768, so white is 32768 in the three RGB slots. In Lab
        // its lightness is again 32768, and the neutral a component lies at the middle of the
        // range, 16384, with a tolerance of 1 for rounding.
        Color16 white[1] = {{{0, 32768, 32768, 32768}}};
        EXPECT_EQ(suite->Convert16(plugIncolorServicesRGBSpace, plugIncolorServicesLabSpace, white, 1), noErr);
        EXPECT_EQ(white[0].c[1], 32768);
        EXPECT_NEAR(white[0].c[2], 16384, 1);
        Color8 ink[1] = {{{255, 255, 255, 0}}}, monitor[1] = {};
        EXPECT_EQ(suite->Convert8toMonitorRGB(plugIncolorServicesCMYKSpace, ink, monitor, 1), noErr);
        EXPECT_EQ(monitor[0].c[1], 0);  // full black ink shows black
        EXPECT_EQ(monitor[0].c[3], 0);
        // The result space 42 is one the suite does not know, and the call reports it as a bad
        // parameter.
        EXPECT_EQ(suite->Convert8(plugIncolorServicesGraySpace, 42, grey, 1), filterBadParameters);
        // One successful acquire allows exactly one successful release; the second release finds
        // nothing held and returns an error.
        EXPECT_EQ(r->sSPBasic->ReleaseSuite(kPIColorSpaceSuite, 1), 0);
        EXPECT_NE(r->sSPBasic->ReleaseSuite(kPIColorSpaceSuite, 1), 0);  // not held any more
        return noErr;
    }));
    EXPECT_TRUE(run.Ok());
}

// Refused, the suite is answered like one the host does not have; the
// colour-services procedure is still offered.
TEST_F(FilterHostTest, ColourSpaceSuiteCanBeRefused)
{
    options_.noColourSpaceSuite = true;
    RunResult run = RunWith(OnStart([](FilterRecord* r) -> int16_t {
        // Starts as a non-null pointer on purpose: the null check two lines down then proves that
        // a refused acquire clears the output, not merely that it left it alone.
        const void* raw = &raw;
        EXPECT_NE(r->sSPBasic->AcquireSuite(kPIColorSpaceSuite, kPIColorSpaceSuiteVersion, &raw), 0);
        EXPECT_EQ(raw, nullptr);
        EXPECT_NE(r->sSPBasic->ReleaseSuite(kPIColorSpaceSuite, kPIColorSpaceSuiteVersion), 0);
        EXPECT_NE(r->colorServices, nullptr);
        return noErr;
    }));
    EXPECT_TRUE(run.Ok());
}

// Reads properties the way a module does. RunWith is bypassed because the EXIF bytes and the title
// have to be given to the host after SetImage and before Run.
TEST_F(FilterHostTest, PropertiesAreHandlesTheModuleDisposes)
{
    // Takes one property through the whole life of its handle: fetch, lock, copy, unlock, dispose.
    // The module owns the handle it receives, so without the dispose it would turn up in the
    // Leaks() check at the end of the test. On an error the output string is left untouched.
    auto readProperty = [](FilterRecord* r, uint32_t key, std::string* bytes) {
        Handle h = nullptr;
        OSErr err = r->propertyProcs->getPropertyProc(propSignature8BIM, key, 0, nullptr, &h);
        if (err == noErr) {
            // The length comes from the handle, not from a terminator, because the bytes may
            // contain zeros.
            bytes->assign(r->handleProcs->lockProc(h, 1), r->handleProcs->getSizeProc(h));
            r->handleProcs->unlockProc(h);
            r->handleProcs->disposeProc(h);
        }
        return err;
    };
    std::string exif, title, none;
    gModule = nullptr;
    host_ = std::make_unique<FilterHost>(options_, log_);
    std::string error;
    ASSERT_TRUE(host_->SetImage(Pattern(4, 4), &error));
    // The explicit length 8 matters: built from the bare literal, the string would end at the
    // first zero byte, after three characters.
    host_->SetExif(std::string("II*\0\x08\0\0\0", 8));
    host_->SetTitle("/photos/cat.tif");
    gModule = OnStart([&](FilterRecord* r) -> int16_t {
        EXPECT_EQ(readProperty(r, propExifData, &exif), noErr);
        EXPECT_EQ(readProperty(r, propTitle, &title), noErr);
        EXPECT_EQ(readProperty(r, FX_FOURCC('x', 'x', 'x', 'x'), &none), errPlugInPropertyUndefined);
        return noErr;
    });
    RunResult run = host_->Run(Entry);
    EXPECT_TRUE(run.Ok());
    EXPECT_EQ(exif, std::string("II*\0\x08\0\0\0", 8));
    EXPECT_EQ(title, "/photos/cat.tif");
    EXPECT_TRUE(host_->Leaks().empty());
}

// Text of n bytes filled in 2 MB pages where the system grants them: for
// gigabytes, filling 4 KB pages one fault at a time costs most of the time.
std::string HostLargeText(size_t n, char fill)
{
    // Memory is reserved before any byte is written, so the advice about page size reaches the
    // kernel ahead of the first page faults. The append then fits the reserved capacity and does
    // not move the text to other memory.
    std::string text;
    text.reserve(n);
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const auto start = reinterpret_cast<uintptr_t>(text.data());
    // Rounds the address up to the next 2 MB boundary: 0x200010 becomes 0x400000, and an address
    // already on a boundary stays put. This works because the page size is a power of two.
    const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    // A short text may end before the first boundary; without this check the unsigned subtraction
    // below would wrap to a huge length. The length is rounded down to whole 2 MB pages, and the
    // return value is ignored because the advice affects speed, not contents.
    if (first < start + n)
        ::madvise(reinterpret_cast<void*>(first), (start + n - first) & ~(kHugePage - 1), MADV_HUGEPAGE);
    text.append(n, fill);
    return text;
}

// The EXIF of a TIFF is the whole file, which may pass the 32-bit size of a handle.
TEST_F(FilterHostTest, PropertyLargerThanAHandleIsRefused)
{
    host_ = std::make_unique<FilterHost>(options_, log_);
    std::string error;
    ASSERT_TRUE(host_->SetImage(Pattern(4, 4), &error));
    // 2^31 + 8 is 2147483656, nine more than the largest signed 32-bit number, so the size cannot
    // be expressed in a handle. Cutting it to 32 bits would yield a negative size instead of a
    // clean refusal.
    host_->SetExif(HostLargeText((size_t(1) << 31) + 8, 'x'));
    // Starts as noErr while the test expects an error, so the check after the run also fails if
    // the module was not called at all.
    OSErr err = noErr;
    Handle h = nullptr;
    gModule = OnStart([&](FilterRecord* r) -> int16_t {
        err = r->propertyProcs->getPropertyProc(propSignature8BIM, propExifData, 0, nullptr, &h);
        return noErr;
    });
    EXPECT_TRUE(host_->Run(Entry).Ok());
    EXPECT_NE(err, noErr);
    EXPECT_EQ(h, nullptr);
}

// Exercises handle allocation, resizing and refusal, then checks what the host reports as leaked.
// A handle left in the data pointer or in the record's parameters belongs to the host after the
// run, so just the forgotten one counts.
TEST_F(FilterHostTest, HandlesAllocationFailureResizeAndLeaks)
{
    // Makes the second allocation of the run fail. The module therefore allocates in a fixed order
    // and under one selector, so that the count lands on the intended call.
    options_.failAlloc = 2;
    RunResult run = RunWith([](int16_t selector, FilterRecord* r, intptr_t* data) -> int16_t {
        if (selector != filterSelectorParameters)
            return noErr;
        HandleProcs* hp = r->handleProcs;
        Handle a = hp->newProc(4);
        EXPECT_NE(a, nullptr);
        EXPECT_EQ(hp->newProc(4), nullptr);  // the second allocation fails
        std::memcpy(hp->lockProc(a, 0), "abcd", 4);
        hp->unlockProc(a);
        // Growing from 4 to 6 bytes keeps "abcd" and fills the two new bytes with zeros, which the
        // next check compares.
        EXPECT_EQ(hp->setSizeProc(a, 6), noErr);
        EXPECT_EQ(std::string(hp->lockProc(a, 0), 6), std::string("abcd\0\0", 6));
        EXPECT_EQ(hp->newProc(-1), nullptr);
        hp->disposeProc(reinterpret_cast<Handle>(&selector));  // not a handle: refused, no crash
        EXPECT_EQ(hp->getSizeProc(reinterpret_cast<Handle>(&selector)), 0);
        *data = reinterpret_cast<intptr_t>(a);  // kept by the host: not a leak
        r->parameters = hp->newProc(3);         // likewise
        hp->newProc(9);                         // forgotten
        return noErr;
    });
    EXPECT_TRUE(run.Ok());
    std::vector<std::string> leaks = host_->Leaks();
    ASSERT_EQ(leaks.size(), 1u);
    // The id fits handles numbered from 1 in order of success: a is 1, the parameters handle 2 and
    // the forgotten one 3. The failed allocation and the request for -1 bytes take no number.
    EXPECT_EQ(leaks[0], "id=3 size=9");
    std::string data;
    // Reads back the handle the module left in the data pointer, at its resized length of 6 bytes.
    EXPECT_TRUE(host_->DataBytes(&data));
    EXPECT_EQ(data, std::string("abcd\0\0", 6));
}

// A table of option sets, each with a check of the record the module sees: the defaults, nearly
// everything changed, and scripting switched off.
TEST_F(FilterHostTest, OptionsShapeTheRecord)
{
    struct Case {
        std::function<void(HostOptions&)> set;
        bool alpha, mask;
        std::function<void(const FilterRecord*)> check;
    } cases[] = {
        {[](HostOptions&) {}, false, false,
         [](const FilterRecord* r) {
             // Not the layer host's '8BIM': fxhost has no layers.
             EXPECT_EQ(r->hostSig, 0x46584853u);
             EXPECT_EQ(r->descriptorParameters->playInfo, plugInDialogDisplay);
             EXPECT_EQ(r->filterCase, filterCaseFlatImageNoSelection);
             // Resolution is 16.16 fixed point, so 72 dpi is 72 * 65536 = 4718592.
             EXPECT_EQ(r->imageHRes, 72 << 16);
             EXPECT_EQ(r->inTileWidth, 1024);
             EXPECT_TRUE(r->supportsAlternateLayouts);
             EXPECT_NE(r->bigDocumentData, nullptr);
             EXPECT_EQ(r->planes, 3);
             EXPECT_EQ(r->depth, 8);
         }},
        {[](HostOptions& o) {
             o.replay = true;
             o.noScripting = false;
             o.hostSig = 0x3842494D;
             o.resolution = 300.5;
             o.tileWidth = 64;
             o.tileHeight = 32;
             o.noBigDoc = true;
             o.noAlternateLayouts = true;
         },
         true, true,
         [](const FilterRecord* r) {
             EXPECT_EQ(r->descriptorParameters->playInfo, plugInDialogDontDisplay);
             EXPECT_EQ(r->hostSig, 0x3842494Du);
             // 300.5 in 16.16 fixed point: 300 * 65536 for the whole part plus 32768 for the half,
             // 19693568 in all.
             EXPECT_EQ(r->imageHRes, 300 * 65536 + 32768);
             EXPECT_EQ(r->inTileWidth, 64);
             // The one tile height option also shapes the mask tiles, as this field shows.
             EXPECT_EQ(r->maskTileHeight, 32);
             EXPECT_EQ(r->bigDocumentData, nullptr);
             EXPECT_FALSE(r->supportsAlternateLayouts);
             EXPECT_EQ(r->filterCase, filterCaseEditableTransparencyWithSelection);
             // The alpha channel counts as a plane here: three colour planes and one transparency
             // plane make four, matching the two fields checked next.
             EXPECT_EQ(r->planes, 4);
             EXPECT_EQ(r->inLayerPlanes, 3);
             EXPECT_EQ(r->inTransparencyMask, 1);
             EXPECT_TRUE(r->haveMask);
         }},
        {[](HostOptions& o) {
             // Without scripting there is no descriptor block, so the playInfo set beside it has
             // nowhere to appear.
             o.noScripting = true;
             o.playInfo = 2;
         },
         false, false, [](const FilterRecord* r) { EXPECT_EQ(r->descriptorParameters, nullptr); }},
    };
    for (const Case& c : cases) {
        // Returns to the defaults before the case applies its own settings, so the order of the
        // table does not matter. The selection is likewise rebuilt or emptied for each case.
        options_ = HostOptions{};
        c.set(options_);
        mask_ = c.mask ? HostImage(4, 3, plugInModeGrayScale, false) : HostImage{};
        HostImage image(4, 3, plugInModeRGBColor, c.alpha);
        // The expectations sit inside the callback and would pass silently if Start were not
        // reached; this flag turns that into a failure.
        bool called = false;
        RunWith(OnStart([&](FilterRecord* r) -> int16_t {
                    c.check(r);
                    called = true;
                    return noErr;
                }),
                image);
        EXPECT_TRUE(called);
    }
}

// A host may offer a shorter procedure table. With a count of 3 the table ends after getSizeProc,
// and the entries behind it are null, so a module has to look at the count before using them.
TEST_F(FilterHostTest, FewerHandleProcsLeaveTheRestNull)
{
    options_.handleProcs = 3;
    RunWith(OnStart([](FilterRecord* r) -> int16_t {
        EXPECT_EQ(r->handleProcs->numHandleProcs, 3);
        EXPECT_NE(r->handleProcs->getSizeProc, nullptr);
        EXPECT_EQ(r->handleProcs->setSizeProc, nullptr);
        EXPECT_EQ(r->handleProcs->disposeRegularHandleProc, nullptr);
        return noErr;
    }));
}

// 16-bit rectangles count until the module sets the 32-bit flag.
TEST_F(FilterHostTest, BigDocumentRule)
{
    RunResult run = RunWith(OnStart([](FilterRecord* r) -> int16_t {
        EXPECT_EQ(r->bigDocumentData->imageSize32.h, 8);
        r->inLoPlane = 0;
        r->inHiPlane = 0;
        // Rectangles are given as top, left, bottom, right, so this is the single pixel at x=2,
        // y=1, whose plane 0 value is 14 + 13 = 27. The 32-bit rectangle set beside it covers the
        // whole image and must be ignored while the flag is off.
        r->inRect = Rect{1, 2, 2, 3};
        r->bigDocumentData->inRect32 = VRect{0, 0, 6, 8};
        EXPECT_EQ(r->advanceState(), noErr);
        EXPECT_EQ(*static_cast<uint8_t*>(r->inData), (2 * 7 + 1 * 13) % 256);
        EXPECT_EQ(r->inRowBytes, 1);
        // From here on inRect32 counts. It is 8 columns wide with one plane of one byte, so the
        // row step grows from 1 to 8.
        r->bigDocumentData->PluginUsing32BitCoordinates = 1;
        EXPECT_EQ(r->advanceState(), noErr);
        EXPECT_EQ(r->inRowBytes, 8);
        // Empties the request before Start returns; a rectangle still set would keep the host
        // delivering.
        r->bigDocumentData->inRect32 = VRect{0, 0, 0, 0};
        return noErr;
    }));
    EXPECT_TRUE(run.Ok());
}

// The module reads the original while its output collects in the result,
// limited to the filter rectangle and blended through the selection.
TEST_F(FilterHostTest, OutputWritesBackInsideFilterRectThroughTheMask)
{
    // The selection has three bands: 0 in columns 0..1, where the image stays, 255 in columns
    // 2..3, where the output is taken whole, and 128 in the rest, where both are mixed.
    mask_ = HostImage(8, 6, plugInModeGrayScale, false);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            mask_.At(0, x, y) = x < 2 ? 0 : x < 4 ? 255 : 128;
    // Rows 1 to 4 over the full width, so rows 0 and 5 must keep the image even where the
    // selection is 255.
    filterRect_ = VRect{1, 0, 5, 8};
    const HostImage original = Pattern(8, 6);
    RunResult run = RunWith(OnStart([&](FilterRecord* r) -> int16_t {
        r->outLoPlane = 0;
        r->outHiPlane = 2;
        r->outRect = Rect{0, 0, 6, 8};
        EXPECT_EQ(r->advanceState(), noErr);
        EXPECT_EQ(static_cast<uint8_t*>(r->outData)[0], original.At(0, 0, 0));  // starts as the image
        for (int y = 0; y < 6; ++y)
            std::memset(static_cast<uint8_t*>(r->outData) + y * r->outRowBytes, 250, 24);
        // The output request ends and an input request takes its place in the same call. The host
        // takes the written buffer back during this round, yet the input must still come from the
        // untouched source.
        r->outRect = Rect{};
        r->inLoPlane = 0;
        r->inHiPlane = 2;
        r->inRect = Rect{2, 4, 3, 5};
        EXPECT_EQ(r->advanceState(), noErr);
        EXPECT_EQ(static_cast<uint8_t*>(r->inData)[0], original.At(0, 4, 2));  // the original, not 250
        r->inRect = Rect{};
        return noErr;
    }));
    ASSERT_TRUE(run.Ok());
    const HostImage& result = host_->Result();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            uint32_t o = original.At(1, x, y);
            // The blend rounds to nearest by adding 127 before dividing by 255. At x=4, y=1 the
            // plane 1 original is 28 + 13 + 50 = 91, so the result is (250*128 + 91*127 + 127) /
            // 255 = 43684 / 255, which gives 171.
            uint32_t want = (y < 1 || y >= 5 || x < 2) ? o : x < 4 ? 250 : (250 * 128 + o * 127 + 127) / 255;
            EXPECT_EQ(result.At(1, x, y), want) << x << "," << y;
        }
}

// The result takes the source's rows as the module reaches them: a buffer
// holds the source where nothing was written yet, edges replicated too, and
// what the module leaves is the source's.
TEST_F(FilterHostTest, TheResultIsTheSourceWhereTheModuleWritesNothing)
{
    // Held in bytes, as read from a file (Pattern() widens its image).
    HostImage original(40, 30, plugInModeRGBColor, false);
    // SetSample stores the value without widening the image, which the Narrow() check on the
    // result relies on later.
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                original.SetSample(p, x, y, static_cast<uint16_t>((x * 7 + y * 13 + p * 50) % 256));
    const struct Case {
        const char* name;
        int16_t layout;
        Rect out;  // top, left, bottom, right
        bool sourceBeside;
    } cases[] = {
        {"nothing written", piLayoutTraditional, Rect{}, false},
        {"in place, a block", piLayoutPlanesRowsColumns, Rect{10, 5, 12, 9}, true},
        {"side by side, a block", piLayoutTraditional, Rect{10, 5, 12, 9}, false},
        {"buffered, past two edges", piLayoutTraditional, Rect{-3, 36, 2, 44}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult run =
            RunWith(OnStart([&](FilterRecord* r) -> int16_t {
                        if (c.out.right <= c.out.left)
                            return noErr;
                        r->wantLayout = c.layout;
                        r->outputPadding = plugInWantsEdgeReplication;
                        r->outLoPlane = 0;
                        r->outHiPlane = 2;
                        r->outRect = c.out;
                        EXPECT_EQ(r->advanceState(), noErr);
                        auto* data = static_cast<uint8_t*>(r->outData);
                        const int x0 = std::clamp<int>(c.out.left, 0, 39);
                        const int y0 = std::clamp<int>(c.out.top, 0, 29);
                        // The first sample of plane 1 in the buffer, wherever the layout puts it.
                        // For the rectangle past two edges, top -3 and left 36 clamp to x=36, y=0,
                        // where the original is (36*7 + 50) % 256 = 46.
                        EXPECT_EQ(data[r->outPlaneBytes], original.Sample(1, x0, y0));
                        for (int p = 0; p < 3; ++p)
                            for (int y = 0; y < c.out.bottom - c.out.top; ++y)
                                for (int x = 0; x < c.out.right - c.out.left; ++x)
                                    data[p * r->outPlaneBytes + y * r->outRowBytes + x * r->outColumnBytes] = 200;
                        // Asking for nothing makes the host take the written output back before
                        // Start returns.
                        r->outRect = Rect{};
                        EXPECT_EQ(r->advanceState(), noErr);
                        return noErr;
                    }),
                    original);
        ASSERT_TRUE(run.Ok());
        // The source handed over beside the result holds none of the writes;
        // a result that is the source itself, or that took the source's
        // store, leaves nothing beside it.
        HostImage source;
        // Takes the result out of the host, and the source too if it still exists apart from it; a
        // width of 0 reports that there was none.
        const HostImage result = host_->TakeResult(&source);
        ASSERT_EQ(result.Width(), 40);
        ASSERT_EQ(source.Width(), c.sourceBeside ? 40 : 0);
        EXPECT_TRUE(result.Narrow());
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    // For the case that writes nothing the rectangle is all zeros, so this is
                    // false everywhere and the whole result is compared with the original.
                    const bool written = x >= c.out.left && x < c.out.right && y >= c.out.top && y < c.out.bottom;
                    ASSERT_EQ(result.Sample(p, x, y), written ? 200 : original.Sample(p, x, y))
                        << "plane " << p << " at " << x << "," << y;
                    if (c.sourceBeside)
                        ASSERT_EQ(source.Sample(p, x, y), original.Sample(p, x, y))
                            << "plane " << p << " at " << x << "," << y;
                }
    }
}

// Covers bad and extreme requests: planes the image does not have, inverted rectangles, and
// coordinates at the ends of the 32-bit range, where sums done in 32 bits would overflow.
TEST_F(FilterHostTest, PlanesOutsideTheImageAreRefusedInvertedRectsAreEmpty)
{
    RunResult run = RunWith(OnStart([](FilterRecord* r) -> int16_t {
        r->bigDocumentData->PluginUsing32BitCoordinates = 1;
        r->inLoPlane = 0;
        r->inHiPlane = 3;  // RGB has planes 0..2
        r->bigDocumentData->inRect32 = VRect{0, 0, 2, 2};
        EXPECT_EQ(r->advanceState(), filterBadParameters);
        EXPECT_EQ(r->inData, nullptr);
        // A rectangle with right left of left is empty, as no data is.
        r->inHiPlane = 2;
        r->bigDocumentData->inRect32 = VRect{0, 5, 2, 2};
        EXPECT_EQ(r->advanceState(), noErr);
        EXPECT_EQ(r->inData, nullptr);
        // Far outside the image, and larger than any buffer: no overflow.
        r->bigDocumentData->inRect32 = VRect{INT32_MAX - 2, INT32_MAX - 3, INT32_MAX, INT32_MAX};
        // The rectangle is 2 rows by 3 columns and no part of it touches the image, so the whole
        // buffer is the constant padding 9.
        r->inputPadding = 9;
        EXPECT_EQ(r->advanceState(), noErr);
        EXPECT_EQ(static_cast<uint8_t*>(r->inData)[0], 9);
        // Each side is 4294967295 long, more than a signed 32-bit difference can hold. The request
        // must be answered as too large for memory and not as the small size a wrapped subtraction
        // would give.
        r->bigDocumentData->inRect32 = VRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
        EXPECT_EQ(r->advanceState(), memFullErr);
        r->bigDocumentData->inRect32 = VRect{0, 0, 0, 0};
        r->outLoPlane = 0;
        r->outHiPlane = 2;
        // A one-pixel output far outside the image is granted. Its write-back starts at row
        // INT32_MAX - 1 and ends at row 6 at most, the image height, so nothing is written.
        r->bigDocumentData->outRect32 = VRect{INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX};
        EXPECT_EQ(r->advanceState(), noErr);
        r->bigDocumentData->outRect32 = VRect{0, 0, 0, 0};
        return noErr;
    }));
    EXPECT_TRUE(run.Ok());
}

// Records which selectors the host sends and in what order, for a normal run, a replay, a failing
// Start and an exception.
TEST_F(FilterHostTest, SequencesAndFailures)
{
    std::vector<int16_t> seen;
    // Makes a recording module that fails on one selector. failOn is captured by value because the
    // module is called after this function has returned; -1 matches no selector, so nothing fails.
    auto recorder = [&](int16_t failOn) {
        return [&, failOn](int16_t selector, FilterRecord*, intptr_t*) -> int16_t {
            seen.push_back(selector);
            return selector == failOn ? int16_t(userCanceledErr) : int16_t(noErr);
        };
    };
    RunWith(recorder(-1));
    // Selector 4, Continue, is missing because the module asks for no rectangles.
    EXPECT_EQ(seen, (std::vector<int16_t>{1, 2, 3, 5}));
    seen.clear();
    options_.replay = true;
    RunWith(recorder(-1));
    // A replay leaves out selector 1, the parameters call, since its settings are already known.
    EXPECT_EQ(seen, (std::vector<int16_t>{2, 3, 5}));
    seen.clear();
    RunResult failed = RunWith(recorder(filterSelectorStart));
    EXPECT_EQ(seen, (std::vector<int16_t>{2, 3}));  // no Finish after a failed Start
    EXPECT_EQ(failed.result, userCanceledErr);
    EXPECT_EQ(failed.failedSelector, "start");

    // Replay is still on from above, so prepare is the first call made and the one named in the
    // message. The exception must be turned into a host error and not leave Run.
    RunResult thrown = RunWith([](int16_t, FilterRecord*, intptr_t*) -> int16_t { throw std::runtime_error("boom"); });
    EXPECT_FALSE(thrown.Ok());
    EXPECT_EQ(thrown.hostError, "exception escaped the module in prepare: boom");
}

// Reads a descriptor through its token and checks the calls that have to be refused: values read
// before a key or as the wrong type, a second close, and a handle that is no descriptor.
TEST_F(FilterHostTest, DescriptorTokensAreChecked)
{
    // The text item carries a zero byte as its fourth character, and the explicit length keeps it
    // in the string.
    Descriptor recorded = {DescriptorItem{keyDialogResult, typeInteger, 3, ""},
                           DescriptorItem{FX_FOURCC('p', '0', '0', '0'), typeText, 0, std::string("x=1\0", 4)}};
    host_ = std::make_unique<FilterHost>(options_, log_);
    std::string error;
    ASSERT_TRUE(host_->SetImage(Pattern(2, 2), &error));
    host_->SetDescriptor(recorded);
    gModule = [](int16_t selector, FilterRecord* r, intptr_t*) -> int16_t {
        if (selector != filterSelectorPrepare)
            return noErr;
        PIDescriptorParameters* dp = r->descriptorParameters;
        ReadDescriptorProcs* rp = dp->readDescriptorProcs;
        PIReadDescriptor t = rp->openReadDescriptorProc(dp->descriptor, nullptr);
        EXPECT_NE(t, nullptr);
        DescriptorKeyID key;
        DescType type;
        int32_t flags, value = 0;
        Str255 text;
        EXPECT_EQ(rp->getIntegerProc(t, &value), filterBadParameters);  // before the first key
        EXPECT_TRUE(rp->getKeyProc(t, &key, &type, &flags));
        // Asking for the wrong type is refused without using the item up: the integer read that
        // follows still returns 3.
        EXPECT_EQ(rp->getStringProc(t, &text), filterBadParameters);  // it is an integer
        EXPECT_EQ(rp->getIntegerProc(t, &value), noErr);
        EXPECT_EQ(value, 3);
        EXPECT_TRUE(rp->getKeyProc(t, &key, &type, &flags));
        EXPECT_EQ(rp->getStringProc(t, &text), noErr);
        // Str255 has its length in byte 0 and the characters from byte 1 on, so the embedded zero
        // counts as one of the four.
        EXPECT_EQ(text[0], 4);
        EXPECT_EQ(std::memcmp(&text[1], "x=1\0", 4), 0);
        EXPECT_FALSE(rp->getKeyProc(t, &key, &type, &flags));
        EXPECT_EQ(rp->closeReadDescriptorProc(t), noErr);
        // Closing ends the token's life; the same token is refused the second time.
        EXPECT_EQ(rp->closeReadDescriptorProc(t), filterBadParameters);
        EXPECT_EQ(rp->openReadDescriptorProc(reinterpret_cast<PIDescriptorHandle>(&flags), nullptr), nullptr);
        return noErr;
    };
    EXPECT_TRUE(host_->Run(Entry).Ok());
    Descriptor after;
    EXPECT_TRUE(host_->GetDescriptor(&after));
    EXPECT_EQ(after, recorded);  // the module kept it: still the host's
}

// Samples that differ from plane to plane and use the whole 16-bit range.
HostImage Wide(int w, int h, int16_t mode)
{
    HostImage img(w, h, mode, false);
    // One more than the largest sample, so that the remainder below can reach the maximum itself.
    // In an 8-bit image the divisor is 256, and x=1, y=1, plane 1 gives 6311 % 256 = 167.
    const uint32_t top = img.MaxSample() + 1u;
    for (int p = 0; p < img.Planes(); ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.At(p, x, y) = static_cast<uint16_t>((x * 977u + y * 331u + p * 5003u) % top);
    return img;
}

// What one sample of a request is, worked out one sample at a time.
uint16_t Expected(const HostImage& img, int p, int64_t gx, int64_t gy, int step, int16_t padding, bool mask)
{
    // The request's coordinates count steps, not pixels: at step 3, grid column -2 means image
    // column -6. Widening to 64 bits comes before the multiplication.
    int64_t x = gx * step, y = gy * step;
    if (x >= 0 && y >= 0 && x < img.Width() && y < img.Height())
        return img.At(p, int(x), int(y));
    if (padding == plugInWantsEdgeReplication)
        return img.At(p, int(std::clamp<int64_t>(x, 0, img.Width() - 1)),
                      int(std::clamp<int64_t>(y, 0, img.Height() - 1)));
    // Edge replication has been dealt with above, so a negative value here is a request without
    // padding, for which the tests expect zeros.
    if (padding < 0)
        return 0;
    // Padding is given on the 8-bit scale and limited to 255, so 300 fills with 255. For a 16-bit
    // image it is then converted to that depth; selection data stays in bytes and takes the value
    // as it is.
    const uint16_t v = static_cast<uint16_t>(std::min<int16_t>(padding, 255));
    return !mask && img.Depth() == 16 ? Host8To16(v) : v;
}

// Reads a sample at a byte offset. The two-byte case goes through memcpy because the misaligned
// and padded shapes can put it at an odd address.
uint16_t Sample(const void* data, int32_t at, int bps)
{
    const uint8_t* s = static_cast<const uint8_t*>(data) + at;
    if (bps == 1)
        return *s;
    uint16_t v;
    std::memcpy(&v, s, 2);
    return v;
}

// The same samples in an 8-bit image that still holds them in bytes.
HostImage HeldInBytes(const HostImage& wide, bool bytes)
{
    // Images that are not 8 bits deep cannot be held in bytes and come back unchanged, as does any
    // image when bytes is false.
    if (!bytes || wide.Depth() != 8)
        return wide;
    HostImage held(wide.Width(), wide.Height(), wide.Mode(), wide.HasAlpha());
    for (int p = 0; p < held.Planes(); ++p)
        for (int y = 0; y < held.Height(); ++y)
            for (int x = 0; x < held.Width(); ++x)
                held.Bytes(p)[size_t(y) * held.Width() + x] = static_cast<unsigned char>(wide.At(p, x, y));
    return held;
}

// One way of handing over a buffer: the order of samples, spare bytes per row, an offset from
// alignment, and how the image is stored. The tests below run over combinations of these, because
// different copying paths serve them.
struct Shape {
    int layout, rowPad, misalign;
    int16_t mode;
    bool bytes;  // the image and the selection held in bytes
};

// Gives 36 shapes: 3 layouts, 2 paddings and 2 alignments make 12 for the 16-bit mode, and twice
// that for 8-bit RGB, which is tried both widened and held in bytes.
std::vector<Shape> Shapes()
{
    std::vector<Shape> shapes;
    for (int16_t mode : {int16_t(plugInModeRGBColor), int16_t(plugInModeRGB48)})
        for (int layout : {int(piLayoutTraditional), int(piLayoutRowsPlanesColumns), int(piLayoutPlanesRowsColumns)})
            for (int rowPad : {0, 3})
                for (int misalign : {0, 5})
                    for (bool bytes : {false, true})
                        if (!bytes || mode == plugInModeRGBColor)
                            shapes.push_back({layout, rowPad, misalign, mode, bytes});
    return shapes;
}

// A request of the three colour planes in and out, in 32-bit coordinates.
void AskForColourPlanes(FilterRecord* r)
{
    // With this flag set the 16-bit rectangles are ignored, so callers fill inRect32 and outRect32
    // themselves.
    r->bigDocumentData->PluginUsing32BitCoordinates = 1;
    r->inLoPlane = r->outLoPlane = 0;
    r->inHiPlane = r->outHiPlane = 2;
}

// Compares delivered input and selection data with Expected for each shape: 7 rectangles, 3 steps,
// 4 paddings and 3 plane ranges, 252 requests in all. The rectangles lie inside the image, across
// its edges and wholly outside it.
TEST_F(FilterHostTest, DeliveredSamplesMatchTheImageSampleBySample)
{
    const std::vector<VRect> rects = {{0, 0, 9, 13},    {2, 3, 7, 11},    {-2, -3, 4, 5}, {5, 9, 12, 16},
                                      {-4, -4, 14, 18}, {10, 15, 12, 17}, {-3, 2, -1, 6}};
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(testing::Message() << "layout " << shape.layout << " pad " << shape.rowPad << " misalign "
                                        << shape.misalign << " mode " << shape.mode << " bytes " << shape.bytes);
        options_.rowPad = shape.rowPad;
        options_.misalign = shape.misalign;
        const HostImage image = HeldInBytes(Wide(13, 9, shape.mode), shape.bytes);
        mask_ = HeldInBytes(Wide(13, 9, plugInModeGrayScale), shape.bytes);
        const int bps = image.Depth() / 8;
        RunResult run =
            RunWith(OnStart([&](FilterRecord* r) -> int16_t {
                        r->wantLayout = static_cast<int16_t>(shape.layout);
                        r->bigDocumentData->PluginUsing32BitCoordinates = 1;
                        for (const VRect& rect : rects)
                            for (int step : {1, 2, 3})
                                for (int16_t padding : {int16_t(plugInWantsEdgeReplication),
                                                        int16_t(plugInDoesNotWantPadding), int16_t(7), int16_t(300)})
                                    for (auto planes : {std::pair{0, 2}, std::pair{1, 1}, std::pair{1, 2}}) {
                                        SCOPED_TRACE(testing::Message() << "rect " << rect.left << "," << rect.top
                                                                        << " step " << step << " padding " << padding);
                                        r->inLoPlane = static_cast<int16_t>(planes.first);
                                        r->inHiPlane = static_cast<int16_t>(planes.second);
                                        // Rates are 16.16 fixed point, so step 2 is 131072.
                                        r->inputRate = r->maskRate = step << 16;
                                        r->inputPadding = r->maskPadding = padding;
                                        r->bigDocumentData->inRect32 = rect;
                                        r->bigDocumentData->maskRect32 = rect;
                                        EXPECT_EQ(r->advanceState(), noErr);
                                        // Mismatches are counted and checked once per request, so
                                        // a broken path gives one message and not one per sample.
                                        int bad = 0;
                                        for (int k = 0; k <= planes.second - planes.first; ++k)
                                            for (int j = 0; j < rect.bottom - rect.top; ++j)
                                                for (int i = 0; i < rect.right - rect.left; ++i) {
                                                    // The three steps reported by the host locate a
                                                    // sample in whichever layout was granted: row, then
                                                    // column, then plane.
                                                    const int32_t at =
                                                        j * r->inRowBytes + i * r->inColumnBytes + k * r->inPlaneBytes;
                                                    const uint16_t got = Sample(r->inData, at, bps);
                                                    bad += got != Expected(image, planes.first + k, rect.left + i,
                                                                           rect.top + j, step, padding, false);
                                                    // The selection has a single plane, so it is
                                                    // compared during the first plane only. It is read
                                                    // as single bytes next to each other, even when the
                                                    // image is 16 bits deep.
                                                    if (k == 0)
                                                        bad += Sample(r->maskData, j * r->maskRowBytes + i, 1) !=
                                                               Expected(mask_, 0, rect.left + i, rect.top + j, step,
                                                                        padding, true);
                                                }
                                        EXPECT_EQ(bad, 0);
                                    }
                        r->bigDocumentData->inRect32 = r->bigDocumentData->maskRect32 = VRect{};
                        return noErr;
                    }),
                    image);
        EXPECT_TRUE(run.Ok());
    }
}

// RGB rows held in bytes go between the planes and an interleaved buffer
// many samples at a time: rows long enough for that, partly outside the
// image, arrive and land sample by sample as the short ones do.
TEST_F(FilterHostTest, LongRgbRowsHeldInBytesArriveAndLandSampleBySample)
{
    for (int rowPad : {0, 3})
        for (int misalign : {0, 5}) {
            SCOPED_TRACE(testing::Message() << "pad " << rowPad << " misalign " << misalign);
            options_.rowPad = rowPad;
            options_.misalign = misalign;
            const HostImage image = HeldInBytes(Wide(77, 5, plugInModeRGBColor), true);
            // Columns 1 to 75 of 77, so writes to the first and last columns must be dropped
            // although the buffer covers them.
            filterRect_ = VRect{0, 1, 5, 76};
            // A model of the result, updated by the same rules as the host's; it is compared with
            // the delivered output during the run and with the final result at the end.
            HostImage want = image;
            RunResult run =
                RunWith(OnStart([&](FilterRecord* r) -> int16_t {
                            AskForColourPlanes(r);
                            r->inputPadding = r->outputPadding = plugInWantsEdgeReplication;
                            for (const VRect& rect : {VRect{-1, -6, 6, 80}, VRect{1, 0, 4, 77}, VRect{0, 3, 5, 70}}) {
                                r->bigDocumentData->inRect32 = rect;
                                r->bigDocumentData->outRect32 = rect;
                                EXPECT_EQ(r->advanceState(), noErr);
                                // The output buffer holds the result as it was before this request's writes.
                                const HostImage held = want;
                                int bad = 0;
                                for (int j = 0; j < rect.bottom - rect.top; ++j)
                                    for (int i = 0; i < rect.right - rect.left; ++i)
                                        for (int k = 0; k < 3; ++k) {
                                            const int x = rect.left + i, y = rect.top + j;
                                            const int32_t in = j * r->inRowBytes + i * 3 + k;
                                            const int32_t out = j * r->outRowBytes + i * 3 + k;
                                            bad += Sample(r->inData, in, 1) !=
                                                   Expected(image, k, x, y, 1, plugInWantsEdgeReplication, false);
                                            // Compared with the copy and not with want, which
                                            // changes inside this loop. The first rectangle
                                            // reaches row 5, which repeats row 4; by then the
                                            // model already holds the new values for row 4, while
                                            // the buffer was filled with the old ones.
                                            bad += Sample(r->outData, out, 1) !=
                                                   Expected(held, k, x, y, 1, plugInWantsEdgeReplication, false);
                                            // Mixing in the left edge gives the overlapping
                                            // rectangles different values, so a write that lands
                                            // in the wrong round does not look right by chance.
                                            const auto v = static_cast<uint8_t>(i * 13 + j * 7 + k * 101 + rect.left);
                                            static_cast<uint8_t*>(r->outData)[out] = v;
                                            if (x >= filterRect_.left && x < filterRect_.right &&
                                                y >= filterRect_.top && y < filterRect_.bottom)
                                                want.At(k, x, y) = v;
                                        }
                                EXPECT_EQ(bad, 0);
                            }
                            r->bigDocumentData->inRect32 = r->bigDocumentData->outRect32 = VRect{};
                            return noErr;
                        }),
                        image);
            EXPECT_TRUE(run.Ok());
            EXPECT_TRUE(host_->Result() == want);
            filterRect_ = VRect{};
        }
}

// Writes through output buffers of all shapes, with and without a selection, and keeps a model of
// the result beside it. Consecutive requests overlap, so the buffers also have to show what
// earlier requests left.
TEST_F(FilterHostTest, WrittenSamplesLandSampleBySample)
{
    const std::vector<VRect> rects = {{0, 0, 9, 13}, {-2, -3, 4, 5}, {5, 9, 12, 16}, {1, 2, 8, 7}, {-1, -1, 10, 14}};
    for (bool masked : {false, true})
        for (const Shape& shape : Shapes()) {
            SCOPED_TRACE(testing::Message() << "layout " << shape.layout << " pad " << shape.rowPad << " mode "
                                            << shape.mode << " masked " << masked << " bytes " << shape.bytes);
            options_.rowPad = shape.rowPad;
            options_.misalign = shape.misalign;
            const HostImage image = HeldInBytes(Wide(13, 9, shape.mode), shape.bytes);
            mask_ = masked ? HeldInBytes(Wide(13, 9, plugInModeGrayScale), shape.bytes) : HostImage();
            // Rows 1 to 7 and columns 2 to 11; the rectangles above reach beyond it on every side.
            filterRect_ = VRect{1, 2, 8, 12};
            const int bps = image.Depth() / 8;
            const uint32_t top = image.MaxSample();
            HostImage want = image;
            const VRect bounds = filterRect_;
            // Goes into each written value, so that two requests over the same pixels write
            // different samples and a stale buffer is noticed.
            int serial = 0;
            RunResult run = RunWith(
                OnStart([&](FilterRecord* r) -> int16_t {
                    r->wantLayout = static_cast<int16_t>(shape.layout);
                    r->bigDocumentData->PluginUsing32BitCoordinates = 1;
                    for (const VRect& rect : rects)
                        for (auto planes : {std::pair{0, 2}, std::pair{2, 2}, std::pair{0, 1}}) {
                            r->outLoPlane = static_cast<int16_t>(planes.first);
                            r->outHiPlane = static_cast<int16_t>(planes.second);
                            r->bigDocumentData->outRect32 = rect;
                            EXPECT_EQ(r->advanceState(), noErr);
                            ++serial;
                            for (int k = 0; k <= planes.second - planes.first; ++k)
                                for (int j = 0; j < rect.bottom - rect.top; ++j)
                                    for (int i = 0; i < rect.right - rect.left; ++i) {
                                        const int x = rect.left + i, y = rect.top + j, p = planes.first + k;
                                        const int32_t at =
                                            j * r->outRowBytes + i * r->outColumnBytes + k * r->outPlaneBytes;
                                        // No output padding was set for this test, so samples
                                        // beyond the image are written but not compared.
                                        if (x >= 0 && y >= 0 && x < 13 && y < 9) {
                                            EXPECT_EQ(Sample(r->outData, at, bps), want.At(p, x, y));
                                        }
                                        const uint16_t v =
                                            static_cast<uint16_t>((i * 31u + j * 17u + k * 7u + serial) % (top + 1));
                                        uint8_t* d = static_cast<uint8_t*>(r->outData) + at;
                                        if (bps == 2)
                                            std::memcpy(d, &v, 2);
                                        else
                                            *d = static_cast<uint8_t>(v);
                                        // The buffer has been written by now, but a sample outside
                                        // the filter rectangle must not reach the result, so the
                                        // model stays unchanged.
                                        if (x < bounds.left || y < bounds.top || x >= bounds.right ||
                                            y >= bounds.bottom)
                                            continue;
                                        uint32_t w = v;
                                        if (masked) {
                                            const uint32_t m = mask_.At(0, x, y);
                                            // The mix is with the source image, not with want: a
                                            // second write over the same pixel replaces the first
                                            // instead of building on it. With v=200, m=100 and an
                                            // original of 50 this is (20000 + 7750 + 127) / 255 =
                                            // 109.
                                            w = (w * m + image.At(p, x, y) * (255 - m) + 127) / 255;
                                        }
                                        want.At(p, x, y) = static_cast<uint16_t>(w);
                                    }
                        }
                    r->bigDocumentData->outRect32 = VRect{};
                    return noErr;
                }),
                image);
            EXPECT_TRUE(run.Ok());
            // Serving and taking back samples leaves an image held in bytes so.
            EXPECT_EQ(host_->Result().Narrow(), shape.bytes);
            EXPECT_EQ(host_->Source().Narrow(), shape.bytes);
            EXPECT_TRUE(host_->Result() == want);
            // Taking the result empties the host, its source included, so the comparisons through
            // Result() and Source() have to come before this.
            const HostImage taken = host_->TakeResult();
            EXPECT_TRUE(taken == want);
            EXPECT_TRUE(host_->Source().Empty());
            EXPECT_TRUE(host_->Result().Empty());
            filterRect_ = VRect{};
        }
}

// Buffers are filled and written back by bands of rows on the pool: an image
// tall enough for several bands per plane gives the same delivered samples
// and the same result on one thread and on several.
TEST_F(FilterHostTest, OneThreadAndManyDeliverAndWriteTheSameBytes)
{
    const std::vector<VRect> rects = {{0, 0, 70, 21}, {-3, -2, 68, 15}, {5, 4, 73, 24}};
    for (bool masked : {false, true})
        for (const Shape& shape : Shapes()) {
            SCOPED_TRACE(testing::Message() << "layout " << shape.layout << " pad " << shape.rowPad << " mode "
                                            << shape.mode << " masked " << masked << " bytes " << shape.bytes);
            options_.rowPad = shape.rowPad;
            options_.misalign = shape.misalign;
            const HostImage image = HeldInBytes(Wide(21, 70, shape.mode), shape.bytes);
            mask_ = masked ? HeldInBytes(Wide(21, 70, plugInModeGrayScale), shape.bytes) : HostImage();
            filterRect_ = VRect{1, 2, 66, 19};
            const int bps = image.Depth() / 8;
            // Runs the same requests with a given number of threads and returns every sample seen:
            // input, output before writing, and the final result. Comparing two such lists covers
            // delivery and write-back together.
            auto runOn = [&](int threads) {
                // The setting lives as long as this scope, so it covers the run and is gone before
                // the next one.
                const fxcommon::ThreadsSetting setting(threads);
                std::vector<uint16_t> seen;
                RunResult run = RunWith(
                    OnStart([&](FilterRecord* r) -> int16_t {
                        r->wantLayout = static_cast<int16_t>(shape.layout);
                        AskForColourPlanes(r);
                        int serial = 0;
                        for (const VRect& rect : rects)
                            for (int step : {1, 2})
                                for (int16_t padding :
                                     {int16_t(plugInWantsEdgeReplication), int16_t(plugInDoesNotWantPadding)}) {
                                    // The step applies to the input alone; the output buffer is
                                    // asked for at full size in the same round.
                                    r->inputRate = step << 16;
                                    r->inputPadding = r->outputPadding = padding;
                                    r->bigDocumentData->inRect32 = rect;
                                    r->bigDocumentData->outRect32 = rect;
                                    EXPECT_EQ(r->advanceState(), noErr);
                                    ++serial;
                                    for (int k = 0; k < 3; ++k)
                                        for (int j = 0; j < rect.bottom - rect.top; ++j)
                                            for (int i = 0; i < rect.right - rect.left; ++i) {
                                                seen.push_back(Sample(
                                                    r->inData,
                                                    j * r->inRowBytes + i * r->inColumnBytes + k * r->inPlaneBytes,
                                                    bps));
                                                const int32_t at =
                                                    j * r->outRowBytes + i * r->outColumnBytes + k * r->outPlaneBytes;
                                                seen.push_back(Sample(r->outData, at, bps));
                                                const uint8_t v =
                                                    static_cast<uint8_t>(i * 31 + j * 17 + k * 7 + serial);
                                                // Writes a single byte even for 16-bit samples,
                                                // leaving the other byte as delivered, so the result
                                                // depends on what the buffer held.
                                                static_cast<uint8_t*>(r->outData)[at] = v;
                                            }
                                }
                        r->bigDocumentData->inRect32 = r->bigDocumentData->outRect32 = VRect{};
                        return noErr;
                    }),
                    image);
                EXPECT_TRUE(run.Ok());
                const HostImage& result = host_->Result();
                for (int p = 0; p < result.Planes(); ++p)
                    for (int y = 0; y < result.Height(); ++y)
                        for (int x = 0; x < result.Width(); ++x)
                            seen.push_back(result.Sample(p, x, y));
                return seen;
            };
            const std::vector<uint16_t> one = runOn(1);
            EXPECT_TRUE(runOn(3) == one);
            filterRect_ = VRect{};
        }
}

// Overlapping tiles walked as a tiling module walks them, on several threads:
// each request's output buffer holds what the earlier tiles wrote, its rows
// padded beyond the image included, though the last tile goes back in the
// same round of bands that fills the next one. A module asks for its tiles
// in one of two ways: each from the host's Continue call, or all from
// within Start through advanceState.
TEST_F(FilterHostTest, OverlappingTilesReadWhatTheTilesBeforeWrote)
{
    constexpr int kWidth = 37, kHeight = 150;
    // Tiles past the edges; tiles inside the image, which an 8-bit RGB image
    // asked for side by side serves from a result kept so; and such tiles
    // until one past an edge, after which the result goes back to planes.
    const std::vector<VRect> tileSets[] = {
        {{-20, -3, 45, 40},
         {-10, -3, 70, 40},
         {25, 0, 110, 37},
         {60, 2, 150, 35},
         {100, -5, 170, 42},
         {0, 0, 150, 37},
         {140, -2, 175, 39},
         {-8, 4, 30, 20}},
        {{0, 0, 40, 20}, {0, 10, 40, 37}, {30, 0, 90, 20}, {30, 10, 90, 37}, {80, 3, 150, 30}, {5, 5, 145, 32}},
        {{20, 0, 60, 20}, {50, 10, 90, 37}, {0, 0, 150, 37}, {-4, 2, 30, 40}, {40, 5, 120, 30}, {100, 0, 150, 37}},
    };
    // Stays in force for the whole test, so write-back and filling can share a round on several
    // threads.
    const fxcommon::ThreadsSetting threads(4);
    // Through Continue the host may also stop the run after five tiles, the
    // fifth tile's output still aside when it does.
    struct Walk {
        bool throughContinue;
        int abortAfter;
    };
    for (const std::vector<VRect>& tiles : tileSets)
        for (const Walk walk : {Walk{true, -1}, Walk{true, 5}, Walk{false, -1}})
            for (const Shape& shape : Shapes())
                for (int16_t padding : {int16_t(plugInWantsEdgeReplication), int16_t(plugInDoesNotWantPadding)}) {
                    // Alignment is covered by other tests; skipping it halves the shapes to 18 and
                    // keeps this long product of cases down.
                    if (shape.misalign != 0)
                        continue;
                    SCOPED_TRACE(testing::Message()
                                 << "tile set " << &tiles - tileSets << " "
                                 << (walk.throughContinue ? "continue" : "advanceState") << " abort after "
                                 << walk.abortAfter << " layout " << shape.layout << " pad " << shape.rowPad << " mode "
                                 << shape.mode << " bytes " << shape.bytes << " padding " << padding);
                    options_.rowPad = shape.rowPad;
                    options_.abortAfter = walk.abortAfter;
                    const HostImage image = HeldInBytes(Wide(kWidth, kHeight, shape.mode), shape.bytes);
                    const int bps = image.Depth() / 8;
                    const uint32_t top = image.MaxSample();
                    // Holds what the tiles so far should have produced. Inside the image, each
                    // tile must find exactly these samples in its output buffer.
                    HostImage want = image;
                    size_t serial = 0;
                    // Checks the delivered output of tile `serial` and writes it.
                    auto checkAndWrite = [&](FilterRecord* r) {
                        // serial is the index of the tile on entry and the number of tiles handled
                        // afterwards, so the values written and the failure message count from 1.
                        const VRect& t = tiles[serial++];
                        // A tile past an edge sees edge samples repeated. want changes while the
                        // loop runs, so the comparison needs the state from before this tile.
                        const HostImage before = want;
                        int wrong = 0;
                        for (int k = 0; k < 3; ++k)
                            for (int j = 0; j < t.bottom - t.top; ++j)
                                for (int i = 0; i < t.right - t.left; ++i) {
                                    const int x = t.left + i, y = t.top + j;
                                    const int32_t at =
                                        j * r->outRowBytes + i * r->outColumnBytes + k * r->outPlaneBytes;
                                    const bool inside = x >= 0 && y >= 0 && x < kWidth && y < kHeight;
                                    // Outside the image there is something definite to compare
                                    // only when edge replication was asked for.
                                    if (inside || padding == plugInWantsEdgeReplication) {
                                        const uint16_t had = before.Sample(k, std::clamp(x, 0, kWidth - 1),
                                                                           std::clamp(y, 0, kHeight - 1));
                                        wrong += Sample(r->outData, at, bps) != had;
                                    }
                                    const uint16_t v =
                                        static_cast<uint16_t>((i * 29u + j * 13u + k * 5u + serial * 7u) % (top + 1));
                                    uint8_t* d = static_cast<uint8_t*>(r->outData) + at;
                                    if (bps == 2)
                                        std::memcpy(d, &v, 2);
                                    else
                                        *d = static_cast<uint8_t>(v);
                                    if (inside)
                                        want.At(k, x, y) = v;
                                }
                        EXPECT_EQ(wrong, 0) << "tile " << serial;
                    };
                    // Asks for the next tile, or for none once all are done.
                    auto askNext = [&](FilterRecord* r) {
                        // VRect is top, left, bottom, right.
                        r->bigDocumentData->inRect32 = r->bigDocumentData->outRect32 =
                            serial < tiles.size() ? tiles[serial] : VRect{};
                    };
                    RunResult run = RunWith(
                        [&](int16_t selector, FilterRecord* r, intptr_t*) -> int16_t {
                            if (selector == filterSelectorStart) {
                                r->wantLayout = static_cast<int16_t>(shape.layout);
                                AskForColourPlanes(r);
                                r->inputPadding = r->outputPadding = padding;
                                // Here all tiles are handled within Start, and the request after
                                // the loop is empty. In the other way of walking, that same
                                // request asks for the first tile, and Continue takes over from
                                // there.
                                if (!walk.throughContinue)
                                    while (serial < tiles.size()) {
                                        askNext(r);
                                        EXPECT_EQ(r->advanceState(), noErr);
                                        checkAndWrite(r);
                                    }
                                askNext(r);
                            } else if (selector == filterSelectorContinue) {
                                // The delivered buffer is dealt with before the next request: this
                                // call advances serial, which askNext then uses to choose the
                                // tile. The other way round the same tile would be asked for
                                // again.
                                checkAndWrite(r);
                                askNext(r);
                            }
                            return noErr;
                        },
                        image);
                    if (walk.abortAfter < 0) {
                        EXPECT_TRUE(run.Ok());
                        EXPECT_EQ(serial, tiles.size());
                    } else {
                        // The host stopped the run after five tiles, fewer than any of the sets
                        // holds. The result is still compared with the model below, so the fifth
                        // tile's output has to be written back although no further request came.
                        EXPECT_TRUE(run.cancelled);
                        EXPECT_EQ(serial, size_t(walk.abortAfter));
                    }
                    if (&tiles == &tileSets[1]) {
                        // Only a result kept side by side to the end takes the source's store.
                        const bool sideBySide = shape.layout == piLayoutTraditional &&
                                                shape.mode == plugInModeRGBColor && shape.bytes && shape.rowPad == 0;
                        HostImage source;
                        EXPECT_TRUE(host_->TakeResult(&source) == want);
                        // A source of width 0 means its store went to the result. Any other shape
                        // keeps the full source beside the result, as does an image not held in
                        // bytes.
                        EXPECT_EQ(source.Width(), sideBySide ? 0 : kWidth);
                    } else {
                        EXPECT_TRUE(host_->Result() == want);
                    }
                }
}

// A module may write into its input buffer. Asking again for the same rectangle must bring the
// image back, whether another request came between or the request was repeated unchanged.
TEST_F(FilterHostTest, ARepeatedRequestGetsTheSameBytesAfterTheModuleScribbled)
{
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(testing::Message() << "layout " << shape.layout << " pad " << shape.rowPad << " mode "
                                        << shape.mode << " bytes " << shape.bytes);
        options_.rowPad = shape.rowPad;
        options_.misalign = shape.misalign;
        const HostImage image = HeldInBytes(Wide(13, 9, shape.mode), shape.bytes);
        RunResult run = RunWith(
            OnStart([&](FilterRecord* r) -> int16_t {
                r->wantLayout = static_cast<int16_t>(shape.layout);
                r->inLoPlane = r->outLoPlane = 0;
                r->inHiPlane = r->outHiPlane = 2;
                r->inRect = Rect{1, 2, 8, 10};
                EXPECT_EQ(r->advanceState(), noErr);
                // Every byte from the start of the buffer to the end of the last row.
                const size_t bytes = static_cast<size_t>(shape.layout == piLayoutPlanesRowsColumns ? r->inPlaneBytes * 3
                                                                                                   : r->inRowBytes * 7);
                const uint8_t* data = static_cast<uint8_t*>(r->inData);
                const std::vector<uint8_t> first(data, data + bytes);
                std::memset(r->inData, 0xab, bytes);
                r->inRect = Rect{};
                r->outRect = Rect{1, 2, 8, 10};
                EXPECT_EQ(r->advanceState(), noErr);  // the input buffer goes back
                r->outRect = Rect{};
                r->inRect = Rect{1, 2, 8, 10};
                EXPECT_EQ(r->advanceState(), noErr);
                EXPECT_EQ(
                    std::vector<uint8_t>(static_cast<uint8_t*>(r->inData), static_cast<uint8_t*>(r->inData) + bytes),
                    first);
                std::memset(r->inData, 0xcd, bytes);
                // The request has not changed since the last call, but the buffer has; reusing it
                // as it stands would deliver the 0xcd bytes.
                EXPECT_EQ(r->advanceState(), noErr);
                EXPECT_EQ(
                    std::vector<uint8_t>(static_cast<uint8_t*>(r->inData), static_cast<uint8_t*>(r->inData) + bytes),
                    first);
                r->inRect = Rect{};
                return noErr;
            }),
            image);
        EXPECT_TRUE(run.Ok());
        // An output buffer was handed out and taken back without being written, so the result has
        // to equal the image.
        EXPECT_TRUE(host_->Result() == image);
    }
}

// Outputs that the side-by-side result cannot serve go the buffered way: a
// selection to blend through, fewer planes than all three, an image with
// alpha, steps of 0 asked for. The result is the buffered run's (rows
// padded, which always copies), and the source stays beside it.
TEST_F(FilterHostTest, OutputsTheSideBySideResultCannotServeLandAsBuffered)
{
    // Each case names one reason for going the buffered way; lo and hi are the output planes asked
    // for.
    const struct Case {
        const char* name;
        bool masked;
        int16_t lo, hi;
        bool alpha, zeroStrides;
    } cases[] = {
        {"through a selection", true, 0, 2, false, false},
        {"two planes", false, 1, 2, false, false},
        {"with alpha", false, 0, 2, true, false},
        {"steps of 0", false, 0, 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostImage image(13, 9, plugInModeRGBColor, c.alpha);
        for (int p = 0; p < image.Planes(); ++p)
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 13; ++x)
                    image.Bytes(p)[y * 13 + x] = static_cast<unsigned char>(x * 17 + y * 5 + p * 60);
        // Turns every sample of its output over, reading it first.
        auto run = [&](int rowPad) {
            // The options are reset and the selection is set or emptied on every call, so the runs
            // differ in row padding alone.
            options_ = HostOptions{};
            options_.rowPad = rowPad;
            options_.zeroStrides = c.zeroStrides;
            mask_ = c.masked ? HeldInBytes(Wide(13, 9, plugInModeGrayScale), true) : HostImage();
            RunResult result = RunWith(
                OnStart([&](FilterRecord* r) -> int16_t {
                    r->outLoPlane = c.lo;
                    r->outHiPlane = c.hi;
                    r->outRect = Rect{2, 3, 8, 11};
                    EXPECT_EQ(r->advanceState(), noErr);
                    // With steps of 0 the module cannot find its samples, so it leaves the buffer
                    // alone and the result should be the image itself.
                    if (c.zeroStrides) {
                        EXPECT_EQ(r->outColumnBytes, 0);
                    } else {
                        auto* d = static_cast<uint8_t*>(r->outData);
                        for (int k = 0; k <= c.hi - c.lo; ++k)
                            for (int y = 0; y < 6; ++y)
                                for (int x = 0; x < 8; ++x) {
                                    uint8_t& v = d[y * r->outRowBytes + x * r->outColumnBytes + k * r->outPlaneBytes];
                                    // The written value depends on the one delivered, so a buffer
                                    // filled wrongly shows up in the result as well.
                                    v = static_cast<uint8_t>(255 - v);
                                }
                    }
                    r->outRect = Rect{};
                    return noErr;
                }),
                image);
            EXPECT_TRUE(result.Ok());
        };
        run(1);
        // Copied, not referenced: the next run replaces the host that owns it.
        const HostImage buffered = host_->Result();
        run(0);
        EXPECT_TRUE(host_->Result() == buffered);
        // Repeats the unpadded run to look at the handover: TakeResult must give the same samples,
        // with the source still standing beside them at its full width of 13.
        run(0);
        HostImage source;
        EXPECT_TRUE(host_->TakeResult(&source) == buffered);
        EXPECT_EQ(source.Width(), 13);
    }
}

}  // namespace
}  // namespace fxhost
