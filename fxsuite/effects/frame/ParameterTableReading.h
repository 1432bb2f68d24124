// Reading a table into an effect's settings: every entry all or nothing,
// each value taken to its entry's range, into the field the entry names.
#pragma once

#include "host/effect/EffectBase.h"
#include "host/effect/HostAccess.h"
#include "ParameterTable.h"
#include "ParameterTableDefaults.h"

#include <cstdint>

namespace qvr3 {

// Reads every entry all or nothing into the settings field it names, and
// takes each to its range. When a read fails nothing changes and the answer
// is the first failed read's result, or the result of the table's answered
// read; else 0. A table whose fields belong to another struct is refused.
int32_t ReadTable(const HostAccess& host, const EffectParameters& table, EffectSettings& settings,
                  const void* settingsTag);

// Where the frame reads an effect's table into: the settings struct a
// SettingsOf made with it names here.
struct SettingsPlace {
    EffectSettings* settings = nullptr;
    const void* tag = nullptr;
};

// An effect's settings as a base of the effect, so its code names the
// fields as its own members: zero, or given a table, at its defaults until
// the first read.
template <class S>
struct SettingsOf : S {
    SettingsOf() : S() {}
    explicit SettingsOf(const EffectParameters& table) : S()
    {
        FillDefaults(table, static_cast<EffectSettings&>(*this), &detail::kSettingsTag<S>);
    }
    // The same, and read into by the frame of the place.
    explicit SettingsOf(SettingsPlace& place) : S() { place = {this, &detail::kSettingsTag<S>}; }
    SettingsOf(const EffectParameters& table, SettingsPlace& place) : SettingsOf(table)
    {
        place = {this, &detail::kSettingsTag<S>};
    }
};

template <class S>
int32_t ReadTable(const HostAccess& host, const EffectParameters& table, SettingsOf<S>& settings)
{
    return ReadTable(host, table, static_cast<EffectSettings&>(settings), &detail::kSettingsTag<S>);
}

// The value a stored one acts as.
int32_t ClampToEntry(const ParameterEntry& param, int32_t value);

}  // namespace qvr3
