// Gallery pages of the curve editor and the histogram display.
#include "GalleryRegistry.h"
#include "ui/controls/curves/HistogramDisplay.h"
#include "ui/controls/values/ParamValueRecords.h"
#include "ui/controls/curves/SplineControl.h"

#include <wx/panel.h>
#include <wx/stattext.h>

#include <array>
#include <cmath>
#include <vector>

namespace fxsuite {

namespace {

// Builds two pages from fixed sample data, placing children by pixel coordinates rather than
// sizers and taking the page size from the same running x. CurvesPage makes its editors through
// Editor, which gives all four channels end points and adds the sample points to the shown channel
// only. HistogramPage feeds the bins of SampleHistogram to two displays that differ only in their
// view.
constexpr int kCurvePageGap = 10;
const wxColour kCurvePageColour(41, 41, 41);

// Coordinates lie in the editor's 160 by 160 area. The end points (0, 160) and (160, 0) span a
// diagonal, which passes y = 130 at x = 30; the blue sample's point at y = 100 leaves it by 30.
struct CurvePoint {
    double x, y;
    int32_t kind;
};

// An editor with the builder's four channels, the given points on the
// current one and the others set apart so they differ.
SplineControl* Editor(wxWindow* parent, const wxPoint& at, int channel, const std::vector<CurvePoint>& points,
                      int selected)
{
    auto* editor = new SplineControl(parent, wxID_ANY, at, wxSize(160, 160));
    editor->SetMaxPointCount(20);
    for (const char* name : {"luminance", "red", "green", "blue"}) {
        editor->AddChannel(name);
        // The channel just added is the last one, hence count - 1.
        SplineCurve* curve = editor->GetChannel(editor->GetChannelCount() - 1);
        curve->SetFlatEnds(true);
        curve->AddPoint(0, 160, kSplinePointFree, true, false);
        curve->AddPoint(160, 0, kSplinePointFree, true, false);
    }
    // Must precede GetCurrentCurve, which would otherwise return another channel's curve for the
    // sample points.
    editor->SelectChannel(channel);
    SplineCurve* curve = editor->GetCurrentCurve();
    for (const CurvePoint& p : points)
        curve->AddPoint(p.x, p.y, p.kind, true, false);
    // The index counts the two end points as well as the sample points; -1 stands for no
    // selection.
    curve->SelectPoint(selected);
    // Done after the last point is added, because the fitted curve depends on all of them.
    curve->ComputeCoefficients();
    return editor;
}

wxWindow* CurvesPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    page->SetBackgroundColour(kCurvePageColour);
    page->SetForegroundColour(wxColour(240, 232, 232));
    struct Shown {
        const char* label;
        int channel;
        std::vector<CurvePoint> points;
        int selected;
    };
    // The channel numbers follow the order in which Editor adds the names: 0 luminance, 1 red, 2
    // green, 3 blue. The last sample is invalid on purpose, as no function of x can pass through
    // two heights at x = 80.
    const Shown shown[] = {
        {"luminance: S curve, point 2 selected", 0, {{40, 130, kSplinePointFree}, {120, 30, kSplinePointFree}}, 2},
        {"red: vertical-only and fixed points", 1, {{60, 90, kSplinePointVertical}, {110, 70, kSplinePointFixed}}, 1},
        {"blue: a lifted shadow", 3, {{30, 100, kSplinePointFree}}, -1},
        {"invalid: two points at one x", 2, {{80, 60, kSplinePointFree}, {80, 100, kSplinePointFree}}, -1},
    };
    int x = kCurvePageGap;
    for (const Shown& s : shown) {
        // The page owns its child windows, so the pointer need not be kept.
        new wxStaticText(page, wxID_ANY, s.label, wxPoint(x, kCurvePageGap));
        Editor(page, wxPoint(x, kCurvePageGap + 20), s.channel, s.points, s.selected);
        // A step of 180 + 30 + 40 = 250 leaves 90 pixels beside a 160 pixel editor for long
        // captions. Four steps from 10 make the page 1010 wide.
        x += 180 + 3 * kCurvePageGap + 40;
    }
    page->SetSize(x, kCurvePageGap + 20 + 180 + kCurvePageGap);
    return page;
}

// A smooth tone spread with more light than shade, its colours shifted
// apart so they overlap only in part.
std::array<std::vector<double>, 4> SampleHistogram()
{
    std::array<std::vector<double>, 4> channels;
    const double centres[4] = {140, 170, 120, 100};
    for (size_t k = 0; k < 4; ++k) {
        channels[k].resize(256);
        double sum = 0;
        for (int i = 0; i < 256; ++i) {
            const double d = (i - centres[k]) / 45;
            // A bell curve around the centre over a floor of 0.02, raised to 0.4 in bins 0 to 9
            // and 247 to 255. For centre 140, bin 140 gets 1.02 while bin 5, with d = -3, gets
            // about 0.4.
            channels[k][static_cast<size_t>(i)] = std::exp(-d * d) + (i < 10 || i > 246 ? 0.4 : 0.02);
            sum += channels[k][static_cast<size_t>(i)];
        }
        // Scales the bins to a total of 1. The floor keeps sum above zero.
        for (double& v : channels[k])
            v /= sum;
    }
    return channels;
}

wxWindow* HistogramPage(wxWindow* parent)
{
    auto* page = new wxPanel(parent);
    page->SetBackgroundColour(kCurvePageColour);
    page->SetForegroundColour(wxColour(240, 232, 232));
    std::array<std::vector<double>, 4> channels = SampleHistogram();
    HistogramData data{};
    data.channelCount = 4;
    data.binCount = 256;
    // Only pointers are stored, so the vectors in channels must not be resized before the displays
    // have been given data.
    for (size_t k = 0; k < 4; ++k)
        data.channels[k] = channels[k].data();
    const struct {
        const char* label;
        int view;
    } shown[] = {{"view 3: luminance with band indicators", 3}, {"view 4: red, green and blue ORed", 4}};
    int x = kCurvePageGap;
    for (const auto& s : shown) {
        new wxStaticText(page, wxID_ANY, s.label, wxPoint(x, kCurvePageGap));
        auto* display =
            new HistogramDisplay(page, wxID_ANY, wxPoint(x, kCurvePageGap + 20), wxSize(192, 120), 0, 0, 0, 0);
        display->ComputeIntegrals();
        display->SetParamValue("Film.AdvancedHistogram", kValueHistogram, &data);
        display->SetView(s.view);
        // Steps of 282 pixels from 10 give a page width of 574.
        x += 192 + 3 * kCurvePageGap + 60;
    }
    page->SetSize(x, kCurvePageGap + 20 + 120 + kCurvePageGap);
    return page;
}

const GalleryRegistration gCurves({"curve_editor", "Curve editor: channels, point kinds, selection, invalid curve",
                                   CurvesPage});
const GalleryRegistration gHistogram({"histogram", "Histogram display: luminance and colour views", HistogramPage});

}  // namespace

}  // namespace fxsuite
