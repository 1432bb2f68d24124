// The dialog's colour sampling and picker chain against fxhost's host, in process.
#include "ColourPicks.h"

#include "filterhost/FilterHost.h"
#include "filterhost/HostLog.h"
#include "filterhost/HostOptions.h"
#include "imagefile/HostImage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace colourpickhost {

// Calls `inStart` with the record of fxhost's own host inside its Start
// call, where the host's colour services answer as in a real run.
class StartCall {
public:
    // Answers false when the image can't be set, in which case `inStart` never ran, or when the
    // run itself fails. Callers assert the result so that checks inside `inStart` can't be skipped
    // silently.
    static bool Run(const fxhost::HostOptions& options, std::function<void(FilterRecord*)> inStart)
    {
        fxhost::HostLog log;
        fxhost::FilterHost host(options, log);
        std::string error;
        if (!host.SetImage(fxhost::HostImage(4, 4, plugInModeRGBColor, false), &error))
            return false;
        // Entry is handed over as a plain function and can't capture anything, so the callback has
        // to be parked here before the run starts.
        Current() = std::move(inStart);
        const fxhost::RunResult run = host.Run(&Entry);
        // Drops the callback once the run is over, since it holds references to the calling test's
        // locals.
        Current() = nullptr;
        return run.Ok();
    }

private:
    // One slot for the process, so runs can't be nested or overlap.
    static std::function<void(FilterRecord*)>& Current()
    {
        static std::function<void(FilterRecord*)> f;
        return f;
    }
    // Acts on the Start selector alone; for other selectors it returns with the record as it was.
    static void Entry(int16_t selector, void* record, intptr_t*, int16_t*)
    {
        if (selector != filterSelectorStart)
            return;
        auto* r = static_cast<FilterRecord*>(record);
        Current()(r);
        // Nothing to process: the host ends the run.
        r->inRect = r->outRect = r->maskRect = Rect{};
        // The 32-bit rectangles exist only when the host supplies this block, and they are emptied
        // along with the 16-bit ones so both agree that nothing is left.
        if (r->bigDocumentData)
            r->bigDocumentData->inRect32 = r->bigDocumentData->outRect32 = r->bigDocumentData->maskRect32 = VRect{};
    }
};

}  // namespace colourpickhost

namespace fxsuite {
namespace {

// One pixel of samples, as the preview hands it, at (5, 5) only.
PreviewPixelReader OnePixelReader(std::vector<uint16_t> samples)
{
    // The samples are captured by value, so the reader stays usable after this function returns.
    return [samples](const IPMPoint& point, uint16_t out[4]) {
        if (point.x != 5 || point.y != 5)
            return false;
        // Missing samples are filled with 0: {77} is handed out as 77, 0, 0, 0.
        for (size_t i = 0; i < 4; ++i)
            out[i] = i < samples.size() ? samples[i] : 0;
        return true;
    };
}

TEST(ColourPicks, SampledThroughTheHostsColourServices)
{
    // CMYK samples run inverted, 255 being no ink, so {0, 255, 255, 255} is full cyan and loses
    // only red. In the Lab rows 128 is the neutral value of the second and third samples.
    const struct {
        const char* what;
        int32_t colourClass;
        std::vector<uint16_t> samples;
        int red, green, blue;  // -1: checked below
    } cases[] = {
        {"rgb as it is", 0, {200, 100, 7}, 200, 100, 7},
        {"cmyk without ink", 1, {255, 255, 255, 255}, 255, 255, 255},
        {"cmyk full cyan", 1, {0, 255, 255, 255}, 0, 255, 255},
        {"grey", 2, {77}, 77, 77, 77},
        {"lab white", 3, {255, 128, 128}, 255, 255, 255},
        {"lab black", 3, {0, 128, 128}, 0, 0, 0},
        {"lab red side", 3, {140, 200, 160}, -1, -1, -1},
    };
    fxhost::HostOptions options;
    ASSERT_TRUE(colourpickhost::StartCall::Run(options, [&](FilterRecord* record) {
        for (const auto& c : cases) {
            SampledColour colour;
            // A failed ASSERT here leaves only the lambda, not the test; the remaining cases are
            // then skipped.
            ASSERT_TRUE(SampleColour(OnePixelReader(c.samples), record, c.colourClass, IPMPoint{5, 5}, &colour))
                << c.what;
            EXPECT_EQ(colour.colourClass, c.colourClass) << c.what;
            // For this row only the direction is checked: red must exceed green by more than 60,
            // whatever the exact conversion gives.
            if (c.red < 0) {
                EXPECT_GT(colour.red, colour.green + 60) << c.what;
                continue;
            }
            // One step of tolerance absorbs rounding in the host's conversion.
            EXPECT_NEAR(colour.red, c.red, 1) << c.what;
            EXPECT_NEAR(colour.green, c.green, 1) << c.what;
            EXPECT_NEAR(colour.blue, c.blue, 1) << c.what;
        }
    }));
}

TEST(ColourPicks, NoSampleOutsideTheImageOrWithoutColourServices)
{
    fxhost::HostOptions options;
    options.noColourServices = true;
    ASSERT_TRUE(colourpickhost::StartCall::Run(options, [&](FilterRecord* record) {
        // Distinct values in every field, so that a write to a checked one shows up after a failed
        // call.
        const SampledColour untouched{1, 2, 3, 9};
        for (int32_t colourClass : {1, 2, 3}) {
            SampledColour colour = untouched;
            EXPECT_FALSE(SampleColour(OnePixelReader({10, 20, 30, 40}), record, colourClass, IPMPoint{5, 5}, &colour));
            EXPECT_EQ(colour.red, 1);
            EXPECT_EQ(colour.colourClass, 9);
        }
        // RGB needs no conversion.
        SampledColour colour;
        // Class 0 never reaches the colour services, so it succeeds even with them switched off.
        EXPECT_TRUE(SampleColour(OnePixelReader({10, 20, 30}), record, 0, IPMPoint{5, 5}, &colour));
        // Outside the image, or without a preview.
        EXPECT_FALSE(SampleColour(OnePixelReader({10, 20, 30}), record, 0, IPMPoint{6, 5}, &colour));
        // An empty reader is refused before it would be called.
        EXPECT_FALSE(SampleColour(PreviewPixelReader(), record, 0, IPMPoint{5, 5}, &colour));
    }));
}

TEST(ColourPicks, GreyMeanIsTruncated)
{
    // The rows with a remainder show the truncation: 2 / 3 gives 0, and 764 / 3 gives 254 rather
    // than 255.
    const struct {
        wxColour in;
        int grey;
    } cases[] = {
        {wxColour(200, 100, 0), 100}, {wxColour(1, 1, 0), 0}, {wxColour(255, 255, 254), 254}, {wxColour(0, 0, 0), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GreyMean(c.in), wxColour(c.grey, c.grey, c.grey)) << c.in.GetAsString().ToStdString();
}

// The chooser in the toolkit dialog's place, answering as told.
class ReplacedChooser {
public:
    // The installed lambda keeps `this` to record calls, so the object must stay where it is until
    // its destructor has taken the lambda out again.
    explicit ReplacedChooser(bool takes, wxColour answer = wxColour(200, 100, 0))
    {
        previous_ = ReplaceColourChooser([this, takes, answer](wxWindow*, const wxColour& current, wxColour* chosen) {
            // Recorded before the answer is given, so a cancelled chooser counts as shown too.
            shown.push_back(current);
            if (takes)
                *chosen = answer;
            return takes;
        });
    }
    // Puts the earlier chooser back even when a failed ASSERT leaves the test early, so later
    // tests don't call into a dead object.
    ~ReplacedChooser() { ReplaceColourChooser(previous_); }
    std::vector<wxColour> shown;

private:
    ColourChooser previous_;
};

TEST(ColourPicks, PickerChainFromHostToChooser)
{
    const wxColour start(10, 20, 30);
    const struct {
        const char* what;
        // Each row sets exactly one of these three, which picks the branch of the chain under
        // test.
        bool pick, cancel, noServices;  // the host answers 0, -128, -1715
        bool chooserTakes;
        int32_t colourClass;
        bool taken;
        wxColour result;
        int chooserShown;
    } cases[] = {
        {"host picks", true, false, false, true, 0, true, wxColour(200, 100, 0), 0},
        {"host picks for grey", true, false, false, true, 2, true, wxColour(100, 100, 100), 0},
        {"host cancelled", false, true, false, true, 0, false, wxColour(), 0},
        {"no services, chooser OK", false, false, true, true, 0, true, wxColour(200, 100, 0), 1},
        {"no services, chooser OK, grey", false, false, true, true, 2, true, wxColour(100, 100, 100), 1},
        {"no services, chooser cancelled", false, false, true, false, 0, false, wxColour(), 1},
    };
    for (const auto& c : cases) {
        fxhost::HostOptions options;
        // The option stays unset in the other rows, leaving cancel or missing services to decide
        // the host's answer.
        if (c.pick)
            options.pickColour = std::array<int, 3>{200, 100, 0};
        options.pickCancel = c.cancel;
        options.noColourServices = c.noServices;
        // A new chooser for each row, so `shown` starts empty and counts that row's calls alone.
        ReplacedChooser chooser(c.chooserTakes);
        ASSERT_TRUE(colourpickhost::StartCall::Run(options, [&](FilterRecord* record) {
            // A marker colour that no row expects as a result: still finding (1, 1, 1) proves that
            // a chain which took nothing left `chosen` alone.
            wxColour chosen(1, 1, 1);
            EXPECT_EQ(PickColourChain(record, nullptr, c.colourClass, start, &chosen), c.taken) << c.what;
            const wxColour expected = c.taken ? c.result : wxColour(1, 1, 1);
            EXPECT_EQ(chosen, expected) << c.what;
        }));
        // Stops the test on a wrong count, so that `shown[0]` below is read only when it exists.
        // Rows where the host picks or cancels expect 0, as the chooser must not open then.
        ASSERT_EQ(static_cast<int>(chooser.shown.size()), c.chooserShown) << c.what;
        if (c.chooserShown) {
            // The chooser must be offered the caller's starting colour, not something the failed
            // host picker left behind.
            EXPECT_EQ(chooser.shown[0], start) << c.what;
        }
    }
}

// Runs outside StartCall, with no host at all: a null record has to count as a failure other than
// cancel, so the chain moves on to the chooser.
TEST(ColourPicks, WithoutHostRecordTheChooserAnswers)
{
    ReplacedChooser chooser(true, wxColour(9, 8, 7));
    wxColour chosen;
    EXPECT_TRUE(PickColourChain(nullptr, nullptr, 0, wxColour(128, 128, 128), &chosen));
    // (9, 8, 7) differs from the starting grey, so a match shows the answer came from the chooser.
    EXPECT_EQ(chosen, wxColour(9, 8, 7));
}

}  // namespace
}  // namespace fxsuite
