/*
 * Checks the record reader and writer byte by byte against a fake handle store. Most tests fill a
 * set attached to the fixture's slot, let its destruction write the handle, and then inspect the
 * bytes or read them into a second set. Others build records by hand and pass them straight to
 * ReadRecords, which allows damage that the writer would not produce. The slot is shared by the
 * sets of a test, so the order in which they are destroyed decides what the handle holds. The
 * fixture finally checks that no handle or lock is left over.
 */
#include "DynamicParameters.h"

#include "ByteOrder.h"
#include "testing/FakeHost.h"
#include "testing/RecordingListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace fxsuite {

using namespace ByteOrder;

namespace {

// The slot belongs to the fixture and outlives the sets declared inside a test, which are
// destroyed before TearDown runs.
class HandleRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { fake::HandleStore::Get().Reset(); }
    void TearDown() override
    {
        fake::HandleStore& store = fake::HandleStore::Get();
        // The remaining handle is released first, so that whatever is still live afterwards is a
        // real leak.
        if (slot)
            fake::DisposeHandle(slot);
        EXPECT_TRUE(store.live.empty()) << "handles left behind";
        EXPECT_EQ(store.unbalancedLocks, 0);
        store.Reset();
    }

    // Writes the set into the slot by destroying it, as the host bridge does.
    template <typename Fill>
    void WriteSet(Fill fill)
    {
        // An existing handle is read here before fill runs, so earlier records take part in the
        // next write unless fill replaces them.
        DynamicParametersHostIPM set(&slot, &procs);
        fill(set);
    }

    const std::vector<uint8_t>& Bytes() const { return slot->bytes; }
    // Offsets count from the start of the handle: 0, 4 and 8 are the header, and 12 is the size of
    // the first record.
    uint32_t Field(size_t offset) const { return LoadU32(Bytes().data() + offset); }

    HandleProcs procs = fake::MakeHandleProcs();
    Handle slot = nullptr;
};

// Lowest byte first, so 2048 becomes 0, 8, 0, 0 whatever the byte order of the machine running the
// test.
std::vector<uint8_t> U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// One record as the writer lays it out; reserved bytes as a fresh handle holds them.
std::vector<uint8_t> Record(uint8_t type, const std::string& name, uint8_t bound, const std::vector<uint8_t>& value)
{
    const uint32_t nameLength = uint32_t(name.size() + 1);
    std::vector<uint8_t> nameBytes(name.begin(), name.end());
    nameBytes.push_back(0);
    // The 13 fixed bytes are 4 for the size, 4 for the name length, 4 for type and reserved bytes,
    // and 1 for the bound flag. The flag stands between name and value, so the value begins at 13
    // plus the name length.
    return Cat({U32(13 + nameLength + uint32_t(value.size())),
                U32(nameLength),
                {type, fake::kFreshByte, fake::kFreshByte, fake::kFreshByte},
                nameBytes,
                {bound},
                value});
}

// The name a.b takes 4 bytes with its NUL, so the record has 13 + 4 + 4 = 21 bytes and the handle
// uses 12 + 21 = 33.
TEST_F(HandleRecordsTest, OneIntegerGivesTheDocumentedBytes)
{
    WriteSet([](DynamicParameters& set) { set.SetInt("a.b", 5, false); });
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(Bytes().size(), 2048u);
    const std::vector<uint8_t> expected = Cat({U32(2048), U32(33), U32(1), Record(kParamInt, "a.b", 0, {5, 0, 0, 0})});
    ASSERT_EQ(expected.size(), 33u);
    EXPECT_EQ(std::vector<uint8_t>(Bytes().begin(), Bytes().begin() + 33), expected);
    EXPECT_EQ(Field(12), 21u);
    // Bytes after the used part keep what the handle held.
    EXPECT_EQ(Bytes()[33], fake::kFreshByte);
}

TEST_F(HandleRecordsTest, ValueBytesOfEveryKind)
{
    ControlPoint point(3, wxPoint(10, -20), 50, 200, nullptr);
    // The fractions show that stored values are cut toward zero: 1.9 becomes 1 and -1.9 becomes
    // -1. The 70000 shows that they are not limited to 16 bits.
    point.SetValue(0, 1.9);
    point.SetValue(1, -1.9);
    point.SetValue(2, 70000);
    point.SetTypeIndex(2);
    point.SetReference(ControlPointReference{{300, 2, 3, 4}, {5, 6, 7, 8}, kColorModelLAB});
    const ColorExtValue ext{{1, 2, 3, 4}, {0x1234, 6, 7, 8}, kColorModelCMYK};

    struct Case {
        std::function<std::unique_ptr<ParamObject>()> make;
        std::vector<uint8_t> value;
    };
    // The expected bytes are written out by hand, not produced by the code under test. The plain
    // colour loses its alpha of 40, while the extended colour stores 16-bit channels, so 0x1234
    // appears as 0x34, 0x12, followed by a 32-bit model.
    const Case cases[] = {
        {[] { return std::make_unique<IntParam>(-7); }, {0xF9, 0xFF, 0xFF, 0xFF}},
        {[] { return std::make_unique<BoolParam>(true); }, {1}},
        {[] { return std::make_unique<DoubleParam>(2.5); }, {0, 0, 0, 0, 0, 0, 0x04, 0x40}},
        {[] { return std::make_unique<PointParam>(wxPoint(1, -2)); }, Cat({U32(1), U32(uint32_t(-2))})},
        {[] {
             auto p = std::make_unique<SizeParam>();
             p->SetValue(wxSize(3, 4));
             return p;
         },
         Cat({U32(3), U32(4)})},
        {[] {
             auto p = std::make_unique<RectParam>();
             p->SetValue(wxRect(1, 2, 3, 4));
             return p;
         },
         Cat({U32(1), U32(2), U32(3), U32(4)})},
        {[] { return std::make_unique<ColorParam>(wxColour(10, 20, 30, 40)); }, {10, 20, 30}},
        {[] { return std::make_unique<StringParam>(wxString::FromUTF8("h\xc3\xa9")); }, {'h', 0xC3, 0xA9, 0}},
        {[&] { return std::make_unique<ControlPointParam>(&point); },
         Cat({U32(10), U32(uint32_t(-20)), U32(50), U32(200), U32(3), U32(1), U32(uint32_t(-1)), U32(70000), U32(2),
              U32(300), U32(2), U32(3), U32(4), U32(5), U32(6), U32(7), U32(8), U32(3)})},
        {[&] {
             auto p = std::make_unique<ColorExtParam>();
             p->SetValue(&ext);
             return p;
         },
         {1, 0, 2, 0, 3, 0, 4, 0, 0x34, 0x12, 6, 0, 7, 0, 8, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto param = c.make();
        const int type = param->GetType();
        // From the second case on, attaching first reads the F.v of the case before. The count of
        // 1 checked below shows that AddParam replaced it although the type differs.
        WriteSet([&](DynamicParameters& set) {
            // The parameter is used again after the set has gone, so this relies on AddParam not
            // taking ownership of the pointer.
            set.AddParam("F.v", param.get());
            set.BindListener("F.v", nullptr, 0);
        });
        const std::vector<uint8_t> record = Record(uint8_t(type), "F.v", 1, c.value);
        ASSERT_EQ(Field(4), 12 + record.size()) << type;
        EXPECT_EQ(Field(8), 1u);
        EXPECT_EQ(std::vector<uint8_t>(Bytes().begin() + 12, Bytes().begin() + 12 + long(record.size())), record)
            << "type " << type;
        EXPECT_EQ(param->GetRecordSize("F.v"), record.size());
    }
    // Three values: 13 + L + 72.
    EXPECT_EQ(ControlPointParam(&point).GetRecordSize("F.v"), 13u + 4u + 72u);
}

// With no records the used bytes are the header's 12 and the count is 0, although the set held
// three parameters.
TEST_F(HandleRecordsTest, KindsWithoutRecordsWriteNone)
{
    BitmapImage image;
    WriteSet([&](DynamicParameters& set) {
        set.SetHistogram("F.h", nullptr);
        set.SetLUT("F.l", nullptr);
        set.SetBitmapHandle("F.b", &image);
    });
    EXPECT_EQ(Field(4), 12u);
    EXPECT_EQ(Field(8), 0u);
    // The nines make it visible that a kind without a record still stores a four-byte zero size
    // while it reports 0.
    uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_EQ(HistogramParam().WriteRecord(out, "x"), 0);
    EXPECT_EQ(LoadU32(out), 0u);
    // A null target is answered with an error code instead of a write.
    EXPECT_EQ(IntParam().WriteRecord(nullptr, "x"), -50);
}

TEST_F(HandleRecordsTest, EmptyNameHasLengthOne)
{
    WriteSet([](DynamicParameters& set) { set.SetBool("", true, false); });
    // The record is 13 fixed bytes, 1 for the lone NUL and 1 for the value, which makes 15. The
    // NUL lies at 12 + 12 = 24.
    EXPECT_EQ(Field(12), 15u);
    EXPECT_EQ(Field(16), 1u);
    EXPECT_EQ(Bytes()[24], 0);
}

TEST_F(HandleRecordsTest, HandleSizeFollowsSixteenPlusTheRecords)
{
    // A text record named "s" is 16 + text bytes long.
    struct Case {
        size_t recordBytes;
        int32_t existing;  // 0: none before, so attaching makes one of 2048 bytes
        size_t size;
        int disposals;
    };
    // The pairs sit on both sides of the limit: 2032 + 16 fills 2048 exactly, and one byte more
    // forces a new 4096-byte handle and one disposal.
    const Case cases[] = {
        {2032, 0, 2048, 0},    {2033, 0, 4096, 1},   {2032, 2048, 2048, 0},
        {2033, 2048, 4096, 1}, {100, 8192, 8192, 0},  // never shrunk
    };
    for (const Case& c : cases) {
        // Resetting for each case makes the disposal count belong to that case alone.
        fake::HandleStore::Get().Reset();
        slot = c.existing ? fake::NewHandle(c.existing) : nullptr;
        // An empty handle header reads as no records.
        if (slot)
            std::fill(slot->bytes.begin(), slot->bytes.begin() + 12, 0);
        // The 16 bytes taken off are the 13 fixed ones, 2 for the name with its NUL, and 1 for the
        // NUL that ends the text.
        WriteSet([&](DynamicParameters& set) { set.SetString("s", wxString(size_t(c.recordBytes - 16), 'x'), false); });
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(Bytes().size(), c.size) << c.recordBytes << " " << c.existing;
        EXPECT_EQ(fake::HandleStore::Get().disposals, c.disposals) << c.recordBytes << " " << c.existing;
        EXPECT_EQ(Field(0), c.size);
        EXPECT_EQ(Field(4), 12 + c.recordBytes);
        // Clearing the slot gives the next case a known start and keeps TearDown from disposing of
        // the handle twice.
        fake::DisposeHandle(slot);
        slot = nullptr;
    }
}

TEST_F(HandleRecordsTest, RoundTripKeepsValuesAndBoundFlags)
{
    ControlPoint point(2, wxPoint(5, 6), 70, 150, nullptr);
    point.SetValue(1, 33);
    const ColorExtValue ext{{1, 2, 3, 0}, {4, 5, 6, 0}, kColorModelRGB};
    std::vector<std::unique_ptr<ParamObject>> originals;
    WriteSet([&](DynamicParameters& set) {
        set.SetInt("F.i", -12, false);
        set.SetBool("F.b", true, false);
        set.SetDouble("F.d", 0.1, false);
        set.SetPoint("F.p", wxPoint(-1, 2), false);
        set.SetSizeFromText("F.sz", "(640,480)");
        set.SetRectFromText("F.r", "(1,2,3,4)");
        set.SetColour("F.c", wxColour(7, 8, 9), false);
        set.SetString("F.s", wxString::FromUTF8("gr\xc3\xbc\xc3\x9f"), false);
        ControlPointParam cp(&point);
        set.AddParam("F.cp", &cp);
        ColorExtParam cx;
        cx.SetValue(&ext);
        set.AddParam("F.cx", &cx);
        set.BindListener("F.i", nullptr, 0);
        set.BindListener("F.cp", nullptr, 0);
        // The set is emptied when it is written, so clones are taken while the parameters still
        // exist.
        for (ParamIterator it = set.Begin(); it != set.End(); it.Next())
            originals.push_back(it.Param()->Clone());
    });
    // This set stays attached and writes the same slot again at the end of the test, before
    // TearDown disposes of the handle.
    DynamicParametersHostIPM read(&slot, &procs);
    EXPECT_EQ(read.GetStatus(), 0);
    int n = 0;
    for (ParamIterator it = read.Begin(); it != read.End(); it.Next())
        ++n;
    EXPECT_EQ(n, 10);
    EXPECT_EQ(read.GetIntOrZero("F.i"), -12);
    EXPECT_EQ(read.GetDoubleOrZero("F.d"), 0.1);
    EXPECT_EQ(read.GetStringOrEmpty("F.s"), wxString::FromUTF8("gr\xc3\xbc\xc3\x9f"));
    EXPECT_TRUE(read.GetParam("F.i")->IsBound());
    EXPECT_TRUE(read.GetParam("F.cp")->IsBound());
    EXPECT_FALSE(read.GetParam("F.d")->IsBound());
    // The flag survives the trip but the listener does not, so a bound parameter comes back
    // without one.
    EXPECT_EQ(read.GetParam("F.i")->GetListener(), nullptr);
    const auto& cp = static_cast<const ControlPointParam&>(*read.GetParam("F.cp"));
    EXPECT_EQ(cp.ValueText(), ControlPointParam(&point).ValueText());
    EXPECT_TRUE(cp.GetValue().HasReference());
    EXPECT_EQ(cp.GetValue().GetValue(1), 33.0);
    wxColour colour;
    ASSERT_TRUE(read.GetColour("F.c", &colour));
    // Only three colour bytes are stored, so the alpha returns as 255.
    EXPECT_EQ(colour, wxColour(7, 8, 9, 255));
    for (ParamIterator it = read.Begin(); it != read.End(); it.Next()) {
        // Control points were compared above by text, reference and value.
        if (it.Param()->GetType() == kParamControlPoint)
            continue;
        bool matched = false;
        // Each parameter read has to equal some original; the name serves only to label a failure.
        for (const auto& o : originals)
            matched = matched || o->IsEqual(*it.Param());
        EXPECT_TRUE(matched) << it.Name();
    }
}

TEST_F(HandleRecordsTest, ReadingKeepsMistypedParametersAndCreatesMissingOnes)
{
    WriteSet([](DynamicParameters& set) {
        set.SetInt("F.a", 1, false);
        set.SetInt("F.b", 2, false);
        set.SetHistogram("F.h", nullptr);
    });
    // A set that is not attached can still read a handle, because ReadHandle does not store the
    // slot. Its destruction therefore leaves the handle as it was.
    DynamicParametersHostIPM set;
    set.SetDouble("F.a", 0.5, false);
    set.SetBitmapHandle("F.h", nullptr);
    set.ReadHandle(&slot, &procs);
    // The record for F.a is an integer and the parameter a double, so 0.5 stays. F.b did not exist
    // and is created from its record.
    EXPECT_EQ(set.GetDoubleOrZero("F.a"), 0.5);
    EXPECT_EQ(set.GetIntOrZero("F.b"), 2);
    EXPECT_FALSE(set.GetParam("F.b")->IsBound());
}

TEST_F(HandleRecordsTest, ReadWithNotifyTellsOwnListenerOrWalksUp)
{
    WriteSet([](DynamicParameters& set) {
        set.SetInt("F.own", 5, false);
        set.SetPoint("F.curve.pt", wxPoint(1, 2), false);
    });
    DynamicParametersHostIPM set;
    RecordingListener own, curve;
    set.BindListener("F.own", &own, 0);
    // The point has no binding of its own; its parent F.curve is the nearest bound name above it.
    set.SetInt("F.curve", 0, false);
    set.BindListener("F.curve", &curve, 0);
    set.SetPoint("F.curve.pt", wxPoint(0, 0), false);
    // Working on a copy allows one record to be altered below without touching the handle. Both
    // still agree on the bytes used, which the search loop takes from the slot.
    std::vector<uint8_t> bytes = slot->bytes;
    set.ReadRecords(bytes.data(), bytes.size(), true);
    // F.own was written unbound and takes that flag from its record, so it
    // tells nobody; the unbound point walks up to the curve.
    const std::vector<ListenerCall> expectedCurve = {{"F.curve.pt", kParamPoint, "1,2"}};
    EXPECT_EQ(curve.calls, expectedCurve);
    EXPECT_TRUE(own.calls.empty());

    // A bound record sends to the parameter's own listener.
    set.BindListener("F.own", &own, 0);
    uint8_t* ownRecord = nullptr;
    // Steps from record to record by the stored size and compares the name, which starts 12 bytes
    // into each record.
    for (size_t off = 12; off < bytes.size() && off < Field(4);) {
        if (std::string(reinterpret_cast<char*>(&bytes[off + 12])) == "F.own")
            ownRecord = &bytes[off];
        off += LoadU32(&bytes[off]);
    }
    ASSERT_NE(ownRecord, nullptr);
    // F.own takes 6 bytes with its NUL, so the bound flag is at offset 18. Changing it leaves all
    // sizes valid.
    ownRecord[12 + 6] = 1;
    set.ReadRecords(bytes.data(), bytes.size(), true);
    const std::vector<ListenerCall> expectedOwn = {{"F.own", kParamInt, "5"}};
    EXPECT_EQ(own.calls, expectedOwn);
}

TEST_F(HandleRecordsTest, AttachStatusAndFailures)
{
    DynamicParametersHostIPM noSlot(nullptr, &procs);
    // Either argument missing gives the same status, and such a set has no slot to write to when
    // it is destroyed.
    EXPECT_EQ(noSlot.GetStatus(), -30100);
    DynamicParametersHostIPM noProcs(&slot, nullptr);
    EXPECT_EQ(noProcs.GetStatus(), -30100);

    {
        // Only one allocation fails, so the attach gets no handle but the write at the end of this
        // block can still make one.
        fake::HandleStore::Get().failNewCalls = 1;
        DynamicParametersHostIPM set(&slot, &procs);
        EXPECT_EQ(set.GetStatus(), -108);
        EXPECT_EQ(slot, nullptr);
        set.SetInt("F.i", 3, false);
    }
    // The writer tried again and succeeded.
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(Field(8), 1u);

    {
        DynamicParametersHostIPM set(&slot, &procs);
        EXPECT_EQ(set.GetStatus(), 0);
        set.SetInt("F.i", 99, false);
        // Detaching keeps the values in memory but cuts the link to the slot, so the 99 does not
        // reach the handle.
        set.DetachHandle();
        EXPECT_EQ(set.GetStatus(), -30100);
        EXPECT_EQ(set.GetIntOrZero("F.i"), 99);
    }
    {
        DynamicParametersHostIPM set(&slot, &procs);
        EXPECT_EQ(set.GetIntOrZero("F.i"), 3);  // detached set wrote nothing
        // Locking fails only from here on, after the attach has read the value. The handle is
        // large enough to be kept, so the failed write leaves the 3 in place.
        fake::HandleStore::Get().failLock = true;
        set.SetInt("F.i", 42, false);
    }
    fake::HandleStore::Get().failLock = false;
    DynamicParametersHostIPM set(&slot, &procs);
    EXPECT_EQ(set.GetIntOrZero("F.i"), 3);
    // Without this the set would write the handle once more when the test ends.
    set.DetachHandle();
}

TEST_F(HandleRecordsTest, NewHandleAtAttachIsOfTheInitialSize)
{
    {
        DynamicParametersHostIPM set(&slot, &procs, 4096);
        ASSERT_NE(slot, nullptr);
        EXPECT_EQ(Bytes().size(), 4096u);
    }
    // The empty set needs only 16 bytes, so the writer reuses the handle made at attach instead of
    // allocating another.
    EXPECT_EQ(fake::HandleStore::Get().allocations, 1);
}

// A valid handle: F.a int, F.s text, F.cp control point with two values, F.z int.
std::vector<uint8_t> SampleHandle(const std::vector<std::vector<uint8_t>>& records)
{
    // The first two header fields start as zeros and are filled in once the total length is known.
    std::vector<uint8_t> bytes = Cat({U32(0), U32(0), U32(uint32_t(records.size()))});
    for (const auto& r : records)
        bytes.insert(bytes.end(), r.begin(), r.end());
    const uint32_t used = uint32_t(bytes.size());
    // The 40 filler bytes lie past the bytes used but inside the handle, so a reader that went by
    // the handle size would run into them.
    bytes.resize(used + 40, 0xEE);
    StoreU32(bytes.data(), uint32_t(bytes.size()));
    StoreU32(bytes.data() + 4, used);
    return bytes;
}

const std::vector<uint8_t> kIntA = Record(kParamInt, "F.a", 0, {1, 0, 0, 0});
const std::vector<uint8_t> kIntZ = Record(kParamInt, "F.z", 0, {9, 0, 0, 0});

// Most cases put a sound F.a before one damaged record. F.a must survive and nothing from the
// damage onward may appear, even if sound records follow.
TEST_F(HandleRecordsTest, DamagedHandlesReadOnlyTheSoundRecordsBefore)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<const char*> present;
    };
    std::vector<uint8_t> usedPastEnd = SampleHandle({kIntA, kIntZ});
    // One byte more than the block holds is enough to refuse the whole handle, including its sound
    // records.
    StoreU32(usedPastEnd.data() + 4, uint32_t(usedPastEnd.size() + 1));
    std::vector<uint8_t> hugeCount = SampleHandle({kIntA, kIntZ});
    // Here both records are read, and only the limit of the bytes used ends the loop.
    StoreU32(hugeCount.data() + 8, 0x7fffffff);
    std::vector<uint8_t> negativeCount = SampleHandle({kIntA});
    StoreU32(negativeCount.data() + 8, uint32_t(-1));

    std::vector<uint8_t> sizeTooSmall = kIntZ;
    // This leaves 3 value bytes for an integer that needs 4, one less than its real size of 21.
    StoreU32(sizeTooSmall.data(), 13 + 4 + 3);
    std::vector<uint8_t> sizeHuge = kIntZ;
    // After F.a the offset is 33. In 32 bits, 33 + 0xfffffff0 would wrap to 17 and look valid; the
    // 64-bit sum stays far past the end.
    StoreU32(sizeHuge.data(), 0xfffffff0);
    std::vector<uint8_t> nameHuge = kIntZ;
    StoreU32(nameHuge.data() + 4, 0xfffffffe);
    std::vector<uint8_t> noNul = kIntZ;
    // Offset 15 holds the NUL after F.z, so none of the four name bytes ends the name now.
    noNul[15] = 'x';
    std::vector<uint8_t> zeroName = kIntZ;
    StoreU32(zeroName.data() + 4, 0);
    std::vector<uint8_t> longInt = Record(kParamInt, "F.z", 0, {9, 0, 0, 0, 0});
    std::vector<uint8_t> textNoNul = Record(kParamString, "F.z", 0, {'a', 'b'});
    // These 20 bytes end with a value count of 0; with the 40-byte tail they form the 60 bytes of
    // a control point without values.
    std::vector<uint8_t> cpValues = Cat({U32(0), U32(0), U32(0), U32(200), U32(0)});
    std::vector<uint8_t> cpTail(40, 0);
    std::vector<uint8_t> cpNegative = Record(kParamControlPoint, "F.z", 0, Cat({cpValues, cpTail}));
    // The name takes 4 bytes, so the value starts at 17 and its count is at 33.
    StoreU32(cpNegative.data() + 13 + 4 + 16, uint32_t(-1));
    std::vector<uint8_t> cpTooMany = Record(kParamControlPoint, "F.z", 0, Cat({cpValues, cpTail}));
    // A count of 1000 would need 60 + 4000 value bytes, while the record has 60.
    StoreU32(cpTooMany.data() + 13 + 4 + 16, 1000);
    std::vector<uint8_t> cpGood = Record(kParamControlPoint, "F.cp", 0, Cat({cpValues, cpTail}));

    const Case cases[] = {
        {"sound", SampleHandle({kIntA, cpGood, kIntZ}), {"F.a", "F.cp", "F.z"}},
        {"bytes used past the handle", usedPastEnd, {}},
        {"count past the records", hugeCount, {"F.a", "F.z"}},
        {"negative count", negativeCount, {}},
        {"record size below its parts", SampleHandle({kIntA, sizeTooSmall, kIntA}), {"F.a"}},
        {"record size past bytes used", SampleHandle({kIntA, sizeHuge}), {"F.a"}},
        {"name length past the record", SampleHandle({kIntA, nameHuge}), {"F.a"}},
        {"name without NUL", SampleHandle({kIntA, noNul}), {"F.a"}},
        {"zero name length", SampleHandle({kIntA, zeroName}), {"F.a"}},
        {"integer of five bytes", SampleHandle({kIntA, longInt, cpGood}), {"F.a"}},
        {"text without NUL", SampleHandle({kIntA, textNoNul}), {"F.a"}},
        {"negative value count", SampleHandle({kIntA, cpNegative}), {"F.a"}},
        {"value count past the record", SampleHandle({kIntA, cpTooMany}), {"F.a"}},
        {"header only", Cat({U32(12), U32(12), U32(5)}), {}},
        {"shorter than a header", {1, 2, 3}, {}},
    };
    for (const Case& c : cases) {
        // A fresh set for each case keeps parameters of one case from hiding a failure in the
        // next.
        DynamicParametersHostIPM set;
        // Exactly sized copy, so any read past it is caught.
        std::vector<uint8_t> bytes = c.bytes;
        set.ReadRecords(bytes.data(), bytes.size(), false);
        std::set<std::string> names;
        for (ParamIterator it = set.Begin(); it != set.End(); it.Next())
            names.insert(it.Name().ToStdString());
        EXPECT_EQ(names, std::set<std::string>(c.present.begin(), c.present.end())) << c.what;
    }
}

// These kinds are accepted at any value length and do not stop the read, which is why F.z after
// them must still arrive.
TEST_F(HandleRecordsTest, HistogramAndLookupTableRecordsAreIgnored)
{
    const std::vector<uint8_t> histogram =
        Record(kParamHistogram, "F.h", 1, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xf0, 0x3f});
    const std::vector<uint8_t> lut = Record(kParamLUT, "F.l", 1, Cat({U32(4), U32(8), U32(0xdeadbeef), U32(0)}));
    const std::vector<uint8_t> bitmap = Record(kParamBmpHandle, "F.b", 1, U32(1234));
    std::vector<uint8_t> bytes = SampleHandle({histogram, lut, bitmap, kIntZ});
    DynamicParametersHostIPM set;
    // F.h and F.b exist beforehand while F.l does not, so both updating and creating are covered.
    set.SetHistogram("F.h", nullptr);
    BitmapImage image;
    set.SetBitmapHandle("F.b", &image);
    set.ReadRecords(bytes.data(), bytes.size(), false);
    // The record's value starts with 1, yet the parameter keeps 4 channels.
    EXPECT_EQ(static_cast<HistogramParam*>(set.GetParam("F.h"))->GetValue().channelCount, 4);
    LookupTableData table{0, 8, nullptr};
    ASSERT_TRUE(set.GetLUT("F.l", &table));
    EXPECT_EQ(table.count, 2048);
    // The table was allocated by GetLUT and is the caller's to free.
    delete[] table.data;
    // Starting from a non-null picture shows that the null below was really delivered by the call.
    // The picture set earlier is gone after the read.
    BitmapHandle handle = &image;
    ASSERT_TRUE(set.GetBitmapHandle("F.b", &handle));
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(set.GetIntOrZero("F.z"), 9);

    // The common set makes nothing of them.
    DynamicParametersCommon common;
    common.ReadRecords(bytes.data(), bytes.size(), false);
    EXPECT_EQ(common.GetParam("F.l"), nullptr);
    EXPECT_EQ(common.GetParam("F.b"), nullptr);
    EXPECT_EQ(common.GetIntOrZero("F.z"), 9);
}

}  // namespace

}  // namespace fxsuite
