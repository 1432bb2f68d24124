// Base of every family's effects: Process picks the CPU path once per process
// and hands the request to the effect's kernel on that path. The three
// path entries stay callable one by one so tests can compare them. The
// effect's parameter table gives its description, its defaults and the
// mirrored protection sliders.
#pragma once

#include "host/effect/EffectBase.h"
#include "ParameterTable.h"
#include "imaging/pixels/SelectImplementation.h"

#include <cstdint>
#include <new>

namespace qvr3 {

class KernelEffect : public EffectBase {
public:
    // table: the effect's parameters, a constant that outlives it.
    KernelEffect(IPMHostInterface* host, bool integrals, const EffectParameters& table)
        : EffectBase(host, integrals), table_(table)
    {
    }

    int32_t GetUIDescription(const char** out) final
    {
        if (out)
            *out = DescriptionOf(table_);
        return 0;
    }
    int32_t SetDefaults() override
    {
        SetTableDefaults(Host(), table_);
        return 0;
    }
    int32_t ParameterChanged(ParameterChange* change) override
    {
        MirrorTableTwins(*this, table_, change);
        return EffectBase::ParameterChanged(change);
    }

    const EffectParameters& Table() const { return table_; }
    int32_t Process(ProcessRequest* request) final { return DispatchImplementation(request); }

    int32_t DispatchImplementation(ProcessRequest* request) { return RunPath(SelectImplementation(), request); }
    int32_t DispatchANSIC(ProcessRequest* request) { return RunPath(kImplPortable, request); }
    int32_t DispatchSSE(ProcessRequest* request) { return RunPath(kImplSSE, request); }
    int32_t DispatchSSE2(ProcessRequest* request) { return RunPath(kImplSSE2, request); }

protected:
    // The effect's kernel on one path: DispatchKernel with its pixel
    // functor over the tables of the last UpdateParameters.
    virtual int32_t RunPath(int32_t path, ProcessRequest* request) = 0;

    // A request with the skip flag set changes nothing.
    static bool SkipUpdate(const UpdateRequest* request) { return request && request->skip != 0; }

    // Reads the table's values into the fields its entries name, all or
    // nothing, each taken to its range. An effect keeps its settings as a
    // base of its own and reads them with ReadSettings(*this).
    template <class S>
    int32_t ReadSettings(SettingsOf<S>& settings) const
    {
        return ReadTable(Host(), table_, settings);
    }

private:
    const EffectParameters& table_;
};

// The factory an effect's registration names.
template <class Effect>
IPMEffectObject* CreateKernelEffect(IPMHostInterface* host)
{
    return new (std::nothrow) Effect(host);
}

}  // namespace qvr3
