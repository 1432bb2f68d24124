// The tone table kernels look working values up in, and the steps effects
// shape it with.
#pragma once

#include <cstdint>
#include <memory>

namespace fxsuite {

// Lookup table that turns an 11-bit working value (0..2047) into another.
// It covers -2048..4094 so kernels can look up values that left the working
// range in intermediate arithmetic without a bounds check. Every operation
// rewrites all entries in place, in ascending index order.
//
// Integer steps wrap as 32-bit arithmetic does and divide with truncation
// toward zero; floating-point steps end in floor(x + 0.5).
class ToneCurve {
public:
    static constexpr int32_t kFirst = -2048;
    static constexpr int32_t kLast = 4094;
    static constexpr int32_t kCount = kLast - kFirst + 1;  // 6143

    ToneCurve();  // the identity
    ToneCurve(const ToneCurve&) = delete;
    ToneCurve& operator=(const ToneCurve&) = delete;

    // Entry i for kFirst <= i <= kLast; nothing guards the index.
    int32_t operator[](int32_t i) const { return zero_[i]; }
    // The entry of index 0, for kernels that index with a signed value.
    const int32_t* Table() const { return zero_; }
    // Sets entry i for kFirst <= i <= kLast, for tables shaped entry by entry;
    // nothing guards the index.
    void Set(int32_t i, int32_t value) { zero_[i] = value; }

    void Reset();
    // Bounds every entry to 0..2047.
    void Clamp();
    void AddOffset(int32_t o);
    // e = floor(((e + 50) / 2098) ^ (g / 100) * 2048 + 0.5). A negative base
    // with a fractional exponent has no real power and gives -2147483648, as
    // does a result outside the 32-bit range.
    void ApplyGamma(int32_t g);
    // e[i] = clamp(p + (s * (i - p) + 50) / 100, 0, 2048), from the index.
    void SetLinear(int32_t p, int32_t s);
    // e = clamp(p + ((e - p) * s + 50) / 100, 0, 2048).
    void ScaleAroundPivot(int32_t p, int32_t s);
    // Adds floor((1 - ((i - 1024) / 1024)^2) * a + 0.5) to every entry.
    void AddMidtoneBend(int32_t a);
    // Lowers 0 < i < p by one parabola of height a and raises p < i < 2048
    // by another.
    void AddSCurve(int32_t a, int32_t p);
    // Two three-tap passes reaching d and about d / 2 to either side. A
    // negative reach is taken as 0.
    void Smooth(int32_t d);
    // As Smooth, keeping the larger (SmoothUp) or smaller (SmoothDown) of the
    // old and the smoothed value.
    void SmoothUp(int32_t d);
    void SmoothDown(int32_t d);

private:
    enum class Keep { Smoothed, Larger, Smaller };
    void SmoothWith(int32_t d, Keep keep);

    std::unique_ptr<int32_t[]> entries_;
    int32_t* zero_;
};

}  // namespace fxsuite
