/*
 * Hands the settings rules a reader or writer lambda over the current wxConfigBase object, so the
 * rules supply the keys and this code only moves integers.
 */
#include "ControlPanelStore.h"

#include <wx/config.h>

namespace fxsuite {

ControlPanelSettings ReadControlPanelStore(bool fullViewSet, bool browserBar)
{
    // Get(false) creates no default store, so config may be null here.
    wxConfigBase* config = wxConfigBase::Get(false);
    const SettingsIntReader read = [config](const char* key, int32_t fallback) {
        return config ? static_cast<int32_t>(config->ReadLong(key, fallback)) : fallback;
    };
    return ReadControlPanelSettings(read, fullViewSet, browserBar);
}

void WriteControlPanelStore(const ControlPanelSettings& settings, bool browserBar)
{
    wxConfigBase* config = wxConfigBase::Get(false);
    if (!config)
        return;
    WriteControlPanelSettings([config](const char* key, int32_t value) { config->Write(key, long{value}); }, settings,
                              browserBar);
}

}  // namespace fxsuite
