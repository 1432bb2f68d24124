// The frame's checks and each effect's frame choices over every registered
// gradient effect.
#include "GradientEffects.h"
#include "effects/frame/testing/EffectChoicesChecks.h"

namespace qvr3 {

INSTANTIATE_TEST_SUITE_P(Gradient, EffectFrameTest,
                         ::testing::ValuesIn(FrameSubjects(GradientEffectRegistrations(),
                                                           FX_GRADIENT_DESCRIPTIONS_DIR)),
                         FrameSubjectName);
INSTANTIATE_TEST_SUITE_P(Gradient, EffectChoicesTest,
                         ::testing::ValuesIn(FrameSubjects(GradientEffectRegistrations(),
                                                           FX_GRADIENT_DESCRIPTIONS_DIR)),
                         FrameSubjectName);

}  // namespace qvr3
