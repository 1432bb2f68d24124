// Control points kept as parameter groups and as objects of a child list:
// groups made into objects, points added, duplicated, written back and
// deleted with the survivors renumbered, and the warnings asked first.
#include <gtest/gtest.h>

#include <cmath>

#include "localization/BuiltinTexts.h"
#include "localization/LocalizationTable.h"
#include "host/filterlist/ControlPointItem.h"
#include "host/filterlist/ControlPointType.h"
#include "params/DynamicParameters.h"
#include "ui/controls/buttons/CheckBox.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/frame/MessageDialog.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/dialog/controlpoints/ControlPointGroups.h"
#include "ui/preview/children/PreviewChildEvent.h"
#include "ui/preview/children/PreviewUpdateListener.h"

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/stattext.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace fxsuite {
namespace {

// The tests compare two forms of the same points: parameters in numbered groups, reached through M
// and Count, and the objects that Points returns from the child list. ControlPointGroups has to
// keep both in step through adding, duplicating, writing back and deleting. The fixture replaces
// its surroundings with recorders for notices, refreshes, sampled positions and questions, and
// answer_ and effect_ let a test reply as the user or the effect would. Stored groups must be
// written before CreateStoredPoints, which makes objects only while the list has no points.
// Warning switches live in a temporary settings file, so the user's own settings play no part.
const wxString kVignette = "qvr3::Vignette";

// Holds two integers for each side, enough for the x and y of a position; a notice about a single
// number is read through the first one.
struct Notice {
    wxString name;
    int32_t oldValue[2];
    int32_t newValue[2];
};

// Keeps just the type of each event, in order, which is enough to check what the list announced
// and in which sequence.
class EventTypes : public PreviewUpdateListener {
public:
    void OnPreviewUpdate(PreviewChildObjectList*, PreviewChildEvent* event, PreviewChildObject*, const wxRect&) override
    {
        types.push_back(event->GetType());
    }
    std::vector<int32_t> types;
};

class GroupsTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        CreateLocalizationTable("en", "US", false);
        LoadBuiltinLocalizationTexts();
        SetDefaultSizeItemMaximum(400);
        // A second type beside the selection type, with one item the tests store as a double
        // (warmth, which may be negative) and one they store as an integer (amount), so both kinds
        // of value pass through the groups.
        tone_ = std::make_unique<ControlPointType>("tone", "");
        tone_->AddItem("warmth", "Warmth", "", -50, 50, "", "", "", false, 0.5);
        tone_->AddItem("amount", "Amount", "", 0, 100, "%", "", "", true, 1);
        types_["selection"] = GetSelectionControlPointType();
        // The map gets a plain pointer, so tone_ has to stay alive as long as the type is looked
        // up.
        types_["tone"] = tone_.get();
        list_.AddListener(&events_);

        filter_.className = kVignette;
        filter_.list = &list_;
        filter_.types = &types_;
        filter_.bounds = wxRect(0, 0, 640, 480);
        filter_.imageSize = wxSize(640, 480);
        filter_.announceChanges = true;
        // The values are copied during the call, so a test can look at them after the pointers
        // have gone. The notice is recorded before effect_ runs, and effect_ may write parameters
        // at once, which is how an effect adds a group of its own.
        filter_.notice = [this](const wxString& name, const void* before, const void* after) {
            Notice n{name, {}, {}};
            std::memcpy(n.oldValue, before, sizeof n.oldValue);
            std::memcpy(n.newValue, after, sizeof n.newValue);
            notices_.push_back(n);
            if (effect_)
                effect_(name);
        };

        ControlPointHooks hooks;
        hooks.refresh = [this](int level) { refreshes_.push_back(level); };
        hooks.updateScrollBars = [this] { ++scrollUpdates_; };
        hooks.clearPositionList = [this] { ++positionClears_; };
        // Returns the same reference for any position, so a test can recognise it by a value such
        // as the 20 in values[1], while sampledAt_ tells where and how often it was asked for.
        hooks.sample = [this](const wxPoint& at) {
            sampledAt_.push_back(at);
            ControlPointReference r{};
            r.values[0] = 10;
            r.values[1] = 20;
            r.values[2] = 30;
            r.model = 3;
            return r;
        };
        // Answers without opening a window. The key is recorded because it tells the delete
        // warning from the reset warning.
        hooks.question = [this](const wxString& message, const wxString& key) {
            questions_.push_back(key);
            (void)message;
            return answer_;
        };
        groups_ = std::make_unique<ControlPointGroups>(params_, wxFont(), hooks);

        // The process number in the name keeps test processes running side by side from sharing
        // their switches, and a file left from an earlier run is removed before it could be read.
        settingsFile_ = std::filesystem::temp_directory_path() / ("cpgroups-" + std::to_string(::getpid()) + ".ini");
        std::filesystem::remove(settingsFile_);
        // Set returns the previous configuration object and leaves it to the caller, hence the
        // delete; the new object is taken back the same way in TearDown.
        delete wxConfigBase::Set(new wxFileConfig("t", "t", settingsFile_.string(), "", wxCONFIG_USE_LOCAL_FILE));
    }
    void TearDown() override
    {
        // Deleting the configuration can still write its file, so the file is removed after it.
        delete wxConfigBase::Set(nullptr);
        std::filesystem::remove(settingsFile_);
        // The listener leaves first, so the removals below are not reported to it.
        list_.RemoveListener(&events_);
        while (list_.GetCount() > 0) {
            // The first child is fetched anew in each round because the removal changes the list.
            // RemoveChild hands the object back without deleting it, so it is deleted here.
            PreviewChildObject* child = *list_.Begin();
            list_.RemoveChild(child);
            delete child;
        }
        GuiTest::TearDown();
        DestroyLocalizationTable();
    }

    wxString M(int i, const char* word) const { return ControlPointGroups::Member(kVignette, i, word); }
    // A missing count reads as 0, the same as an effect without points.
    int Count() const { return params_.GetIntOrZero(ControlPointGroups::CountName(kVignette)); }

    // Selection points at the given opacities, at x = 100 + 10 * i.
    void AddPoints(const std::vector<int>& opacities)
    {
        // Count is read again for each point, so the positions continue from the points already
        // there. A failed assertion leaves this helper but not the test that called it.
        for (int opacity : opacities)
            ASSERT_NE(groups_->AddSelectionPoint(filter_, wxPoint(100 + 10 * Count(), 50), opacity), nullptr);
    }
    std::vector<PreviewChildGenericControlPoint*> Points() { return ControlPointGroups::Points(&list_); }

    DynamicParametersCommon params_;
    PreviewChildObjectList list_{1, kVignette};
    ControlPointTypeMap types_;
    std::unique_ptr<ControlPointType> tone_;
    ControlPointFilter filter_;
    std::unique_ptr<ControlPointGroups> groups_;
    EventTypes events_;
    std::vector<Notice> notices_;
    std::function<void(const wxString&)> effect_;
    std::vector<int> refreshes_;
    std::vector<wxPoint> sampledAt_;
    std::vector<wxString> questions_;
    int answer_ = kMessageResultYes;
    int scrollUpdates_ = 0;
    int positionClears_ = 0;
    std::filesystem::path settingsFile_;
};

// Without the closing bracket, the base for 1 would also be the beginning of
// "ControlPoint[10].pos", and work on group 1 by its base would reach groups 10 and above.
TEST(ControlPointGroupNames, BaseEndsWithBracketSoOneIsNoPrefixOfTen)
{
    EXPECT_EQ(ControlPointGroups::GroupBase(kVignette, 1), "qvr3::Vignette.ControlPoint[1]");
    EXPECT_EQ(ControlPointGroups::Member(kVignette, 10, "pos"), "qvr3::Vignette.ControlPoint[10].pos");
    EXPECT_FALSE(
        ControlPointGroups::Member(kVignette, 10, "pos").StartsWith(ControlPointGroups::GroupBase(kVignette, 1)));
}

// Stored groups: only complete groups of a known type become objects, each
// carrying its group's number; the others keep their parameters.
TEST_F(GroupsTest, StoredGroupsWithoutTypeUnknownTypeOrPositionMakeNoObject)
{
    params_.SetString(M(0, "type"), "selection", false);
    params_.SetPoint(M(0, "pos"), wxPoint(30, 40), false);
    params_.SetDouble(M(0, "size"), 0.25, false);
    params_.SetInt(M(0, "opacity"), 40, false);
    params_.SetPoint(M(1, "pos"), wxPoint(1, 1), false);  // no type
    params_.SetString(M(2, "type"), "ring", false);       // unknown type
    params_.SetPoint(M(2, "pos"), wxPoint(2, 2), false);
    params_.SetString(M(3, "type"), "selection", false);  // no position
    params_.SetString(M(4, "type"), "tone", false);
    params_.SetPoint(M(4, "pos"), wxPoint(300, 200), false);
    params_.SetDouble(M(4, "warmth"), -12.5, false);
    params_.SetInt(M(4, "amount"), 70, false);
    // The count covers the incomplete groups too: five numbers, 0 to 4, of which groups 0 and 4
    // can become objects.
    params_.SetInt(ControlPointGroups::CountName(kVignette), 5, false);

    groups_->CreateStoredPoints(filter_);
    const auto points = Points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->GetTypeIndex(), 0);
    EXPECT_EQ(points[0]->GetPosition(), wxPoint(30, 40));
    EXPECT_DOUBLE_EQ(points[0]->GetRelativeSize(), 0.25);
    EXPECT_DOUBLE_EQ(points[0]->GetValue(wxString("opacity")), 40);
    // The second object keeps number 4 although it is second in the list; its number is that of
    // its parameter group, not its place.
    EXPECT_EQ(points[1]->GetTypeIndex(), 4);
    EXPECT_DOUBLE_EQ(points[1]->GetValue(wxString("warmth")), -12.5);
    EXPECT_DOUBLE_EQ(points[1]->GetValue(wxString("amount")), 70);
    EXPECT_NE(params_.GetParam(M(1, "pos")), nullptr);
    EXPECT_NE(params_.GetParam(M(2, "type")), nullptr);

    // Built once: a second call while points exist adds nothing.
    groups_->CreateStoredPoints(filter_);
    EXPECT_EQ(Points().size(), 2u);
    // A new point goes past the highest number, not onto group 4.
    ASSERT_NE(groups_->AddSelectionPoint(filter_, wxPoint(5, 5), 100), nullptr);
    // The new number is the highest one plus one, 4 + 1 = 5. Counting the two objects would have
    // given 2 and overwritten the stored group of unknown type.
    EXPECT_EQ(Points().back()->GetTypeIndex(), 5);
    EXPECT_DOUBLE_EQ(params_.GetDoubleOrZero(M(4, "warmth")), -12.5);
}

TEST_F(GroupsTest, SelectionPointWritesItsGroupAndTellsTheList)
{
    PreviewChildGenericControlPoint* point = groups_->AddSelectionPoint(filter_, wxPoint(120, 80), 100);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(params_.GetStringOrEmpty(M(0, "type")), "selection");
    // No size is passed in, so 0.3 is what a new selection point starts with; the parameter and
    // the object must both hold it.
    EXPECT_DOUBLE_EQ(params_.GetDoubleOrZero(M(0, "size")), 0.3);
    EXPECT_EQ(params_.GetIntOrZero(M(0, "opacity")), 100);
    for (const char* word : {"pos", "OrigPos"})
        EXPECT_EQ(params_.GetPointOrZero(M(0, word)), wxPoint(120, 80)) << word;
    EXPECT_EQ(params_.GetPointOrZero(M(0, "ImgSize")), wxPoint(640, 480));
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(point->GetTypeIndex(), 0);
    EXPECT_NEAR(point->GetRelativeSize(), 0.3, 1e-9);
    EXPECT_EQ(refreshes_, std::vector<int>{1});
    EXPECT_EQ(scrollUpdates_, 1);
    // "added", then the value notice the area rebuilds its list on.
    EXPECT_EQ(events_.types, (std::vector<int32_t>{PreviewChildEvent::kAdded, PreviewChildEvent::kNamedValue}));
}

// A base effect at either end, 0 or 100, is set opposite to the first point: a point of 100 gives
// 0 and a point of 0 gives 100. A missing value behaves like an end, while one in between, such as
// 40, is left as it is.
TEST_F(GroupsTest, FirstSelectionPointSetsTheBaseEffectOnlyFromItsEnds)
{
    struct Case {
        std::optional<int> base;
        int opacity;
        int expected;
    };
    const Case cases[] = {{std::nullopt, 100, 0}, {100, 100, 0}, {100, 0, 100}, {0, 100, 0}, {0, 0, 100},
                          {40, 100, 40},          {40, 0, 40}};
    const wxString base = ControlPointGroups::BaseEffectName(kVignette);
    for (const Case& c : cases) {
        params_.RemoveParam(base);
        if (c.base)
            params_.SetInt(base, *c.base, false);
        groups_->DeletePoints(filter_, true, true);
        ASSERT_EQ(Points().size(), 0u);
        // Stored a second time because deleting all points can itself change the base effect: a
        // slider at 0 goes back to 100, which would spoil the cases that start from 0.
        if (c.base)
            params_.SetInt(base, *c.base, false);
        groups_->AddSelectionPoint(filter_, wxPoint(10, 10), c.opacity);
        EXPECT_EQ(params_.GetIntOrZero(base), c.expected) << c.base.value_or(-1) << " " << c.opacity;
    }
    // A second point leaves it alone.
    params_.SetInt(base, 100, false);
    groups_->AddSelectionPoint(filter_, wxPoint(20, 20), 100);
    EXPECT_EQ(params_.GetIntOrZero(base), 100);
}

TEST_F(GroupsTest, EffectPointIsMadeOnlyWhenTheEffectWritesItsGroup)
{
    AddPoints({100});
    // Plays the effect's part: on the notice it writes type, amount and count for group 1 but no
    // position. The position checked below therefore comes from AddEffectPoint, which adds it
    // before or while making the object.
    effect_ = [this](const wxString& name) {
        ASSERT_EQ(name, "BtnAddRing");
        params_.SetString(M(1, "type"), "tone", false);
        params_.SetInt(M(1, "amount"), 55, false);
        params_.SetInt(ControlPointGroups::CountName(kVignette), 2, false);
    };
    PreviewChildGenericControlPoint* point = groups_->AddEffectPoint(filter_, "BtnAddRing", wxPoint(200, 150));
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(notices_.size(), 1u);
    // The old position is given as -1, -1, since the point did not exist before; the new one is
    // where it was placed.
    EXPECT_EQ(notices_[0].oldValue[0], -1);
    EXPECT_EQ(notices_[0].oldValue[1], -1);
    EXPECT_EQ(notices_[0].newValue[0], 200);
    EXPECT_EQ(notices_[0].newValue[1], 150);
    EXPECT_EQ(point->GetTypeIndex(), 1);
    EXPECT_DOUBLE_EQ(point->GetValue(wxString("amount")), 55);
    EXPECT_EQ(params_.GetPointOrZero(M(1, "pos")), wxPoint(200, 150));

    // An effect that ignores the notice leaves no new group, so the result is null and both the
    // count and the list stay at two.
    effect_ = [](const wxString&) {};
    EXPECT_EQ(groups_->AddEffectPoint(filter_, "BtnAddRing", wxPoint(10, 10)), nullptr);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(Points().size(), 2u);
}

TEST_F(GroupsTest, DuplicateIsHeldInsideTheViewOnlyAtRightAndBottom)
{
    struct Case {
        wxPoint source;
        wxPoint offset;
        wxPoint expected;
    };
    // The edges are the last pixels inside: 100 + 300 - 1 = 399 and 50 + 200 - 1 = 249. A copy at
    // 390 + 20 = 410 is pulled back to 399, whereas 105 - 20 = 85 stays left of the view.
    const wxRect view(100, 50, 300, 200);  // right edge 399, bottom 249
    const Case cases[] = {
        {{390, 100}, {20, 0}, {399, 100}},
        {{200, 240}, {0, 30}, {200, 249}},
        {{105, 55}, {-20, -20}, {85, 35}},  // no lower bound
        {{200, 100}, {10, 10}, {210, 110}},
    };
    for (const Case& c : cases) {
        // Clears the source and copy of the previous case; with objects still present,
        // CreateStoredPoints would add nothing.
        groups_->DeletePoints(filter_, true, true);
        params_.SetString(M(0, "type"), "tone", false);
        params_.SetPoint(M(0, "pos"), c.source, false);
        params_.SetDouble(M(0, "size"), 0.5, false);
        params_.SetDouble(M(0, "warmth"), 7.5, false);
        params_.SetInt(M(0, "amount"), 33, false);
        params_.SetInt(ControlPointGroups::CountName(kVignette), 1, false);
        groups_->CreateStoredPoints(filter_);
        PreviewChildGenericControlPoint* copy = groups_->Duplicate(filter_, 0, c.offset, view);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetPosition(), c.expected);
        EXPECT_EQ(params_.GetPointOrZero(M(1, "pos")), c.expected);
        // The copy gets the held position as its original position as well, not the one of its
        // source.
        EXPECT_EQ(params_.GetPointOrZero(M(1, "OrigPos")), c.expected);
        EXPECT_EQ(params_.GetStringOrEmpty(M(1, "type")), "tone");
        EXPECT_DOUBLE_EQ(params_.GetDoubleOrZero(M(1, "size")), 0.5);
        EXPECT_DOUBLE_EQ(params_.GetDoubleOrZero(M(1, "warmth")), 7.5);
        EXPECT_EQ(params_.GetIntOrZero(M(1, "amount")), 33);
        EXPECT_EQ(Count(), 2);
    }
}

// Deleting point 1 renumbers every later group and object by one; groups
// 10 and 11 must not be touched by removing group 1.
TEST_F(GroupsTest, DeletingRenumbersLaterGroupsAndObjects)
{
    // With 12 points there are groups with two-digit numbers, which 3 points would not give.
    for (int total : {3, 12}) {
        groups_->DeletePoints(filter_, true, true);
        std::vector<int> opacities;
        for (int i = 0; i < total; ++i)
            opacities.push_back(i * 7 % 101);
        AddPoints(opacities);
        Points()[1]->SetState(1);
        ASSERT_TRUE(groups_->DeletePoints(filter_, false, false));
        EXPECT_TRUE(questions_.empty());
        EXPECT_EQ(Count(), total - 1);
        const auto points = Points();
        ASSERT_EQ(int(points.size()), total - 1);
        for (int k = 0; k < total - 1; ++k) {
            // Maps a new number to the old one: 0 stays, and from 1 on each comes from one further
            // up. The new group 1 must hold what was group 2, opacity 14 at x = 120.
            const int original = k < 1 ? k : k + 1;
            EXPECT_EQ(points[size_t(k)]->GetTypeIndex(), k);
            EXPECT_EQ(params_.GetIntOrZero(M(k, "opacity")), opacities[size_t(original)]) << total << " " << k;
            EXPECT_EQ(params_.GetPointOrZero(M(k, "pos")).x, 100 + 10 * original);
        }
        // After the shift the highest old group has to be gone altogether, group 11 of twelve, or
        // its values would remain as a leftover.
        EXPECT_TRUE(params_.NamesMatching(ControlPointGroups::GroupBase(kVignette, total - 1)).empty());
    }
}

// Where no question is expected, the prepared answer is No, so a question asked by mistake would
// also show as points not deleted. An unset key counts as on, and the answer not to ask again
// deletes as Yes does.
TEST_F(GroupsTest, WarningsAskOnlyForMoreThanOnePointAndHonourTheirKeys)
{
    struct Case {
        const char* label;
        bool all;
        int selected;
        std::optional<bool> keyValue;
        int answer;
        bool asked;
        bool deleted;
    };
    const Case cases[] = {
        {"one selected", false, 1, std::nullopt, kMessageResultNo, false, true},
        {"two, yes", false, 2, std::nullopt, kMessageResultYes, true, true},
        {"two, no", false, 2, std::nullopt, kMessageResultNo, true, false},
        {"two, key off", false, 2, false, kMessageResultNo, false, true},
        {"reset, yes", true, 0, std::nullopt, kMessageResultYes, true, true},
        {"two, not again", false, 2, std::nullopt, kMessageResultNotAgain, true, true},
    };
    for (const Case& c : cases) {
        // Runs without a question, so the answer left from the previous case cannot keep its
        // points.
        groups_->DeletePoints(filter_, true, true);
        AddPoints({100, 50, 0});
        for (int k = 0; k < c.selected; ++k)
            Points()[size_t(k)]->SetState(1);
        const wxString key = c.all ? "ShowWarningResetCP" : "ShowWarningDelCP";
        // An earlier case may have written this key, and the cases without a value need it to be
        // absent.
        wxConfigBase::Get()->DeleteEntry(key);
        if (c.keyValue)
            wxConfigBase::Get()->Write(key, *c.keyValue);
        questions_.clear();
        answer_ = c.answer;
        EXPECT_EQ(groups_->DeletePoints(filter_, c.all, false), c.deleted) << c.label;
        EXPECT_EQ(questions_, c.asked ? std::vector<wxString>{key} : std::vector<wxString>{}) << c.label;
        const int gone = c.all ? 3 : c.selected;
        EXPECT_EQ(Count(), c.deleted ? 3 - gone : 3) << c.label;
        EXPECT_EQ(int(Points().size()), c.deleted ? 3 - gone : 3) << c.label;
        if (c.answer == kMessageResultNotAgain) {
            // The default is true, so false can only come from an entry the deletion has written.
            EXPECT_FALSE(wxConfigBase::Get()->ReadBool(key, true)) << c.label;
        }
    }
}

// A declined reset leaves the base-effect slider alone; an accepted one
// gives a slider at 0 back its full effect.
TEST_F(GroupsTest, DeclinedResetChangesNothingButThePositionList)
{
    const wxString base = ControlPointGroups::BaseEffectName(kVignette);
    AddPoints({100, 100});
    // The first point of 100 has taken the base effect to 0, which is the state an accepted reset
    // must change.
    ASSERT_EQ(params_.GetIntOrZero(base), 0);
    answer_ = kMessageResultNo;
    // Adding the points may have raised both counters, so they start again just before the
    // declined reset.
    positionClears_ = 0;
    scrollUpdates_ = 0;
    EXPECT_FALSE(groups_->DeletePoints(filter_, true, false));
    EXPECT_EQ(params_.GetIntOrZero(base), 0);
    EXPECT_EQ(Points().size(), 2u);
    EXPECT_GE(positionClears_, 1);
    EXPECT_EQ(scrollUpdates_, 1);

    answer_ = kMessageResultYes;
    EXPECT_TRUE(groups_->DeletePoints(filter_, true, false));
    EXPECT_EQ(params_.GetIntOrZero(base), 100);
    EXPECT_EQ(Count(), 0);
    // The name stops at the opening bracket and so covers groups of any number.
    EXPECT_TRUE(params_.NamesMatching(kVignette + ".ControlPoint[").empty());
}

// Delete or Backspace with no point selected removes nothing, so nothing
// is renumbered either: stored groups that made no object (a type this
// module does not know, no position) keep their numbers and the count.
TEST_F(GroupsTest, DeletingWithNothingSelectedKeepsGroupsThatMadeNoObject)
{
    const struct {
        const char* name;
        std::vector<int> shown;  // stored groups that make a selection point
    } cases[] = {{"none shown", {}}, {"one after the unknown group", {1}}};
    // In the second case the object has number 1 and is alone in the list. Renumbering by place
    // would make it 0 and put its values over the stored group of unknown type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        groups_->DeletePoints(filter_, true, true);
        params_.RemoveParam(ControlPointGroups::CountName(kVignette));
        params_.SetString(M(0, "type"), "ring", false);
        params_.SetPoint(M(0, "pos"), wxPoint(7, 8), false);
        for (int number : c.shown) {
            params_.SetString(M(number, "type"), "selection", false);
            params_.SetPoint(M(number, "pos"), wxPoint(60, 70), false);
        }
        // The unknown group counts as well, so one shown point gives a count of 2.
        const int stored = 1 + int(c.shown.size());
        params_.SetInt(ControlPointGroups::CountName(kVignette), stored, false);
        groups_->CreateStoredPoints(filter_);
        ASSERT_EQ(Points().size(), c.shown.size());

        // True means the deletion was not declined; it does not say that anything was removed.
        EXPECT_TRUE(groups_->DeletePoints(filter_, false, false));
        EXPECT_EQ(Count(), stored);
        EXPECT_EQ(params_.GetStringOrEmpty(M(0, "type")), "ring");
        EXPECT_EQ(params_.GetPointOrZero(M(0, "pos")), wxPoint(7, 8));
        for (int number : c.shown)
            EXPECT_EQ(params_.GetPointOrZero(M(number, "pos")), wxPoint(60, 70));
        for (size_t k = 0; k < c.shown.size(); ++k)
            EXPECT_EQ(Points()[k]->GetTypeIndex(), c.shown[k]);
        params_.RemoveParam(M(0, "type"));
        params_.RemoveParam(M(0, "pos"));
    }
}

// The write-back runs on the change-finished event only; every selected
// point gets a reference colour first and its moved position written.
TEST_F(GroupsTest, ChangeFinishedWritesBackSelectedPoints)
{
    AddPoints({100, 50});
    const auto points = Points();
    points[0]->SetState(1);
    points[0]->SetPosition(wxPoint(222, 111));
    points[0]->SetValue(wxString("opacity"), 62.4);
    // Drops the notices from adding the points, so that the names collected later come from the
    // write-back alone.
    notices_.clear();

    // The object has already moved when this event is passed on, yet the parameter must stay at
    // 100, 50 until the change is finished.
    PreviewChildEventUpdate drag(1);
    EXPECT_FALSE(groups_->OnChildEvent(filter_, &list_, drag, points[0]));
    EXPECT_EQ(params_.GetPointOrZero(M(0, "pos")), wxPoint(100, 50));

    // The event type is right but the list is not the filter's own, so the event has to be
    // refused.
    PreviewChildObjectList other(2, "qvr3::Other");
    PreviewChildEvent finished(PreviewChildEvent::kChangeFinished, 0);
    EXPECT_FALSE(groups_->OnChildEvent(filter_, &other, finished, points[0]));

    refreshes_.clear();
    ASSERT_TRUE(groups_->OnChildEvent(filter_, &list_, finished, points[0]));
    // One sample, because the second point is not selected; it is taken at the new position and
    // not at the stored one.
    EXPECT_EQ(sampledAt_, std::vector<wxPoint>{wxPoint(222, 111)});
    EXPECT_TRUE(points[0]->HasReference());
    EXPECT_EQ(points[0]->GetReference().values[1], 20);
    for (const char* word : {"pos", "OrigPos"})
        EXPECT_EQ(params_.GetPointOrZero(M(0, word)), wxPoint(222, 111)) << word;
    // The item is stored as an integer, so 62.4 becomes 62.
    EXPECT_EQ(params_.GetIntOrZero(M(0, "opacity")), 62);
    EXPECT_EQ(params_.GetPointOrZero(M(1, "pos")), wxPoint(110, 50));
    EXPECT_EQ(refreshes_, std::vector<int>{0});
    std::vector<wxString> names;
    for (const Notice& n : notices_) {
        names.push_back(n.name);
        if (n.name == "ControlPoint[0].pos") {
            EXPECT_EQ(n.oldValue[0], 100);
            EXPECT_EQ(n.newValue[0], 222);
        }
    }
    // Notices carry names without the effect in front and are sent for changed values only: the
    // size was not touched and does not appear.
    EXPECT_EQ(names, (std::vector<wxString>{"ControlPoint[0].pos", "ControlPoint[0].opacity"}));

    // A point that already has its colour is not sampled again on release,
    // but points moved together are, as they move.
    sampledAt_.clear();
    groups_->OnChildEvent(filter_, &list_, finished, points[0]);
    EXPECT_TRUE(sampledAt_.empty());
    points[1]->SetPosition(wxPoint(300, 300));
    // The first point already has its reference and is sampled again all the same, which gives two
    // samples for the two points.
    groups_->WriteBackMoved(filter_, {points[0], points[1]});
    EXPECT_EQ(sampledAt_.size(), 2u);
    EXPECT_EQ(params_.GetPointOrZero(M(1, "pos")), wxPoint(300, 300));

    // Without an effect interface nothing is written.
    ControlPointFilter silent = filter_;
    silent.notice = nullptr;
    points[1]->SetPosition(wxPoint(5, 5));
    groups_->WriteBack(silent, points[1]);
    EXPECT_EQ(params_.GetPointOrZero(M(1, "pos")), wxPoint(300, 300));
}

// A size dragged to more decimals than a recording keeps is held as the
// recording keeps it: OK must render what a replay renders.
TEST_F(GroupsTest, WrittenBackSizeIsHeldAsTheRecordingKeepsIt)
{
    AddPoints({100});
    PreviewChildGenericControlPoint* point = Points()[0];
    const auto fourDecimals = [](double v) { return std::round(v * 10000) / 10000; };
    point->SetExactSize(point->GetExactScale() * 0.123456);
    // Makes sure the size really has more than four decimals; otherwise the checks below would
    // pass without any rounding.
    ASSERT_NE(point->GetRelativeSize(), fourDecimals(point->GetRelativeSize()));
    groups_->WriteBack(filter_, point);
    const double held = params_.GetDoubleOrZero(M(0, "size"));
    // Rounding to steps of 0.0001 moves a value by half a step at most, which is 0.00005.
    EXPECT_NEAR(held, point->GetRelativeSize(), 0.00005);
    // An exact comparison is meant here: rounding a value that is already rounded must give the
    // very same double.
    EXPECT_EQ(held, fourDecimals(held));
}

// The answer is No throughout, so a result of Yes shows that the question was skipped. With an
// empty key there is no switch to look up, so the question is asked and its No comes back.
TEST_F(GroupsTest, ConfirmWarningWithoutAskingOrWithTheKeyOffProceeds)
{
    answer_ = kMessageResultNo;
    EXPECT_EQ(groups_->ConfirmWarning("m", "ShowWarningDelCP", false), kMessageResultYes);
    wxConfigBase::Get()->Write("ShowWarningDelCP", false);
    EXPECT_EQ(groups_->ConfirmWarning("m", "ShowWarningDelCP", true), kMessageResultYes);
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(groups_->ConfirmWarning("m", "", true), kMessageResultNo);
}

// Looks for a box that is running modally, so one that is merely still among the top-level windows
// is passed over; null when no such box is open.
MessageDialog* OpenQuestionBox()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* box = dynamic_cast<MessageDialog*>(window); box != nullptr && box->IsModal())
            return box;
    return nullptr;
}

// Without a question of its own the library's message box asks; ticking
// its box and answering Yes proceeds and switches the question off.
TEST_F(GroupsTest, DefaultQuestionIsTheMessageBoxAnsweredByClicks)
{
    // With the hook empty, DeletePoints opens a real box over the parent given here.
    groups_->Hooks().question = nullptr;
    groups_->Hooks().parent = Frame();
    struct Case {
        bool tick;
        int slot;
        bool deleted;
        bool showAfter;
    };
    for (const Case c : {Case{false, kSlotNo, false, true}, Case{true, kSlotYes, true, false}}) {
        groups_->DeletePoints(filter_, true, true);
        AddPoints({100, 50});
        for (PreviewChildGenericControlPoint* point : Points())
            point->SetState(1);
        wxString shown;
        // Queued beforehand, because DeletePoints does not return until the box is answered; the
        // call runs inside the box's own event loop. The references it captures stay valid, as
        // this pass of the loop is still waiting in DeletePoints.
        wxTheApp->CallAfter([&] {
            MessageDialog* box = OpenQuestionBox();
            // If no box is found, shown stays empty and the comparison of the text fails.
            if (box == nullptr)
                return;
            shown = box->MessageText()->GetLabel();
            if (c.tick)
                box->ButtonPanel()->GetCheckBox()->SetValue(true);
            wxWindow* button = box->ButtonPanel()->SlotWindow(c.slot);
            Click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
            // A second step for a click that did not close the box: it ends the box with a number
            // of its own, so the test goes on to its checks instead of waiting forever.
            wxTheApp->CallAfter([] {
                if (MessageDialog* open = OpenQuestionBox())
                    open->EndModal(-77);
            });
        });
        EXPECT_EQ(groups_->DeletePoints(filter_, false, false), c.deleted);
        // The label may be broken into lines, so line ends are turned into spaces before the text
        // is compared.
        shown.Replace("\n", " ");
        EXPECT_EQ(shown, "Are you sure you want to delete the selected control points?");
        // The first case leaves the entry unset and reads the default; the ticked box of the
        // second must have stored false.
        EXPECT_EQ(wxConfigBase::Get()->ReadBool("ShowWarningDelCP", true), c.showAfter);
        EXPECT_EQ(Points().size(), c.deleted ? 0u : 2u);
    }
}

}  // namespace
}  // namespace fxsuite
