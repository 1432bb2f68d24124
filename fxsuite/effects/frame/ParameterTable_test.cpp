/*
 * Checks the table functions against a fake host whose functions keep values in static maps and
 * log the keys they are called with. The tests with a host write a small table's defaults, change
 * or erase stored values, read the table into a settings struct and compare log, fields and
 * results. The others compare description text, picture names and entry lookup without a host.
 * Since the maps and logs outlive a test, the fixtures clear them in SetUp, and tests that loop
 * clear or refill what the next pass depends on.
 */
#include "ParameterTable.h"
#include "ParameterTableDefaults.h"
#include "ParameterTableDescription.h"
#include "ParameterTablePictures.h"
#include "ParameterTableReading.h"

#include "testing/UiDescriptionValidator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qvr3 {
namespace {

// A parameter suite over a map that logs the order of writes.
struct LoggedParameters {
    // The functions below are static and ignore the interface pointer, so the values have to be
    // static too, and whatever one test stores stays until something clears it.
    static inline std::map<std::string, int32_t> ints;
    static inline std::vector<std::string> written;

    static int32_t GetInt(const IPMHostInterface*, const char* key, int32_t* out)
    {
        // A key never set, or erased by a test, answers 16 and leaves the output alone. Erasing a
        // key is how the tests make a read fail.
        auto it = ints.find(key);
        if (it == ints.end())
            return 16;
        *out = it->second;
        return 0;
    }
    static int32_t SetInt(const IPMHostInterface*, const char* key, int32_t value)
    {
        ints[key] = value;
        // A key written twice is logged twice, which the map alone would hide.
        written.push_back(key);
        return 0;
    }
};

class ParameterTableTest : public ::testing::Test {
protected:
    // Tests that loop call this again by hand to begin each case with empty maps. It can be
    // repeated freely, as it only clears the maps and assigns the same pointers.
    void SetUp() override
    {
        LoggedParameters::ints.clear();
        LoggedParameters::written.clear();
        suite.getInt = LoggedParameters::GetInt;
        suite.setInt = LoggedParameters::SetInt;
        record.parameterSuite = &suite;
    }

    IPMParameterSuite suite{};
    IPMHostInterface record{};
    // Built from the address of record before SetUp gives that record its suite, so no host call
    // may be made until SetUp has run.
    HostAccess host{&record};
};

// The fields have no initialisers of their own; SettingsOf value-initialises the struct, which
// makes them zero.
struct TableSettings : EffectSettings {
    int32_t slider3_;
    int32_t slider1_;
    int32_t shadows_;
    int32_t highlights_;
    int32_t popup_;
};

// slider3val stands ahead of slider1val, so writing in table order and writing by number give
// different logs.
constexpr ParameterEntry kEntries[] = {
    PercentSlider("slider3val", "Table.slider2", 50, &TableSettings::slider3_),
    PercentSlider("slider1val", "Table.slider1", 33, &TableSettings::slider1_),
    [] {
        // The lambda changes a copy of the helper's entry while the constant is evaluated. The 20
        // and 80 are expected back on slider1adv_2 alone, not on slider1adv.
        ParameterEntry p = ProtectShadows(25, &TableSettings::shadows_);
        p.minProposed = 20;
        p.maxProposed = 80;
        return p;
    }(),
    ProtectHighlights(10, &TableSettings::highlights_),
    {.key = "popup", .field = &TableSettings::popup_, .control = Control::kHidden, .defaultValue = 0},
};
// The same entries elsewhere: descriptions are made once per entry array.
constexpr std::array<ParameterEntry, 5> kEntriesWithoutImages = std::to_array(kEntries);
// The two keys ending in _2 have no entry in kEntries: each protection entry stands for its slider
// and the twin, so five entries make the seven keys named here.
constexpr const char* kOrder[] = {"slider1val", "slider3val",   "popup",       "slider1adv",
                                  "slider2adv", "slider1adv_2", "slider2adv_2"};

// The block's defaults, the big sliders' proposed range and whether they
// show images follow the table; the small sliders keep theirs.
TEST_F(ParameterTableTest, ProtectionBlockFollowsTheTable)
{
    for (bool images : {true, false}) {
        const EffectParameters table{
            "Table", images ? std::span<const ParameterEntry>(kEntries) : kEntriesWithoutImages, {}, nullptr, images};
        const UiDescriptionReport report = ValidateUiDescription(DescriptionOf(table));
        for (const std::string& e : report.errors)
            ADD_FAILURE() << e;
        // An empty optional demands that the control carries no proposed range at all, which is
        // not the same as a range of zero. Slider and twin share one default, 25 for the shadows
        // and 10 for the highlights.
        const struct {
            const char* name;
            int32_t defaultValue;
            std::optional<int32_t> minProposed, maxProposed;
        } sliders[] = {{"slider1adv_2", 25, 20, 80},
                       {"slider2adv_2", 10, {}, {}},
                       {"slider1adv", 25, {}, {}},
                       {"slider2adv", 10, {}, {}}};
        for (const auto& s : sliders) {
            const UiBinding* b = report.Find("slider", s.name);
            // This has to stop the test on a missing slider, since the next lines go through the
            // pointer.
            ASSERT_NE(b, nullptr) << s.name;
            EXPECT_EQ(b->defaultValue, s.defaultValue) << s.name;
            EXPECT_EQ(b->minProposed, s.minProposed) << s.name;
            EXPECT_EQ(b->maxProposed, s.maxProposed) << s.name;
        }
        const std::string text = DescriptionOf(table);
        // Comparing the search's outcome with images checks both directions: the picture must be
        // there in the first pass and gone in the second.
        EXPECT_EQ(text.find("image=\"shadows_small\" text=\"@zelQV.AdvancedTab") != std::string::npos, images);
        EXPECT_EQ(text.find("image=\"hilights_small\" text=\"@zelQV.AdvancedTab") != std::string::npos, images);
        EXPECT_NE(text.find("name=\"slider1adv\" text=\"\" image=\"shadows_small\""), std::string::npos);
    }
}

TEST_F(ParameterTableTest, DefaultsAreWrittenInTheTablesOrder)
{
    // kOrder covers all seven keys, so the log has to equal it with nothing added at the end.
    SetTableDefaults(host, {"Table", kEntries, kOrder});
    EXPECT_EQ(LoggedParameters::written, std::vector<std::string>(std::begin(kOrder), std::end(kOrder)));
    EXPECT_EQ(LoggedParameters::ints["slider1adv_2"], 25);
    EXPECT_EQ(LoggedParameters::ints["slider2adv_2"], 10);
    EXPECT_EQ(LoggedParameters::ints["slider1val"], 33);

    LoggedParameters::written.clear();
    // With no order given the entries go out as they stand, and each protection slider is followed
    // at once by its twin.
    SetTableDefaults(host, {"Table", kEntries});
    EXPECT_EQ(LoggedParameters::written,
              (std::vector<std::string>{"slider3val", "slider1val", "slider1adv", "slider1adv_2", "slider2adv",
                                        "slider2adv_2", "popup"}));
}

// Placed entries go out by their places, a twin at its own, whatever the
// table's order; the order read back is the one written.
TEST_F(ParameterTableTest, PlacedDefaultsFollowTheEntriesPlaces)
{
    // The number after the entry is the twin's place. The shadows slider goes sixth with its twin
    // fourth, and the highlights slider third with its twin seventh, so a twin can go out before
    // its own slider and other keys can stand between them.
    constexpr ParameterEntry kPlaced[] = {
        WrittenAt(2, kEntries[0]),    WrittenAt(1, kEntries[1]), WrittenAt(6, kEntries[2], 4),
        WrittenAt(3, kEntries[3], 7), WrittenAt(5, kEntries[4]),
    };
    const EffectParameters table = PlacedTable("Placed", kPlaced);
    SetTableDefaults(host, table);
    const std::vector<std::string> expected{"slider1val", "slider3val", "slider2adv",  "slider1adv_2",
                                            "popup",      "slider1adv", "slider2adv_2"};
    EXPECT_EQ(LoggedParameters::written, expected);
    // The twin still gets its own slider's default although slider2adv, with 10, is the key
    // written just before it.
    EXPECT_EQ(LoggedParameters::ints["slider1adv_2"], 25);
    // Asked of the table alone, with no host, so the order can be compared with what was really
    // written.
    const std::vector<const char*> order = DefaultsOrderOf(table);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.end()), expected);
}

// A tabbed table writes its tab's key, then page by page the numbered
// sliders by number and the page's other entries, then what stands on no
// page, the protection sliders and their twins last.
TEST_F(ParameterTableTest, PagedDefaultsGoPageByPage)
{
    // The table is out of writing order in several ways: popup stands first though it is on no
    // page, popupA comes before the sliders of its page, and slider2valA before slider1valA. The
    // expected log puts each of them right.
    constexpr ParameterEntry kPaged[] = {
        {.key = "popup", .control = Control::kHidden, .defaultValue = 1},
        {.key = "tab", .text = "Table.page", .control = Control::kPages, .choices = 2},
        {.key = "popupA", .control = Control::kHidden, .page = 1},
        PercentSlider("slider2valA", "Table.a2", 20, {}, 0, 0, 1),
        PercentSlider("slider1valA", "Table.a1", 10, {}, 0, 0, 1),
        PercentSlider("slider1valB", "Table.b1", 30, {}, 0, 0, 2),
        ProtectShadows(5),
        ProtectHighlights(6),
    };
    SetTableDefaults(host, PagedTable("Paged", kPaged));
    // Both protection sliders come before both twins here, unlike the plain table order, where
    // each twin directly follows its slider.
    EXPECT_EQ(LoggedParameters::written,
              (std::vector<std::string>{"tab", "slider1valA", "slider2valA", "popupA", "slider1valB", "popup",
                                        "slider1adv", "slider2adv", "slider1adv_2", "slider2adv_2"}));
}

// A failed read changes nothing either way; the answer is the first failed
// read's result, or the answered read's.
TEST_F(ParameterTableTest, AFailedReadAnswersTheAnsweredRead)
{
    // With slider1val missing the commit fails with 16, but if slider2adv is the answered read it
    // is asked again, is there, and makes the answer 0. With slider2adv itself missing the second
    // asking fails too and gives 16.
    const struct {
        const char* missing;
        const char* answered;
        int32_t result;
    } cases[] = {
        {"slider1val", nullptr, 16}, {"slider1val", "slider2adv", 0}, {"slider2adv", "slider2adv", 16},
        {"popup", "slider2adv", 0},  {nullptr, "slider2adv", 0},      {nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        // Brings back an empty store, so neither an erased key nor the 70 of the case before
        // carries over.
        SetUp();
        SetTableDefaults(host, {"Table", kEntries});
        LoggedParameters::ints["slider1val"] = 70;
        if (c.missing)
            LoggedParameters::ints.erase(c.missing);
        SettingsOf<TableSettings> settings;
        // Neither the default 33 nor the stored 70, so the field shows whether the read reached
        // it.
        settings.slider1_ = -1;
        EXPECT_EQ(ReadTable(host, {"Table", kEntries, {}, c.answered}, settings), c.result)
            << (c.missing ? c.missing : "none") << " missing, answering " << (c.answered ? c.answered : "first");
        // The field has to be checked beside the result, because a case can answer 0 and still
        // have read nothing.
        EXPECT_EQ(settings.slider1_, c.missing ? -1 : 70);
    }
}

// A check box acts as its control shows it: ticked for any value but 0; a
// slider's value past an end acts as that end.
TEST_F(ParameterTableTest, ACheckBoxActsAsTickedForAnyValueButZero)
{
    constexpr ParameterEntry kBoxes[] = {
        PercentSlider("slider1val", "Table.slider1", 33, &TableSettings::slider1_),
        {.key = "check", .field = &TableSettings::popup_, .control = Control::kCheckbox, .defaultValue = 0},
    };
    // The 2 shows that a tick is turned into exactly 1 and not passed on, and the negative values
    // that the sign plays no part. The std::pair of the first element gives the list its type; the
    // bare braces after it cannot.
    for (const auto& [stored, acts] : {std::pair{0, 0}, {1, 1}, {2, 1}, {-1, 1}, {INT32_MIN, 1}}) {
        SetUp();
        SetTableDefaults(host, {"Boxes", kBoxes});
        LoggedParameters::ints["check"] = stored;
        // Past the upper end in every pass, so the slider must come out as 100 whatever the check
        // box holds.
        LoggedParameters::ints["slider1val"] = 1000;
        SettingsOf<TableSettings> settings;
        ASSERT_EQ(ReadTable(host, {"Boxes", kBoxes}, settings), 0);
        EXPECT_EQ(settings.popup_, acts) << stored;
        EXPECT_EQ(settings.slider1_, 100);
    }
}

}  // namespace
}  // namespace qvr3

namespace qvr3 {
namespace {

// The entry using these groups gives 7 choices, but the groups alone decide the pictures: 2 + 3 =
// 5.
constexpr ChoiceGroup kMethodGroups[] = {{"Table.colour", 2}, {"Table.grey", 3}};
constexpr ParameterEntry kGroupedEntries[] = {
    {.key = "popup",
     .text = "Table.method",
     .control = Control::kImageChoice,
     .defaultValue = 1,
     .choices = 7,
     .groups = kMethodGroups,
     .imageDigits = 2},
    {.key = "slider1val", .text = "Table.slider1", .minimum = 0, .maximum = 100, .defaultValue = 50},
};

// An entry is found by its key wherever it stands; a key the table lacks
// is refused (and, in a constant, does not compile).
static_assert(&EntryNamed(kGroupedEntries, "slider1val") == &kGroupedEntries[1]);
// Comparing addresses shows that the lookup gives back the table's own entry and not a copy.
static_assert(&EntryNamed(kGroupedEntries, "popup") == &kGroupedEntries[0]);
TEST(ParameterTableEntryTest, AnEntryIsFoundByItsKeyOnly)
{
    // A key built at run time goes through the same lookup as the constant checks above.
    EXPECT_EQ(EntryNamed(kGroupedEntries, std::string("slider1val")).defaultValue, 50);
    EXPECT_THROW(EntryNamed(kGroupedEntries, "slider2val"), std::invalid_argument);
    // Differs from an existing key in its first letter's case only, so the match has to be case
    // sensitive.
    EXPECT_THROW(EntryNamed(kGroupedEntries, "Popup"), std::invalid_argument);
}

// Grouped pictures count on across the groups in two digits, each item
// names its group's title, and the texts start again in every group.
TEST(ParameterTableGroupsTest, GroupedPicturesNameTheirGroupAndCountOn)
{
    const EffectParameters table{"Grouped", kGroupedEntries};
    const std::string text = DescriptionOf(table);
    const UiDescriptionReport report = ValidateUiDescription(text.c_str());
    EXPECT_TRUE(report.Valid()) << text;
    EXPECT_EQ(report.imageNames,
              (std::vector<std::string>{"popupa01", "popupa02", "popupa03", "popupa04", "popupa05"}));
    EXPECT_NE(text.find("image=\"popupa02\" groupname=\"@zelQV.Table.colour\" text=\"2\""), std::string::npos) << text;
    // Grey's first item follows the two of colour, so its picture is 2 + 1 = 03 while its text is
    // 1.
    EXPECT_NE(text.find("image=\"popupa03\" groupname=\"@zelQV.Table.grey\" text=\"1\""), std::string::npos) << text;
}

// Each group gives its title, item count, picture stem and first picture. Two items from 700 make
// popupaBW1 = 700 and popupaBW2 = 701. The entry using these groups has no first picture, so
// nothing is registered under a stem of its key.
constexpr ChoiceGroup kOwnNamedGroups[] = {{"Table.grey", 2, "popupaBW", 700}, {"Table.colour", 1, "popupaC", 600}};
// The entry using these sets picturesPerGroup, so both groups show the same two pictures, max(2,
// 2) = 2, where counting on would need four.
constexpr ChoiceGroup kRepeatedGroups[] = {{"Table.grey", 2}, {"Table.colour", 2}};
// The entries differ in where their names come from. popup and popupTE take the stem from the key,
// popupB names its own and pads to two digits, popupG leaves it to its groups and popupR repeats
// one run. popupN has no first picture, so it is described but not registered.
constexpr ParameterEntry kPictureEntries[] = {
    {.key = "popup", .text = "Table.a", .control = Control::kImageChoice, .choices = 2, .firstPicture = 100},
    {.key = "popupTE", .text = "Table.b", .control = Control::kImageChoice, .choices = 1, .firstPicture = 200},
    {.key = "popupB",
     .text = "Table.c",
     .control = Control::kImageChoice,
     .choices = 2,
     .images = "popupb",
     .imageDigits = 2,
     .firstPicture = 300},
    {.key = "popupG",
     .text = "Table.d",
     .control = Control::kImageChoice,
     .choices = GroupedRowCount(kOwnNamedGroups),
     .groups = kOwnNamedGroups},
    {.key = "popupR",
     .text = "Table.e",
     .control = Control::kImageChoice,
     .choices = GroupedRowCount(kRepeatedGroups),
     .groups = kRepeatedGroups,
     .picturesPerGroup = true,
     .firstPicture = 400},
    {.key = "popupN", .text = "Table.f", .control = Control::kImageChoice, .choices = 1},
};
// A text choice goes through the same naming as an image choice: two choices from 500 give popupa1
// and popupa2.
constexpr ParameterEntry kTextPictureEntries[] = {
    {.key = "style",
     .text = "Table.s",
     .control = Control::kTextChoice,
     .choices = 2,
     .images = "popupa",
     .firstPicture = 500},
};
// The run names no stem, and the test expects popupa from the default. Names count from 0 while
// the pictures count from 800, so popupa00 is 800 and popupa01 is 801.
constexpr PictureRun kSwatches[] = {{.firstPicture = 800, .count = 2, .digits = 2, .firstNumber = 0}};

// The pictures the frame registers carry the names the description shows,
// one each, numbered as there: a group of its own names from 1 and from its
// own first picture, repeated groups once; a choice without a first picture
// has none. A text choice's pictures and a table's runs are named alike.
TEST(ParameterTablePicturesTest, PicturesCarryTheNamesTheDescriptionShows)
{
    const EffectParameters table{"Pictures", kPictureEntries};
    // Keeps repeats that the map would silently overwrite, so the size check further down can see
    // a name registered twice.
    std::vector<std::string> names;
    std::map<std::string, int32_t> pictures;
    for (const NamedPicture& p : PicturesOf(table)) {
        names.push_back(p.name);
        pictures[p.name] = p.picture;
    }
    // The picture is the first picture plus the item's index from 0, while the name counts from 1:
    // popupb02 is 300 + 1 = 301.
    const std::map<std::string, int32_t> expected = {
        {"popupa1", 100},   {"popupa2", 101},   {"popupaTE1", 200}, {"popupb01", 300}, {"popupb02", 301},
        {"popupaBW1", 700}, {"popupaBW2", 701}, {"popupaC1", 600},  {"popupaR1", 400}, {"popupaR2", 401}};
    EXPECT_EQ(pictures, expected);
    EXPECT_EQ(names.size(), expected.size()) << "a picture registered twice";
    std::vector<std::string> shown = ValidateUiDescription(DescriptionOf(table)).imageNames;
    // The description shows popupN's single choice, but without a first picture nothing is
    // registered for it, so its name has to go before the lists are compared.
    std::erase(shown, "popupaN1");
    // The repeated groups show popupaR1 and popupaR2 twice. std::unique drops equal neighbours
    // only, so the sort must come first.
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, shown);

    const EffectParameters texts{.title = "Texts", .parameters = kTextPictureEntries, .pictures = kSwatches};
    std::map<std::string, int32_t> named;
    for (const NamedPicture& p : PicturesOf(texts))
        named[p.name] = p.picture;
    // popupa1 and popupa01 share a stem and differ in padding alone, so the choice and the run
    // stay four separate names.
    EXPECT_EQ(named, (std::map<std::string, int32_t>{
                         {"popupa1", 500}, {"popupa2", 501}, {"popupa00", 800}, {"popupa01", 801}}));
}

}  // namespace
}  // namespace qvr3

namespace qvr3 {
namespace {

// Points beside the logged integers.
struct LoggedPoints {
    // Kept apart from the integers, so a key stored as one kind is not found when it is asked for
    // as the other.
    static inline std::map<std::string, std::array<int32_t, 2>> points;

    static int32_t GetPoint(const IPMHostInterface*, const char* key, int32_t out[2])
    {
        auto it = points.find(key);
        if (it == points.end())
            return 16;
        out[0] = it->second[0];
        out[1] = it->second[1];
        return 0;
    }
    static int32_t SetPoint(const IPMHostInterface*, const char* key, const int32_t value[2])
    {
        points[key] = {value[0], value[1]};
        // Points go into the integers' log, so one list shows the order across both kinds.
        LoggedParameters::written.push_back(key);
        return 0;
    }
};

class PositionEntryTest : public ParameterTableTest {
protected:
    void SetUp() override
    {
        // The base has to run as well: it links the suite to the record, sets the integer
        // functions and clears the log that points share.
        ParameterTableTest::SetUp();
        LoggedPoints::points.clear();
        suite.getPoint = LoggedPoints::GetPoint;
        suite.setPoint = LoggedPoints::SetPoint;
    }
};

struct PositionSettings : EffectSettings {
    int32_t shape_;
    int32_t slider_;
    int32_t point_[2];
};

// The blank itemText is expected as the text of the pictures, in place of the number an item would
// show.
constexpr ParameterEntry kPositionEntries[] = {
    {.key = "popup",
     .field = &PositionSettings::shape_,
     .text = "Table.shape",
     .control = Control::kImageChoice,
     .choices = 2,
     .itemText = " "},
    PercentSlider("slider1val", "Table.slider1", 50, &PositionSettings::slider_),
    {.key = "positionPicker",
     .field = &PositionSettings::point_,
     .text = "Table.Position",
     .control = Control::kPosition,
     .tooltip = "Table.Tip"},
};
// The position's value sent to an integer field.
constexpr ParameterEntry kPositionIntoInteger[] = {
    kPositionEntries[0],
    kPositionEntries[1],
    {.key = "positionPicker", .field = &PositionSettings::slider_, .control = Control::kPosition},
};
// The exact reverse of the table, so a log in this order cannot come from the entries' own order.
constexpr const char* kPositionOrder[] = {"positionPicker", "slider1val", "popup"};

// The picker row validates, with its caption and tooltip; the defaults put
// the point at (-1, -1) in the table's order.
TEST_F(PositionEntryTest, APositionIsDescribedDefaultedAndRead)
{
    // The last value makes popup the answered read, which decides the results of the failed reads
    // below.
    const EffectParameters table{"Table", kPositionEntries, kPositionOrder, "popup"};
    const std::string text = DescriptionOf(table);
    const UiDescriptionReport report = ValidateUiDescription(text.c_str());
    for (const std::string& e : report.errors)
        ADD_FAILURE() << e;
    EXPECT_NE(text.find("<eyedropper mode=\"viewCoordinates\"><textitem name=\"positionPicker\" "
                        "text=\"@zelQV.Table.Position\" tooltip=\"@zelQV.Table.Tip\"/></eyedropper>"),
              std::string::npos);
    EXPECT_NE(text.find("<label alignment=\"right\"><textitem name=\"Position\""), std::string::npos);
    EXPECT_NE(text.find("image=\"popupa2\" text=\" \"/>"), std::string::npos);

    SetTableDefaults(host, table);
    EXPECT_EQ(LoggedParameters::written, (std::vector<std::string>{"positionPicker", "slider1val", "popup"}));
    // The entry states no default, so the point's (-1, -1) comes from its being a position.
    EXPECT_EQ(LoggedPoints::points["positionPicker"], (std::array<int32_t, 2>{-1, -1}));

    SettingsOf<PositionSettings> settings;
    // No field is expected to come out as 7 from the checks below, so one the read skipped would
    // show.
    settings.shape_ = settings.slider_ = settings.point_[0] = settings.point_[1] = 7;
    LoggedPoints::points["positionPicker"] = {400, -3};
    LoggedParameters::ints["slider1val"] = 500;
    ASSERT_EQ(ReadTable(host, table, settings), 0);
    EXPECT_EQ(settings.point_[0], 400);
    EXPECT_EQ(settings.point_[1], -3);
    EXPECT_EQ(settings.slider_, 100);  // a slider is taken to its range, a point as it comes

    // A missing point changes nothing and answers the answered read; a
    // field of the wrong kind is refused.
    LoggedPoints::points.erase("positionPicker");
    // slider1val can be read and would give 20; the slider must still hold the 100 of the read
    // before, because the missing point fails the whole table.
    LoggedParameters::ints["slider1val"] = 20;
    // The 0 is popup's own result and does not say that the table was read.
    EXPECT_EQ(ReadTable(host, table, settings), 0);
    EXPECT_EQ(settings.slider_, 100);
    // popup is there and would answer 0, so the 16 can only be the refusal: the kinds are checked
    // before the commit, and a refusal does not go through the answered read.
    EXPECT_EQ(ReadTable(host, {"Table", kPositionIntoInteger, kPositionOrder, "popup"}, settings), 16);
    EXPECT_EQ(settings.slider_, 100);
    // The missing point is now the answered read itself, so asking again takes the point branch
    // and fails with 16 as well.
    EXPECT_EQ(ReadTable(host, {"Table", kPositionEntries, kPositionOrder, "positionPicker"}, settings), 16);
    EXPECT_EQ(settings.slider_, 100);
}

// A text choice with a label puts the label and the box side by side; one
// without stands centred alone.
TEST(ParameterTableTextChoiceTest, ALabelledChoiceStandsInTwoColumns)
{
    // Static storage keeps both arrays alive at addresses of their own, which counts where a
    // description is made once per entry array and kept.
    static constexpr ParameterEntry kLabelled[] = {{.key = "popup",
                                                    .text = "Table.Option",
                                                    .control = Control::kTextChoice,
                                                    .choices = 2,
                                                    .choiceLabel = "Table.Size"}};
    static constexpr ParameterEntry kAlone[] = {
        {.key = "popup", .text = "Table.Option", .control = Control::kTextChoice, .choices = 2}};
    const std::string labelled = DescriptionOf(EffectParameters{"Labelled", kLabelled});
    EXPECT_TRUE(ValidateUiDescription(labelled.c_str()).Valid()) << labelled;
    // The label's item is named by the key with Label added, here popupLabel, so it does not share
    // a name with the box.
    EXPECT_NE(labelled.find("<col factor=\"50\"><control><label><textitem name=\"popupLabel\" "
                            "text=\"@zelQV.Table.Size\"/></label></control></col>"),
              std::string::npos)
        << labelled;
    // An item's text is the entry's text with the item's number behind it, so the first is
    // Table.Option1.
    EXPECT_NE(
        labelled.find("<combobox title=\"Select Value\"><textitem name=\"popup\" text=\"@zelQV.Table.Option1\"/>"),
        std::string::npos)
        << labelled;
    const std::string alone = DescriptionOf(EffectParameters{"Alone", kAlone});
    EXPECT_NE(alone.find("alignment=\"center\""), std::string::npos) << alone;
    EXPECT_EQ(alone.find("popupLabel"), std::string::npos) << alone;
}

}  // namespace
}  // namespace qvr3

namespace qvr3 {
namespace {

// Writes of ints and colours in one log.
struct WriteLog {
    // Reads are logged with the word read before the key, so one list holds both directions and
    // still tells them apart.
    static inline std::vector<std::string> written;
    static int32_t SetInt(const IPMHostInterface*, const char* key, int32_t)
    {
        written.push_back(key);
        return 0;
    }
    static int32_t SetColour(const IPMHostInterface*, const char* key, const double*)
    {
        written.push_back(key);
        return 0;
    }
    // Succeeds for whatever key it is given, so an entry read by mistake shows in the log and not
    // as a failed read. The 60 differs from the slider's default of 50, which tells a value read
    // from a default.
    static int32_t GetInt(const IPMHostInterface*, const char* key, int32_t* out)
    {
        written.push_back(std::string("read ") + key);
        *out = 60;
        return 0;
    }
    static int32_t GetColour(const IPMHostInterface*, const char* key, double* out)
    {
        written.push_back(std::string("read ") + key);
        out[0] = out[1] = out[2] = 0.5;
        return 0;
    }
};

struct ColourSettings : EffectSettings {
    double colour_[3];
    int32_t value_;
};

// slider1adv is a plain written-only entry here and not made by the protection helper, so no twin
// appears in the expected logs.
constexpr ParameterEntry kColourEntries[] = {
    {.key = "advancedColor1",
     .field = &ColourSettings::colour_,
     .text = "Table.colour",
     .control = Control::kColour,
     .defaultColour = {200, 140, 80}},
    PercentSlider("slider1val", "Table.slider1", 50, &ColourSettings::value_),
    {.key = "slider1adv", .control = Control::kWritten, .defaultValue = 0},
};

// A colour the order names is written at its place; a written-only entry
// gets its default but is never read nor shown.
TEST(ParameterTableColourOrderTest, ANamedColourKeepsItsPlaceAndWrittenEntriesAreNotRead)
{
    IPMParameterSuite suite{};
    suite.setInt = WriteLog::SetInt;
    suite.setColour = WriteLog::SetColour;
    suite.getInt = WriteLog::GetInt;
    suite.getColour = WriteLog::GetColour;
    IPMHostInterface record{};
    record.parameterSuite = &suite;
    const HostAccess host{&record};
    constexpr const char* kNamed[] = {"slider1val", "advancedColor1", "slider1adv"};
    // An integer order that leaves the colour out does not lose it: the colour is written after
    // the ordered keys.
    constexpr const char* kUnnamed[] = {"slider1adv", "slider1val"};
    const struct {
        std::span<const char* const> order;
        std::vector<std::string> written;
    } cases[] = {
        {kNamed, {"slider1val", "advancedColor1", "slider1adv"}},
        {kUnnamed, {"slider1adv", "slider1val", "advancedColor1"}},
    };
    for (const auto& c : cases) {
        WriteLog::written.clear();
        SetTableDefaults(host, {"Table", kColourEntries, c.order});
        EXPECT_EQ(WriteLog::written, c.written);
    }

    const EffectParameters table{"Table", kColourEntries};
    // Drops the keys of the default writes, among them slider1adv, so the search below sees reads
    // alone.
    WriteLog::written.clear();
    SettingsOf<ColourSettings> settings;
    ASSERT_EQ(ReadTable(host, table, settings), 0);
    EXPECT_EQ(settings.value_, 60);
    // The pass that takes values to their range skips fields that are not integers, so the colour
    // stays as the host gave it.
    EXPECT_EQ(settings.colour_[1], 0.5);
    for (const std::string& w : WriteLog::written)
        EXPECT_EQ(w.find("slider1adv"), std::string::npos) << w;
    EXPECT_EQ(std::string(DescriptionOf(table)).find("slider1adv"), std::string::npos);
}

// slider10val stands ahead of slider2val, and 2 has to go before 10, which neither table order nor
// sorting the keys as text would give. slider1valPA and sliderval do not count as numbered sliders
// here: they keep their table places among the popups.
constexpr ParameterEntry kNumberedEntries[] = {
    {.key = "advancedColor1", .control = Control::kColour, .defaultColour = {255, 0, 0}},
    {.key = "popupB", .control = Control::kHidden, .defaultValue = 2},
    {.key = "slider10val", .minimum = 0, .maximum = 100, .defaultValue = 10},
    ProtectShadows(5),
    {.key = "slider2val", .minimum = 0, .maximum = 100, .defaultValue = 20},
    {.key = "slider1valPA", .minimum = 0, .maximum = 100, .defaultValue = 30},
    {.key = "popupA", .control = Control::kHidden, .defaultValue = 1},
    ProtectHighlights(6),
    {.key = "positionPicker", .control = Control::kPosition},
    {.key = "sliderval", .control = Control::kHidden},
};

// Ordered by number: the position, the numbered sliders, the rest as the
// table has it, the protection sliders, their twins and the colour; an
// explicit order still wins.
TEST_F(PositionEntryTest, DefaultsByNumberFollowTheSlidersNumbers)
{
    // The fixtures set no colour write, and the numbered table has a colour, so one is added that
    // logs with the integers and points.
    suite.setColour = [](const IPMHostInterface*, const char* key, const double*) {
        LoggedParameters::written.push_back(key);
        return int32_t{0};
    };
    // An explicit order is the full list for integers and points, so the entries it leaves out are
    // not written. The colour alone is added at the end.
    constexpr const char* kExplicit[] = {"slider2val", "positionPicker"};
    // For kEntries the numbers lead to the same sequence that kOrder spells out: slider1val,
    // slider3val, popup, then both protection sliders and both twins.
    const struct {
        EffectParameters table;
        std::vector<std::string> written;
    } cases[] = {
        {{.title = "Table", .parameters = kEntries, .order = DefaultsOrder::kByNumber},
         std::vector<std::string>(std::begin(kOrder), std::end(kOrder))},
        {{.title = "Table", .parameters = kNumberedEntries, .order = DefaultsOrder::kByNumber},
         {"positionPicker", "slider2val", "slider10val", "popupB", "slider1valPA", "popupA", "sliderval", "slider1adv",
          "slider2adv", "slider1adv_2", "slider2adv_2", "advancedColor1"}},
        {{.title = "Table",
          .parameters = kNumberedEntries,
          .defaultsOrder = kExplicit,
          .order = DefaultsOrder::kByNumber},
         {"slider2val", "positionPicker", "advancedColor1"}},
    };
    for (const auto& c : cases) {
        LoggedParameters::written.clear();
        SetTableDefaults(host, c.table);
        EXPECT_EQ(LoggedParameters::written, c.written) << c.table.parameters.size() << " entries";
    }
    // These values come from the second case, which overwrote the first case's 10 with 6. The loop
    // clears the log and not the stored integers, and the third case does not write these keys.
    EXPECT_EQ(LoggedParameters::ints["slider2adv_2"], 6);
    EXPECT_EQ(LoggedParameters::ints["slider10val"], 10);
}

// Settings the table below fills; a second struct of the same shape stands
// for another effect's.
struct FilledSettings : EffectSettings {
    // strength_ stands before shape_ while the table fills them the other way round, so a value
    // placed by position and not by its named field would show up in the wrong one.
    int32_t strength_;
    int32_t shape_;
    int32_t shadows_;
    int32_t point_[2];
    int32_t gains_[3];
};
struct OtherSettings : EffectSettings {
    int32_t strength_;
};

// slider5val and slider9val name no field. The hidden one is still read and its value dropped, so
// its absence fails the read; the written-only one is never asked for. The gain entry names the
// middle element of gains_ alone.
constexpr ParameterEntry kFilledEntries[] = {
    {.key = "popup", .field = &FilledSettings::shape_, .control = Control::kImageChoice, .choices = 2},
    {.key = "slider1val", .field = &FilledSettings::strength_, .minimum = -50, .maximum = 100, .defaultValue = 50},
    {.key = "slider5val", .control = Control::kHidden, .defaultValue = 25},
    {.key = "positionPicker", .field = &FilledSettings::point_, .control = Control::kPosition},
    {.key = "slider9val", .control = Control::kWritten, .defaultValue = 4},
    ProtectShadows(0, &FilledSettings::shadows_),
    {.key = "gain",
     .field = Field::Element<&FilledSettings::gains_, 1>(),
     .minimum = 0,
     .maximum = 10,
     .defaultValue = 3},
};
// Each entry names a different struct, so no settings tag can match both and the table is refused
// for either.
constexpr ParameterEntry kMixedEntries[] = {
    {.key = "slider1val", .field = &OtherSettings::strength_, .minimum = 0, .maximum = 100},
    {.key = "popup", .field = &FilledSettings::shape_, .control = Control::kHidden},
};

// Each entry's value goes to the field it names, a slider's taken to its
// range; a missing value, even one kept nowhere, changes no field; a table
// naming another struct's fields is refused.
TEST_F(PositionEntryTest, TheTableFillsTheFieldsItNames)
{
    const EffectParameters table{"Table", kFilledEntries};
    SetTableDefaults(host, table);
    // Seven entries make eight keys, as the shadows entry also writes its twin directly after
    // itself.
    EXPECT_EQ(LoggedParameters::written,
              (std::vector<std::string>{"popup", "slider1val", "slider5val", "positionPicker", "slider9val",
                                        "slider1adv", "slider1adv_2", "gain"}));
    SettingsOf<FilledSettings> settings;
    EXPECT_EQ(settings.strength_, 0);
    EXPECT_EQ(settings.point_[1], 0);
    // Filled from the table with no host call. gains_[1] gets the 3 its entry names, and
    // gains_[0], which no entry names, stays 0.
    const SettingsOf<FilledSettings> defaults(table);
    EXPECT_EQ(defaults.strength_, 50);
    EXPECT_EQ(defaults.shape_, 0);
    EXPECT_EQ(defaults.point_[0], -1);
    EXPECT_EQ(defaults.point_[1], -1);
    EXPECT_EQ(defaults.gains_[1], 3);
    EXPECT_EQ(defaults.gains_[0], 0);

    // The order of the cases matters. 500 and -80 are taken to the ends 100 and -50, and the
    // protection's -3 and 140 to 0 and 100. The third case leaves 7 and 30 in the settings, which
    // live across the loop, and the failing cases must still show exactly those although the host
    // holds 60 and 60.
    const struct {
        const char* missing;
        int32_t slider, protection;
        int32_t result, strength, shadows;
    } cases[] = {
        {nullptr, 500, -3, 0, 100, 0},     {nullptr, -80, 140, 0, -50, 100},      {nullptr, 7, 30, 0, 7, 30},
        {"slider5val", 60, 60, 16, 7, 30}, {"positionPicker", 60, 60, 16, 7, 30}, {"slider1adv", 60, 60, 16, 7, 30},
    };
    for (const auto& c : cases) {
        LoggedParameters::ints["popup"] = 9;
        LoggedParameters::ints["slider5val"] = 1;
        LoggedParameters::ints["slider1val"] = c.slider;
        LoggedParameters::ints["slider1adv"] = c.protection;
        LoggedPoints::points["positionPicker"] = {400, -3};
        LoggedParameters::ints["gain"] = 12;
        if (c.missing) {
            // The case does not say which kind its key is, so it is erased from both maps; erasing
            // an absent key does nothing.
            LoggedParameters::ints.erase(c.missing);
            LoggedPoints::points.erase(c.missing);
        }
        const std::string what =
            std::string(c.missing ? c.missing : "none") + " missing, slider " + std::to_string(c.slider);
        EXPECT_EQ(ReadTable(host, table, settings), c.result) << what;
        EXPECT_EQ(settings.strength_, c.strength) << what;
        EXPECT_EQ(settings.shadows_, c.shadows) << what;
        EXPECT_EQ(settings.shape_, 9) << what;  // a choice is taken as it comes
        EXPECT_EQ(settings.point_[0], 400) << what;
        EXPECT_EQ(settings.point_[1], -3) << what;
        EXPECT_EQ(settings.gains_[1], 10) << what;  // an element is clamped like any slider
        EXPECT_EQ(settings.gains_[2], 0) << what;
    }

    // Differs from the 7 left in strength_, so a refused read that still stored something would
    // show.
    LoggedParameters::ints["slider1val"] = 20;
    LoggedParameters::ints["popup"] = 1;
    EXPECT_EQ(ReadTable(host, {"Table", kMixedEntries}, settings), 16);
    SettingsOf<OtherSettings> other;
    // Here the first entry fits and is already queued when the second is refused. The early return
    // comes before the commit, so the queued value does not reach other.strength_, which stays 0.
    EXPECT_EQ(ReadTable(host, {"Table", kMixedEntries}, other), 16);
    // The table's first entry with a field already carries another tag, so the refusal comes
    // before the host is asked for a value.
    EXPECT_EQ(ReadTable(host, table, other), 16);
    EXPECT_EQ(settings.strength_, 7);
    EXPECT_EQ(other.strength_, 0);
}

}  // namespace
}  // namespace qvr3
