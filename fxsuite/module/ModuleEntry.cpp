// The module's exports and its load and unload hooks, shared by the
// production module and its test variant.
#include "host/dialogs/IPMHostApp.h"
#include "host/dialogs/ModuleStartup.h"
#include "host/entry/PluginMain.h"

#include "fxplugin.h"

#include <dlfcn.h>

wxIMPLEMENT_APP_NO_MAIN(fxsuite::IPMHostApp);

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record, intptr_t* data,
                                                                  int16_t* result)
{
    fxsuite::RunPluginMain(selector, record, data, result);
}

namespace {

void* ModuleBase()
{
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&ModuleBase), &info) != 0 ? info.dli_fbase : nullptr;
}

// Runs after the static initialisers of the libraries linked before it and
// ends when the host unloads the module.
struct ModuleLifetime {
    ModuleLifetime() { fxsuite::StartModule(ModuleBase()); }
    ~ModuleLifetime() { fxsuite::StopModule(); }
};

ModuleLifetime gModuleLifetime;

}  // namespace
