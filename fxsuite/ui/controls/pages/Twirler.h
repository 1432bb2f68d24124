// A collapsible section: a header line with a title and a twirl-down arrow
// above a content window that the arrow shows and hides. A second window,
// when given, stands in for the content while it is folded away.
#pragma once

#include "ui/controls/buttons/BaseButton.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include <array>

namespace fxsuite {

// The header's toggle button; its pressed flag means open.
class TwirlerButton : public BaseButton {
public:
    TwirlerButton(wxWindow* parent, wxWindowID id, const wxString& title, bool open, bool arrowAfterText);

    const wxRect& TextRect() const { return textRect_; }
    const wxRect& ArrowRect() const { return arrowRect_; }
    // x, y, width and bottom.
    const wxRect& LineRect() const { return lineRect_; }
    // The arrow picture for the open flag and the pointer over the button.
    const wxBitmap& Arrow(bool open, bool hot) const { return arrows_[(open ? 2 : 0) + (hot ? 1 : 0)]; }
    wxColour TitleColour() const;

    void Draw(wxDC& dc, const wxSize& size) override;

protected:
    wxSize DoGetBestSize() const override;
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void LayOut();

    wxRect textRect_, arrowRect_, lineRect_;
    wxString title_;
    bool arrowAfterText_;
    std::array<wxBitmap, 4> arrows_;  // closed, closed hot, open, open hot
};

class Twirler : public wxPanel {
public:
    static constexpr int kButtonId = 1000;

    Twirler() = default;
    // One width gives both header lines that length.
    Twirler(wxWindow* parent, wxWindowID id, int leadingWidth) : Twirler(parent, id, leadingWidth, leadingWidth) {}
    Twirler(wxWindow* parent, wxWindowID id, int leadingWidth, int trailingWidth);

    // Builds the header row and places the windows: after the header when
    // headerFirst, else above it. The content shows when open, the second
    // window when not. With fit, the panel's minimum size is the sizer's.
    void Setup(const wxString& title, wxWindow* content, wxWindow* second, bool fit, bool open, bool headerFirst);
    // Whether the content window is shown; false without one.
    bool IsOpen() const;

    TwirlerButton* GetButton() const { return button_; }
    wxWindow* GetContent() const { return content_; }
    wxWindow* GetSecond() const { return second_; }

    bool AcceptsFocusFromKeyboard() const override { return false; }

private:
    void HandleTwirl(wxCommandEvent& event);

    int leadingWidth_ = 0;
    int trailingWidth_ = 0;
    bool fit_ = false;
    TwirlerButton* button_ = nullptr;
    wxBoxSizer* sizer_ = nullptr;
    wxWindow* content_ = nullptr;
    wxWindow* second_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(Twirler);
};

}  // namespace fxsuite
