/*
 * Reads a table's values from the host into a settings struct. One pass checks each entry's field
 * and queues its read in a snapshot, the commit carries the reads out together, and a last pass
 * brings the integer fields to their ranges in place.
 */
#include "ParameterTableReading.h"

#include "ParameterSnapshot.h"

#include <algorithm>
#include <string_view>

namespace qvr3 {

namespace {

constexpr int32_t kReadFailed = 16;

}  // namespace

int32_t ClampToEntry(const ParameterEntry& param, int32_t value)
{
    return param.Clamped() ? std::clamp(value, param.minimum, param.maximum) : value;
}

// The result a failed read is answered with.
static int32_t FailedReadResult(const HostAccess& host, const EffectParameters& table, int32_t first)
{
    // The answered key is asked for once more on its own, so the answer can be 0 although the
    // table's read failed.
    if (!table.answeredRead)
        return first;
    for (const ParameterEntry& p : table.parameters) {
        if (std::string_view(p.key) != table.answeredRead)
            continue;
        if (p.IsColour()) {
            double colour[3];
            return host.GetColour(p.key, colour);
        }
        if (p.IsPoint()) {
            int32_t point[2];
            return host.GetPoint(p.key, point);
        }
    }
    // Integer keys end here, and so does a key that no entry has.
    int32_t scratch = 0;
    return host.GetInt(table.answeredRead, &scratch);
}

int32_t ReadTable(const HostAccess& host, const EffectParameters& table, EffectSettings& settings,
                  const void* settingsTag)
{
    // Where a value read with the others but kept nowhere goes.
    int32_t discardedValue = 0;
    double discardedColour[3] = {};
    int32_t discardedPoint[2] = {};
    ParameterSnapshot snapshot(host);
    for (const ParameterEntry& p : table.parameters) {
        const Field& f = p.field;
        // A field must carry the caller's tag and match the entry's kind, and an entry that is not
        // read may name none. Refusing before the commit leaves the settings as they were.
        if (!f.Empty() && (f.owner != settingsTag || p.IsColour() != (f.colour != nullptr) ||
                           p.IsPoint() != (f.point != nullptr) || !p.Read()))
            return kReadFailed;
        if (!p.Read())
            continue;
        if (p.IsColour())
            snapshot.Colour(p.key, f.colour ? settings.*f.colour : discardedColour);
        else if (p.IsPoint())
            snapshot.Point(p.key, f.point ? settings.*f.point : discardedPoint);
        else
            snapshot.Int(p.key, f.IsInt() ? f.Int(settings) : &discardedValue);
    }
    if (const int32_t result = snapshot.Commit())
        return FailedReadResult(host, table, result);
    for (const ParameterEntry& p : table.parameters) {
        if (!p.field.IsInt())
            continue;
        // The commit has already put the raw host value here, so this pass must not run after a
        // failed one.
        int32_t& value = *p.field.Int(settings);
        // A check box shows any value but 0 ticked, and acts so.
        value = p.control == Control::kCheckbox ? value != 0 : ClampToEntry(p, value);
    }
    return 0;
}

}  // namespace qvr3
