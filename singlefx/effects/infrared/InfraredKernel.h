// Infrared: the picture softened with its blur, a grey level shifted by
// the distance from the centre of the filtered area, and three phase-
// shifted sines, one per channel, for a false-colour look.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "PixelLevels.h"
#include "SaturatingInt.h"
#include "fxcommon/Parallel.h"

namespace singlefx::infrared {

// The filtered area in image coordinates.
struct Area {
    int32_t top, left, bottom, right;
};

constexpr int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

class InfraredMapper {
public:
    InfraredMapper(const Area& a, int32_t colour, int32_t blur, int32_t centreSize)
        : cx_((int64_t(a.left) + a.right) / 2),
          cy_((int64_t(a.top) + a.bottom) / 2),
          // The host never filters an empty area; a width of at least 1
          // keeps the divisions defined all the same.
          w0_(int64_t(a.right) - a.left < 1 ? 1 : int64_t(a.right) - a.left),
          b0_(10000 / w0_),
          blur_(blur),
          centreSize_(centreSize)
    {
        // Color -30 would make the sines' divisor 0.
        const int64_t k = int64_t(colour) + 30;
        k_ = k == 0 ? 1.0 : double(k);
        // The sines see only the shifted grey, 0..255: each is reckoned once.
        for (int32_t level = 0; level < 256; ++level) {
            const double l = double(level);
            sines_[level][0] = std::sin(l / k_ + 1.0);
            sines_[level][1] = std::sin(l / k_ + 2.0);
            sines_[level][2] = std::sin(l / (3.0 * k_));
        }
    }

    // The distance term r' at an image position, 0..255.
    int32_t Distance(int32_t x, int32_t y) const { return DistanceAtSquare(SquareFromCentre(x, y)); }

    // The squared distance D2 of an image position from the centre.
    int64_t SquareFromCentre(int64_t x, int64_t y) const
    {
        // 32 bits would overflow 150 x D2 some 3800 pixels from the centre.
        const int64_t dx = x - cx_, dy = y - cy_;
        return dx * dx + dy * dy;
    }

    // The distance term at a squared distance; it never falls as D2 grows
    // (each step of it rounds a growing value the same way).
    int32_t DistanceAtSquare(int64_t d2) const
    {
        const double r = double(b0_) + 24.0 * std::sqrt(double(150 * d2)) / double(w0_);
        return int32_t(Clamp(SaturatingInt<int64_t>(r), 0, 255));
    }

    // The centre, for the nearest position of a block.
    int64_t CentreX() const { return cx_; }
    int64_t CentreY() const { return cy_; }

    // The output of sharp levels t and blurred levels u at distance term r'.
    RgbLevels operator()(RgbLevels t, RgbLevels u, int32_t distance) const
    {
        const RgbLevels m{Blend(t.r, u.r), Blend(t.g, u.g), Blend(t.b, u.b)};
        const int64_t L = (2 * int64_t(m.r) + m.g + m.b) >> 2;
        const int64_t shifted = Clamp(L + (int64_t(distance) - 128) * centreSize_ / 50, 0, 255);
        const double* sine = sines_[shifted];
        return {Wave(sine[0], m.r), Wave(sine[1], m.g), Wave(sine[2], m.b)};
    }

private:
    int32_t Blend(int32_t t, int32_t u) const
    {
        return int32_t(Clamp((int64_t(t) * (100 - int64_t(blur_)) + int64_t(u) * blur_) / 100, INT32_MIN, INT32_MAX));
    }
    static int32_t Wave(double sine, int32_t m)
    {
        return ClampLevel(SaturatingInt<int64_t>(sine * double(255 - (int64_t(m) >> 1))));
    }

    int64_t cx_, cy_, w0_, b0_;
    int32_t blur_, centreSize_;
    double k_;
    double sines_[256][3];
};

// The distance terms of a block of positions (columns x rows from (left,
// top) at a step), the same as Distance gives: the term only steps up as
// D2 grows, so the squared distances where it steps within the block are
// found once, by Distance's own arithmetic, and each position compares its
// D2 with them, walking from its left neighbour's term, where Distance
// takes a square root and a division.
class DistanceTerms {
public:
    DistanceTerms(const InfraredMapper& mapper, int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t step)
        : mapper_(mapper),
          left_(left),
          top_(top),
          columns_(columns < 0 ? 0 : columns),
          rows_(rows < 0 ? 0 : rows),
          step_(step < 1 ? 1 : step),
          terms_(size_t(columns_) * size_t(rows_))
    {
        if (terms_.empty())
            return;
        const int64_t right = int64_t(left_) + int64_t(columns_ - 1) * step_;
        const int64_t bottom = int64_t(top_) + int64_t(rows_ - 1) * step_;
        const int64_t nearest =
            mapper.SquareFromCentre(Clamp(mapper.CentreX(), left_, right), Clamp(mapper.CentreY(), top_, bottom));
        int64_t farthest = 0;
        for (int64_t x : {int64_t(left_), right})
            for (int64_t y : {int64_t(top_), bottom})
                farthest = std::max(farthest, mapper.SquareFromCentre(x, y));
        low_ = mapper.DistanceAtSquare(nearest);
        high_ = mapper.DistanceAtSquare(farthest);
        // firstAt_[v]: the least D2 in [nearest, farthest] whose term is v or more.
        firstAt_[low_] = nearest;
        for (int32_t v = low_ + 1; v <= high_; ++v) {
            int64_t below = firstAt_[v - 1], at = farthest;
            if (mapper.DistanceAtSquare(below) >= v) {
                firstAt_[v] = below;
                continue;
            }
            while (at - below > 1) {
                const int64_t mid = below + (at - below) / 2;
                (mapper.DistanceAtSquare(mid) >= v ? at : below) = mid;
            }
            firstAt_[v] = at;
        }
        // Each row starts from its own first term, so bands of rows on the
        // render's threads give the same table: a tile's table took a quarter
        // of an 8-thread run, alone on the calling thread between rounds.
        fxcommon::ForEachBand(rows_, fxcommon::BalancedGrain(rows_, kRowsPerBand), [&](int64_t first, int64_t end) {
            for (int64_t r = first; r < end; ++r)
                FillRow(int32_t(r));
        });
    }

    // The term at an image position; one outside the block is reckoned.
    int32_t At(int32_t x, int32_t y) const
    {
        int64_t column = int64_t(x) - left_, row = int64_t(y) - top_;
        // The final run's step is 1: no division there.
        if (step_ != 1) {
            if (column % step_ != 0 || row % step_ != 0)
                return mapper_.Distance(x, y);
            column /= step_;
            row /= step_;
        }
        if (column < 0 || row < 0 || column >= columns_ || row >= rows_)
            return mapper_.Distance(x, y);
        return terms_[size_t(row) * size_t(columns_) + size_t(column)];
    }

private:
    static constexpr int64_t kRowsPerBand = 32;

    void FillRow(int32_t r)
    {
        const int32_t y = top_ + r * step_;
        uint8_t* out = &terms_[size_t(r) * size_t(columns_)];
        int32_t term = mapper_.Distance(left_, y);
        for (int32_t c = 0; c < columns_; ++c) {
            const int64_t d2 = mapper_.SquareFromCentre(left_ + c * step_, y);
            while (term < high_ && d2 >= firstAt_[term + 1])
                ++term;
            while (term > low_ && d2 < firstAt_[term])
                --term;
            out[c] = uint8_t(term);
        }
    }

    const InfraredMapper& mapper_;
    int32_t left_, top_, columns_, rows_, step_;
    std::vector<uint8_t> terms_;
    int32_t low_ = 0, high_ = 0;
    int64_t firstAt_[256] = {};
};

}  // namespace singlefx::infrared
