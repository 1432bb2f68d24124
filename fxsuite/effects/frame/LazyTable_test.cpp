#include "LazyTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>
#include <vector>

namespace qvr3 {
namespace {

// Each entry is computed once, however often it is read, and read back as
// computed; positions outside the table are computed every time.
TEST(LazyTableTest, ComputesAnEntryOnceAndEveryOutsidePositionEachTime)
{
    const LazyTable<int32_t> table(4, 8, -1, 4);
    int calls = 0;
    const auto value = [&](int32_t row, int32_t column) {
        return table.Get(row, column, [&] {
            ++calls;
            return 100 * row + column;
        });
    };
    for (int pass = 0; pass < 3; ++pass)
        for (int32_t row = 0; row < 4; ++row)
            for (int32_t column = 0; column < 8; ++column)
                ASSERT_EQ(value(row, column), 100 * row + column);
    EXPECT_EQ(calls, 32);

    const struct {
        int32_t row, column;
    } outside[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 8}, {-100000, 3}};
    for (const auto& o : outside) {
        calls = 0;
        EXPECT_EQ(value(o.row, o.column), 100 * o.row + o.column) << o.row << ", " << o.column;
        EXPECT_EQ(value(o.row, o.column), 100 * o.row + o.column) << o.row << ", " << o.column;
        EXPECT_EQ(calls, 2) << o.row << ", " << o.column;
    }
}

// Past the most rows it makes, the rows not yet made are computed each time,
// and the rows made keep their entries.
TEST(LazyTableTest, RowsBeyondTheMostAreComputedEachTime)
{
    const LazyTable<int32_t> table(10, 2, -1, 2);
    int calls = 0;
    const auto read = [&](int32_t row) { return table.Get(row, 0, [&] { return ++calls, row; }); };
    read(7);
    read(3);
    read(5);
    read(5);
    read(7);
    read(3);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(read(5), 5);
}

// A value equal to the unset mark is never kept, only recomputed; a NaN
// marks floating-point entries unset, and every other value is kept.
TEST(LazyTableTest, TheUnsetMarkIsRecomputedAndOtherValuesKept)
{
    const LazyTable<int16_t> marks(1, 1, -5, 1);
    int calls = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(marks.Get(0, 0, [&] { return ++calls, int16_t{-5}; }), -5);
    EXPECT_EQ(calls, 3);

    const LazyTable<double> sines(1, 3, std::numeric_limits<double>::quiet_NaN(), 1);
    const double values[3] = {-0.0, std::numeric_limits<double>::infinity(), std::sin(1.0)};
    calls = 0;
    for (int i = 0; i < 2; ++i)
        for (int32_t c = 0; c < 3; ++c) {
            const double v = sines.Get(0, c, [&] { return ++calls, values[c]; });
            EXPECT_EQ(std::signbit(v), std::signbit(values[c]));
            EXPECT_EQ(v, values[c]);
        }
    EXPECT_EQ(calls, 3);
}

// Threads reading one table see the computed value everywhere, whichever
// made a row or filled an entry first.
TEST(LazyTableTest, ThreadsSharingATableReadTheComputedValues)
{
    constexpr int32_t kRows = 64, kColumns = 256;
    const LazyTable<int32_t> table(kRows, kColumns, -1, kRows);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int32_t i = 0; i < kRows * kColumns; ++i) {
                const int32_t at = (i * 7 + t * 1031) % (kRows * kColumns);
                const int32_t row = at / kColumns, column = at % kColumns;
                if (table.Get(row, column, [=] { return row * kColumns + column; }) != at)
                    ++wrong;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace qvr3
