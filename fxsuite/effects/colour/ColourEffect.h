// Base of the colour effects: Process picks the CPU path once per process
// and hands the request to the effect's kernel on that path. The three
// path entries stay callable one by one so tests can compare them.
#pragma once

#include "host/effect/EffectBase.h"
#include "imaging/pixels/SelectImplementation.h"

#include <cstdint>
#include <new>

namespace qvr3 {

class ColourEffect : public EffectBase {
public:
    // description: the effect's UI description, a constant text.
    ColourEffect(IPMHostInterface* host, bool integrals, const char* description)
        : EffectBase(host, integrals), description_(description)
    {
    }

    int32_t GetUIDescription(const char** out) final
    {
        if (out)
            *out = description_;
        return 0;
    }
    int32_t Process(ProcessRequest* request) final { return DispatchImplementation(request); }

    int32_t DispatchImplementation(ProcessRequest* request) { return RunPath(SelectImplementation(), request); }
    int32_t DispatchANSIC(ProcessRequest* request) { return RunPath(kImplPortable, request); }
    int32_t DispatchSSE(ProcessRequest* request) { return RunPath(kImplSSE, request); }
    int32_t DispatchSSE2(ProcessRequest* request) { return RunPath(kImplSSE2, request); }

protected:
    // The effect's kernel on one path: DispatchColourKernel with its pixel
    // functor over the tables of the last UpdateParameters.
    virtual int32_t RunPath(int32_t path, ProcessRequest* request) = 0;

    // A request with the skip flag set changes nothing.
    static bool SkipUpdate(const UpdateRequest* request) { return request && request->skip != 0; }

private:
    const char* description_;
};

// The factory a colour effect's registration names.
template <class Effect>
IPMEffectObject* CreateColourEffect(IPMHostInterface* host)
{
    return new (std::nothrow) Effect(host);
}

}  // namespace qvr3
