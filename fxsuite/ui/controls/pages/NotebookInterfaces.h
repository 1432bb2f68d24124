// The two sides of a page set: the tab strip (or a drop-down list acting as
// one) shows the tabs, the page container shows the page. Each knows the
// other only through these interfaces, so any strip can drive any container.
#pragma once

#include <wx/string.h>

namespace fxsuite {

// The page container, told when the user picks a tab.
class NotebookInterface {
public:
    virtual ~NotebookInterface() = default;
    virtual void SelectPage(int index) = 0;
};

// The tab strip side.
class NotebookControlInterface {
public:
    virtual ~NotebookControlInterface() = default;
    // Shows the tab as the selected one; never calls the container back.
    virtual void SelectTab(int index) = 0;
    // Appends an unselected tab.
    virtual void AddTab(const wxString& label) = 0;
    // The container to tell about clicks; not owned, may stay unset.
    virtual void SetNotebook(NotebookInterface* notebook) = 0;
};

}  // namespace fxsuite
