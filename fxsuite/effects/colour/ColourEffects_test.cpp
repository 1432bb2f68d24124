// Checks every registered colour effect against the frame: it is made by
// its class name, its description validates, SetDefaults writes what the
// description gives, its texts and pictures exist, and it refuses images
// its kernels cannot serve.
#include "ColourEffects.h"

#include "BrillianceWarmth.h"
#include "BurntSienna.h"
#include "BWConversion.h"
#include "Colorize.h"
#include "ColorStylizer.h"
#include "ColourEffect.h"
#include "ContrastColorRange.h"
#include "ContrastOnly.h"
#include "params/DynamicParameters.h"
#include "Foliage.h"
#include "IndianSummer.h"
#include "host/services/IPMHost.h"
#include "host/effect/ModuleInterface.h"
#include "host/effect/ModuleTexts.h"
#include "Polarization.h"
#include "ReflectorEffects.h"
#include "RemoveColorCast.h"
#include "SkylightFilter.h"
#include "imaging/pixels/testing/TestImages.h"
#include "testing/UiDescriptionValidator.h"
#include "WhiteNeutralizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <iterator>
#include <string>
#include <typeinfo>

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
        for (const std::string& m : CompareDefaults(report, [&](const std::string&name, int32_t*out) {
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

// Each effect's description text, as the host receives it, byte for byte
// the one recorded in testing/descriptions/<class>.xml.
TEST(ColourEffectsTest, DescriptionsAreTheRecordedTexts)
{
    EffectRegistrar registrar(ColourEffectRegistrations());
    for (const EffectRegistration* registration : ColourEffectRegistrations()) {
        const std::string cls = registration->className;
        SCOPED_TRACE(cls);
        DynamicParametersHostIPM params;
        IPMHost host{nullptr, cls, &params};
        IPMEffectInterface* record = CreateEffect(host.GetInterface(), cls.c_str());
        ASSERT_NE(record, nullptr);
        const char* text = nullptr;
        ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
        ASSERT_NE(text, nullptr);
        const std::string path = std::string(FX_COLOUR_DESCRIPTIONS_DIR) + "/" + cls.substr(6) + ".xml";
        std::ifstream file(path, std::ios::binary);
        ASSERT_TRUE(file) << path;
        std::ostringstream recorded;
        recorded << file.rdbuf();
        EXPECT_EQ(text, recorded.str());
        record->Release(record);
    }
}

// The fourteen colour effects by the class names hosts ask for, each with
// the class that name must make. Stated here, not taken from the list, so a
// class dropped from the list, a misspelt name or a name bound to another
// class's factory fails.
struct FamilyMember {
    const char* className;
    const std::type_info& type;
};
const FamilyMember kFamily[] = {
    {"qvr3::BrillianceWarmth", typeid(BrillianceWarmth)}, {"qvr3::BurntSienna", typeid(BurntSienna)},
    {"qvr3::BWConversion", typeid(BWConversion)},         {"qvr3::Colorize", typeid(Colorize)},
    {"qvr3::ColorStylizer", typeid(ColorStylizer)},       {"qvr3::ContrastColorRange", typeid(ContrastColorRange)},
    {"qvr3::ContrastOnly", typeid(ContrastOnly)},         {"qvr3::Foliage", typeid(Foliage)},
    {"qvr3::IndianSummer", typeid(IndianSummer)},         {"qvr3::Polarization", typeid(Polarization)},
    {"qvr3::ReflectorEffects", typeid(ReflectorEffects)}, {"qvr3::RemoveColorCast", typeid(RemoveColorCast)},
    {"qvr3::SkylightFilter", typeid(SkylightFilter)},     {"qvr3::WhiteNeutralizer", typeid(WhiteNeutralizer)},
};

// Each listed name is made through the module record with its own class and
// answers a description, and none of the fourteen is missing from the list.
TEST(ColourEffectsByNameTest, EveryColourEffectIsListedAndCreatedByItsClassName)
{
    const auto listed = ColourEffectRegistrations();
    EffectRegistrar registrar(listed);
    auto expectCreated = [](const char* name, const std::type_info* type) {
        DynamicParametersHostIPM params;
        IPMHost host{nullptr, name, &params};
        IPMEffectInterface* record = GetModuleInterface()->CreateEffect(host.GetInterface(), name);
        ASSERT_NE(record, nullptr) << name << " cannot be created by its class name";
        const IPMEffectObject& effect = *record->context;
        EXPECT_NE(dynamic_cast<const ColourEffect*>(&effect), nullptr) << name;
        if (type) {
            EXPECT_TRUE(typeid(effect) == *type) << name << " makes " << typeid(effect).name();
        }
        const char* text = nullptr;
        EXPECT_EQ(record->QueryUIDescription(record, &text), 0) << name;
        EXPECT_NE(text, nullptr) << name;
        record->Release(record);
    };

    for (const EffectRegistration* r : listed) {
        const auto member = std::find_if(std::begin(kFamily), std::end(kFamily), [&](const FamilyMember& m) {
            return std::string(m.className) == r->className;
        });
        EXPECT_TRUE(member != std::end(kFamily)) << r->className << " is not a colour effect";
        expectCreated(r->className, member != std::end(kFamily) ? &member->type : nullptr);
    }
    for (const FamilyMember& m : kFamily) {
        const bool inList = std::any_of(listed.begin(), listed.end(), [&](const EffectRegistration* r) {
            return std::string(r->className) == m.className;
        });
        EXPECT_TRUE(inList) << m.className << " is missing from the colour effect list";
    }
}

}  // namespace
}  // namespace qvr3
