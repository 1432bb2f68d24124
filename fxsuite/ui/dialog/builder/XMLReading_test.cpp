// The reading rules of the description elements, without windows.
#include "IPMHostXMLBuilder.h"
#include "XMLLayoutElements.h"
#include "XMLReading.h"
#include "host/filterlist/ControlPointType.h"
#include "params/DynamicParameters.h"

#include <gtest/gtest.h>

#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include <memory>

namespace fxsuite {

namespace {

// The nodes belong to the returned document, so a test has to hold on to it while it walks them.
std::unique_ptr<wxXmlDocument> ParseXml(const char* text)
{
    auto document = std::make_unique<wxXmlDocument>();
    wxStringInputStream stream(wxString::FromUTF8(text));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    // A failed load prints the XML text and the test carries on.
    EXPECT_TRUE(document->Load(stream, "UTF-8")) << text;
    return document;
}

// Runs both readers over the same names, so the table shows where they differ: an empty attribute
// counts as present for both, and only a missing one brings in the default or leaves the variable
// alone.
TEST(XMLReadingTest, AttributesWithDefaultAgainstAttributesReadWhenPresent)
{
    const auto document = ParseXml(R"(<e present="x" empty=""/>)");
    const wxXmlNode* node = document->GetRoot();
    struct Case {
        const char* name;
        const char* withDefault;  // AttributeOr(name, "dflt")
        bool present;
        const char* whenPresent;  // the variable, starting as "old"
    };
    const Case cases[] = {
        {"present", "x", true, "x"},
        {"empty", "", true, ""},
        {"absent", "dflt", false, "old"},
        {"Present", "dflt", false, "old"},  // names are case-sensitive
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xmlread::AttributeOr(node, c.name, "dflt"), c.withDefault) << c.name;
        // Set afresh for every row, so a value from the row before cannot pass for an untouched
        // variable.
        wxString variable = "old";
        EXPECT_EQ(xmlread::AttributeIfPresent(node, c.name, &variable), c.present) << c.name;
        EXPECT_EQ(variable, c.whenPresent) << c.name;
    }
}

// Puts the lenient and the strict reader side by side: "12abc" leads with 12 but is not whole.
// Leading white space is accepted by both, trailing white space only by the lenient one. "0x10"
// gives 0 because the base is fixed at ten and reading stops at the x.
TEST(XMLReadingTest, LeadingAndWholeNumbers)
{
    struct Case {
        const char* text;
        int leading;
        bool whole;
    };
    const Case cases[] = {
        {"42", 42, true},
        {"-100", -100, true},
        {"+7", 7, true},
        {" 12", 12, true},
        {"12abc", 12, false},
        {"3.5", 3, false},
        {"abc", 0, false},
        {"", 0, false},
        {"-", 0, false},
        {"0x10", 0, false},
        {"99999999999", INT_MAX, true},
        {"12 ", 12, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(xmlread::LeadingInteger(c.text), c.leading) << c.text;
        // No accepted row has the value -1, so finding it afterwards proves that a rejected text
        // wrote nothing.
        int value = -1;
        EXPECT_EQ(xmlread::WholeInteger(c.text, &value), c.whole) << c.text;
        if (c.whole)
            EXPECT_EQ(value, c.leading) << c.text;
        else
            EXPECT_EQ(value, -1) << c.text;
    }
    double d = 0;
    EXPECT_TRUE(xmlread::WholeDouble("2.5", &d));
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_FALSE(xmlread::WholeDouble("2.5x", &d));
    EXPECT_FALSE(xmlread::WholeDouble("", &d));
}

// The four siblings cover plain text, no child at all, a comment ahead of the text, and digits
// followed by a unit.
TEST(XMLReadingTest, NumberContentComesFromTheFirstTextChild)
{
    const auto document = ParseXml("<r><a>15</a><b/><c><!--x-->5</c><d>7px</d></r>");
    const wxXmlNode* a = document->GetRoot()->GetChildren();
    int value = -1;
    EXPECT_TRUE(xmlread::ReadNumber(a, &value));
    EXPECT_EQ(value, 15);
    // Cleared so that the 15 just read cannot hide a failed call that writes.
    value = -1;
    EXPECT_FALSE(xmlread::ReadNumber(a->GetNext(), &value));  // no text: unchanged
    // The 5 is there, but the first child is the comment, so no number is found.
    EXPECT_FALSE(xmlread::ReadNumber(a->GetNext()->GetNext(), &value));
    EXPECT_EQ(value, -1);
    EXPECT_TRUE(xmlread::ReadNumber(a->GetNext()->GetNext()->GetNext(), &value));
    EXPECT_EQ(value, 7);
}

// Missing, zero, negative and non-numeric values all fall back to one column. "2x" gives 1 and not
// 2, which shows that the attribute has to be a whole number.
TEST(XMLReadingTest, GridColumnsAreAtLeastOne)
{
    const auto document =
        ParseXml(R"(<r><grid cols="3"/><grid/><grid cols="0"/><grid cols="-2"/><grid cols="x"/><grid cols="2x"/></r>)");
    const int expected[] = {3, 1, 1, 1, 1, 1};
    int i = 0;
    // The index follows the sibling order, so the expected list needs one entry for each grid in
    // the text.
    for (const wxXmlNode* n = document->GetRoot()->GetChildren(); n != nullptr; n = n->GetNext(), ++i)
        EXPECT_EQ(IPMHostXMLGrid::Columns(n), expected[i]) << i;
}

// Covers each way a range can be completed from partial numbers, including both sides of the two
// thresholds.
TEST(XMLReadingTest, ControlPointSliderRanges)
{
    using N = xmlread::CPSliderNumbers;
    // The braces of N list minimum, maximum, proposed minimum and proposed maximum; an empty pair
    // means the number was not given, which differs from 0.0.
    struct Case {
        N numbers;
        double min, max;
        bool proposed;
        double pmin, pmax;
    };
    // The edge rows are a maximum of 0, which is not above 0 and so gives 2 * 0 = 0 as minimum,
    // and a minimum of 100, which is not below 100 and so doubles to 200.
    const Case cases[] = {
        {N{}, 0, 100, false, 0, 0},
        {N{{}, -10.0, {}, {}}, -20, -10, false, 0, 0},
        {N{{}, 50.0, {}, {}}, 0, 50, false, 0, 0},
        {N{{}, 0.0, {}, {}}, 0, 0, false, 0, 0},
        {N{150.0, {}, {}, {}}, 150, 300, false, 0, 0},
        {N{20.0, {}, {}, {}}, 20, 100, false, 0, 0},
        {N{100.0, {}, {}, {}}, 100, 200, false, 0, 0},
        {N{-5.0, 5.0, {}, {}}, -5, 5, false, 0, 0},
        {N{0.0, 200.0, 20.0, {}}, 0, 200, true, 20, 200},
        {N{0.0, 200.0, {}, 80.0}, 0, 200, true, 0, 80},
        {N{0.0, 200.0, 20.0, 80.0}, 0, 200, true, 20, 80},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const xmlread::CPSliderRange r = xmlread::ResolveCPSliderRange(cases[i].numbers);
        EXPECT_DOUBLE_EQ(r.minimum, cases[i].min) << i;
        EXPECT_DOUBLE_EQ(r.maximum, cases[i].max) << i;
        EXPECT_EQ(r.hasProposed, cases[i].proposed) << i;
        // Without a proposal the last two columns are fillers and are not compared.
        if (r.hasProposed) {
            EXPECT_DOUBLE_EQ(r.proposedMinimum, cases[i].pmin) << i;
            EXPECT_DOUBLE_EQ(r.proposedMaximum, cases[i].pmax) << i;
        }
    }
}

// Reads control-point types through a real builder that has parameters but null for its other
// arguments, so no window is needed. The map outlives each Read and is emptied of its types in
// TearDown.
class CPTypeReading : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The map owns the types read from XML, but it may also hold the shared selection type,
        // which must not be deleted here. That one goes last, through its own function, since the
        // loop still compares against it.
        for (auto& [name, type] : types_)
            if (type != GetSelectionControlPointType())
                delete type;
        DeleteSelectionControlPointType();
    }

    // The document is unloaded before the test looks at the map, so the checks see only what the
    // types themselves keep.
    void Read(const char* text)
    {
        builder_.Load(wxString::FromUTF8(text), "qvr3::Test");
        builder_.ReadControlPointTypes(&types_);
        builder_.Unload();
    }

    // Declared ahead of the builder, which is given its address: members are built in this order
    // and destroyed in reverse.
    DynamicParametersHostIPM params_;
    IPMHostXMLBuilder builder_{nullptr, nullptr, nullptr, &params_, nullptr, nullptr};
    ControlPointTypeMap types_;
};

// One type with five sliders, each aimed at a different rule: defaults, a full set of numbers,
// malformed values, an image alone, and text together with an image.
TEST_F(CPTypeReading, ItemsReadWithDefaultsAndNumbersThatAreWhole)
{
    Read(R"(<ipm><uidescription/><cpdescription>
      <!-- a comment among the types -->
      <cptype name="warm" tooltip="tip">
        <cpslider><textitem name="a" text="A"/><maxvalue>-10</maxvalue></cpslider>
        <cpslider integervalues="false"><textitem name="b" text="B"/><minvalue>150</minvalue>
          <minproposed>160</minproposed><increment>0.5</increment><unit text="%"/>
          <mindescription text="lo"/><maxdescription text="hi"/></cpslider>
        <cpslider integervalues="yes"><textitem name="c" text="C"/><minvalue>5x</minvalue><maxvalue>50</maxvalue></cpslider>
        <cpslider><imageitem name="d" image="shadows_small"/></cpslider>
        <cpslider><textitem name="e" text="E"/><imageitem name="f" image="x"/></cpslider>
      </cptype></cpdescription></ipm>)");
    // A description with its own types does not get the shared selection type added.
    ASSERT_EQ(types_.count("selection"), 0u);
    // Checked before the lookup below, because operator[] would insert a null entry for a missing
    // name.
    ASSERT_EQ(types_.count("warm"), 1u);
    const ControlPointType* type = types_["warm"];
    EXPECT_EQ(type->GetTooltip(), "tip");
    ASSERT_EQ(type->GetItemCount(), 5);

    const ControlPointItem* a = type->GetItem(0);
    EXPECT_EQ(a->GetName(), "a");
    // Only the maximum of -10 was given, so the minimum is doubled to -20.
    EXPECT_DOUBLE_EQ(a->GetMin(), -20);
    EXPECT_DOUBLE_EQ(a->GetMax(), -10);
    // Integer values are on when the attribute is absent, and the increment is 0.
    EXPECT_TRUE(a->HasIntegerValues());
    EXPECT_DOUBLE_EQ(a->GetIncrement(), 0);

    const ControlPointItem* b = type->GetItem(1);
    EXPECT_DOUBLE_EQ(b->GetMin(), 150);
    // The minimum of 150 doubles to 300, and the missing proposed maximum takes over that 300.
    EXPECT_DOUBLE_EQ(b->GetMax(), 300);
    EXPECT_TRUE(b->HasProposedRange());
    EXPECT_DOUBLE_EQ(b->GetProposedMin(), 160);
    EXPECT_DOUBLE_EQ(b->GetProposedMax(), 300);
    EXPECT_FALSE(b->HasIntegerValues());
    EXPECT_DOUBLE_EQ(b->GetIncrement(), 0.5);
    EXPECT_EQ(b->GetUnit(), "%");
    EXPECT_EQ(b->GetMinDescription(), "lo");

    // "5x" is not a number: only the maximum counts. Integer values need
    // exactly "true".
    const ControlPointItem* c = type->GetItem(2);
    EXPECT_DOUBLE_EQ(c->GetMin(), 0);
    EXPECT_DOUBLE_EQ(c->GetMax(), 50);
    EXPECT_FALSE(c->HasIntegerValues());

    // Without text, a bitmap item; "textitem" and "imageitem" share the name.
    EXPECT_EQ(type->GetItem(3)->GetText(), "");
    EXPECT_EQ(type->GetItem(3)->GetName(), "d");
    EXPECT_EQ(type->GetItem(4)->GetText(), "E");
    // The image item comes second and its name replaces "e", while the text stays that of the text
    // item.
    EXPECT_EQ(type->GetItem(4)->GetName(), "f");
}

// Sliders inside the marker are appended to the ones before it, and the advanced start is the
// index of the first of them: one plain item, so 1. Reading stops after the marker, which leaves
// the last slider out.
TEST_F(CPTypeReading, AdvancedMarkerCutsOffItsLaterSiblings)
{
    Read(R"(<ipm><cpdescription><cptype name="t">
        <cpslider><textitem name="one" text="1"/></cpslider>
        <cpadvanced>
          <cpslider><textitem name="two" text="2"/></cpslider>
        </cpadvanced>
        <cpslider><textitem name="ignored" text="3"/></cpslider>
      </cptype></cpdescription></ipm>)");
    const ControlPointType* type = types_["t"];
    // A type that was not read would show up here as a null made by operator[], so the test stops
    // before using it.
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->GetItemCount(), 2);
    EXPECT_EQ(type->GetItem(1)->GetName(), "two");
    EXPECT_EQ(type->GetAdvancedStart(), 1);
    EXPECT_EQ(type->GetItemPosition("ignored"), -1);
}

// Without a description of its own the map holds one entry, and it is the shared object itself
// rather than a copy.
TEST_F(CPTypeReading, WithoutOwnDescriptionTheSharedSelectionType)
{
    Read("<ipm><uidescription/></ipm>");
    ASSERT_EQ(types_.size(), 1u);
    EXPECT_EQ(types_["selection"], GetSelectionControlPointType());
    EXPECT_FALSE(builder_.HasCPDescription());
}

// The two types have one and two sliders, so a count of 2 shows that the later one replaced the
// earlier and was not merged with it, which would give 3. A type named "selection" in the XML also
// stands in for the shared one.
TEST_F(CPTypeReading, ALaterTypeOfTheSameNameReplacesTheEarlier)
{
    Read(R"(<ipm><cpdescription>
        <cptype name="selection"><cpslider><textitem name="x" text="X"/></cpslider></cptype>
        <cptype name="selection"><cpslider><textitem name="y" text="Y"/></cpslider>
          <cpslider><textitem name="z" text="Z"/></cpslider></cptype>
      </cpdescription></ipm>)");
    ASSERT_EQ(types_.size(), 1u);
    EXPECT_NE(types_["selection"], GetSelectionControlPointType());
    EXPECT_EQ(types_["selection"]->GetItemCount(), 2);
}

// Pins both the order of the handlers and their names: each name has to find the very object at
// its position.
TEST(XMLHandlerListTest, TwentyFourHandlersMatchedExactly)
{
    IPMHostXMLList list;
    const char* order[] = {"uidescription", "row",
                           "col",           "grid",
                           "control",       "tab",
                           "tabpage",       "twirler",
                           "label",         "imagelabel",
                           "comment",       "combobox",
                           "histogram",     "slider",
                           "button",        "textbox",
                           "eyedropper",    "colorpicker",
                           "splinecontrol", "checkbox",
                           "listbox",       "controlpointbutton",
                           "cpdescription", "cptype"};
    // An assertion, so that a shorter list ends the test before At is called with an index beyond
    // it.
    ASSERT_EQ(list.Count(), std::size(order));
    for (size_t i = 0; i < std::size(order); ++i)
        EXPECT_EQ(list.FindHandler(order[i]), list.At(i)) << order[i];
    // Neither a different case nor a longer word that starts with a known name finds a handler.
    EXPECT_EQ(list.FindHandler("Row"), nullptr);
    EXPECT_EQ(list.FindHandler("rows"), nullptr);
}

}  // namespace

}  // namespace fxsuite
