// The frame's checks over every registered stylize effect.
#include "StylizeEffects.h"
#include "effects/frame/testing/EffectFrameChecks.h"

namespace qvr3 {

INSTANTIATE_TEST_SUITE_P(Stylize, EffectFrameTest,
                         ::testing::ValuesIn(FrameSubjects(StylizeEffectRegistrations(), FX_STYLIZE_DESCRIPTIONS_DIR)),
                         FrameSubjectName);

}  // namespace qvr3
