// The control bar's rules: the display-type lists, the view choices, and
// the settings it starts from and writes back, read from a real settings
// store in a temporary folder.
#include <gtest/gtest.h>

#include <wx/config.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host/entry/SettingsStore.h"
#include "ControlPanelRules.h"
#include "ControlPanelStore.h"

namespace fxsuite {
namespace {

struct ListCase {
    int32_t model;
    bool mask;
    // Display type per entry; -1 marks a separator.
    std::vector<int32_t> types;
    // Keys expected at the inking positions, in order; their number is the expected count.
    std::vector<std::string> inkingKeys;
};

// Checks the lists and the inking positions together, since the positions mean nothing unless they
// land on the inking keys of the same list.
TEST(ControlPanelRulesTest, DisplayTypeListsAndTheirInkingEntries)
{
    const ListCase cases[] = {
        {kPanelRGB,
         false,
         {0, -1, 1, 2, 3, -1, 11, 14, -1, 15, 16},
         {"@CommonCtrl.Colour.InkingContrast", "@CommonCtrl.Colour.InkingColour"}},
        {kPanelLab,
         false,
         {0, -1, 8, 9, 10, -1, 11, 14, -1, 15, 16},
         {"@CommonCtrl.Colour.InkingContrast", "@CommonCtrl.Colour.InkingColour"}},
        {kPanelCMYK,
         false,
         {0, -1, 4, 5, 6, 7, -1, 11, 14, -1, 15, 16},
         {"@CommonCtrl.Colour.InkingContrast", "@CommonCtrl.Colour.InkingColour"}},
        {kPanelGrey, false, {0, -1, 11, -1, 15}, {"@CommonCtrl.Colour.InkingContrast"}},
        // The mask list wins over any colour model.
        {kPanelCMYK, true, {0, -1, 18, 15}, {"@CommonCtrl.Colour.EffectOverlay", "@CommonCtrl.Colour.EffectMask"}},
        // An unknown model shows the RGB list.
        {9,
         false,
         {0, -1, 1, 2, 3, -1, 11, 14, -1, 15, 16},
         {"@CommonCtrl.Colour.InkingContrast", "@CommonCtrl.Colour.InkingColour"}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " mask " << c.mask);
        const std::vector<DisplayTypeEntry> list = DisplayTypeList(c.model, c.mask);
        // Stops here on a wrong length, because the loop indexes both vectors.
        ASSERT_EQ(list.size(), c.types.size());
        for (size_t i = 0; i < list.size(); ++i) {
            // Separators are told by the empty key. Their display type is not compared: it is 0,
            // like that of the first entry.
            EXPECT_EQ(list[i].key.empty(), c.types[i] == -1) << "entry " << i;
            if (c.types[i] != -1) {
                EXPECT_EQ(list[i].displayType, c.types[i]) << "entry " << i;
            }
        }
        const InkingEntries inking = InkingEntriesOf(c.model, c.mask);
        ASSERT_EQ(inking.count, static_cast<int32_t>(c.inkingKeys.size()));
        // `at` throws if a position lies past the end of the list.
        for (int32_t i = 0; i < inking.count; ++i)
            EXPECT_EQ(list.at(size_t(inking.first + i)).key, c.inkingKeys[size_t(i)]);
    }
}

TEST(ControlPanelRulesTest, ViewBarAndPreviewBoxGiveTheViewModes)
{
    struct BarCase {
        int32_t selection;
        bool full, shown;
        int32_t mode;
    };
    // Selection 0 varies with `shown` alone; selections 1 and 2 vary with `full` alone. Each mode
    // must also lead back to the button it came from.
    const BarCase bars[] = {
        {0, true, true, 1},  {0, true, false, 0},  {1, true, true, 8},  {2, true, false, 4},
        {0, false, true, 1}, {0, false, false, 0}, {1, false, true, 7}, {2, false, true, 6},
    };
    for (const BarCase& c : bars) {
        SCOPED_TRACE(testing::Message() << "selection " << c.selection << " full " << c.full);
        EXPECT_EQ(ViewModeForBar(c.selection, c.full, c.shown), c.mode);
        // The bar shows the button of the mode it gave.
        EXPECT_EQ(BarSelectionForMode(c.mode, c.full), c.selection);
    }
    // Stored modes of the full set map onto its buttons.
    EXPECT_EQ(BarSelectionForMode(2, true), 2);
    // Modes of one set seen with the other: 6 is the third button without the full set but a split
    // with it, and 8 counts as a split in both.
    EXPECT_EQ(BarSelectionForMode(6, true), 1);
    EXPECT_EQ(BarSelectionForMode(8, false), 1);

    EXPECT_EQ(ViewModeForPreviewBox(1, false), 0);
    EXPECT_EQ(ViewModeForPreviewBox(0, true), 1);
    // Modes outside the single view ignore the box, whether ticked or not.
    EXPECT_EQ(ViewModeForPreviewBox(8, false), 8);
    EXPECT_EQ(ViewModeForPreviewBox(4, true), 4);

    EXPECT_EQ(CursorModeForTool(kToolArrow), 2);
    EXPECT_EQ(CursorModeForTool(kToolLoupe), 3);
    EXPECT_EQ(CursorModeForTool(kToolHand), 1);
    EXPECT_EQ(NextAppearance(0), 1);
    // The cycle of three wraps: (2 % 3 + 4) % 3 = 0.
    EXPECT_EQ(NextAppearance(2), 0);
}

// A settings store of its own in a temporary folder for one test.
class ControlPanelStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test runs apart. The folder is removed first in case an
        // earlier process with the same id left one behind.
        folder_ = std::filesystem::temp_directory_path() /
                  ("fxsuite_panel_store_" + std::to_string(static_cast<long>(getpid())));
        std::filesystem::remove_all(folder_);
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            oldXdg_ = old;
        // Must come before the store is installed, so that it opens in the temporary folder and
        // not in the user's own.
        setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
        InstallSettingsConfig();
    }
    void TearDown() override
    {
        // The store goes first, while the variable and the folder are still in place, so nothing
        // it writes on closing lands elsewhere.
        RemoveSettingsConfig();
        // A variable that was unset and one that was empty both end up unset.
        if (oldXdg_.empty())
            unsetenv("XDG_CONFIG_HOME");
        else
            setenv("XDG_CONFIG_HOME", oldXdg_.c_str(), 1);
        std::filesystem::remove_all(folder_);
    }
    static void Store(const std::map<std::string, long>& values)
    {
        // With false, Get does not create a store when there is none. The pointer is used
        // unchecked and relies on SetUp having installed one.
        wxConfigBase* config = wxConfigBase::Get(false);
        // Clears what an earlier case stored, so that a key missing from `values` is really
        // missing.
        config->DeleteAll();
        for (const auto& [key, value] : values)
            config->Write(wxString(key), value);
    }
    // The fallback -99 differs from the values the tests expect, so a key that was not written
    // shows up as a failure.
    static long Stored(const char* key) { return wxConfigBase::Get(false)->ReadLong(key, -99); }

    std::filesystem::path folder_;
    std::string oldXdg_;
};

TEST_F(ControlPanelStoreTest, StoredValuesGiveTheStartingState)
{
    struct StoreCase {
        const char* what;
        std::map<std::string, long> stored;
        bool full;
        // In field order: fit, numerator, denominator, view mode, appearance, tool, browser
        // choice.
        ControlPanelSettings want;
    };
    // Cases come in pairs where a default competes with a stored value. With ZoomDefault 0 the
    // stored 3 and 2 are skipped and the scale stays 1:1; without that key, Zoom 0 lets 3 and 2
    // through.
    const StoreCase cases[] = {
        {"nothing stored", {}, true, {true, 1, 1, 1, 1, kToolArrow, 1}},
        {"stored mode 5 starts the single view", {{"PreviewMode", 5}}, true, {true, 1, 1, 1, 1, kToolArrow, 1}},
        {"stored mode 0 shows the effect", {{"PreviewMode", 0}}, true, {true, 1, 1, 1, 1, kToolArrow, 1}},
        {"two views kept with the full set", {{"PreviewMode", 3}}, true, {true, 1, 1, 3, 1, kToolArrow, 1}},
        {"two views refused without it", {{"PreviewMode", 4}}, false, {true, 1, 1, 1, 1, kToolArrow, 1}},
        {"splits kept without it", {{"PreviewMode", 7}}, false, {true, 1, 1, 7, 1, kToolArrow, 1}},
        {"a default mode wins over the stored one",
         {{"PreviewModeDefault", 8}, {"PreviewMode", 2}},
         true,
         {true, 1, 1, 8, 1, kToolArrow, 1}},
        {"ZoomDefault 0 is 1:1 without reading Zoom",
         {{"ZoomDefault", 0}, {"Zoom", 1}, {"ScaleNum", 3}, {"ScaleDenom", 2}},
         true,
         {false, 1, 1, 1, 1, kToolArrow, 1}},
        {"a stored scale without a default",
         {{"Zoom", 0}, {"ScaleNum", 3}, {"ScaleDenom", 2}},
         true,
         {false, 3, 2, 1, 1, kToolArrow, 1}},
        {"appearance out of range is 0", {{"Appearance", 7}}, true, {true, 1, 1, 1, 0, kToolArrow, 1}},
        {"appearance default", {{"AppearanceDefault", 2}, {"Appearance", 1}}, true, {true, 1, 1, 1, 2, kToolArrow, 1}},
        {"tool 7 is the arrow", {{"Tool", 7}}, true, {true, 1, 1, 1, 1, kToolArrow, 1}},
        {"hand and browser choice", {{"Tool", 2}, {"ShowFilterbrowser", 0}}, true, {true, 1, 1, 1, 1, kToolHand, 0}},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.stored);
        // Read with a browser bar, so that ShowFilterbrowser takes part in these cases.
        const ControlPanelSettings got = ReadControlPanelStore(c.full, true);
        EXPECT_EQ(got.zoomFit, c.want.zoomFit);
        EXPECT_EQ(got.numerator, c.want.numerator);
        EXPECT_EQ(got.denominator, c.want.denominator);
        EXPECT_EQ(got.viewMode, c.want.viewMode);
        EXPECT_EQ(got.appearance, c.want.appearance);
        EXPECT_EQ(got.tool, c.want.tool);
        EXPECT_EQ(got.showFilterbrowser, c.want.showFilterbrowser);
    }
}

TEST_F(ControlPanelStoreTest, SavingWritesWhatTheNextRunReads)
{
    // Tool 7 is out of range and must come back as the arrow; the 0 for the browser must survive a
    // save made without that bar.
    Store({{"Tool", 7}, {"ShowFilterbrowser", 0}});
    ControlPanelSettings s = ReadControlPanelStore(true, false);
    // Without a browser bar its choice is neither read nor written.
    EXPECT_EQ(s.showFilterbrowser, 1);
    // Mode 0 is set to show that it is stored as 1.
    s.viewMode = 0;
    s.zoomFit = false;
    s.numerator = 1;
    s.denominator = 4;
    WriteControlPanelStore(s, false);
    EXPECT_EQ(Stored("Tool"), 0);
    EXPECT_EQ(Stored("PreviewMode"), 1);
    EXPECT_EQ(Stored("Zoom"), 0);
    EXPECT_EQ(Stored("ScaleDenom"), 4);
    // Not stored before: this is the reader's fallback of 1, now written out.
    EXPECT_EQ(Stored("Appearance"), 1);
    // Still the 0 stored at the start, although the settings held 1.
    EXPECT_EQ(Stored("ShowFilterbrowser"), 0);

    // Through the file: the store goes and comes back.
    s.tool = kToolLoupe;
    s.showFilterbrowser = 1;
    WriteControlPanelStore(s, true);
    // Dropping the store and installing it again makes the values below come from the file and not
    // from memory.
    RemoveSettingsConfig();
    InstallSettingsConfig();
    const ControlPanelSettings again = ReadControlPanelStore(true, true);
    EXPECT_EQ(again.tool, kToolLoupe);
    EXPECT_EQ(again.showFilterbrowser, 1);
    EXPECT_FALSE(again.zoomFit);
    EXPECT_EQ(again.denominator, 4);
    // The mode 0 set above was saved as 1, so the next run opens with the effect shown.
    EXPECT_EQ(again.viewMode, 1);
}

// Uses no fixture, so no store is installed. Reading then gives the fallbacks, and writing must do
// nothing.
TEST(ControlPanelRulesTest, WithoutAStoreTheDefaultsAreReadAndNothingIsWritten)
{
    // Set returns the previous store, which the caller then owns; deleting null is harmless.
    delete wxConfigBase::Set(nullptr);
    const ControlPanelSettings s = ReadControlPanelStore(true, true);
    EXPECT_TRUE(s.zoomFit);
    EXPECT_EQ(s.viewMode, 1);
    EXPECT_EQ(s.tool, kToolArrow);
    WriteControlPanelStore(s, true);
    // Get with false creates nothing, so null here shows that neither the read nor the write
    // brought a store into being.
    EXPECT_EQ(wxConfigBase::Get(false), nullptr);
}

}  // namespace
}  // namespace fxsuite
