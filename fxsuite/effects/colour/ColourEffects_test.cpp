// The colour family's list: every colour effect is on it, made by its
// class name with its own class.
#include "ColourEffects.h"

#include "BrillianceWarmth.h"
#include "BurntSienna.h"
#include "BWConversion.h"
#include "Colorize.h"
#include "ColorStylizer.h"
#include "effects/frame/KernelEffect.h"
#include "ContrastColorRange.h"
#include "ContrastOnly.h"
#include "params/DynamicParameters.h"
#include "Foliage.h"
#include "IndianSummer.h"
#include "host/services/IPMHost.h"
#include "host/effect/ModuleInterface.h"
#include "Polarization.h"
#include "ReflectorEffects.h"
#include "RemoveColorCast.h"
#include "SkylightFilter.h"
#include "WhiteNeutralizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <typeinfo>

namespace qvr3 {
namespace {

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
        EXPECT_NE(dynamic_cast<const KernelEffect*>(&effect), nullptr) << name;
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
