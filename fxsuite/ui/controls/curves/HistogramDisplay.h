// The tone histogram of the filtered image with the share of the darkest
// and brightest tone bands. A left click above the baseline switches
// between the luminance view with the band indicators and the colour view.
#pragma once

#include "HistogramModel.h"
#include "params/DynamicControlInterface.h"

#include <wx/bitmap.h>
#include <wx/control.h>

namespace fxsuite {

class HistogramDisplay : public wxControl, public DynamicControlInterface {
public:
    HistogramDisplay(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, int left, int top,
                     int right, int bottom, const wxValidator& validator = wxDefaultValidator);

    bool SetParamValue(const wxString& name, int type, const void* value) override;
    bool GetParamValue(const wxString& name, int type, void* out) override;
    bool Enable(bool enable = true) override { return wxControl::Enable(enable); }

    // On, each histogram that arrives also sets the four band percentages
    // and their texts; off (at creation), they come only as the effect's
    // numbers or texts.
    void ComputeIntegrals(bool compute = true) { computeIntegrals_ = compute; }
    bool ComputesIntegrals() const { return computeIntegrals_; }

    const HistogramModel& Model() const { return model_; }
    void SetView(int view);
    // The row the columns stand on, in client coordinates.
    int Baseline() const;
    // What the paint handler copies to the screen.
    const wxBitmap& Picture() const { return picture_; }
    // Draws everything into a new picture of the client size and refreshes.
    void Redraw();

private:
    void DrawColumns(wxBitmap& picture, int baseline, int graphHeight, int graphWidth) const;
    void DrawIndicators(wxDC& dc, int baseline, int graphHeight) const;
    int ColumnTop(int array, int column, int baseline, int graphHeight, int graphWidth) const;
    void HandleMouse(wxMouseEvent& event);
    void HandlePaint(wxPaintEvent& event);
    void HandleSize(wxSizeEvent& event);

    HistogramModel model_;
    int left_, top_, right_, bottom_;
    int stripHeight_;
    bool computeIntegrals_ = false;
    wxFont font_;
    wxBitmap picture_;
};

}  // namespace fxsuite
