/*
 * Drives small effects through the frame's entry points against a real parameter store and checks
 * what the choices change. One effect takes its choices from each test and renders nothing; the
 * other binds a field to the table, so that updates can be followed from the store into the
 * settings. Results are read back from the store, the query or the effect itself, and steps within
 * a test build on the values left by earlier ones.
 */
#include "FrameEffect.h"

#include "host/effect/ModuleResources.h"
#include "host/services/IPMHost.h"
#include "params/DynamicParameters.h"

#include <gtest/gtest.h>

#include <string>

namespace qvr3 {
namespace {

constexpr ParameterEntry kFrameParameters[] = {
    {.key = "slider1val", .text = "Frame.slider1", .minimum = 0, .maximum = 100, .defaultValue = 40},
    ProtectShadows(0),
    ProtectHighlights(0),
};
constexpr EffectParameters kFrameTable{"Frame", kFrameParameters};

// An effect of the given choices that renders nothing.
class ChoicesEffect : public FrameEffect {
public:
    ChoicesEffect(IPMHostInterface* host, const EffectChoices& choices) : FrameEffect(host, choices, kFrameTable) {}

protected:
    int32_t RunPath(int32_t, ProcessRequest*) override { return 0; }
};

class FrameEffectTest : public ::testing::Test {
protected:
    int32_t Mirrored(ChoicesEffect& effect, const char* name, int32_t value)
    {
        // The change points at this function's own copy of the value, which lasts just for the
        // call.
        ParameterChange change{name, nullptr, &value};
        return effect.ParameterChanged(&change);
    }
    int32_t Get(const char* key) const { return params.GetIntOrZero(wxString("qvr3::Frame.") + key); }
    bool Affects(ChoicesEffect& effect, const char* name)
    {
        // Starts as false, so a true result must have been written by the effect.
        AffectsResultQuery query{name, false};
        EXPECT_EQ(effect.AffectsResult(&query), 0);
        return query.affects;
    }

    // Declared before host, which holds its address: members are built in this order and destroyed
    // in reverse.
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, "qvr3::Frame", &params};
};

TEST_F(FrameEffectTest, MarginIsTheFactorTimesTheScaleTruncated)
{
    // 150 x 0.25 is 37.5 and 100 x 0.125 is 12.5, both cut down; a margin of 0 returns before any
    // scaling.
    const struct {
        double margin, scale;
        int32_t expected;
    } cases[] = {{150, 1.0, 150}, {150, 0.5, 75},   {150, 1.0 / 3, 50}, {150, 0.25, 37},
                 {50, 0.3, 15},   {100, 0.125, 12}, {0, 1.0, 0}};
    for (const auto& c : cases) {
        // A named local declared before the effect, because FrameEffect keeps a reference to the
        // choices, not a copy.
        const EffectChoices choices{.margin = c.margin};
        ChoicesEffect effect(host.GetInterface(), choices);
        const IPMPoint m = effect.GetMargin(c.scale);
        EXPECT_EQ(m.x, c.expected) << c.margin << " at " << c.scale;
        EXPECT_EQ(m.y, c.expected) << c.margin << " at " << c.scale;
    }
}

// The mirroring form keeps the twins together, exact names only; the base
// form leaves them; both run the base commands.
TEST_F(FrameEffectTest, ChangesMirrorOnlyInTheMirroringForm)
{
    const EffectChoices mirroring{.changes = ChangeForm::kMirroring};
    ChoicesEffect mirror(host.GetInterface(), mirroring);
    // The test never stores slider1adv, so the 30 found in its twin comes from the change itself.
    EXPECT_EQ(Mirrored(mirror, "slider1adv", 30), 0);
    EXPECT_EQ(Get("slider1adv_2"), 30);
    EXPECT_EQ(Mirrored(mirror, "slider2adv_2", 12), 0);
    EXPECT_EQ(Get("slider2adv"), 12);
    // The capital S matches no twin, so slider1adv_2 keeps the 30 of the first step.
    EXPECT_EQ(Mirrored(mirror, "Slider1adv", 55), 0);
    EXPECT_EQ(Get("slider1adv_2"), 30);

    const EffectChoices base{.changes = ChangeForm::kBase, .advancedBlock = false};
    ChoicesEffect plain(host.GetInterface(), base);
    // Both effects share the store: 30 is still the mirroring effect's value, and 70 must not
    // replace it.
    EXPECT_EQ(Mirrored(plain, "slider1adv", 70), 0);
    EXPECT_EQ(Get("slider1adv_2"), 30);
    // Moved off its default of 40 first, so that Reset has something to restore.
    params.SetInt("qvr3::Frame.slider1val", 3, false);
    EXPECT_EQ(Mirrored(plain, "Reset", 0), 0);
    EXPECT_EQ(Get("slider1val"), 40);
}

TEST_F(FrameEffectTest, ResultQueriesFollowTheAffectsForm)
{
    const EffectChoices always{.affects = AffectsForm::kAlways};
    const EffectChoices base{.affects = AffectsForm::kBase};
    ChoicesEffect all(host.GetInterface(), always);
    ChoicesEffect some(host.GetInterface(), base);
    // The channel texts are the names on which the two forms differ; slider1val below affects the
    // result in both.
    for (const char* name : {"RedIntegral", "GreenIntegral", "OrangeIntegral", "BlueIntegral"}) {
        EXPECT_TRUE(Affects(all, name)) << name;
        EXPECT_FALSE(Affects(some, name)) << name;
    }
    EXPECT_TRUE(Affects(all, "slider1val"));
    EXPECT_TRUE(Affects(some, "slider1val"));
}

TEST_F(FrameEffectTest, TheIntegralsFlagComesFromTheChoices)
{
    const EffectChoices with{.integrals = true};
    const EffectChoices without{.integrals = false};
    EXPECT_TRUE(ChoicesEffect(host.GetInterface(), with).HasIntegrals());
    EXPECT_FALSE(ChoicesEffect(host.GetInterface(), without).HasIntegrals());
}

struct ReadSettings : EffectSettings {
    int32_t amount_;
};
// Only slider1val is bound to a field. The popup has none, yet its value must still be present for
// a read to succeed, and its two choices take pictures 2100 and 2101.
constexpr ParameterEntry kReadParameters[] = {
    {.key = "slider1val",
     .field = &ReadSettings::amount_,
     .text = "Frame.slider1",
     .minimum = 0,
     .maximum = 100,
     .defaultValue = 40},
    {.key = "popup", .text = "Frame.popup", .control = Control::kImageChoice, .choices = 2, .firstPicture = 2100},
};
constexpr EffectParameters kReadTable{"Read", kReadParameters};

// An effect that keeps one value and counts the steps the frame hands it.
class ReadingEffect : public FrameEffect, protected SettingsOf<ReadSettings> {
public:
    // FrameEffect comes first among the bases, so the place ReadTarget() returns already exists
    // when SettingsOf receives it.
    explicit ReadingEffect(IPMHostInterface* host)
        : FrameEffect(host, EffectChoices{}, kReadTable), SettingsOf(kReadTable, ReadTarget())
    {
    }
    int32_t Amount() const { return amount_; }
    int prepared = 0;

protected:
    int32_t Prepare(UpdateRequest*) override
    {
        // Counts how often an update got past both the skip check and the table read.
        ++prepared;
        return 0;
    }
    int32_t RunPath(int32_t, ProcessRequest*) override { return 0; }
};

// The frame registers the table's pictures with the defaults, and an update
// reads the table before the effect's own step: a skipped one reads nothing,
// a failed read keeps the value and is answered without the step.
TEST_F(FrameEffectTest, TheFrameReadsTheTableBeforeTheEffectsStep)
{
    ReadingEffect effect(host.GetInterface());
    ASSERT_EQ(effect.SetDefaults(), 0);
    // Picture names count from 1 while resources count from 2100: popupa1 is 2100, popupa2 is
    // 2101.
    for (int32_t i = 0; i < 2; ++i) {
        BitmapHandle handle = nullptr;
        const std::string name = "qvr3::Frame.popupa" + std::to_string(i + 1);
        ASSERT_TRUE(params.GetBitmapHandle(name, &handle)) << name;
        EXPECT_EQ(handle, fxsuite::FindModuleBitmap(2100 + i)) << name;
    }
    auto update = [&effect](int32_t skip) {
        UpdateRequest request{nullptr, 0, 1.0, 1, skip, {0, 0, 0}};
        return effect.UpdateParameters(&request);
    };
    params.SetInt("qvr3::Frame.slider1val", 70, false);
    EXPECT_EQ(update(1), 0);
    // The skipped update left the stored 70 unread; 40 is the default the settings were
    // constructed with.
    EXPECT_EQ(effect.Amount(), 40);
    EXPECT_EQ(effect.prepared, 0);
    EXPECT_EQ(update(0), 0);
    EXPECT_EQ(effect.Amount(), 70);
    EXPECT_EQ(effect.prepared, 1);
    // Two things change at once: 250 lies above the maximum of 100, and the popup's value is gone.
    // The missing popup fails the whole read, so the amount stays 70 and the step count stays 1.
    params.SetInt("qvr3::Frame.slider1val", 250, false);
    params.RemoveParam("qvr3::Frame.popup");
    EXPECT_EQ(update(0), 16);
    EXPECT_EQ(effect.Amount(), 70);
    EXPECT_EQ(effect.prepared, 1);
    // With the popup back the read succeeds, and the 250 still in the store is taken to 100.
    params.SetInt("qvr3::Frame.popup", 1, false);
    EXPECT_EQ(update(0), 0);
    EXPECT_EQ(effect.Amount(), 100);
    EXPECT_EQ(effect.prepared, 2);
}

}  // namespace
}  // namespace qvr3
