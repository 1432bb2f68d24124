// The frame's checks over every registered colour effect.
#include "ColourEffects.h"
#include "effects/frame/testing/EffectFrameChecks.h"

namespace qvr3 {

INSTANTIATE_TEST_SUITE_P(Colour, EffectFrameTest,
                         ::testing::ValuesIn(FrameSubjects(ColourEffectRegistrations(), FX_COLOUR_DESCRIPTIONS_DIR)),
                         FrameSubjectName);

}  // namespace qvr3
