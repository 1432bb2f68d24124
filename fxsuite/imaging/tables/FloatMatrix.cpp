#include "FloatMatrix.h"

#include <algorithm>

#include "fxcommon/Parallel.h"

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

// Rows smoothed side by side: each row's sum is a chain of dependent
// steps, and several independent chains keep the processor busy.
constexpr size_t kRowsTogether = 8;
// Rows a thread smooths at a time on the pool.
constexpr int64_t kBandRows = 64;

// The rows in[0..rows-1] into out[0..rows-1], columns values each. The
// sum is kept as a float between steps; each step's arithmetic is done in
// double and rounded once at its end.
void SmoothTogether(const float* const* in, float* const* out, size_t rows, int64_t columns, int64_t half)
{
    float sum[kRowsTogether] = {};
    int64_t n = 0;
    for (int64_t i = 0; i < std::min(half, columns); ++i) {
        for (size_t r = 0; r < rows; ++r)
            sum[r] = static_cast<float>(double{sum[r]} + in[r][i]);
        ++n;
    }
    for (int64_t j = 0; j < columns; ++j) {
        if (columns - j >= half) {
            const bool leaves = j - half >= 0;
            const bool enters = j + half < columns;
            for (size_t r = 0; r < rows; ++r) {
                double step = sum[r];
                if (leaves)
                    step -= in[r][j - half];
                if (enters)
                    step += in[r][j + half];
                if (step < 0)
                    step = 0;
                sum[r] = static_cast<float>(step);
            }
            n += (enters ? 1 : 0) - (leaves ? 1 : 0);
        }
        for (size_t r = 0; r < rows; ++r)
            out[r][j] = n > 0 ? static_cast<float>(double{sum[r]} / static_cast<double>(n)) : in[r][j];
    }
}

}  // namespace

void FloatMatrix::SmoothRows(FloatMatrix& matrix, int32_t window)
{
    const int32_t width = std::max(matrix.width, 0);
    const size_t height = static_cast<size_t>(std::max(matrix.height, 0));
    // A negative reach would index outside the row; every half beyond the
    // width acts alike, so larger ones are cut to width + 1.
    const int64_t half = std::clamp<int64_t>(window / 2, 0, int64_t{width} + 1);
    // Rows are smoothed in place from a copy of their values; each comes
    // out width wide, what lies past its own values 0. Each row's values
    // hang on that row alone, so bands of rows go on the pool.
    const size_t count = std::min(height, matrix.rows.size());
    fxcommon::ForEachBand(static_cast<int64_t>(count), kBandRows, [&](int64_t first, int64_t last) {
        std::vector<float> copy;
        const size_t end = static_cast<size_t>(last);
        for (size_t k = static_cast<size_t>(first); k < end;) {
            const size_t columns = std::min(matrix.rows[k].values.size(), static_cast<size_t>(width));
            size_t rows = 1;
            while (rows < kRowsTogether && k + rows < end &&
                   std::min(matrix.rows[k + rows].values.size(), static_cast<size_t>(width)) == columns)
                ++rows;
            copy.resize(rows * columns);
            const float* in[kRowsTogether];
            float* out[kRowsTogether];
            for (size_t r = 0; r < rows; ++r) {
                std::vector<float>& values = matrix.rows[k + r].values;
                std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(columns),
                          copy.begin() + static_cast<std::ptrdiff_t>(r * columns));
                values.assign(static_cast<size_t>(width), 0.0f);
                in[r] = copy.data() + r * columns;
                out[r] = values.data();
            }
            SmoothTogether(in, out, rows, static_cast<int64_t>(columns), half);
            k += rows;
        }
    });
    // Rows the matrix lacked come in as zeros; rows beyond its height go.
    if (matrix.rows.size() > height)
        matrix.rows.resize(height);
    while (matrix.rows.size() < height) {
        Row row;
        row.values.assign(static_cast<size_t>(width), 0.0f);
        matrix.rows.push_back(std::move(row));
    }
}

}  // namespace fxsuite
