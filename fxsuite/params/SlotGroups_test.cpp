/*
 * Exercises the writing and reading of slot groups through a real wxFileConfig on disk. A test
 * either saves a parameter set or plants raw entries in the config, then reads a slot into a set
 * and checks the values, the stored texts or the calls that a RecordingListener collected. Reading
 * fills parameters that exist or hang below an existing ancestor, so the tests create those first,
 * mostly with values that differ from the stored ones.
 */
#include "DynamicParameters.h"

#include "testing/RecordingListener.h"

#include <wx/fileconf.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fxsuite {

namespace {

// Gives each test a config file of its own, empty at the start and deleted at the end.
class SlotGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id plus test name keeps test processes that run in parallel from sharing a file.
        path_ = std::filesystem::temp_directory_path() /
                ("slotgroup_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".qss");
        // A file left by an aborted run with the same process id would otherwise be loaded as this
        // test's starting state.
        std::filesystem::remove(path_);
        config_ = Open();
    }
    void TearDown() override
    {
        // The config goes first because its destructor flushes unsaved changes, which could bring
        // the file back after the removal.
        config_.reset();
        std::filesystem::remove(path_);
    }

    std::unique_ptr<wxFileConfig> Open()
    {
        // Only the local file is used, so no system-wide settings mix into the entries.
        return std::make_unique<wxFileConfig>(wxString(), wxString(), wxString(path_.string()), wxString(),
                                              wxCONFIG_USE_LOCAL_FILE);
    }

    // Saves the file and reads it again, as the next dialog session would.
    void Reopen()
    {
        // The new object is built before the assignment destroys the old one, so without this
        // flush it would parse the file as it was before the changes.
        config_->Flush();
        config_ = Open();
    }

    // The marker tells an absent entry from one that is stored as empty text.
    std::string Entry(const wxString& key)
    {
        wxString text;
        return config_->Read(key, &text) ? text.ToStdString() : std::string("<missing>");
    }

    std::filesystem::path path_;
    // Held by pointer so that a test can close the file and open it again midway.
    std::unique_ptr<wxFileConfig> config_;
};

// The key is the prefix, the slot in brackets, a dot and the full parameter name, so F.on in slot
// 3 becomes F[3].F.on. FF.a stays out because names are matched against "F." with the dot, and
// SliderBaseEffect excludes a name wherever it occurs in it.
TEST_F(SlotGroupTest, WritesTheFiltersOwnParametersUnderTheGroupKey)
{
    DynamicParametersCommon set;
    set.SetInt("F.slider1val", 25, false);
    set.SetInt("F.ControlPoint.x", 1, false);
    set.SetInt("F.SliderBaseEffect", 1, false);
    set.SetInt("F.opt.SliderBaseEffect.y", 1, false);
    set.SetInt("G.a", 1, false);
    set.SetInt("FF.a", 1, false);
    set.SetBool("F.on", true, false);
    set.SetBool("F.off", false, false);
    // The expected text is 0.123457: the stored form rounds, so the last digit does not survive a
    // save.
    set.SetDouble("F.d", 0.1234567, false);
    set.SetString("F.s", "some text", false);
    set.SetPoint("F.p", wxPoint(-1, 2), false);
    set.SetSizeFromText("F.sz", "(3,4)");
    set.SetRectFromText("F.r", "(1,2,3,4)");
    set.SetColour("F.c", wxColour(5, 6, 7), false);
    set.SetColorExtFromText("F.x", "1,2,3,CMYK,4,5,6,7");
    // F.h and F.cp pass all the name checks in WriteSlotGroup, so their missing entries do not
    // come from the name filter.
    set.SetHistogram("F.h", nullptr);
    set.SetControlPointFromText("F.cp", "-1,(1,2),3,200,0,0,(1,2,3),(4,5,6,7)");
    set.WriteSlotGroup("F", "3", config_.get());
    Reopen();

    const struct {
        const char* key;
        const char* entry;
    } cases[] = {
        {"F[3].F.slider1val", "25"},
        {"F[3].F.on", "1"},
        {"F[3].F.off", "0"},
        {"F[3].F.d", "0.123457"},
        {"F[3].F.s", "some text"},
        {"F[3].F.p", "(-1,2)"},
        {"F[3].F.sz", "(3,4)"},
        {"F[3].F.r", "(1,2,3,4)"},
        {"F[3].F.c", "(5,6,7)"},
        {"F[3].F.x", "1,2,3,CMYK,4,5,6,7"},
        {"F[3].F.ControlPoint.x", "<missing>"},
        {"F[3].F.SliderBaseEffect", "<missing>"},
        {"F[3].F.opt.SliderBaseEffect.y", "<missing>"},
        {"F[3].G.a", "<missing>"},
        {"F[3].FF.a", "<missing>"},
        {"F[3].F.h", "<missing>"},
        {"F[3].F.cp", "<missing>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Entry(c.key), c.entry) << c.key;
}

// Reading takes everything after the first dot as the parameter name, which turns this key back
// into qvr3::GraduatedFog.slider1val. That works because the prefix itself has no dot.
TEST_F(SlotGroupTest, ClassNameStandsTwiceInTheKey)
{
    DynamicParametersCommon set;
    set.SetInt("qvr3::GraduatedFog.slider1val", 7, false);
    set.WriteSlotGroup("qvr3::GraduatedFog", "2", config_.get());
    Reopen();
    EXPECT_EQ(Entry("qvr3::GraduatedFog[2].qvr3::GraduatedFog.slider1val"), "7");
}

TEST_F(SlotGroupTest, RoundTripThroughTheFile)
{
    DynamicParametersCommon saved;
    saved.SetInt("F.i", -3, false);
    saved.SetBool("F.b", true, false);
    saved.SetDouble("F.d", 0.1234567, false);
    saved.SetString("F.s", wxString::FromUTF8("\xc3\xa9t\xc3\xa9 [1]"), false);
    saved.SetPoint("F.p", wxPoint(8, 9), false);
    saved.SetColour("F.c", wxColour(1, 2, 3), false);
    saved.SetColorExtFromText("F.x", "9,8,7,LAB,1,2,3");
    saved.WriteSlotGroup("F", "1", config_.get());
    Reopen();

    // The parameters must exist with their types beforehand: there is no parameter F to act as
    // ancestor, so unknown names would be dropped. Starting from other values shows that each one
    // really came from the file.
    DynamicParametersCommon loaded;
    loaded.SetInt("F.i", 0, false);
    loaded.SetBool("F.b", false, false);
    loaded.SetDouble("F.d", 0, false);
    loaded.SetString("F.s", "", false);
    loaded.SetPoint("F.p", wxPoint(0, 0), false);
    loaded.SetColour("F.c", wxColour(0, 0, 0), false);
    loaded.SetColorExtFromText("F.x", "0,0,0,RGB,0,0,0");
    loaded.ReadSlotGroup("F", "1", config_.get());
    EXPECT_EQ(loaded.GetIntOrZero("F.i"), -3);
    bool b = false;
    EXPECT_TRUE(loaded.GetBool("F.b", &b) && b);
    // The value equals the rounded text in the file, not the 0.1234567 that was saved.
    EXPECT_EQ(loaded.GetDoubleOrZero("F.d"), 0.123457);
    EXPECT_EQ(loaded.GetStringOrEmpty("F.s"), wxString::FromUTF8("\xc3\xa9t\xc3\xa9 [1]"));
    EXPECT_EQ(loaded.GetPointOrZero("F.p"), wxPoint(8, 9));
    wxColour c;
    loaded.GetColour("F.c", &c);
    EXPECT_EQ(c, wxColour(1, 2, 3));
    EXPECT_TRUE(loaded.GetParam("F.x")->IsEqual(*saved.GetParam("F.x")));
}

// The exact list also shows that binding alone sends nothing: the single call carries 40 from the
// slot, not the earlier 25.
TEST_F(SlotGroupTest, ReadingSendsToTheBoundControl)
{
    config_->Write("F[3].F.slider1val", 40L);
    DynamicParametersCommon set;
    RecordingListener slider;
    set.SetInt("F.slider1val", 25, false);
    set.BindListener("F.slider1val", &slider, 0);
    set.ReadSlotGroup("F", "3", config_.get());
    EXPECT_EQ(set.GetIntOrZero("F.slider1val"), 40);
    const std::vector<ListenerCall> expected = {{"F.slider1val", kParamInt, "40"}};
    EXPECT_EQ(slider.calls, expected);
}

// Neither name exists yet, so both are created below F.curve. The text "(10,20)" has brackets and
// a comma and becomes a point, while "3" becomes an integer. Each is then bound to the curve's
// listener and sent to it twice.
TEST_F(SlotGroupTest, ANewCurvePointJoinsItsCurvesControl)
{
    config_->Write("F[3].F.curve.curvePoint[2]", "(10,20)");
    config_->Write("F[3].F.curve.curvePointCount", 3L);
    DynamicParametersCommon set;
    RecordingListener curve;
    set.SetInt("F.curve", 0, false);
    set.BindListener("F.curve", &curve, 0);
    set.ReadSlotGroup("F", "3", config_.get());

    ParamObject* point = set.GetParam("F.curve.curvePoint[2]");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetType(), kParamPoint);
    EXPECT_TRUE(point->IsBound());
    EXPECT_EQ(point->GetListener(), &curve);
    EXPECT_EQ(set.GetIntOrZero("F.curve.curvePointCount"), 3);
    // Counting instead of comparing a sequence keeps the test independent of the order in which
    // the config lists its entries.
    size_t pointCalls = 0, countCalls = 0;
    for (const ListenerCall& call : curve.calls) {
        if (call == ListenerCall{"F.curve.curvePoint[2]", kParamPoint, "10,20"})
            ++pointCalls;
        if (call == ListenerCall{"F.curve.curvePointCount", kParamInt, "3"})
            ++countCalls;
    }
    EXPECT_EQ(pointCalls, 2u);
    EXPECT_EQ(countCalls, 2u);
    // Two sends for each of two parameters make four, which rules out further calls from the
    // binding or for F.curve itself.
    EXPECT_EQ(curve.calls.size(), 4u);
}

// F.orphan.value finds neither F.orphan nor F and is dropped. F.loose.sub finds F.loose and is
// created, but stays unbound because its holder has no listener to pass on.
TEST_F(SlotGroupTest, NamesWithoutAnExistingAncestorAreNotCreated)
{
    config_->Write("F[3].F.orphan.value", 5L);
    config_->Write("F[3].F.loose.sub", "(1,2)");
    DynamicParametersCommon set;
    set.SetInt("F.loose", 0, false);  // exists, no listener: created, nobody told
    set.ReadSlotGroup("F", "3", config_.get());
    EXPECT_EQ(set.GetParam("F.orphan.value"), nullptr);
    ASSERT_NE(set.GetParam("F.loose.sub"), nullptr);
    EXPECT_EQ(set.GetPointOrZero("F.loose.sub"), wxPoint(1, 2));
    EXPECT_FALSE(set.GetParam("F.loose.sub")->IsBound());
}

// Found by fuzzing: a name with the file's group separator in it was made
// into a parameter that the next store wrote as a group, and lost.
TEST_F(SlotGroupTest, NamesHoldingTheGroupSeparatorAreNotCreated)
{
    // wxFileConfig parses the file when it is constructed, so the config is closed while the raw
    // lines are written and opened again afterwards.
    config_.reset();
    {
        std::ofstream file(path_);
        // The lines are written by hand because Write would take the slash as a path into a group.
        // The backslashes escape the brackets, as wxFileConfig does in its own files.
        file << "F\\[3\\].F.loose.a/b=(1,2)\nF\\[3\\].F.loose.y=(3,4)\n";
    }
    config_ = Open();
    DynamicParametersCommon set;
    set.SetInt("F.loose", 0, false);
    set.ReadSlotGroup("F", "3", config_.get());
    EXPECT_EQ(set.GetParam("F.loose.a/b"), nullptr);
    // The well-formed neighbour proves that the file was parsed, so the null result above is due
    // to the slash alone.
    ASSERT_NE(set.GetParam("F.loose.y"), nullptr);
    EXPECT_EQ(set.GetPointOrZero("F.loose.y"), wxPoint(3, 4));
}

// Each planted entry trips a different condition: .fixmode, .values, another slot's number,
// SliderBaseEffect, ControlPoint straight after the group, and a key outside the group altogether.
TEST_F(SlotGroupTest, SkippedEntriesAreLeftAlone)
{
    config_->Write("F[3].F.fixmode.x", 1L);
    config_->Write("F[3].F.curve.values", 1L);
    config_->Write("F[2].F.slider1val", 99L);
    config_->Write("F[3].F.a.SliderBaseEffect", 99L);
    config_->Write("F[3].ControlPoint.x", 99L);
    config_->Write("__SLOTNAME3", "My slot");
    DynamicParametersCommon set;
    // These are the names the entries would resolve to, so a wrongly accepted one would show up as
    // 1 or 99 instead of 0.
    for (const char* name : {"F.fixmode.x", "F.curve.values", "F.slider1val", "F.a.SliderBaseEffect", "ControlPoint.x"})
        set.SetInt(name, 0, false);
    set.SetInt("F.a", 0, false);
    set.ReadSlotGroup("F", "3", config_.get());
    // The cast to IntParam holds because every parameter in this set was made with SetInt.
    for (ParamIterator it = set.Begin(); it != set.End(); it.Next())
        EXPECT_EQ(static_cast<IntParam*>(it.Param())->GetValue(), 0) << it.Name();
}

// The refused text still causes one call, carrying the old point, so the control is told the value
// that remains in force.
TEST_F(SlotGroupTest, RejectedValueStillReachesTheListenerUnchanged)
{
    config_->Write("F[1].F.p", "garbage");
    DynamicParametersCommon set;
    RecordingListener listener;
    set.SetPoint("F.p", wxPoint(4, 5), false);
    set.BindListener("F.p", &listener, 0);
    set.ReadSlotGroup("F", "1", config_.get());
    const std::vector<ListenerCall> expected = {{"F.p", kParamPoint, "4,5"}};
    EXPECT_EQ(listener.calls, expected);
}

TEST_F(SlotGroupTest, ReadConfigNotifiesABoundParameter)
{
    config_->Write("key", "(1,2,3)");
    // This parameter belongs to no set, and it reports its colour as three integer calls, one per
    // component.
    ColorParam colour;
    RecordingListener listener;
    colour.SetListener(&listener, 0);
    colour.ReadConfig(config_.get(), "key");
    const std::vector<ListenerCall> expected = {{"r", kParamInt, "1"}, {"g", kParamInt, "2"}, {"b", kParamInt, "3"}};
    EXPECT_EQ(listener.calls, expected);
    // A missing entry reads as empty text, which an integer rejects.
    IntParam number(5);
    number.ReadConfig(config_.get(), "absent");
    EXPECT_EQ(number.GetValue(), 5);
}

// A stored text its parameter refuses (a malformed extended colour among
// them) is answered by name, leaves the value as it was, and is what the
// same slot stores again until the value changes; another slot gets the
// value.
TEST_F(SlotGroupTest, RefusedTextIsReportedAndKeptForItsSlot)
{
    // Among the extended colours, the last one names RGB, which needs three components, but gives
    // two.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"F.x", "1,2,3LAB,4,,5,6"}, {"F.x", "0"},     {"F.x", "1,2,3,RGB,4,5"},
        {"F.i", "50abc"},           {"F.p", "(1,x)"}, {"F.c", "(1,2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.text);
        DynamicParametersCommon set;
        set.SetColorExtFromText("F.x", "9,8,7,LAB,1,2,3");
        set.SetInt("F.i", 7, false);
        set.SetPoint("F.p", wxPoint(4, 5), false);
        set.SetColour("F.c", wxColour(1, 2, 3), false);
        // Clears the previous case's entries, so the slot holds one text and exactly one name can
        // be refused.
        config_->DeleteAll();
        config_->Write(wxString("F[1].") + c.name, c.text);
        // The copy serves as the reference for the unchanged value, both here and after slot 2 is
        // read back.
        const std::unique_ptr<ParamObject> before = set.GetParam(c.name)->Clone();
        EXPECT_EQ(set.ReadSlotGroup("F", "1", config_.get()), std::vector<wxString>{c.name});
        EXPECT_TRUE(set.GetParam(c.name)->IsEqual(*before));

        // The refused text is kept under the full key, F[1].F.x for instance. Slot 1 finds it and
        // writes it back since the value still equals the copy kept with it; slot 2 has no such
        // key and stores the current value.
        set.WriteSlotGroup("F", "1", config_.get());
        set.WriteSlotGroup("F", "2", config_.get());
        EXPECT_EQ(Entry(wxString("F[1].") + c.name), c.text);
        DynamicParametersCommon other;
        other.AddParam(c.name, before.get());
        other.GetParam(c.name)->SetFromString("0,0,0,RGB,0,0,0", false);
        // The refused text would be refused again by a parameter of the same type, so an empty
        // result shows that slot 2 received a proper value.
        EXPECT_TRUE(other.ReadSlotGroup("F", "2", config_.get()).empty()) << Entry(wxString("F[2].") + c.name);
        EXPECT_TRUE(other.GetParam(c.name)->IsEqual(*before));

        // A value changed since is stored as it now is.
        set.SetInt("F.i", 8, false);
        // All four parameters change whichever case is running, so the one under test no longer
        // equals its kept copy and its text is written afresh.
        set.SetPoint("F.p", wxPoint(6, 7), false);
        set.SetColour("F.c", wxColour(4, 5, 6), false);
        // Gray takes a single component, so one number follows the model name.
        set.SetColorExtFromText("F.x", "1,1,1,Gray,1");
        set.WriteSlotGroup("F", "1", config_.get());
        EXPECT_NE(Entry(wxString("F[1].") + c.name), c.text);
    }
}

// The file matches keys without regard to case: an entry whose name
// differs from a parameter's in case alone is that parameter's.
TEST_F(SlotGroupTest, KeysDifferingInCaseAloneReachTheParameter)
{
    // The exact lookup of F.Slider1Val fails, so reading searches the set without regard to case
    // and continues under the set's own spelling. That is why the value lands in F.slider1val and
    // no second parameter appears.
    DynamicParametersCommon set;
    set.SetInt("F.slider1val", 3, false);
    config_->Write("F[1].F.Slider1Val", 40L);
    EXPECT_TRUE(set.ReadSlotGroup("F", "1", config_.get()).empty());
    EXPECT_EQ(set.GetIntOrZero("F.slider1val"), 40);
    EXPECT_EQ(set.GetParam("F.Slider1Val"), nullptr);
}

}  // namespace

}  // namespace fxsuite
