/*
 * Checks that a snapshot stores either every value or none, against a fake host whose functions
 * answer from static state. The fixture wires the fake functions into a suite, the suite into a
 * host record and the record into the HostAccess that the tests read through. The read counter
 * shows whether reading stopped at the first failure.
 */
#include "ParameterSnapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace qvr3 {
namespace {

// A parameter suite over a map; a failed read scribbles on its output, as
// a host may.
struct FakeParameters {
    // Static because the suite's functions are static and get no fixture object; SetUp resets all
    // three, so no test sees the state another one left.
    static inline std::map<std::string, int32_t> ints;
    static inline bool attached = true;
    static inline int reads = 0;

    static int32_t GetInt(const IPMHostInterface*, const char* key, int32_t* out)
    {
        ++reads;
        *out = -999;
        if (!attached)
            return 2;
        auto it = ints.find(key);
        if (it == ints.end())
            return 16;
        *out = it->second;
        return 0;
    }
    static int32_t GetColour(const IPMHostInterface*, const char* key, double out[3])
    {
        ++reads;
        out[0] = out[1] = out[2] = -1.0;
        if (std::strcmp(key, "colour") != 0)
            return 16;
        out[0] = 0.25;
        out[1] = 0.5;
        out[2] = 1.0;
        return 0;
    }
    static int32_t GetPoint(const IPMHostInterface*, const char* key, int32_t out[2])
    {
        ++reads;
        out[0] = out[1] = -999;
        if (std::strcmp(key, "positionPicker") != 0)
            return 16;
        out[0] = 640;
        out[1] = -12;
        return 0;
    }
};

class ParameterSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeParameters::ints = {{"a", 1}, {"b", 2}, {"c", 3}};
        FakeParameters::attached = true;
        FakeParameters::reads = 0;
        suite.getInt = FakeParameters::GetInt;
        suite.getColour = FakeParameters::GetColour;
        suite.getPoint = FakeParameters::GetPoint;
        record.parameterSuite = &suite;
    }

    IPMParameterSuite suite{};
    IPMHostInterface record{};
    // Declared after record, whose address it takes.
    HostAccess host{&record};
};

TEST_F(ParameterSnapshotTest, CommitsEveryValueWhenAllReadsSucceed)
{
    int32_t a = 0, b = 0, c = 0;
    double colour[3] = {};
    EXPECT_EQ(ParameterSnapshot(host).Int("a", &a).Colour("colour", colour).Int("b", &b).Int("c", &c).Commit(), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(colour[1], 0.5);

    int32_t point[2] = {1, 2};
    EXPECT_EQ(ParameterSnapshot(host).Point("positionPicker", point).Int("a", &a).Commit(), 0);
    EXPECT_EQ(point[0], 640);
    EXPECT_EQ(point[1], -12);
}

TEST_F(ParameterSnapshotTest, AFailedReadLeavesEveryMemberAndStopsReading)
{
    // The count includes the failed read: with "b" missing, "a" and "b" are asked for and "c" is
    // not, which makes 2.
    const struct {
        const char* missing;  // removed from the set
        bool detached;
        int32_t result;
        int reads;
    } cases[] = {
        {"a", false, 16, 1},
        {"b", false, 16, 2},
        {"c", false, 16, 3},
        {nullptr, true, 2, 1},
    };
    for (const auto& c : cases) {
        // The row before may have erased a key and has raised the counter, so each row starts from
        // the full map and zero reads.
        SetUp();
        if (c.missing)
            FakeParameters::ints.erase(c.missing);
        FakeParameters::attached = !c.detached;
        int32_t a = 7, b = 8, m = 9;
        EXPECT_EQ(ParameterSnapshot(host).Int("a", &a).Int("b", &b).Int("c", &m).Commit(), c.result);
        EXPECT_EQ(FakeParameters::reads, c.reads);
        EXPECT_EQ(a, 7);
        EXPECT_EQ(b, 8);
        EXPECT_EQ(m, 9);
    }
    SetUp();
    double colour[3] = {0.1, 0.2, 0.3};
    int32_t a = 7;
    EXPECT_EQ(ParameterSnapshot(host).Int("a", &a).Colour("other", colour).Commit(), 16);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(colour[2], 0.3);

    // The point itself reads well as 640, -12, yet the missing "gone" after it keeps both numbers
    // out of the member.
    int32_t point[2] = {5, 6};
    EXPECT_EQ(ParameterSnapshot(host).Point("positionPicker", point).Int("gone", &a).Commit(), 16);
    EXPECT_EQ(point[0], 5);
    EXPECT_EQ(point[1], 6);
    EXPECT_EQ(ParameterSnapshot(host).Point("elsewhere", point).Commit(), 16);
    EXPECT_EQ(point[0], 5);
}

// A null record gives 2, the same result as a detached parameter set, and the member keeps its 5.
TEST_F(ParameterSnapshotTest, WithoutAHostRecordNothingIsRead)
{
    HostAccess none(nullptr);
    int32_t a = 5;
    EXPECT_EQ(ParameterSnapshot(none).Int("a", &a).Commit(), 2);
    EXPECT_EQ(a, 5);
}

}  // namespace
}  // namespace qvr3
