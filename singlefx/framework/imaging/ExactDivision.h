// Division by a divisor fixed for a whole pass, as a multiplication and a
// shift: the same quotient as n / divisor for every n from 0 to the
// largest given, without a division instruction per value.
#pragma once

#include <cstdint>

namespace singlefx {

class ExactDivision {
public:
    // divisor >= 1; largest * divisor below 2^62.
    ExactDivision(uint32_t divisor, uint32_t largest)
    {
        // With 2^shift above largest x divisor, the multiplier rounded up
        // errs by less than one divisor in 2^shift, which no quotient of
        // n <= largest can notice.
        while ((uint64_t{1} << shift_) <= uint64_t{largest} * divisor)
            ++shift_;
        multiplier_ = ((uint64_t{1} << shift_) + divisor - 1) / divisor;
    }

    uint32_t operator()(uint32_t n) const { return static_cast<uint32_t>((uint64_t{n} * multiplier_) >> shift_); }

private:
    uint64_t multiplier_ = 1;
    int shift_ = 0;
};

}  // namespace singlefx
