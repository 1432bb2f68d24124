// A vertically scrolling stack of sections: each a header line over a
// framed area holding a window of the caller. A click on a collapsible
// header folds its area away or brings it back; the panel then re-measures,
// updates its bar and tells its parent. Headers may carry an effect toggle
// and a reset button whose clicks leave the panel as command events.
// Kinds: 0 dark, 1 light, 2 warm light (any other number is light).
#pragma once

#include "FoldPanelLayout.h"
#include "ScrollPanel.h"
#include "ui/controls/text/TextBitmap.h"

#include "params/DynamicControlInterface.h"

#include <wx/control.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <array>
#include <memory>

namespace fxsuite {

class FoldPanel;

// A section header: the area it shows and hides, and the parts it carries.
struct FoldPanelButtonSetup {
    wxString title{};
    wxWindow* area = nullptr;
    bool collapsible = false;
    int kind = 0;
    // Owned by the header from its construction on; may be null.
    wxImage* headerImage = nullptr;
    bool hasEffect = false;
    bool hasReset = false;
    wxString effectTooltip{};
    wxString resetTooltip{};
    // Named in the header's events after "effect." and "reset.".
    wxString command{};
};

// A section: the caller's window, its margins in the framed area, and what
// its header carries. The header takes ownership of headerImage.
struct FoldSectionSetup {
    wxString title{};
    wxWindow* window = nullptr;
    bool collapsible = false;
    int top = 0;
    int left = 0;
    int right = 0;
    int bottom = 0;
    // Shown between the header and the area, and never folded.
    wxWindow* second = nullptr;
    wxImage* headerImage = nullptr;
    bool hideHeader = false;
    bool hasEffect = false;
    bool hasReset = false;
    wxString effectTooltip{};
    wxString resetTooltip{};
    wxString command{};
};

class FoldPanelButton : public wxControl {
public:
    FoldPanelButton() = default;
    FoldPanelButton(wxWindow* parent, wxWindowID id, const FoldPanelButtonSetup& setup);
    ~FoldPanelButton() override;

    void SetLabel(const wxString& text) override;
    wxString GetLabel() const override { return title_; }
    // Flips the open state and shows or hides the area.
    void Toggle();
    // Stores the state, shows or hides the area and repaints the arrow;
    // false when it was already so.
    bool SetOpen(bool open);
    bool IsOpen() const { return open_ != 0; }
    // False when it was already so.
    bool SetEffectState(bool on);
    bool GetEffectState() const { return effectOn_; }

    wxWindow* GetArea() const { return area_; }
    bool IsCollapsible() const { return collapsible_; }
    const wxRect& ArrowRect() const { return parts_.arrow; }
    const wxRect& EffectRect() const { return parts_.effect; }
    const wxRect& ResetRect() const { return parts_.reset; }
    bool EffectHover() const { return effectHover_; }
    bool ResetHover() const { return resetHover_; }
    bool IsCaptured() const { return captured_; }
    // Paints the whole header; region limits the arrow and title to it.
    void Render(wxDC& dc, const wxRegion& region);
    // A dark or warm header's title picture, where it is drawn, and the
    // width it may take; empty rectangles for a light header.
    wxRect TitleRect() const;
    int TitleRoom() const;

protected:
    wxSize DoGetBestSize() const override;
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void LayOutParts();
    // Renders the title at the largest size from kFoldTitleSize down whose
    // picture the header holds, or at the least size.
    void FitTitle();
    void MakeTitlePicture(double size);
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void SendHeaderEvent(wxEventType type, int integer, const wxString& text);

    std::unique_ptr<TextBitmap> titlePicture_;
    wxBitmap titleBitmap_;
    double titleSize_ = kFoldTitleSize;
    int fittedRoom_ = -1;  // the room the title was last fitted to
    wxString title_;
    std::unique_ptr<wxImage> headerImage_;
    bool captured_ = false;
    FoldHeaderParts parts_;
    int open_ = 0;
    wxWindow* area_ = nullptr;
    bool collapsible_ = false, hasEffect_ = false, hasReset_ = false;
    std::array<wxBitmap, 4> effectPictures_;  // off, off hovered, on, on hovered
    std::array<wxBitmap, 2> resetPictures_;   // normal, hovered
    bool effectOn_ = true, effectHover_ = false, resetHover_ = false;
    wxString effectTooltip_, resetTooltip_, command_;
    int kind_ = 0;

    wxDECLARE_DYNAMIC_CLASS(FoldPanelButton);
};

// The framed area of a section; it takes the section's window as its child.
class FoldPanelArea : public wxPanel {
public:
    FoldPanelArea() = default;
    FoldPanelArea(wxWindow* parent, wxWindow* window, int top, int left, int right, int bottom, int kind);

    wxWindow* GetInnerWindow() const { return inner_; }
    bool AcceptsFocus() const override { return inner_ && inner_->AcceptsFocus(); }
    bool AcceptsFocusFromKeyboard() const override { return inner_ && inner_->AcceptsFocusFromKeyboard(); }
    void Render(wxDC& dc) const;

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void OnPaint(wxPaintEvent& event);

    std::array<wxBitmap, 4> corners_;  // top-left, top-right, bottom-left, bottom-right
    std::array<wxImage, 4> edges_;     // top, left, right, bottom
    wxWindow* inner_ = nullptr;
    int kind_ = 0;

    wxDECLARE_DYNAMIC_CLASS(FoldPanelArea);
};

// The panel's scrolling content: the sections, placed at the scroll offset.
class FoldPanelContWin : public wxPanel {
public:
    explicit FoldPanelContWin(FoldPanel* owner);
    bool Layout() override;

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    FoldPanel* owner_;
};

class FoldPanel : public ScrollPanel, public DynamicControlInterface {
public:
    FoldPanel() = default;
    FoldPanel(wxWindow* parent, int kind, bool heightFollowsContent);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name, int kind, bool heightFollowsContent);

    // headerXpm, when given, makes the header image.
    void AddSection(const wxString& title, wxWindow* window, bool collapsible, wxWindow* second = nullptr,
                    const char* const* headerXpm = nullptr, bool hideHeader = false);
    // The header takes ownership of headerImage.
    void AddSectionWithBorder(const wxString& title, wxWindow* window, bool collapsible, int border,
                              wxWindow* second = nullptr, wxImage* headerImage = nullptr, bool hideHeader = false);
    void DoAddSection(const FoldSectionSetup& section);

    // Sections are found by their window; for IsExpanded and Expand a null
    // window means the first section.
    void SetTitle(wxWindow* window, const wxString& title);
    bool IsExpanded(wxWindow* window) const;
    void Expand(wxWindow* window, bool open);
    // Re-measures, lays out and tells the parent.
    void UpdateLayout();

    void SetLabel(const wxString& text) override;
    bool SetParamValue(const wxString& name, int type, const void* value) override;
    bool GetParamValue(const wxString&, int, void*) override { return false; }
    bool Enable(bool enable = true) override { return ScrollPanel::Enable(enable); }

    int GetKind() const { return kind_; }
    FoldPanelContWin* GetContent() const { return content_; }
    wxBoxSizer* GetContentSizer() const { return sizer_; }
    FoldPanelButton* GetLastHeader() const { return lastHeader_; }
    FoldPanelButton* FindHeader(wxWindow* window, bool nullMeansFirst) const;
    // Paints the strip below content shorter than the panel.
    void Render(wxDC& dc) const;

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;
    void ContentResized(const wxSize& before, const wxSize& after) override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnHeaderButton(wxCommandEvent& event);
    void OnHeaderCheckBox(wxCommandEvent& event);
    void Send(wxEventType type, int integer, const wxString& text);

    int kind_ = 0;
    FoldPanelContWin* content_ = nullptr;
    wxBoxSizer* sizer_ = nullptr;
    bool heightFollows_ = false;
    FoldPanelButton* lastHeader_ = nullptr;

    wxDECLARE_DYNAMIC_CLASS(FoldPanel);
};

}  // namespace fxsuite
