// A parameter set with one parameter of each kind, some bound to a
// listener, as a filter's set looks when stored data reaches it.
#pragma once

#include "params/ControlPoint.h"
#include "params/DynamicParameters.h"

namespace fxsuite {

namespace paramtest {

inline void FillRich(DynamicParameters& set, DynamicControlInterface* listener)
{
    ControlPoint point(3, wxPoint(10, 20), 30, 200, nullptr);
    point.SetReference(ControlPointReference{{1, 2, 3, 0}, {4, 5, 6, 7}, kColorModelCMYK});
    ControlPointParam cp(&point);
    set.AddParam("F.cp", &cp);
    set.SetInt("F.i", 1, false);
    set.SetBool("F.b", true, false);
    set.SetDouble("F.d", 0.5, false);
    set.SetPoint("F.p", wxPoint(1, 2), false);
    set.SetSizeFromText("F.sz", "(3,4)");
    set.SetRectFromText("F.r", "(1,2,3,4)");
    set.SetColour("F.c", wxColour(1, 2, 3), false);
    set.SetString("F.s", "text", false);
    set.SetColorExtFromText("F.x", "1,2,3,LAB,4,5,6");
    set.SetHistogram("F.h", nullptr);
    set.SetLUT("F.l", nullptr);
    set.BindListener("F", listener, 0);
    set.BindListener("F.i", listener, 0);
    set.BindListener("F.p", listener, 0);
}

}  // namespace paramtest

}  // namespace fxsuite
