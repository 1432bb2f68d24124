#include "FloatMatrix.h"

#include <algorithm>

namespace fxsuite {

void FloatMatrix::Allocate()
{
    const int32_t count = std::max(height, 0);
    rows.reserve(rows.size() + static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        Row row;
        row.values.assign(static_cast<size_t>(std::max(width, 0)), 0.0f);
        rows.push_back(std::move(row));
    }
}

namespace {

// One row. The sum is kept as a float between steps; each step's arithmetic
// is done in double and rounded once at its end.
void SmoothRow(const FloatMatrix::Row& in, FloatMatrix::Row& out, int32_t half)
{
    const float* s = in.values.data();
    float* o = out.values.data();
    const int64_t columns = static_cast<int64_t>(std::min(in.values.size(), out.values.size()));
    float sum = 0.0f;
    int64_t n = 0;
    for (int64_t i = 0; i < half; ++i) {
        if (i < columns) {
            sum = static_cast<float>(double{sum} + s[i]);
            ++n;
        }
    }
    for (int64_t j = 0; j < columns; ++j) {
        if (columns - j >= half) {
            double step = sum;
            if (j - half >= 0) {
                step -= s[j - half];
                --n;
            }
            if (j + half < columns) {
                step += s[j + half];
                ++n;
            }
            if (step < 0)
                step = 0;
            sum = static_cast<float>(step);
        }
        o[j] = n > 0 ? static_cast<float>(double{sum} / static_cast<double>(n)) : s[j];
    }
    out.first = in.first;
    out.last = in.last;
}

}  // namespace

void FloatMatrix::SmoothRows(FloatMatrix& matrix, int32_t window)
{
    FloatMatrix result;
    result.height = matrix.height;
    result.width = matrix.width;
    result.Allocate();
    // A negative reach would index outside the row; every half beyond the
    // width acts alike, so larger ones are cut to width + 1.
    const int32_t half =
        static_cast<int32_t>(std::clamp<int64_t>(window / 2, 0, int64_t{std::max(matrix.width, 0)} + 1));
    const size_t count = std::min(result.rows.size(), matrix.rows.size());
    for (size_t k = 0; k < count; ++k)
        SmoothRow(matrix.rows[k], result.rows[k], half);
    matrix.rows = std::move(result.rows);
    matrix.height = result.height;
    matrix.width = result.width;
}

}  // namespace fxsuite
