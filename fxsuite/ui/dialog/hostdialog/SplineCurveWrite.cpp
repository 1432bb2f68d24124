// What the dialog writes when a curve editor announces an edit.
#include "SplineCurveWrite.h"

#include "params/ParamValues.h"

#include <vector>

namespace fxsuite {

// Stores one edited curve channel as a set of named parameters, with the notify argument false in
// every plain set. The two overloads below look up the curve and wrap the editor's or model's
// sampler in a lambda, then hand both to this function. It writes points first, then their count,
// then drops surplus points, and finally samples the table and its extremes. A channel outside 0
// to 3 or a null curve skips all of that and leaves only the channel number written.
void WriteSplineCurve(DynamicParameters& parameters, const wxString& name, int32_t channel, const SplineCurve* curve,
                      const SplineSampler& sample)
{
    // Indexed by channel, so the order is fixed: channel 2 gives ".green". The range check has to
    // come before the lookup.
    static const char* const kSuffixes[] = {".luminance", ".red", ".green", ".blue"};
    if (channel >= 0 && channel <= 3 && curve) {
        const wxString base = name + kSuffixes[channel];
        const uint32_t count = curve->GetPointCount();
        for (uint32_t i = 1; i <= count; ++i) {
            // The curve counts from 0 and the names from 1, so i = 1 reads point 0 and writes
            // curvePoint[1].
            const SplinePoint* point = curve->PointAt(static_cast<int>(i - 1));
            if (!point)
                break;
            const wxString key = wxString::Format("%s.curvePoint[%u]", base, i);
            // The casts drop the fraction, so 100.7 is stored as 100. A parameter that is already
            // bound keeps its listener.
            parameters.SetPoint(key, wxPoint(static_cast<int>(point->x), static_cast<int>(point->y)), false);
            // Recorded with their count, so that a replay draws the same
            // curve; no window listens to them.
            if (ParamObject* param = parameters.GetParam(key); param && !param->IsBound())
                param->SetListener(nullptr, 0);
        }
        // The removal loop stops at the first number without a parameter, so it relies on
        // numbering without gaps: going from 5 points to 3 removes 4 and 5 and ends at 6.
        parameters.SetInt(base + ".curvePointCount", static_cast<int>(count), false);
        // Points removed in the editor leave the set, so the recording
        // holds no point past its count.
        for (uint32_t i = count + 1; parameters.RemoveParam(wxString::Format("%s.curvePoint[%u]", base, i)); ++i) {
        }
        std::vector<double> table(kSplineTableEntries);
        double low = 0, high = 0;
        // If sampling fails, the table and both extremes keep their earlier values, although the
        // points and count are already updated.
        if (sample && sample(table.data(), &low, &high)) {
            const LookupTableData data{kSplineTableEntries, static_cast<int32_t>(sizeof(double)),
                                       reinterpret_cast<uint8_t*>(table.data())};
            parameters.SetLUT(base + ".curve", &data);
            parameters.SetDouble(base + ".ymin", low, false);
            parameters.SetDouble(base + ".ymax", high, false);
        }
    }
    parameters.SetInt(name + ".channel", channel, false);
}

void WriteSplineCurve(DynamicParameters& parameters, const wxString& name, int32_t channel, SplineControl& editor)
{
    // A negative channel never reaches the lookup; the null curve then makes the shared function
    // write just the channel.
    const SplineCurve* curve = channel >= 0 ? editor.GetChannel(channel) : nullptr;
    WriteSplineCurve(parameters, name, channel, curve, [&](double* table, double* low, double* high) {
        return editor.SampleChannel(channel, kSplineTableEntries, table, low, high);
    });
}

void WriteSplineCurve(DynamicParameters& parameters, const wxString& name, int32_t channel, SplineEditModel& model)
{
    const SplineCurve* curve = channel >= 0 ? model.GetChannel(channel) : nullptr;
    WriteSplineCurve(parameters, name, channel, curve, [&](double* table, double* low, double* high) {
        return model.SampleChannel(channel, kSplineTableEntries, table, low, high);
    });
}

}  // namespace fxsuite
