// The base classes of every effect. The host side holds only the effect's
// IPMEffectInterface record; its entries forward to the virtual operations
// below, declared in the order the effects' tables expect.
#pragma once

#include "HostAccess.h"
#include "IPMEffectInterface.h"
#include "IPMHostInterface.h"

#include <cstdint>

namespace fxsuite {

// Abstract root: fills the record and keeps the host's record.
class IPMEffectObject {
public:
    explicit IPMEffectObject(IPMHostInterface* host);
    virtual ~IPMEffectObject();
    IPMEffectObject(const IPMEffectObject&) = delete;
    IPMEffectObject& operator=(const IPMEffectObject&) = delete;

    // Source = destination.
    virtual int32_t SourceRegion(RegionRequest* request);
    // Copies the seven input words to the seven output words.
    virtual int32_t DefaultRegion(DefaultRegionRequest* request);
    virtual int32_t QueryUIDescription(const char** out);
    virtual int32_t UpdateParameters(UpdateRequest* request);
    virtual int32_t Process(ProcessRequest* request);
    virtual int32_t ComputeIntegrals(IntegralsRequest* request);
    // Both flags 1.
    virtual int32_t GetFlags(FlagsQuery* query);
    virtual int32_t ParameterChanged(ParameterChange* change);
    // Affects = true.
    virtual int32_t AffectsResult(AffectsResultQuery* query);
    virtual int32_t ReservedQueryA(intptr_t);  // 1
    virtual int32_t ReservedQueryB(intptr_t);  // 0
    virtual int32_t SetDefaults();

    IPMEffectInterface* GetInterface() { return &interface_; }
    const HostAccess& Host() const { return host_; }

private:
    IPMEffectInterface interface_;
    HostAccess host_;
};

class EffectBase : public IPMEffectObject {
public:
    // With integrals, the four channel texts are created empty and
    // ComputeIntegrals fills them and the advanced histogram.
    EffectBase(IPMHostInterface* host, bool integrals);
    ~EffectBase() override;

    // Grows the destination by GetMargin and clips it to the request's area.
    int32_t SourceRegion(RegionRequest* request) override;
    // Hands over GetUIDescription's text, which stays the effect's.
    int32_t QueryUIDescription(const char** out) override;
    int32_t ComputeIntegrals(IntegralsRequest* request) override;
    // "activate" brings the module's window forward, "Reset" runs SetDefaults.
    int32_t ParameterChanged(ParameterChange* change) override;
    // The four channel texts do not affect the result.
    int32_t AffectsResult(AffectsResultQuery* query) override;

    virtual IPMPoint GetMargin(double scale);
    virtual int32_t GetUIDescription(const char** out) = 0;

    // When the change names a, writes its new value (an integer) to b, and
    // the other way round; answers that write's result. Any other name
    // writes nothing and answers nonzero.
    int32_t MirrorParameter(const ParameterChange* change, const char* a, const char* b);

    bool IsOwnHost() const { return ownHost_; }
    bool HasIntegrals() const { return integrals_; }
    // The last texts written for channel 0..3 (Red, Green, Orange, Blue).
    const char* GetChannelText(int channel) const;

    static constexpr int kChannelTextSize = 32;

private:
    bool ownHost_ = false;
    char channelTexts_[4][kChannelTextSize] = {};
    bool integrals_;
    BitmapHandle logo_ = nullptr;
    BitmapHandle shadowsIcon_ = nullptr;
    BitmapHandle highlightsIcon_ = nullptr;
};

// Resource numbers of the pictures every effect publishes.
enum : int32_t {
    kLogoBitmapId = 666,
    kHighlightsIconBitmapId = 667,
    kShadowsIconBitmapId = 668,
};

// Keeps the module's instance handle; resources are embedded, so loading
// works whether or not it was given.
void SetModuleInstance(void* instance);
void* GetModuleInstance();
// The module's picture of that number, or null. Handles are shared: the same
// number gives the same handle, valid until the module is unloaded, so a
// parameter may keep showing it after the effect is gone.
BitmapHandle LoadEffectBitmap(int32_t id);
// Counterpart of LoadEffectBitmap: effects release their pictures with it,
// never with delete; shared pictures stay with the module.
void FreeEffectBitmap(BitmapHandle handle);

}  // namespace fxsuite

// Effects keep qvr3 (filter lists and parameter keys store its qualified names) and use fxsuite unqualified.
namespace qvr3 {
using namespace fxsuite;
}
