// The colour family's list: every colour effect is on it, made by its
// class name with its own class.
#include "ColourEffects.h"

#include "effects/frame/KernelEffect.h"
#include "params/DynamicParameters.h"
#include "host/services/IPMHost.h"
#include "host/effect/ModuleInterface.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

namespace qvr3 {
namespace {

// The name of an object's own class, as written in the source.
std::string ClassOf(const IPMEffectObject& object)
{
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? name.get() : typeid(object).name();
}

// Each listed name makes, through the module record, an object of the class
// of that name (so a misspelt name or a name bound to another class's
// factory fails) that answers a description. Each effect's recorded
// description is of a listed class, so a class dropped from the list fails
// here as well as in its own tests, which make it from the list.
TEST(ColourEffectsByNameTest, EveryColourEffectIsListedAndCreatedByItsClassName)
{
    const auto listed = ColourEffectRegistrations();
    EffectRegistrar registrar(listed);
    std::set<std::string> names;
    for (const EffectRegistration* r : listed) {
        const char* name = r->className;
        EXPECT_TRUE(names.insert(name).second) << name << " is listed twice";
        DynamicParametersHostIPM params;
        IPMHost host{nullptr, name, &params};
        IPMEffectInterface* record = GetModuleInterface()->CreateEffect(host.GetInterface(), name);
        ASSERT_NE(record, nullptr) << name << " cannot be created by its class name";
        const IPMEffectObject& effect = *record->context;
        EXPECT_NE(dynamic_cast<const KernelEffect*>(&effect), nullptr) << name;
        EXPECT_EQ(ClassOf(effect), name);
        const char* text = nullptr;
        EXPECT_EQ(record->QueryUIDescription(record, &text), 0) << name;
        EXPECT_NE(text, nullptr) << name;
        record->Release(record);
    }

    size_t described = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(FX_COLOUR_DESCRIPTIONS_DIR))) {
        if (entry.path().extension() != ".xml")
            continue;
        ++described;
        EXPECT_TRUE(names.count("qvr3::" + entry.path().stem().string()))
            << entry.path().filename() << " is recorded, but its effect is missing from the colour effect list";
    }
    EXPECT_GT(described, 0u);
}

}  // namespace
}  // namespace qvr3
