/*
 * Checks both forms of a descriptor, the readable lines and the encoded bytes, by converting there
 * and back and comparing, then by feeding damaged input that must be refused. The two small
 * builders make the items that the tests compare.
 */
#include "Descriptor.h"

#include <gtest/gtest.h>

#include "fxplugin.h"

namespace fxhost {
namespace {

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
    // The explicit lengths 28 and 14 count the closing zero byte. It does not appear in the
    // expected lines, yet back must equal d, so reading the text has to put it back.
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
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {"dRes long\n", "line 1: expected KEY TYPE VALUE"},
        {"\ndRe long 5\n", "line 2: key is not four characters"},
        {"dRes lng 5\n", "line 1: type is not four characters"},
        {"dRes long 99999999999\n", "line 1: bad integer"},
        {"dRes long \n", "line 1: bad integer"},
        {"p000 TEXT a\\q\n", "line 1: bad escape"},
        {"p000 TEXT a\\x4\n", "line 1: bad escape"},
        {"p000 LIST x\n", "line 1: unknown type (TEXT or long)"},
        {"p000 TEXT " + std::string(255, 'a') + "\n", "line 1: text longer than 254 bytes"},
    };
    for (const Case& c : cases) {
        Descriptor d;
        std::string error;
        EXPECT_FALSE(DescriptorFromText(c.text, &d, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(DescriptorBytes, RoundTripAndDamage)
{
    Descriptor d = {Integer(keyDialogResult, 1), Text(FX_FOURCC('p', '0', '0', '0'), "abc")};
    std::string bytes = EncodeDescriptor(d);
    Descriptor back;
    ASSERT_TRUE(DecodeDescriptor(bytes, &back));
    EXPECT_EQ(back, d);
    // Every proper prefix, the empty one included, has to be refused, as does one surplus byte.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(DecodeDescriptor(bytes.substr(0, cut), &back)) << cut;
    EXPECT_FALSE(DecodeDescriptor(bytes + "x", &back));
    std::string hugeCount = bytes;
    // The patches use fixed offsets 4, 7 and 16, so a change of the encoded layout must move them
    // too.
    hugeCount[4] = '\xff';
    hugeCount[7] = '\x7f';
    EXPECT_FALSE(DecodeDescriptor(hugeCount, &back));
    std::string wrongIntSize = EncodeDescriptor({Integer(keyDialogResult, 1)});
    wrongIntSize[16] = 3;
    EXPECT_FALSE(DecodeDescriptor(wrongIntSize, &back));
}

}  // namespace
}  // namespace fxhost
