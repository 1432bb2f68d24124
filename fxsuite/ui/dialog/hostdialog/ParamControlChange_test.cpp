// The dialog's control-change rules over a real parameter set, with a
// recording stand-in for the dialog's windows and a recording effect.
#include "ParamControlChange.h"

#include "params/testing/RecordingListener.h"

#include <gtest/gtest.h>

#include <wx/notebook.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace fxsuite {
namespace {

// Checks the name rules, the byte layouts of the notices and the control-change rules without
// opening a window. The fixture feeds hand-made events to HandleParamControlChange over a real
// DynamicParameters; RecordingParamSide logs the calls meant for the dialog as text lines, and
// RecordParameterChanged copies what the effect is told into globals. A test then compares
// parameter values, listener calls, notices and the order of the logged lines. The globals outlive
// a test: SetUp clears the notices, while the value size and the answer are left to the tests.
TEST(ParamNameRules, SplitLastPartAndPanelNames)
{
    const struct {
        const char* name;
        bool filterParam;
        const char* filter;
        const char* relative;
        const char* last;
        const char* withoutLast;
    } cases[] = {
        {"qvr3::Fog.slider1", true, "qvr3::Fog", "slider1", "slider1", "qvr3::Fog"},
        {"qvr3::Fog.colour.eyedropper", true, "qvr3::Fog", "colour.eyedropper", "eyedropper", "qvr3::Fog.colour"},
        // The filter ends at the first dot, the last part starts after the last.
        {"qvr3::A.b.c.viewColor", true, "qvr3::A", "b.c.viewColor", "viewColor", "qvr3::A.b.c"},
        {"Fog.slider1", false, "", "", "slider1", "Fog"},  // no "::"
        {"qvr3::Fog", false, "", "", "qvr3::Fog", ""},     // no "."
        {"QVR_3_0.Ctrl.View.Pin", false, "", "", "Pin", "QVR_3_0.Ctrl.View"},
        {"", false, "", "", "", ""},
    };
    for (const auto& c : cases) {
        const ParamNameParts parts = SplitParamName(c.name);
        EXPECT_EQ(parts.filterParam, c.filterParam) << c.name;
        EXPECT_EQ(parts.filter, c.filter) << c.name;
        EXPECT_EQ(parts.relative, c.relative) << c.name;
        // These two work on names that are no filter parameters as well: "Fog.slider1" still gives
        // "slider1" and "Fog", although SplitParamName leaves its parts empty.
        EXPECT_EQ(LastNamePart(c.name), c.last) << c.name;
        EXPECT_EQ(NameWithoutLastPart(c.name), c.withoutLast) << c.name;
    }
    wxString rest;
    EXPECT_TRUE(NavigatorPanelControlRest("QVR_3_0.Ctrl.View.Pin", &rest));
    EXPECT_EQ(rest, "Pin");
    // The whole prefix has to be there; a name lacking only "View." is no navigator-panel control.
    EXPECT_FALSE(NavigatorPanelControlRest("QVR_3_0.Ctrl.Pin", &rest));
    EXPECT_FALSE(NavigatorPanelControlRest("qvr_3_0.Ctrl.View.Pin", &rest));  // exact case
    EXPECT_TRUE(NameStartsWith("BtnAddSelectionCP100", "BtnAddSelectionCP1"));
    EXPECT_FALSE(NameStartsWith("btnAddSelectionCP100", "BtnAddSelectionCP1"));
}

// Takes the array by reference so that sizeof covers all its elements: two int32_t give 8 bytes,
// three doubles give 24. A plain pointer would not match the parameter.
template <typename T, size_t N>
std::vector<unsigned char> NoticeBytesOf(const T (&values)[N])
{
    std::vector<unsigned char> bytes(sizeof values);
    std::memcpy(bytes.data(), values, sizeof values);
    return bytes;
}

// Copies n bytes from p, which must have that many to read. A null pointer gives an empty vector
// whatever n is, which is how a notice without values shows up in the comparisons.
std::vector<unsigned char> NoticeBytesAt(const void* p, size_t n)
{
    if (!p)
        return {};
    const auto* b = static_cast<const unsigned char*>(p);
    return std::vector<unsigned char>(b, b + n);
}

// Compares each kind's record byte for byte with plain arrays of the expected layout. The negative
// values -3 and -40 show that the sign survives the copy into the byte buffers.
TEST(ParamChangeNoticeRecord, LayoutsPerKind)
{
    const int32_t intOld[] = {7}, intNew[] = {-3};
    const int32_t pointOld[] = {1, 2}, pointNew[] = {300, -40};
    const double rgbOld[] = {128, 128, 128}, rgbNew[] = {200, 100, 0};
    const struct {
        ParamChangeNotice notice;
        size_t size;
        std::vector<unsigned char> before, after;
    } cases[] = {
        {ParamChangeNotice::Int("slider1", 7, -3), 4, NoticeBytesOf(intOld), NoticeBytesOf(intNew)},
        {ParamChangeNotice::Point("slider1", wxPoint(1, 2), wxPoint(300, -40)), 8, NoticeBytesOf(pointOld),
         NoticeBytesOf(pointNew)},
        {ParamChangeNotice::Colour("slider1", rgbOld, rgbNew), 24, NoticeBytesOf(rgbOld), NoticeBytesOf(rgbNew)},
        {ParamChangeNotice::Null("slider1"), 0, {}, {}},
    };
    for (const auto& c : cases) {
        // A copy must point into its own storage, not the original's.
        const ParamChangeNotice copy = c.notice;
        // The record points into `copy`, so it may be used only within this pass of the loop.
        const ParameterChange record = copy.Record();
        EXPECT_STREQ(record.name, "slider1");
        // Asserted before the bytes are compared, because c.size tells NoticeBytesAt how much to
        // read behind each pointer.
        ASSERT_EQ(copy.GetValueSize(), c.size);
        EXPECT_EQ(record.oldValue == nullptr, c.size == 0);
        EXPECT_EQ(record.newValue == nullptr, c.size == 0);
        EXPECT_EQ(NoticeBytesAt(record.oldValue, c.size), c.before);
        EXPECT_EQ(NoticeBytesAt(record.newValue, c.size), c.after);
        // A null notice is left out, since both of its pointers are null and so equal to the
        // original's.
        if (c.size != 0) {
            EXPECT_NE(record.oldValue, c.notice.Record().oldValue);
        }
    }
}

// The one non-ASCII letter is the two bytes c3 a4 in UTF-8, and the same two bytes must come out
// of the record whatever the locale of the run.
TEST(ParamChangeNoticeRecord, WideNamesReachTheEffectAsUtf8)
{
    // Kept in a variable because record.name points into the notice's own string.
    const ParamChangeNotice notice = ParamChangeNotice::Null(wxString::FromUTF8("st\xc3\xa4rke"));
    EXPECT_STREQ(notice.Record().name, "st\xc3\xa4rke");
}

// What the effect received, copied out while its record was alive.
struct ReceivedNotice {
    // Owned copies, as the pointers in the effect's record end with the notice that was sent.
    std::string name;
    std::vector<unsigned char> before, after;
};
std::vector<ReceivedNotice> gParamRulesNotices;
// Bytes to copy behind each value pointer, since the record itself carries no size: 4 for an int,
// 8 for a point, 24 for a colour. A test that compares values sets it first. A size left by an
// earlier test still stays within the notice's 24-byte buffers.
size_t gParamRulesValueSize = 0;
// What the effect writes in answer, as an effect's own handler would.
std::function<void()> gParamRulesAnswer;

// Stands in for the effect's entry. It copies the notice first and then runs the answer, still
// inside the call, so that the answer's writes fall between the two passes in which Notify
// compares the parameters.
int32_t RecordParameterChanged(IPMEffectInterface::Record, ParameterChange* change)
{
    gParamRulesNotices.push_back({change->name, NoticeBytesAt(change->oldValue, gParamRulesValueSize),
                                  NoticeBytesAt(change->newValue, gParamRulesValueSize)});
    if (gParamRulesAnswer)
        gParamRulesAnswer();
    return 0;
}

TEST(ParamChangeNoticeRecord, SentOnlyToAnEffectThatTakesIt)
{
    gParamRulesNotices.clear();
    gParamRulesValueSize = 4;
    // Value-initialised, so the ParameterChanged entry is null and the second send below must
    // answer false.
    IPMEffectInterface effect{};
    EXPECT_FALSE(SendParamChangeNotice(nullptr, ParamChangeNotice::Int("a", 1, 2)));
    EXPECT_FALSE(SendParamChangeNotice(&effect, ParamChangeNotice::Int("a", 1, 2)));
    effect.ParameterChanged = RecordParameterChanged;
    EXPECT_TRUE(SendParamChangeNotice(&effect, ParamChangeNotice::Int("a", 1, 2)));
    // Of the three sends only the last had an effect with an entry, so exactly one notice has
    // arrived.
    ASSERT_EQ(gParamRulesNotices.size(), 1u);
    EXPECT_EQ(gParamRulesNotices[0].name, "a");
}

// The dialog's side, recording every call as a line.
class RecordingParamSide : public ParamControlSide {
public:
    explicit RecordingParamSide(DynamicParameters& parameters) : parameters_(parameters)
    {
        effect_.ParameterChanged = RecordParameterChanged;
    }

    DynamicParameters& Parameters() override { return parameters_; }
    // Two filters are known, but only "qvr3::Test" has an effect interface; "qvr3::Mute" serves
    // for the rules that apply without one.
    bool HasFilter(const wxString& filter) override { return filter == "qvr3::Test" || filter == "qvr3::Mute"; }
    IPMEffectInterface* EffectInterface(const wxString& filter) override
    {
        return filter == "qvr3::Test" ? &effect_ : nullptr;
    }
    PendingControlPointButton& PendingButton() override { return pending; }
    void Refresh() override { calls.push_back("refresh"); }
    void EndPicking() override { calls.push_back("end picking"); }
    void StartPicking(const wxString& previewName, const wxString& navigatorName, PickingCursor cursor) override
    {
        // The cursor is logged as its number: the tests expect 0 for the eyedropper, 1 for the
        // cross hair and 2 for the control point.
        calls.push_back("pick " + previewName.ToStdString() + " / " + navigatorName.ToStdString() + " cursor " +
                        std::to_string(int(cursor)));
    }
    void AddControlPoint(ControlPointAdd kind, const wxString& relativeName, const IPMPoint& point) override
    {
        // The kind is logged by its place in the enum: 0 is an opaque selection, 1 a clear one, 2
        // an effect point.
        calls.push_back("add " + std::to_string(int(kind)) + " " + relativeName.ToStdString() + " at " +
                        std::to_string(point.x) + "," + std::to_string(point.y));
    }
    void ClearControlPoints() override { calls.push_back("clear points"); }
    void DeleteSelectedControlPoints() override { calls.push_back("delete points"); }
    bool SampleColour(const IPMPoint&, SampledColour* out) override
    {
        // Logged before the switch is looked at, so a failed sampling leaves its line too and can
        // be told from no attempt at all.
        calls.push_back("sample");
        if (!sampled)
            return false;
        *out = SampledColour{200, 100, 0, 0};
        return true;
    }
    bool ChooseColour(const wxColour& current, wxColour* chosen) override
    {
        // The CSS form puts the starting colour into the line as "rgb(1, 2, 3)", which lets a test
        // see what the chooser was opened with.
        calls.push_back("choose from " + current.GetAsString(wxC2S_CSS_SYNTAX).ToStdString());
        if (!chooserTakes)
            return false;
        *chosen = wxColour(10, 20, 30);
        return true;
    }
    void WriteSplineCurve(const ParamControlEvent& event, const wxString& name) override
    {
        calls.push_back("spline " + name.ToStdString() + " " + std::to_string(event.integer));
    }
    void NavigatorPanelControl(const ParamControlEvent&, const wxString& rest) override
    {
        calls.push_back("panel " + rest.ToStdString());
    }

    PendingControlPointButton pending;
    std::vector<std::string> calls;
    // When false, sampling fails as it does for a click that hits no pixel of the image.
    bool sampled = true;
    // When false, the chooser acts as if the user had cancelled it.
    bool chooserTakes = true;

private:
    DynamicParameters& parameters_;
    IPMEffectInterface effect_{};
};

class ParamControlRules : public ::testing::Test {
protected:
    // The values are written without notification and before the listener is bound, so each test
    // starts with an empty call list. Binding also takes these parameters out of the comparison in
    // Notify, which looks at unbound ones only. The values 5, (1, 2, 3) and (4, 5) are the old
    // values the tests expect in the notices.
    void SetUp() override
    {
        gParamRulesNotices.clear();
        for (const char* name : {"qvr3::Test.slider1", "qvr3::Mute.slider1"}) {
            parameters.SetInt(name, 5, false);
            parameters.BindListener(name, &listener, 0);
        }
        parameters.SetColour("qvr3::Test.colour", wxColour(1, 2, 3), false);
        parameters.BindListener("qvr3::Test.colour", &listener, 0);
        parameters.SetPoint("qvr3::Test.centre", wxPoint(4, 5), false);
        parameters.BindListener("qvr3::Test.centre", &listener, 0);
    }

    // Builds an event from its few varying fields and returns the skip answer. The source stays
    // null and twirlerOpen false, so a test of the page change has to build its own event.
    bool Run(ParamControlEvent::Type type, const wxString& name, int32_t integer = 0, const char* text = "",
             long extra = 0, IPMPoint point = {})
    {
        ParamControlEvent event;
        event.type = type;
        event.integer = integer;
        event.text = text;
        event.extra = extra;
        event.point = point;
        return HandleParamControlChange(side, event, name);
    }

    // Declared before `side`, which is constructed from it and keeps a reference.
    DynamicParameters parameters;
    RecordingListener listener;
    RecordingParamSide side{parameters};
};

// Moves the slider from the fixture's 5 to 42. The listener is bound to this very parameter, so
// its empty call list proves that the write did not echo back to the control.
TEST_F(ParamControlRules, SliderWritesWithoutEchoAndTellsOldAndNew)
{
    gParamRulesValueSize = 4;
    EXPECT_FALSE(Run(ParamControlEvent::Type::kOther, "qvr3::Test.slider1", 42));
    EXPECT_EQ(parameters.GetIntOrZero("qvr3::Test.slider1"), 42);
    EXPECT_TRUE(listener.calls.empty());
    ASSERT_EQ(gParamRulesNotices.size(), 1u);
    const int32_t before[] = {5}, after[] = {42};
    EXPECT_EQ(gParamRulesNotices[0].name, "slider1");
    EXPECT_EQ(gParamRulesNotices[0].before, NoticeBytesOf(before));
    EXPECT_EQ(gParamRulesNotices[0].after, NoticeBytesOf(after));
    EXPECT_EQ(side.calls, std::vector<std::string>{"refresh"});
}

// A preset list's choice writes the preset's values, which no control
// shows: what the answer changed is recorded with OK, what it left as it
// was and other filters' parameters are not.
TEST_F(ParamControlRules, WhatTheEffectWritesInAnswerIsRecorded)
{
    // These three exist unbound before the event. The two of "qvr3::Test" therefore enter the
    // snapshot in Notify, while "curve.point[1]" is first created by the answer and counts as
    // changed for being absent from it.
    parameters.SetInt("qvr3::Test.kept", 3, false);
    parameters.SetInt("qvr3::Test.changed", 3, false);
    parameters.SetInt("qvr3::Mute.other", 3, false);
    gParamRulesAnswer = [&] {
        parameters.SetInt("qvr3::Test.kept", 3, true);
        parameters.SetInt("qvr3::Test.changed", 4, true);
        parameters.SetPoint("qvr3::Test.curve.point[1]", wxPoint(1, 2), true);
        // Changes from 3 to 4, yet must stay unbound, because only names under "qvr3::Test." are
        // compared for this event.
        parameters.SetInt("qvr3::Mute.other", 4, true);
    };
    Run(ParamControlEvent::Type::kOther, "qvr3::Test.slider1", 42);
    // The answer captures this test's fixture by reference and sits in a global, so leaving it set
    // would let a later test call into a fixture that is gone.
    gParamRulesAnswer = nullptr;
    const struct {
        const char* name;
        bool recorded;
    } cases[] = {
        {"qvr3::Test.changed", true},
        {"qvr3::Test.curve.point[1]", true},
        {"qvr3::Test.kept", false},
        {"qvr3::Mute.other", false},
    };
    for (const auto& c : cases) {
        const ParamObject* p = parameters.GetParam(c.name);
        ASSERT_NE(p, nullptr) << c.name;
        // Being bound is the mark of a recorded parameter: "kept" was rewritten with its old value
        // 3 and stays unbound, "changed" went from 3 to 4 and is bound.
        EXPECT_EQ(p->IsBound(), c.recorded) << c.name;
    }
    // Bound without a listener: nothing is echoed to a control.
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(ParamControlRules, NamesOutsideKnownFiltersChangeNothing)
{
    // In turn a filter the dialog does not know, a name without "::", one without a dot and one
    // with neither. Each is dropped before any write.
    for (const char* name : {"qvr3::Other.slider1", "Test.slider1", "qvr3::Test", "slider1"})
        Run(ParamControlEvent::Type::kOther, name, 9);
    // The name holds no "::", so the event never reaches the button rules and its text "x" is not
    // read as a command; the panel gets the rest, "Pin".
    Run(ParamControlEvent::Type::kButton, "QVR_3_0.Ctrl.View.Pin", 0, "x");
    EXPECT_EQ(parameters.GetIntOrZero("qvr3::Test.slider1"), 5);
    EXPECT_TRUE(gParamRulesNotices.empty());
    EXPECT_EQ(side.calls, std::vector<std::string>{"panel Pin"});
}

// EffectInterface answers null for this filter. The write and the refresh must still happen, and
// only the notice falls away.
TEST_F(ParamControlRules, AFilterWithoutEffectStillGetsItsWrite)
{
    Run(ParamControlEvent::Type::kOther, "qvr3::Mute.slider1", 8);
    EXPECT_EQ(parameters.GetIntOrZero("qvr3::Mute.slider1"), 8);
    EXPECT_TRUE(gParamRulesNotices.empty());
    EXPECT_EQ(side.calls, std::vector<std::string>{"refresh"});
}

TEST_F(ParamControlRules, ListBoxAndTwirlerWriteTheirOwnNamesWithoutNotice)
{
    parameters.SetInt("qvr3::Test.list.selectedIndex", 0, false);
    parameters.BindListener("qvr3::Test.list.selectedIndex", &listener, 0);
    parameters.SetBool("qvr3::Test.twirl.open", false, false);
    parameters.BindListener("qvr3::Test.twirl.open", &listener, 0);

    EXPECT_FALSE(Run(ParamControlEvent::Type::kListBox, "qvr3::Test.list", 3));
    // Built by hand because Run offers no way to set twirlerOpen.
    ParamControlEvent page;
    page.type = ParamControlEvent::Type::kPageChanged;
    page.twirlerOpen = true;
    EXPECT_TRUE(HandleParamControlChange(side, page, "qvr3::Test.twirl"));  // skipped on to other handlers

    EXPECT_EQ(parameters.GetIntOrZero("qvr3::Test.list.selectedIndex"), 3);
    bool open = false;
    EXPECT_TRUE(parameters.GetBool("qvr3::Test.twirl.open", &open));
    EXPECT_TRUE(open);
    // Only the list selection reaches its control.
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].name, "qvr3::Test.list.selectedIndex");
    EXPECT_EQ(listener.calls[0].value, "3");
    EXPECT_TRUE(gParamRulesNotices.empty());
    // Neither event type goes through Notify, so besides the notice the refresh is absent as well.
    EXPECT_TRUE(side.calls.empty());
}

// Runs the colour button three times: cancelled, taken over a known colour, and taken over a
// parameter that was never set.
TEST_F(ParamControlRules, ColourPickerChain)
{
    gParamRulesValueSize = 24;
    // Cancelled: nothing written, no notice.
    side.chooserTakes = false;
    Run(ParamControlEvent::Type::kButton, "qvr3::Test.colour", 0, "colorpicker");
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_TRUE(gParamRulesNotices.empty());

    side.chooserTakes = true;
    Run(ParamControlEvent::Type::kButton, "qvr3::Test.colour", 0, "colorpicker");
    wxColour colour;
    ASSERT_TRUE(parameters.GetColour("qvr3::Test.colour", &colour));
    EXPECT_EQ(colour, wxColour(10, 20, 30));
    // One call in all: the cancelled run wrote nothing, the second wrote once with notification.
    ASSERT_EQ(listener.calls.size(), 1u);  // with notification
    EXPECT_EQ(listener.calls[0].value, "10,20,30");
    ASSERT_EQ(gParamRulesNotices.size(), 1u);
    const double before[] = {1, 2, 3}, after[] = {10, 20, 30};
    EXPECT_EQ(gParamRulesNotices[0].name, "colour");
    EXPECT_EQ(gParamRulesNotices[0].before, NoticeBytesOf(before));
    EXPECT_EQ(gParamRulesNotices[0].after, NoticeBytesOf(after));

    // A colour never set starts the pickers, and the notice, at mid grey.
    gParamRulesNotices.clear();
    Run(ParamControlEvent::Type::kButton, "qvr3::Test.unset", 0, "colorpicker");
    const double grey[] = {128, 128, 128};
    ASSERT_EQ(gParamRulesNotices.size(), 1u);
    EXPECT_EQ(gParamRulesNotices[0].before, NoticeBytesOf(grey));
    // The first line comes from the cancelled run, which had already asked the chooser with the
    // fixture's colour; the last shows that a taken colour ends in a refresh.
    EXPECT_EQ(side.calls[0], "choose from rgb(1, 2, 3)");
    EXPECT_EQ(side.calls.back(), "refresh");
}

// The first two commands differ only in their mode and so in the cursor. The third has an unknown
// mode and the fourth is an unknown command; neither may start a pick, so just two lines are
// expected.
TEST_F(ParamControlRules, PickingButtonsStartTheirModes)
{
    Run(ParamControlEvent::Type::kButton, "qvr3::Test.colour.eyedropper", 0, "eyedropper.viewColor");
    Run(ParamControlEvent::Type::kButton, "qvr3::Test.centre.eyedropper", 0, "eyedropper.viewCoordinates");
    Run(ParamControlEvent::Type::kButton, "qvr3::Test.x.eyedropper", 0, "eyedropper.viewSomething");
    Run(ParamControlEvent::Type::kButton, "qvr3::Test.other", 0, "unknownCommand");
    const std::vector<std::string> expected = {
        "pick qvr3::Test.colour.viewColor / qvr3::Test.colour.viewColor cursor 0",
        "pick qvr3::Test.centre.viewCoordinates / qvr3::Test.centre.viewCoordinates cursor 1",
    };
    EXPECT_EQ(side.calls, expected);
    EXPECT_TRUE(gParamRulesNotices.empty());
}

TEST_F(ParamControlRules, ControlPointButtonWaitsForItsClick)
{
    parameters.SetBool("qvr3::Test.BtnAddSelectionCP100", false, false);
    parameters.BindListener("qvr3::Test.BtnAddSelectionCP100", &listener, 0);
    // The text has no dot, so LastNamePart returns it whole and the preview is given
    // "qvr3::Test.controlpoint", the name used for the clicks below.
    Run(ParamControlEvent::Type::kButton, "qvr3::Test.BtnAddSelectionCP100", 0, "controlpoint");
    EXPECT_EQ(side.pending.GetName(), "qvr3::Test.BtnAddSelectionCP100");
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].value, "1");  // pressed through its parameter

    // The click (kind 4) pops the button up and adds a selection point;
    // the name stays until the release (kind 6) resets it.
    Run(ParamControlEvent::Type::kPreview, "qvr3::Test.controlpoint", 4, "", 1, IPMPoint{30, 40});
    EXPECT_EQ(listener.calls.back().value, "0");
    EXPECT_FALSE(side.pending.IsEmpty());
    // Carries a point as well, but its kind is not 4, so no second control point is added and only
    // the reset and the end of picking follow.
    Run(ParamControlEvent::Type::kPreview, "qvr3::Test.controlpoint", 6, "", 1, IPMPoint{30, 40});
    EXPECT_TRUE(side.pending.IsEmpty());
    const std::vector<std::string> expected = {
        "pick qvr3::Test.controlpoint / qvr3::Test.BtnAddSelectionCP100 cursor 2",
        "add 0 controlpoint at 30,40",
        "end picking",
    };
    EXPECT_EQ(side.calls, expected);
    // Neither pressing the button nor adding a point sends a notice through these rules.
    EXPECT_TRUE(gParamRulesNotices.empty());
}

TEST_F(ParamControlRules, ControlPointKindFollowsThePendingButton)
{
    const struct {
        const char* pending;
        const char* added;
    } cases[] = {
        {"qvr3::Test.BtnAddSelectionCP100", "add 0 controlpoint at 1,2"},
        {"qvr3::Test.BtnAddSelectionCP0", "add 1 controlpoint at 1,2"},
        {"qvr3::Test.BtnAddSkin", "add 2 controlpoint at 1,2"},
        {"", "add 2 controlpoint at 1,2"},
    };
    for (const auto& c : cases) {
        side.calls.clear();
        // A kind 4 click releases the button but keeps its name, so without a fresh one the last
        // case would still see "BtnAddSkin" waiting.
        side.pending = PendingControlPointButton();
        // The empty name stands for a click with no button waiting, which must add an effect point
        // like the unrelated button before it.
        if (*c.pending)
            side.pending.Press(parameters, c.pending);
        Run(ParamControlEvent::Type::kPreview, "qvr3::Test.controlpoint", 4, "", 1, IPMPoint{1, 2});
        EXPECT_EQ(side.calls, std::vector<std::string>{c.added}) << c.pending;
    }
    // No point without a place (extra 0) or for other kinds.
    side.calls.clear();
    Run(ParamControlEvent::Type::kPreview, "qvr3::Test.controlpoint", 4, "", 0, IPMPoint{1, 2});
    Run(ParamControlEvent::Type::kPreview, "qvr3::Test.controlpoint", 5, "", 1, IPMPoint{1, 2});
    EXPECT_TRUE(side.calls.empty());
}

// Covers both picks that write a parameter. The point pick replaces the fixture's (4, 5) by the
// clicked (12, 34) and tells both values; the colour pick is tried first with a failing sample and
// then with a good one.
TEST_F(ParamControlRules, PreviewPicksWriteWithNotificationAndTell)
{
    gParamRulesValueSize = 8;
    Run(ParamControlEvent::Type::kPreview, "qvr3::Test.centre.viewCoordinates", 4, "", 1, IPMPoint{12, 34});
    EXPECT_EQ(parameters.GetPointOrZero("qvr3::Test.centre"), wxPoint(12, 34));
    ASSERT_EQ(listener.calls.size(), 1u);
    EXPECT_EQ(listener.calls[0].value, "12,34");
    ASSERT_EQ(gParamRulesNotices.size(), 1u);
    const int32_t before[] = {4, 5}, after[] = {12, 34};
    EXPECT_EQ(gParamRulesNotices[0].name, "centre");
    EXPECT_EQ(gParamRulesNotices[0].before, NoticeBytesOf(before));
    EXPECT_EQ(gParamRulesNotices[0].after, NoticeBytesOf(after));

    gParamRulesNotices.clear();
    gParamRulesValueSize = 0;
    side.sampled = false;  // outside the image: nothing changes
    Run(ParamControlEvent::Type::kPreview, "qvr3::Test.colour.viewColor", 4, "", 1, IPMPoint{1, 1});
    // Still the one call from the point pick, as a failed sample writes nothing.
    EXPECT_EQ(listener.calls.size(), 1u);
    EXPECT_TRUE(gParamRulesNotices.empty());
    side.sampled = true;
    // Kind 6 with a point: the colour is sampled and written first, then the picking ends, which
    // gives the closing "sample", "refresh", "end picking" of the expected lines.
    Run(ParamControlEvent::Type::kPreview, "qvr3::Test.colour.viewColor", 6, "", 1, IPMPoint{1, 1});
    wxColour colour;
    ASSERT_TRUE(parameters.GetColour("qvr3::Test.colour", &colour));
    EXPECT_EQ(colour, wxColour(200, 100, 0));
    EXPECT_EQ(listener.calls.back().value, "200,100,0");
    ASSERT_EQ(gParamRulesNotices.size(), 1u);
    EXPECT_EQ(gParamRulesNotices[0].name, "colour");
    EXPECT_TRUE(gParamRulesNotices[0].before.empty());  // null values
    // The first refresh belongs to the point pick and the first sample to the attempt that failed,
    // which is why no refresh follows it.
    const std::vector<std::string> expected = {"refresh", "sample", "sample", "refresh", "end picking"};
    EXPECT_EQ(side.calls, expected);
}

TEST_F(ParamControlRules, CommandsSendNullNoticesAndRefresh)
{
    gParamRulesValueSize = 0;
    // Pressed directly, so no line for the start of a pick enters the log.
    side.pending.Press(parameters, "qvr3::Test.BtnAddSkin");
    // An empty text leaves the pending button alone.
    Run(ParamControlEvent::Type::kButton, "qvr3::Test.reset", 0, "");
    EXPECT_FALSE(side.pending.IsEmpty());
    Run(ParamControlEvent::Type::kButton, "qvr3::Test.clear", 0, "BtnClearControlPoints");
    // Any command with a text resets the waiting button before it is carried out, even one
    // unrelated to picking.
    EXPECT_TRUE(side.pending.IsEmpty());
    Run(ParamControlEvent::Type::kButton, "qvr3::Test.delete", 0, "BtnDeleteControlPoint");
    Run(ParamControlEvent::Type::kSplineCurve, "qvr3::Test.curve", 2, "splinecurve");
    // Each action stands before its refresh: the points are cleared or deleted and the curve
    // written before the effect is told. The first refresh is the empty command's, which does
    // nothing else.
    const std::vector<std::string> expected = {
        "refresh", "clear points", "refresh", "delete points", "refresh", "spline qvr3::Test.curve 2", "refresh"};
    EXPECT_EQ(side.calls, expected);
    std::vector<std::string> names;
    for (const auto& n : gParamRulesNotices)
        names.push_back(n.name);
    // The effect gets the relative names, with the filter and its dot cut off.
    EXPECT_EQ(names, (std::vector<std::string>{"reset", "clear", "delete", "curve"}));
}

// Gives each command event the same integer, client data and sender, so that only the event type,
// id, text and extra value decide the result.
TEST(ParamControlEvents, DescribedFromCommandEvents)
{
    using Type = ParamControlEvent::Type;
    IPMPoint clicked{17, 23};
    struct Case {
        wxEventType type;
        int id;
        const char* text;
        long extra;
        Type expected;
    } cases[] = {
        {wxEVT_COMMAND_ENTER, 1001, "qvr3::Test.colour.viewColor", 1, Type::kPreview},
        {wxEVT_COMMAND_ENTER, 1001, "qvr3::Test.colour.viewColor", 0, Type::kPreview},
        {wxEVT_BUTTON, 7, "colorpicker", 0, Type::kButton},
        {wxEVT_COMMAND_ENTER, 7, "splinecurve", 0, Type::kSplineCurve},
        {wxEVT_COMMAND_ENTER, 7, "Splinecurve", 0, Type::kOther},  // exact prefix
        {wxEVT_LISTBOX, 7, "", 0, Type::kListBox},
        {wxEVT_SLIDER, 7, "", 0, Type::kOther},
        {wxEVT_CHECKBOX, 7, "", 0, Type::kOther},
    };
    for (const Case& c : cases) {
        wxCommandEvent event(c.type, c.id);
        event.SetInt(3);
        event.SetExtraLong(c.extra);
        event.SetString(c.text);
        // Set for the controls other than the preview too, which shows that their client data is
        // not read as a point.
        event.SetClientData(&clicked);
        wxObject sender;
        event.SetEventObject(&sender);
        const ParamControlEvent described = DescribeControlEvent(event);
        EXPECT_EQ(described.source, &sender);
        EXPECT_EQ(described.type, c.expected) << c.text;
        EXPECT_EQ(described.integer, 3);
        EXPECT_EQ(described.text, c.text);
        // The point only where the preview says the click was in the image.
        const bool placed = c.expected == Type::kPreview && c.extra != 0;
        // Without a placed click the coordinates stay at the 0 they are initialised with.
        EXPECT_EQ(described.point.x, placed ? 17 : 0) << c.text;
        EXPECT_EQ(described.point.y, placed ? 23 : 0) << c.text;
    }
    // A page change from anything but a twirler reads as closed.
    wxNotebookEvent page(wxEVT_NOTEBOOK_PAGE_CHANGED, 7, 0, 1);
    // The event has no sender, so the cast to Twirler gives null and the page reads as closed.
    const ParamControlEvent described = DescribeControlEvent(page);
    EXPECT_EQ(described.type, Type::kPageChanged);
    EXPECT_FALSE(described.twirlerOpen);
}

}  // namespace
}  // namespace fxsuite
