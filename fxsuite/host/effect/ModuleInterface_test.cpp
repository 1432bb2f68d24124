/*
 * Checks the module's record, effect creation by class name and the built-in localization text.
 * Registrations are made inside each test through a scoped EffectRegistrar, so what the registry
 * holds depends on which registrar is alive at that moment. The text tests fetch the XML as a host
 * would, length first and copy second, and load it into a LocalizationTable to check the texts
 * that come out.
 */
#include "ModuleInterface.h"

#include "params/DynamicParameters.h"
#include "host/services/IPMHost.h"
#include "localization/LocalizationTable.h"
#include "ModuleTexts.h"
#include "testing/TestPassThroughEffect.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

TEST(ModuleInterfaceTest, RecordsCarryTheirVersionsAndTexts)
{
    const ModuleInterface* module = GetModuleInterface();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->version, 2);
    VendorRecord* vendor = module->GetVendorRecord();
    ASSERT_EQ(vendor, GetVendorRecord());
    EXPECT_EQ(vendor->version, 2);
    EXPECT_STREQ(vendor->maker, "Zel Software Inc.");
    EXPECT_STREQ(vendor->aboutMenuKey, "@zelQV.aboutMenu");
    module->BringToFront(nullptr);
}

// The host is given the address of params, so params must stay declared before it: members are
// built in order and destroyed in reverse. The class name handed to the host becomes the prefix of
// each parameter key.
class CreateEffectTest : public ::testing::Test {
protected:
    DynamicParametersHostIPM params;
    IPMHost host{nullptr, "qvr3::Fog", &params};
};

TEST_F(CreateEffectTest, MatchesTheClassNameExactlyAndRunsSetDefaults)
{
    const ModuleInterface* module = GetModuleInterface();
    // Asked before a registrar exists, so the search has no node to visit.
    EXPECT_EQ(module->CreateEffect(host.GetInterface(), "qvr3::Fog"), nullptr) << "empty registry";

    const EffectRegistration fog{"qvr3::Fog", &qvr3::TestPassThrough::Create};
    const EffectRegistration* list[] = {&fog};
    EffectRegistrar registrar(list);

    // Near misses of the one registered name: other case, one letter short, a trailing space, no
    // namespace, an unregistered class and an empty name. A prefix or case-blind comparison would
    // let some of them through.
    for (const char* name : {"qvr3::fog", "QVR3::Fog", "qvr3::Fo", "qvr3::Fog ", "Fog", "qvr3::FilmTypeDesigner", ""})
        EXPECT_EQ(module->CreateEffect(host.GetInterface(), name), nullptr) << name;
    EXPECT_EQ(module->CreateEffect(host.GetInterface(), nullptr), nullptr);

    IPMEffectInterface* effect = module->CreateEffect(host.GetInterface(), "qvr3::Fog");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->version, 3);
    // The cast holds because the factory registered above makes a TestPassThrough, whatever the
    // class name says.
    EXPECT_EQ(static_cast<qvr3::TestPassThrough*>(effect->context)->defaultsRuns, 1);
    // The value arrives under the host's class name plus a dot and the key, which shows that
    // SetDefaults wrote through the host record.
    EXPECT_EQ(params.GetIntOrZero("qvr3::Fog.slider1val"), 50);
    // CreateEffect hands the effect over to its caller, who gives it back through the record's own
    // Release entry.
    effect->Release(effect);
}

IPMEffectObject* FailingFactory(IPMHostInterface*) { return nullptr; }

IPMEffectObject* ThrowingFactory(IPMHostInterface*) { throw std::bad_alloc(); }

// Covers both ways a factory can fail. The exception has to stop inside CreateEffect, since the
// caller expects a null record and catches nothing.
TEST_F(CreateEffectTest, AFactoryThatCannotMakeTheEffectGivesNull)
{
    const EffectRegistration failing{"qvr3::Ink", &FailingFactory};
    const EffectRegistration throwing{"qvr3::Pastel", &ThrowingFactory};
    const EffectRegistration* list[] = {&failing, &throwing};
    EffectRegistrar registrar(list);
    EXPECT_EQ(CreateEffect(host.GetInterface(), "qvr3::Ink"), nullptr);
    EXPECT_EQ(CreateEffect(host.GetInterface(), "qvr3::Pastel"), nullptr);
}

// ---- built-in texts ---------------------------------------------------------------

std::string ModuleText()
{
    uint32_t length = 0;
    GetModuleLocalization(nullptr, &length, nullptr);
    // The length counts the terminator, so the string is made one character too long and pop_back
    // drops the copied zero. The filler is a character other than zero, so a copy that stopped
    // short would leave visible bytes behind.
    std::string text(length, '\x7f');
    GetModuleLocalization(text.data(), &length, nullptr);
    text.pop_back();
    return text;
}

TEST(ModuleLocalizationTest, LengthThenCopyWithinTheGivenBytes)
{
    uint32_t length = 0;
    const char* prefix = nullptr;
    EXPECT_EQ(GetModuleLocalization(nullptr, &length, &prefix), 0);
    EXPECT_STREQ(prefix, "@zelQV");
    const std::string expected = BuildModuleLocalizationXml();
    ASSERT_EQ(length, expected.size() + 1);

    // One byte more than the text needs: the last '#' is a guard that must survive the copy.
    std::vector<char> whole(length + 1, '#');
    prefix = nullptr;
    EXPECT_EQ(GetModuleLocalization(whole.data(), &length, &prefix), 0);
    EXPECT_STREQ(prefix, "@zelQV");
    EXPECT_EQ(std::string(whole.data()), expected);
    EXPECT_EQ(whole[length], '#');

    // With a length of 10, bytes 0 to 9 are written and byte 10 keeps its '#'. The result is not
    // terminated, hence the explicit count when the string is built from it.
    std::vector<char> shorter(20, '#');
    uint32_t shortLength = 10;
    GetModuleLocalization(shorter.data(), &shortLength, nullptr);
    EXPECT_EQ(std::string(shorter.data(), 10), expected.substr(0, 10));
    EXPECT_EQ(shorter[10], '#') << "nothing past the given length, no terminator of its own";

    // Without a length the call returns before it touches the buffer.
    EXPECT_EQ(GetModuleLocalization(shorter.data(), nullptr, nullptr), 0);
}

// The English name of a display key: its words split at capitals, with the
// five names the product spells its own way.
std::string ExpectedEnglishName(const std::string& key)
{
    // Hyphens and slashes cannot be derived from capitals, and "BWConversion" would not be split
    // at all, as its C follows another capital.
    static const std::map<std::string, std::string> kSpelled = {
        {"BiColorFilters", "Bi-Color Filters"},           {"BiColorUserDefined", "Bi-Color User Defined"},
        {"BrillianceWarmth", "Brilliance/Warmth"},        {"BWConversion", "B/W Conversion"},
        {"DarkenLightenCenter", "Darken/Lighten Center"},
    };
    if (auto found = kSpelled.find(key); found != kSpelled.end())
        return found->second;
    std::string words;
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        // A space goes in only where a capital follows a small letter: "OldPhoto" becomes "Old
        // Photo". The casts are needed because the character functions are undefined for negative
        // values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            std::islower(static_cast<unsigned char>(key[i - 1])))
            words += ' ';
        // The first letter is raised for the key "sunshine", which the effect table spells in
        // lower case while its name is "Sunshine".
        words += i == 0 ? char(std::toupper(static_cast<unsigned char>(c))) : c;
    }
    return words;
}

TEST(ModuleLocalizationTest, EveryEffectHasItsDisplayNameInEveryRegion)
{
    const std::string xml = ModuleText();
    const struct {
        const char* language;
        const char* region;
    } regions[] = {{"en", "us"}, {"de", "de"}, {"fr", "fr"}, {"es", "es"}, {"ja", "jp"}, {"ko", "kr"}};
    for (const auto& region : regions) {
        LocalizationTable table(region.language, region.region, true);
        ASSERT_TRUE(table.AddXml(xml, "@zelQV"));
        for (const char* className : EffectClassOrder()) {
            const std::string displayKey = ModuleEffectRecord(className)->displayKey;
            // The expected name comes from the display key, not the class name, because the two
            // can differ: qvr3::FilmEffectsFT has the key FilmEffects and the name "Film Effects".
            const std::string key = displayKey.substr(std::strlen("@zelQV.filtername."));
            EXPECT_EQ(table.LookupText(displayKey), ExpectedEnglishName(key)) << displayKey << " " << region.language;
        }
    }
}

TEST(ModuleLocalizationTest, SharedGroupsAndRegisteredEffectsTexts)
{
    // The table is declared outside the block below, so its lookups run after the registrar is
    // gone and show that it keeps the loaded texts.
    LocalizationTable english("en", "us", true);
    const EffectRegistration twin = qvr3::kTestPassThroughRegistration;
    {
        // Two classes handing the same group: it is emitted once.
        const EffectRegistration* list[] = {&qvr3::kTestPassThroughRegistration, &twin};
        EffectRegistrar registrar(list);
        const std::string xml = ModuleText();
        std::size_t count = 0;
        // Counts keys only, as the display text "Test Pass-Through" does not contain the searched
        // word.
        for (std::size_t at = xml.find("TestPassThrough"); at != std::string::npos;
             at = xml.find("TestPassThrough", at + 1))
            ++count;
        EXPECT_EQ(count, 1u);
        ASSERT_TRUE(english.AddXml(xml, "@zelQV"));
    }
    EXPECT_EQ(english.LookupText("@zelQV.filtername.TestPassThrough"), "Test Pass-Through");
    EXPECT_EQ(english.LookupText("@zelQV.AdvancedTab.SliderProtectShadows"), "Protect Shadows");
    EXPECT_EQ(english.LookupText("@zelQV.Tab.Advanced"), "Advanced");
    EXPECT_EQ(english.LookupText("@zelQV.aboutMenu"), "About Tintora 3.0 Omnia...");

    LocalizationTable german("de", "de", true);
    // This text is built with no registrar alive, so it holds the module's shared texts but not
    // those of the test effect. A lookup that finds nothing answers the key itself.
    ASSERT_TRUE(german.AddXml(ModuleText(), "@zelQV"));
    EXPECT_EQ(german.LookupText("@zelQV.AdvancedTab.SliderProtectHighlights"), "Lichter schützen");
    EXPECT_EQ(german.LookupText("@zelQV.filtername.TestPassThrough"), "@zelQV.filtername.TestPassThrough")
        << "an unregistered effect brings no texts";
}

// A key two effects each hand with their own texts (a shared tooltip) is
// emitted once.
TEST(ModuleLocalizationTest, AKeyTwoEffectsHandIsEmittedOnce)
{
    // First.Label sits beside the shared key to show that dropping a duplicate key does not drop
    // the rest of its group.
    static constexpr BuiltinText kFirst[] = {{"Shared.Tip", "Shared tip text", "", "", "", "", ""},
                                             {"First.Label", "First label", "", "", "", "", ""}};
    static constexpr BuiltinText kSecond[] = {{"Shared.Tip", "Shared tip text", "", "", "", "", ""}};
    // Copies, so that texts and class names can be replaced without changing the shared
    // registration.
    EffectRegistration first = qvr3::kTestPassThroughRegistration;
    EffectRegistration second = qvr3::kTestPassThroughRegistration;
    first.texts = kFirst;
    second.texts = kSecond;
    // Any two classes of the module.
    first.className = "qvr3::PaperToner";
    second.className = "qvr3::Solarization";
    const EffectRegistration* list[] = {&first, &second};
    EffectRegistrar registrar(list);
    const std::string xml = ModuleText();
    const std::size_t at = xml.find("Shared tip text");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(xml.find("Shared tip text", at + 1), std::string::npos);
    EXPECT_NE(xml.find("First label"), std::string::npos);
}

}  // namespace

}  // namespace fxsuite
