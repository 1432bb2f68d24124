/*
 * Feeds description texts to ValidateUiDescription and checks the report that comes back: the
 * bindings, ranges and image names of a sound text, and the error messages of faulty ones. The
 * texts are put together from a shared head and tail with rows between them, so that a case spells
 * out little more than its own fault. Two further checks work on a finished report:
 * MissingTextKeys compares its text keys with text tables, and CompareDefaults compares its
 * defaults with values read through a callback.
 */
#include "testing/UiDescriptionValidator.h"

#include "ParameterTableDescription.h"

#include <gtest/gtest.h>

#include <string>

namespace qvr3 {
namespace {

// Leaves the panel element open, so rows can follow directly; kTail closes what is opened here.
// Cases about the declaration, root, title or help address write out their whole text instead.
const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ipm><uidescription name=\"Test\" helpurl=\"zelqv/index.htm\">";
const std::string kTail = "</uidescription></ipm>";

// The attributes are joined straight onto the element name, so a caller's own string must begin
// with a space, as " thumbheight" does below.
std::string Slider(const std::string& inner, const std::string& attributes = " unit=\"%\"")
{
    return "<row><control><slider" + attributes + ">" + inner + "</slider></control></row>";
}
// A complete slider from -100 to 100 with default 0. Fault cases append one more child to it; a
// second default of 150, for example, must be reported as outside the range even though the first
// one fits.
const std::string kGoodSlider =
    "<textitem name=\"slider1val\" text=\"@zelQV.Test.slider1\"/><minvalue>-100</minvalue>"
    "<maxvalue>100</maxvalue><default>0</default>";

// The shadows/highlights block as the effects' descriptions have it.
std::string ProtectionBlock()
{
    static constexpr qvr3::ParameterEntry kBlock[] = {qvr3::ProtectShadows(0), qvr3::ProtectHighlights(0)};
    const std::string text = qvr3::DescriptionOf({"Block", kBlock});
    // Cuts the block out of a whole generated description by its exact line break and indentation.
    // If the generator's layout changes and the start is not found, substr throws
    // std::out_of_range and the test fails there.
    const size_t from = text.find("  <row>\n   <tab");
    return text.substr(from, text.find(" </uidescription>") - from);
}

TEST(UiDescriptionValidatorTest, ASoundDescriptionListsItsBindingsKeysAndImages)
{
    // One text with several kinds of control, so that the report's order can be checked across
    // them. The label "leer" has an empty text and must yield neither a binding nor a missing key.
    const std::string text =
        kHead +
        Slider(kGoodSlider +
               "<minproposed>-50</minproposed><maxproposed>50</maxproposed>"
               "<gradient><start>000000</start><end>FFffff</end></gradient>") +
        "<row><col factor=\"50\"><control><checkbox><textitem name=\"checkbox1\" text=\"@zelQV.Test.check\"/>"
        "<default>true</default></checkbox></control></col>"
        "<col factor=\"50\"><control><colorpicker name=\"advancedColor1\" eyedropper=\"true\"/></control></col></row>"
        "<row><control><combobox alignment=\"center\"><imageitem name=\"popup\" image=\"popupa01\" text=\"1\"/>"
        "<imageitem name=\"popup\" image=\"popupa02\" text=\"2\"/></combobox></control></row>"
        "<row><control><label><textitem name=\"leer\" text=\"\"/></label></control></row>" +
        ProtectionBlock() + kTail;
    const UiDescriptionReport report = ValidateUiDescription(text.c_str());
    // Each message becomes a failure of its own, which shows what was objected to where a plain
    // check of Valid() would not.
    for (const std::string& e : report.errors)
        ADD_FAILURE() << e;
    EXPECT_EQ(report.title, "Test");

    // In document order. The two items of "popup" share a name and make one binding, a checkbox
    // default of "true" reads as 1, and a control without a default has an empty optional. In the
    // protection block the "_2" twins come before the sliders they mirror.
    const struct {
        const char* kind;
        const char* name;
        std::optional<int32_t> def;
    } expected[] = {
        {"slider", "slider1val", 0},   {"checkbox", "checkbox1", 1},   {"colorpicker", "advancedColor1", {}},
        {"combobox", "popup", {}},     {"twirler", "QVRTab.open", {}}, {"histogram", "AdvancedHistogram", {}},
        {"slider", "slider1adv_2", 0}, {"slider", "slider2adv_2", 0},  {"slider", "slider1adv", 0},
        {"slider", "slider2adv", 0},
    };
    // Fatal on a mismatch, because the loop below would otherwise index past the end of a shorter
    // list.
    ASSERT_EQ(report.bindings.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(report.bindings[i].kind, expected[i].kind) << i;
        EXPECT_EQ(report.bindings[i].name, expected[i].name) << i;
        EXPECT_EQ(report.bindings[i].defaultValue, expected[i].def) << i;
    }
    EXPECT_EQ(report.Find("slider", "slider1val")->minValue, -100);
    EXPECT_EQ(report.Find("slider", "slider1val")->maxValue, 100);
    // Repeated names are kept: the block shows each of its two icons twice.
    EXPECT_EQ(report.imageNames, (std::vector<std::string>{"popupa01", "popupa02", "shadows_small", "hilights_small",
                                                           "shadows_small", "hilights_small"}));

    // Table keys lack the "@zelQV." prefix that the description's texts carry. Texts without that
    // prefix, such as "1" and "2", are not looked up.
    const BuiltinText own[] = {{"Test.slider1", "One", "", "", "", "", ""}};
    const BuiltinText shared[] = {{"AdvancedTab.ShadowsHilights.Label", "x", "", "", "", "", ""},
                                  {"Tab.Basic", "x", "", "", "", "", ""},
                                  {"AdvancedTab.SliderProtectShadows", "x", "", "", "", "", ""},
                                  {"AdvancedTab.SliderProtectHighlights", "x", "", "", "", "", ""}};
    // A key counts as found if either table has it: "Test.slider1" comes from the first,
    // "Tab.Basic" from the second. The two left over are returned with their prefix, in document
    // order.
    EXPECT_EQ(MissingTextKeys(report, "@zelQV", {own, shared}),
              (std::vector<std::string>{"@zelQV.Test.check", "@zelQV.Tab.Advanced"}));
    // Keys are found whatever the case of their ASCII letters, as the text
    // table finds them; a key that differs in more than case is not.
    const BuiltinText otherCase[] = {{"test.CHECK", "x", "", "", "", "", ""}, {"Tab.Advance", "x", "", "", "", "", ""}};
    EXPECT_EQ(MissingTextKeys(report, "@zelQV", {own, shared, otherCase}),
              (std::vector<std::string>{"@zelQV.Tab.Advanced"}));
}

TEST(UiDescriptionValidatorTest, FaultsAreNamed)
{
    // Each text is aimed at one fault. Several mark the edge of a rule: a range from 5 to 5 is
    // refused, so the minimum must lie strictly below the maximum; "5x" is no number despite its
    // leading digit; and "Slider" is unknown because element names, unlike text keys, are matched
    // with their case.
    const struct {
        const char* what;
        std::string text;
        const char* error;  // part of one message
    } cases[] = {
        {"not XML", kHead + "<row>" + kTail, "not well-formed"},
        {"no declaration", "<ipm><uidescription name=\"T\" helpurl=\"zelqv/index.htm\"/></ipm>", "declaration"},
        {"other encoding",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ipm><uidescription name=\"T\" "
         "helpurl=\"zelqv/index.htm\"/></ipm>",
         "declaration"},
        {"foreign root",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><panel><uidescription name=\"T\" "
         "helpurl=\"zelqv/index.htm\"/></panel>",
         "root is \"panel\""},
        {"no panel", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ipm><row/></ipm>", "no panel"},
        {"wrong help",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ipm><uidescription name=\"T\" "
         "helpurl=\"help.htm\"/></ipm>",
         "help address"},
        {"untitled",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ipm><uidescription "
         "helpurl=\"zelqv/index.htm\"/></ipm>",
         "without a name"},
        {"control points",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ipm><uidescription name=\"T\" "
         "helpurl=\"zelqv/index.htm\"/><cpdescription/></ipm>",
         "cpdescription"},
        {"misspelt element", kHead + "<row><control><Slider/></control></row>" + kTail, "unknown element \"Slider\""},
        {"slider outside control", kHead + "<row><slider/></row>" + kTail, "outside a \"control\""},
        {"control outside row", kHead + "<control><label><textitem/></label></control>" + kTail, "\"control\" inside"},
        {"unnamed slider", kHead + Slider("<minvalue>0</minvalue><maxvalue>9</maxvalue>") + kTail, "without a named"},
        {"no maximum", kHead + Slider("<textitem name=\"s\"/><minvalue>0</minvalue>") + kTail, "without \"maxvalue\""},
        {"empty range", kHead + Slider("<textitem name=\"s\"/><minvalue>5</minvalue><maxvalue>5</maxvalue>") + kTail,
         "minimum not below"},
        {"default beyond", kHead + Slider(kGoodSlider + "<default>150</default>") + kTail, "default outside"},
        {"default not a number", kHead + Slider(kGoodSlider + "<default>5x</default>") + kTail, "not a whole number"},
        {"half a proposed range", kHead + Slider(kGoodSlider + "<minproposed>3</minproposed>") + kTail, "proposed"},
        {"short colour",
         kHead + Slider(kGoodSlider + "<gradient><start>fff</start><end>000000</end></gradient>") + kTail,
         "gradient start"},
        {"no gradient end", kHead + Slider(kGoodSlider + "<gradient><start>ffffff</start></gradient>") + kTail,
         "gradient end"},
        {"spectrum not true", kHead + Slider(kGoodSlider + "<spectrum>yes</spectrum>") + kTail, "spectrum"},
        {"bad thumb", kHead + Slider(kGoodSlider, " thumbheight=\"big\"") + kTail, "thumb height"},
        {"twice bound", kHead + Slider(kGoodSlider) + Slider(kGoodSlider) + kTail, "bound twice"},
        {"label without item", kHead + "<row><control><label/></control></row>" + kTail, "first child"},
        {"mixed combobox",
         kHead +
             "<row><control><combobox><textitem name=\"popup\" text=\"1\"/>"
             "<textitem name=\"other\" text=\"2\"/></combobox></control></row>" +
             kTail,
         "item named \"other\""},
        {"tab without selector", kHead + "<row><tab name=\"QVRTab\"><tabpage/></tab></row>" + kTail,
         "starts with neither"},
        {"eyedropper mode",
         kHead + "<row><control><eyedropper mode=\"pick\"><textitem/></eyedropper></control></row>" + kTail,
         "builds nothing"},
    };
    for (const auto& c : cases) {
        const UiDescriptionReport report = ValidateUiDescription(c.text.c_str());
        // One fault may bring several messages, so the expected part may appear in whichever of
        // them has it. On a miss the first message is printed, or "no error" if the list is empty.
        bool found = false;
        for (const std::string& e : report.errors)
            found = found || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": " << (report.errors.empty() ? "no error" : report.errors.front());
    }
    // A null text is a permitted input and gives a report that is not valid.
    EXPECT_FALSE(ValidateUiDescription(nullptr).Valid());
}

TEST(UiDescriptionValidatorTest, DefaultsAreHeldAgainstTheParameters)
{
    // Three sliders for three outcomes: the first has a described default of 0, the second one of
    // 4, and the third has none.
    const std::string text = kHead + Slider(kGoodSlider) +
                             Slider(
                                 "<textitem name=\"slider2val\"/><minvalue>0</minvalue><maxvalue>9</maxvalue>"
                                 "<default>4</default>") +
                             Slider("<textitem name=\"slider3val\"/><minvalue>0</minvalue><maxvalue>9</maxvalue>") +
                             kTail;
    const UiDescriptionReport report = ValidateUiDescription(text.c_str());
    ASSERT_TRUE(report.Valid());
    // Stands in for the effect's parameters. False means that the name is not set, and out is then
    // left untouched; "slider1val" reads as 3 and "slider3val" as 0.
    const auto read = [](const std::string& name, int32_t* out) {
        if (name == "slider2val")
            return false;
        *out = name == "slider1val" ? 3 : 0;
        return true;
    };
    // The first differs, 3 against 0, and the second cannot be read. The third yields no message,
    // since its description gives no default to compare with.
    EXPECT_EQ(CompareDefaults(report, read),
              (std::vector<std::string>{"slider1val: 3, description says 0", "slider2val: not set"}));
}

}  // namespace
}  // namespace qvr3
