/*
 * Runs the reading and writing of script parameters against a fake host and looks at both ends:
 * the words in the block and the items in the host's descriptor. The tests start from one small
 * effect, change the fields they are about, record some items, read, and where it matters write
 * again and compare the list. The block is filled with a known byte pattern beforehand, so a word
 * that nothing wrote can be told from one that was set.
 */
#include "ScriptParameters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "EffectModule.h"
#include "ParameterBlock.h"
#include "PluginGlobals.h"
#include "testing/FakeHost.h"

namespace singlefx {
namespace {

using testing::DescriptorItem;

// Fills the ProcessTile member of the test effect; no test here renders, so it has nothing to do.
void NoScriptTile(PluginGlobals&, ParameterBlock&) {}

// The values within each table differ from one another, so a default that lands in the wrong word
// shows.
constexpr int32_t kThreeDefaults[] = {60, 15, 20};
constexpr int32_t kTenDefaults[] = {15, 50, 30, 180, 240, 170, 36, 35, 100, 150};

// Nine words with keys and defaults on the first three and the reset flag in word 8; words 3 to 7
// get neither. It is returned by value, so a test may alter its copy freely.
EffectModule ThreeKeys()
{
    EffectModule e{};
    e.effectWords = 9;
    e.keyCount = 3;
    e.keyWords[0] = 0;
    e.keyWords[1] = 1;
    e.keyWords[2] = 2;
    e.defaults = kThreeDefaults;
    e.defaultCount = 3;
    e.setsResetFlag = true;
    e.ProcessTile = NoScriptTile;
    return e;
}

// Written as numbers rather than through ScriptKey, so a mistake in that function cannot appear on
// both sides of a comparison.
constexpr DescriptorKeyID kScriptPar1 = 0x70617231, kScriptPar2 = 0x70617232, kScriptPar3 = 0x70617233,
                          kScriptPara = 0x70617261;

class ScriptParameters : public ::testing::Test {
protected:
    ScriptParameters() : host(8, 8, 3)
    {
        // Must come before the record is set below, which it would otherwise wipe out.
        std::memset(&globals, 0, sizeof globals);
        block = std::make_unique<HeldParameterBlock>();
        // An effect word that is left alone reads 0x5A5A5A5A afterwards.
        std::memset(block->memory, 0x5A, block->Bytes());
        globals.record = &host.record;
        host.Call([](int16_t, void*, intptr_t*, int16_t*) {}, 99);  // makes the host current
    }
    testing::FakeHost host;
    PluginGlobals globals;
    std::unique_ptr<HeldParameterBlock> block;
};

TEST_F(ScriptParameters, KeysAreTheFourCharacterCodes)
{
    EXPECT_EQ(ScriptKey(1), kScriptPar1);
    // Position 9 is the last that fits a digit; '0' + 10 would be ':', which is why position 10
    // has a letter instead.
    EXPECT_EQ(ScriptKey(9), 0x70617239u);
    EXPECT_EQ(ScriptKey(10), kScriptPara);
}

TEST_F(ScriptParameters, RecordedKeysOverwriteTheDefaults)
{
    struct Case {
        const char* name;
        std::vector<DescriptorItem> recorded;
        int32_t expected[3];
    };
    const Case cases[] = {
        {"nothing recorded", {}, {60, 15, 20}},
        {"all recorded",
         {{kScriptPar1, typeInteger, 1}, {kScriptPar2, typeInteger, 2}, {kScriptPar3, typeInteger, 3}},
         {1, 2, 3}},
        {"missing key keeps its default", {{kScriptPar2, typeInteger, 99}}, {60, 99, 20}},
        {"unknown keys are read past",
         {{FX_FOURCC('p', 'a', 'r', 'b'), typeInteger, 7},
          {kScriptPara, typeInteger, 8},
          {kScriptPar3, typeInteger, 5}},
         {60, 15, 5}},
        {"out of range values are kept",
         {{kScriptPar1, typeInteger, -100000}, {kScriptPar2, typeInteger, 1 << 30}},
         {-100000, 1 << 30, 20}},
        {"a text item under a key leaves the default", {{kScriptPar1, typeText, 4}}, {60, 15, 20}},
    };
    const EffectModule effect = ThreeKeys();
    // The cases share one block, yet none sees the values of the one before, because each read
    // lays the defaults down again.
    for (const Case& c : cases) {
        host.SetRecordedItems(c.recorded);
        // Set anew for each case and expected back unchanged, whatever was or was not recorded.
        host.descriptor.playInfo = plugInDialogDisplay;
        EXPECT_EQ(ReadScriptParameters(effect, globals, *block), plugInDialogDisplay) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Slot(*block, k + 1), c.expected[k]) << c.name << " slot " << k + 1;
        // The reset flag is the low byte of the area's last word.
        EXPECT_EQ(block->effect[8] & 0xFF, 1) << c.name;
        // The upper three bytes still show the fill, so the flag is merged into the word and does
        // not replace it.
        EXPECT_EQ(uint32_t(block->effect[8]) >> 8, 0x5A5A5Au) << c.name;
        // The descriptor read is disposed of and taken out of the record.
        EXPECT_EQ(host.descriptor.descriptor, nullptr) << c.name;
        // A null pointer alone would not prove the release; the count of live handles does.
        EXPECT_EQ(host.LiveHandles(), 0u) << c.name;
    }
}

TEST_F(ScriptParameters, KeysGoToTheWordsTheEffectAssigns)
{
    EffectModule effect = ThreeKeys();
    // Moves the reset flag to word 11, clear of the five defaults and both keyed words.
    effect.effectWords = 12;
    effect.keyCount = 2;
    effect.keyWords[0] = 2;  // third word
    effect.keyWords[1] = 4;  // fifth word
    effect.defaults = kTenDefaults;
    effect.defaultCount = 5;
    // Key positions 1 and 2 aim at words 2 and 4, so 30 and 240 give way to -3 and -5 while words
    // 0, 1 and 3 keep 15, 50 and 180.
    host.SetRecordedItems({{kScriptPar1, typeInteger, -3}, {kScriptPar2, typeInteger, -5}});
    ReadScriptParameters(effect, globals, *block);
    EXPECT_EQ(block->effect[0], 15);
    EXPECT_EQ(block->effect[1], 50);
    EXPECT_EQ(block->effect[2], -3);
    EXPECT_EQ(block->effect[3], 180);
    EXPECT_EQ(block->effect[4], -5);

    // Writing looks the words up in the same table, so the items come out as they were recorded,
    // without the three unkeyed defaults.
    WriteScriptParameters(effect, globals, *block);
    EXPECT_EQ(host.DescriptorItems(),
              (std::vector<DescriptorItem>{{kScriptPar1, typeInteger, -3}, {kScriptPar2, typeInteger, -5}}));
}

TEST_F(ScriptParameters, TenKeysEndWithPara)
{
    EffectModule effect = ThreeKeys();
    // Fifteen words keep the flag in word 14, beyond the ten keyed ones.
    effect.effectWords = 15;
    effect.keyCount = 10;
    for (uint8_t k = 0; k < 10; ++k)
        effect.keyWords[k] = k;
    effect.defaults = kTenDefaults;
    effect.defaultCount = 10;
    // Recording the tenth key alone shows that it reaches slot 10, where 7 replaces 150, and that
    // its neighbour keeps 100.
    host.SetRecordedItems({{kScriptPara, typeInteger, 7}});
    ReadScriptParameters(effect, globals, *block);
    EXPECT_EQ(Slot(*block, 10), 7);
    EXPECT_EQ(Slot(*block, 9), 100);
    WriteScriptParameters(effect, globals, *block);
    const auto items = host.DescriptorItems();
    ASSERT_EQ(items.size(), 10u);
    // Adding k to the code of 'par1' gives 'par9' at k = 8; 'para' does not follow on from there,
    // so the tenth item is compared by itself.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(items[k], (DescriptorItem{DescriptorKeyID(0x70617231 + k), typeInteger, kTenDefaults[k]}));
    EXPECT_EQ(items[9], (DescriptorItem{kScriptPara, typeInteger, 7}));
}

TEST_F(ScriptParameters, ResetFlagOnlyWhereTheEffectSetsIt)
{
    EffectModule effect = ThreeKeys();
    effect.setsResetFlag = false;
    ReadScriptParameters(effect, globals, *block);
    // Word 8 has no default in the table either, so the untouched fill shows that nothing else
    // writes there.
    EXPECT_EQ(uint32_t(block->effect[8]), 0x5A5A5A5Au);
}

TEST_F(ScriptParameters, WithoutScriptingOnlyTheDefaults)
{
    const EffectModule effect = ThreeKeys();
    host.record.descriptorParameters = nullptr;
    // With no parameters there is no play information to pass on, and the answer falls back to 1.
    EXPECT_EQ(ReadScriptParameters(effect, globals, *block), 1);
    EXPECT_EQ(Slot(*block, 1), 60);
    WriteScriptParameters(effect, globals, *block);  // writes nothing, does not crash
}

TEST_F(ScriptParameters, HostThatCannotOpenLeavesDefaultsAndAnswersPlayInfo)
{
    const EffectModule effect = ThreeKeys();
    host.descriptor.descriptor = nullptr;  // the fake gives no token without a descriptor
    host.descriptor.playInfo = plugInDialogSilent;
    EXPECT_EQ(ReadScriptParameters(effect, globals, *block), plugInDialogSilent);
    EXPECT_EQ(Slot(*block, 2), 15);

    // Missing procs are never called.
    host.readProcs.getIntegerProc = nullptr;
    // A value of 1 is now waiting to be read, so a slot that stays 60 shows that the incomplete
    // table was turned down as a whole.
    host.SetRecordedItems({{kScriptPar1, typeInteger, 1}});
    EXPECT_EQ(ReadScriptParameters(effect, globals, *block), plugInDialogSilent);
    EXPECT_EQ(Slot(*block, 1), 60);
    // One missing proc stops the write before a token is opened, so the record is not given a new
    // descriptor.
    host.writeProcs.putIntegerProc = nullptr;
    WriteScriptParameters(effect, globals, *block);
    EXPECT_NE(host.descriptor.descriptor, nullptr);  // the host's descriptor stays
}

TEST_F(ScriptParameters, ComputedDefaultsRunAfterTheTable)
{
    EffectModule effect = ThreeKeys();
    // Word 6 becomes 8 x 10 = 80. Adding 1 to word 0 tests the order: 61 appears only if the
    // table's 60 was there first.
    effect.SetComputedDefaults = [](PluginGlobals& g, ParameterBlock& b) {
        b.effect[6] = g.record->imageSize.h * 10;
        b.effect[0] += 1;
    };
    ReadScriptParameters(effect, globals, *block);
    EXPECT_EQ(block->effect[6], 80);
    EXPECT_EQ(block->effect[0], 61);
}

// Words the image gives (here 10 x the image width and height) that the
// dialog may change: recorded only once changed, under the keys of their
// word numbers, and read back over what the image gives.
TEST_F(ScriptParameters, ComputedWordsAreRecordedOnlyWhenTheRunChangedThem)
{
    EffectModule effect = ThreeKeys();
    effect.SetComputedDefaults = [](PluginGlobals& g, ParameterBlock& b) {
        b.effect[6] = g.record->imageSize.h * 10;
        b.effect[7] = g.record->imageSize.v * 10;
    };
    // Words 6 and 7 travel as 'par7' and 'par8', clear of the slots' 'par1' to 'par3'.
    effect.computedKeyCount = 2;
    effect.computedKeyWords[0] = 6;
    effect.computedKeyWords[1] = 7;
    // Holding here, the check can fail at the end of the test only through the one word changed
    // there.
    ASSERT_TRUE(EffectModuleIsValid(effect));
    constexpr DescriptorKeyID kPar7 = 0x70617237, kPar8 = 0x70617238;
    const std::vector<DescriptorItem> slots = {
        {kScriptPar1, typeInteger, 60}, {kScriptPar2, typeInteger, 15}, {kScriptPar3, typeInteger, 20}};
    struct Case {
        const char* name;
        std::vector<DescriptorItem> recorded;
        int32_t width, height;  // as the dialog leaves them; 0: untouched
        int32_t readWidth, readHeight;
        bool written;
    };
    // A change to either side writes both keys. In the last case height is not recorded and comes
    // from the image, so 80 x 80 counts as unchanged and neither key is written.
    const Case cases[] = {
        {"untouched", {}, 0, 0, 80, 80, false},
        {"width changed", {}, 55, 0, 80, 80, true},
        {"height changed", {}, 0, 3, 80, 80, true},
        {"recorded size read back", {{kPar7, typeInteger, 44}, {kPar8, typeInteger, 33}}, 0, 0, 44, 33, true},
        {"recorded size equal to the image's", {{kPar7, typeInteger, 80}}, 0, 0, 80, 80, false},
    };
    for (const Case& c : cases) {
        host.SetRecordedItems(c.recorded);
        ReadScriptParameters(effect, globals, *block);
        EXPECT_EQ(block->effect[6], c.readWidth) << c.name;
        EXPECT_EQ(block->effect[7], c.readHeight) << c.name;
        if (c.width != 0)
            block->effect[6] = c.width;
        if (c.height != 0)
            block->effect[7] = c.height;
        // Taken before writing, which recomputes the words in place for its comparison and has to
        // put these back.
        const int32_t width = block->effect[6], height = block->effect[7];
        WriteScriptParameters(effect, globals, *block);
        std::vector<DescriptorItem> expected = slots;
        if (c.written)
            expected.insert(expected.end(), {{kPar7, typeInteger, width}, {kPar8, typeInteger, height}});
        EXPECT_EQ(host.DescriptorItems(), expected) << c.name;
        // Writing leaves the block as the run left it.
        EXPECT_EQ(block->effect[6], width) << c.name;
        EXPECT_EQ(block->effect[7], height) << c.name;
    }
    // A computed word may not take a key a slot travels under.
    effect.computedKeyWords[0] = 2;
    // Word 2 would be keyed as 'par3', which the third slot already uses.
    EXPECT_FALSE(EffectModuleIsValid(effect));
}

// A run starts with the acceleration of its kind (on for a sharpening
// plug-in) whatever an earlier run left, takes a recorded one over it, and
// records it only where the run left it otherwise.
TEST_F(ScriptParameters, AccelerationIsRecordedOnlyWhereItDiffersFromItsKindsStart)
{
    EXPECT_EQ(kAccelerationKey, FX_FOURCC('p', 'a', 'c', 'c'));
    const std::vector<DescriptorItem> slots = {
        {kScriptPar1, typeInteger, 60}, {kScriptPar2, typeInteger, 15}, {kScriptPar3, typeInteger, 20}};
    struct Case {
        const char* name;
        bool sharpening;
        std::vector<DescriptorItem> recorded;
        int32_t read;     // the flag after reading
        int32_t left;     // as the run leaves it; -1 as read
        int32_t written;  // recorded after the slots; -1 nothing
    };
    // A recorded 7 is read as 1 and so written back as 1. In the last case the recorded value
    // equals the opening one, and the key is dropped.
    const Case cases[] = {
        {"general, nothing recorded", false, {}, 0, -1, -1},
        {"sharpening, nothing recorded", true, {}, 1, -1, -1},
        {"general, switched on", false, {}, 0, 1, 1},
        {"sharpening, switched off", true, {}, 1, 0, 0},
        {"general, recorded on", false, {{kAccelerationKey, typeInteger, 1}}, 1, -1, 1},
        {"sharpening, recorded off", true, {{kAccelerationKey, typeInteger, 0}}, 0, -1, 0},
        {"any other value is on", false, {{kAccelerationKey, typeInteger, 7}}, 1, -1, 1},
        {"recorded as its kind starts", true, {{kAccelerationKey, typeInteger, 1}}, 1, -1, -1},
    };
    const EffectModule effect = ThreeKeys();
    for (const Case& c : cases) {
        globals.sharpening = c.sharpening;
        // The opposite of the kind's opening value, so a read that forgot to reset the flag would
        // fail the first two cases.
        globals.accelerationFlag = c.sharpening ? 0 : 1;  // as an earlier run left it
        host.SetRecordedItems(c.recorded);
        ReadScriptParameters(effect, globals, *block);
        EXPECT_EQ(globals.accelerationFlag, c.read) << c.name;
        if (c.left >= 0)
            globals.accelerationFlag = c.left;
        WriteScriptParameters(effect, globals, *block);
        std::vector<DescriptorItem> expected = slots;
        // The acceleration is put after the slots, and the comparison depends on that order.
        if (c.written >= 0)
            expected.push_back({kAccelerationKey, typeInteger, c.written});
        EXPECT_EQ(host.DescriptorItems(), expected) << c.name;
    }
}

}  // namespace
}  // namespace singlefx
