// The plain record through which an effect reaches its host: parameters by
// key and the image services. Effects see only these records, never the
// host's filter record or the parameter set.
#pragma once

#include "imaging/pixels/BitmapImage.h"
#include "imaging/measure/Histogram.h"
#include "imaging/pixels/IPMImage.h"
#include "imaging/pixels/IPMRect.h"
#include "params/ParamValues.h"

#include <cstdint>

namespace fxsuite {

class IPMHost;
struct IPMHostInterface;

// Results of the parameter suite.
enum : int32_t {
    kParamSuiteOk = 0,
    kParamSuiteNoParameters = 2,  // no context or no parameter set attached
    kParamSuiteMissing = 16,      // missing, of another type, or not supported
};

// Every entry takes the record, the key (8-bit text, one character per
// byte) and a value; the host side puts the filter's class name and a dot
// before the key.
struct IPMParameterSuite {
    using Record = const IPMHostInterface*;
    using Key = const char*;

    int32_t version;  // 1
    int32_t (*getInt)(Record, Key, int32_t* out);
    int32_t (*setInt)(Record, Key, int32_t value);
    int32_t (*getDouble)(Record, Key, double* out);
    int32_t (*setDouble)(Record, Key, double value);
    int32_t (*getBool)(Record, Key, int32_t* out);
    int32_t (*setBool)(Record, Key, int32_t value);
    int32_t (*getColour)(Record, Key, double out[3]);
    int32_t (*setColour)(Record, Key, const double value[3]);
    int32_t (*getPoint)(Record, Key, int32_t out[2]);
    int32_t (*setPoint)(Record, Key, const int32_t value[2]);
    int32_t (*unsupported10)(Record, Key, void*);
    int32_t (*unsupported11)(Record, Key, const void*);
    int32_t (*unsupported12)(Record, Key, void*);
    int32_t (*setHistogram)(Record, Key, const HistogramSet* value);
    int32_t (*getLUT)(Record, Key, LookupTableData* out);
    int32_t (*setLUT)(Record, Key, const LookupTableData* value);
    int32_t (*getBitmap)(Record, Key, BitmapHandle* out);
    int32_t (*setBitmap)(Record, Key, BitmapHandle value);
    int32_t (*unsupported18)(Record, Key, void*);
    int32_t (*setString)(Record, Key, const char* utf8);
    int32_t (*unsupported20)(Record, Key, void*);
    int32_t (*unsupported21)(Record, Key, const void*);
    int32_t (*unsupported22)(Record, Key, void*);
    int32_t (*unsupported23)(Record, Key, const void*);
    int32_t (*noop24)(Record, Key, const void*);
    int32_t (*unsupported25)(Record, Key, void*);
    int32_t (*unsupported26)(Record, Key, const void*);
    const void* end;  // null
};

// Image services; these entries receive no record.
struct IPMImageSuite {
    int32_t version;  // 1
    int32_t (*noop0)();
    int32_t (*gaussianBlur)(IPMImage* source, IPMImage* destination, double sigma, const IPMRect* rect);
    int32_t (*boxBlur)(IPMImage* source, IPMImage* destination, double radius, const IPMRect* rect);
    int32_t (*noop3)();
    int32_t (*noop4)();
    IPMImage* (*createBufferImage)(const IPMImage* reference, const IPMRect* rect);
    int32_t (*averageColour)(IPMImage* image, const IPMPoint* point, double radius, double out[3]);
    int32_t (*noop7)();
    HistogramSet* (*computeHistogram)(IPMImage* image);
    int32_t (*noop9)();
    int32_t (*noop10)();
    int32_t (*noop11)();
    int32_t (*noop12)();
    int32_t (*noop13)();
    int32_t (*noop14)();
    // The last argument selects planes as a channel mask (1, 2, 4 = planes 0, 1, 2).
    int32_t (*copyRegion)(IPMImage* source, IPMImage* destination, const IPMRect* sourceRect,
                          const IPMPoint* destinationPoint, int32_t planes);
    void (*freeImage)(IPMImage* image);
    int32_t (*noop17)();
};

// Tables nothing in this system calls; they keep the record's shape.
struct IPMReservedTableA {
    int32_t version;  // 1
    int32_t (*answerZero[2])();
    const void* empty[9];
};
struct IPMReservedTableB {
    int32_t version;  // 1
    int32_t (*answerZero[6])();
    bool (*answerFalse[2])();
};
struct IPMReservedTableC {
    int32_t (*answerZero[2])();
};

// The identifier by which an effect knows it runs inside this system.
inline constexpr char kIPMHostId[] = "ZEL.IPM.IN.PS";
static_assert(sizeof(kIPMHostId) == 14, "13 characters and the terminator");

struct IPMHostInterface {
    int32_t version;  // 1
    IPMHost* context;
    const char* hostId;
    void (*progress)(const IPMHostInterface* record, int32_t done, int32_t total);
    bool (*stopTest)(const IPMHostInterface* record);
    const IPMParameterSuite* parameterSuite;
    const IPMReservedTableA* reservedA;
    const IPMReservedTableB* reservedB;
    const IPMImageSuite* imageSuite;
    const IPMReservedTableC* reservedC;
};

}  // namespace fxsuite
