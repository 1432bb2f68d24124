// The filter dialog's WriteSplineCurve: when a curve editor announces an
// edit, the edited channel's points, point count, sampled table and its
// extremes go into the parameters under the curve's name.
#pragma once

#include "params/DynamicParameters.h"
#include "ui/controls/curves/SplineControl.h"
#include "ui/controls/curves/SplineEditModel.h"

#include <cstdint>
#include <functional>

namespace fxsuite {

// Entries of the table written under "<base>.curve".
constexpr int kSplineTableEntries = 2048;

// Fills kSplineTableEntries entries and the extremes; false without a curve.
using SplineSampler = std::function<bool(double* table, double* minOut, double* maxOut)>;

// Channel 0 luminance, 1 red, 2 green, 3 blue: base = name + that suffix;
// points 1..n as "<base>.curvePoint[i]" (truncated; those past n removed), "<base>.curvePointCount",
// "<base>.curve", "<base>.ymin", "<base>.ymax". "<name>.channel" gets the
// channel whatever it is. Nothing notifies.
void WriteSplineCurve(DynamicParameters& parameters, const wxString& name, int32_t channel, const SplineCurve* curve,
                      const SplineSampler& sample);
// The same for a channel of a curve editor or of its model.
void WriteSplineCurve(DynamicParameters& parameters, const wxString& name, int32_t channel, SplineControl& editor);
void WriteSplineCurve(DynamicParameters& parameters, const wxString& name, int32_t channel, SplineEditModel& model);

}  // namespace fxsuite
