// The two things a single-effect module exports: its host entry and its
// registration record. Compiled into each module with its one effect.
#include "EffectModule.h"
#include "FrameworkServices.h"
#include "PluginEntry.h"
#include "Registration.h"

namespace {

singlefx::ModuleRegistration gRegistration;

FxRegistration BuildRegistration()
{
    singlefx::FillRegistration(singlefx::ThisEffect(), gRegistration);
    return gRegistration.record;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const FxRegistration FxPluginRegistration = BuildRegistration();

extern "C" __attribute__((visibility("default"))) void ENTRYPOINT(int16_t selector, void* record, intptr_t* data,
                                                                  int16_t* result)
{
    singlefx::PluginEntry(singlefx::ThisEffect(), singlefx::ModuleServices(), selector, record, data, result);
}
