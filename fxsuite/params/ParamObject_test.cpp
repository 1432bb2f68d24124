/*
 * Checks the typed parameters mostly through their common base class: reading and writing texts,
 * equality, cloning, backup and notification, then the histogram, lookup table and picture kinds
 * on their own. The table-driven tests create a parameter from its type id with MakeParam, feed it
 * a text through SetFromString and read the result back with ValueOf, so that one table can cover
 * kinds with quite different value types. Calls to listeners are collected by a RecordingListener
 * and compared with an expected list. The tests share nothing but constant tables and these
 * helpers, so they can run in any order.
 */
#include "ParamObject.h"

#include "testing/RecordingListener.h"
#include "ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

namespace fxsuite {

namespace {

// The held value in one comparable text, whatever the type.
std::string ValueOf(const ParamObject& param)
{
    // The longest text is the extended colour: nine numbers of at most 11 characters, eight
    // separators and the NUL make 108 bytes.
    char buf[128];
    // The casts below trust GetType() to name the concrete class. Histogram, lookup table and
    // picture parameters end in the default branch, so tests of those kinds have to compare with
    // IsEqual instead.
    switch (param.GetType()) {
    case kParamInt: return std::to_string(static_cast<const IntParam&>(param).GetValue());
    case kParamBool: return static_cast<const BoolParam&>(param).GetValue() ? "1" : "0";
    case kParamDouble:
        // Seventeen significant digits tell any two different doubles apart, so a parse that is
        // off by the last bit shows up. Exact binary fractions such as 2.5 still print short,
        // which keeps the expected texts readable.
        std::snprintf(buf, sizeof buf, "%.17g", static_cast<const DoubleParam&>(param).GetValue());
        return buf;
    case kParamPoint:
        // The id tells Describe what the pointer refers to, so the two must change together. The
        // result has no parentheses, unlike ValueText.
        return RecordingListener::Describe(kParamPoint, &static_cast<const PointParam&>(param).GetValue());
    case kParamSize: return RecordingListener::Describe(kParamSize, &static_cast<const SizeParam&>(param).GetValue());
    case kParamRect: return RecordingListener::Describe(kParamRect, &static_cast<const RectParam&>(param).GetValue());
    case kParamColor: {
        const wxColour& c = static_cast<const ColorParam&>(param).GetValue();
        // A ColorParam without a value holds an invalid colour, whose channels mean nothing. A
        // word of its own keeps that state apart from black.
        if (!c.IsOk())
            return "invalid";
        std::snprintf(buf, sizeof buf, "%d,%d,%d,%d", c.Red(), c.Green(), c.Blue(), c.Alpha());
        return buf;
    }
    case kParamString: return static_cast<const StringParam&>(param).GetValue().ToStdString();
    case kParamColorExt: {
        const ColorExtValue& v = static_cast<const ColorExtParam&>(param).GetValue();
        // Prints all nine fields, also those that IsEqual passes over. The parse cases thereby fix
        // the unused entries at 0, such as the last three components of a Gray colour.
        std::snprintf(buf, sizeof buf, "%d,%d,%d,%d|%d,%d,%d,%d|%d", v.values[0], v.values[1], v.values[2], v.values[3],
                      v.components[0], v.components[1], v.components[2], v.components[3], v.model);
        return buf;
    }
    // Goes through the written form, so a change that the text does not carry, such as the
    // fraction of a value, is not seen here.
    case kParamControlPoint: return static_cast<const ControlPointParam&>(param).ValueText().ToStdString();
    default: return "?";
    }
}

// Gives a parameter of the requested kind in its default state, which is what the rejected parse
// cases expect to find afterwards. The tests use the result without looking for null, so their
// tables may hold only ids that have a case here.
std::unique_ptr<ParamObject> MakeParam(int type)
{
    switch (type) {
    case kParamInt: return std::make_unique<IntParam>();
    case kParamBool: return std::make_unique<BoolParam>();
    case kParamDouble: return std::make_unique<DoubleParam>();
    case kParamPoint: return std::make_unique<PointParam>();
    case kParamSize: return std::make_unique<SizeParam>();
    case kParamRect: return std::make_unique<RectParam>();
    case kParamColor: return std::make_unique<ColorParam>();
    case kParamString: return std::make_unique<StringParam>();
    case kParamHistogram: return std::make_unique<HistogramParam>();
    case kParamLUT: return std::make_unique<LUTParam>();
    case kParamBmpHandle: return std::make_unique<BmpHandleParam>();
    case kParamControlPoint: return std::make_unique<ControlPointParam>();
    case kParamColorExt: return std::make_unique<ColorExtParam>();
    default: return nullptr;
    }
}

// One text for a fresh parameter. The expected value is in the form of ValueOf, not of the written
// texts: a point reads "3,4" here and not "(3,4)".
struct ParseCase {
    int type;
    const char* text;
    bool accepted;
    // Value afterwards; a rejected text leaves the starting value.
    const char* value;
};

// The rows fix where parsing is strict and where it is lenient. Leading blanks pass for numbers
// but trailing ones do not, and 2147483648 is refused for being one above the int32 range. Bool
// refuses nothing: a text it does not know, "TRUE" and "on" included, gives 0. Points tolerate
// surplus parentheses and empty items, yet the count of numbers must fit. Channels wrap instead of
// failing: 300 - 256 = 44 for a colour, 70000 - 65536 = 4464 for an extended colour. Model names
// are case-sensitive.
const ParseCase kParseCases[] = {
    {kParamInt, "42", true, "42"},
    {kParamInt, " 7", true, "7"},
    {kParamInt, "-7", true, "-7"},
    {kParamInt, "+7", true, "7"},
    {kParamInt, "7 ", false, "0"},
    {kParamInt, "", false, "0"},
    {kParamInt, "12abc", false, "0"},
    {kParamInt, "(7)", false, "0"},
    {kParamInt, "2147483647", true, "2147483647"},
    {kParamInt, "-2147483648", true, "-2147483648"},
    {kParamInt, "2147483648", false, "0"},
    {kParamInt, "99999999999999999999", false, "0"},
    {kParamBool, "TRUE", true, "0"},
    {kParamBool, "on", true, "0"},
    {kParamBool, "", true, "0"},
    {kParamBool, "yes", true, "1"},
    {kParamBool, "true", true, "1"},
    {kParamBool, "1", true, "1"},
    {kParamBool, " 1", true, "0"},
    {kParamDouble, "2.5", true, "2.5"},
    {kParamDouble, " -0.125", true, "-0.125"},
    {kParamDouble, "1e3", true, "1000"},
    {kParamDouble, "2.5x", false, "0"},
    {kParamDouble, "", false, "0"},
    {kParamDouble, "1e999", false, "0"},
    {kParamDouble, "2,5", false, "0"},
    {kParamPoint, "3,4", true, "3,4"},
    {kParamPoint, "(3,4)", true, "3,4"},
    {kParamPoint, "((3,,4)", true, "3,4"},
    {kParamPoint, "(-3, 4)", true, "-3,4"},
    {kParamPoint, "(3,4 )", false, "0,0"},
    {kParamPoint, "1,2,3", false, "0,0"},
    {kParamPoint, "1", false, "0,0"},
    {kParamPoint, "", false, "0,0"},
    {kParamPoint, "(a,4)", false, "0,0"},
    {kParamSize, "(640,480)", true, "640,480"},
    {kParamSize, "(640)", false, "0,0"},
    {kParamRect, "(1,2,3,4)", true, "1,2,3,4"},
    {kParamRect, "1,2,3", false, "0,0,0,0"},
    {kParamRect, "(1,2,3,4,5)", false, "0,0,0,0"},
    {kParamColor, "(300,20,30)", true, "44,20,30,255"},
    {kParamColor, "(-1,0,0)", true, "255,0,0,255"},
    {kParamColor, "(1,2)", false, "invalid"},
    {kParamString, "any text (1,2)", true, "any text (1,2)"},
    {kParamString, "", true, ""},
    {kParamColorExt, "10,20,30,Gray,40", true, "10,20,30,0|40,0,0,0|2"},
    {kParamColorExt, "1,2,3,RGB,4,5,6", true, "1,2,3,0|4,5,6,0|0"},
    {kParamColorExt, "1,2,3,CMYK,4,5,6,7", true, "1,2,3,0|4,5,6,7|1"},
    {kParamColorExt, "70000,2,3,LAB,-1,5,6", true, "4464,2,3,0|65535,5,6,0|3"},
    {kParamColorExt, "10,20,30,gray,40", false, "0,0,0,0|0,0,0,0|0"},
    {kParamColorExt, "1,2,3,RGB,4,5", false, "0,0,0,0|0,0,0,0|0"},
    {kParamColorExt, "1,2,3,Gray,4,5", false, "0,0,0,0|0,0,0,0|0"},
    {kParamColorExt, "1,2,3", false, "0,0,0,0|0,0,0,0|0"},
    {kParamColorExt, "1,2,3,", false, "0,0,0,0|0,0,0,0|0"},
};

}  // namespace

TEST(ParamObject, ParsesValueTexts)
{
    for (const ParseCase& c : kParseCases) {
        auto param = MakeParam(c.type);
        // The result code and the value are checked apart, since a parser could report a rejection
        // and still have altered the value.
        EXPECT_EQ(param->SetFromString(wxString::FromUTF8(c.text), false), c.accepted ? kParamOk : kParamRejected)
            << "type " << c.type << " text '" << c.text << "'";
        EXPECT_EQ(ValueOf(*param), c.value) << "type " << c.type << " text '" << c.text << "'";
    }
}

// Starts from a value other than the default, which the parse table cannot do: there, a parser
// that resets the value before refusing would go unnoticed. Several bad texts fail late, such as
// "(1,2,x)" after two good numbers, so a value written piece by piece would show as well.
TEST(ParamObject, RejectedTextKeepsTheEarlierValue)
{
    const struct {
        int type;
        const char* good;
        const char* bad;
    } cases[] = {
        {kParamInt, "5", "x"},
        {kParamDouble, "1.5", "x"},
        {kParamPoint, "(1,2)", "(1)"},
        {kParamSize, "(1,2)", "(1,2,3)"},
        {kParamRect, "(1,2,3,4)", "(1,2)"},
        {kParamColor, "(1,2,3)", "(1,2,x)"},
        {kParamColorExt, "1,2,3,Gray,4", "1,2,3,Grey,4"},
        {kParamControlPoint, "0,(1,2),3,200,0,0,(1,2,3),(4,5,6,7)", "0,(1,2),3,200,1,0,(1,2,3),(4,5,6,7)"},
    };
    for (const auto& c : cases) {
        auto param = MakeParam(c.type);
        // Has to stop the test on failure, because the comparison below means nothing if the good
        // text was never taken.
        ASSERT_EQ(param->SetFromString(c.good, false), kParamOk) << c.good;
        const std::string before = ValueOf(*param);
        EXPECT_EQ(param->SetFromString(c.bad, false), kParamRejected) << c.bad;
        EXPECT_EQ(ValueOf(*param), before) << c.bad;
    }
}

TEST(ParamObject, TypesWithoutTextAcceptAnythingAndChangeNothing)
{
    for (int type : {kParamHistogram, kParamLUT, kParamBmpHandle}) {
        auto param = MakeParam(type);
        // ValueOf cannot show these kinds, so a clone taken beforehand serves as the record of the
        // earlier value.
        auto before = param->Clone();
        EXPECT_EQ(param->SetFromString("garbage", true), kParamOk);
        EXPECT_TRUE(param->IsEqual(*before)) << type;
    }
}

TEST(ParamObject, WrittenValueTexts)
{
    // Doubles are written with four decimals, rounded: 0.123456 becomes 0.1235. A tiny negative
    // number keeps its sign although its digits round to zero.
    EXPECT_EQ(ValueText::FormatDouble(0.123456), "0.1235");
    EXPECT_EQ(ValueText::FormatDouble(2.5), "2.5000");
    EXPECT_EQ(ValueText::FormatDouble(-0.00001), "-0.0000");
    EXPECT_EQ(ValueText::FormatInt(-7), "-7");
    EXPECT_EQ(ValueText::FormatBool(true), "true");

    PointParam point(wxPoint(-3, 4));
    EXPECT_EQ(point.ValueText(), "(-3,4)");
    SizeParam size;
    size.SetValue(wxSize(640, 480));
    EXPECT_EQ(size.ValueText(), "(640,480)");
    RectParam rect;
    rect.SetValue(wxRect(1, 2, 3, 4));
    EXPECT_EQ(rect.ValueText(), "(1,2,3,4)");
    // The text has no place for alpha, so the 4 is lost. Read back, "(1,2,3)" gives alpha 255.
    ColorParam colour(wxColour(1, 2, 3, 4));
    EXPECT_EQ(colour.ValueText(), "(1,2,3)");
    // An invalid colour is written as black, so the text does not preserve the invalid state.
    EXPECT_EQ(ColorParam().ValueText(), "(0,0,0)");

    // The model decides how many components are written: three for RGB and LAB, four for CMYK, one
    // for Gray. The fourth colour value, 9 in the first row, is left out. Model 9 has no name, so
    // nothing follows the colour part; neither "1,2,3" nor "1,2,3," is accepted by the parser.
    const struct {
        ColorExtValue value;
        const char* text;
        const char* config;
    } colours[] = {
        {{{1, 2, 3, 9}, {4, 5, 6, 7}, kColorModelRGB}, "1,2,3,RGB,4,5,6", "1,2,3,RGB,4,5,6"},
        {{{1, 2, 3, 0}, {4, 5, 6, 7}, kColorModelCMYK}, "1,2,3,CMYK,4,5,6,7", "1,2,3,CMYK,4,5,6,7"},
        {{{1, 2, 3, 0}, {4, 5, 6, 7}, kColorModelGray}, "1,2,3,Gray,4", "1,2,3,Gray,4"},
        {{{65535, 2, 3, 0}, {4, 5, 6, 7}, kColorModelLAB}, "65535,2,3,LAB,4,5,6", "65535,2,3,LAB,4,5,6"},
        {{{1, 2, 3, 0}, {4, 5, 6, 7}, 9}, "1,2,3", "1,2,3,"},
    };
    for (const auto& c : colours) {
        ColorExtParam param;
        param.SetValue(&c.value);
        EXPECT_EQ(param.ValueText(), c.text);
        EXPECT_EQ(param.ConfigText(), c.config);
    }
}

// Goes from text to value, to written text and to a second value, then compares the two values.
// The colour row works because a parsed colour has alpha 255; one with another alpha would not
// come back equal.
TEST(ParamObject, WrittenTextsParseBackToEqualValues)
{
    // The first column is the ParamType id as text: 4 is a point, 5 a size, 6 a rectangle, 7 a
    // colour and 20 an extended colour.
    const char* texts[][2] = {
        {"4", "(-3,4)"}, {"5", "(640,480)"}, {"6", "(1,-2,3,4)"}, {"7", "(255,0,17)"}, {"20", "9,8,7,CMYK,1,2,3,4"},
    };
    for (const auto& t : texts) {
        const int type = std::atoi(t[0]);
        auto a = MakeParam(type);
        ASSERT_EQ(a->SetFromString(t[1], false), kParamOk);
        wxString written;
        // ValueText is not part of the base class, so the concrete type must be named. The default
        // branch casts to ColorExtParam, so a row for another type needs a case of its own.
        switch (type) {
        case kParamPoint: written = static_cast<PointParam&>(*a).ValueText(); break;
        case kParamSize: written = static_cast<SizeParam&>(*a).ValueText(); break;
        case kParamRect: written = static_cast<RectParam&>(*a).ValueText(); break;
        case kParamColor: written = static_cast<ColorParam&>(*a).ValueText(); break;
        default: written = static_cast<ColorExtParam&>(*a).ConfigText(); break;
        }
        auto b = MakeParam(type);
        ASSERT_EQ(b->SetFromString(written, false), kParamOk) << written;
        EXPECT_TRUE(a->IsEqual(*b)) << written;
    }
}

// The text holds, in this order, type index, position, size, scale, value count with the values in
// parentheses, model, three reference values and four components.
TEST(ParamObject, ControlPointTextWithAndWithoutValues)
{
    const int values[] = {2, -3, 40};
    ControlPoint point(3, wxPoint(10, 20), 50, 200, values);
    point.SetTypeIndex(1);
    // Values are written as whole numbers, cut and not rounded: 2.9 appears as 2 in the text
    // below.
    point.SetValue(0, 2.9);
    // The fourth reference value, 5, does not reach the text. All four components do, even for
    // RGB, and the model stands before the reference values as 0.
    point.SetReference(ControlPointReference{{100, 200, 300, 5}, {1, 2, 3, 4}, kColorModelRGB});
    ControlPointParam withValues(&point);
    EXPECT_EQ(withValues.ValueText(), "1,(10,20),50,200,3(2,-3,40),0,(100,200,300),(1,2,3,4)");

    // With no values the count 0 is followed directly by a comma, without empty parentheses. A
    // missing reference is written as zeros, so the text looks the same as for a reference whose
    // fields are all zero.
    ControlPoint bare(0, wxPoint(-1, 2), 7, 100, nullptr);
    ControlPointParam noValues(&bare);
    EXPECT_EQ(noValues.ValueText(), "-1,(-1,2),7,100,0,0,(0,0,0),(0,0,0,0)");
}

TEST(ParamObject, ControlPointTextParses)
{
    ControlPointParam param;
    ASSERT_EQ(param.SetFromString("2,(10,20),50,200,3(2,-3,40),1,(70000,200,300),(1,2,3,4)", true), kParamOk);
    const ControlPoint& p = param.GetValue();
    EXPECT_EQ(p.GetTypeIndex(), 2);
    EXPECT_EQ(p.GetPosition(), wxPoint(10, 20));
    EXPECT_EQ(p.GetSize(), 50);
    EXPECT_EQ(p.GetScale(), 200);
    ASSERT_EQ(p.GetValueCount(), 3);
    EXPECT_EQ(p.GetValue(1), -3.0);
    ASSERT_TRUE(p.HasReference());
    const ControlPointReference ref = p.GetReference();
    // Reference values keep their low 16 bits, so 70000 is held as 4464. The text supplies three
    // of them, and the fourth comes out as 0.
    EXPECT_EQ(ref.values[0], 70000 & 0xffff);
    EXPECT_EQ(ref.values[3], 0);
    EXPECT_EQ(ref.components[3], 4);
    EXPECT_EQ(ref.model, kColorModelCMYK);

    // No values: the count is followed by a comma, as written.
    ASSERT_EQ(param.SetFromString("-1,(1,2),3,4,0,2,(1,2,3),(4,5,6,7)", false), kParamOk);
    // The point is fetched from the parameter again rather than through p, which must not be
    // relied on once another text has been accepted. The count of 0 also shows that the three
    // earlier values are gone.
    EXPECT_EQ(param.GetValue().GetValueCount(), 0);
    EXPECT_TRUE(param.GetValue().HasReference());
}

TEST(ParamObject, ControlPointTextRejections)
{
    const char* bad[] = {
        "",
        "garbage",
        "-1,(1,2),3,4,-1,0,(1,2,3),(4,5,6,7)",           // negative count
        "-1,(1,2),3,4,1,0,(1,2,3),(4,5,6,7)",            // count says one value, none given
        "-1,(1,2),3,4,0,0,(1,2,3),(4,5,6,7),8",          // a token left over
        "-1,(1,2),3,4,2000000000(1),0,(1,2,3),(4,5,6)",  // huge count, few tokens
        "-1,(1,2),3,4,0,0,(1,2,3),(4,5,6,x)",
    };
    for (const char* text : bad) {
        // A new parameter for each text, so the checks below see the constructor's default point
        // and nothing from an earlier row. Scale 200 and type index -1 belong to that default.
        ControlPointParam param;
        EXPECT_EQ(param.SetFromString(text, false), kParamRejected) << text;
        // The parameter still holds a default point for its records and texts.
        EXPECT_EQ(param.GetValue().GetScale(), 200) << text;
        EXPECT_EQ(param.GetValue().GetTypeIndex(), -1) << text;
        EXPECT_FALSE(param.GetValue().HasReference()) << text;
        EXPECT_EQ(param.ValueText(), "-1,(0,0),0,200,0,0,(0,0,0),(0,0,0,0)");
    }
}

TEST(ParamObject, EqualityByType)
{
    // Both control point parameters in the last row are built from this one point and still must
    // compare unequal, because each holds an object of its own. Contents can be compared through
    // ValueText, within what the text carries.
    ControlPoint point;
    // Each pair of one model differs only in places that test the rule for that model. The two
    // grays differ in the fourth value and the last three components, which do not count; the
    // fourth component is ignored for RGB but decides for CMYK.
    const ColorExtValue gray1{{1, 2, 3, 0}, {4, 5, 6, 7}, kColorModelGray};
    const ColorExtValue gray2{{1, 2, 3, 9}, {4, 9, 9, 9}, kColorModelGray};
    const ColorExtValue rgb1{{1, 2, 3, 0}, {4, 5, 6, 7}, kColorModelRGB};
    const ColorExtValue rgb2{{1, 2, 3, 0}, {4, 5, 6, 8}, kColorModelRGB};
    const ColorExtValue cmyk1{{1, 2, 3, 0}, {4, 5, 6, 7}, kColorModelCMYK};
    const ColorExtValue cmyk2{{1, 2, 3, 0}, {4, 5, 6, 8}, kColorModelCMYK};
    auto ext = [](const ColorExtValue& v) {
        auto p = std::make_unique<ColorExtParam>();
        p->SetValue(&v);
        return p;
    };
    // NaN is unequal to itself under ==, so two parameters holding it are never equal. Code that
    // uses IsEqual to detect a change will see one every time.
    const double nan = std::nan("");
    // Colours compare alpha although their written text omits it. Two invalid colours are equal,
    // while an invalid one differs from a valid colour whose channels are all 0.
    const struct {
        std::unique_ptr<ParamObject> a, b;
        bool equal;
        const char* what;
    } cases[] = {
        {std::make_unique<IntParam>(3), std::make_unique<IntParam>(3), true, "int"},
        {std::make_unique<IntParam>(3), std::make_unique<DoubleParam>(3.0), false, "int vs double"},
        {std::make_unique<DoubleParam>(0.1), std::make_unique<DoubleParam>(0.1), true, "same double"},
        {std::make_unique<DoubleParam>(0.1), std::make_unique<DoubleParam>(std::nextafter(0.1, 1.0)), false,
         "no tolerance"},
        {std::make_unique<DoubleParam>(nan), std::make_unique<DoubleParam>(nan), false, "NaN"},
        {std::make_unique<StringParam>("Abc"), std::make_unique<StringParam>("abc"), false, "case counts"},
        {std::make_unique<ColorParam>(wxColour(1, 2, 3, 4)), std::make_unique<ColorParam>(wxColour(1, 2, 3, 5)), false,
         "alpha"},
        {std::make_unique<ColorParam>(), std::make_unique<ColorParam>(), true, "both invalid"},
        {std::make_unique<ColorParam>(), std::make_unique<ColorParam>(wxColour(0, 0, 0, 0)), false, "valid flag"},
        {ext(gray1), ext(gray2), true, "gray compares one component"},
        {ext(rgb1), ext(rgb2), true, "rgb compares three components"},
        {ext(cmyk1), ext(cmyk2), false, "cmyk compares four components"},
        {ext(gray1), ext(rgb1), false, "model"},
        {std::make_unique<ControlPointParam>(&point), std::make_unique<ControlPointParam>(&point), false,
         "equal but distinct points"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a->IsEqual(*c.b), c.equal) << c.what;
}

TEST(ParamObject, CloneIsUnboundAndEqual)
{
    RecordingListener listener;
    // The control point is missing from this list because its clone is not equal to the original
    // under IsEqual; it is handled below.
    for (int type : {kParamInt, kParamBool, kParamDouble, kParamPoint, kParamSize, kParamRect, kParamColor,
                     kParamString, kParamHistogram, kParamLUT, kParamBmpHandle, kParamColorExt}) {
        auto param = MakeParam(type);
        // The original must be bound first, or an unbound clone would prove nothing.
        param->SetListener(&listener, 7);
        auto clone = param->Clone();
        EXPECT_EQ(clone->GetType(), type);
        EXPECT_FALSE(clone->IsBound()) << type;
        EXPECT_EQ(clone->GetListener(), nullptr) << type;
        EXPECT_TRUE(clone->IsEqual(*param)) << type;
    }
    ControlPointParam cp;
    auto clone = cp.Clone();
    // The clone has its own point, so IsEqual is false even though the matching texts show that
    // the contents were copied.
    EXPECT_FALSE(clone->IsEqual(cp));
    EXPECT_EQ(static_cast<ControlPointParam&>(*clone).ValueText(), cp.ValueText());
}

TEST(ParamObject, SaveAndRestore)
{
    // Each saved text differs from the default of its kind, so a restore that merely reset the
    // parameter would fail.
    const struct {
        int type;
        const char* saved;
        const char* changed;
    } cases[] = {
        {kParamInt, "1", "2"},
        {kParamBool, "1", "0"},
        {kParamDouble, "1.5", "2.5"},
        {kParamPoint, "(1,2)", "(3,4)"},
        {kParamSize, "(1,2)", "(3,4)"},
        {kParamRect, "(1,2,3,4)", "(5,6,7,8)"},
        {kParamColor, "(1,2,3)", "(4,5,6)"},
        {kParamString, "old", "new"},
        {kParamColorExt, "1,2,3,Gray,4", "5,6,7,RGB,1,2,3"},
    };
    for (const auto& c : cases) {
        auto param = MakeParam(c.type);
        param->SetFromString(c.saved, false);
        const std::string saved = ValueOf(*param);
        param->SaveValue();
        param->SetFromString(c.changed, false);
        // Kept for the second half. For the int row, 1 is saved, 2 is set and the restore returns
        // 1; then 2 is set again and must survive the second restore.
        const std::string changed = ValueOf(*param);
        param->RestoreValue();
        EXPECT_EQ(ValueOf(*param), saved) << c.type;
        // The saved flag is cleared: a second restore changes nothing.
        param->SetFromString(c.changed, false);
        param->RestoreValue();
        EXPECT_EQ(ValueOf(*param), changed) << c.type;
    }
}

TEST(ParamObject, RestoreWithoutSaveChangesNothing)
{
    IntParam param(5);
    // The backup member starts as 0, so without the test of the saved flag this call would replace
    // 5 by 0.
    param.RestoreValue();
    EXPECT_EQ(param.GetValue(), 5);
}

TEST(ParamObject, BindingTakesABackup)
{
    IntParam param(5);
    // Being bound follows from the call, not from the pointer, so a null listener binds too. The 5
    // held at this moment becomes the backup that RestoreValue brings back after the 9.
    param.SetListener(nullptr, 3);
    EXPECT_TRUE(param.IsBound());
    EXPECT_EQ(param.GetListenerFlag(), 3);
    param.SetValue(9);
    param.RestoreValue();
    EXPECT_EQ(param.GetValue(), 5);
}

// A bound listener hears of accepted texts in one of two ways. Points, sizes, rectangles and
// colours send one int per part under a short name, and a size uses "x" and "y" where a rectangle
// uses "w" and "h" for its extent. The other kinds listed send the whole value under an empty
// name, except the control point, which sends nothing. Colour parts arrive already wrapped, 300 as
// 44.
TEST(ParamObject, NotificationOfAcceptedTexts)
{
    const struct {
        int type;
        const char* text;
        std::vector<ListenerCall> calls;
    } cases[] = {
        {kParamInt, "5", {{"", kParamInt, "5"}}},
        {kParamInt, "x", {}},
        {kParamBool, "yes", {{"", kParamBool, "1"}}},
        {kParamDouble, "0.5", {{"", kParamDouble, "0.500000"}}},
        {kParamString, "t\xc3\xa9xt", {{"", kParamString, "t\xc3\xa9xt"}}},
        {kParamPoint, "(1,2)", {{"x", kParamInt, "1"}, {"y", kParamInt, "2"}}},
        {kParamSize, "(3,4)", {{"x", kParamInt, "3"}, {"y", kParamInt, "4"}}},
        {kParamRect,
         "(1,2,3,4)",
         {{"x", kParamInt, "1"}, {"y", kParamInt, "2"}, {"w", kParamInt, "3"}, {"h", kParamInt, "4"}}},
        {kParamColor, "(300,2,3)", {{"r", kParamInt, "44"}, {"g", kParamInt, "2"}, {"b", kParamInt, "3"}}},
        {kParamColorExt, "1,2,3,Gray,4", {{"", kParamColorExt, "1,2,3/2"}}},
        {kParamControlPoint, "-1,(1,2),3,4,0,2,(1,2,3),(4,5,6,7)", {}},
    };
    for (const auto& c : cases) {
        RecordingListener listener;
        auto param = MakeParam(c.type);
        param->SetListener(&listener, 0);
        param->SetFromString(wxString::FromUTF8(c.text), true);
        EXPECT_EQ(listener.calls, c.calls) << c.type << " " << c.text;

        // notify=false tells nobody.
        param->SetFromString(wxString::FromUTF8(c.text), false);
        EXPECT_EQ(listener.calls.size(), c.calls.size());
    }
}

// Notification needs both the bound flag and a listener pointer. With the flag alone, an accepted
// text must still store its value and must not call through the null pointer.
TEST(ParamObject, BoundWithoutListenerSendsNothing)
{
    IntParam param;
    param.SetListener(nullptr, 0);
    ASSERT_TRUE(param.IsBound());
    EXPECT_EQ(param.SetFromString("5", true), kParamOk);
    EXPECT_EQ(param.GetValue(), 5);
}

// Sending goes to the target passed in, so none of these parameters has to be bound. The point
// travels as one value under the given name, unlike the separate x and y after a parsed text.
// Control points and pictures send nothing, and a null target is ignored.
TEST(ParamObject, SendToListenerSendsTheWholeValue)
{
    RecordingListener listener;
    PointParam point(wxPoint(1, 2));
    point.SendToListener("F.p", &listener);
    StringParam text("abc");
    text.SendToListener("F.s", &listener);
    ControlPointParam cp;
    cp.SendToListener("F.cp", &listener);
    BmpHandleParam bmp;
    bmp.SendToListener("F.b", &listener);
    point.SendToListener("F.p", nullptr);
    const std::vector<ListenerCall> expected = {{"F.p", kParamPoint, "1,2"}, {"F.s", kParamString, "abc"}};
    EXPECT_EQ(listener.calls, expected);
}

TEST(HistogramParam, NewParameterHoldsZeroBins)
{
    HistogramParam param;
    const HistogramData& h = param.GetValue();
    // These stop the test on a mismatch, because the loops below index by the expected sizes.
    ASSERT_EQ(h.channelCount, 4);
    ASSERT_EQ(h.binCount, 256);
    for (int c = 0; c < 4; ++c) {
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(h.channels[c][b], 0.0);
    }
}

TEST(HistogramParam, SetValueCopiesResizesAndNotifies)
{
    double r[3] = {1, 2, 3}, g[3] = {4, 5, 6};
    HistogramData data{2, 3, {r, g}};
    RecordingListener listener;
    HistogramParam param;
    param.SetListener(&listener, 0);
    param.SetValue(&data);
    // Altering the source afterwards shows that the parameter copied the bins; the caller's arrays
    // need not outlive SetValue.
    r[0] = 99;
    const HistogramData& h = param.GetValue();
    EXPECT_EQ(h.channelCount, 2);
    EXPECT_EQ(h.binCount, 3);
    EXPECT_EQ(h.channels[0][0], 1.0);
    EXPECT_EQ(h.channels[1][2], 6.0);
    const std::vector<ListenerCall> expected = {{"", kParamHistogram, "2x3"}};
    EXPECT_EQ(listener.calls, expected);

    // Null empties the histogram here, whereas the constructor takes null to mean 4 channels of
    // 256 zero bins.
    param.SetValue(nullptr);
    EXPECT_EQ(param.GetValue().channelCount, 0);
    EXPECT_EQ(param.GetValue().binCount, 0);
}

TEST(HistogramParam, MoreThanTwelveChannelsAreRefused)
{
    std::vector<double> bins(4, 1.0);
    // One channel too many. The pointer array is filled just up to kMaxHistogramChannels, so the
    // refusal must rest on the count, without reading a thirteenth channel.
    HistogramData data{13, 4, {}};
    for (int c = 0; c < kMaxHistogramChannels; ++c)
        data.channels[c] = bins.data();
    HistogramParam param;
    param.SetValue(&data);
    EXPECT_EQ(param.GetValue().channelCount, 4);
    EXPECT_EQ(param.GetValue().binCount, 256);

    // Twelve is the largest count accepted. All channels may point at the same bins, since the
    // parameter makes its own copies.
    data.channelCount = 12;
    param.SetValue(&data);
    EXPECT_EQ(param.GetValue().channelCount, 12);
    EXPECT_EQ(param.GetValue().channels[11][3], 1.0);
}

TEST(HistogramParam, EqualityComparesEveryBin)
{
    // The arrays differ in the last bin alone, so comparing just the sizes or the first bins would
    // wrongly find them equal.
    double a[2] = {1, 2}, b[2] = {1, 2.5};
    HistogramData da{1, 2, {a}}, db{1, 2, {b}};
    HistogramParam pa(&da), pb(&db), pc(&da);
    EXPECT_FALSE(pa.IsEqual(pb));
    EXPECT_TRUE(pa.IsEqual(pc));
}

TEST(LUTParam, NewTablesAreZeroFilled)
{
    LUTParam param;
    const LookupTableData& t = param.Table();
    ASSERT_EQ(t.count, 2048);
    ASSERT_EQ(t.entrySize, 8);
    for (int i = 0; i < 2048 * 8; ++i)
        ASSERT_EQ(t.data[i], 0);
    // The backup is a zero table too: restoring after a save gives zeros back.
    uint8_t bytes[4] = {1, 2, 3, 4};
    LookupTableData small{4, 1, bytes};
    param.SaveValue();
    // The new table has another count and entry size, so the restore must bring back the
    // dimensions along with the bytes.
    param.SetValue(&small);
    EXPECT_EQ(param.Table().count, 4);
    param.RestoreValue();
    EXPECT_EQ(param.Table().count, 2048);
    EXPECT_EQ(param.Table().data[5], 0);
}

TEST(LUTParam, CopyLookupTableRules)
{
    uint8_t bytes[4] = {1, 2, 3, 4};
    const LookupTableData source{2, 2, bytes};

    // An empty target in the same state that copying from null leaves: count 0, entry size 8, no
    // data.
    LookupTableData target{0, 8, nullptr};
    CopyLookupTable(&target, &source);
    ASSERT_NE(target.data, nullptr);
    EXPECT_EQ(target.count, 2);
    EXPECT_EQ(target.entrySize, 2);
    // Two entries of two bytes make four bytes, so index 3 is the last one. The target has a
    // buffer of its own, not the pointer of the source.
    EXPECT_EQ(target.data[3], 4);
    EXPECT_NE(target.data, bytes);

    const LookupTableData noData{2, 2, nullptr};
    // A source without data still passes on its count, so a count above 0 does not promise that
    // data is set.
    CopyLookupTable(&target, &noData);
    EXPECT_EQ(target.data, nullptr);
    EXPECT_EQ(target.count, 2);

    CopyLookupTable(&target, &source);
    CopyLookupTable(&target, nullptr);
    EXPECT_EQ(target.data, nullptr);
    EXPECT_EQ(target.count, 0);
    EXPECT_EQ(target.entrySize, 8);

    const LookupTableData odd{2, 3, bytes};
    // An entry size of 3 is not taken over; the target gets 8 instead.
    CopyLookupTable(&target, &odd);
    EXPECT_EQ(target.entrySize, 8);
    CopyLookupTable(nullptr, &source);
}

TEST(LUTParam, GetValueAndEquality)
{
    uint8_t bytes[4] = {1, 2, 3, 4};
    const LookupTableData source{4, 1, bytes};
    LUTParam a(&source), b(&source);
    EXPECT_TRUE(a.IsEqual(b));
    // Changed after a and b were built, so c differs from them in its first byte. The 1 read from
    // a further down confirms that a kept its own copy.
    bytes[0] = 9;
    LUTParam c(&source);
    EXPECT_FALSE(a.IsEqual(c));

    LookupTableData out{0, 8, nullptr};
    a.GetValue(&out);
    EXPECT_EQ(out.count, 4);
    EXPECT_EQ(out.data[0], 1);
    // GetValue fills the structure with a buffer allocated by new[], which the caller owns and
    // must free.
    delete[] out.data;
}

TEST(BmpHandleParam, BitmapIsACopyIndependentOfTheHandle)
{
    BmpHandleParam empty;
    EXPECT_FALSE(empty.GetBitmap().IsOk());

    auto image = std::make_unique<BitmapImage>(2, 1, 3, std::vector<uint8_t>{1, 2, 3, 4, 5, 6});
    // The parameter keeps the bare pointer, so the image must stay alive as long as the handle may
    // be used. GetBitmap is therefore called before the image is released, and afterwards only the
    // copy is touched.
    BmpHandleParam param(image.get());
    const BitmapImage copy = param.GetBitmap();
    image.reset();
    ASSERT_TRUE(copy.IsOk());
    EXPECT_EQ(copy.GetWidth(), 2);
    EXPECT_EQ(copy.GetPixels()[5], 6);
}

}  // namespace fxsuite
