// The blur service and its three members (box, separable, triple box).
// A rectangle is blurred in parts, one a thread (BlurParts.h cuts them):
// each sample's result hangs only on the source around it, so the parts
// write the bytes one thread would. A blur in place stays on one thread.
#pragma once

#include <cstdint>

#include "imaging/pixels/IPMImage.h"

namespace fxsuite {

// The two blurs effects get through the image suite. Both produce the
// destination samples of rect from the source read around it; source and
// destination may be the same image. Results:
//   0   done
//   80  rect leaves the source or the destination (or its tile)
//   83  unsupported pair of depths (16-bit into 8-bit, or any depth but 8,
//       16, 24, 48), or a destination with fewer planes than the blur writes
// Nothing is written when the answer is not 0. Scratch memory comes from the
// general allocator: std::bad_alloc propagates to the caller's entry point and
// nothing is written through a failed allocation.

// Single-channel source: box-approximated Gaussian of plane 0; any other
// source: triple box blur of planes 0..2. Radius in pixels; 0 copies.
int32_t BoxBlurImage(IPMImage* source, IPMImage* destination, double radius, const IPMRect* rect);

// Separable Gaussian of planes 0..2 (plane 0 of a single-channel source).
// Sigma in pixels; 0, or a sigma giving a single tap, copies.
int32_t GaussianBlurImage(IPMImage* source, IPMImage* destination, double sigma, const IPMRect* rect);

// The same on a given CPU path; every path gives the same bytes.
int32_t BoxBlurImageOnPath(int32_t kind, IPMImage* source, IPMImage* destination, double radius, const IPMRect* rect);
int32_t GaussianBlurImageOnPath(int32_t kind, IPMImage* source, IPMImage* destination, double sigma,
                                const IPMRect* rect);

}  // namespace fxsuite
