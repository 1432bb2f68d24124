/*
 * Checks the registry's order, records and unlinking by walking the list from the vendor record
 * and comparing class names. The tests share that one global list, so each leaves it empty: a
 * registrar goes out of scope, or the nodes are unregistered by hand. A test that left a node
 * behind would upset the exact walks expected by the others. The test effect's factory stands in
 * for every class, since no effect is created here.
 */
#include "EffectRegistry.h"

#include "host/services/IPMHost.h"
#include "ModuleEffectTable.h"
#include "ModuleInterface.h"
#include "testing/TestPassThroughEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace fxsuite {

namespace {

// Goes from the head, so the names come newest first, the reverse of registration order.
std::vector<std::string> WalkNames()
{
    std::vector<std::string> names;
    for (const EffectNode* node = GetVendorRecord()->head; node; node = node->next)
        names.push_back(node->className);
    return names;
}

// One registration per module class, all made by the test effect's factory.
struct StubRegistrations {
    // The registrations point into the stored names, and the pointers into the stored
    // registrations. A copy of this struct would still refer to the original's storage, so pass it
    // by reference.
    explicit StubRegistrations(std::vector<std::string> classNames) : names(std::move(classNames))
    {
        // Reads the member, not the constructor's parameter, whose strings are gone once
        // construction ends.
        for (const std::string& name : names)
            registrations.push_back({name.c_str(), &qvr3::TestPassThrough::Create, {}, nullptr});
        // A separate loop, because the vector above may move its elements while it grows;
        // addresses are taken only when it is complete.
        for (const EffectRegistration& r : registrations)
            pointers.push_back(&r);
    }
    std::vector<std::string> names;
    std::vector<EffectRegistration> registrations;
    std::vector<const EffectRegistration*> pointers;
};

TEST(EffectRegistryTest, EveryTableClassFollowsTheTableWhateverTheArrivalOrder)
{
    std::vector<std::string> names;
    for (const ModuleEffect& effect : kModuleEffects)
        names.push_back(effect.className);
    // Fatal on mismatch, since the table's order is the yardstick for the rest of the test.
    ASSERT_EQ(std::vector<std::string>(EffectClassOrder().begin(), EffectClassOrder().end()), names);
    // Arrive in a scrambled order, as static initialisers might run: a
    // step prime to the count visits every row once.
    std::size_t step = 17;
    // With 52 names, 17 already shares no factor with the count and is kept, giving indices 0, 17,
    // 34, 51, 16 and so on. The loop keeps the scramble complete if the table grows to a multiple
    // of 17.
    while (std::gcd(step, names.size()) != 1)
        ++step;
    std::vector<std::string> scrambled;
    for (std::size_t i = 0; i < names.size(); ++i)
        scrambled.push_back(names[(i * step) % names.size()]);
    StubRegistrations stubs(scrambled);

    // Rules out nodes left by another test before the counts below are trusted.
    ASSERT_TRUE(WalkNames().empty());
    {
        // The inner scope ends the registrar's life, so the check after it sees the list once the
        // destructor has run.
        EffectRegistrar registrar(stubs.pointers);
        EXPECT_EQ(registrar.GetCount(), names.size());
        std::vector<std::string> walk = WalkNames();
        std::reverse(walk.begin(), walk.end());
        EXPECT_EQ(walk, names) << "the last row registered last, at the list's head";
    }
    EXPECT_TRUE(WalkNames().empty()) << "unloading empties the registry";
}

TEST(EffectRegistryTest, ClassesRegisteredSoFarKeepTheTableOrder)
{
    // These lack a record, so they can register only through the module's table.
    const EffectRegistration fog{"qvr3::Fog", &qvr3::TestPassThrough::Create};
    const EffectRegistration bicolour{"qvr3::BiColorFilters", &qvr3::TestPassThrough::Create};
    const EffectRegistration sunshine{"qvr3::Sunshine", &qvr3::TestPassThrough::Create};
    const EffectRegistration again{"qvr3::Fog", &qvr3::TestPassThrough::Create};
    // The module has a record for this class but its name is not in the class order, so both
    // passes skip it.
    const EffectRegistration designer{"qvr3::FilmTypeDesigner", &qvr3::TestPassThrough::Create};
    const EffectRegistration noFactory{"qvr3::Ink", nullptr};
    // Mixes the cases to be skipped with a scrambled order: a null entry, a second Fog, a missing
    // factory and the designer. Four of the eight entries remain.
    const EffectRegistration* list[] = {
        &qvr3::kTestPassThroughRegistration, &sunshine, nullptr, &fog, &designer, &again, &noFactory, &bicolour};
    EffectRegistrar registrar(list);
    // Read backwards this is the registration order: BiColorFilters, Fog, Sunshine by the table,
    // then the test effect, which arrived first but carries its own record and so goes last.
    EXPECT_EQ(WalkNames(), (std::vector<std::string>{"qvr3::TestPassThrough", "qvr3::Sunshine", "qvr3::Fog",
                                                     "qvr3::BiColorFilters"}));

    const EffectNode* head = GetVendorRecord()->head;
    EXPECT_STREQ(head->displayKey, "@zelQV.filtername.TestPassThrough");
    const EffectNode* sun = head->next;
    // The lower-case key shows that it comes from the table's row and is not built from the class
    // name.
    EXPECT_STREQ(sun->displayKey, "@zelQV.filtername.sunshine");
    EXPECT_STREQ(sun->product, "Tintora 3.0");
    EXPECT_EQ(sun->kind, 2);
    EXPECT_EQ(sun->factory, &qvr3::TestPassThrough::Create);
}

TEST(EffectRegistryTest, ModuleRecordsCarryTheDisplayKeyExceptions)
{
    // One record a table row, in its order, then the film-type engine's.
    const std::span<const EffectRecord> records = ModuleEffectRecords();
    ASSERT_EQ(records.size(), std::size(kModuleEffects) + 1);
    for (std::size_t i = 0; i < std::size(kModuleEffects); ++i)
        EXPECT_STREQ(records[i].className, kModuleEffects[i].className) << i;
    EXPECT_STREQ(records.back().className, "qvr3::FilmTypeDesigner");
    // Covers keys that drop the class's FT ending, one in lower case, one that follows its class
    // name, and the designer's, which has no prefix.
    const struct {
        const char* className;
        const char* displayKey;
    } cases[] = {
        {"qvr3::FilmEffectsFT", "@zelQV.filtername.FilmEffects"},
        {"qvr3::CrossBalanceFT", "@zelQV.filtername.CrossBalance"},
        {"qvr3::CrossProcessingFT", "@zelQV.filtername.CrossProcessing"},
        {"qvr3::Sunshine", "@zelQV.filtername.sunshine"},
        {"qvr3::GlamourGlow", "@zelQV.filtername.GlamourGlow"},
        {"qvr3::FilmTypeDesigner", "FilmTypeDesigner"},
    };
    for (const auto& c : cases) {
        const EffectRecord* record = ModuleEffectRecord(c.className);
        // Fatal, because the lines below dereference the record.
        ASSERT_NE(record, nullptr) << c.className;
        EXPECT_STREQ(record->displayKey, c.displayKey);
        EXPECT_STREQ(record->product, "Tintora 3.0");
        EXPECT_EQ(record->kind, 2);
        EXPECT_EQ(record->next, nullptr);
    }
    // Lookup is case-sensitive: "qvr3::Fog" exists, "qvr3::fog" does not.
    EXPECT_EQ(ModuleEffectRecord("qvr3::fog"), nullptr);
    for (const char* name : EffectClassOrder())
        EXPECT_NE(ModuleEffectRecord(name), nullptr) << name;
}

TEST(EffectRegistryTest, EffectTableRowsAreDistinctAndEachTraditionalOrStylizing)
{
    // A copied row would register a class twice and show two names.
    std::set<std::string> classes;
    std::set<std::string> keys;
    for (const ModuleEffect& effect : kModuleEffects) {
        EXPECT_TRUE(classes.insert(effect.className).second) << effect.className;
        EXPECT_TRUE(keys.insert(effect.displayKey).second) << effect.displayKey;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(std::string(effect.className).rfind("qvr3::", 0), 0u) << effect.className;
        const bool traditional = (effect.categories & kTraditional) != 0;
        const bool stylizing = (effect.categories & kStylizing) != 0;
        // Two bools differ only when exactly one is set, so a row with both categories or neither
        // fails.
        EXPECT_NE(traditional, stylizing) << effect.className;
        // Shifting out the known category bits must leave zero; a remainder means a flag beyond
        // the declared count.
        EXPECT_EQ(effect.categories >> kModuleEffectCategoryCount, 0u) << effect.className;
    }
}

TEST(EffectRegistryTest, UnregisteringANodeInTheMiddleKeepsTheListWalkable)
{
    const EffectRecord* fog = ModuleEffectRecord("qvr3::Fog");
    const EffectRecord* ink = ModuleEffectRecord("qvr3::Ink");
    const EffectRecord* pastel = ModuleEffectRecord("qvr3::Pastel");
    // Registered directly, without a registrar, so this test owns the three nodes and must
    // unregister each. The list then runs c, b, a.
    EffectNode* a = EffectRegistry::Register(fog, &qvr3::TestPassThrough::Create);
    EffectNode* b = EffectRegistry::Register(ink, &qvr3::TestPassThrough::Create);
    EffectNode* c = EffectRegistry::Register(pastel, &qvr3::TestPassThrough::Create);
    EXPECT_EQ(EffectRegistry::Head(), c);
    // Takes b out from between its neighbours, so c must now lead straight to a. The calls after
    // it remove the head and then the last node.
    EffectRegistry::Unregister(b);
    EXPECT_EQ(WalkNames(), (std::vector<std::string>{"qvr3::Pastel", "qvr3::Fog"}));
    EffectRegistry::Unregister(c);
    EffectRegistry::Unregister(a);
    EXPECT_EQ(EffectRegistry::Head(), nullptr);
    // A null record makes no node, so there is nothing to unregister afterwards.
    EXPECT_EQ(EffectRegistry::Register(nullptr, &qvr3::TestPassThrough::Create), nullptr);
}

}  // namespace

}  // namespace fxsuite
