// Checks every registered colour effect against the frame: it is made by
// its class name, its description validates, SetDefaults writes what the
// description gives, its texts and pictures exist, and it refuses images
// its kernels cannot serve.
#include "ColourEffects.h"

#include "ColourEffect.h"
#include "DynamicParameters.h"
#include "IPMHost.h"
#include "ModuleInterface.h"
#include "ModuleTexts.h"
#include "TestImages.h"
#include "UiDescriptionValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace qvr3 {
namespace {

TEST(ColourEffectsTest, EveryRegisteredEffectFollowsTheFrame)
{
    EffectRegistrar registrar(ColourEffectRegistrations());
    ASSERT_EQ(registrar.GetCount(), ColourEffectRegistrations().size());
    for (const EffectRegistration* registration : ColourEffectRegistrations()) {
        const std::string cls = registration->className;
        SCOPED_TRACE(cls);
        ASSERT_NE(ModuleEffectRecord(cls.c_str()), nullptr);
        DynamicParametersHostIPM params;
        IPMHost host{nullptr, cls, &params};
        IPMEffectInterface* record = CreateEffect(host.GetInterface(), cls.c_str());
        ASSERT_NE(record, nullptr);
        ASSERT_NE(dynamic_cast<ColourEffect*>(record->context), nullptr);

        const char* text = nullptr;
        ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
        const UiDescriptionReport report = ValidateUiDescription(text);
        for (const std::string& e : report.errors)
            ADD_FAILURE() << e;
        for (const std::string& m : CompareDefaults(report, [&](const std::string& name, int32_t* out) {
                 int value = 0;
                 const bool found = params.GetInt(wxString(cls) + "." + name, &value);
                 *out = value;
                 return found;
             }))
            ADD_FAILURE() << m;
        for (const std::string& key :
             MissingTextKeys(report, kModuleTextPrefix, {ModuleCommonTexts(), registration->texts}))
            ADD_FAILURE() << "no text for " << key;
        for (const std::string& image : report.imageNames) {
            BitmapHandle handle = nullptr;
            EXPECT_TRUE(params.GetBitmapHandle(wxString(cls) + "." + image, &handle) && handle) << image;
        }

        UpdateRequest update{nullptr, 0, 1.0, 1, 0, {0, 0, 0}};
        EXPECT_EQ(record->UpdateParameters(record, &update), 0);
        ImagePtr cmyk = MakeImage(kIPMImageCMYK, 1, 2, 2);
        ImagePtr rgb = MakeImage(kIPMImageRGB, 1, 2, 2);
        ProcessRequest process{cmyk.get(), rgb.get(), {0, 0, 2, 2}, 1.0, kProcessModeTile, 0};
        EXPECT_EQ(record->Process(record, &process), 83);
        record->Release(record);
    }
}

// The colour family as the module's interface offers it: each effect in the
// list is made by its class name through the module record. Effects not yet
// in the list are reported, not failed.
TEST(ColourEffectsByNameTest, EveryListedColourEffectIsCreatedByItsClassName)
{
    constexpr const char* kFamily[] = {
        "qvr3::BrillianceWarmth", "qvr3::BurntSienna",      "qvr3::BWConversion",       "qvr3::Colorize",
        "qvr3::ColorStylizer",    "qvr3::ContrastColorRange", "qvr3::ContrastOnly",     "qvr3::Foliage",
        "qvr3::IndianSummer",     "qvr3::Polarization",     "qvr3::ReflectorEffects",   "qvr3::RemoveColorCast",
        "qvr3::SkylightFilter",   "qvr3::WhiteNeutralizer",
    };
    const auto listed = ColourEffectRegistrations();
    for (const EffectRegistration* r : listed)
        EXPECT_NE(std::find_if(std::begin(kFamily), std::end(kFamily),
                               [&](const char* name) { return std::string(name) == r->className; }),
                  std::end(kFamily))
            << r->className << " is not a colour effect";

    EffectRegistrar registrar(listed);
    std::string missing;
    for (const char* name : kFamily) {
        const bool inList = std::any_of(listed.begin(), listed.end(),
                                        [&](const EffectRegistration* r) { return std::string(r->className) == name; });
        DynamicParametersHostIPM params;
        IPMHost host{nullptr, name, &params};
        IPMEffectInterface* record = GetModuleInterface()->CreateEffect(host.GetInterface(), name);
        if (!inList) {
            EXPECT_EQ(record, nullptr) << name;
            missing += std::string(" ") + name;
        } else {
            ASSERT_NE(record, nullptr) << name;
            EXPECT_NE(dynamic_cast<ColourEffect*>(record->context), nullptr) << name;
            const char* text = nullptr;
            EXPECT_EQ(record->QueryUIDescription(record, &text), 0) << name;
            EXPECT_NE(text, nullptr) << name;
        }
        if (record)
            record->Release(record);
    }
    if (!missing.empty())
        std::printf("colour effects not in the list yet:%s\n", missing.c_str());
}

}  // namespace
}  // namespace qvr3
