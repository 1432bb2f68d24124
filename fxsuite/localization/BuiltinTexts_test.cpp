/*
 * Checks the built-in texts in three stages. The first tests read the arrays directly and look at
 * key uniqueness, language coverage and placeholders. The lookup tests then load the arrays into
 * the process-wide table, once per language, and ask for the texts by full key. The last test
 * feeds a made-up row through the XML builder into a table of its own. The lookup tests share
 * global state, so their fixture clears the table around each of them.
 */
#include "BuiltinTexts.h"

#include "LocalizationTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fxsuite {

namespace {

using TextMember = const char* BuiltinText::*;

// Ties the language and region codes a table is created with to the BuiltinText member that holds
// the matching text, so one loop can cover all six languages.
struct Region {
    const char* language;
    const char* region;
    TextMember text;
};

constexpr Region kRegions[] = {
    {"en", "us", &BuiltinText::en}, {"de", "de", &BuiltinText::de}, {"es", "es", &BuiltinText::es},
    {"fr", "fr", &BuiltinText::fr}, {"ja", "jp", &BuiltinText::ja}, {"ko", "kr", &BuiltinText::ko},
};

// The keys that may lack a Korean text, written without their group's prefix. The 18 entries here
// are the same 18 subtracted from the text count in the loading test, so both change together.
const std::set<std::string> kWithoutKorean = {
    "WarningsErrors.TitleErrorOSDlg",     "WarningsErrors.TitleWarningOSDlg",
    "WarningsErrors.TitleQuestionOSDlg",  "WarningsErrors.WarningSmartObjectMode",
    "DialogButtons.Previous.Label",       "DialogButtons.Previous.Tooltip",
    "DialogButtons.Next.Label",           "DialogButtons.Next.Tooltip",
    "DialogButtons.ImageNrInfo",          "DialogButtons.SingleOK.Label",
    "DialogButtons.SingleOK.Tooltip",     "DialogButtons.MultiOK.Label",
    "DialogButtons.MultiOK.Tooltip",      "Processing.SingleImage.InitialText",
    "Processing.SingleImage.Progress",    "Processing.MultipleImages.InitialText",
    "Processing.MultipleImages.Progress", "DialogTitle.Tintora",
};

// Brings table results to UTF-8 bytes so that they compare directly with the string literals. The
// std::string copies the bytes before the temporary buffer goes away.
std::string Utf8(const wxString& text) { return std::string(text.utf8_str()); }

TEST(BuiltinTextsTest, KeySetsAndLanguageCoverage)
{
    struct Group {
        std::span<const BuiltinText> texts;
        std::size_t count;
    } groups[] = {{BuiltinIPMHostTexts(), 125}, {BuiltinCommonCtrlTexts(), 50}};
    std::set<std::string> withoutKorean;
    for (const Group& group : groups) {
        EXPECT_EQ(group.texts.size(), group.count);
        // One set per group, because the prefixes keep equal keys of different groups apart:
        // DialogButtons.OK.Label may not occur twice in one group.
        std::set<std::string> lowered;
        for (const BuiltinText& text : group.texts) {
            std::string key = text.key;
            // Keys that differ only in case count as duplicates too.
            std::transform(key.begin(), key.end(), key.begin(), ::tolower);
            EXPECT_TRUE(lowered.insert(key).second) << "duplicate " << text.key;
            for (const Region& region : kRegions) {
                // Korean is the one language in which a null text is accepted; the key is
                // collected and compared with the expected list at the end.
                if (region.text == &BuiltinText::ko && !(text.*region.text)) {
                    withoutKorean.insert(text.key);
                    continue;
                }
                // This check is what catches a null: EXPECT_STRNE treats null as different from ""
                // and would let it pass.
                ASSERT_NE(text.*region.text, nullptr) << text.key << " " << region.language;
                EXPECT_STRNE(text.*region.text, "") << text.key << " " << region.language;
            }
        }
    }
    // Comparing whole sets fails in both directions, when a Korean text goes missing and when one
    // is added for a listed key.
    EXPECT_EQ(withoutKorean, kWithoutKorean);
}

// Translations keep every placeholder the code fills in.
TEST(BuiltinTextsTest, TranslationsKeepThePlaceholders)
{
    // "%current", "%total", "%0.f", "%%" or "%" and one lower-case letter.
    auto placeholders = [](const char* text) {
        // A multiset ignores the order, which translation may change, but still notices a
        // placeholder that is dropped or repeated.
        std::multiset<std::string> found;
        const std::string_view s = text;
        for (size_t i = 0; i < s.size(); ++i) {
            // A percent sign at the very end, as in "100%", is plain text. This check also
            // guarantees that rest has a first character below.
            if (s[i] != '%' || i + 1 == s.size())
                continue;
            const std::string_view rest = s.substr(i + 1);
            size_t length = 0;
            // Whole words are tried before single letters; otherwise "%current" would count as
            // "%c" and a misspelt word could go unnoticed.
            for (std::string_view word : {"current", "total", "0.f", "%"}) {
                if (rest.starts_with(word)) {
                    length = word.size();
                    break;
                }
            }
            if (length == 0 && rest[0] >= 'a' && rest[0] <= 'z')
                length = 1;
            if (length > 0) {
                found.insert(std::string(s.substr(i, length + 1)));
                // Moves to the last character of the placeholder, and the loop's own step goes
                // past it. This keeps the second sign of "%%" from starting another match:
                // "Control Point %d - %0.f%%" yields "%d", "%0.f" and "%%".
                i += length;
            }
        }
        return found;
    };
    for (auto texts : {BuiltinIPMHostTexts(), BuiltinCommonCtrlTexts()}) {
        for (const BuiltinText& text : texts) {
            // English is the reference, so its text must not be null; the coverage test above
            // asserts that for every row.
            const auto english = placeholders(text.en);
            for (const Region& region : kRegions) {
                if (text.*region.text) {
                    EXPECT_EQ(placeholders(text.*region.text), english) << text.key << " " << region.language;
                }
            }
        }
    }
}

// The table is process-wide, so it is destroyed before each test to drop leftovers from elsewhere
// and after it to leave none behind.
class BuiltinLookupTest : public testing::Test {
protected:
    void SetUp() override { DestroyLocalizationTable(); }
    void TearDown() override { DestroyLocalizationTable(); }
};

// Every text comes back through the table in its language.
TEST_F(BuiltinLookupTest, EveryTextLoadsInEveryLanguage)
{
    struct Group {
        std::span<const BuiltinText> texts;
        const char* prefix;
    } groups[] = {{BuiltinIPMHostTexts(), kIPMHostPrefix}, {BuiltinCommonCtrlTexts(), kCommonCtrlPrefix}};
    for (const Region& region : kRegions) {
        // A table is created for one language and the first text stored for a key wins, so each
        // language needs a new one.
        DestroyLocalizationTable();
        CreateLocalizationTable(region.language, region.region, true);
        LoadBuiltinLocalizationTexts();
        // 125 host texts and 50 control texts make 175. Korean has 18 fewer, 157, since null texts
        // are never written to the XML.
        EXPECT_EQ(GetLocalizationTable()->GetTextCount(), region.text == &BuiltinText::ko ? 175u - 18u : 175u);
        for (const Group& group : groups) {
            for (const BuiltinText& text : group.texts) {
                const std::string key = std::string(group.prefix) + "." + text.key;
                // A key without a text translates to itself, prefix included. The pointer into key
                // stays valid because key lives until the end of this iteration.
                const char* expected = text.*region.text ? text.*region.text : key.c_str();
                EXPECT_EQ(Utf8(TranslateKey(key)), expected) << key << " " << region.language;
            }
        }
    }
}

// The loading test compares the arrays with themselves and cannot notice a changed wording. This
// one holds literal copies, so editing one of these English texts means editing it here as well.
TEST_F(BuiltinLookupTest, EnglishTextsOfTheTellingKeys)
{
    CreateLocalizationTable("en", "us", true);
    LoadBuiltinLocalizationTexts();
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"@IPMHost.WarningsErrors.TitleError", "ERROR"},
        {"@IPMHost.WarningsErrors.TitleWarning", "WARNING"},
        {"@IPMHost.WarningsErrors.TitleQuestion", "WARNING"},
        {"@IPMHost.WarningsErrors.TitleErrorOSDlg", "Error"},
        {"@IPMHost.WarningsErrors.TitleWarningOSDlg", "Warning"},
        {"@IPMHost.WarningsErrors.TitleQuestionOSDlg", "Warning"},
        {"@IPMHost.WarningsErrors.ErrorCreateLayer",
         "Tintora 3.0 was not able to apply the filter's effect to a separate layer. The effect "
         "will be applied to the active layer. If you would like to apply Tintora 3.0 to a "
         "separate layer or selectively, please check to make sure your application supports the "
         "Zel Dabrin Tool and that you are not working in a limited functionality mode, such as "
         "the Quick Fix mode of Adobe Photoshop Elements."},
        {"@IPMHost.WarningsErrors.WarningDelCP", "Are you sure you want to delete the selected control points?"},
        {"@IPMHost.WarningsErrors.WarningResetCP",
         "Are you sure you want to remove all Control Points and reset this section to the "
         "default settings?"},
        {"@IPMHost.WarningsErrors.InvalidNameError", "'%s' is not a valid name."},
        {"@IPMHost.WarningsErrors.WarningTooManyFavsWIN",
         "The Favorites tab can only contain 16 filters. Please remove a filter from the "
         "Favorites tab by either right-clicking on a filter in the Favorites Tab of the Dabrin "
         "Tool or by clicking on the star next to the filter name within the filter interface."},
        {"@IPMHost.WarningsErrors.WarningTooManyFavsMAC",
         "The Favorites tab can only contain 16 filters. Please remove a filter from the "
         "Favorites tab by control- or right-clicking on a filter in the Favorites Tab of the "
         "Dabrin Tool or by clicking on the star next to the filter name within the filter "
         "interface."},
        {"@IPMHost.WarningsErrors.WarningSmartObjectMode",
         "Tintora has identified that the active layer is a Smart Object and will now operate as "
         "a Smart Filter. The Brush button will be deactivated, and the effect will be applied to "
         "the current layer."},
        {"@IPMHost.Toolbar.ControlPointsCtrl.Info.Label", "%d Control Points used"},
        {"@IPMHost.Toolbar.ControlPointsCtrl.Info.Item", "Control Point %d - %0.f%%"},
        {"@IPMHost.Toolbar.ControlPointsCtrl.Slider.LabelLeft", "0%"},
        {"@IPMHost.Toolbar.ControlPointsCtrl.Slider.LabelRight", "100%"},
        {"@IPMHost.Toolbar.ControlPointsCtrl.EffectSlider.Label", "Apply to entire image:"},
        {"@IPMHost.Toolbar.QuickSaveSlotsCtrl.Title.Label", "QUICK SAVE SLOTS"},
        {"@IPMHost.Toolbar.QuickSaveSlotsCtrl.DefaultEntryName.Label", "Variation"},
        {"@IPMHost.Toolbar.QuickSaveSlotsCtrl.SaveDialog.Message", "Please enter a name for this quick save slot."},
        {"@IPMHost.Toolbar.QuickSaveSlotsCtrl.DefaultText.Label", "Default"},
        {"@IPMHost.Toolbar.QuickSaveSlotsCtrl.availableText.Label", "Available"},
        {"@IPMHost.Toolbar.QuickSaveSlotsCtrl.setButton.Label", "Set"},
        {"@IPMHost.SettingsDialog.IPMHost.filterlistcategory", "Filter Category Tab %d:"},
        {"@IPMHost.SettingsDialog.IPMHost.Description", "TINTORA 3.0 SETTINGS"},
        {"@IPMHost.SettingsDialog.IPMHost.Zoom.Choices.ZoomFull", "Zoom to fit"},
        {"@IPMHost.SettingsDialog.IPMHost.Layer.Label", "After clicking OK:"},
        {"@IPMHost.SettingsDialog.IPMHost.Layer.Choices.Current", "apply the filtered effect to the current layer"},
        {"@IPMHost.SettingsDialog.IPMHost.Layer.Choices.NewLayer", "apply the filtered effect to a separate layer"},
        {"@IPMHost.DialogButtons.OK.Tooltip", "Click to apply the filter"},
        {"@IPMHost.DialogButtons.Cancel.Tooltip", "Click to exit Tintora 3.0 without applying a filter to the image"},
        {"@IPMHost.DialogButtons.Brush.Tooltip", "Click to apply the filter selectively to the image"},
        {"@IPMHost.DialogButtons.ImageNrInfo", "%current of %total Images"},
        {"@IPMHost.DialogButtons.MultiOK.Tooltip", "Click to apply the filter to %total images"},
        {"@IPMHost.Processing.MultipleImages.Progress", "Processing Image %current of %total"},
        {"@IPMHost.SelectionCP.Opacity.Abbrev", "O"},
        {"@IPMHost.DialogTitle.Tintora", "Tintora"},
        {"@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.All", "All"},
        {"@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.Traditional", "Traditional"},
        {"@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.Stylizing", "Stylizing"},
        {"@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.Landscape", "Landscape"},
        {"@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.Portrait", "Portrait"},
        {"@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.Wedding", "Wedding"},
        {"@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.Nature", "Nature"},
        {"@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.Artistic", "Artistic"},
        {"@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.Funky", "Funky"},
        {"@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.ColorCorrection", "Color Correction"},
        {"@IPMHost.Toolbar.FilterbrowserTabCtrl.CategoryName.Favorites", "Favorites"},
        {"@CommonCtrl.oneTooltip", "Maximize filter interface"},
        {"@CommonCtrl.ControlPoint.Opacity.Label", " Opacity "},
        {"@CommonCtrl.ColourPicker.Prompt", "Color Picker"},
        {"@CommonCtrl.Preview.WorkingIndicator.Label", "Working..."},
        {"@CommonCtrl.PreviewControlPanel.Tools.Arrow.Tooltip", "Select Tool (A Key)"},
        {"@CommonCtrl.DialogButtons.NotAgain.Label", "Do not show again"},
    };
    // Keeps going after a mismatch, and the key in the message tells which row differs.
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(TranslateKey(c.key)), c.text) << c.key;
}

TEST(BuildLocalizationXmlTest, EscapesTextsAndNestsKeys)
{
    // The first text holds all four characters the builder escapes, plus apostrophes, which it
    // leaves as they are. The null stands for a missing Korean text.
    const BuiltinText texts[] = {
        {"A.B", "x & y <z> \"q\" 'a'", "de", "es", "fr", "ja", nullptr},
    };
    const std::string xml = BuildLocalizationXml(texts);
    // Searching backwards from position 0 can match only at the start, so the declaration has to
    // be the very first thing in the text.
    EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    // A null text must leave out the whole language element, not write an empty one.
    EXPECT_EQ(xml.find("ko:kr"), std::string::npos);
    // A local table, independent of the process-wide one, so this test needs no fixture.
    LocalizationTable table("en", "us", true);
    ASSERT_TRUE(table.AddXml(xml, "@P"));
    // Shows the full round trip: the entities are decoded again, and the nested elements A and B
    // join with the prefix to form the dotted key.
    EXPECT_EQ(table.LookupText("@P.A.B"), "x & y <z> \"q\" 'a'");
    // Five languages were written for the key, but only the one the table was created for is
    // stored.
    EXPECT_EQ(table.GetTextCount(), 1u);
}

}  // namespace

}  // namespace fxsuite
