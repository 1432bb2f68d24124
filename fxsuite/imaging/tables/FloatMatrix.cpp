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
// Rows a band smooths at most.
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

// Rows [first, end) of a matrix smoothed with each window in turn, in place
// from a copy of their values; each comes out width wide, what lies past its
// own values 0.
void SmoothBand(FloatMatrix& matrix, size_t first, size_t end, std::initializer_list<int32_t> windows,
                std::vector<float>& copy)
{
    const int32_t width = std::max(matrix.width, 0);
    for (const int32_t window : windows) {
        // A negative reach would index outside the row; every half beyond
        // the width acts alike, so larger ones are cut to width + 1.
        const int64_t half = std::clamp<int64_t>(window / 2, 0, int64_t{width} + 1);
        for (size_t k = first; k < end;) {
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
    }
}

}  // namespace

void FloatMatrix::SmoothRows(FloatMatrix& matrix, int32_t window) { SmoothRows({&matrix}, {window}); }

void FloatMatrix::SmoothRows(std::initializer_list<FloatMatrix*> matrices, std::initializer_list<int32_t> windows)
{
    if (windows.size() == 0)
        return;
    // Each row's values hang on that row alone, so the rows of every matrix
    // go on the pool together, each band taking its rows through every
    // window: a matrix is a few hundred rows, too few to keep the threads
    // busy in a round of its own.
    std::vector<int64_t> starts{0};
    for (const FloatMatrix* matrix : matrices) {
        const size_t height = static_cast<size_t>(std::max(matrix->height, 0));
        starts.push_back(starts.back() + static_cast<int64_t>(std::min(height, matrix->rows.size())));
    }
    const int64_t total = starts.back();
    fxcommon::ForEachBand(
        total, fxcommon::BalancedGrain(total, kBandRows, kRowsTogether), [&](int64_t first, int64_t last) {
            std::vector<float> copy;
            size_t q = 0;
            for (FloatMatrix* matrix : matrices) {
                const int64_t from = std::max(first, starts[q]) - starts[q];
                const int64_t to = std::min(last, starts[q + 1]) - starts[q];
                if (from < to)
                    SmoothBand(*matrix, static_cast<size_t>(from), static_cast<size_t>(to), windows, copy);
                ++q;
            }
        });
    // Rows a matrix lacked come in as zeros; rows beyond its height go.
    for (FloatMatrix* matrix : matrices) {
        const size_t height = static_cast<size_t>(std::max(matrix->height, 0));
        const int32_t width = std::max(matrix->width, 0);
        if (matrix->rows.size() > height)
            matrix->rows.resize(height);
        while (matrix->rows.size() < height) {
            Row row;
            row.values.assign(static_cast<size_t>(width), 0.0f);
            matrix->rows.push_back(std::move(row));
        }
    }
}

}  // namespace fxsuite
