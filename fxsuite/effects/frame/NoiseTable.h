// A fixed table of noise values for effects whose grain must not depend on
// where or how often a pixel is rendered: 16384 entries in -300..297, drawn
// from a generator of its own seeded with 0, so every object and every run
// holds the same table and no other generator's state is touched.
#pragma once

#include <array>
#include <cstdint>

namespace qvr3 {

class NoiseTable {
public:
    static constexpr int32_t kSize = 16384;
    static constexpr uint32_t kMask = kSize - 1;

    NoiseTable();

    // Any index wraps into the table.
    int32_t operator[](uint32_t i) const { return entries_[i & kMask]; }
    const int32_t* Entries() const { return entries_.data(); }

private:
    std::array<int32_t, kSize> entries_;
};

// Index arithmetic over the table wraps in 32 bits: products and sums are
// formed as uint32_t; where a remainder keeps the sign of the wrapped
// value, the value is read back as int32_t first.
inline constexpr int32_t WrappedSigned(uint32_t v) { return static_cast<int32_t>(v); }
inline constexpr int32_t SignedRemainder(uint32_t wrapped, int32_t divisor) { return WrappedSigned(wrapped) % divisor; }

}  // namespace qvr3
