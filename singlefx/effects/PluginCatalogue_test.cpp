// The catalogue against what every plug-in must hold, and the plug-ins
// whose keys, settings files or terminology depart from the rule.
#include "PluginCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace singlefx {
namespace {

// The one test that names the plug-ins: a row dropped from the catalogue,
// one moved to another product line or a new plug-in fails here. Every
// other test reads them from the catalogue.
TEST(PluginCatalogue, SixtyPluginsInThreeLines)
{
    // An assertion and not an expectation: with a wrong count the comparisons below would only add
    // noise, so the test stops here.
    ASSERT_EQ(kPluginCount, 60);
    // The expected names are built by counting, independent of the table. Numbers below 10 get a
    // leading zero, so 9 gives "tonefx09" and 10 gives "tonefx10"; the edgefx names have none.
    std::vector<std::string> expected;
    for (int i = 1; i <= 55; ++i)
        expected.push_back((i < 10 ? "tonefx0" : "tonefx") + std::to_string(i));
    for (int i = 1; i <= 5; ++i)
        expected.push_back("edgefx" + std::to_string(i));
    std::vector<std::string> names;
    // The product line serves as the index, so its enumerators must convert to 0, 1 and 2; a
    // fourth line needs a larger array.
    int perLine[3] = {};
    for (const PluginInfo& p : kPluginCatalogue) {
        names.push_back(p.deliverable);
        ++perLine[int(p.line)];
    }
    // Comparing whole vectors catches a missing, doubled or misplaced name at once. The three line
    // counts below add up to the same total, 46 + 9 + 5 = 60.
    EXPECT_EQ(names, expected) << "every plug-in once, in deliverable order";
    EXPECT_EQ(perLine[int(ProductLine::kTintora)], 46);
    EXPECT_EQ(perLine[int(ProductLine::kVantaro)], 9);
    EXPECT_EQ(perLine[int(ProductLine::kKerfline)], 5);
    // Comparing the two truth values checks both directions: an edgefx plug-in outside the
    // Kerfline line fails, and so does a tonefx plug-in inside it.
    for (const PluginInfo& p : kPluginCatalogue)
        EXPECT_EQ(p.line == ProductLine::kKerfline, std::string(p.deliverable).starts_with("edgefx")) << p.deliverable;
}

// Every entry carries its own number of help pages into its module.
TEST(PluginCatalogue, HelpPagesPerPlugin)
{
    for (const PluginInfo& p : kPluginCatalogue) {
        const int32_t pages = p.helpPages;
        EXPECT_TRUE(pages >= 1 && pages <= 8) << p.deliverable;
        // Only the page count of the module is looked at here, so both remaining arguments can be
        // null.
        EXPECT_EQ(MakeEffectModule(p, nullptr, nullptr).helpPageCount, pages) << p.deliverable;
        if (p.Sharpening()) {
            EXPECT_EQ(pages, 6) << p.deliverable;
        }
        // A search for the last occurrence that may start no later than position 0 can only match
        // at the beginning, so this is a prefix test. It picks the six colour variants and leaves
        // out B/W Conversion, which shares their family but not the name.
        if (std::string(p.settingsName).rfind("Contrast Filter: ", 0) == 0) {
            EXPECT_EQ(pages, 2) << p.deliverable;
        }
    }
    // The loop above compares the catalogue with modules made from it and would not notice a wrong
    // but plausible number. These literal values pin some rows, among them both ends of the range:
    // 8 pages for tonefx01 and 1 for tonefx12, tonefx13 and tonefx36.
    const std::pair<const char*, int32_t> named[] = {{"tonefx01", 8}, {"tonefx03", 2}, {"tonefx13", 1},
                                                     {"tonefx12", 1}, {"tonefx36", 1}, {"tonefx26", 3},
                                                     {"tonefx21", 2}, {"tonefx16", 3}, {"tonefx30", 2}};
    for (const auto& [deliverable, pages] : named)
        EXPECT_EQ(FindPlugin(deliverable).helpPages, pages) << deliverable;
}

TEST(PluginCatalogue, EveryEntryFitsItsBuild)
{
    for (const PluginInfo& p : kPluginCatalogue) {
        // Puts the plug-in's name into each failure message of this pass, so the checks below need
        // not add it themselves.
        SCOPED_TRACE(p.deliverable);
        const std::string menu = p.menuName;
        // Has to stop the test: for a text shorter than three characters the subtraction below
        // wraps around and substr throws. Exactly three is refused too, as only the dots would be
        // left.
        ASSERT_GT(menu.size(), 3u);
        EXPECT_EQ(menu.substr(menu.size() - 3), "...");
        EXPECT_LE(std::strlen(p.settingsName), 79u);
        EXPECT_TRUE(p.keyCount >= 1 && p.keyCount <= 10);
        // The settings slots are the leading keys of a plug-in, so there can be fewer of them than
        // keys but not more. Pastel has 3 keys and 2 slots.
        EXPECT_TRUE(p.settingsSlotCount >= 1 && p.settingsSlotCount <= p.keyCount);
        EXPECT_LE(p.defaultCount, p.effectWords);
        EXPECT_GE(p.defaultCount, 1);
        // Word numbers start at 0 and the last word is the reset flag. With 9 effect words the
        // flag is word 8, and keys may use words 0 to 7.
        for (int k = 0; k < p.keyCount; ++k)
            EXPECT_LT(p.keyWords[k], p.effectWords - 1) << "a key never carries the reset-flag word";
        if (p.Sharpening()) {
            EXPECT_EQ(p.effectWords, kSharpeningEffectWords);
            EXPECT_STREQ(p.EventDescription(), kKerflineDescription);
            EXPECT_EQ(std::string(p.settingsName).rfind("Kerfline1.0 ", 0), 0u);
        } else {
            EXPECT_LE(p.effectWords, 15);
            // Names of the general build: the menu name without its dots,
            // up to the capitals of a few settings names.
            EXPECT_EQ(menu.size() - 3 == std::strlen(p.settingsName), std::strcmp(p.deliverable, "tonefx25") != 0);
            // The lambda does nothing and is there so that the module has a tile function when its
            // validity is checked; it is not called for any pixels here.
            const EffectModule m = MakeEffectModule(
                p, [](PluginGlobals&, ParameterBlock&) {}, nullptr);
            EXPECT_TRUE(EffectModuleIsValid(m));
        }
        // The fifth character of the category text is the one that tells the product lines apart,
        // as T, V or K.
        const char category = p.Category()[4];
        EXPECT_EQ(category, p.line == ProductLine::kTintora ? 'T' : p.line == ProductLine::kVantaro ? 'V' : 'K');
    }
}

TEST(PluginCatalogue, TheExceptionsToTheRules)
{
    // A constexpr reference makes the compiler do the lookup, so a renamed plug-in breaks the
    // build here and not the test run.
    constexpr const PluginInfo& quick = FindPlugin("tonefx03");
    // Keys and effect words are numbered separately: key 0 carries word 2 and key 1 carries word
    // 4. The defaults are indexed by word, so the default of key 0 is defaults[2], 60, and that of
    // key 1 is defaults[4], 50.
    EXPECT_EQ(quick.keyWords[0], 2);
    EXPECT_EQ(quick.keyWords[1], 4);
    EXPECT_EQ(quick.defaults[2], 60);
    EXPECT_EQ(quick.defaults[4], 50);
    constexpr const PluginInfo& s2b = FindPlugin("tonefx41");
    // The three keys skip word 1, so a key's position must not be taken for its word number.
    EXPECT_EQ(std::vector<int>(s2b.keyWords, s2b.keyWords + 3), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(FindPlugin("tonefx20").settingsSlotCount, 2);
    EXPECT_EQ(FindPlugin("tonefx20").keyCount, 3);
    // Ten keys is also the upper limit that EveryEntryFitsItsBuild allows.
    EXPECT_EQ(FindPlugin("tonefx27").keyCount, 10);
    EXPECT_EQ(FindPlugin("tonefx06").terminologyKeyCount, 2);
    EXPECT_EQ(FindPlugin("tonefx12").terminologyKeyCount, 5);
    EXPECT_EQ(FindPlugin("tonefx16").terminologyKeyCount, 6);
    EXPECT_FALSE(FindPlugin("tonefx01").setsResetFlag);
    // The settings name has a colon that the menu name lacks, which is why the length comparison
    // in EveryEntryFitsItsBuild exempts this plug-in.
    EXPECT_STREQ(FindPlugin("tonefx25").settingsName, "Graduated: User Defined");
    EXPECT_STREQ(FindPlugin("tonefx05").settingsName, "Midnight (Green)");
    EXPECT_TRUE(FindPlugin("edgefx3").wideEnableInfo);
    // Four plug-ins of the tonefx series share one event code and the Kerfline description, so an
    // event code alone does not identify a plug-in.
    for (const char* shared : {"tonefx16", "tonefx31", "tonefx40", "tonefx54"}) {
        EXPECT_EQ(FindPlugin(shared).eventCode, FX_FOURCC('k', 'f', 'e', '5')) << shared;
        EXPECT_STREQ(FindPlugin(shared).EventDescription(), kKerflineDescription) << shared;
    }
}

TEST(PluginCatalogue, SettingsFilesCarryTheWordsOfTheFirstKeys)
{
    struct Case {
        const char* deliverable;
        const char* name;
        // The effect word behind each settings slot, in slot order.
        std::vector<int> words;
    };
    const Case cases[] = {
        {"tonefx03", "Sunshine (quick)", {2, 4}},
        {"tonefx20", "Pastel", {0, 1}},
        {"tonefx41", "Saturation To Brightness", {0, 2, 3}},
        {"tonefx25", "Graduated: User Defined", {0, 1, 2, 3, 4, 5, 6}},
        {"tonefx49", "B/W Conversion", {0, 1, 2}},
        {"edgefx2", "Kerfline1.0 Offset", {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        const SettingsLayout layout = SettingsLayoutOf(FindPlugin(c.deliverable));
        EXPECT_STREQ(layout.effectName, c.name);
        // The vector is cut to the layout's own slot count, so a slot too many or too few fails as
        // well as a wrong word. For tonefx20 the third key must not appear.
        EXPECT_EQ(std::vector<int>(layout.words, layout.words + layout.slotCount), c.words) << c.deliverable;
    }
}

struct ContrastCase {
    const char* deliverable;
    const char* name;
    // Must hold at least four characters, since the test reads them one by one to build the event
    // code.
    const char* event;
    int32_t defaults[3];
};

TEST(PluginCatalogue, ContrastFiltersAndBWConversion)
{
    // The six colour filters differ only in name and event code. B/W Conversion shares their keys
    // but has 50 as its second default.
    const ContrastCase cases[] = {
        {"tonefx29", "Contrast Filter: Green", "tq12", {100, 100, 100}},
        {"tonefx33", "Contrast Filter: Yellow", "tq15", {100, 100, 100}},
        {"tonefx38", "Contrast Filter: Magenta", "tq13", {100, 100, 100}},
        {"tonefx42", "Contrast Filter: Blue", "tq10", {100, 100, 100}},
        {"tonefx44", "Contrast Filter: Red", "tq14", {100, 100, 100}},
        {"tonefx52", "Contrast Filter: Cyan", "tq11", {100, 100, 100}},
        {"tonefx49", "B/W Conversion", "tq07", {100, 50, 100}},
    };
    for (const ContrastCase& c : cases) {
        const PluginInfo& p = FindPlugin(c.deliverable);
        EXPECT_STREQ(p.settingsName, c.name);
        EXPECT_EQ(std::string(p.menuName), std::string(c.name) + "...");
        EXPECT_EQ(p.eventCode, FX_FOURCC(c.event[0], c.event[1], c.event[2], c.event[3]));
        EXPECT_STREQ(p.Category(), kTintoraCategory);
        EXPECT_EQ(p.keyCount, 3);
        EXPECT_EQ(p.effectWords, 9);
        // The range ends at the row's own default count, so a row with more or fewer than three
        // defaults fails even when the first three agree.
        EXPECT_EQ(std::vector<int32_t>(p.defaults, p.defaults + p.defaultCount),
                  std::vector<int32_t>(c.defaults, c.defaults + 3));
    }
}

}  // namespace
}  // namespace singlefx
