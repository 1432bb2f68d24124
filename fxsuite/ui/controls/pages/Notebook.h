// The library's page container: one child window per page, exactly one of
// them shown, and a PAGE_CHANGING event that a handler may veto before it
// switches. A tab strip attached at construction shows the tabs; the two
// keep each other in step. RoundEdgeNotebook frames every page;
// RoundEdgeNotebookPanel puts such a notebook and its strip together.
#pragma once

#include "NotebookInterfaces.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <vector>

namespace fxsuite {

class RoundEdgeControl;
class HorizontalRoundEdgeControl;

class Notebook : public wxPanel, public NotebookInterface {
public:
    // The strip is not owned; it gets this notebook as its container.
    Notebook(wxWindow* parent, NotebookControlInterface* strip, wxWindowID id);

    // Unselected pages stay hidden. With select, as SetSelection.
    void AddPage(wxWindow* window, const wxString& label, bool select);
    // Asks with PAGE_CHANGING first; a veto puts the strip back on the old
    // tab. The first selection sends no page events.
    void SelectPage(int index) override;
    // SelectPage, then the strip shows the tab unless the change was refused.
    void SetSelection(int index);

    int GetSelection() const { return selected_; }
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    // The page window as added to the notebook (a framed notebook's frame).
    wxWindow* GetPage(int index) const;

protected:
    // Turns the window given to AddPage into the page window.
    virtual wxWindow* PreparePage(wxWindow* window);

private:
    bool SendPageEvent(wxEventType type, int index, int old);

    std::vector<wxWindow*> pages_;  // children of the notebook
    wxBoxSizer* sizer_;
    NotebookControlInterface* strip_;
    int selected_ = -1;
};

// The frame around a page of a RoundEdgeNotebook: rounded on the left, open
// to the right, with the page laid out inside it at fixed margins.
class NotebookArea : public wxPanel {
public:
    NotebookArea(wxWindow* notebook, wxWindow* window, int top, int left, int right, int bottom);

    wxWindow* GetWindow() const { return window_; }
    void Render(wxDC& dc, const wxSize& size) const;

protected:
    void DoSetSize(int x, int y, int width, int height, int sizeFlags) override;

private:
    void HandlePaint(wxPaintEvent& event);

    wxWindow* window_;
};

class RoundEdgeNotebook : public Notebook {
public:
    RoundEdgeNotebook(wxWindow* parent, NotebookControlInterface* strip, wxWindowID id) : Notebook(parent, strip, id) {}

    bool AcceptsFocusFromKeyboard() const override { return false; }

protected:
    // Wraps the window in a NotebookArea with margins of 8.
    wxWindow* PreparePage(wxWindow* window) override;
};

class RoundEdgeNotebookPanel : public wxPanel {
public:
    // With wxNB_LEFT (wx/notebook.h) in style the tabs stand in a column on the left,
    // otherwise in a row on top.
    RoundEdgeNotebookPanel(wxWindow* parent, wxWindowID id, long style);

    void AddPage(wxWindow* window, const wxString& label, bool select) { notebook_->AddPage(window, label, select); }
    void SetSelection(int index) { notebook_->SetSelection(index); }
    RoundEdgeNotebook* GetNotebook() const { return notebook_; }
    // The strip: a RoundEdgeControl or a HorizontalRoundEdgeControl.
    wxWindow* GetStrip() const { return strip_; }

private:
    RoundEdgeNotebook* notebook_;
    wxWindow* strip_;
};

}  // namespace fxsuite
