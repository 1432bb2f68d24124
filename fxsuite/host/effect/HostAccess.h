// An effect's typed view of its host's record. Each operation calls one
// suite entry and answers its result; without a record the parameter
// operations answer 2 and the image operations 80 (or null).
#pragma once

#include "IPMHostInterface.h"

namespace fxsuite {

class HostAccess {
public:
    explicit HostAccess(IPMHostInterface* host) : host_(host) {}

    IPMHostInterface* GetHost() const { return host_; }

    int32_t GetInt(const char* key, int32_t* out) const;
    int32_t SetInt(const char* key, int32_t value) const;
    int32_t GetColour(const char* key, double out[3]) const;
    int32_t SetColour(const char* key, const double value[3]) const;
    int32_t GetPoint(const char* key, int32_t out[2]) const;
    int32_t SetPoint(const char* key, const int32_t value[2]) const;
    int32_t SetHistogram(const char* key, const HistogramSet* value) const;
    int32_t GetLUT(const char* key, LookupTableData* out) const;
    int32_t SetLUT(const char* key, const LookupTableData* value) const;
    int32_t SetBitmap(const char* key, BitmapHandle value) const;
    int32_t SetString(const char* key, const char* utf8) const;

    int32_t GaussianBlur(IPMImage* source, IPMImage* destination, double sigma, const IPMRect* rect) const;
    int32_t BoxBlur(IPMImage* source, IPMImage* destination, double radius, const IPMRect* rect) const;
    IPMImage* CreateBuffer(const IPMImage* reference, const IPMRect* rect) const;
    HistogramSet* ComputeHistogram(IPMImage* image) const;
    // Copies rect r to the same place in destination; planes is a channel mask.
    int32_t CopyRegion(IPMImage* source, IPMImage* destination, const IPMRect* r, int32_t planes) const;
    void FreeBuffer(IPMImage* image) const;

private:
    const IPMParameterSuite* Parameters() const { return host_ ? host_->parameterSuite : nullptr; }
    const IPMImageSuite* Images() const { return host_ ? host_->imageSuite : nullptr; }

    IPMHostInterface* host_;
};

}  // namespace fxsuite
