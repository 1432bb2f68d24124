// Table entries for the sliders several effects show alike, written once so
// that a proposed range or a bound is changed in one place.
#pragma once

#include "effects/colour/ParameterTable.h"

#include <cstdint>

namespace qvr3 {

// A 0..100 slider proposing minProposed..maxProposed; page 0 stands on a
// panel without pages.
constexpr ParameterEntry Percent(const char* key, const char* text, int32_t page, int32_t minProposed,
                                 int32_t maxProposed, int32_t defaultValue)
{
    return {.key = key,
            .text = text,
            .minimum = 0,
            .maximum = 100,
            .minProposed = minProposed,
            .maxProposed = maxProposed,
            .defaultValue = defaultValue,
            .page = page};
}

// A 0..100 slider proposing its middle, 30..70, on a panel without pages.
constexpr ParameterEntry MiddlePercent(const char* key, const char* text, int32_t defaultValue)
{
    return Percent(key, text, 0, 30, 70, defaultValue);
}

// A protection slider whose big twin proposes 0..25.
constexpr ParameterEntry ProposedProtection(ParameterEntry p)
{
    p.minProposed = 0;
    p.maxProposed = 25;
    return p;
}

}  // namespace qvr3
