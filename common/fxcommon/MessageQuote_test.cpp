/*
 * Checks QuoteForMessage against a table of values and their exact quoted text: control bytes,
 * both treatments of non-ASCII bytes, and the cut at the byte limit.
 */
#include "fxcommon/MessageQuote.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageQuote, ShowsEveryByteOnOneShortLine)
{
    struct Case {
        const char* what;
        // A std::string, so that a value can hold a NUL in its middle.
        std::string value;
        bool escapeNonAscii;
        std::string shown;
    };
    // Exactly kQuotedBytes long, the longest value shown whole; one more byte brings the cut.
    const std::string sixty(60, 'a');
    const Case cases[] = {
        {"plain", "slider1val", false, "\"slider1val\""},
        {"empty", "", false, "\"\""},
        {"NUL and line feed", std::string("a\0b\n", 4), false, "\"a\\x00b\\x0A\""},
        {"UTF-8 kept", "gr\xC3\xBCn", false, "\"gr\xC3\xBCn\""},
        {"ASCII file form", "a\\\xC3\xBC", true, "\"a\\\\\\xC3\\xBC\""},
        {"sixty bytes whole", sixty, false, "\"" + sixty + "\""},
        {"cut after sixty", sixty + "b", false, "\"" + sixty + "\"... (61 bytes)"},
        // Two-byte letters from byte 59 on: the cut goes before the one
        // that byte 60 is inside.
        {"cut before a UTF-8 letter", std::string(59, 'a') + "\xC3\xBC\xC3\xBC", false,
         "\"" + std::string(59, 'a') + "\"... (63 bytes)"},
        {"cut of escaped bytes", std::string(61, '\x01'), true,
         "\"" +
             [] {
                 // The limit counts the value's bytes, not the characters written: 60 bytes of
                 // 0x01 become 240 characters.
                 std::string s;
                 for (int i = 0; i < 60; ++i)
                     s += "\\x01";
                 return s;
             }() +
             "\"... (61 bytes)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fxcommon::QuoteForMessage(c.value, c.escapeNonAscii), c.shown) << c.what;
}

}  // namespace
