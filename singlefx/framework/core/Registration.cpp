/*
 * Turns an effect's constants into the registration record a host reads. The key list is built
 * first, in the caller's storage, and the record then refers to it.
 */
#include "Registration.h"

#include "EffectModule.h"
#include "PluginGlobals.h"
#include "ScriptParameters.h"

namespace singlefx {
namespace {

constexpr const char* kParameterNames[10] = {"Parameter 1", "Parameter 2", "Parameter 3", "Parameter 4",
                                             "Parameter 5", "Parameter 6", "Parameter 7", "Parameter 8",
                                             "Parameter 9", "Parameter 10"};

}  // namespace

void FillRegistration(const EffectModule& effect, ModuleRegistration& out)
{
    // A terminology count above zero wins over the key count: 4 keys with a terminology of 6
    // register 6 parameters. The result is held to 0 to 10, the size of the key array.
    int32_t count = effect.terminologyKeyCount > 0 ? effect.terminologyKeyCount : effect.keyCount;
    if (count < 0)
        count = 0;
    if (count > 10)
        count = 10;
    for (int32_t k = 0; k < count; ++k)
        out.keys[k] = FxTerminologyKey{ScriptKey(k + 1), typeInteger, kParameterNames[k]};

    FxRegistration& r = out.record;
    r.version = FX_REGISTRATION_VERSION;
    r.kind = kFxKindFilter;
    r.entryName = kEntryName;
    r.menuName = effect.menuName;
    r.category = effect.category;
    r.supportedModes = effect.supportedModes;
    r.enableInfo = effect.enableInfo;
    // The sharpening plug-ins want their input matted on white.
    r.flags = effect.sharpening ? uint32_t(kFxFlagInputMattedOnWhite) : 0u;
    r.eventClass = effect.eventCode;
    r.eventId = effect.eventCode;
    r.description = effect.eventDescription;
    r.keyCount = uint32_t(count);
    // Points into the caller's own struct, so a copy of it would still refer to the original's
    // keys.
    r.keys = out.keys;
}

}  // namespace singlefx
