/*
 * Checks the list reader from XML text to names, and then from files on disk. Two small builders
 * make language documents, and a local Parse wraps ParseFilterList so that results compare as
 * plain UTF-8 strings. The cases cover the choice of language, the order and fallback of names,
 * refused documents and the folder handling.
 */
#include "FilterListFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fxsuite {

namespace {

std::string Languages(const std::string& body) { return "<root>" + body + "</root>"; }

// Builds one language with a single filter, so the name in the result tells which element was
// chosen. The group is called "g" because the reader accepts any name there.
std::string Localization(const std::string& language, const std::string& name)
{
    return "<localization><language>" + language + "</language><twirler><tab><g><param><string>" + name +
           "</string></param></g></tab></twirler></localization>";
}

// Returns an empty list both on failure and for a list without params; pass `found` to tell them
// apart.
std::vector<std::string> Parse(const std::string& xml, const char* language, bool* found = nullptr)
{
    std::vector<wxString> names;
    const bool ok = ParseFilterList(xml, language, &names);
    if (found)
        *found = ok;
    std::vector<std::string> out;
    for (const wxString& name : names)
        out.push_back(name.utf8_string());
    return out;
}

using Names = std::vector<std::string>;

TEST(FilterListFileTest, ChoosesTheLanguageElement)
{
    const std::string deEn = Languages(Localization("de", "A") + Localization("en", "B"));
    const std::string twoDe = Languages(Localization("de", "A") + Localization("en", "B") + Localization("de", "C"));
    const std::string frJa = Languages(Localization("fr", "A") + Localization("ja", "B"));
    // The cases hold references, so the documents above have to be named variables that outlive
    // the loop.
    const struct {
        const std::string& xml;
        const char* language;
        Names expected;
    } cases[] = {
        {deEn, "de", {"A"}},  {deEn, "en", {"B"}}, {deEn, "fr", {"B"}},  // English when the language has none
        {twoDe, "de", {"C"}},                                            // the later of two
        {frJa, "ko", {"A"}},                                             // neither: the first
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parse(c.xml, c.language), c.expected) << c.language << " in " << c.xml;
}

TEST(FilterListFileTest, ReadsParamsInOrderFromEveryTabAndGroup)
{
    const std::string xml =
        "<list><twirler>"
        "<tab><favourites><param><string>qvr3::Fog</string></param><param name=\"qvr3::Ink\"/></favourites>"
        "<other><param name=\"first\"><string>qvr3::Pastel</string></param></other></tab>"
        "<notab><g><param name=\"skipped\"/></g></notab>"
        "<tab><g><param>  <string><![CDATA[qvr3::Flux]]></string>  </param>"
        "<param><!-- note --><string>x</string></param>"  // a comment is the first child
        "<param name=\"\"/></g></tab>"
        "</twirler><twirler><tab><g><param name=\"second twirler\"/></g></tab></twirler></list>";
    // The first "" comes from the param whose first child is a comment: its string is ignored and
    // it has no name attribute. The last "" is an attribute that is present but empty. "first" is
    // missing because a string child wins over the attribute.
    const Names expected = {"qvr3::Fog", "qvr3::Ink", "qvr3::Pastel", "qvr3::Flux", "", ""};
    EXPECT_EQ(Parse(xml, "en"), expected);
}

TEST(FilterListFileTest, DamagedOrEmptyDocumentsAddNothing)
{
    const char* cases[] = {
        "",
        "<root>",
        "<root><twirler><tab><g><param name=\"qvr3::Fog\"/></g></tab></twirler>",
        "not xml",
        "<root/>",
        "<root><!-- only a comment --></root>",
        "<list><tab><g><param name=\"qvr3::Fog\"/></g></tab></list>",  // no twirler
        "<!DOCTYPE x [<!ENTITY a \"qvr3::Fog\">]><x><twirler><tab><g><param name=\"&a;\"/></g></tab></twirler></x>",
    };
    for (const char* xml : cases) {
        // Starts with one entry, so a failed call that cleared or extended the vector would show
        // in the size.
        std::vector<wxString> names = {"kept"};
        EXPECT_FALSE(ParseFilterList(xml, "en", &names)) << xml;
        EXPECT_EQ(names.size(), 1u) << xml;
    }
    std::string deep;
    // Far more levels than the 256 that the reader accepts.
    for (int i = 0; i < 10000; ++i)
        deep += "<a>";
    EXPECT_EQ(Parse(deep, "en"), Names{});
}

TEST(FilterListFileTest, ParamWithoutChildrenAndLanguageWithoutChildren)
{
    bool found = false;
    // A candidate with no first child names no language; it is passed over.
    const std::string xml = Languages(Localization("de", "A") + "<localization/>" + Localization("en", "B"));
    // "fr" matches nothing, so the search must get past the empty element to reach "en" behind it.
    EXPECT_EQ(Parse(xml, "fr", &found), Names{"B"});
    EXPECT_TRUE(found);
    // Both params are without children, written in the short and the long form; the one without a
    // name attribute still gives an entry.
    EXPECT_EQ(Parse("<x><twirler><tab><g><param/><param name=\"n\"></param></g></tab></twirler></x>", "en"),
              (Names{"", "n"}));
}

TEST(FilterListFileTest, FileIsReadOnlyFromTheGivenFolder)
{
    const wxString data = wxString(FX_TEST_DATA_DIR) + "/filterlist";
    std::vector<wxString> names;
    EXPECT_TRUE(ReadFilterListFile(data + "/languages", "de", &names));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0], "qvr3::Fog");
    // The reader appends, so the vector is cleared before the next list.
    names.clear();
    EXPECT_TRUE(ReadFilterListFile(data + "/languages", "ja", &names));
    EXPECT_EQ(names, (std::vector<wxString>{"qvr3::Ink", "qvr3::Pastel"}));

    names.clear();
    EXPECT_FALSE(ReadFilterListFile(data + "/empty", "en", &names));
    EXPECT_FALSE(ReadFilterListFile(data + "/nolist", "en", &names));
    EXPECT_FALSE(ReadFilterListFile("", "en", &names)) << "unknown folder: no file at all";
    // Here the folder is the list file's own path; the file name is appended to it once more, and
    // nothing can be read there.
    EXPECT_FALSE(ReadFilterListFile(data + "/languages/fxsuite.config", "en", &names));
    // Covers the four failed calls above together, as none of them may add a name.
    EXPECT_TRUE(names.empty());
}

}  // namespace

}  // namespace fxsuite
