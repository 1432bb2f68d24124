// The plain record inside every effect object through which the host side
// calls the effect, and the request records its entries carry.
#pragma once

#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/IPMRect.h"

#include <cstdint>

namespace fxsuite {

class IPMEffectObject;

// Modes of a process request.
enum : int32_t {
    kProcessModePreview = 2,  // preview buffers and reduced-scale tiles
    kProcessModeTile = 4,     // a tile rendered at full size
};

struct RegionRequest {
    int32_t width;  // of the filtered area at the request's scale
    int32_t height;
    IPMRect destination;  // input
    IPMRect source;       // output
    double scale;         // 1 / subsampling factor
};

struct DefaultRegionRequest {
    int32_t input[7];
    int32_t output[7];
};

struct UpdateRequest {
    IPMImage* image;  // the source of the coming run
    int32_t unused;
    double scale;
    // The host fills 1, 0, 1, 0, 0; a set skip flag means there is nothing to update.
    int32_t lead;
    int32_t skip;
    int32_t tail[3];
};

struct ProcessRequest {
    IPMImage* source;
    IPMImage* destination;
    IPMRect rect;  // to produce
    double scale;
    int32_t mode;
    int32_t reserved;  // 0
};

struct IntegralsRequest {
    IPMImage* source;
    IPMImage* output;  // the effect's result
    double scale;
};

// Name without the filter prefix; values point to a value of the
// parameter's type, or are null for commands ("activate", "Reset").
struct ParameterChange {
    const char* name;
    const void* oldValue;
    const void* newValue;
};

struct AffectsResultQuery {
    const char* name;
    bool affects;  // output
};

struct FlagsQuery {
    int32_t unused;
    int32_t flags[2];  // output
};

// Every entry but Release forwards to the virtual operation of the object in
// context and answers its result.
struct IPMEffectInterface {
    using Record = const IPMEffectInterface*;

    int32_t version;  // 3
    IPMEffectObject* context;
    int32_t (*Release)(Record);
    int32_t (*DefaultRegion)(Record, DefaultRegionRequest*);
    int32_t (*SourceRegion)(Record, RegionRequest*);
    int32_t (*QueryUIDescription)(Record, const char** out);
    int32_t (*UpdateParameters)(Record, UpdateRequest*);
    int32_t (*Process)(Record, ProcessRequest*);
    int32_t (*ParameterChanged)(Record, ParameterChange*);
    int32_t (*AffectsResult)(Record, AffectsResultQuery*);
    int32_t (*ComputeIntegrals)(Record, IntegralsRequest*);
    int32_t (*GetFlags)(Record, FlagsQuery*);
    int32_t (*ReservedQueryA)(Record, intptr_t);
    int32_t (*ReservedQueryB)(Record, intptr_t);
};

}  // namespace fxsuite
