// The generator that grain and noise draw from: the same numbers on every
// platform, and a band of pixels can jump to where its own draws start.
#pragma once

#include <cstdint>

namespace fxcommon {

// The standard random generator: state = state * 214013 + 2531011 (mod
// 2^32), each draw (state >> 16) & 0x7fff, so 0..32767. Ours, so every
// platform draws the same sequence from the same seed.
class StandardRandom {
public:
    static constexpr int32_t kMax = 0x7fff;

    constexpr explicit StandardRandom(uint32_t seed = 1) : state_(seed) {}

    constexpr void Seed(uint32_t seed) { state_ = seed; }
    constexpr int32_t Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int32_t>((state_ >> 16) & 0x7fffu);
    }
    // Two and three steps in one, each answering the draw of its last step.
    constexpr int32_t NextTwo()
    {
        state_ = 505908858u - state_ * 1443076087u;
        return static_cast<int32_t>((state_ >> 16) & 0x7fffu);
    }
    constexpr int32_t NextThree()
    {
        state_ = state_ * 1170746341u - 755606699u;
        return static_cast<int32_t>((state_ >> 16) & 0x7fffu);
    }
    constexpr uint32_t State() const { return state_; }
    // Moves on as `steps` calls of Next() would, in log2(steps) rounds: the
    // state a band of pixels starts from when other threads draw before it.
    constexpr void Discard(uint64_t steps)
    {
        uint32_t multiplier = 214013u, increment = 2531011u;
        while (steps > 0) {
            if (steps & 1u)
                state_ = state_ * multiplier + increment;
            increment *= multiplier + 1u;
            multiplier *= multiplier;
            steps >>= 1;
        }
    }

private:
    uint32_t state_;
};

}  // namespace fxcommon
