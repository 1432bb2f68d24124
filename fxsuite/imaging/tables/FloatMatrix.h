// Its running means go over several rows side by side, in bands of rows on
// the pool: each row's values hang on that row alone, so the bytes do not
// depend on the threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace fxsuite {

// A rows-by-columns matrix of 32-bit floats that effects use as a working
// surface: fill it, smooth it row by row, read it back as m[row][column].
class FloatMatrix {
public:
    struct Row {
        std::vector<float> values;
        // Set by Allocate and carried over unchanged by SmoothRows.
        int32_t first = 0;
        int32_t last = 2147483647;
    };

    int32_t height = 0;  // rows
    int32_t width = 0;   // columns
    std::vector<Row> rows;

    // Appends height rows of width zeros (a negative count is taken as 0);
    // called on a matrix that holds no rows yet.
    void Allocate();

    float* operator[](int32_t row) { return rows[static_cast<size_t>(row)].values.data(); }
    const float* operator[](int32_t row) const { return rows[static_cast<size_t>(row)].values.data(); }

    // Replaces every row by its running mean over 2 * (window / 2) values,
    // s[j - half + 1] .. s[j + half], cut to the row; the last half - 1
    // columns repeat column width - half. A window below 2 (a negative one
    // included) leaves the rows unchanged.
    static void SmoothRows(FloatMatrix& matrix, int32_t window);
    // Distinct matrices each smoothed with each window in turn, as that
    // many calls above would; the rows of all share one round on the pool.
    static void SmoothRows(std::initializer_list<FloatMatrix*> matrices, std::initializer_list<int32_t> windows);
};

}  // namespace fxsuite
