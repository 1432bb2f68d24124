// The line editor without a window of its own: pushed onto its owner as the
// first event handler, it sees the owner's keys and mouse events first,
// draws into a rectangle of the owner and reports every edit to the owner
// as a text-updated event with its id. Owners pop it before their window is
// destroyed.
#pragma once

#include "EditTextModel.h"

#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/timer.h>

#include <memory>

namespace fxsuite {

// The toolkit's clipboard, as text.
class SystemTextClipboard : public TextClipboard {
public:
    bool GetText(wxString& text) override;
    void PutText(const wxString& text) override;
};

// The id of the navigation event that reports Enter; Tab and the automatic
// advance never carry it.
constexpr int kEnterNavigationId = 2;

class EditText : public wxEvtHandler, private EditTextOwner, private TextMeasurer {
public:
    EditText(wxWindow* owner, wxWindowID id, const wxString& text, int maxLength, const wxRect& box, const wxFont& font,
             int flags, const wxString& prefix = wxString(), const wxString& suffix = wxString());
    ~EditText() override;

    void SetText(const wxString& text) { model_.SetText(text); }
    const wxString& GetText() const { return model_.GetText(); }
    wxString GetSelectedText() const { return model_.GetSelectedText(); }
    void Activate(bool selectAll);
    void Deactivate() { model_.Deactivate(); }
    bool IsActive() const { return model_.IsActive(); }
    void SetRect(const wxRect& box) { model_.SetRect(box); }
    const wxRect& GetRect() const { return model_.GetRect(); }
    void SetFont(const wxFont& font);
    void SetColours(const wxColour& normal, const wxColour& active, const wxColour& background,
                    const wxColour& selection, const wxColour& caret);
    void SetBackgroundColour(const wxColour& colour) { background_ = colour; }
    void SetTextColour(const wxColour& colour) { normal_ = colour; }
    wxSize GetTextExtent(const wxString& text = wxString()) const { return model_.GetTextExtent(text); }
    int InsertText(const wxString& text) { return model_.InsertText(text); }
    void Draw(wxDC& dc);

    EditTextModel& Model() { return model_; }
    const EditTextModel& Model() const { return model_; }

private:
    void OnKey(wxKeyEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnScrollTimer(wxTimerEvent& event);

    // EditTextOwner
    void TextUpdated() override;
    void Navigate(EditNavigation direction) override;
    void RepaintBox() override;
    bool OwnerHasFocus() const override;
    void CaptureOwnerMouse() override;
    void ReleaseOwnerMouse() override;
    void StartScrollTimer(int milliseconds) override { timer_.Start(milliseconds); }
    void StopScrollTimer() override { timer_.Stop(); }
    bool ScrollTimerRunning() const override { return timer_.IsRunning(); }
    // TextMeasurer
    TextMetrics Measure(const wxString& text) const override;

    wxWindow* owner_;
    wxWindowID id_;
    wxFont font_;
    wxBitmap measureBitmap_{1, 1};
    mutable wxMemoryDC measureDc_{measureBitmap_};
    SystemTextClipboard clipboard_;
    wxTimer timer_;
    wxColour normal_{255, 0, 0}, active_{255, 255, 255}, background_{0, 255, 0}, selection_{255, 255, 255},
        caret_{0, 0, 255};
    EditTextModel model_;  // last: it measures through this object
};

}  // namespace fxsuite
