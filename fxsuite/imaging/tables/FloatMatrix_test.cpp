#include "FloatMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "fxcommon/testing/ThreadsSetting.h"

namespace fxsuite {

namespace {

FloatMatrix OneRow(const std::vector<float>& values)
{
    FloatMatrix m;
    m.height = 1;
    m.width = static_cast<int32_t>(values.size());
    m.Allocate();
    m.rows[0].values = values;
    return m;
}

struct SmoothCase {
    std::string name;
    std::vector<float> row;
    int32_t window;
    std::vector<float> expected;
};

class SmoothRowsWindows : public testing::TestWithParam<SmoothCase> {};

TEST_P(SmoothRowsWindows, GivesTheRunningMean)
{
    const SmoothCase& c = GetParam();
    FloatMatrix m = OneRow(c.row);
    FloatMatrix::SmoothRows(m, c.window);
    ASSERT_EQ(m.height, 1);
    ASSERT_EQ(m.width, static_cast<int32_t>(c.expected.size()));
    for (size_t j = 0; j < c.expected.size(); ++j)
        EXPECT_FLOAT_EQ(m[0][j], c.expected[j]) << "column " << j;
}

const std::vector<float> kRamp = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

const SmoothCase kSmoothCases[] = {
    // Interior windows are 2 * half wide and reach one further to the right;
    // the last half - 1 columns repeat column width - half.
    {"EvenWindow", kRamp, 4, {2.0f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.0f, 9.0f}},
    {"OddWindowUsesHalfTruncated", kRamp, 3, {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f, 10.0f}},
    {"Impulse", {0, 0, 0, 0, 10, 0, 0, 0, 0, 0}, 4, {0, 0, 2.5f, 2.5f, 2.5f, 2.5f, 0, 0, 0, 0}},
    {"Window0LeavesTheRow", kRamp, 0, kRamp},
    {"Window1LeavesTheRow", kRamp, 1, kRamp},
    {"NegativeWindowLeavesTheRow", kRamp, -6, kRamp},
    {"WindowWiderThanTheRowGivesItsMean", {1, 2, 3, 4, 10}, 12, {4, 4, 4, 4, 4}},
    {"HugeWindowGivesTheMean", {1, 2, 3, 4, 10}, INT32_MAX, {4, 4, 4, 4, 4}},
    // A sum that falls below 0 restarts at 0.
    {"NegativeSumIsSetTo0", {-3, -3, 6, 0}, 2, {0, 4.5f, 6, 6}},
    // The sum is a float between steps: 2^24 + 1 rounds back to 2^24, and the
    // lost 1 stays lost in every later column.
    {"SumRoundsToFloatEachStep", {16777216.0f, 1, 1, 1}, 2, {8388608.0f, 0.5f, 0.5f, 0}},
};

INSTANTIATE_TEST_SUITE_P(FloatMatrix, SmoothRowsWindows, testing::ValuesIn(kSmoothCases),
                         [](const auto& info) { return info.param.name; });

TEST(FloatMatrix, AllocateGivesZeroRowsWithTheirMarks)
{
    FloatMatrix m;
    m.height = 3;
    m.width = 4;
    m.Allocate();
    ASSERT_EQ(m.rows.size(), 3u);
    for (const auto& row : m.rows) {
        EXPECT_EQ(row.values, std::vector<float>(4, 0.0f));
        EXPECT_EQ(row.first, 0);
        EXPECT_EQ(row.last, 2147483647);
    }
}

TEST(FloatMatrix, SmoothRowsKeepsEachRowsMarksAndSmoothsRowsApart)
{
    FloatMatrix m;
    m.height = 2;
    m.width = 10;
    m.Allocate();
    m.rows[1].first = -7;
    m.rows[1].last = 99;
    m[0][4] = 10;
    for (int j = 0; j < 10; ++j)
        m[1][j] = static_cast<float>(j + 1);
    for (int pass = 0; pass < 3; ++pass)
        FloatMatrix::SmoothRows(m, pass == 0 ? 4 : 1);
    EXPECT_FLOAT_EQ(m[0][2], 2.5f);
    EXPECT_FLOAT_EQ(m[0][6], 0.0f);
    EXPECT_FLOAT_EQ(m[1][0], 2.0f);
    EXPECT_FLOAT_EQ(m[1][9], 9.0f);
    EXPECT_EQ(m.rows[0].first, 0);
    EXPECT_EQ(m.rows[0].last, 2147483647);
    EXPECT_EQ(m.rows[1].first, -7);
    EXPECT_EQ(m.rows[1].last, 99);
}

// Rows are smoothed several at a time, and bands of rows on several
// threads; each must come out as it would alone, in matrices of more rows
// than go together or in a band and of rows of other lengths than the
// width (cut, or padded with 0), and a matrix of more or fewer rows than
// its height comes out at its height.
TEST(FloatMatrix, RowsSmoothTogetherAsEachAlone)
{
    const std::vector<size_t> pattern = {10, 10, 10, 7, 7, 10, 10, 10, 10, 10, 10, 10, 12, 10};
    std::vector<size_t> lengths;
    for (int copies = 0; copies < 11; ++copies)
        lengths.insert(lengths.end(), pattern.begin(), pattern.end());
    FloatMatrix m;
    m.width = 10;
    for (size_t k = 0; k < lengths.size(); ++k) {
        FloatMatrix::Row row;
        for (size_t j = 0; j < lengths[k]; ++j)
            row.values.push_back(static_cast<float>((k * 37 + j * j * 11) % 23) + (k == 4 ? 16777216.0f : 0.0f));
        row.first = static_cast<int32_t>(k);
        m.rows.push_back(row);
    }
    for (const auto& [threads, height] : std::vector<std::pair<int, int32_t>>{
             {1, int32_t(lengths.size())}, {3, int32_t(lengths.size())}, {1, 11}, {3, 97}, {3, 160}}) {
        const fxcommon::ThreadsSetting setting(threads);
        FloatMatrix smoothed = m;
        smoothed.height = height;
        FloatMatrix::SmoothRows(smoothed, 5);
        ASSERT_EQ(smoothed.rows.size(), size_t(height));
        for (int32_t k = 0; k < height; ++k) {
            std::vector<float> alone(10, 0.0f);
            int32_t first = 0;
            if (size_t(k) < lengths.size()) {
                std::vector<float> values = m.rows[size_t(k)].values;
                values.resize(std::min<size_t>(values.size(), 10));
                FloatMatrix one = OneRow(values);
                FloatMatrix::SmoothRows(one, 5);
                std::copy(one[0], one[0] + values.size(), alone.begin());
                first = m.rows[size_t(k)].first;
            }
            EXPECT_EQ(smoothed.rows[size_t(k)].values, alone)
                << threads << " threads, height " << height << ", row " << k;
            EXPECT_EQ(smoothed.rows[size_t(k)].first, first) << "height " << height << ", row " << k;
        }
    }
}

// Matrices smoothed with several windows in one call come out as each
// smoothed alone, window after window: of other widths, with rows of other
// lengths, short of or beyond their heights, on one thread and on several;
// with no window, as they were.
TEST(FloatMatrix, SeveralMatricesAndWindowsInOneCallAsCallAfterCall)
{
    auto make = [](int32_t width, int32_t height, size_t rows, int seed) {
        FloatMatrix m;
        m.width = width;
        m.height = height;
        for (size_t k = 0; k < rows; ++k) {
            FloatMatrix::Row row;
            const size_t length = static_cast<size_t>(width) + (k % 5 == 3 ? 2 : 0) - (k % 7 == 2 ? 3 : 0);
            for (size_t j = 0; j < length; ++j)
                row.values.push_back(static_cast<float>((k * 31 + j * j * 7 + size_t(seed)) % 29));
            row.first = static_cast<int32_t>(k) + seed;
            m.rows.push_back(row);
        }
        return m;
    };
    const std::vector<FloatMatrix> inputs = {make(40, 70, 70, 1), make(17, 90, 75, 2), make(40, 20, 33, 3)};
    for (const int threads : {1, 3}) {
        const fxcommon::ThreadsSetting setting(threads);
        std::vector<FloatMatrix> together = inputs, apart = inputs;
        FloatMatrix::SmoothRows({&together[0], &together[1], &together[2]}, {9, 4, 1});
        for (FloatMatrix& m : apart)
            for (const int32_t window : {9, 4, 1})
                FloatMatrix::SmoothRows(m, window);
        // No window is no call: even a matrix of more rows than its height stays as it was.
        FloatMatrix untouched = inputs[2];
        FloatMatrix::SmoothRows({&untouched}, {});
        ASSERT_EQ(untouched.rows.size(), inputs[2].rows.size());
        for (size_t k = 0; k < untouched.rows.size(); ++k)
            EXPECT_EQ(untouched.rows[k].values, inputs[2].rows[k].values) << "row " << k;
        for (size_t q = 0; q < inputs.size(); ++q) {
            ASSERT_EQ(together[q].rows.size(), apart[q].rows.size()) << threads << " threads, matrix " << q;
            for (size_t k = 0; k < apart[q].rows.size(); ++k) {
                EXPECT_EQ(together[q].rows[k].values, apart[q].rows[k].values)
                    << threads << " threads, matrix " << q << ", row " << k;
                EXPECT_EQ(together[q].rows[k].first, apart[q].rows[k].first);
            }
        }
    }
}

}  // namespace

}  // namespace fxsuite
