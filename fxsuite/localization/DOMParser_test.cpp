/*
 * Checks the document tree and the error reports that DOMParser produces, using short XML texts
 * written into the tests. Nearly all of them go through Parse, which runs a new parser and hands
 * back the tree together with what was written to standard error. Tests of good input look at the
 * tree, tests of broken input expect a null tree and compare the report. The last test keeps one
 * parser across several texts instead, because the reset between parses is what it is about.
 */
#include "DOMParser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace fxsuite {

namespace {

using GUI_Common::DOMElement;
using GUI_Common::DOMNode;
using GUI_Common::DOMParser;
using GUI_Common::DOMTree;

// The cast is unchecked, which holds because the parser adds only elements as children; text and
// attributes are stored apart. The index therefore counts child elements: in
// "<a>x<b>y</b>z<c/></a>" b is 0 and c is 1. The element must have children, as the list is null
// otherwise; an index past its end throws.
const DOMElement& ChildAt(const DOMElement& element, std::size_t index)
{
    return static_cast<const DOMElement&>(*element.GetChildren()->at(index));
}

// Owns the tree, so references taken from it are valid only while the result is in scope.
struct ParseResult {
    std::unique_ptr<DOMTree> tree;
    std::string diagnostics;
};

// The parser is local and is gone before a test looks at the tree, so each use also shows that the
// tree does not depend on the parser that built it.
ParseResult Parse(const std::string& xml)
{
    // Googletest allows one capture of standard error at a time, so it has to be ended before the
    // next Parse starts.
    testing::internal::CaptureStderr();
    DOMParser parser;
    ParseResult result;
    result.tree = parser.parseData(xml);
    // Ends the capture. It comes after parseData, which writes its report before it returns.
    result.diagnostics = testing::internal::GetCapturedStderr();
    return result;
}

// One text covers nesting, mixed text, an empty element and two attributes, with attribute names
// that are out of alphabetical order so that a sorted list would fail.
TEST(DOMParserTest, BuildsElementsAttributesAndTextInDocumentOrder)
{
    const ParseResult r = Parse("<a k=\"1\" j=\"2\">x<b>y</b>z<c/></a>");
    ASSERT_TRUE(r.tree);
    EXPECT_EQ(r.diagnostics, "");
    const DOMElement& a = *r.tree->root;
    EXPECT_EQ(a.GetName(), "a");
    EXPECT_EQ(a.GetType(), DOMNode::kElement);
    EXPECT_EQ(a.GetParent(), nullptr);
    // The two runs of text around b are joined, and the "y" inside b stays with b.
    EXPECT_EQ(a.GetText(), "xz");
    ASSERT_TRUE(a.HasChildren());
    // Two, not four: the runs "x" and "z" are no nodes of their own.
    ASSERT_EQ(a.GetChildren()->size(), 2u);
    const DOMElement& b = ChildAt(a, 0);
    EXPECT_EQ(b.GetName(), "b");
    EXPECT_EQ(b.GetText(), "y");
    EXPECT_EQ(b.GetParent(), &a);
    const DOMElement& c = ChildAt(a, 1);
    EXPECT_FALSE(c.HasChildren());
    // An element without children has no list at all, so code that walks children must test the
    // pointer first or ask HasChildren.
    EXPECT_EQ(c.GetChildren(), nullptr);

    ASSERT_TRUE(a.GetAttributes());
    ASSERT_EQ(a.GetAttributes()->size(), 2u);
    // k before j is the order of the start tag.
    EXPECT_EQ(a.GetAttributes()->at(0)->GetName(), "k");
    EXPECT_EQ(a.GetAttributes()->at(1)->GetName(), "j");
    EXPECT_EQ(a.GetAttributes()->at(1)->GetType(), DOMNode::kAttribute);
    // StartElement sets no parent on attributes, so this pins down that AddAttribute does it.
    EXPECT_EQ(a.GetAttributes()->at(1)->GetParent(), &a);
    EXPECT_FALSE(a.GetAttributes()->at(1)->HasChildren());
}

// Also fixes what a lookup gives for a name that is not there.
TEST(DOMParserTest, AttributesCompareCaseSensitively)
{
    const ParseResult r = Parse("<a Name=\"v\"/>");
    ASSERT_TRUE(r.tree);
    const DOMElement& a = *r.tree->root;
    EXPECT_EQ(a.GetAttribute("Name"), "v");
    EXPECT_TRUE(a.HasAttribute("Name"));
    // An absent attribute reads as an empty string, just like one that is present but empty. Only
    // HasAttribute or FindAttribute tells the two apart.
    EXPECT_EQ(a.GetAttribute("name"), "");
    EXPECT_FALSE(a.HasAttribute("name"));
    EXPECT_EQ(a.FindAttribute("missing"), nullptr);
    // Elements do not override GetValue, so they give the empty default of DOMNode; their content
    // is read with GetText.
    EXPECT_EQ(a.GetValue(), "");
}

// The cases pin down the filter in CharacterData together with the decoding that expat does before
// it.
TEST(DOMParserTest, TextDropsTabsAndLineBreaksButKeepsBlanks)
{
    // A dropped line break leaves no blank behind, so "first" and "second" run together. In the
    // indented case both line breaks and tabs go, while the two blanks before "line" stay. &#65;
    // and &#x42; are A and B, given in decimal and in hexadecimal. In the CDATA case the markup
    // characters arrive as plain text.
    struct Case {
        const char* xml;
        const char* text;
    } cases[] = {
        {"<a> Opacity </a>", " Opacity "},
        {"<a>first\nsecond</a>", "firstsecond"},
        {"<a>\r\n\tindented\r\n\t  line\n</a>", "indented  line"},
        {"<a>\t\n</a>", ""},
        {"<a>a &amp; b &lt;c&gt; &#65;&#x42;</a>", "a & b <c> AB"},
        {"<a>&#9;tab</a>", "tab"},
        {"<a><![CDATA[<raw>&]]></a>", "<raw>&"},
        {"<a>caf\xC3\xA9</a>", "caf\xC3\xA9"},
    };
    // The XML is added to the assertion messages because the cases share the same lines, and a
    // failure would not show which one it was.
    for (const Case& c : cases) {
        const ParseResult r = Parse(c.xml);
        ASSERT_TRUE(r.tree) << c.xml;
        EXPECT_EQ(r.tree->root->GetText(), c.text) << c.xml;
    }
}

// StartElement copies the values as they come, so the decoding checked here is expat's: &#x7A; is
// the letter z.
TEST(DOMParserTest, AttributeValuesArriveDecoded)
{
    const ParseResult r = Parse("<a v=\"x &amp; y &lt; &#x7A;\"/>");
    ASSERT_TRUE(r.tree);
    EXPECT_EQ(r.tree->root->GetAttribute("v"), "x & y < z");
}

// The reference to e leaves neither its replacement text nor its own spelling behind, and the text
// on both sides closes up to "xy". The predefined ones such as &amp; do give text, as the cases
// above show. DOMParser has no entity code, so this result depends on how the expat parser beneath
// it is set up.
TEST(DOMParserTest, EntitiesOfTheDocumentsOwnDtdAddNoText)
{
    const ParseResult r = Parse("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"expanded\">]><a>x&e;y</a>");
    ASSERT_TRUE(r.tree);
    EXPECT_EQ(r.tree->root->GetText(), "xy");
}

// Whatever the input encoding, names and texts in the tree are UTF-8.
TEST(DOMParserTest, ByteOrderMarkAndDeclaredEncodingsAreAccepted)
{
    // The first three bytes are the UTF-8 byte order mark, which must not show up in the text. A
    // hexadecimal escape in a C++ literal runs on as long as hexadecimal digits follow; here the
    // "<" ends it, but a letter from a to f right after it would be swallowed.
    const ParseResult utf8 = Parse("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>t</a>");
    ASSERT_TRUE(utf8.tree);
    EXPECT_EQ(utf8.tree->root->GetText(), "t");
    // Latin-1 input comes out as UTF-8.
    const ParseResult latin1 = Parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9</a>");
    ASSERT_TRUE(latin1.tree);
    // The single Latin-1 byte E9 is code point U+00E9, which takes the two bytes C3 A9 in UTF-8.
    EXPECT_EQ(latin1.tree->root->GetText(), "\xC3\xA9");
}

// The expected texts hold expat's own messages and positions, so they also fix the wording and
// layout of the two lines that parseData writes.
TEST(DOMParserTest, BrokenDocumentsGiveTheDiagnosticAndNoTree)
{
    struct Case {
        const char* xml;
        const char* diagnostics;
    } cases[] = {
        {"<a>\n <b></a>",
         "GUI_Common::DOMParser::parseData - parser error   :mismatched tag\n"
         "GUI_Common::DOMParser::parseData - stopped at line:2 column:6 bytes:10\n"},
        // Where an empty text stops is expat's own choice (0 or -1 by release).
        {"",
         "GUI_Common::DOMParser::parseData - parser error   :no element found\n"
         "GUI_Common::DOMParser::parseData - stopped at line:1 column:0 bytes:"},
        {"<?xml version=\"1.0\" standalone=\"no\"?><!DOCTYPE a SYSTEM \"a.dtd\"><a/>",
         "GUI_Common::DOMParser::parseData - parser error   :document is not standalone\n"
         "GUI_Common::DOMParser::parseData - stopped at line:1 column:56 bytes:56\n"},
        {"<?xml version=\"1.0\" encoding=\"X-NO-SUCH\"?><a/>",
         "GUI_Common::DOMParser::parseData - parser error   :unknown encoding\n"
         "GUI_Common::DOMParser::parseData - stopped at line:1 column:30 bytes:30\n"},
        {"<a>\xFF</a>",
         "GUI_Common::DOMParser::parseData - parser error   :not well-formed (invalid token)\n"
         "GUI_Common::DOMParser::parseData - stopped at line:1 column:3 bytes:3\n"},
    };
    for (const Case& c : cases) {
        const ParseResult r = Parse(c.xml);
        EXPECT_FALSE(r.tree) << c.xml;
        // Only the start is compared, because the empty text's entry ends before the byte
        // position, and so that output following the two lines does not matter.
        EXPECT_THAT(r.diagnostics, testing::StartsWith(c.diagnostics)) << c.xml;
    }
}

// Tries both sides of the limit: 257 nested elements fail and 256 pass.
TEST(DOMParserTest, ExcessiveNestingIsRefused)
{
    // The text is well-formed, with 257 start tags and 257 end tags, so the depth limit is the
    // only thing that can make it fail.
    std::string deep;
    for (int i = 0; i < DOMParser::kMaxDepth + 1; ++i)
        deep += "<a>";
    for (int i = 0; i < DOMParser::kMaxDepth + 1; ++i)
        deep += "</a>";
    const ParseResult r = Parse(deep);
    EXPECT_FALSE(r.tree);
    // This is expat's message for a parser stopped for good by XML_StopParser, which tells the
    // depth limit apart from a syntax error.
    EXPECT_NE(r.diagnostics.find("parsing aborted"), std::string::npos);

    // One level less is fine.
    const ParseResult ok = Parse(deep.substr(3, deep.size() - 7));
    // The text has 257 * 3 + 257 * 4 = 1799 characters. Skipping the first 3 and taking 1792 cuts
    // one "<a>" from the front and one "</a>" from the back, which leaves 256 matched pairs.
    EXPECT_TRUE(ok.tree);
}

// The failing text comes first on purpose: it stops with two elements open, so a tree, position or
// depth left over from it would spoil the parses that follow.
TEST(DOMParserTest, OneParserParsesAgainWithAFreshState)
{
    DOMParser parser;
    // The report of the failing parse is expected, so it is captured and thrown away to keep it
    // out of the test log.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(parser.parseData(std::string("<a><b>")));
    testing::internal::GetCapturedStderr();
    auto first = parser.parseData(std::string("<x>1</x>"));
    // first is still held while the same parser runs again. The checks below show that the second
    // parse neither changes nor frees the earlier tree.
    auto second = parser.parseData(std::string("<y>2</y>"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->root->GetName(), "x");
    EXPECT_EQ(second->root->GetName(), "y");
    EXPECT_EQ(second->root->GetText(), "2");
}

}  // namespace

}  // namespace fxsuite
