// Reads an effect's parameters into its snapshot all or nothing: each read
// lands in a scratch copy, and the members change only when every read
// succeeded, so a failed read never leaves a half-updated effect.
#pragma once

#include "host/effect/EffectBase.h"
#include "host/effect/HostAccess.h"

#include <cstdint>

namespace qvr3 {

class ParameterSnapshot {
public:
    explicit ParameterSnapshot(const HostAccess& host) : host_(host) {}

    // Reads in call order; after the first failure nothing more is read.
    ParameterSnapshot& Int(const char* key, int32_t* member);
    // Three components 0..1 (red, green, blue).
    ParameterSnapshot& Colour(const char* key, double* member);
    // An image position: x and y.
    ParameterSnapshot& Point(const char* key, int32_t* member);

    // The first failed read's result (16 missing or not of the type, 2 no
    // parameter set), members untouched; else stores every value and 0.
    int32_t Commit();

    static constexpr int kCapacity = 32;  // more reads fail with 16

private:
    struct Entry {
        int32_t* intMember = nullptr;
        double* colourMember = nullptr;
        int32_t* pointMember = nullptr;
        int32_t intValue = 0;
        double colourValue[3] = {};
        int32_t pointValue[2] = {};
    };
    bool Room();
    template <class Read>
    ParameterSnapshot& Add(const Entry& blank, Read read);

    const HostAccess& host_;
    Entry entries_[kCapacity] = {};
    int count_ = 0;
    int32_t result_ = 0;
};

// A colour component 0..1 as 0..255, truncated; anything else (NaN too) is
// taken to the nearest end.
inline int32_t Component(double c)
{
    if (!(c >= 0))
        return 0;
    return c <= 1 ? static_cast<int32_t>(c * 255) : 255;
}

}  // namespace qvr3
