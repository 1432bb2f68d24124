// The frame's checks over every registered tonal effect.
#include "TonalEffects.h"
#include "effects/frame/testing/EffectFrameChecks.h"

namespace qvr3 {

INSTANTIATE_TEST_SUITE_P(Tonal, EffectFrameTest,
                         ::testing::ValuesIn(FrameSubjects(TonalEffectRegistrations(), FX_TONAL_DESCRIPTIONS_DIR)),
                         FrameSubjectName);

}  // namespace qvr3
