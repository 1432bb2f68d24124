// Base of most effects of every family: a kernel effect
// whose few frame choices (integrals, margin, how parameter changes and
// result queries are answered, whether the advanced block ends the
// description) are data of each effect, given once beside its table.
#pragma once

#include "KernelEffect.h"

#include <cstdint>

namespace qvr3 {

enum class ChangeForm : uint8_t {
    kBase,       // "activate" and "Reset" only
    kMirroring,  // the protection twins follow each other, then the base
};

enum class AffectsForm : uint8_t {
    kBase,    // every parameter but the four channel texts
    kAlways,  // every parameter, the channel texts too
};

struct EffectChoices {
    static constexpr double kOwnMargin = -1;

    bool integrals = true;
    // Border read around the destination, in full-size pixels; the margin is
    // trunc(margin x scale) both ways. 0: none. Effects with a margin of
    // their own say kOwnMargin and override GetMargin.
    double margin = 0;
    ChangeForm changes = ChangeForm::kMirroring;
    AffectsForm affects = AffectsForm::kBase;
    // The shadows/highlights block ends the description; its two protection
    // sliders are then the table's last entries.
    bool advancedBlock = true;
    // false: UpdateParameters reads and rebuilds on every call, a skipped
    // one too, and answers 0 whatever the reads answered.
    bool framedUpdate = true;
    // false: a failed read still keeps the settings but is answered with 0.
    bool answersReads = true;
};

class FrameEffect : public KernelEffect {
public:
    // choices and table: constants that outlive the effect.
    FrameEffect(IPMHostInterface* host, const EffectChoices& choices, const EffectParameters& table)
        : KernelEffect(host, choices.integrals, table), choices_(choices)
    {
    }

    IPMPoint GetMargin(double scale) override;
    int32_t ParameterChanged(ParameterChange* change) override;
    int32_t AffectsResult(AffectsResultQuery* query) override;

    const EffectChoices& Choices() const { return choices_; }

private:
    const EffectChoices& choices_;
};

}  // namespace qvr3
