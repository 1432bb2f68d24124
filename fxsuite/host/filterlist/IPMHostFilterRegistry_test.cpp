/*
 * Runs the registry against a pass-through effect registered under chosen class names, so that no
 * real effect is needed. A test registers its effects first, because LoadModule makes entries from
 * what is registered at that moment, then reads a list file where it needs one, loads and queries.
 * The fixture shares one parameter set with the registry, which lets a test plant a value and see
 * that creating an effect leaves it alone.
 */
#include "IPMHostFilterRegistry.h"

#include "ControlPointType.h"
#include "params/DynamicParameters.h"
#include "host/filterobject/IPMFilterObject.h"
#include "host/services/IPMHost.h"
#include "localization/LocalizationTable.h"
#include "host/effect/testing/TestPassThroughEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <span>
#include <vector>

namespace fxsuite {

namespace {

// Registers the named module classes (every one without names), each made as
// the pass-through effect.
class Registered {
public:
    explicit Registered(std::vector<const char*> names = {})
    {
        if (names.empty())
            names.assign(EffectClassOrder().begin(), EffectClassOrder().end());
        for (const char* name : names)
            registrations_.push_back({name, &qvr3::TestPassThrough::Create});
        // The addresses are taken in a second loop because push_back can move the records while
        // the vector grows.
        for (const EffectRegistration& r : registrations_)
            pointers_.push_back(&r);
        registrar_ = std::make_unique<EffectRegistrar>(pointers_);
    }

private:
    // Members are destroyed in reverse order, so the registrar goes before the pointers and
    // records it was given.
    std::vector<EffectRegistration> registrations_;
    std::vector<const EffectRegistration*> pointers_;
    std::unique_ptr<EffectRegistrar> registrar_;
};

const wxString kData = wxString(FX_TEST_DATA_DIR) + "/filterlist";

class FilterRegistryTest : public ::testing::Test {
protected:
    // The localization table is reached through free functions, not through the fixture, so one
    // left behind would carry its language into the next test.
    void TearDown() override { DestroyLocalizationTable(); }
    std::vector<wxString> List()
    {
        std::vector<wxString> names;
        registry.ListFilterNames(&names);
        return names;
    }

    // Declared before the registry, which keeps a pointer to it, and so destroyed after it.
    DynamicParametersHostIPM params;
    IPMHostFilterRegistry registry{nullptr, &params, IPMSize{640, 480}, IPMRect{10, 20, 300, 200}, 10};
};

TEST_F(FilterRegistryTest, WithoutListEveryEffectIsOfferedByDisplayName)
{
    CreateLocalizationTable("en", "US", false);
    Registered all;
    // The failed read leaves the filter list empty, and an empty list admits every effect.
    EXPECT_FALSE(registry.ReadConfigXML(kData + "/empty"));
    ASSERT_EQ(registry.LoadModule("", true), IPMHostFilterRegistry::kLoaded);
    // With three classes registered, the first would get index 2 and the last index 0.
    const std::span<const char* const> order = EffectClassOrder();
    ASSERT_EQ(registry.GetFilterCount(), int(order.size()));
    // The list's head, the last class registered, is made first.
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(registry.GetFilterIndex(order[i]), int(order.size() - 1 - i)) << order[i];
    EXPECT_EQ(registry.GetDisplayName("qvr3::BWConversion"), "B/W Conversion");

    // Every class once, sorted by display name.
    const std::vector<wxString> first = List();
    EXPECT_EQ(std::set<wxString>(first.begin(), first.end()), std::set<wxString>(order.begin(), order.end()));
    // The sets above hide a name listed twice; the sizes show it.
    ASSERT_EQ(first.size(), order.size());
    for (size_t i = 1; i < first.size(); ++i)
        EXPECT_LE(registry.GetDisplayName(first[i - 1]).compare(registry.GetDisplayName(first[i])), 0) << i;
    EXPECT_EQ(List(), first) << "the second call reads the stored order";
    EXPECT_EQ(registry.GetFilterList(), first);
}

TEST_F(FilterRegistryTest, EffectsSharingADisplayNameAreEachListedOnce)
{
    // Two effects share a display key, so only the class name can order them.
    static constexpr EffectRecord kB = {nullptr, "qvr3::TwinB", "@zelQV.filtername.Twin", "Tintora 3.0", 2};
    static constexpr EffectRecord kA = {nullptr, "qvr3::TwinA", "@zelQV.filtername.Twin", "Tintora 3.0", 2};
    static constexpr EffectRecord kC = {nullptr, "qvr3::Alone", "@zelQV.filtername.Alpha", "Tintora 3.0", 2};
    const EffectRegistration b{"qvr3::TwinB", &qvr3::TestPassThrough::Create, {}, &kB};
    const EffectRegistration a{"qvr3::TwinA", &qvr3::TestPassThrough::Create, {}, &kA};
    const EffectRegistration c{"qvr3::Alone", &qvr3::TestPassThrough::Create, {}, &kC};
    // The module's list runs from the last registered to the first: TwinA, Alone, TwinB. That
    // differs from the expected order, so the test passes only if the names are sorted.
    const EffectRegistration* list[] = {&b, &c, &a};
    EffectRegistrar registrar(list);
    ASSERT_EQ(registry.LoadModule("", true), 0);
    EXPECT_EQ(List(), (std::vector<wxString>{"qvr3::Alone", "qvr3::TwinA", "qvr3::TwinB"}));
}

TEST_F(FilterRegistryTest, FilterListNarrowsAndOrders)
{
    Registered some({"qvr3::Ink", "qvr3::Pastel", "qvr3::Fog", "qvr3::Flux"});
    EXPECT_TRUE(registry.ReadConfigXML(kData + "/ordered"));
    ASSERT_EQ(registry.LoadModule("", true), 0);
    // The list file names Fog twice, but the map holds one entry per class: two entries here,
    // three names in the list below.
    EXPECT_EQ(registry.GetFilterCount(), 2);
    EXPECT_TRUE(registry.HasFilter("qvr3::Fog"));
    EXPECT_TRUE(registry.HasFilter("qvr3::Ink"));
    EXPECT_FALSE(registry.HasFilter("qvr3::Flux"));
    // The list's order holds; a name twice is offered twice, an unknown one never.
    EXPECT_EQ(List(), (std::vector<wxString>{"qvr3::Fog", "qvr3::Ink", "qvr3::Fog"}));
}

TEST_F(FilterRegistryTest, ListOfUnknownNamesMakesNoEntry)
{
    Registered some({"qvr3::Flux"});
    EXPECT_TRUE(registry.ReadConfigXML(kData + "/ordered"));
    ASSERT_EQ(registry.LoadModule("", true), 0);
    // A list that matches nothing must not fall back to offering every effect, as having no list
    // does.
    EXPECT_EQ(registry.GetFilterCount(), 0);
    EXPECT_TRUE(List().empty());
}

TEST_F(FilterRegistryTest, ListFileFollowsTheTableLanguage)
{
    Registered some({"qvr3::Ink", "qvr3::Pastel", "qvr3::Fog"});
    // The table has to exist before ReadConfigXML, which picks the list by the table's language.
    CreateLocalizationTable("de", "DE", true);
    EXPECT_TRUE(registry.ReadConfigXML(kData + "/languages"));
    ASSERT_EQ(registry.LoadModule("", true), 0);
    EXPECT_EQ(List(), std::vector<wxString>{"qvr3::Fog"});
}

TEST_F(FilterRegistryTest, NoFolderNoFileAndNoLoad)
{
    Registered some({"qvr3::Fog"});
    EXPECT_FALSE(registry.ReadConfigXML(""));
    EXPECT_FALSE(registry.ReadConfigXML(kData + "/nolist"));
    EXPECT_TRUE(registry.GetFilterList().empty());
    // Success here means only that nothing went wrong: no entry is made and the module stays null.
    EXPECT_EQ(registry.LoadModule("", false), 0);
    EXPECT_EQ(registry.GetFilterCount(), 0);
    EXPECT_EQ(registry.GetModule(), nullptr);
    // The same registry can load later, and as both reads left the list empty, Fog is let in.
    ASSERT_EQ(registry.LoadModule("", true), 0);
    EXPECT_EQ(registry.GetFilterCount(), 1);
}

TEST_F(FilterRegistryTest, PartsAreMadeOnFirstUseAndKeepEarlierValues)
{
    Registered some({"qvr3::Fog", "qvr3::Ink"});
    ASSERT_EQ(registry.LoadModule("", true), 0);
    // The count covers all live pass-through effects, so the test compares with its starting
    // value.
    const int live = qvr3::TestPassThrough::LiveCount();
    // Set before the effect exists, like a value read back from the host; creating the effect must
    // not replace it with the default.
    params.SetInt("qvr3::Fog.slider1val", 70, false);

    IPMHostFilterEntry* fog = registry.GetEntry("qvr3::Fog");
    ASSERT_NE(fog, nullptr);
    // LoadModule makes bare entries, so there is no host number before the first use.
    EXPECT_EQ(fog->GetHostNumber(), -1);
    IPMEffectInterface* effect = registry.GetEffectInterface("qvr3::Fog");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(registry.GetEffectInterface("qvr3::Fog"), effect);
    EXPECT_EQ(qvr3::TestPassThrough::LiveCount(), live + 1);
    EXPECT_EQ(params.GetIntOrZero("qvr3::Fog.slider1val"), 70) << "a value read back before stays";
    EXPECT_TRUE(params.GetParam("qvr3::Fog.slider1adv") != nullptr) << "new parameters get their defaults";
    EXPECT_EQ(fog->GetHostNumber(), 0);
    EXPECT_EQ(fog->GetHost()->GetFilterName(), "qvr3::Fog");

    // Asking for the filter object alone builds the whole chain: host number 1, the effect and
    // then the object.
    IPMFilterObject* object = registry.GetFilterObject("qvr3::Ink");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(registry.GetFilterObject("qvr3::Ink"), object);
    EXPECT_EQ(registry.GetEntry("qvr3::Ink")->GetHostNumber(), 1);
    EXPECT_EQ(registry.GetHostCount(), 2);
    EXPECT_EQ(object->GetFilterName(), "qvr3::Ink");
    EXPECT_EQ(object->GetImageMode(), 11) << "host mode 10 works in RGB 48 bit";
    EXPECT_EQ(object->GetRect().x, 10);
    EXPECT_EQ(object->GetImageWidth(), 640);
    // The object runs the entry's own effect, not a second one.
    EXPECT_EQ(object->GetEffect(), registry.GetEffectInterface("qvr3::Ink"));

    EXPECT_EQ(registry.GetUIDescription("qvr3::Fog"), qvr3::TestPassThrough::kUIDescription);
    EXPECT_EQ(fog->GetCachedUIDescription(), qvr3::TestPassThrough::kUIDescription);

    registry.SetFilterFlag("qvr3::Fog", true);
    EXPECT_TRUE(registry.GetFilterFlag("qvr3::Fog"));
    EXPECT_FALSE(registry.GetFilterFlag("qvr3::Ink"));

    registry.Clear();
    // Both effects, Fog's and Ink's, are released; fog, effect and object point at nothing from
    // here on.
    EXPECT_EQ(qvr3::TestPassThrough::LiveCount(), live);
    EXPECT_EQ(registry.GetFilterCount(), 0);
}

TEST_F(FilterRegistryTest, NamesWithoutEntryGetEmptyAnswers)
{
    Registered some({"qvr3::Fog"});
    ASSERT_EQ(registry.LoadModule("", true), 0);
    // An unregistered class, a wrong case, an empty name and a name without its prefix: the lookup
    // is exact.
    for (const char* name : {"qvr3::Ink", "qvr3::fog", "", "Fog"}) {
        EXPECT_FALSE(registry.HasFilter(name));
        EXPECT_EQ(registry.GetDisplayName(name), "");
        EXPECT_EQ(registry.GetFilterIndex(name), -1);
        EXPECT_FALSE(registry.GetFilterFlag(name));
        // Has to do nothing, rather than make an entry for the name.
        registry.SetFilterFlag(name, true);
        EXPECT_EQ(registry.GetControlPointTypes(name), nullptr);
        EXPECT_EQ(registry.GetEffectInterface(name), nullptr);
        EXPECT_EQ(registry.GetFilterObject(name), nullptr);
        EXPECT_EQ(registry.GetUIDescription(name), "");
    }
    // None of the queries above made a host record on the way.
    EXPECT_EQ(registry.GetHostCount(), 0);
}

TEST_F(FilterRegistryTest, ClearKeepsTheSharedSelectionType)
{
    Registered some({"qvr3::Fog"});
    ASSERT_EQ(registry.LoadModule("", true), 0);
    ControlPointTypeMap* types = registry.GetControlPointTypes("qvr3::Fog");
    ASSERT_NE(types, nullptr);
    ControlPointType* selection = GetSelectionControlPointType();
    // This type sits in the map under two keys, so Clear has to delete it once, not once per key.
    auto* own = new ControlPointType("fog", "");
    (*types)["selection"] = selection;
    (*types)["fog"] = own;
    (*types)["fog again"] = own;
    registry.Clear();
    EXPECT_EQ(GetSelectionControlPointType(), selection);
    // Reads the object itself, which must still be alive after Clear.
    EXPECT_EQ(selection->GetName(), "selection");
}

}  // namespace

}  // namespace fxsuite
