/*
 * Checks how keys, Commit, SetValue and SetRange move a number entry's value, and what its
 * callback hears. The models have no text control, so Display answers 0 and the results seen are
 * those of the callback alone. Record collects the reported numbers in a vector handed over as the
 * user pointer, which lets each test compare the reports with the values.
 */
#include "NumericValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace singlefx {
namespace {

// The answer 4 differs from the 0 of a refused key and from the 1 of a successful Display, so a
// result of 4 can only come from here.
int32_t Record(void* user, int32_t value)
{
    static_cast<std::vector<int32_t>*>(user)->push_back(value);
    return 4;
}

// values has one entry per key, refused keys included, while reported has one per accepted key. It
// is therefore shorter wherever a key is refused, empties the entry or is only the decimal point.
struct Case {
    const char* name;
    int32_t scale, minimum, maximum;
    const char* keys;               // "B" is backspace; the entry starts empty
    std::vector<int32_t> values;    // the value after each key
    std::vector<int32_t> reported;  // what the callback heard
};

TEST(NumericValueKeys, Sequences)
{
    const Case cases[] = {
        {"whole, third digit out of range", 0, 0, 100, "123", {1, 12, 12}, {1, 12}},
        {"zero is the empty entry", 0, 0, 100, "0", {0}, {}},
        {"backspace truncates", 0, 0, 100, "45B", {4, 45, 4}, {4, 45, 4}},
        {"minus within range", 0, -50, 50, "4-", {4, -4}, {4, -4}},
        {"minus outside the range is refused", 0, 0, 50, "4-", {4, 4}, {4}},
        {"one decimal", 10, 0, 100, "9.99", {90, 90, 99, 99}, {90, 99}},
        {"decimal backspace then whole backspace", 10, 0, 100, "9.9BB", {90, 90, 99, 90, 0}, {90, 99, 90}},
        {"two decimals", 100, 0, 10000, "12.34", {100, 1200, 1200, 1230, 1234}, {100, 1200, 1230, 1234}},
        {"decimal digit out of range", 10, 0, 95, "9.9", {90, 90, 90}, {90}},
        {"huge digits never overflow",
         0,
         0,
         2147483647,
         "99999999999",
         {9, 99, 999, 9999, 99999, 999999, 9999999, 99999999, 999999999, 999999999, 999999999},
         {9, 99, 999, 9999, 99999, 999999, 9999999, 99999999, 999999999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> reported;
        // The start value 7 must not leak into the results: BeginEntry has to clear it before the
        // first key.
        NumericValue model(7, c.minimum, c.maximum, nullptr, Record, &reported, c.scale);
        model.BeginEntry();
        std::vector<int32_t> values;
        for (const char* k = c.keys; *k != '\0'; ++k) {
            // OnKey reads a 32-bit cell through the data pointer, so the character is widened
            // first; 8 is the backspace code.
            uint32_t cell = *k == 'B' ? 8u : static_cast<uint32_t>(*k);
            model.OnKey(0, 0, &cell, 2);
            values.push_back(model.value);
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(reported, c.reported);
    }
}

TEST(NumericValueKeys, AcceptedKeyAnswersTheCallbackRefusedKeyZero)
{
    std::vector<int32_t> reported;
    NumericValue model(0, 0, 100, nullptr, Record, &reported, 0);
    uint32_t cell = '5';
    EXPECT_EQ(model.OnKey(0, 0, &cell, 2), 4);
    EXPECT_EQ(model.committed, 5);
    EXPECT_EQ(model.OnKey(0, 0, &cell, 1), 0);  // only code 2 types
    cell = 'x';
    EXPECT_EQ(model.OnKey(0, 0, &cell, 2), 0);
}

// BeginEntry and the key 0 leave value at 0 and committed at 30. Commit therefore finds a
// difference, restores 30 and reports it once.
TEST(NumericValueCommit, RestoresTheLastAcceptedValueAndReportsIt)
{
    std::vector<int32_t> reported;
    NumericValue model(30, 0, 100, nullptr, Record, &reported, 0);
    EXPECT_EQ(model.Commit(), 0);  // nothing typed: no report
    EXPECT_TRUE(reported.empty());
    model.BeginEntry();
    uint32_t cell = '0';
    model.OnKey(0, 0, &cell, 2);
    EXPECT_EQ(model.Commit(), 4);
    EXPECT_EQ(model.value, 30);
    EXPECT_EQ(reported, (std::vector<int32_t>{30}));
}

// The weight is derived from the value alone: at scale 100, 1200 needs no decimals, 1230 one and
// 1234 two. Scale 0 keeps weight 0.
TEST(NumericValueSetValue, DigitWeightIsTheLargestDividingPowerOfTen)
{
    struct WeightCase {
        int32_t scale, value, weight;
    };
    const WeightCase cases[] = {{0, 17, 0},       {10, 90, 10},    {10, 95, 1},
                                {100, 1200, 100}, {100, 1230, 10}, {100, 1234, 1}};
    for (const WeightCase& c : cases) {
        NumericValue model(0, 0, 10000, nullptr, nullptr, nullptr, c.scale);
        model.SetValue(c.value);
        EXPECT_EQ(model.digitWeight, c.weight) << c.scale << " " << c.value;
        EXPECT_EQ(model.committed, c.value);
    }
}

}  // namespace
}  // namespace singlefx

namespace singlefx {
namespace {

TEST(NumericValueRange, NewRangeBoundsTheNextKeys)
{
    std::vector<int32_t> reported;
    NumericValue model(40, 0, 100, nullptr, Record, &reported, 10);
    // SetRange leaves the value at 40 although the maximum is now 30; the new bounds apply to the
    // keys that follow.
    model.SetRange(0, 30);
    EXPECT_EQ(model.maximum, 30);
    EXPECT_EQ(model.digitWeight, 10);
    model.BeginEntry();
    uint32_t cell = '4';
    model.OnKey(0, 0, &cell, 2);
    EXPECT_TRUE(reported.empty());  // 4.0 lies above 3.0 now
    cell = '2';
    model.OnKey(0, 0, &cell, 2);
    EXPECT_EQ(reported, (std::vector<int32_t>{20}));
}

}  // namespace
}  // namespace singlefx
