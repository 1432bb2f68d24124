// Copying a region between images of 8- or 16-bit samples, and the result
// codes and plane masks the image operations share.
#pragma once

#include <cstdint>

#include "IPMImage.h"

namespace fxsuite {

// Results of image operations.
enum : int32_t {
    kImageOK = 0,
    kImageNoTile = 2,
    kImageRectOutside = 80,
    kImageBadDepth = 83,
};

// Channel mask bits: 1, 2, 4 select planes 0, 1, 2; other bits select nothing.
enum : uint32_t {
    kPlane0 = 1,
    kPlane1 = 2,
    kPlane2 = 4,
    kAllPlanes = 7,
};

// Sample size from bitsPerPixel: 1 for 8 or 24, 2 for 16 or 48, 0 otherwise.
int32_t SampleBytesOfDepth(int32_t bitsPerPixel);

// Copies rect r of source to the rect of the same size at p in destination,
// plane k to plane k, converting 1-byte samples v to v * 256 and 2-byte
// samples to their high byte. Results:
//   0   done, or nothing to do (mask 0 or an empty rect)
//   80  a rect leaves its image (a negative origin included), a single-channel
//       source asked for more than plane 0, or a destination without a plane
//       the mask selects
//   83  source or destination depth unsupported
int32_t CopyImageRegionTo(IPMImage* source, IPMImage* destination, const IPMRect* r, const IPMPoint* p, uint32_t mask);

// The same on a given CPU path (SelectImplementation kind); every path gives
// the same bytes.
int32_t CopyImageRegionToOnPath(int32_t kind, IPMImage* source, IPMImage* destination, const IPMRect* r,
                                const IPMPoint* p, uint32_t mask);

// 0 at once when both are the same image; otherwise a copy to the same place.
int32_t CopyImageRegion(IPMImage* source, IPMImage* destination, const IPMRect* r, uint32_t mask);

}  // namespace fxsuite
