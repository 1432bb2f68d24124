// The dialog every window of the filter module derives from: a borderless,
// shaped window with a frame of its own (title bar, side and bottom strips
// in one of four kinds), dragged by its title bar, laying the caller's
// content inside the frame, and remembering its place on screen.
#pragma once

#include "DialogGeometry.h"

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/image.h>

#include <array>
#include <memory>

class wxConfigBase;

namespace fxsuite {

class TextBitmap;
class TitleBarButton;

constexpr int kTitleMinimiseId = 5205;
constexpr int kTitleRestoreId = 5206;

class DialogBase : public wxDialog {
public:
    DialogBase();
    ~DialogBase() override;

    // Kind 0: the main dialog (title icon); 1: settings and message box
    // (title text); 2 and 3: small frames with a title icon, 2 with three
    // title-bar buttons.
    bool Create(wxWindow* parent, wxWindowID id, const wxBitmap& titleIcon, const wxString& title, int kind,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0);

    // Places the content inside the frame; the dialog owns the result.
    void AddContent(wxSizer* content);

    // Through the store the caller passes, each key after the prefix.
    void SaveGeometry(wxConfigBase& store, const wxString& prefix) const;
    // Computes the place and size for this opening from the stored keys and
    // the displays attached now; moves nothing. Outputs may be null.
    void RestoreGeometry(const wxConfigBase& store, const wxString& prefix, const wxSize& minimum, double defaultWidth,
                         double defaultHeight, int* x, int* y, int* width, int* height) const;

    // Paints the area inside the frame; nothing by default.
    virtual void PaintClientArea(wxDC& dc, const wxRect& area);

    int FrameKind() const { return kind_; }
    const std::vector<wxRect>& ShapeRects() const { return shape_; }
    wxRect LastGeometry() const { return last_; }
    bool IsDragging() const { return dragging_; }
    wxRect TitleIconArea() const;
    int TitleHeight() const;
    // The area inside the frame for a window size.
    wxRect ClientAreaFor(const wxSize& size) const;
    TitleBarButton* TitleButton(int index) const { return titleButtons_[size_t(index)]; }
    // The frame and the client area painted into any device context.
    void Render(wxDC& dc, const wxSize& size);

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void UpdateShape(const wxSize& size);
    void RecordGeometry();
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    // The size the window holds to after a resize from outside.
    wxSize SizeToKeep() const;

    std::array<TitleBarButton*, 3> titleButtons_{};
    int kind_ = 0;
    wxBitmap topLeft_, topRight_, bottomLeft_, bottomRight_;
    wxImage title_, bottom_, left_, right_;
    ShapeCornerMask leftShape_, rightShape_;
    wxBitmap titleIcon_;
    std::unique_ptr<TextBitmap> titleText_;
    wxBitmap titleTextBitmap_;
    bool dragging_ = false;
    wxPoint dragStart_;
    wxRect last_;
    std::vector<wxRect> shape_;
    wxSize shapeSize_;
    bool created_ = false;
    wxSize asked_;  // the size last given by the program
};

// The primary display's size and every monitor's rectangle, as the toolkit
// reports them now.
wxSize PrimaryDisplaySize();
std::vector<wxRect> MonitorRects();

}  // namespace fxsuite
