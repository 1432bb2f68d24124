// A film-type effect made only for the tests and the benchmark: the engine
// as it stands, with a strength default and its curves composed at birth,
// as every film-type effect's constructor leaves them. Registered under a
// record of its own, never in the module.
#pragma once

#include "effects/frame/KernelEffect.h"
#include "effects/film/FilmTypeDesigner.h"
#include "host/effect/EffectRegistry.h"

namespace qvr3 {

inline const auto kTestFilmTypeParameters = FilmTypeDesigner::ParametersWith(100);
inline const EffectParameters kTestFilmTypeTable{"Filmtype", kTestFilmTypeParameters};

class TestFilmType : public FilmTypeDesigner {
public:
    explicit TestFilmType(IPMHostInterface* host) : FilmTypeDesigner(host, EngineChoices(), kTestFilmTypeTable)
    {
        UpdateCurves();
    }

    int32_t SetDefaults() override
    {
        FilmTypeDesigner::SetDefaults();
        WriteStrengthDefault();
        return 0;
    }
};

inline constexpr EffectRecord kTestFilmTypeRecord = {nullptr, "qvr3::TestFilmType", "@zelQV.filtername.TestFilmType",
                                                     "Tintora 3.0", 2};
inline constexpr EffectRegistration kTestFilmTypeRegistration = {
    "qvr3::TestFilmType", &CreateKernelEffect<TestFilmType>, {}, &kTestFilmTypeRecord};
inline const EffectRegistration* const kTestFilmTypeFamily[] = {&kTestFilmTypeRegistration};

}  // namespace qvr3
