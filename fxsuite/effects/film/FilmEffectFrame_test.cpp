// The frame's checks over every registered film effect.
#include "FilmEffects.h"
#include "effects/frame/testing/EffectFrameChecks.h"

namespace qvr3 {

INSTANTIATE_TEST_SUITE_P(Film, EffectFrameTest,
                         ::testing::ValuesIn(FrameSubjects(FilmEffectRegistrations(), FX_FILM_DESCRIPTIONS_DIR)),
                         FrameSubjectName);

}  // namespace qvr3
