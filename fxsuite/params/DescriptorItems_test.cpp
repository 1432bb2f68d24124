/*
 * Runs parameter sets against a fake scripting descriptor and checks the raw items, their keys and
 * lengths, and what reading them back leaves in a set. Write puts one integer ahead of the
 * parameters, so parameter item N sits at items[N + 1] of the record it returns. Read wraps such a
 * record, or one filled by hand, in the host's parameter block and applies it to a set. The fake
 * store is shared between tests, so the fixture resets it before and after each one.
 */
#include "DynamicParameters.h"

#include "DescriptorTextReader.h"
#include "DescriptorTextWriter.h"
#include "testing/FakeHost.h"
#include "testing/RecordingListener.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <set>

namespace fxsuite {

namespace {

class DescriptorTest : public ::testing::Test {
protected:
    void SetUp() override { fake::DescriptorStore::Get().Reset(); }
    void TearDown() override
    {
        // Checked ahead of Reset, so a descriptor left open is reported against the test that
        // opened it.
        EXPECT_EQ(fake::DescriptorStore::Get().openReads, 0);
        EXPECT_EQ(fake::DescriptorStore::Get().openWrites, 0);
        fake::DescriptorStore::Get().Reset();
    }

    // Writes the set as the host bridge does: own integer first, bound parameters after.
    FxDescriptorRecord* Write(DynamicParameters& set, bool all = false)
    {
        DescriptorTextWriter writer(&writeProcs, nullptr);
        writer.Open();
        // This item has a fixed key of its own and takes no number from the parameter series: the
        // first parameter still gets "p000".
        writer.PutInteger(keyDialogResult, 5100);
        set.WriteDescriptor(writer, all);
        return writer.Close();
    }

    void Read(DynamicParameters& set, FxDescriptorRecord* descriptor)
    {
        // The write procs only fill their slot in the block; the walk uses the read procs alone.
        PIDescriptorParameters parameters{0, 0, 0, descriptor, &writeProcs, &readProcs};
        set.ReadDescriptor(&parameters);
    }

    static std::string KeyText(DescriptorKeyID key)
    {
        // A key packs four characters with the first in the highest byte, so 0x70303030 reads
        // "p000".
        return {char(key >> 24), char(key >> 16), char(key >> 8), char(key)};
    }

    // Members rather than locals, because the writer and the parameter block are given their
    // addresses.
    WriteDescriptorProcs writeProcs = fake::MakeWriteProcs();
    ReadDescriptorProcs readProcs = fake::MakeReadProcs();
};

TEST_F(DescriptorTest, KeySequence)
{
    const struct {
        int n;
        const char* key;
    } cases[] = {{0, "p000"}, {7, "p007"}, {42, "p042"}, {999, "p999"}, {1000, "P000"}, {1001, "P001"}, {1999, "P999"}};
    // Three decimal digits follow the letter: 'p' covers 0 to 999, then 'P' starts again at 000
    // for 1000 to 1999. Numbers outside that range give key 0.
    for (const auto& c : cases)
        EXPECT_EQ(KeyText(DescriptorTextWriter::KeyFor(c.n)), c.key) << c.n;
    EXPECT_EQ(DescriptorTextWriter::KeyFor(2000), 0u);
    EXPECT_EQ(DescriptorTextWriter::KeyFor(-1), 0u);
    EXPECT_EQ(DescriptorTextWriter::KeyFor(0), 0x70303030u);
}

TEST_F(DescriptorTest, ItemTextOfEveryPrefix)
{
    DynamicParametersCommon set;
    ControlPoint point(0, wxPoint(1, 2), 3, 200, nullptr);
    ControlPointParam cp(&point);
    set.AddParam("F.cp", &cp);
    // The gray model has one component, so the expected text ends after "Gray,4" and leaves out
    // the three zeros.
    const ColorExtValue ext{{1, 2, 3, 0}, {4, 0, 0, 0}, kColorModelGray};
    ColorExtParam cx;
    cx.SetValue(&ext);
    set.AddParam("F.cx", &cx);
    set.SetInt("F.x", -7, false);
    set.SetBool("F.b", true, false);
    set.SetDouble("F.d", 2.5, false);
    set.SetPoint("F.p", wxPoint(3, -4), false);
    set.SetSizeFromText("F.sz", "(5,6)");
    set.SetRectFromText("F.r", "(1,2,3,4)");
    set.SetColour("F.c", wxColour(300 & 0xff, 2, 3), false);
    // A two-byte character and an equals sign in the value: both must be written as they are,
    // without escaping.
    set.SetString("F.s", wxString::FromUTF8("caf\xc3\xa9=1"), false);
    // These three kinds have no text form. Of the thirteen parameters ten are written, which with
    // the leading integer makes the eleven items expected below.
    set.SetHistogram("F.h", nullptr);
    set.SetLUT("F.l", nullptr);
    set.SetBitmapHandle("F.bmp", nullptr);

    FxDescriptorRecord* d = Write(set, true);
    // Collected in a set, so the test fixes which texts appear but not the order in which the
    // parameters are walked.
    std::set<std::string> texts;
    ASSERT_EQ(d->items.size(), 11u);
    EXPECT_EQ(d->items[0].key, uint32_t(keyDialogResult));
    EXPECT_EQ(d->items[0].integer, 5100);
    for (size_t i = 1; i < d->items.size(); ++i) {
        const FakeDescriptorItem& item = d->items[i];
        EXPECT_EQ(item.type, uint32_t(typeText));
        // Keys must run without gaps, so the kinds that write nothing may not use up a number.
        EXPECT_EQ(KeyText(item.key), KeyText(DescriptorTextWriter::KeyFor(int(i - 1))));
        // Length byte counts the text and its NUL.
        ASSERT_GE(item.pascal.size(), 2u);
        EXPECT_EQ(item.pascal[0], item.pascal.size() - 1);
        EXPECT_EQ(item.pascal.back(), 0);
        texts.insert(fake::ItemText(item));
    }
    const std::set<std::string> expected = {
        "int:F.x=-7",
        "bool:F.b=true",
        "dbl:F.d=2.5000",
        "pt:F.p=(3,-4)",
        "sz:F.sz=(5,6)",
        "rect:F.r=(1,2,3,4)",
        "col:F.c=(44,2,3)",
        "str:F.s=caf\xc3\xa9=1",
        "cp:F.cp=-1,(1,2),3,200,0,0,(0,0,0),(0,0,0,0)",
        "colx:F.cx=1,2,3,Gray,4",
    };
    EXPECT_EQ(texts, expected);
}

TEST_F(DescriptorTest, FirstBoundIntegerHasLengthByteEleven)
{
    DynamicParametersCommon set;
    set.SetInt("F.x", -7, false);
    // Binding with a null listener is enough to mark the parameter as bound, which is what makes
    // it recorded when all is false.
    set.BindListener("F.x", nullptr, 0);
    FxDescriptorRecord* d = Write(set);
    ASSERT_EQ(d->items.size(), 2u);
    // "int:F.x=-7" is ten characters; the closing NUL makes the length eleven.
    const std::vector<uint8_t> expected = {11, 'i', 'n', 't', ':', 'F', '.', 'x', '=', '-', '7', 0};
    EXPECT_EQ(d->items[1].pascal, expected);
    EXPECT_EQ(KeyText(d->items[1].key), "p000");
}

TEST_F(DescriptorTest, OnlyBoundParametersUnlessAll)
{
    DynamicParametersCommon set;
    set.SetInt("F.bound", 1, false);
    set.SetInt("F.loose", 2, false);
    set.BindListener("F.bound", nullptr, 0);
    FxDescriptorRecord* d = Write(set);
    ASSERT_EQ(d->items.size(), 2u);
    EXPECT_EQ(fake::ItemText(d->items[1]), "int:F.bound=1");
    // With all set, the loose parameter joins in: the integer and two parameters make three items.
    EXPECT_EQ(Write(set, true)->items.size(), 3u);
}

TEST_F(DescriptorTest, BoundFlagFromAnEarlierCallIsRecorded)
{
    fake::HandleStore::Get().Reset();
    HandleProcs procs = fake::MakeHandleProcs();
    Handle slot = nullptr;
    {
        // The two sets live in separate scopes, so the first is gone before the second is built
        // and the slot is all that links them.
        DynamicParametersHostIPM first(&slot, &procs);
        first.SetInt("F.x", 4, false);
        first.BindListener("F.x", nullptr, 0);
        first.SetInt("F.y", 5, false);
    }
    {
        DynamicParametersHostIPM second(&slot, &procs);
        // The second set binds nothing itself. F.x is written only because its bound flag came
        // along through the handle, and F.y stays out because it was never bound.
        FxDescriptorRecord* d = Write(second);
        ASSERT_EQ(d->items.size(), 2u);
        EXPECT_EQ(fake::ItemText(d->items[1]), "int:F.x=4");
    }
    // The handle is released after both sets are gone; the check then shows that neither left
    // another one alive.
    fake::DisposeHandle(slot);
    EXPECT_TRUE(fake::HandleStore::Get().live.empty());
}

TEST_F(DescriptorTest, ItemsTooLongAreLeftOutWithoutUsingAKey)
{
    const wxString longName = "F." + wxString(245, 'n');  // "int:" + 247 + "=" = 252 bytes
    DescriptorTextWriter writer(&writeProcs, nullptr);
    writer.Open();
    writer.PutInt(longName, 1);                 // 253 bytes of text: fits (length byte 254)
    writer.PutInt(longName, 12);                // 254 bytes: left out
    writer.PutText("F.s", wxString(250, 's'));  // "str:F.s=" + 250: left out
    PointParam point(wxPoint(1, 2));
    // "pt:" with 247 name bytes and "=(1,2)" comes to 256 bytes, past the 253 that fit, so the
    // call reports -50. The short name right after succeeds with the same writer, so a refusal
    // does not spoil it.
    EXPECT_EQ(point.WriteDescriptorText(writer, longName), -50);
    EXPECT_EQ(point.WriteDescriptorText(writer, "F.p"), 0);
    // A multi-byte name counts in UTF-8 bytes.
    wxString wide;
    // 125 characters of two bytes each make a 250-byte name. Counted in characters the item would
    // be 137 long and fit; counted in bytes it is 262 and must be refused.
    for (int i = 0; i < 125; ++i)
        wide += wxUniChar(0xe9);
    EXPECT_EQ(ColorParam(wxColour(1, 2, 3)).WriteDescriptorText(writer, wide), -50);
    FxDescriptorRecord* d = writer.Close();
    ASSERT_EQ(d->items.size(), 2u);
    EXPECT_EQ(d->items[0].pascal[0], 254);
    // The second item kept gets the second key, so the four refused in between used none.
    EXPECT_EQ(KeyText(d->items[1].key), "p001");
    EXPECT_EQ(fake::ItemText(d->items[1]), "pt:F.p=(1,2)");
}

TEST_F(DescriptorTest, TwoThousandItemsAtMost)
{
    DynamicParametersCommon set;
    // Five more than there are keys; the surplus must be dropped rather than given a repeated or
    // zero key.
    for (int i = 0; i < 2005; ++i) {
        const wxString name = wxString::Format("F.p%d", i);
        set.SetInt(name, i, false);
        set.BindListener(name, nullptr, 0);
    }
    FxDescriptorRecord* d = Write(set);
    ASSERT_EQ(d->items.size(), 2001u);
    // Index 1000 is parameter number 999, as the integer holds index 0; the change from 'p' to 'P'
    // falls right after it.
    EXPECT_EQ(KeyText(d->items[1000].key), "p999");
    EXPECT_EQ(KeyText(d->items[1001].key), "P000");
    EXPECT_EQ(KeyText(d->items[2000].key), "P999");
    std::set<DescriptorKeyID> keys;
    for (const auto& item : d->items)
        keys.insert(item.key);
    // Two thousand parameter keys and the integer's own, with none used twice.
    EXPECT_EQ(keys.size(), 2001u);
}

TEST_F(DescriptorTest, ReaderAppliesItemsByPrefix)
{
    FxDescriptorRecord d;
    const DescriptorKeyID p = DescriptorTextWriter::KeyFor(0);
    // Most items share one key on purpose: the reader looks only at the key's first character, and
    // the name and kind come from the text. The last rows each break one condition: the key's
    // letter, the item type, the colon, the prefix or the equals sign.
    const struct {
        std::string text;
        DescriptorKeyID key;
        DescType type;
    } items[] = {
        {"int:F.i=12abc", p, typeText},
        {"int:F.none=abc", p, typeText},
        {"int:F.big=99999999999", p, typeText},
        {"int:F.neg= -99999999999", p, typeText},
        {"dbl:F.d=2.5000", p, typeText},
        {"dbl:F.huge=1e999", p, typeText},
        {"bool:F.b1=true", p, typeText},
        {"bool:F.b2=yes", p, typeText},
        {"bool:F.b3=TRUE", p, typeText},
        {"str:F.s=a=b", p, typeText},
        {"col:F.c=(1,2,3)", p, typeText},
        {"colx:F.x=1,2,3,Gray,4", p, typeText},
        {"rect:F.r=(1,2,3,4)", p, typeText},
        {"pt:F.p=(5,6)", DescriptorTextWriter::KeyFor(1999), typeText},
        {"sz:F.sz=(7,8)", p, typeText},
        {"cp:F.cp=garbage", p, typeText},
        {"int:F.q=1", FX_FOURCC('q', '0', '0', '0'), typeText},
        {"int:F.t=1", p, typeInteger},
        {"int F.n=1", p, typeText},
        {"nope:F.u=1", p, typeText},
        {"int:F.noequals", p, typeText},
    };
    for (const auto& item : items)
        d.items.push_back(fake::TextItem(item.key, item.text, item.type));
    DynamicParametersCommon set;
    Read(set, &d);

    EXPECT_EQ(set.GetIntOrZero("F.i"), 12);
    // Without a leading number nothing is set, so the parameter is not even created.
    EXPECT_EQ(set.GetParam("F.none"), nullptr);
    // Numbers out of range stop at the nearest limit instead of wrapping or being refused, and the
    // space before the minus sign is skipped.
    EXPECT_EQ(set.GetIntOrZero("F.big"), INT_MAX);
    EXPECT_EQ(set.GetIntOrZero("F.neg"), INT_MIN);
    EXPECT_EQ(set.GetDoubleOrZero("F.d"), 2.5);
    EXPECT_EQ(set.GetDoubleOrZero("F.huge"), DBL_MAX);
    bool b = false;
    EXPECT_TRUE(set.GetBool("F.b1", &b) && b);
    EXPECT_TRUE(set.GetBool("F.b2", &b) && b);
    // Case matters: "true" and "yes" count as true, while "TRUE" is stored as false rather than
    // ignored.
    EXPECT_TRUE(set.GetBool("F.b3", &b) && !b);
    EXPECT_EQ(set.GetStringOrEmpty("F.s"), "a=b");
    EXPECT_EQ(set.GetPointOrZero("F.p"), wxPoint(5, 6));
    wxColour c;
    EXPECT_TRUE(set.GetColour("F.c", &c));
    EXPECT_EQ(c, wxColour(1, 2, 3));
    // Existence is all that is asked here. F.cp is among them although its text was garbage: the
    // parameter is still created.
    for (const char* name : {"F.x", "F.r", "F.sz", "F.cp"})
        EXPECT_NE(set.GetParam(name), nullptr) << name;
    EXPECT_EQ(set.GetParam("F.x")->GetType(), kParamColorExt);
    for (const char* name : {"F.q", "F.t", "F.n", "F.u", "F.noequals", "F.none"})
        EXPECT_EQ(set.GetParam(name), nullptr) << name;
    // Reading does not bind, so these parameters would not be written again unless all is set.
    for (ParamIterator it = set.Begin(); it != set.End(); it.Next())
        EXPECT_FALSE(it.Param()->IsBound()) << it.Name();
}

TEST_F(DescriptorTest, ReaderNeverNotifiesAndLeavesOtherTypes)
{
    FxDescriptorRecord d;
    d.items.push_back(fake::TextItem(DescriptorTextWriter::KeyFor(0), "int:F.i=5"));
    // F.d already exists as a double and F.c below as a plain colour. An item of another kind must
    // leave both the type and the value alone.
    d.items.push_back(fake::TextItem(DescriptorTextWriter::KeyFor(1), "pt:F.d=(1,2)"));
    d.items.push_back(fake::TextItem(DescriptorTextWriter::KeyFor(2), "colx:F.c=(1,2,3)"));
    DynamicParametersCommon set;
    RecordingListener listener;
    set.SetInt("F.i", 0, false);
    set.BindListener("F.i", &listener, 0);
    set.SetDouble("F.d", 0.5, false);
    set.SetColour("F.c", wxColour(9, 9, 9), false);
    Read(set, &d);
    EXPECT_EQ(set.GetIntOrZero("F.i"), 5);
    // The value did change from 0 to 5, so a listener call would have been due had the reader not
    // suppressed it.
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(set.GetDoubleOrZero("F.d"), 0.5);
    wxColour c;
    set.GetColour("F.c", &c);
    EXPECT_EQ(c, wxColour(9, 9, 9));
}

TEST_F(DescriptorTest, BaseSetIgnoresEveryItem)
{
    FxDescriptorRecord d;
    d.items.push_back(fake::TextItem(DescriptorTextWriter::KeyFor(0), "int:F.i=5"));
    // The walk still visits the key, but the base class does nothing with it; only the common set
    // parses items.
    DynamicParameters set;
    Read(set, &d);
    EXPECT_TRUE(set.Begin() == set.End());
    // No descriptor or no procs: nothing happens.
    DynamicParametersCommon common;
    common.ReadDescriptor(nullptr);
    PIDescriptorParameters noProcs{0, 0, 0, &d, nullptr, nullptr};
    common.ReadDescriptor(&noProcs);
    EXPECT_TRUE(common.Begin() == common.End());
}

// The text ends at its first NUL; the reader says when bytes followed it,
// so a host's item cut there is not taken for a whole one.
TEST_F(DescriptorTest, ItemTextTellsWhatANulCutOff)
{
    const struct {
        // Lengths are passed explicitly because a string built from a bare literal would end at
        // its first NUL. The last literal is split since "\02" would be read as a single octal
        // escape.
        std::string text;
        const char* kept;
        bool cut;
    } cases[] = {
        {"int:F.x=12", "int:F.x=12", false},
        {std::string("int:F.x=12\0\0", 12), "int:F.x=12", false},
        {std::string("int:F.sl\0ider=12", 17), "int:F.sl", true},
        {std::string("int:F.x=1\0"
                     "2",
                     11),
         "int:F.x=1", true},
    };
    for (const auto& c : cases) {
        FxDescriptorRecord d;
        d.items.push_back(fake::TextItem(DescriptorTextWriter::KeyFor(0), c.text));
        PIDescriptorParameters parameters{0, 0, 0, &d, &writeProcs, &readProcs};
        int seen = 0;
        ForEachDescriptorKey(&parameters, [&](ReadDescriptorProcs* procs, PIReadDescriptor token, DescriptorKeyID key,
                                              DescType type, int32_t) {
            // Starts as the opposite of the expected answer, so a reader that never sets the flag
            // fails.
            bool cut = !c.cut;
            EXPECT_EQ(ReadDescriptorItemText(procs, token, key, type, &cut), c.kept);
            EXPECT_EQ(cut, c.cut) << c.kept;
            ++seen;
        });
        // Guards against an empty walk, in which none of the checks inside the visitor would have
        // run.
        EXPECT_EQ(seen, 1);
    }
}

TEST_F(DescriptorTest, RoundTripThroughTheDescriptor)
{
    DynamicParametersCommon set;
    ControlPoint point(2, wxPoint(100, 200), 30, 200, nullptr);
    point.SetValue(0, 12);
    point.SetReference(ControlPointReference{{10, 20, 30, 0}, {1, 2, 3, 4}, kColorModelCMYK});
    ControlPointParam cp(&point);
    set.AddParam("F.cp", &cp);
    set.SetInt("F.i", 3, false);
    // Doubles are written with four decimals, so the value is one that survives them exactly.
    set.SetDouble("F.d", 0.25, false);
    set.SetString("F.s", wxString::FromUTF8("\xe2\x82\xac"), false);
    set.SetColour("F.c", wxColour(1, 2, 3), false);
    set.SetPoint("F.p", wxPoint(-5, 5), false);
    set.SetBool("F.b", false, false);
    FxDescriptorRecord* d = Write(set, true);

    DynamicParametersCommon back;
    Read(back, d);
    // Walks the source set, so a parameter lost on the way is reported by its name.
    for (ParamIterator it = set.Begin(); it != set.End(); it.Next()) {
        ParamObject* copy = back.GetParam(it.Name());
        ASSERT_NE(copy, nullptr) << it.Name();
        // Control points are compared through their text, the form in which the descriptor carried
        // them.
        if (it.Param()->GetType() == kParamControlPoint)
            EXPECT_EQ(static_cast<ControlPointParam*>(copy)->ValueText(), cp.ValueText());
        else
            EXPECT_TRUE(copy->IsEqual(*it.Param())) << it.Name();
    }
}

}  // namespace

}  // namespace fxsuite
