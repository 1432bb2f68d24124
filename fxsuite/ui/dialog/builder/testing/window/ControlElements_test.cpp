// The button, label, image label, comment, text box and slider elements
// built in a real window and read back.
#include "BuilderHarness.h"

#include "localization/LocalizationTable.h"
#include "params/testing/RecordingListener.h"
#include "ui/controls/panels/ImagePanel.h"
#include "ui/controls/sliders/ImageSlider.h"
#include "ui/controls/text/TextCtrl.h"
#include "ui/controls/buttons/TextualButton.h"
#include "ui/dialog/builder/XMLControlElements.h"

#include <wx/stattext.h>

namespace fxsuite {

using namespace buildertest;

namespace {

// Wraps the children in a slider inside a control. `attributes` is placed straight after the tag
// name, so a non-empty one must begin with a blank: " thumbheight=\"5\"" gives <slider
// thumbheight="5">.
std::string SliderOf(const std::string& children, const std::string& attributes = "")
{
    return "<control><slider" + attributes + ">" + children + "</slider></control>";
}

using ControlElementsTest = BuilderTest;

// A button is a toggle when its last text item lacks the attribute or says "yes"; "no", "false"
// and "True" all make it a plain button. Names and labels are instead carried over from an earlier
// item when a later one lacks them.
TEST_F(ControlElementsTest, ButtonsToggleUnlessToldOtherwise)
{
    struct Case {
        const char* items;
        bool toggle;
        const char* label;
        const char* name;
    };
    // In the sixth case the second item has no toggle attribute, so the "no" of the first is lost
    // and the button toggles again, while the name "b" survives. In the seventh the name changes
    // to "c" and the label "Go" survives. An element of another tag is ignored, which leaves the
    // name empty and the id mapped to "qvr3::Test." alone.
    const Case cases[] = {
        {R"(<textitem name="b" text="Go"/>)", true, "Go", "b"},
        {R"(<textitem name="b" text="Go" isToggleButton="false"/>)", false, "Go", "b"},
        {R"(<textitem name="b" text="Go" isToggleButton="no"/>)", false, "Go", "b"},
        {R"(<textitem name="b" text="Go" isToggleButton="yes"/>)", true, "Go", "b"},
        {R"(<textitem name="b" text="Go" isToggleButton="True"/>)", false, "Go", "b"},
        // The second item replaces only what it has; its toggle text always.
        {R"(<textitem name="b" text="Go" isToggleButton="no"/><textitem text="Stop"/>)", true, "Stop", "b"},
        {R"(<textitem name="b" text="Go"/><textitem name="c" isToggleButton="false"/>)", false, "Go", "c"},
        {R"(<other name="x" text="y"/>)", true, "", ""},
    };
    for (const Case& c : cases) {
        XMLUIItemPtr item = BuildItem(std::string("<button>") + c.items + "</button>");
        ASSERT_TRUE(item) << c.items;
        auto* button = dynamic_cast<TextualButton*>(item->window);
        ASSERT_NE(button, nullptr) << c.items;
        EXPECT_EQ(button->IsToggleButton(), c.toggle) << c.items;
        EXPECT_EQ(button->GetLabel(), c.label) << c.items;
        EXPECT_EQ(button->GetName(), c.name) << c.items;
        EXPECT_EQ(button->GetCommandString(), "") << c.items;
        EXPECT_EQ(*names.Find(button->GetId()), wxString("qvr3::Test.") + c.name) << c.items;
        // Unlike check boxes and sliders, a button enters the id map without creating a parameter.
        EXPECT_EQ(params.GetParam(wxString("qvr3::Test.") + c.name), nullptr) << c.items;
        // A button asks for no label widths, growth or alignment, so the four fields add up to 0.
        EXPECT_EQ(item->leadingWidth + item->trailingWidth + item->growth + item->alignment, 0);
    }
}

// The same click goes to a toggle and to a plain button. Only the first changes its pressed state,
// but both clicks must still reach the sink, in the order they were sent.
TEST_F(ControlElementsTest, AClickFlipsAToggleAndReachesTheCallback)
{
    XMLUIItemPtr item = BuildItem(R"(<button><textitem name="t" text="T"/></button>)");
    auto* toggle = dynamic_cast<TextualButton*>(item->window);
    ASSERT_NE(toggle, nullptr);
    XMLUIItemPtr plainItem = BuildItem(R"(<button><textitem name="p" text="P" isToggleButton="no"/></button>)");
    auto* plain = dynamic_cast<TextualButton*>(plainItem->window);
    ASSERT_NE(plain, nullptr);
    for (TextualButton* button : {toggle, plain}) {
        // The id has to be given here, since the sink records it and the checks below translate it
        // back into a parameter name.
        wxCommandEvent click(wxEVT_COMMAND_BUTTON_CLICKED, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_TRUE(toggle->IsPressed());
    EXPECT_FALSE(plain->IsPressed());
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(*names.Find(sink.events[0].id), "qvr3::Test.t");
    EXPECT_EQ(*names.Find(sink.events[1].id), "qvr3::Test.p");
}

// The alignment decides the sizer tree and the font together: a centred label is a bold, slightly
// larger heading, the others are plain text.
TEST_F(ControlElementsTest, LabelsByAlignment)
{
    struct Case {
        const char* element;
        int alignment;
        const char* tree;
        bool bold;
        int pixelHeight;
    };
    // The centred label sits between two equal stretching spacers, with 9 pixels above and 7
    // below. For "right" an empty spacer takes three shares of the width to the label's one, which
    // pushes the text into the right part. "Right" with a capital is not recognised and gives the
    // plain tree.
    const Case cases[] = {
        {R"(<label><textitem text="Plain" name="  n"/></label>)", 0, "V(s12x12 <n>)", false, 11},
        {R"(<label alignment="center"><textitem text="Head" name="n"/></label>)", wxALIGN_CENTER,
         "V(s9x9 H(s0x0*1 V(s12x12 <n>) s0x0*1) s7x7)", true, 12},
        {R"(<label alignment="right"><textitem text="R" name="n"/></label>)", wxALIGN_RIGHT,
         "H(s0x0*3 V(s12x12 <n>)*1)", false, 11},
        {R"(<label alignment="Right"><textitem text="R" name="n"/></label>)", 0, "V(s12x12 <n>)", false, 11},
    };
    for (const Case& c : cases) {
        // Each case names its label "n", so a fresh map keeps the look-up from meeting entries of
        // earlier cases.
        names = IdNameMap();
        XMLUIItemPtr item = BuildItem(c.element);
        ASSERT_TRUE(item) << c.element;
        EXPECT_EQ(item->alignment, c.alignment) << c.element;
        EXPECT_EQ(item->growth, kGrowWide) << c.element;
        EXPECT_EQ(DescribeSizer(item->sizer), c.tree) << c.element;
        auto* text = FindNamed<wxStaticText>(holder, "n");
        ASSERT_NE(text, nullptr) << c.element;
        EXPECT_EQ(text->GetForegroundColour(), wxColour(154, 154, 154));
        EXPECT_EQ(text->GetFont().GetWeight() == wxFONTWEIGHT_BOLD, c.bold) << c.element;
        // The toolkit rounds pixel sizes; the heading stays the larger.
        EXPECT_NEAR(text->GetFont().GetPixelSize().y, c.pixelHeight, 1) << c.element;
        EXPECT_EQ(*names.Find(text->GetId()), "qvr3::Test.n");
        // The tree was only read, never given to a window, so it is freed here.
        delete item->sizer;
    }
}

// Separates three situations: an item without text becomes a blank line, a label without children
// builds nothing, and a text that is a key goes through translation.
TEST_F(ControlElementsTest, EmptyLabelsAreEmptyLinesAndUnknownKeysShowThemselves)
{
    XMLUIItemPtr empty = BuildItem(R"(<label><textitem name="x"/></label>)");
    ASSERT_TRUE(empty);
    // The blank line is a single spacer of 28x28. No window is made, so the name "x" does not
    // enter the id map.
    EXPECT_EQ(DescribeSizer(empty->sizer), "V(s28x28)");
    EXPECT_EQ(names.Count(), 0u);
    delete empty->sizer;

    // Here the XML comment, being the first child, is taken as the label's item. It has no text,
    // so the result is a blank line and "hidden" is not shown. List boxes and text boxes skip such
    // nodes instead.
    XMLUIItemPtr comment = BuildItem(R"(<label><!-- first --><textitem text="hidden"/></label>)");
    ASSERT_TRUE(comment);
    EXPECT_EQ(DescribeSizer(comment->sizer), "V(s28x28)");
    delete comment->sizer;

    EXPECT_FALSE(BuildItem("<label/>"));
    EXPECT_FALSE(BuildItem("<label></label>"));

    XMLUIItemPtr key = BuildItem(R"(<label><textitem text="@zelQV.NoSuchKeyAnywhere" name="k"/></label>)");
    auto* text = FindNamed<wxStaticText>(holder, "k");
    ASSERT_NE(text, nullptr);
    // Compared with the translation function's own answer, so the label must show exactly what
    // that returns for an unknown key.
    EXPECT_EQ(text->GetLabel(), TranslateKeyW("@zelQV.NoSuchKeyAnywhere"));
    delete key->sizer;
}

// The size comes from the size elements, and a name that is no bitmap still gives a panel. Image
// labels take no window id and no entry in the id map.
TEST_F(ControlElementsTest, ImageLabelsShowTheirBitmapOrAPlaceholder)
{
    // An empty size element means 10x10, which differs from having no size element at all, checked
    // at the end as 0x0.
    XMLUIItemPtr square = BuildItem(R"(<imagelabel name="pic"><size/><textitem name="missing"/></imagelabel>)");
    ASSERT_TRUE(square);
    auto* panel = dynamic_cast<ImagePanel*>(square->window);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetName(), "pic");
    EXPECT_EQ(panel->GetSize(), wxSize(10, 10));
    const wxImage placeholder = IPMHostXMLControlImageLabel::Placeholder(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The placeholder is red with a black diagonal as far as these channels show: pixel
            // (3,3) has red 0, pixel (3,4) has red 200, and green is 0 everywhere.
            const int red = x == y ? 0 : 200;
            EXPECT_EQ(placeholder.GetRed(x, y), red);
            EXPECT_EQ(placeholder.GetGreen(x, y), 0);
        }
    EXPECT_EQ(names.Count(), 0u);
    EXPECT_EQ(ids.Count(), 0u);

    // The last size element replaces the earlier one as a whole: the width becomes 4, and the
    // missing height falls back to 10 instead of keeping the earlier 3.
    XMLUIItemPtr sized = BuildItem(R"(<imagelabel><size width="7" height="3"/><size width="4"/></imagelabel>)");
    EXPECT_EQ(sized->window->GetSize(), wxSize(4, 10));
    XMLUIItemPtr none = BuildItem(R"(<imagelabel><textitem name="missing"/></imagelabel>)");
    EXPECT_EQ(none->window->GetSize(), wxSize(0, 0));
}

// A comment element is a static text in italics that stays out of the id map. A text box does
// enter the map, under a name taken from a tag.
TEST_F(ControlElementsTest, CommentsAndTextBoxes)
{
    XMLUIItemPtr comment = BuildItem(R"(<comment name="c">words</comment>)");
    auto* text = dynamic_cast<wxStaticText*>(comment->window);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetName(), "c");
    EXPECT_EQ(text->GetFont().GetStyle(), wxFONTSTYLE_ITALIC);
    EXPECT_EQ(names.Count(), 0u);

    // The field is named after the tag of its first child element: the XML comment is passed over,
    // "amount" is used and "other" has no effect.
    XMLUIItemPtr box = BuildItem("<textbox readonly=\"false\"><!-- x --><amount/><other/></textbox>");
    auto* field = dynamic_cast<TextCtrl*>(box->window);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetName(), "amount");
    EXPECT_EQ(field->GetValue(), "");
    EXPECT_EQ(*names.Find(field->GetId()), "qvr3::Test.amount");
    EXPECT_EQ(params.GetParam("qvr3::Test.amount"), nullptr);
    // With no element to name it, the text box is not built.
    EXPECT_FALSE(BuildItem("<textbox><!-- only --></textbox>"));
    // Its "control" then returns nothing either.
    EXPECT_FALSE(BuildItem("<control><textbox/></control>"));
}

// A slider starts from the existing parameter if there is one, then from its default, then from
// its minimum, and what it shows is held within the range. The parameter and the reset text are
// checked separately, because they do not always follow the shown value.
TEST_F(ControlElementsTest, SlidersTakeDefaultsRangesAndExistingValues)
{
    // `value` is what the slider shows, `stored` what the parameter holds after the build. An
    // empty `resetText` means that the slider has no default to go back to.
    struct Case {
        const char* what;
        std::string children;
        std::optional<int> existing;
        int value;
        int stored;
        const char* resetText;
        bool isSigned;
    };
    const std::string range = "<minvalue>0</minvalue><maxvalue>100</maxvalue>";
    // A default of 150 in a range up to 100 gives 100 in both places but no reset text. An
    // existing 500 shows as 100 while the parameter keeps 500. The range ends accept a leading
    // number, so "10abc" is 10 and the slider starts there; a default has to be a number
    // throughout, so "40x" is dropped and the slider starts at 0.
    const Case cases[] = {
        {"signed with default 0",
         "<minvalue>-100</minvalue><maxvalue>100</maxvalue><default>0</default>",
         {},
         0,
         0,
         "0",
         true},
        {"no default", range, {}, 0, 0, "", false},
        {"default above the range", range + "<default>150</default>", {}, 100, 100, "", false},
        {"existing value wins", range + "<default>50</default>", 30, 30, 30, "50", false},
        {"default not wholly a number", range + "<default>40x</default>", {}, 0, 0, "", false},
        {"leading numbers", "<minvalue>10abc</minvalue><maxvalue>90.5</maxvalue>", {}, 10, 10, "", false},
        {"missing ends", "", {}, 0, 0, "", false},
        {"existing value clamped", range, 500, 100, 500, "", false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A name of its own for each case, "s0", "s1" and so on, means that no parameter has to be
        // removed between cases.
        const std::string name = "s" + std::to_string(n++);
        const wxString full = "qvr3::Test." + name;
        // Records any notification the build might send to a listener that was there before it.
        RecordingListener earlier;
        if (c.existing) {
            params.SetInt(full, *c.existing, false);
            params.BindListener(full, &earlier, 0);
        }
        XMLUIItemPtr item = BuildItem(SliderOf("<textitem name=\"" + name + "\" text=\"L\"/>" + c.children));
        ASSERT_TRUE(item) << c.what;
        auto* slider = dynamic_cast<Slider*>(item->window);
        ASSERT_NE(slider, nullptr) << c.what;
        EXPECT_EQ(slider->GetValue(), c.value) << c.what;
        EXPECT_EQ(params.GetIntOrZero(full), c.stored) << c.what;
        EXPECT_EQ(slider->Model().ResetText(), c.resetText) << c.what;
        EXPECT_EQ(slider->Model().IsSigned(), c.isSigned) << c.what;
        EXPECT_EQ(slider->GetName(), name);
        EXPECT_EQ(*names.Find(slider->GetId()), full) << c.what;
        EXPECT_TRUE(earlier.calls.empty()) << c.what;
        EXPECT_EQ(item->growth, kGrowWide);
        // The item must pass on the slider's own label widths. They are asked for here, not
        // written as numbers, since they depend on the font.
        int lead = 0, trail = 0;
        slider->GetLabelWidths(&lead, &trail);
        EXPECT_EQ(item->leadingWidth, lead);
        EXPECT_EQ(item->trailingWidth, trail);
    }
    // A signed slider shows positive values with a plus.
    XMLUIItemPtr item = BuildItem(
        SliderOf("<textitem name=\"sg\"/><minvalue>-100</minvalue><maxvalue>100</maxvalue><default>0</default>"));
    // The wide range and the default 0 repeat the signed case above; 25 then has to read "+25".
    auto* slider = dynamic_cast<Slider*>(item->window);
    slider->SetValue(25);
    EXPECT_EQ(slider->Model().FormattedValue(), "+25");
}

// Checks which form of slider a description leads to and which extras it accepts. The table holds
// pairs in which one detail makes the builder fall back to the plain form or drop the extra.
TEST_F(ControlElementsTest, SliderFormsProposedRangesDescriptionsAndThumbs)
{
    // Static for the same reason as in the combo box test: the parameter is given its address and
    // must not outlive it.
    static const BitmapImage icon(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 200));
    params.SetBitmapHandle("qvr3::Test.icon", &icon);
    struct Case {
        const char* what;
        std::string xml;
        bool image;
        int style;
        int thumb;
        bool proposed;
        bool descriptions;
    };
    // An empty thumb height gives the usual 7. A proposed range counts only when it increases, so
    // 20 to 80 is taken and 80 to 80 is not. Both descriptions are needed: the empty second
    // mindescription clears "lo", and neither is shown. A gradient lacking its end colour leaves a
    // plain slider, but a shaft background still makes an image slider when its name is no bitmap.
    const Case cases[] = {
        {"plain", SliderOf("<textitem name=\"a\" text=\"A\"/>", " thumbheight=\"5\""), false, 0, 5, false, false},
        {"empty thumb height", SliderOf("<textitem name=\"a\"/>", " thumbheight=\"\""), false, 0, 7, false, false},
        {"proposed range", SliderOf("<textitem name=\"a\"/><minproposed>20</minproposed><maxproposed>80</maxproposed>"),
         false, 0, 7, true, false},
        {"proposed not increasing",
         SliderOf("<textitem name=\"a\"/><minproposed>80</minproposed><maxproposed>80</maxproposed>"), false, 0, 7,
         false, false},
        {"both descriptions",
         SliderOf("<textitem name=\"a\"/><mindescription text=\"lo\"/><maxdescription text=\"hi\"/>"), false, 0, 7,
         false, true},
        {"one description emptied",
         SliderOf("<textitem name=\"a\"/><mindescription text=\"lo\"/><maxdescription text=\"hi\"/>"
                  "<mindescription/>"),
         false, 0, 7, false, false},
        {"label image left", SliderOf("<textitem name=\"a\" image=\"icon\" style=\"left\"/>"), false, 5, 7, false,
         false},
        {"label image", SliderOf("<textitem name=\"a\" image=\"icon\" style=\"right\"/>"), false, 4, 7, false, false},
        {"spectrum", SliderOf("<textitem name=\"a\"/><spectrum>true</spectrum>"), true, 4, 7, false, false},
        {"spectrum not true", SliderOf("<textitem name=\"a\"/><spectrum>yes</spectrum>"), false, 0, 7, false, false},
        {"gradient",
         SliderOf("<textitem name=\"a\" image=\"icon\" style=\"left\"/><gradient><start>ff0000</start>"
                  "<end>0000ff</end></gradient>"),
         true, 4, 7, false, false},
        {"gradient lacking an end", SliderOf("<textitem name=\"a\"/><gradient><start>ff0000</start><end/></gradient>"),
         false, 0, 7, false, false},
        {"shaft background of no bitmap", SliderOf("<textitem name=\"a\"/><shaftBackground image=\"none\"/>"), true, 4,
         7, false, false},
    };
    // The name "a" is reused without clearing its parameter, as the checks here concern the
    // slider's look and not its value.
    for (const Case& c : cases) {
        XMLUIItemPtr item = BuildItem(c.xml);
        ASSERT_TRUE(item) << c.what;
        auto* slider = dynamic_cast<Slider*>(item->window);
        ASSERT_NE(slider, nullptr) << c.what;
        // ImageSlider derives from Slider, so the first cast succeeds for both forms and this
        // second one tells them apart.
        EXPECT_EQ(dynamic_cast<ImageSlider*>(slider) != nullptr, c.image) << c.what;
        if (!c.image) {  // an image slider takes its own look
            EXPECT_EQ(slider->Model().Style(), c.style) << c.what;
        }
        EXPECT_EQ(slider->Model().ThumbSize(), c.thumb) << c.what;
        // Accepting a proposed range is not the same as showing it: after the build it is hidden
        // in all cases, including the one whose bounds are set to 20 and 80.
        EXPECT_FALSE(slider->Model().ProposedShown()) << c.what;
        if (c.proposed) {
            EXPECT_EQ(slider->Model().ProposedMinimum(), 20) << c.what;
            EXPECT_EQ(slider->Model().ProposedMaximum(), 80) << c.what;
        }
        EXPECT_EQ(slider->Model().DescriptionsShown(), c.descriptions) << c.what;
    }
}

}  // namespace

}  // namespace fxsuite
