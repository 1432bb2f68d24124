/*
 * Tests the text form and the byte form of a descriptor, by round trips and by refusals. The text
 * tests compare whole messages, so rewording an error in DescriptorFromText means changing the
 * table here. The byte test alters encoded data at fixed offsets and therefore depends on the
 * layout EncodeDescriptor writes.
 */
#include "Descriptor.h"

#include <gtest/gtest.h>

#include "fxplugin.h"

namespace fxhost {
namespace {

// Keeps the text exactly as given. An item meant to equal one read from a file must bring its own
// terminating NUL.
DescriptorItem Text(uint32_t key, const std::string& text)
{
    DescriptorItem i;
    i.key = key;
    i.type = typeText;
    i.text = text;
    return i;
}

DescriptorItem Integer(uint32_t key, int32_t v)
{
    DescriptorItem i;
    i.key = key;
    i.type = typeInteger;
    i.integer = v;
    return i;
}

TEST(DescriptorText, ReadableLinesAndEscapes)
{
    // The lengths 28 and 14 count the final NUL, which a string built from the bare literal would
    // lose. The items would then differ from those read back, since reading adds the NUL.
    Descriptor d = {Integer(keyDialogResult, 5104),
                    Text(FX_FOURCC('p', '0', '0', '0'), std::string("int:qvr3::Fog.slider1val=25\0", 28)),
                    Text(FX_FOURCC('p', '0', '0', '1'), std::string("str:a\\b\nc\xC3\xA9 d\0", 14)),
                    Integer(FX_FOURCC('k', ' ', '\1', 'x'), -7)};
    std::string text = DescriptorToText(d);
    EXPECT_EQ(text,
              "dRes long 5104\n"
              "p000 TEXT int:qvr3::Fog.slider1val=25\n"
              "p001 TEXT str:a\\\\b\\x0Ac\\xC3\\xA9 d\n"
              "k\\x20\\x01x long -7\n");
    Descriptor back;
    std::string error;
    ASSERT_TRUE(DescriptorFromText(text, &back, &error)) << error;
    EXPECT_EQ(back, d);
}

TEST(DescriptorText, MalformedLinesAreRefusedWithTheirNumber)
{
    // The text is a std::string because the UTF-16 cases contain NUL bytes, at which a plain C
    // string would end.
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"dRes long\n", "line 1: expected KEY TYPE VALUE"},
        {"\ndRe long 5\n", "line 2: key is not four characters"},
        {"dRes lng 5\n", "line 1: key dRes: type is not four characters"},
        {"dRes long 99999999999\n",
         "line 1: key dRes: \"99999999999\" is not a whole number (long) from -2147483648 to 2147483647"},
        {"dRes long \n", "line 1: key dRes: \"\" is not a whole number (long) from -2147483648 to 2147483647"},
        {"dRes long 1e9\n", "line 1: key dRes: \"1e9\" is not a whole number (long) from -2147483648 to 2147483647"},
        {"p000 TEXT a\\q\n", "line 1: key p000: bad escape"},
        {"p000 TEXT a\\x4\n", "line 1: key p000: bad escape"},
        {"p000 LIST x\n", "line 1: key p000: unknown type (TEXT or long)"},
        {"p000 TEXT " + std::string(255, 'a') + "\n", "line 1: key p000: text longer than 254 bytes"},
        // Parameter items of a numeric kind hold a number, whole for int:.
        {"p000 TEXT int:a.b=50abc\n",
         "line 1: key p000: \"50abc\" is not a whole number from -2147483648 to 2147483647"},
        {"#\np001 TEXT int:a.b=1e9\n",
         "line 2: key p001: \"1e9\" is not a whole number from -2147483648 to 2147483647"},
        {"p000 TEXT int:a.b=2.5\n", "line 1: key p000: \"2.5\" is not a whole number from -2147483648 to 2147483647"},
        {"p000 TEXT int:a.b=4294967296\n",
         "line 1: key p000: \"4294967296\" is not a whole number from -2147483648 to 2147483647"},
        {"p000 TEXT dbl:a.b=1.5x\n", "line 1: key p000: \"1.5x\" is not a decimal number"},
        {"p000 TEXT dbl:a.b=nan\n", "line 1: key p000: \"nan\" is not a decimal number"},
        // A module reads a text up to its first NUL.
        {"p000 TEXT str:a\\x00b=1\n", "line 1: key p000: the text holds a NUL byte (\\x00)"},
        {"#\np000 TEXT str:a=1\\x00\n", "line 2: key p000: the text holds a NUL byte (\\x00)"},
        // Saved as UTF-16, either byte order: named, not read as keys.
        {std::string("\xFF\xFE"
                     "d\0R\0e\0s\0",
                     10),
         "line 1: the file is UTF-16 text; save it as UTF-8 or plain ASCII"},
        {std::string("\xFE\xFF\0d\0R\0e\0s", 10), "line 1: the file is UTF-16 text; save it as UTF-8 or plain ASCII"},
        // A byte-order mark counts only at the very start.
        {"dRes long 5\n\xEF\xBB\xBFp000 TEXT a\n", "line 2: key is not four characters"},
    };
    for (const Case& c : cases) {
        Descriptor d;
        std::string error;
        EXPECT_FALSE(DescriptorFromText(c.text, &d, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // Numbers as the module writes them, and kinds that hold no number, pass.
    Descriptor d;
    std::vector<int> lines;
    std::string error;
    EXPECT_TRUE(
        DescriptorFromText("p000 TEXT int:a.b=-25\n\np001 TEXT dbl:a.c=1.5e-3\np002 TEXT str:a.d=50abc\n"
                           "p003 TEXT int:a.e=+7\np004 TEXT col:a.f=(1,2,3)\n",
                           &d, &error, &lines))
        << error;
    EXPECT_EQ(lines, (std::vector<int>{1, 3, 4, 5, 6}));
    // A UTF-8 byte-order mark, as some editors save one, is skipped.
    EXPECT_TRUE(
        DescriptorFromText("\xEF\xBB\xBF"
                           "dRes long 5\r\np000 TEXT a\n",
                           &d, &error, &lines))
        << error;
    // The same d and lines held five entries from the call before, so this also shows that both
    // are cleared first. The carriage return of the first line is not part of its value.
    EXPECT_EQ(d, (Descriptor{Integer(keyDialogResult, 5), Text(FX_FOURCC('p', '0', '0', '0'), std::string("a\0", 2))}));
    EXPECT_EQ(lines, (std::vector<int>{1, 2}));
}

// The module's name rides in a comment line, which every reader skips.
TEST(DescriptorText, ARecordingNamesItsModuleInACommentLine)
{
    const Descriptor d = {Integer(FX_FOURCC('p', 'a', 'r', '1'), 120)};
    const std::string text = RecordingText(d, ModuleName("Contrast Only..."));
    EXPECT_EQ(text, "# module: Contrast Only\npar1 long 120\n");
    Descriptor back;
    std::string error;
    ASSERT_TRUE(DescriptorFromText(text, &back, &error)) << error;
    EXPECT_EQ(back, d);
    EXPECT_EQ(RecordedModule(text), "Contrast Only");
    EXPECT_EQ(RecordedModule("# module: Fog\r\ndRes long 1\n"), "Fog");
    // An ordinary comment is not taken for a module name.
    EXPECT_EQ(RecordedModule("# a warm look\npar1 long 120\n"), std::nullopt);
    EXPECT_EQ(ModuleName("A\nB"), "A\\x0AB");
}

TEST(DescriptorBytes, RoundTripAndDamage)
{
    // The text has no NUL here: the byte form stores a length and brings back just what it was
    // given.
    Descriptor d = {Integer(keyDialogResult, 1), Text(FX_FOURCC('p', '0', '0', '0'), "abc")};
    std::string bytes = EncodeDescriptor(d);
    Descriptor back;
    ASSERT_TRUE(DecodeDescriptor(bytes, &back));
    EXPECT_EQ(back, d);
    // Every shorter prefix must fail, even one that ends between items. At 24 bytes the first item
    // is complete, but the count still promises two.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(DecodeDescriptor(bytes.substr(0, cut), &back)) << cut;
    EXPECT_FALSE(DecodeDescriptor(bytes + "x", &back));
    std::string hugeCount = bytes;
    // Bytes 4 to 7 hold the count, low byte first. The two changes turn 2 into 0x7F0000FF, which
    // must be refused from the size of the data before any item is read.
    hugeCount[4] = '\xff';
    hugeCount[7] = '\x7f';
    EXPECT_FALSE(DecodeDescriptor(hugeCount, &back));
    std::string wrongIntSize = EncodeDescriptor({Integer(keyDialogResult, 1)});
    // Offset 16 is the low byte of the first item's length, after 4 bytes each of magic, count,
    // key and type. A length of 3 fits in the data, so only the rule that integers take 4 bytes
    // can refuse it.
    wrongIntSize[16] = 3;
    EXPECT_FALSE(DecodeDescriptor(wrongIntSize, &back));
}

}  // namespace
}  // namespace fxhost
