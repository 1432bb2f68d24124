// The library's horizontal slider for one integer value: label, value box
// (a line editor in which the value can be typed, with the unit after it),
// a two-line shaft with an optional hatched proposed band, and a thumb
// hanging under the shaft. Every change of value goes to the parent at once
// as a slider-updated event; the rules live in SliderModel.
#pragma once

#include "ui/controls/text/EditText.h"
#include "SliderModel.h"
#include "params/DynamicControlInterface.h"

#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <memory>

namespace fxsuite {

// The value box's id: its text-updated events carry it.
constexpr int kSliderValueBoxId = 1234;

// The hatched band's 5 x 5 pattern: true where the pattern colour lies.
bool SliderHatchAt(int x, int y);
// The shaft's two lines (or one picture) with the band ORed into its
// columns from..from+width, composed in pixel memory.
void OrSliderHatch(wxImage& shaft, int from, int width);

// What a slider is made with. The range runs between a and b, whichever is
// the larger; the value is clamped into it.
struct SliderSetup {
    int a = 0;
    int value = 0;
    int b = 0;
    wxPoint position = wxDefaultPosition;
    wxSize size = wxDefaultSize;
    wxString label{};
    wxString unit{};
    int style = kSliderPlain;
    bool signedFlag = false;
    int thumbSize = 7;
};

class Slider : public wxControl, public DynamicControlInterface, private SliderOwner {
public:
    Slider(wxWindow* parent, wxWindowID id, const SliderSetup& setup);
    // The form with a label bitmap, for the bitmap looks.
    static Slider* SliderWithBitmap(wxWindow* parent, wxWindowID id, const SliderSetup& setup,
                                    const wxBitmap& labelBitmap);
    ~Slider() override;

    void SetValue(int value) { model_->SetValue(value); }
    int GetValue() const { return model_->Value(); }
    bool SetValueText(const wxString& text) { return model_->SetValueText(text); }
    // Takes effect at the next size change or repaint.
    void SetProposedRange(bool show, int minimum, int maximum) { model_->SetProposedRange(show, minimum, maximum); }
    void SetDescriptions(bool show, const wxString& minimumText, const wxString& maximumText);
    void SetSigned(bool signedFlag) { model_->SetSigned(signedFlag); }
    void GetLabelWidths(int* lead, int* trail) const { model_->GetLabelWidths(lead, trail); }

    bool SetParamValue(const wxString& name, int type, const void* value) override;
    bool GetParamValue(const wxString& name, int type, void* out) override;
    bool Enable(bool enable = true) override;
    void SetFocusFromKbd() override;

    // Paints the whole client area; the paint handler and the tests call it.
    void Draw(wxDC& dc, const wxSize& size);

    // The minimum shaft width and the shaft's height.
    virtual wxSize GetShaftExtent() const;

    const SliderModel& Model() const { return *model_; }
    EditText* ValueBox() const { return editor_; }
    const wxColour& SwatchColour() const { return swatch_; }

protected:
    // For the derived sliders, which call Create from their own constructor
    // so that their shaft is measured through their own overrides.
    Slider() = default;
    void Create(wxWindow* parent, wxWindowID id, const SliderSetup& setup, const wxBitmap& labelBitmap);

    virtual void DrawShaft(wxDC& dc);
    wxSize DoGetBestSize() const override;

private:
    SliderExtents Measure(const wxSize& client) const;
    void LayOut();
    void DrawCheckbox(wxDC& dc);
    void DrawSwatch(wxDC& dc);

    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnValueText(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);

    // SliderOwner
    void SendValue(int value, long bits, bool ctrl) override;
    void SendCheckbox(bool checked) override;
    void SendButton(int which) override;
    void SendNavigation(bool forward) override;
    void SetBoxText(const wxString& text) override;
    void SetEditing(bool on) override;
    void Repaint(const wxRect& area) override;
    bool OwnerHasFocus() const override;
    bool OwnerEnabled() const override { return IsEnabled(); }
    void Capture() override;
    void Release() override;

    std::unique_ptr<SliderModel> model_;
    EditText* editor_ = nullptr;
    wxString label_;
    wxString unit_;
    wxBitmap labelBitmap_;
    wxBitmap boxImage_;
    wxBitmap markImage_;
    wxColour swatch_{0, 0, 0};
    wxSize laidOutFor_;
};

}  // namespace fxsuite
