// The image every kernel works on: planar, in tiles, with its own allocation
// and tile requests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "IPMRect.h"

namespace fxsuite {

// Tiled planar image: each channel is a plane of its own. Within a tile,
// sample (x, y) of plane k lies at
//   data + (y - tile.y) * rowStride + (x - tile.x) * bytesPerSample + k * planeStride.
// Every image made here has one tile; the model allows more.

enum IPMImageType : int32_t {
    kIPMImageRGB = 1,
    kIPMImageSingle = 2,
    kIPMImageCMYK = 4,
    kIPMImageLab = 5,
};

// Access modes of a tile request.
enum : int32_t {
    kTileModeRead = 1,    // RegionReader
    kTileModeWrite = 2,   // row writers
    kTileModeWindow = 3,  // TileCacheReader
};

struct TileInfo {
    uint8_t* data;  // first sample of plane 0, 16-byte aligned
    int32_t planeStride;
    int32_t rowStride;
    int32_t x, y, w, h;  // the tile's rect in image coordinates
};

// The rect a request covers and a copy of the tile records found. An empty
// handle has x = y = -1, w = h = 0, across = down = 0 and no info.
struct TileHandle {
    int32_t x = -1, y = -1, w = 0, h = 0;
    int32_t across = 0, down = 0;
    int32_t mode = 0;
    TileInfo* info = nullptr;  // across * down records, row by row; freed by ReleaseTile
};

struct IPMImage;

struct IPMImageOps {
    void (*RequestTile)(IPMImage* image, const IPMRect* rect, int32_t mode, TileHandle* out);
    int32_t (*ReleaseTile)(IPMImage* image, TileHandle* handle);
    int32_t (*GetTileAt)(IPMImage* image, int32_t x, int32_t y, TileInfo* out);  // 0, or 2: no tile
};

struct IPMImage {
    int32_t version;  // 1
    int32_t width;
    int32_t height;
    int32_t channels;
    int32_t type;          // IPMImageType
    int32_t bitsPerPixel;  // bytesPerSample * channels * 8
    IPMImageOps* ops;
    int32_t tileCount;
    // One element per tile; null when tileCount is 0.
    int32_t* rowStride;
    int32_t* planeStride;
    int32_t* external;  // 1: the tile memory belongs to someone else
    IPMRect* rects;
    uint8_t** data;  // raw rounded up to the next multiple of 16
    void** raw;      // what FreeImage releases (with free()) when not external
};

// Channels of an image type, 0 for an unknown type.
int32_t ChannelsOfType(int32_t type);
// bitsPerPixel / 8 / channels, 0 taken as 1.
int32_t BytesPerSample(const IPMImage* image);

// Null for an unknown type or when memory runs out. Owned tile memory
// (external 0) must come from malloc; the image frees it.
IPMImage* CreateImage(int32_t tileCount, int32_t width, int32_t height, int32_t type, int32_t bytesPerSample,
                      const IPMRect rects[], const int32_t rowStrides[], const int32_t planeStrides[],
                      void* const raw[], const uint8_t external[]);
void FreeImage(IPMImage* image);

// Memory for samples, released with free(); from a few megabytes on it is
// asked for in huge pages where the system offers them. Null when memory
// runs out.
void* AllocateImageBlock(size_t size);

IPMImage* CreateSingleTileImage(int32_t width, int32_t height, IPMRect rect, int32_t type, int32_t bytesPerSample,
                                int32_t rowStride, int32_t planeStride, void* data, uint8_t external);
// A tile given in an outer coordinate system, placed relative to the image's
// origin (x0, y0) in that system.
IPMImage* CreateSingleTileImageFromRect(int32_t x0, int32_t y0, int32_t width, int32_t height, int32_t x, int32_t y,
                                        int32_t w, int32_t h, int32_t type, int32_t bytesPerSample, int32_t rowStride,
                                        int32_t planeStride, void* data, uint8_t external);

// An image of the reference's size and type whose one owned tile covers
// rect, rows padded to 16 bytes; the samples are not cleared. Null when the
// reference's samples are not 1 or 2 bytes or memory runs out.
IPMImage* CreateBufferImage(const IPMImage* reference, const IPMRect* rect);
void FreeBufferImage(IPMImage* image);

// Index of the first tile that contains rect, or -1.
int32_t FindTileForRect(const IPMImage* image, const IPMRect* rect);

void ImageRequestTile(IPMImage* image, const IPMRect* rect, int32_t mode, TileHandle* out);
int32_t ImageReleaseTile(IPMImage* image, TileHandle* handle);
int32_t ImageGetTileAt(IPMImage* image, int32_t x, int32_t y, TileInfo* out);

}  // namespace fxsuite
