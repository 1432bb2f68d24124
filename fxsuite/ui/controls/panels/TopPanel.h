// A bar filled with a 24-row vertical gradient; the preview's control bar
// derives from it.
#pragma once

#include <wx/image.h>
#include <wx/panel.h>

namespace fxsuite {

class TopPanel : public wxPanel {
public:
    static constexpr int kHeight = 24;

    TopPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, const wxString& name = "toppanel");

    const wxImage& GetGradient() const { return gradient_; }
    void Render(wxDC& dc, const wxSize& size) const;

protected:
    // Whatever height is asked, the bar keeps the gradient's.
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void OnPaint(wxPaintEvent& event);

    wxImage gradient_;
};

}  // namespace fxsuite
