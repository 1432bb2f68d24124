/*
 * Checks mask matching, integer parsing and line splitting against tables of inputs and expected
 * results.
 */
#include "AsciiText.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

// The empty name matches "*" because a star may stand for nothing; "README" matches "*.*" only
// through the second try without ".*".
TEST(AsciiText, MasksMatchLikeWindows)
{
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"Effect.8BF", "*.8bf", true}, {"effect.8bf.bak", "*.8bf", false},
        {"a.8bf", "?.8bf", true},      {"ab.8bf", "?.8bf", false},
        {"README", "*.*", true},       {"x.y", "*.*", true},
        {"anything", "*", true},       {"", "*", true},
        {"abc", "a*c*", true},         {"aXbXc", "a*b*c", true},
        {"abd", "a*c", false},         {"setup.ini", "SETUP.INI", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

// None of the texts has the value 99, so a result of 99 shows that the fallback was taken. The
// entries near 2147483647 pin both ends of the range.
TEST(AsciiText, IntegersFillTheTextAndFit32Bits)
{
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"640", 640},
        {"-12", -12},
        {"+7", 7},
        {"", 99},
        {"12px", 99},
        {" 12", 99},
        {"-", 99},
        {"2147483647", 2147483647},
        {"2147483648", 99},
        {"-2147483648", INT32_MIN},
        {"99999999999999999999", 99},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseIntOr(c.text, 99), c.expected) << c.text;
}

// An empty line in the middle is kept; only the final break adds nothing.
TEST(AsciiText, LinesSplitAtEveryLineBreakKind)
{
    EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace setup
