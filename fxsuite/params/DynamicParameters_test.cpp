/*
 * Exercises the parameter set through its public methods, on sets without a host handle, so
 * destroying them writes nothing out. RecordingListener objects take the place of controls and log
 * each call as name, type and value text; comparing a whole log also shows that nothing else was
 * sent. The two ancestor-walk tests run a table of cases, each with a fresh set and fresh
 * listeners. Names found by iterating are compared as sorted sets, since the map's order is
 * unspecified.
 */
#include "DynamicParameters.h"

#include "testing/RecordingListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace fxsuite {

namespace {

std::set<std::string> Names(DynamicParameters& set, const wxString& prefix)
{
    std::set<std::string> names;
    for (ParamIterator it = set.BeginMatching(prefix); it != set.End(); it.Next())
        names.insert(it.Name().ToStdString());
    return names;
}

}  // namespace

TEST(DynamicParameters, TypedGettersAndSetters)
{
    DynamicParametersCommon set;
    set.SetInt("F.i", 5, false);
    set.SetBool("F.b", true, false);
    set.SetDouble("F.d", 2.5, false);
    set.SetPoint("F.p", wxPoint(1, 2), false);
    set.SetColour("F.c", wxColour(1, 2, 3, 4), false);
    set.SetString("F.s", "text", false);

    int i = 0;
    bool b = false;
    double d = 0;
    wxPoint p;
    wxColour c;
    wxString s;
    EXPECT_TRUE(set.GetInt("F.i", &i));
    EXPECT_TRUE(set.GetBool("F.b", &b));
    EXPECT_TRUE(set.GetDouble("F.d", &d));
    EXPECT_TRUE(set.GetPoint("F.p", &p));
    EXPECT_TRUE(set.GetColour("F.c", &c));
    EXPECT_TRUE(set.GetString("F.s", &s));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(b);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(p, wxPoint(1, 2));
    EXPECT_EQ(c, wxColour(1, 2, 3, 4));
    EXPECT_EQ(s, "text");
    EXPECT_EQ(set.GetIntOrZero("F.i"), 5);
    EXPECT_EQ(set.GetDoubleOrZero("F.d"), 2.5);
    EXPECT_EQ(set.GetPointOrZero("F.p"), wxPoint(1, 2));
    EXPECT_EQ(set.GetStringOrEmpty("F.s"), "text");
}

TEST(DynamicParameters, MissingOrMistypedNamesAnswerNothing)
{
    DynamicParametersCommon set;
    set.SetDouble("F.d", 1.5, false);
    // The name already holds a double, so the integer is dropped: the value stays 1.5 and the type
    // does not change.
    set.SetInt("F.d", 5, true);
    EXPECT_EQ(set.GetDoubleOrZero("F.d"), 1.5);

    // 77 is neither a default nor a stored value, so finding it again shows that a failed getter
    // leaves its output alone.
    int i = 77;
    EXPECT_FALSE(set.GetInt("F.d", &i));
    EXPECT_FALSE(set.GetInt("F.missing", &i));
    EXPECT_EQ(i, 77);
    EXPECT_EQ(set.GetIntOrZero("F.d"), 0);
    EXPECT_EQ(set.GetDoubleOrZero("F.missing"), 0.0);
    EXPECT_EQ(set.GetPointOrZero("F.d"), wxPoint(0, 0));
    EXPECT_EQ(set.GetStringOrEmpty("F.d"), "");
    EXPECT_FALSE(set.GetBitmap("F.d").IsOk());
    BitmapHandle h = nullptr;
    EXPECT_FALSE(set.GetBitmapHandle("F.d", &h));
}

TEST(DynamicParameters, SetterNotificationNeedsAskingBindingAndAListener)
{
    DynamicParametersCommon set;
    RecordingListener listener;
    // The first call creates F.i and the second changes it; neither has a listener to tell,
    // although both ask for it.
    set.SetInt("F.i", 1, true);
    set.SetInt("F.i", 5, true);
    EXPECT_TRUE(listener.calls.empty());

    ASSERT_TRUE(set.BindListener("F.i", &listener, 0));
    // Only the 7 is heard: the 6 is set without notify, and the double meets an integer parameter.
    set.SetInt("F.i", 6, false);
    set.SetInt("F.i", 7, true);
    set.SetDouble("F.i", 1.0, true);

    set.BindListener("F.b", &listener, 0);  // integer 0 made by binding
    set.SetBool("F.b", true, true);         // wrong type: nothing

    // Each parameter gets its type before it is bound. Binding the missing name first would make
    // it an integer, and the typed setter would then be ignored, as with F.b above.
    set.SetBool("F.flag", true, false);
    set.BindListener("F.flag", &listener, 0);
    set.SetBool("F.flag", true, true);
    set.SetDouble("F.d", 0, false);
    set.BindListener("F.d", &listener, 0);
    set.SetDouble("F.d", 0.25, true);
    set.SetColour("F.c", wxColour(1, 2, 3), false);
    set.BindListener("F.c", &listener, 0);
    set.SetColour("F.c", wxColour(4, 5, 6), true);
    set.SetString("F.s", "", false);
    set.BindListener("F.s", &listener, 0);
    set.SetString("F.s", "neu", true);

    // One entry for each change that was heard, in call order; F.b has none.
    const std::vector<ListenerCall> expected = {
        {"F.i", kParamInt, "7"},       {"F.flag", kParamBool, "1"},  {"F.d", kParamDouble, "0.250000"},
        {"F.c", kParamColor, "4,5,6"}, {"F.s", kParamString, "neu"},
    };
    EXPECT_EQ(listener.calls, expected);
}

TEST(DynamicParameters, BindListenerOnAMissingNameMakesABoundIntegerZero)
{
    DynamicParametersCommon set;
    // A null listener still binds: IsBound turns true although there is nobody to tell.
    EXPECT_TRUE(set.BindListener("F.x", nullptr, 0));
    ParamObject* param = set.GetParam("F.x");
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->GetType(), kParamInt);
    EXPECT_TRUE(param->IsBound());
    EXPECT_EQ(set.GetIntOrZero("F.x"), 0);
}

TEST(DynamicParameters, SetPointWalksUpToTheNearestBoundAncestor)
{
    struct Case {
        std::vector<const char*> boundWithListener;
        const char* expectedListener;  // nullptr: nobody
    };
    // A listener on a is reached across the missing a.b. With a and a.b both bound only the nearer
    // one hears the point, and a bound point is told itself.
    const Case cases[] = {
        {{"a"}, "a"},
        {{"a", "a.b"}, "a.b"},
        {{}, nullptr},
        {{"a.b.c"}, "a.b.c"},
    };
    for (const Case& c : cases) {
        DynamicParametersCommon set;
        // A std::map keeps its nodes in place, so the listener addresses given to the set stay
        // good while more entries are added.
        std::map<std::string, RecordingListener> listeners;
        set.SetPoint("a.b.c", wxPoint(0, 0), false);
        for (const char* name : c.boundWithListener) {
            // The parents are integers, which shows that the walk does not care about an
            // ancestor's type.
            if (std::string(name) != "a.b.c")
                set.SetInt(name, 0, false);
            set.BindListener(name, &listeners[name], 0);
        }
        set.SetPoint("a.b.c", wxPoint(3, 4), true);
        size_t total = 0;
        for (auto& [name, l] : listeners) {
            total += l.calls.size();
            if (c.expectedListener && name == c.expectedListener) {
                const std::vector<ListenerCall> expected = {{"a.b.c", kParamPoint, "3,4"}};
                EXPECT_EQ(l.calls, expected);
            }
        }
        // The sum catches a listener that was told in addition to the expected one.
        EXPECT_EQ(total, c.expectedListener ? 1u : 0u);
    }
}

TEST(DynamicParameters, SetPointOnABoundPointWithoutListenerTellsNobody)
{
    DynamicParametersCommon set;
    RecordingListener parent;
    set.BindListener("a", &parent, 0);
    set.SetPoint("a.p", wxPoint(1, 1), false);
    // Being bound, even to null, stops SetPoint from climbing. If the point were unbound, the call
    // below would reach the listener on a.
    set.BindListener("a.p", nullptr, 0);
    set.SetPoint("a.p", wxPoint(2, 2), true);
    EXPECT_TRUE(parent.calls.empty());
    EXPECT_EQ(set.GetPointOrZero("a.p"), wxPoint(2, 2));
}

TEST(DynamicParameters, SetFromTextWalksTheNameAndItsDottedParents)
{
    struct Case {
        std::vector<const char*> bound;
        const char* told;  // nullptr: nobody
    };
    // A listener on a alone stays silent here, although SetPoint would reach it. With a.b.c and
    // a.b both bound, the name itself comes first.
    const Case cases[] = {
        {{"a"}, nullptr},  // the first segment is never tried
        {{"a.b"}, "a.b"},
        {{"a.b.c", "a.b"}, "a.b.c"},
    };
    for (const Case& c : cases) {
        DynamicParametersCommon set;
        std::map<std::string, RecordingListener> listeners;
        // The target has to exist, because SetFromText answers false for a missing name instead of
        // creating it.
        set.SetInt("a.b.c", 0, false);
        for (const char* name : c.bound) {
            if (std::string(name) != "a.b.c")
                set.SetInt(name, 0, false);
            set.BindListener(name, &listeners[name], 0);
        }
        EXPECT_TRUE(set.SetFromText("a.b.c", "12", true, true));
        EXPECT_EQ(set.GetIntOrZero("a.b.c"), 12);
        size_t total = 0;
        for (auto& [name, l] : listeners) {
            total += l.calls.size();
            if (c.told && name == c.told) {
                // The full name is sent whichever level holds the listener, with the stored
                // integer and not the text.
                const std::vector<ListenerCall> expected = {{"a.b.c", kParamInt, "12"}};
                EXPECT_EQ(l.calls, expected);
            }
        }
        EXPECT_EQ(total, c.told ? 1u : 0u);
    }
}

TEST(DynamicParameters, SetFromTextWithoutWalkNotifiesOnlyThroughTheValue)
{
    DynamicParametersCommon set;
    RecordingListener listener;
    EXPECT_FALSE(set.SetFromText("F.p", "(1,2)", true, false));
    set.SetPoint("F.p", wxPoint(0, 0), false);
    set.BindListener("F.p", &listener, 0);
    EXPECT_TRUE(set.SetFromText("F.p", "(1,2)", true, false));
    // Without the walk the point tells its listener itself, as two integers named x and y, and F.p
    // does not appear.
    const std::vector<ListenerCall> expected = {{"x", kParamInt, "1"}, {"y", kParamInt, "2"}};
    EXPECT_EQ(listener.calls, expected);

    // A rejected text leaves the value, yet the walk still sends it.
    listener.calls.clear();
    // True means that the name exists, not that the text was taken: the point stays (1,2), and
    // that is what is sent.
    EXPECT_TRUE(set.SetFromText("F.p", "bad", true, true));
    const std::vector<ListenerCall> unchanged = {{"F.p", kParamPoint, "1,2"}};
    EXPECT_EQ(listener.calls, unchanged);
}

TEST(DynamicParameters, TextSettersCreateKeepOrIgnore)
{
    DynamicParametersCommon set;
    RecordingListener listener;
    // Each call creates a missing name with its own type, which the table below checks one by one.
    set.SetIntFromText("F.i", "12");
    set.SetBoolFromText("F.b", "yes");
    set.SetColourFromText("F.c", "(1,2,3)");
    set.SetColorExtFromText("F.x", "1,2,3,Gray,4");
    set.SetPointFromText("F.p", "(5,6)");
    set.SetSizeFromText("F.sz", "(7,8)");
    set.SetRectFromText("F.r", "(1,2,3,4)");
    // A refused text still creates the parameter at its starting value: scale 200 for this control
    // point, and 0 for the integer after it.
    set.SetControlPointFromText("F.cp", "garbage");
    set.SetIntFromText("F.bad", "abc");

    const struct {
        const char* name;
        int type;
    } created[] = {{"F.i", kParamInt},      {"F.b", kParamBool},          {"F.c", kParamColor},
                   {"F.x", kParamColorExt}, {"F.p", kParamPoint},         {"F.sz", kParamSize},
                   {"F.r", kParamRect},     {"F.cp", kParamControlPoint}, {"F.bad", kParamInt}};
    for (const auto& c : created) {
        ParamObject* p = set.GetParam(c.name);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->GetType(), c.type) << c.name;
        EXPECT_FALSE(p->IsBound()) << c.name;
    }
    EXPECT_EQ(set.GetIntOrZero("F.i"), 12);
    EXPECT_EQ(set.GetIntOrZero("F.bad"), 0);
    EXPECT_EQ(static_cast<ControlPointParam*>(set.GetParam("F.cp"))->GetValue().GetScale(), 200);

    // Existing parameters take the text without telling their listener;
    // a parameter of another type is left alone.
    set.BindListener("F.i", &listener, 0);
    // The 13 is stored, then the point text is ignored because F.i is an integer. The empty log
    // shows that neither call notified.
    set.SetIntFromText("F.i", "13");
    set.SetPointFromText("F.i", "(1,1)");
    EXPECT_EQ(set.GetIntOrZero("F.i"), 13);
    EXPECT_TRUE(listener.calls.empty());
}

TEST(DynamicParameters, HistogramAndLutSetters)
{
    DynamicParametersCommon set;
    // A null pointer on a new name gives the default shape, 4 channels of 256 bins.
    set.SetHistogram("F.h", nullptr);
    auto* h = static_cast<HistogramParam*>(set.GetParam("F.h"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetValue().channelCount, 4);
    EXPECT_EQ(h->GetValue().binCount, 256);

    RecordingListener listener;
    set.BindListener("F.h", &listener, 0);
    double bins[2] = {1, 2};
    HistogramData data{1, 2, {bins}};
    set.SetHistogram("F.h", &data);
    // SetHistogram has no notify flag, so this call comes from the parameter itself and carries an
    // empty name. The text is channels by bins.
    const std::vector<ListenerCall> expected = {{"", kParamHistogram, "1x2"}};
    EXPECT_EQ(listener.calls, expected);

    set.SetLUT("F.l", nullptr);
    // The data starts out null because GetLUT accepts only null or a new[] block there.
    LookupTableData out{0, 8, nullptr};
    ASSERT_TRUE(set.GetLUT("F.l", &out));
    EXPECT_EQ(out.count, 2048);
    EXPECT_EQ(out.entrySize, 8);
    uint8_t bytes[2] = {5, 6};
    LookupTableData small{2, 1, bytes};
    set.SetLUT("F.l", &small);
    set.SetLUT("F.l", nullptr);  // no data leaves the table as it is
    // The struct still holds the block from the first read, which GetLUT takes over. The table now
    // has 2 entries of one byte, and the test frees only the last block.
    ASSERT_TRUE(set.GetLUT("F.l", &out));
    EXPECT_EQ(out.count, 2);
    EXPECT_EQ(out.data[1], 6);
    delete[] out.data;
}

TEST(DynamicParameters, BitmapHandles)
{
    DynamicParametersCommon set;
    BitmapImage image(1, 1, 4, {1, 2, 3, 4});
    // The set keeps the pointer itself, as the equal address below shows, so the image has to stay
    // alive while the set uses it.
    set.SetBitmapHandle("F.thumb", &image);
    BitmapHandle h = nullptr;
    ASSERT_TRUE(set.GetBitmapHandle("F.thumb", &h));
    EXPECT_EQ(h, &image);
    const BitmapImage copy = set.GetBitmap("F.thumb");
    EXPECT_TRUE(copy.IsOk());
    EXPECT_TRUE(copy.HasAlpha());
    EXPECT_FALSE(set.GetBitmap("F.none").IsOk());
}

TEST(DynamicParameters, AddParamKeepsAClone)
{
    DynamicParametersCommon set;
    IntParam mine(3);
    set.AddParam("F.i", &mine);
    // Changing the original to 9 does not reach the clone, which stays at 3.
    mine.SetValue(9);
    EXPECT_EQ(set.GetIntOrZero("F.i"), 3);
    set.AddParam("F.i", nullptr);
    EXPECT_EQ(set.GetIntOrZero("F.i"), 3);
    DoubleParam replacement(1.5);
    // The integer is replaced by a double, which SetDouble on the same name would not do.
    set.AddParam("F.i", &replacement);
    EXPECT_EQ(set.GetDoubleOrZero("F.i"), 1.5);
    EXPECT_TRUE(set.IsEqualTo("F.i", &replacement));
    EXPECT_FALSE(set.IsEqualTo("F.i", &mine));
    EXPECT_FALSE(set.IsEqualTo("F.i", nullptr));
    EXPECT_FALSE(set.IsEqualTo("F.none", &replacement));
}

TEST(DynamicParameters, RemoveAndRename)
{
    DynamicParametersCommon set;
    set.SetInt("F.a", 1, false);
    set.SetInt("F.b", 2, false);
    RecordingListener listener;
    set.BindListener("F.a", &listener, 0);
    // The address serves as identity: renaming has to move this very object, so that its binding
    // goes with it.
    ParamObject* moved = set.GetParam("F.a");

    EXPECT_FALSE(set.RenameParam("F.none", "F.b"));
    // F.b already held 2. The rename destroys that parameter, so the name now reads 1 and is the
    // only one left.
    EXPECT_TRUE(set.RenameParam("F.a", "F.b"));
    EXPECT_EQ(set.GetParam("F.a"), nullptr);
    EXPECT_EQ(set.GetParam("F.b"), moved);
    EXPECT_EQ(set.GetIntOrZero("F.b"), 1);
    EXPECT_TRUE(moved->IsBound());
    EXPECT_EQ(Names(set, ""), (std::set<std::string>{"F.b"}));

    // Renaming a name to itself succeeds and keeps the same object.
    EXPECT_TRUE(set.RenameParam("F.b", "F.b"));
    EXPECT_EQ(set.GetParam("F.b"), moved);

    EXPECT_TRUE(set.RemoveParam("F.b"));
    EXPECT_FALSE(set.RemoveParam("F.b"));
    EXPECT_TRUE(set.Begin() == set.End());
}

TEST(DynamicParameters, SaveAndRestoreAllValues)
{
    DynamicParametersCommon set;
    set.SetInt("F.i", 1, false);
    set.SetString("F.s", "a", false);
    // The backup holds 1 and "a"; the writes that follow change only the current values, so
    // restoring brings both back.
    set.SaveAllValues();
    set.SetInt("F.i", 2, false);
    set.SetString("F.s", "b", false);
    set.RestoreAllValues();
    EXPECT_EQ(set.GetIntOrZero("F.i"), 1);
    EXPECT_EQ(set.GetStringOrEmpty("F.s"), "a");
}

TEST(DynamicParameters, IterationByPrefix)
{
    DynamicParametersCommon set;
    EXPECT_TRUE(set.BeginMatching("F.") == set.End());
    EXPECT_TRUE(set.Begin() == set.End());

    // The names lie around the edges of the prefix "F.": one without a dot, one in the other case
    // and one with a longer first segment.
    for (const char* name : {"F.a", "F.b.c", "G.a", "f.a", "F", "FF.a"})
        set.SetInt(name, 0, false);
    EXPECT_EQ(Names(set, "F."), (std::set<std::string>{"F.a", "F.b.c"}));
    // Without the dot the prefix also takes in F and FF.a, but not f.a, since case counts.
    EXPECT_EQ(Names(set, "F"), (std::set<std::string>{"F.a", "F.b.c", "F", "FF.a"}));
    EXPECT_EQ(Names(set, "").size(), 6u);
    EXPECT_TRUE(Names(set, "H").empty());

    // Values may change while iterating.
    for (ParamIterator it = set.BeginMatching("F."); it != set.End(); it.Next())
        static_cast<IntParam*>(it.Param())->SetValue(7);
    EXPECT_EQ(set.GetIntOrZero("F.b.c"), 7);
    EXPECT_EQ(set.GetIntOrZero("G.a"), 0);

    // Next at the end has to stay there instead of stepping past the map.
    ParamIterator end = set.End();
    end.Next();
    EXPECT_TRUE(end == set.End());
}

TEST(DynamicParameters, IteratorStopsWhenNamesChangeUnderIt)
{
    DynamicParametersCommon set;
    for (int i = 0; i < 50; ++i)
        set.SetInt(wxString::Format("F.p%d", i), i, false);
    int visited = 0;
    // Adding names here would rehash the map; the walk must stop cleanly.
    for (ParamIterator it = set.Begin(); it != set.End(); it.Next()) {
        ++visited;
        // Copied before any name is added, because it.Name() may not be used once the iterator is
        // stale.
        const wxString name = it.Name();
        for (int k = 0; k < 200; ++k)
            set.SetInt(wxString::Format("%s.SliderBaseEffect%d", name, k), 0, false);
    }
    // The first pass adds 200 names, so the generation no longer matches and Next jumps to the end
    // after one visit, with 49 of the first names unseen.
    EXPECT_EQ(visited, 1);
}

TEST(DynamicParameters, NamesMatchingAllowsAddingAfterwards)
{
    DynamicParametersCommon set;
    for (int i = 0; i < 20; ++i)
        set.SetInt(wxString::Format("F.ControlPoint[%d].pos", i), i, false);
    set.SetInt("G.other", 0, false);
    // The list is a copy, so the loop below can add names while it runs. The 20 found and the 20
    // added make the 40 under "F."; G.other stays out.
    const std::vector<wxString> names = set.NamesMatching("F.ControlPoint");
    EXPECT_EQ(names.size(), 20u);
    for (const wxString& name : names)
        set.SetInt(name + ".SliderBaseEffect", 1, false);
    EXPECT_EQ(set.NamesMatching("F.").size(), 40u);
}

TEST(DynamicParameters, CreatableByClassName)
{
    // The answer is null for a name that is not registered, so this checks the registration of the
    // class as well as its default constructor.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("DynamicParametersHostIPM"));
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<DynamicParametersHostIPM*>(made.get()), nullptr);
    std::unique_ptr<wxObject> common(wxCreateDynamicObject("DynamicParametersCommon"));
    EXPECT_NE(dynamic_cast<DynamicParametersCommon*>(common.get()), nullptr);
}

}  // namespace fxsuite
