// Test module: a registration record whose entry point is not exported.
#include "TestModuleSupport.h"

// Registers a filter under the entry name "MissingMain", which this module never defines, so a
// host can read a well-formed record and then fails to find the function it names. Keep that name
// undefined here, or the case being tested disappears; the zero key count goes with the null key
// table.
FXTEST_EXPORT const FxRegistration FxPluginRegistration = {FX_REGISTRATION_VERSION,
                                                           kFxKindFilter,
                                                           "MissingMain",
                                                           "Test No Entry...",
                                                           "fxtest",
                                                           fxtest::kAllHostModes,
                                                           "true",
                                                           0,
                                                           0,
                                                           0,
                                                           "test module without entry",
                                                           0,
                                                           nullptr};
