// Damaged and random input for every reader of stored parameters: the
// handle records, descriptor items and value texts. The checks are that
// nothing crashes or reads outside its input (the sanitizers watch), and
// that what was read can be written and read again.
#include "DynamicParameters.h"

#include "ByteOrder.h"
#include "DescriptorTextWriter.h"
#include "testing/FakeHost.h"
#include "testing/RecordingListener.h"
#include "testing/RichParams.h"

#include <gtest/gtest.h>

namespace fxsuite {

namespace {

// Fixed-seed linear congruential generator, so every run sees the same input.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : state_(seed) {}
    uint32_t Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return (state_ >> 16) & 0x7fff;
    }
    uint32_t Below(uint32_t n) { return n == 0 ? 0 : (Next() << 15 | Next()) % n; }
    uint8_t Byte() { return uint8_t(Next()); }

private:
    uint32_t state_;
};

std::vector<uint8_t> RichHandleBytes()
{
    fake::HandleStore::Get().Reset();
    HandleProcs procs = fake::MakeHandleProcs();
    Handle slot = nullptr;
    {
        DynamicParametersHostIPM set(&slot, &procs);
        paramtest::FillRich(set, nullptr);
    }
    const uint32_t used = ByteOrder::LoadU32(slot->bytes.data() + 4);
    std::vector<uint8_t> bytes(slot->bytes.begin(), slot->bytes.begin() + used);
    fake::DisposeHandle(slot);
    return bytes;
}

size_t CountParams(DynamicParameters& set)
{
    size_t n = 0;
    for (ParamIterator it = set.Begin(); it != set.End(); it.Next())
        ++n;
    return n;
}

}  // namespace

TEST(ParamFuzz, TruncatedHandlesReadTheCompleteRecordsOnly)
{
    const std::vector<uint8_t> whole = RichHandleBytes();
    const size_t records = ByteOrder::LoadU32(whole.data() + 8);
    ASSERT_EQ(records, 11u);  // every kind but histogram and lookup table, and the bound "F"
    size_t previous = 0;
    for (size_t length = 0; length <= whole.size(); ++length) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(length));
        // With the header as written, bytes used lie past a cut handle: nothing is read.
        {
            DynamicParametersHostIPM set;
            set.ReadRecords(cut.data(), cut.size(), false);
            EXPECT_EQ(CountParams(set), length == whole.size() ? records : 0u) << length;
        }
        // With bytes used cut too, every record that still fits is read.
        if (length >= 12) {
            ByteOrder::StoreU32(cut.data() + 4, uint32_t(length));
            DynamicParametersHostIPM set;
            set.ReadRecords(cut.data(), cut.size(), false);
            const size_t n = CountParams(set);
            EXPECT_GE(n, previous) << length;
            previous = n;
        }
    }
    EXPECT_EQ(previous, records);
}

TEST(ParamFuzz, RandomAndMutatedHandles)
{
    fake::HandleStore::Get().Reset();
    HandleProcs procs = fake::MakeHandleProcs();
    const std::vector<uint8_t> whole = RichHandleBytes();
    Lcg rng(12345);
    RecordingListener listener;
    for (int round = 0; round < 4000; ++round) {
        std::vector<uint8_t> bytes;
        switch (round % 3) {
        case 0: {  // pure noise with a plausible header
            bytes.resize(rng.Below(300));
            for (uint8_t& b : bytes)
                b = rng.Byte();
            if (bytes.size() >= 12) {
                ByteOrder::StoreU32(bytes.data() + 4, 12 + rng.Below(uint32_t(bytes.size()) - 11));
                ByteOrder::StoreU32(bytes.data() + 8, rng.Below(6));
            }
            break;
        }
        default: {  // a sound handle with a few bytes changed
            bytes = whole;
            const uint32_t changes = 1 + rng.Below(4);
            for (uint32_t k = 0; k < changes; ++k) {
                const size_t at = rng.Below(uint32_t(bytes.size()));
                bytes[at] = (round % 3 == 1) ? rng.Byte() : uint8_t(bytes[at] ^ (1u << rng.Below(8)));
            }
            break;
        }
        }
        DynamicParametersHostIPM set;
        paramtest::FillRich(set, &listener);
        set.ReadRecords(bytes.data(), bytes.size(), rng.Below(2) == 1);

        // Whatever was read writes a handle that reads back to the same names.
        Handle slot = fake::HandleWith(bytes);
        std::vector<wxString> names;
        {
            DynamicParametersHostIPM written(&slot, &procs);
            for (ParamIterator it = set.Begin(); it != set.End(); it.Next()) {
                written.AddParam(it.Name(), it.Param());
                names.push_back(it.Name());
            }
        }
        DynamicParametersHostIPM reread(&slot, &procs);
        for (const wxString& name : names) {
            const int type = set.GetParam(name)->GetType();
            if (type == kParamHistogram || type == kParamLUT || type == kParamBmpHandle)
                continue;
            ASSERT_NE(reread.GetParam(name), nullptr) << round << " " << name;
        }
        reread.DetachHandle();
        fake::DisposeHandle(slot);
        listener.calls.clear();
    }
    EXPECT_TRUE(fake::HandleStore::Get().live.empty());
    EXPECT_EQ(fake::HandleStore::Get().unbalancedLocks, 0);
}

TEST(ParamFuzz, RandomValueTextsAndDescriptorItems)
{
    static const char* const kPieces[] = {"(",        ")",     ",",          ",",          "-",
                                          "+",        " ",     "0",          "7",          "42",
                                          "65536",    "-1",    "2147483647", "2147483648", "99999999999999999999",
                                          "1e308",    "1e999", "nan",        "inf",        "0x1p3",
                                          "RGB",      "CMYK",  "Gray",       "LAB",        "=",
                                          "\xc3\xa9", "\xff",  "\xc3",       "a"};
    static const char* const kPrefixes[] = {
        "int:", "dbl:", "str:", "col:", "colx:", "rect:", "bool:", "pt:", "sz:", "cp:", "", "in", "colx"};
    Lcg rng(777);
    DynamicParametersHostIPM set;
    RecordingListener listener;
    paramtest::FillRich(set, &listener);
    ReadDescriptorProcs readProcs = fake::MakeReadProcs();
    WriteDescriptorProcs writeProcs = fake::MakeWriteProcs();
    fake::DescriptorStore::Get().Reset();

    for (int round = 0; round < 3000; ++round) {
        std::string value;
        const uint32_t pieces = rng.Below(24);
        for (uint32_t k = 0; k < pieces; ++k)
            value += kPieces[rng.Below(sizeof kPieces / sizeof *kPieces)];
        static const char* const kNames[] = {"F.i", "F.b", "F.d",  "F.p", "F.sz",  "F.r", "F.c",
                                             "F.s", "F.x", "F.cp", "F.h", "F.new", "F.l"};
        const std::string name = kNames[rng.Below(sizeof kNames / sizeof *kNames)];

        // Straight into the value parsers of every kind.
        for (ParamIterator it = set.Begin(); it != set.End(); it.Next())
            it.Param()->SetFromString(wxString::FromUTF8(value.data(), value.size()), rng.Below(2) == 1);

        // As a descriptor item, with a length byte that may lie.
        std::string text = std::string(kPrefixes[rng.Below(sizeof kPrefixes / sizeof *kPrefixes)]) + name + "=" + value;
        FxDescriptorRecord descriptor;
        FakeDescriptorItem item =
            fake::TextItem(DescriptorTextWriter::KeyFor(int(rng.Below(2000))), text.substr(0, 254));
        if (rng.Below(4) == 0) {
            item.pascal.resize(256);
            for (size_t k = 1 + text.size(); k < item.pascal.size(); ++k)
                item.pascal[k] = rng.Byte();
            item.pascal[0] = uint8_t(rng.Below(256));
        }
        descriptor.items.push_back(item);
        PIDescriptorParameters parameters{0, 0, 0, &descriptor, &writeProcs, &readProcs};
        set.ReadDescriptor(&parameters);
    }

    // What the readers left writes out and reads back into a fresh set.
    DescriptorTextWriter writer(&writeProcs, nullptr);
    writer.Open();
    set.WriteDescriptor(writer, true);
    FxDescriptorRecord* written = writer.Close();
    DynamicParametersCommon back;
    PIDescriptorParameters parameters{0, 0, 0, written, &writeProcs, &readProcs};
    back.ReadDescriptor(&parameters);
    for (ParamIterator it = back.Begin(); it != back.End(); it.Next())
        EXPECT_NE(set.GetParam(it.Name()), nullptr) << it.Name();
    EXPECT_EQ(fake::DescriptorStore::Get().openReads, 0);
    fake::DescriptorStore::Get().Reset();
}

}  // namespace fxsuite
