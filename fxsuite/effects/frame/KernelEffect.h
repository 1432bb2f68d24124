// Base of every family's effects: Process picks the CPU path once per process
// and hands the request to the effect's kernel on that path. The three
// path entries stay callable one by one so tests can compare them. The
// effect's parameter table gives its description, its defaults and the
// mirrored protection sliders.
#pragma once

#include "host/effect/EffectBase.h"
#include "ParameterTableDefaults.h"
#include "ParameterTableDescription.h"
#include "ParameterTablePictures.h"
#include "ParameterTableReading.h"
#include "SliderMirroring.h"
#include "imaging/pixels/SelectImplementation.h"

#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace qvr3 {

class KernelEffect : public EffectBase {
public:
    // table: the effect's parameters, a constant that outlives it.
    KernelEffect(IPMHostInterface* host, bool integrals, const EffectParameters& table)
        : EffectBase(host, integrals), table_(table)
    {
        for (const NamedPicture& p : PicturesOf(table))
            pictures_.push_back({p.name, LoadEffectBitmap(p.picture)});
    }
    ~KernelEffect() override
    {
        for (auto& picture : pictures_)
            FreeEffectBitmap(picture.second);
    }
    KernelEffect(const KernelEffect&) = delete;
    KernelEffect& operator=(const KernelEffect&) = delete;

    int32_t GetUIDescription(const char** out) final
    {
        if (out)
            *out = DescriptionOf(table_);
        return 0;
    }
    // The table's defaults and pictures.
    int32_t SetDefaults() override
    {
        SetTableDefaults(Host(), table_);
        RegisterPictures();
        return 0;
    }
    // A skipped request changes nothing; else the table is read into the
    // settings at ReadTarget, all or nothing, a failed read answered, and
    // the effect builds what its kernels need from them.
    int32_t UpdateParameters(UpdateRequest* request) override
    {
        if (SkipUpdate(request))
            return 0;
        // No settings named: a table with fields is refused.
        EffectSettings none;
        EffectSettings& settings = readTarget_.settings ? *readTarget_.settings : none;
        if (const int32_t result = ReadTable(Host(), table_, settings, readTarget_.tag))
            return result;
        return Prepare(request);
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

    // What an effect builds from the settings just read; 0 when done.
    virtual int32_t Prepare(UpdateRequest*) { return 0; }

    // Where UpdateParameters reads the table into: an effect names its
    // settings there, SettingsOf(ReadTarget()) or SettingsOf(table, ReadTarget()).
    SettingsPlace& ReadTarget() { return readTarget_; }

    // The table's pictures handed to the host.
    void RegisterPictures() const
    {
        for (const auto& picture : pictures_)
            Host().SetBitmap(picture.first.c_str(), picture.second);
    }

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
    SettingsPlace readTarget_;
    std::vector<std::pair<std::string, BitmapHandle>> pictures_;
};

// The factory an effect's registration names.
template <class Effect>
IPMEffectObject* CreateKernelEffect(IPMHostInterface* host)
{
    return new (std::nothrow) Effect(host);
}

}  // namespace qvr3
