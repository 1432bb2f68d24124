// What the blur service hands each of its members, and the limits and the
// scratch memory they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "imaging/pixels/IPMImage.h"

namespace fxsuite {

// What a blur entry hands to a family member: source, destination, the size
// (radius or sigma) and the rectangle of destination samples to produce.
struct BlurRequest {
    IPMImage* source;
    IPMImage* destination;
    double size;
    const IPMRect* rect;
};

// Sample forms of the blur members. 8->16 reads 8-bit samples times 256 and
// computes and stores as the 16-bit form does.
enum class BlurSampleForm { k8to8, k8to16, k16 };

// Box radii are capped here so every running sum stays exact in its integer
// width; a box of this size already spans any image the plug-in sees.
constexpr int32_t kMaxBoxRadius = 16383;

// Scratch for the blurs: left uninitialised (every element is written
// before it is read), so large blocks cost no clearing pass. Throws
// std::bad_alloc when memory runs out, so nothing is written through a null
// block.
template <class T>
std::unique_ptr<T[]> MakeScratch(size_t n)
{
    return std::unique_ptr<T[]>(new T[n > 0 ? n : 1]);
}

}  // namespace fxsuite
