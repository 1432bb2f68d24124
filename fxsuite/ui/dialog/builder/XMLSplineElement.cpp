/*
 * Builds a curve editor with four channels and ties each channel to a lookup table, a point and a
 * point count among the parameters. Build adds the channels first, because BindChannel selects
 * them by index; BindChannel then creates the parameters that are lacking and loads the stored
 * points into the curve. Both change the editor's selected channel as they go, so Build returns to
 * channel 0 at the end.
 */
#include "IPMHostXMLBuilder.h"
#include "XMLControlElements.h"
#include "XMLReading.h"
#include "params/DynamicParameters.h"
#include "params/ParamObject.h"
#include "ui/controls/curves/SplineControl.h"

#include <wx/xml/xml.h>

#include <vector>

namespace fxsuite {

namespace {

// The position is the channel index and the text is part of the parameter names, as in
// ".red.curve". The loops in Build count to 4 and must match this list.
const char* const kChannelNames[] = {"luminance", "red", "green", "blue"};

// False for a missing parameter as well as for one of another type, so BindChannel replaces either
// with a default.
bool HoldsType(const DynamicParameters& parameters, const wxString& name, int type)
{
    const ParamObject* param = parameters.GetParam(name);
    return param != nullptr && param->GetType() == type;
}

}  // namespace

void IPMHostXMLControlSplinecurve::BindChannel(const wxString& fullName, int index, const wxString& channel,
                                               DynamicParameters& parameters, SplineControl* editor)
{
    const wxString base = fullName + "." + channel;
    const wxString tableName = base + ".curve";
    if (!HoldsType(parameters, tableName, kParamLUT)) {
        // The identity runs from exactly 0 to exactly 1; five entries would be 0, 0.25, 0.5, 0.75
        // and 1.
        std::vector<double> identity(kTableSize);
        for (int i = 0; i < kTableSize; ++i)
            identity[static_cast<size_t>(i)] = static_cast<double>(i) / (kTableSize - 1);
        const LookupTableData table{kTableSize, sizeof(double), reinterpret_cast<uint8_t*>(identity.data())};
        parameters.SetLUT(tableName, &table);
    }
    parameters.BindListener(tableName, editor, 0);
    if (!HoldsType(parameters, base, kParamPoint))
        parameters.SetPoint(base, wxPoint(0, 0), false);
    parameters.BindListener(base, editor, 0);
    const wxString countName = base + ".curvePointCount";
    int count = 0;
    if (!parameters.GetInt(countName, &count))
        parameters.SetInt(countName, 0, false);
    parameters.BindListener(countName, editor, 0);

    // GetCurrentCurve follows the selection, so the channel must be selected before its curve is
    // fetched.
    editor->SelectChannel(index);
    SplineCurve* curve = editor->GetCurrentCurve();
    curve->Clear();
    // The count travels in recorded descriptors: no more than the editor
    // holds is read, missing points are skipped, and no two points may
    // share an x, on which the curve cannot be computed.
    std::vector<wxPoint> points;
    // Stored points are numbered from 1. A count of zero or below reads none.
    for (int i = 1; i <= std::min(count, kMaxPoints); ++i) {
        wxPoint point;
        if (!parameters.GetPoint(wxString::Format("%s.curvePoint[%d]", base, i), &point))
            continue;
        bool taken = false;
        for (const wxPoint& other : points)
            taken |= other.x == point.x;
        // The first point at an x wins: of (10, 5) and (10, 9) only the first is kept.
        if (!taken)
            points.push_back(point);
    }
    // A single usable point is dropped too, in favour of the straight diagonal.
    if (points.size() < 2)
        points = {wxPoint(0, kArea), wxPoint(kArea, 0)};
    // Straight into the curve: the editor would announce each point as
    // the user's edit.
    for (const wxPoint& point : points)
        curve->AddPoint(point.x, point.y, kSplinePointFree, true, false);
    curve->ComputeCoefficients();
}

XMLUIItemPtr IPMHostXMLControlSplinecurve::Build(wxXmlNode* node, const XMLBuildContext& context) const
{
    const wxString name = xmlread::AttributeOr(node, "name", "splinecontrol");
    const wxWindowID id = NewId(context);
    auto* editor =
        new SplineControl(context.parent, id, wxDefaultPosition, wxSize(kArea, kArea), 0, wxDefaultValidator, 10, 10);
    editor->SetMaxPointCount(kMaxPoints);
    editor->SetName(name);
    editor->SetCurveName("splinecurve");
    for (const char* channel : kChannelNames)
        editor->AddChannel(channel);
    for (int i = 0; i < 4; ++i) {
        editor->SelectChannel(i);
        editor->GetCurrentCurve()->SetFlatEnds(true);
        // The lower limit is the number of points a new channel starts with, read before
        // BindChannel replaces them.
        editor->SetMinPointCount(static_cast<int>(editor->GetCurrentCurve()->GetPointCount()));
        editor->SetMaxPointCount(kMaxPoints);
    }
    editor->SelectChannel(0);

    const wxString fullName = ParamName(context, name);
    RememberControl(context, id, fullName);
    DynamicParameters& parameters = Parameters(context);
    // Unlike the other parameters, this one is overwritten on every build, to agree with the
    // channel 0 selected below.
    parameters.SetInt(fullName + ".channel", 0, false);
    parameters.BindListener(fullName + ".channel", editor, 0);
    for (int i = 0; i < 4; ++i)
        BindChannel(fullName, i, kChannelNames[i], parameters, editor);
    editor->SelectChannel(0);
    editor->Refresh();
    ConnectEvent(context, id, wxEVT_COMMAND_ENTER);

    auto item = std::make_unique<XMLUIItem>();
    item->window = editor;
    return item;
}

}  // namespace fxsuite
