/*
 * Drives effects mostly as a host does, through the function pointers of their record, and reads
 * the outcome from the parameter list behind a real IPMHost. Make creates a TestPassThrough
 * through its factory that must end with Release; PlainEffect, for the case without integrals and
 * for exceptions, lives on the stack and must not be released that way. Request structures carry
 * input and output, so a test fills one, calls the record and looks at the same structure.
 */
#include "EffectBase.h"

#include "params/DynamicParameters.h"
#include "host/services/IPMHost.h"
#include "imaging/pixels/testing/TestImages.h"
#include "testing/TestPassThroughEffect.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace fxsuite {

namespace {

class EffectBaseTest : public ::testing::Test {
protected:
    // NextMargin is static and outlives a test, so a margin left by the region cases is cleared
    // first.
    void SetUp() override { qvr3::TestPassThrough::NextMargin() = {0, 0}; }

    // Made through its factory, as the registry does; released through its record.
    IPMEffectInterface* Make()
    {
        IPMEffectObject* effect = qvr3::TestPassThrough::Create(host.GetInterface());
        return effect->GetInterface();
    }
    static qvr3::TestPassThrough& Effect(IPMEffectInterface* record)
    {
        // Unchecked cast, valid only for records from Make; a PlainEffect's record would be read
        // as the wrong type.
        return static_cast<qvr3::TestPassThrough&>(*record->context);
    }
    // The host was made with the name qvr3::Test, and the effect's short names are found under
    // that prefix.
    wxString Text(const char* key) const { return params.GetStringOrEmpty(wxString("qvr3::Test.") + key); }
    int Int(const char* key) const { return params.GetIntOrZero(wxString("qvr3::Test.") + key); }

    // Declared before the host, which is given its address, so that it is destroyed after the
    // host.
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, "qvr3::Test", &params};
};

TEST_F(EffectBaseTest, ConstructionPublishesChannelTextsAndTheThreePictures)
{
    IPMEffectInterface* record = Make();
    for (const char* name : {"RedIntegral", "GreenIntegral", "OrangeIntegral", "BlueIntegral"}) {
        const ParamObject* p = params.GetParam(wxString("qvr3::Test.") + name);
        // The parameter has to exist and be empty; GetStringOrEmpty alone could not tell a missing
        // one from an empty one.
        ASSERT_NE(p, nullptr) << name;
        EXPECT_EQ(p->GetType(), kParamString);
        EXPECT_TRUE(Text(name).empty());
    }
    const struct {
        const char* name;
        int32_t id;
    } pictures[] = {{"zelqvrlogo", 666}, {"hilights_small", 667}, {"shadows_small", 668}};
    for (const auto& picture : pictures) {
        BitmapHandle handle = nullptr;
        ASSERT_TRUE(params.GetBitmapHandle(wxString("qvr3::Test.") + picture.name, &handle)) << picture.name;
        EXPECT_NE(handle, nullptr);
        EXPECT_EQ(handle, LoadEffectBitmap(picture.id));
    }
    EXPECT_TRUE(Effect(record).IsOwnHost());
    EXPECT_EQ(record->Release(record), 0);
}

TEST_F(EffectBaseTest, OwnHostNeedsAllFourteenBytesOfTheIdentifier)
{
    // PS2 matches in 13 characters and fails at the place of the terminator; the shorter P fails
    // where its own terminator meets the S.
    const struct {
        const char* id;
        bool own;
    } cases[] = {
        {"ZEL.IPM.IN.PS", true}, {"ZEL.IPM.IN.PX", false}, {"ZEL.IPM.IN.PS2", false},
        {"ZEL.IPM.IN.P", false}, {"zel.ipm.in.ps", false}, {nullptr, false},
    };
    for (const auto& c : cases) {
        // A copy of the working host record with only the identifier changed, so nothing else can
        // decide the outcome.
        IPMHostInterface other = *host.GetInterface();
        other.hostId = c.id;
        qvr3::TestPassThrough effect(&other);
        EXPECT_EQ(effect.IsOwnHost(), c.own) << (c.id ? c.id : "(null)");
    }
    // Construction still publishes its pictures through Host(), so this also covers a host access
    // with no record behind it.
    qvr3::TestPassThrough without(nullptr);
    EXPECT_FALSE(without.IsOwnHost());
}

TEST_F(EffectBaseTest, SourceRegionGrowsByTheMarginAndStaysInTheArea)
{
    // The area is 100 by 100. In the second case x = 90 - 8 = 82 and w = 10 + 16 = 26, cut to 18
    // at the right edge; y = -8 is moved to 0 and h drops from 26 to 18. The last case stays
    // inside and is only grown.
    const struct {
        IPMRect destination;
        IPMPoint margin;
        IPMRect source;
    } cases[] = {
        {{-5, 10, 20, 20}, {10, 10}, {0, 0, 25, 40}}, {{90, 0, 10, 10}, {8, 8}, {82, 0, 18, 18}},
        {{-3, -3, 10, 10}, {0, 0}, {0, 0, 7, 7}},     {{95, 95, 10, 10}, {0, 0}, {95, 95, 5, 5}},
        {{40, 40, 20, 20}, {3, 5}, {37, 35, 26, 30}},
    };
    for (const auto& c : cases) {
        qvr3::TestPassThrough::NextMargin() = c.margin;
        IPMEffectInterface* record = Make();
        RegionRequest request{100, 100, c.destination, {}, 1.0};
        EXPECT_EQ(record->SourceRegion(record, &request), 0);
        EXPECT_EQ(request.source.x, c.source.x);
        EXPECT_EQ(request.source.y, c.source.y);
        EXPECT_EQ(request.source.w, c.source.w);
        EXPECT_EQ(request.source.h, c.source.h);
        record->Release(record);
    }
}

TEST_F(EffectBaseTest, TwinSlidersMirrorEachOther)
{
    IPMEffectInterface* record = Make();
    // The change only points at this number, so it must live until the call returns.
    const int32_t forty = 40;
    ParameterChange twin{"slider1adv_2", nullptr, &forty};
    EXPECT_EQ(record->ParameterChanged(record, &twin), 0);
    EXPECT_EQ(Int("slider1adv"), 40);

    const int32_t seven = 7;
    ParameterChange small{"slider2adv", nullptr, &seven};
    record->ParameterChanged(record, &small);
    EXPECT_EQ(Int("slider2adv_2"), 7);

    ParameterChange other{"slider1val", nullptr, &seven};
    EXPECT_NE(Effect(record).MirrorParameter(&other, "slider1adv", "slider1adv_2"), 0);
    EXPECT_EQ(Int("slider1adv"), 40);
    // The change to slider1adv_2 was only reported, never stored under its own name, so it still
    // reads 0.
    EXPECT_EQ(Int("slider1adv_2"), 0);
    record->Release(record);
}

TEST_F(EffectBaseTest, ResetIsACaseSensitiveCommand)
{
    IPMEffectInterface* record = Make();
    qvr3::TestPassThrough& effect = Effect(record);
    ParameterChange lower{"reset", nullptr, nullptr};
    record->ParameterChanged(record, &lower);
    EXPECT_EQ(effect.defaultsRuns, 0);
    ParameterChange reset{"Reset", nullptr, nullptr};
    record->ParameterChanged(record, &reset);
    EXPECT_EQ(effect.defaultsRuns, 1);
    ParameterChange activate{"activate", nullptr, nullptr};
    EXPECT_EQ(record->ParameterChanged(record, &activate), 0);
    EXPECT_EQ(effect.defaultsRuns, 1);
    record->Release(record);
}

TEST_F(EffectBaseTest, ChannelTextsDoNotAffectTheResult)
{
    IPMEffectInterface* record = Make();
    const struct {
        const char* name;
        bool affects;
    } cases[] = {{"RedIntegral", false},  {"GreenIntegral", false}, {"OrangeIntegral", false},
                 {"BlueIntegral", false}, {"redintegral", true},    {"slider1val", true}};
    for (const auto& c : cases) {
        // Starts with the opposite of the expected answer, so an operation that leaves the field
        // alone fails.
        AffectsResultQuery query{c.name, !c.affects};
        EXPECT_EQ(record->AffectsResult(record, &query), 0);
        EXPECT_EQ(query.affects, c.affects) << c.name;
    }
    record->Release(record);
}

TEST_F(EffectBaseTest, IntegralsWriteQuarterSharesAndTheHistogram)
{
    IPMEffectInterface* record = Make();
    // Half the pixels black, a quarter mid-dark grey (80), a quarter white.
    ImagePtr output = MakeImage(kIPMImageRGB, 1, 8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            for (int k = 0; k < 3; ++k)
                SetSample(output.get(), x, y, k, y < 2 ? 0 : (y == 2 ? 80 : 255));
    IntegralsRequest request{output.get(), output.get(), 1.0};
    EXPECT_EQ(record->ComputeIntegrals(record, &request), 0);

    // Of 32 pixels 16 are black, 8 are 80 and 8 are 255. With 256 bins a quarter is 64 bins wide,
    // so 80 falls in the second and 255 in the last; the third stays empty.
    EXPECT_EQ(Text("RedIntegral"), "50.0%");
    EXPECT_EQ(Text("GreenIntegral"), "25.0%");
    EXPECT_EQ(Text("OrangeIntegral"), "0.0%");
    EXPECT_EQ(Text("BlueIntegral"), "25.0%");
    EXPECT_STREQ(Effect(record).GetChannelText(3), "25.0%");

    const auto* histogram = dynamic_cast<const HistogramParam*>(params.GetParam("qvr3::Test.AdvancedHistogram"));
    ASSERT_NE(histogram, nullptr);
    ASSERT_EQ(histogram->GetValue().channelCount, 4);
    // Channel 0 is the mean of the three colours; for grey pixels it equals each of them.
    EXPECT_DOUBLE_EQ(histogram->GetValue().channels[0][0], 0.5);
    EXPECT_DOUBLE_EQ(histogram->GetValue().channels[0][255], 0.25);
    record->Release(record);
}

class PlainEffect : public EffectBase {
public:
    explicit PlainEffect(IPMHostInterface* host) : EffectBase(host, false) {}
    int32_t GetUIDescription(const char** out) override
    {
        *out = "<uidescription/>";
        return 0;
    }
    // The two overrides throw different types to reach both handlers in Forward.
    int32_t Process(ProcessRequest*) override { throw std::runtime_error("kernel failed"); }
    int32_t UpdateParameters(UpdateRequest*) override { throw std::bad_alloc(); }
};

TEST_F(EffectBaseTest, WithoutIntegralsNothingIsWritten)
{
    PlainEffect effect(host.GetInterface());
    EXPECT_EQ(params.GetParam("qvr3::Test.RedIntegral"), nullptr);
    ImagePtr output = MakeImage(kIPMImageRGB, 1, 4, 4);
    FillValue(output.get(), 9);
    IntegralsRequest request{output.get(), output.get(), 1.0};
    IPMEffectInterface* record = effect.GetInterface();
    EXPECT_EQ(record->ComputeIntegrals(record, &request), 0);
    EXPECT_EQ(params.GetParam("qvr3::Test.RedIntegral"), nullptr);
    EXPECT_EQ(params.GetParam("qvr3::Test.AdvancedHistogram"), nullptr);
}

TEST_F(EffectBaseTest, ExceptionsStopAtTheRecord)
{
    PlainEffect effect(host.GetInterface());
    IPMEffectInterface* record = effect.GetInterface();
    ProcessRequest process{};
    EXPECT_EQ(record->Process(record, &process), -30100);
    UpdateRequest update{};
    EXPECT_EQ(record->UpdateParameters(record, &update), -108);
}

TEST_F(EffectBaseTest, RecordForwardsToTheEffect)
{
    // Compared with the count from before, not with 0, so effects alive elsewhere do not matter.
    const int before = qvr3::TestPassThrough::LiveCount();
    IPMEffectInterface* record = Make();
    EXPECT_EQ(record->version, 3);
    EXPECT_EQ(qvr3::TestPassThrough::LiveCount(), before + 1);

    const char* ui = nullptr;
    EXPECT_EQ(record->QueryUIDescription(record, &ui), 0);
    EXPECT_STREQ(ui, qvr3::TestPassThrough::kUIDescription);

    FlagsQuery flags{0, {0, 0}};
    EXPECT_EQ(record->GetFlags(record, &flags), 0);
    EXPECT_EQ(flags.flags[0], 1);
    EXPECT_EQ(flags.flags[1], 1);
    EXPECT_EQ(record->ReservedQueryA(record, 0), 1);
    EXPECT_EQ(record->ReservedQueryB(record, 0), 0);

    DefaultRegionRequest region{{1, 2, 3, 4, 5, 6, 7}, {}};
    EXPECT_EQ(record->DefaultRegion(record, &region), 0);
    EXPECT_EQ(region.output[6], 7);

    params.SetInt("qvr3::Test.slider1val", 64, false);
    // This request leaves strength at -1, although slider1val is already 64; the next one takes
    // the value over.
    UpdateRequest skipped{nullptr, 0, 1.0, 1, 1, {0, 0, 0}};
    record->UpdateParameters(record, &skipped);
    EXPECT_EQ(Effect(record).strength, -1);
    UpdateRequest update{nullptr, 0, 1.0, 1, 0, {1, 0, 0}};
    record->UpdateParameters(record, &update);
    EXPECT_EQ(Effect(record).strength, 64);

    ImagePtr source = MakeImage(kIPMImageRGB, 2, 12, 10);
    ImagePtr destination = MakeImage(kIPMImageRGB, 2, 12, 10);
    FillRandom(source.get(), 3, 65535);
    FillValue(destination.get(), 0);
    ProcessRequest process{source.get(), destination.get(), {2, 3, 6, 4}, 1.0, kProcessModeTile, 0};
    EXPECT_EQ(record->Process(record, &process), 0);
    EXPECT_TRUE(SameSamples(source.get(), destination.get(), {2, 3, 6, 4}, 3));
    // Column 1 lies just left of the rectangle, which covers columns 2 to 7, so its 0 shows that
    // this neighbour was not written.
    EXPECT_EQ(GetSample(destination.get(), 1, 3, 0), 0u);

    EXPECT_EQ(record->Release(record), 0);
    EXPECT_EQ(qvr3::TestPassThrough::LiveCount(), before);
}

TEST(LoadEffectBitmapTest, MissingNumbersGiveNull)
{
    for (int32_t id : {0, 665, 669, 1020, 5305, -1})
        EXPECT_EQ(LoadEffectBitmap(id), nullptr) << id;
    EXPECT_EQ(GetModuleInstance(), nullptr);
    int instance = 0;
    SetModuleInstance(&instance);
    EXPECT_NE(LoadEffectBitmap(666), nullptr);
    // The instance is shared by the whole program, and this test itself starts by expecting null.
    SetModuleInstance(nullptr);
}

}  // namespace

}  // namespace fxsuite
