/*
 * Runs MirrorProtectSliders through a small effect whose host keeps its parameters in a store the
 * tests can read and write. A test sets a value in the store, passes a matching ParameterChange to
 * the effect and looks up what the handler left behind. The effect forwards its changes to the
 * function under test and counts the resets that reach it.
 */
#include "SliderMirroring.h"

#include "params/DynamicParameters.h"
#include "host/services/IPMHost.h"

#include <gtest/gtest.h>

namespace qvr3 {
namespace {

class MirroringEffect : public EffectBase {
public:
    explicit MirroringEffect(IPMHostInterface* host) : EffectBase(host, true) {}
    int32_t SetDefaults() override
    {
        // Counted so that a test can tell a reset that ran from values that merely ended up at 0.
        ++resets;
        for (const char* name : {"slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2"})
            Host().SetInt(name, 0);
        return 0;
    }
    int32_t ParameterChanged(ParameterChange* change) override { return MirrorProtectSliders(*this, change); }
    int32_t GetUIDescription(const char** out) override
    {
        *out = "";
        return 0;
    }
    int resets = 0;
};

class SliderMirroringTest : public ::testing::Test {
protected:
    // The effect uses bare names such as "slider1adv"; the store holds them under the host's name,
    // as "qvr3::M.slider1adv".
    void Set(const char* key, int value) { params.SetInt(wxString("qvr3::M.") + key, value, false); }
    int Get(const char* key) const { return params.GetIntOrZero(wxString("qvr3::M.") + key); }
    bool Has(const char* key) const { return params.GetParam(wxString("qvr3::M.") + key) != nullptr; }

    // Declaration order matters: the host takes the address of params and the effect takes the
    // host's interface, so each must be built after the one it uses.
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, "qvr3::M", &params};
    MirroringEffect effect{host.GetInterface()};
};

TEST_F(SliderMirroringTest, EachProtectSliderCarriesItsTwin)
{
    const struct {
        const char* changed;
        const char* twin;
    } cases[] = {
        {"slider1adv", "slider1adv_2"},
        {"slider1adv_2", "slider1adv"},
        {"slider2adv", "slider2adv_2"},
        {"slider2adv_2", "slider2adv"},
    };
    int32_t value = 10;
    for (const auto& c : cases) {
        // A fresh value for each case: the second expects 12 in "slider1adv", which still holds 11
        // from the first, so a leftover cannot pass.
        ++value;
        Set(c.changed, value);
        ParameterChange change{c.changed, nullptr, &value};
        EXPECT_EQ(effect.ParameterChanged(&change), 0);
        EXPECT_EQ(Get(c.twin), value) << c.changed;
    }
}

TEST_F(SliderMirroringTest, OtherNamesWriteNothingAndResetRunsTheDefaults)
{
    int32_t value = 44;
    ParameterChange other{"slider1val", nullptr, &value};
    EXPECT_EQ(effect.ParameterChanged(&other), 0);
    // Presence is tested instead of the value, since a twin wrongly written as 0 would look like
    // an absent one.
    for (const char* name : {"slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2"})
        EXPECT_FALSE(Has(name)) << name;

    Set("slider1adv", 30);
    Set("slider1adv_2", 30);
    // A reset carries no value; the base handler answers it by running SetDefaults, which takes
    // both sliders from 30 to 0.
    ParameterChange reset{"Reset", nullptr, nullptr};
    EXPECT_EQ(effect.ParameterChanged(&reset), 0);
    EXPECT_EQ(effect.resets, 1);
    EXPECT_EQ(Get("slider1adv"), 0);
    EXPECT_EQ(Get("slider1adv_2"), 0);
}

}  // namespace
}  // namespace qvr3
