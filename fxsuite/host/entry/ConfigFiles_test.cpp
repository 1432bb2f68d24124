#include "ConfigFiles.h"

#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include <string>

namespace fxsuite {
namespace {

std::string Repeated(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// The shapes refused before the toolkit parses a file, each beside the
// nearest shape it must still take: the toolkit's own writing of awkward
// values, and what a hand edit may leave.
TEST(ConfigShape, RefusesOnlyWhatNoFileOfOursHolds)
{
    const std::string deepest = Repeated("g/", kConfigMaxDepth);
    const struct {
        std::string text;
        const char* problem;  // part of the reason; null when taken
    } cases[] = {
        {"[" + deepest + "]\na=1\n", nullptr},
        {"[" + deepest + "g]\na=1\n", "nested more than"},
        // The toolkit drops backslashes before it splits the path; empty
        // parts are no level.
        {"[" + Repeated("g\\/", kConfigMaxDepth) + "g]\n", "nested more than"},
        {"[" + Repeated("g//", kConfigMaxDepth) + "]\n", nullptr},
        // An escaped ']' does not end the header.
        {"[" + Repeated("g\\]/", kConfigMaxDepth) + "g]\n", "nested more than"},
        {"[a/../b]\n", "holds \".\" or"},
        {"[\\.\\.]\n", "holds \".\" or"},
        {"  \t[..]\n", "holds \".\" or"},
        // A lone carriage return ends a line as a newline does.
        {"a=1\r[..]\r", "holds \".\" or"},
        {"a=../../..\n", nullptr},
        {"a/../b=1\n", nullptr},
        {"a=\"x\"y\"\n", "no backslash escapes"},
        {"a= \"\"\"\n", "no backslash escapes"},
        {"a=\"x\\\"y\"\n", nullptr},
        {"a=\"x\\\\\"y\n", "no backslash escapes"},
        {"a=x\"y\"z\n", nullptr},
        {"a=\"\n", nullptr},
        {"a=\"x\\\n", nullptr},
        // The key runs to the first '=' no backslash escapes.
        {"a\\=\"b=\"c\"d\n", "no backslash escapes"},
        {"a\\=\"b\"c=d\n", nullptr},
        {"; [..]\n# a=\"\"\"\n", nullptr},
        // A group's second header, however its path is spelt; the top
        // level's, and a group first made as another's parent, are taken.
        {"[a]\nx=1\n[b]\n[a]\n", "second header"},
        {"[a/b]\n[/a//b/]\n", "second header"},
        {"[a/b]\n[a]\n[]\n[/]\n", nullptr},
        {"[a/./b]\n", "holds \".\" or"},
        // A value needs a name, even after the toolkit trims and unescapes it.
        {"=x\n", "no name"},
        {" \t = x\n", "no name"},
        {"\\ =x\n", "no name"},
        {"\\\\=x\n", nullptr},
        {"\\==x\n", nullptr},
        {"\\=x\n", nullptr},
        {"[a/.]\n", "holds \".\" or"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const wxString problem = ConfigShapeProblem(wxString::FromUTF8(c.text));
        if (c.problem == nullptr)
            EXPECT_TRUE(problem.empty()) << problem;
        else
            EXPECT_NE(problem.Find(c.problem), wxNOT_FOUND) << problem;
    }
}

// Whatever the toolkit writes for the values and keys we store is taken
// again, and reads back as written.
TEST(ConfigShape, TakesWhatTheToolkitWrites)
{
    const wxString values[] = {"\"quoted\"", " padded ",      "\"", "a\"b\"\"c", "back\\slash\\", "\"lead",
                               "trail\"",    "line\nbreak\r", "..", "[x/y]"};
    wxMemoryInputStream none("", 0);
    wxFileConfig written(none);
    for (size_t i = 0; i < std::size(values); ++i)
        written.Write(wxString::Format("F[%zu].F.key%zu", i, i), values[i]);
    written.Write("grp/sub/key", "\"x\"");
    wxStringOutputStream out;
    ASSERT_TRUE(written.Save(out));
    wxString reason;
    const auto read = ParseConfigText(out.GetString(), &reason);
    ASSERT_TRUE(read) << reason << "\n" << out.GetString();
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(read->Read(wxString::Format("F[%zu].F.key%zu", i, i), "?"), values[i]);
    EXPECT_EQ(read->Read("grp/sub/key", "?"), "\"x\"");
}

}  // namespace
}  // namespace fxsuite
