// The frame choices of each registered effect of a family built on
// FrameEffect, checked against its choices record: integrals, margin at
// several scales, the answer to result queries, the base commands, and
// whether the advanced block ends the description. Include beside
// EffectFrameChecks.h and instantiate for the family:
//   INSTANTIATE_TEST_SUITE_P(Gradient, EffectChoicesTest,
//       ::testing::ValuesIn(FrameSubjects(GradientEffectRegistrations(), DIR)), FrameSubjectName);
#pragma once

#include "effects/frame/FrameEffect.h"
#include "effects/frame/testing/EffectFrameChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace qvr3 {

class EffectChoicesTest : public EffectFrameTest {};

TEST_P(EffectChoicesTest, FollowsItsChoices)
{
    WithEffect([](frame_checks::Subject& s) {
        auto* effect = dynamic_cast<FrameEffect*>(&s.Effect());
        ASSERT_NE(effect, nullptr) << "not built on FrameEffect";
        const EffectChoices& choices = effect->Choices();
        EXPECT_EQ(effect->HasIntegrals(), choices.integrals);

        if (choices.margin != EffectChoices::kOwnMargin) {
            for (double scale : {1.0, 0.5, 1.0 / 3, 0.25}) {
                const int32_t m = static_cast<int32_t>(choices.margin * scale);
                const IPMPoint margin = effect->GetMargin(scale);
                EXPECT_EQ(margin.x, m) << "scale " << scale;
                EXPECT_EQ(margin.y, m) << "scale " << scale;
            }
        }

        IPMEffectInterface* record = s.Record();
        for (const char* name : {"RedIntegral", "BlueIntegral", "slider1val"}) {
            AffectsResultQuery query{name, false};
            EXPECT_EQ(record->AffectsResult(record, &query), 0);
            const bool channelText = std::string(name) != "slider1val";
            EXPECT_EQ(query.affects, choices.affects == AffectsForm::kAlways || !channelText) << name;
        }

        // "Reset" writes the defaults again, whichever form answers changes.
        const ParameterEntry& first = s.Table().parameters.front();
        if (!first.IsColour()) {
            s.Set(first.key, first.defaultValue + 1);
            EXPECT_EQ(s.Changed("Reset", 0), 0);
            EXPECT_EQ(s.Get(first.key), first.defaultValue) << first.key;
        }

        // The advanced block comes with its two protection sliders, and
        // only the mirroring form keeps their twins together.
        int protection = 0;
        for (const ParameterEntry& p : s.Table().parameters)
            protection += p.control == Control::kProtection;
        EXPECT_EQ(protection, choices.advancedBlock ? 2 : 0);
        const char* text = nullptr;
        ASSERT_EQ(record->QueryUIDescription(record, &text), 0);
        EXPECT_EQ(std::string(text).find("AdvancedHistogram") != std::string::npos, choices.advancedBlock);
        if (choices.advancedBlock) {
            EXPECT_EQ(choices.changes, ChangeForm::kMirroring);
        }
    });
}

}  // namespace qvr3
