/*
 * Calls the host record's function pointers the way an effect does, then checks the outcome from
 * the other side: in the parameter set, in the host's mismatch note, in a recorded progress call,
 * or against a direct call of the imaging library. The fixture ties one parameter set to one host,
 * so a value written through the suite is looked up under its full, prefixed name. Status codes
 * are checked along with the caller's output variable, because the getters differ in what they do
 * to it when a name is missing. Progress calls land in a global list that has to be emptied before
 * each measurement.
 */
#include "IPMHost.h"

#include "imaging/measure/AverageColour.h"
#include "imaging/blur/BlurService.h"
#include "params/DynamicParameters.h"
#include "imaging/measure/Histogram.h"
#include "params/testing/RecordingListener.h"
#include "imaging/pixels/RegionCopy.h"
#include "imaging/pixels/testing/TestImages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace fxsuite {

namespace {

// Entries sit at fixed places after the version word: effects index the
// tables by position, so the order is part of the contract.
constexpr std::size_t Slot(std::size_t index) { return offsetof(IPMParameterSuite, getInt) + index * sizeof(void*); }
// Slots count from getInt as 0 in steps of one pointer, so setHistogram has to be the fourteenth
// entry. Adding or dropping an entry ahead of a checked one shifts its offset and stops the build
// here, before an effect can call the wrong function.
static_assert(offsetof(IPMParameterSuite, setHistogram) == Slot(13));
static_assert(offsetof(IPMParameterSuite, getBitmap) == Slot(16));
static_assert(offsetof(IPMParameterSuite, setString) == Slot(19));
static_assert(offsetof(IPMParameterSuite, noop24) == Slot(24));
static_assert(offsetof(IPMParameterSuite, end) == Slot(27));
// Slot counts from getInt and fits only the parameter table; the image table is measured from its
// own first entry, noop0.
static_assert(offsetof(IPMImageSuite, copyRegion) == offsetof(IPMImageSuite, noop0) + 15 * sizeof(void*));
static_assert(offsetof(IPMImageSuite, noop17) == offsetof(IPMImageSuite, noop0) + 17 * sizeof(void*));

class ParameterSuiteTest : public ::testing::Test {
protected:
    // Members are initialised in this order and each needs the one before: host takes the address
    // of params, record comes from host, and suite is read through record. The host does not own
    // the set, so params must also be destroyed after it, which reverse destruction gives.
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, "qvr3::Vignette", &params};
    const IPMHostInterface* record = host.GetInterface();
    const IPMParameterSuite& suite = *record->parameterSuite;

    // Spells the prefix out instead of calling MakeKey, so a mistake in the prefixing cannot
    // appear on both sides of a comparison and cancel out.
    static wxString Full(const char* key) { return wxString("qvr3::Vignette.") + key; }
};

TEST_F(ParameterSuiteTest, RecordCarriesVersionContextIdentifierAndTables)
{
    EXPECT_EQ(record->version, 1);
    // The context leads back to the IPMHost; a record without it cannot reach any parameters, as
    // the orphan tests below show.
    EXPECT_EQ(record->context, &host);
    EXPECT_STREQ(record->hostId, "ZEL.IPM.IN.PS");
    // Pointer equality, not equal contents: hosts share one table of each kind.
    EXPECT_EQ(record->parameterSuite, HostParameterSuite());
    EXPECT_EQ(record->imageSuite, HostImageSuite());
    EXPECT_EQ(suite.version, 1);
    EXPECT_EQ(record->imageSuite->version, 1);
    EXPECT_EQ(suite.end, nullptr);
    EXPECT_EQ(record->reservedA->version, 1);
    EXPECT_EQ(record->reservedA->answerZero[1](), 0);
    EXPECT_EQ(record->reservedA->empty[8], nullptr);
    EXPECT_EQ(record->reservedB->answerZero[5](), 0);
    EXPECT_FALSE(record->reservedB->answerFalse[1]());
    EXPECT_EQ(record->reservedC->answerZero[1](), 0);
    // This host has no filter record, yet the answer is false: only a missing context makes the
    // stop test true.
    EXPECT_FALSE(record->stopTest(record));
}

TEST_F(ParameterSuiteTest, KeysArePrefixedWithTheFilterName)
{
    EXPECT_EQ(suite.setInt(record, "slider1val", 42), kParamSuiteOk);
    EXPECT_EQ(params.GetIntOrZero(Full("slider1val")), 42);
    // The bare key must stay unknown, otherwise two filters using the same key in one set would
    // overwrite each other.
    EXPECT_EQ(params.GetParam("slider1val"), nullptr);

    // With an empty filter name the key is used alone, without a leading dot. Both hosts write to
    // the same set, and 42 and 7 live side by side under different names.
    IPMHost unnamed(nullptr, "", &params);
    EXPECT_EQ(suite.setInt(unnamed.GetInterface(), "slider1val", 7), kParamSuiteOk);
    EXPECT_EQ(params.GetIntOrZero("slider1val"), 7);
}

TEST_F(ParameterSuiteTest, KeyBytesWidenOneCharacterEachAndTextsDecodeAsUtf8)
{
    // Key and text use different encodings. The single byte E9 in the key becomes the character
    // U+00E9, although alone it is not valid UTF-8; the two bytes C3 A9 in the text decode to that
    // same one character.
    EXPECT_EQ(suite.setString(record, "caf\xE9", "\xC3\xA9"), kParamSuiteOk);
    wxString text;
    ASSERT_TRUE(params.GetString(wxString("qvr3::Vignette.caf") + wxUniChar(0xE9), &text));
    EXPECT_EQ(text, wxString(wxUniChar(0xE9)));
}

TEST_F(ParameterSuiteTest, ScalarGettersAndSetters)
{
    int32_t i = -1;
    EXPECT_EQ(suite.getInt(record, "n", &i), kParamSuiteMissing);
    EXPECT_EQ(i, -1) << "a missing integer leaves the caller's variable";
    suite.setInt(record, "n", 5);
    EXPECT_EQ(suite.getInt(record, "n", &i), kParamSuiteOk);
    EXPECT_EQ(i, 5);
    // A null output pointer is accepted for a name that exists, so the call can serve as a mere
    // presence check.
    EXPECT_EQ(suite.getInt(record, "n", nullptr), kParamSuiteOk);

    double d = 0.0;
    EXPECT_EQ(suite.getDouble(record, "d", &d), kParamSuiteMissing);
    suite.setDouble(record, "d", 2.25);
    EXPECT_EQ(suite.getDouble(record, "d", &d), kParamSuiteOk);
    EXPECT_EQ(d, 2.25);

    int32_t b = -1;
    EXPECT_EQ(suite.getBool(record, "b", &b), kParamSuiteMissing);
    EXPECT_EQ(b, -1);
    // Any non-zero value counts as true and reads back as exactly 1, not as the 9 that was passed.
    suite.setBool(record, "b", 9);
    EXPECT_EQ(suite.getBool(record, "b", &b), kParamSuiteOk);
    EXPECT_EQ(b, 1);
    suite.setBool(record, "b", 0);
    suite.getBool(record, "b", &b);
    EXPECT_EQ(b, 0);

    // A getter of another type finds nothing; a setter of another type
    // changes nothing but still answers 0.
    EXPECT_EQ(suite.getInt(record, "d", &i), kParamSuiteMissing);
    // The Ok status alone does not prove that a value was stored: the name keeps its type and its
    // 2.25.
    EXPECT_EQ(suite.setInt(record, "d", 3), kParamSuiteOk);
    EXPECT_EQ(params.GetDoubleOrZero(Full("d")), 2.25);
}

// A typed read that finds its name holding another kind is noted with both
// kinds, so a refused run can say which recorded value did not fit; a read
// of a missing name, or of a colour never given a value, is not a kind
// mismatch. Only the first is kept until forgotten.
TEST_F(ParameterSuiteTest, ReadsOfAnotherKindNoteTheFirstMismatch)
{
    // One name for each kind. The invalid wxColour stands for a colour parameter that exists but
    // was never given a value.
    params.SetString(Full("text"), "85", false);
    params.SetInt(Full("whole"), 3, false);
    params.SetDouble(Full("decimal"), 1.5, false);
    params.SetColour(Full("unset"), wxColour(), false);
    // Scratch output shared by all the reads, with room for three components; its contents are not
    // checked.
    int32_t v[3];
    double c[3];
    struct Case {
        const char* what;
        std::function<int32_t()> read;
        const char* name;  // null: nothing noted
        int held, wanted;
    };
    // Nothing is converted between kinds: the text "85" is not read as 85, 1.5 is not cut to 1,
    // and even the whole number 3 is not widened for getDouble. The last two rows answer Missing
    // as well but must leave no note, which is how a caller tells absent from unsuitable.
    const Case cases[] = {
        {"int of text", [&] { return suite.getInt(record, "text", v); }, "text", kParamString, kParamInt},
        {"int of decimal", [&] { return suite.getInt(record, "decimal", v); }, "decimal", kParamDouble, kParamInt},
        {"colour of int", [&] { return suite.getColour(record, "whole", c); }, "whole", kParamInt, kParamColor},
        {"point of text", [&] { return suite.getPoint(record, "text", v); }, "text", kParamString, kParamPoint},
        {"double of int", [&] { return suite.getDouble(record, "whole", c); }, "whole", kParamInt, kParamDouble},
        {"bool of int", [&] { return suite.getBool(record, "whole", v); }, "whole", kParamInt, kParamBool},
        {"missing int", [&] { return suite.getInt(record, "none", v); }, nullptr, 0, 0},
        {"colour never given a value", [&] { return suite.getColour(record, "unset", c); }, nullptr, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Only the first mismatch is kept, so without this each case would see the note left by
        // the first one.
        host.ForgetKindMismatch();
        EXPECT_EQ(k.read(), kParamSuiteMissing);
        const auto& noted = host.FirstKindMismatch();
        // Has to be an ASSERT: the lines below dereference the note.
        ASSERT_EQ(noted.has_value(), k.name != nullptr);
        if (!noted)
            continue;
        EXPECT_EQ(noted->name, Full(k.name));
        EXPECT_EQ(noted->held, k.held);
        EXPECT_EQ(noted->wanted, k.wanted);
    }

    // Two mismatches followed by a good read: neither the later mismatch on "whole" nor the
    // successful getInt may replace or clear the note about "text".
    host.ForgetKindMismatch();
    suite.getInt(record, "text", v);
    suite.getColour(record, "whole", c);
    EXPECT_EQ(suite.getInt(record, "whole", v), kParamSuiteOk);
    ASSERT_TRUE(host.FirstKindMismatch());
    EXPECT_EQ(host.FirstKindMismatch()->name, Full("text")) << "the first mismatch is kept";
}

TEST_F(ParameterSuiteTest, ColourComponentsCrossAsFractionsOfAByte)
{
    // 0.5 * 255 is 127.5 and is stored as 127, so the fraction is cut off rather than rounded.
    // Alpha is not part of the call and ends up opaque.
    const double in[3] = {1.0, 0.5, 0.0};
    EXPECT_EQ(suite.setColour(record, "c", in), kParamSuiteOk);
    wxColour stored;
    ASSERT_TRUE(params.GetColour(Full("c"), &stored));
    EXPECT_EQ(stored.Red(), 255);
    EXPECT_EQ(stored.Green(), 127);
    EXPECT_EQ(stored.Blue(), 0);
    EXPECT_EQ(stored.Alpha(), 255);

    double out[3] = {};
    EXPECT_EQ(suite.getColour(record, "c", out), kParamSuiteOk);
    EXPECT_EQ(out[0], 1.0);
    // This is 127 / 255, not the 0.5 that was set: a colour loses precision on its way through a
    // byte. The ends of the range, 0 and 1, survive exactly.
    EXPECT_EQ(out[1], 0.4980392156862745);
    EXPECT_EQ(out[2], 0.0);

    // A missing colour leaves the caller's components alone, unlike a missing point, which is
    // overwritten with the origin.
    double untouched[3] = {-1, -1, -1};
    EXPECT_EQ(suite.getColour(record, "none", untouched), kParamSuiteMissing);
    EXPECT_EQ(untouched[0], -1);

    // Components outside 0..1 are held to the byte range.
    const double wild[3] = {2.0, -0.5, 1e300};
    // 2.0 gives 255, -0.5 gives 0 and 1e300 gives 255. The limit has to be applied before the
    // conversion to an integer, since converting a double that does not fit is undefined in C++.
    suite.setColour(record, "c", wild);
    params.GetColour(Full("c"), &stored);
    EXPECT_EQ(stored.Red(), 255);
    EXPECT_EQ(stored.Green(), 0);
    EXPECT_EQ(stored.Blue(), 255);
}

TEST_F(ParameterSuiteTest, PointsAndMissingPointsGiveOrigin)
{
    // Starts at 9, 9 to show that a missing point is written as 0, 0 even though the status is
    // Missing. An effect that ignores the status therefore still gets a defined position.
    int32_t out[2] = {9, 9};
    EXPECT_EQ(suite.getPoint(record, "p", out), kParamSuiteMissing);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    const int32_t in[2] = {-3, 11};
    EXPECT_EQ(suite.setPoint(record, "p", in), kParamSuiteOk);
    EXPECT_EQ(suite.getPoint(record, "p", out), kParamSuiteOk);
    EXPECT_EQ(out[0], -3);
    EXPECT_EQ(out[1], 11);
}

TEST_F(ParameterSuiteTest, LookupTablesCopyAndMissingOnesLeaveTheCallersTable)
{
    // The input lives on the stack; the table read back has to be a separate array, or the
    // delete[] below would be invalid.
    uint8_t bytes[4] = {1, 2, 3, 4};
    const LookupTableData in{4, 1, bytes};
    LookupTableData out{0, 1, nullptr};
    EXPECT_EQ(suite.getLUT(record, "lut", &out), kParamSuiteMissing);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(out.data, nullptr);

    EXPECT_EQ(suite.setLUT(record, "lut", &in), kParamSuiteOk);
    EXPECT_EQ(suite.getLUT(record, "lut", &out), kParamSuiteOk);
    ASSERT_EQ(out.count, 4);
    ASSERT_EQ(out.entrySize, 1);
    EXPECT_EQ(std::vector<uint8_t>(out.data, out.data + 4), std::vector<uint8_t>(bytes, bytes + 4));
    // The array returned by getLUT belongs to the caller and is freed with delete[].
    delete[] out.data;
}

TEST_F(ParameterSuiteTest, HistogramSetIsStoredAsItsFourChannels)
{
    // Each channel has a single non-zero bin at its own place with its own value: channel 1 holds
    // 2.0 in bin 10, channel 3 holds 4.0 in bin 30. Swapped channels or a wrong stride would
    // therefore show.
    std::vector<std::vector<double>> bins(4, std::vector<double>(256, 0.0));
    for (int c = 0; c < 4; ++c)
        bins[c][c * 10] = 1.0 + c;
    HistogramSet set{4, 256, {bins[0].data(), bins[1].data(), bins[2].data(), bins[3].data()}, nullptr};
    EXPECT_EQ(suite.setHistogram(record, "AdvancedHistogram", &set), kParamSuiteOk);
    // The cast also checks the stored type: a parameter of another kind under this name gives null
    // and ends the test.
    const auto* p = dynamic_cast<const HistogramParam*>(params.GetParam(Full("AdvancedHistogram")));
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->GetValue().channelCount, 4);
    ASSERT_EQ(p->GetValue().binCount, 256);
    EXPECT_EQ(p->GetValue().channels[3][30], 4.0);
    EXPECT_EQ(p->GetValue().channels[1][10], 2.0);
}

TEST_F(ParameterSuiteTest, BitmapHandlesPassUnchanged)
{
    const BitmapImage picture(2, 1, 3, std::vector<uint8_t>(6, 7));
    BitmapHandle out = nullptr;
    EXPECT_EQ(suite.getBitmap(record, "logo", &out), kParamSuiteMissing);
    EXPECT_EQ(suite.setBitmap(record, "logo", &picture), kParamSuiteOk);
    EXPECT_EQ(suite.getBitmap(record, "logo", &out), kParamSuiteOk);
    // The same address comes back, not a copy of the pixels, so the image must live for as long as
    // the handle may be used.
    EXPECT_EQ(out, &picture);
}

TEST_F(ParameterSuiteTest, SettersNotifyTheBoundControl)
{
    RecordingListener listener;
    // The parameter is created with 0 before the listener is bound, so the single call recorded
    // below can only come from the suite's change to 33.
    params.SetInt(Full("slider1val"), 0, false);
    params.BindListener(Full("slider1val"), &listener, 1);
    suite.setInt(record, "slider1val", 33);
    // One set must give exactly one call, carrying the full prefixed name and the value as text.
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].name, "qvr3::Vignette.slider1val");
    EXPECT_EQ(listener.calls[0].value, "33");
}

// Every entry that takes a value, called with a throwaway argument.
struct EntryCall {
    // Shown in the failure message, since the entries are run in a loop.
    const char* name;
    std::function<int32_t(const IPMParameterSuite&, const IPMHostInterface*)> call;
};

// The lambdas outlive this function, so their arguments are static; that also lets them be used
// without a capture. Some setters are passed null, which is fine because the list is run only
// against records that must be refused before the argument matters. An entry added to the suite
// has to be added here too, or the refusal test does not cover it.
std::vector<EntryCall> TypedEntries()
{
    static int32_t i2[2];
    static double d3[3];
    static LookupTableData lut{0, 1, nullptr};
    static BitmapHandle handle;
    return {
        {"getInt", [](auto& s, auto r) { return s.getInt(r, "k", i2); }},
        {"setInt", [](auto& s, auto r) { return s.setInt(r, "k", 1); }},
        {"getDouble", [](auto& s, auto r) { return s.getDouble(r, "k", d3); }},
        {"setDouble", [](auto& s, auto r) { return s.setDouble(r, "k", 1.0); }},
        {"getBool", [](auto& s, auto r) { return s.getBool(r, "k", i2); }},
        {"setBool", [](auto& s, auto r) { return s.setBool(r, "k", 1); }},
        {"getColour", [](auto& s, auto r) { return s.getColour(r, "k", d3); }},
        {"setColour", [](auto& s, auto r) { return s.setColour(r, "k", d3); }},
        {"getPoint", [](auto& s, auto r) { return s.getPoint(r, "k", i2); }},
        {"setPoint", [](auto& s, auto r) { return s.setPoint(r, "k", i2); }},
        {"setHistogram", [](auto& s, auto r) { return s.setHistogram(r, "k", nullptr); }},
        {"getLUT", [](auto& s, auto r) { return s.getLUT(r, "k", &lut); }},
        {"setLUT", [](auto& s, auto r) { return s.setLUT(r, "k", &lut); }},
        {"getBitmap", [](auto& s, auto r) { return s.getBitmap(r, "k", &handle); }},
        {"setBitmap", [](auto& s, auto r) { return s.setBitmap(r, "k", nullptr); }},
        {"setString", [](auto& s, auto r) { return s.setString(r, "k", "x"); }},
    };
}

TEST_F(ParameterSuiteTest, WithoutContextOrParameterSetEveryTypedEntryAnswersTwo)
{
    // A plain copy keeps the table pointers, so clearing the context gives a record that can still
    // be called but has no host behind it. The detached host is the second case: a context is
    // present, but its parameter set is null.
    IPMHostInterface orphan = *record;
    orphan.context = nullptr;
    IPMHost detached(nullptr, "qvr3::Vignette", nullptr);
    for (const EntryCall& entry : TypedEntries()) {
        EXPECT_EQ(entry.call(suite, &orphan), kParamSuiteNoParameters) << entry.name;
        EXPECT_EQ(entry.call(suite, detached.GetInterface()), kParamSuiteNoParameters) << entry.name;
    }
    // The no-op entry answers Ok even for a null record, so it must not look at its arguments.
    EXPECT_EQ(suite.noop24(&orphan, "k", nullptr), kParamSuiteOk);
    EXPECT_EQ(suite.noop24(nullptr, nullptr, nullptr), kParamSuiteOk);
}

TEST_F(ParameterSuiteTest, UnsupportedEntriesAnswerByWhetherASetIsAttached)
{
    using Get = int32_t (*)(const IPMHostInterface*, const char*, void*);
    using Set = int32_t (*)(const IPMHostInterface*, const char*, const void*);
    // Unsupported getters report Missing, so the effect falls back as it would for an absent name;
    // unsupported setters report Ok and drop the value. Without a parameter set both kinds answer
    // like the typed entries.
    const Get getters[] = {suite.unsupported10, suite.unsupported12, suite.unsupported18,
                           suite.unsupported20, suite.unsupported22, suite.unsupported25};
    const Set setters[] = {suite.unsupported11, suite.unsupported21, suite.unsupported23, suite.unsupported26};
    IPMHost detached(nullptr, "qvr3::Vignette", nullptr);
    for (Get get : getters) {
        EXPECT_EQ(get(record, "k", nullptr), kParamSuiteMissing);
        EXPECT_EQ(get(detached.GetInterface(), "k", nullptr), kParamSuiteNoParameters);
    }
    for (Set set : setters) {
        EXPECT_EQ(set(record, "k", nullptr), kParamSuiteOk);
        EXPECT_EQ(set(detached.GetInterface(), "k", nullptr), kParamSuiteNoParameters);
    }
    // Confirms that the setters' Ok stored nothing.
    EXPECT_EQ(params.GetParam(Full("k")), nullptr);
}

// ---- progress and stop test -----------------------------------------------------

struct ProgressCall {
    int32_t done, total;
};
// A global because the progress routine is a plain function pointer and carries no data of its own
// to say where to record.
std::vector<ProgressCall> g_progress;
void RecordProgress(int32_t done, int32_t total) { g_progress.push_back({done, total}); }

TEST(ReportModuleProgressTest, MapsOntoTheRangeAndIgnoresEmptyTotals)
{
    FilterRecord filterRecord{};
    filterRecord.progressProc = RecordProgress;
    IPMHost host(&filterRecord, "qvr3::Fog", nullptr);
    const IPMHostInterface* record = host.GetInterface();

    struct Case {
        int32_t done, total;
        bool reported;
        // The expected value is done * 100 / total, cut to a whole number: 50 of 200 gives 25 and
        // 1 of 3 gives 33. INT32_MAX of 1 overflows 32 bits when multiplied by 100, so it needs
        // wider arithmetic and is then held at INT32_MAX, not at the range's end of 100.
        int32_t value;
    } const cases[] = {
        {50, 200, true, 25}, {1, 3, true, 33},  {200, 200, true, 100},
        {5, 0, false, 0},    {5, -4, false, 0}, {INT32_MAX, 1, true, INT32_MAX},  // held to the integer range
    };
    for (const Case& c : cases) {
        // Emptied for each case so that the size check counts this case's calls alone.
        g_progress.clear();
        record->progress(record, c.done, c.total);
        // A total of 0 or less must lead to no call at all, not to a report of 0; it also keeps
        // the division from a zero divisor.
        ASSERT_EQ(g_progress.size(), c.reported ? 1u : 0u) << c.done << "/" << c.total;
        if (c.reported) {
            EXPECT_EQ(g_progress[0].done, c.value);
            EXPECT_EQ(g_progress[0].total, 100);
        }
    }

    g_progress.clear();
    // Two ways to have nowhere to report: the orphan has no context to find the host by, and
    // noRecord has a host whose filter record is null. Both must stay silent.
    IPMHostInterface orphan = *record;
    orphan.context = nullptr;
    ReportModuleProgress(&orphan, 1, 2);
    IPMHost noRecord(nullptr, "qvr3::Fog", nullptr);
    ReportModuleProgress(noRecord.GetInterface(), 1, 2);
    EXPECT_TRUE(g_progress.empty());

    EXPECT_FALSE(ModuleStopRequested(record));
    EXPECT_TRUE(ModuleStopRequested(&orphan));
}

// ---- image suite ----------------------------------------------------------------

TEST(ImageSuiteTest, ServicesGiveWhatTheImagingLibraryGives)
{
    const IPMImageSuite& suite = *HostImageSuite();
    ImagePtr source = MakeImage(kIPMImageRGB, 1, 24, 16);
    // Random samples make a blur visible; on a flat image the comparison with the source would
    // also match for radius 2.5.
    FillRandom(source.get(), 7, 255);
    const IPMRect all{0, 0, 24, 16};

    for (double radius : {0.0, 2.5}) {
        ImagePtr viaSuite = MakeImage(kIPMImageRGB, 1, 24, 16);
        ImagePtr direct = MakeImage(kIPMImageRGB, 1, 24, 16);
        EXPECT_EQ(suite.gaussianBlur(source.get(), viaSuite.get(), radius, &all), 0);
        ASSERT_EQ(GaussianBlurImage(source.get(), direct.get(), radius, &all), 0);
        EXPECT_TRUE(SameSamples(viaSuite.get(), direct.get(), all, 3));
        // Radius 0 must reproduce the source and 2.5 must change it. Without this, a suite and a
        // library that both did nothing would agree and pass.
        EXPECT_EQ(SameSamples(viaSuite.get(), source.get(), all, 3), radius == 0.0);
        EXPECT_EQ(suite.boxBlur(source.get(), viaSuite.get(), radius, &all), 0);
        ASSERT_EQ(BoxBlurImage(source.get(), direct.get(), radius, &all), 0);
        EXPECT_TRUE(SameSamples(viaSuite.get(), direct.get(), all, 3));
    }
    // The services' own refusals come through unchanged.
    ImagePtr eightBit = MakeImage(kIPMImageRGB, 1, 24, 16);
    ImagePtr sixteenBit = MakeImage(kIPMImageRGB, 2, 24, 16);
    // Source and destination must have the same sample size: two bytes against one is refused.
    EXPECT_EQ(suite.boxBlur(sixteenBit.get(), eightBit.get(), 1.0, &all), kImageBadDepth);
    // One column more than the 24 the image has.
    const IPMRect tooWide{0, 0, 25, 16};
    EXPECT_EQ(suite.gaussianBlur(source.get(), eightBit.get(), 1.0, &tooWide), kImageRectOutside);

    const IPMRect part{4, 2, 8, 6};
    // The buffer keeps the source's width of 24 but holds only an 8 x 6 tile. Positions therefore
    // stay those of the source, which is why the copy below targets 4, 2 and not 0, 0.
    IPMImage* buffer = suite.createBufferImage(source.get(), &part);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->width, 24);
    EXPECT_EQ(buffer->rects[0].w, 8);
    EXPECT_EQ(buffer->rects[0].h, 6);
    const IPMPoint at{4, 2};
    EXPECT_EQ(suite.copyRegion(source.get(), buffer, &part, &at, kAllPlanes), 0);
    EXPECT_TRUE(SameSamples(buffer, source.get(), part, 3));
    // Columns 20 to 27 run past the last column, 23, so the copy is refused rather than shortened.
    const IPMRect outside{20, 0, 8, 6};
    EXPECT_EQ(suite.copyRegion(source.get(), buffer, &outside, &at, kAllPlanes), kImageRectOutside);
    // A buffer made by createBufferImage goes back through freeImage of the same suite.
    suite.freeImage(buffer);

    const IPMPoint centre{10, 8};
    double viaSuite[3] = {}, direct[3] = {};
    EXPECT_EQ(suite.averageColour(source.get(), &centre, 3.0, viaSuite), 0);
    ComputeAverageColour(source.get(), &centre, 3.0, direct);
    EXPECT_EQ(viaSuite[0], direct[0]);
    EXPECT_EQ(viaSuite[2], direct[2]);

    HistogramSet* set = suite.computeHistogram(source.get());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->count, 4);
    // The set carries its own release routine; the caller owns the set and has to hand it back
    // this way.
    set->release->Release(set);

    for (auto noop : {suite.noop0, suite.noop3, suite.noop4, suite.noop7, suite.noop9, suite.noop14, suite.noop17})
        EXPECT_EQ(noop(), 0);
}

TEST(ImageSuiteTest, MissingImagesAreRefusedRatherThanRead)
{
    const IPMImageSuite& suite = *HostImageSuite();
    ImagePtr image = MakeImage(kIPMImageRGB, 1, 8, 8);
    const IPMRect all{0, 0, 8, 8};
    const IPMPoint origin{0, 0};
    // A null image or rectangle gives the same code as a rectangle outside the image, so the
    // caller cannot tell the two apart by status.
    EXPECT_EQ(suite.gaussianBlur(nullptr, image.get(), 1.0, &all), kImageRectOutside);
    EXPECT_EQ(suite.boxBlur(image.get(), image.get(), 1.0, nullptr), kImageRectOutside);
    EXPECT_EQ(suite.copyRegion(image.get(), nullptr, &all, &origin, kAllPlanes), kImageRectOutside);
    // Entries that return a pointer have no status to give; null is their refusal and must be
    // checked before use.
    EXPECT_EQ(suite.createBufferImage(nullptr, &all), nullptr);
    EXPECT_EQ(suite.computeHistogram(nullptr), nullptr);
    // Freeing null is allowed; reaching the end of the test is the check.
    suite.freeImage(nullptr);
}

}  // namespace

}  // namespace fxsuite
