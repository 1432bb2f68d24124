/*
 * Checks the settings rules as tables: stored numbers to entries, entries to stored numbers, and
 * the exact list of keys and values for OK. The expected entries follow the combo box lists of the
 * settings page, so a change to those lists belongs here too.
 */
#include "SettingsDialogRules.h"

#include <gtest/gtest.h>

namespace fxsuite {

TEST(SettingsDialogRules, StoredValuesToEntries)
{
    // One stored value is run through all three settings, though it may have a meaning in only
    // one. The row for 4 expects preview entry 3 and the default entry 0 for the other two; 9 and
    // -7 expect the default everywhere.
    const struct {
        long value;
        int zoom, preview, appearance;
    } cases[] = {
        {-1, 3, 5, 4}, {0, 0, 0, 0}, {1, 1, 0, 1}, {2, 0, 0, 2}, {3, 0, 0, 0}, {4, 0, 3, 0},
        {5, 0, 0, 0},  {6, 0, 3, 0}, {7, 0, 2, 0}, {8, 0, 2, 0}, {9, 0, 0, 0}, {-7, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomEntryForValue(c.value), c.zoom) << c.value;
        EXPECT_EQ(PreviewModeEntryForValue(c.value), c.preview) << c.value;
        EXPECT_EQ(AppearanceEntryForValue(c.value), c.appearance) << c.value;
    }
    EXPECT_EQ(LayerEntryForValue(1, true), 1);
    EXPECT_EQ(LayerEntryForValue(7, true), 1);
    EXPECT_EQ(LayerEntryForValue(0, true), 0);
    EXPECT_EQ(LayerEntryForValue(1, false), 0) << "no separate layer possible";
}

TEST(SettingsDialogRules, EntriesToWrittenValues)
{
    // The rows run to 5, the highest preview entry, so the shorter zoom and appearance lists are
    // also tested past their end and must give 0.
    const struct {
        int entry;
        long zoom, preview, appearance;
    } cases[] = {
        {0, 0, 1, 0}, {1, 1, 1, 1}, {2, 0, 8, 2}, {3, -1, 4, 0}, {4, 0, 1, -1}, {5, 0, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZoomValueForEntry(c.entry), c.zoom) << c.entry;
        EXPECT_EQ(PreviewModeValueForEntry(c.entry), c.preview) << c.entry;
        EXPECT_EQ(AppearanceValueForEntry(c.entry), c.appearance) << c.entry;
    }
    // Side-by-side stored as 6 comes back as 4.
    EXPECT_EQ(PreviewModeValueForEntry(PreviewModeEntryForValue(6)), 4);
}

TEST(SettingsDialogRules, KeysWrittenByOk)
{
    using Values = std::vector<std::pair<std::string, long>>;
    // A default StoredSettings carries the same values the dialog falls back to when a key is
    // absent.
    EXPECT_EQ(SettingsChoicesFor(StoredSettings{}, true), (SettingsChoices{3, 5, 4, 1})) << "nothing stored";
    EXPECT_EQ(SettingsChoicesFor(StoredSettings{}, false), (SettingsChoices{3, 5, 4, 0}));
    EXPECT_EQ(ResetSettingsChoices(), (SettingsChoices{3, 5, 4, 1}));

    // Zoom entry 1, preview entry 3, appearance entry 2, layer entry 0. Only the preview entry
    // differs from its stored value, which is 4.
    const SettingsChoices chosen{1, 3, 2, 0};
    EXPECT_EQ(SettingsValuesToWrite(chosen, true, false),
              (Values{{"ZoomDefault", 1}, {"PreviewModeDefault", 4}, {"AppearanceDefault", 2}, {"Layer", 0}}));
    EXPECT_EQ(SettingsValuesToWrite(chosen, false, false),
              (Values{{"ZoomDefault", 1}, {"PreviewModeDefault", 4}, {"AppearanceDefault", 2}}))
        << "Layer untouched without a separate layer";
    EXPECT_EQ(SettingsValuesToWrite(ResetSettingsChoices(), true, true), (Values{{"ZoomDefault", -1},
                                                                                 {"PreviewModeDefault", -1},
                                                                                 {"AppearanceDefault", -1},
                                                                                 {"Layer", 1},
                                                                                 {"ShowWarningDelCP", 1},
                                                                                 {"ShowWarningResetCP", 1}}));
}

}  // namespace fxsuite
