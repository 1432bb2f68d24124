// The frame's checks and each effect's frame choices over every registered
// soft-focus effect.
#include "SoftFocusEffects.h"
#include "effects/frame/testing/EffectChoicesChecks.h"

namespace qvr3 {

INSTANTIATE_TEST_SUITE_P(SoftFocus, EffectFrameTest,
                         ::testing::ValuesIn(FrameSubjects(SoftFocusEffectRegistrations(),
                                                           FX_SOFTFOCUS_DESCRIPTIONS_DIR)),
                         FrameSubjectName);
INSTANTIATE_TEST_SUITE_P(SoftFocus, EffectChoicesTest,
                         ::testing::ValuesIn(FrameSubjects(SoftFocusEffectRegistrations(),
                                                           FX_SOFTFOCUS_DESCRIPTIONS_DIR)),
                         FrameSubjectName);

}  // namespace qvr3
