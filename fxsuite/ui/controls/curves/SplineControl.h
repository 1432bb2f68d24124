// The tone-curve editor: a dark square with a grid in which the user shapes
// one curve per channel with the mouse. Every edit is announced to the
// parent with a queued enter event carrying the curve name and the channel.
#pragma once

#include "SplineEditModel.h"
#include "params/DynamicControlInterface.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dc.h>

#include <array>

namespace fxsuite {

class SplineControl : public wxControl, public DynamicControlInterface {
public:
    // The text shown over a curve that cannot be drawn; never translated.
    static constexpr const char* kNoViewText = "Keine Ansicht verfuegbar";

    SplineControl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& area, long style = 0,
                  const wxValidator& validator = wxDefaultValidator, int marginX = 10, int marginY = 10);

    void SetMinPointCount(int count) { model_.SetMinPointCount(count); }
    void SetMaxPointCount(int count) { model_.SetMaxPointCount(count); }
    void AddChannel(const wxString& name);
    void SelectChannel(int index);
    SplineCurve* GetChannel(int index) { return model_.GetChannel(index); }
    SplineCurve* GetCurrentCurve() { return model_.GetCurrentCurve(); }
    int GetChannelCount() const { return model_.GetChannelCount(); }
    int GetCurrentChannel() const { return model_.GetCurrentChannel(); }
    void SetCurveName(const wxString& name) { curveName_ = name; }
    const wxString& GetCurveName() const { return curveName_; }
    bool SampleChannel(int channel, int n, double* table, double* minOut, double* maxOut) const
    {
        return model_.SampleChannel(channel, n, table, minOut, maxOut);
    }

    int AddPoint(double x, double y, int32_t kind) { return model_.AddPoint(x, y, kind); }
    void MoveSelectedPoint(double x, double y) { model_.MoveSelectedPoint(x, y); }
    void RemoveSelectedPoint(bool keepSelection) { model_.RemoveSelectedPoint(keepSelection); }

    bool SetParamValue(const wxString& name, int type, const void* value) override;
    bool GetParamValue(const wxString& name, int type, void* out) override;
    bool Enable(bool enable = true) override { return wxControl::Enable(enable); }

    // Paints the whole control; the paint handler and the pixel tests call it.
    void Render(wxDC& dc);
    // The curve area's top-left corner in the window.
    wxPoint AreaOrigin() const { return wxPoint(marginX_, marginY_); }

private:
    void Announce(int channel);
    void HandleMouse(wxMouseEvent& event);
    void HandlePaint(wxPaintEvent& event);
    void DrawGrid(wxDC& dc) const;

    SplineEditModel model_;
    wxString curveName_;
    int marginX_;
    int marginY_;
    int gridLevels_ = 1 | 2 | 4 | 8;
    // Free, free selected, vertical-only, vertical-only selected.
    std::array<wxBitmap, 4> markers_;
};

}  // namespace fxsuite
