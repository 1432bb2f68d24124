// Quick-save slots of the selected filter: one file per filter in the
// "config" folder beside the module, holding each named slot's display
// name and the filter's parameters as that slot's group.
#pragma once

#include "params/DynamicParameters.h"
#include "ui/controls/scrolling/QuickSaveSlotPanel.h"

#include <wx/fileconf.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <set>

namespace fxsuite {

// What the store asks of the dialog. Every hook may be left empty.
struct QuickSaveHooks {
    // Asks for a slot name with the text as the initial entry, which it
    // changes to the answer; 5101 when cancelled. The library's text-entry
    // box when empty.
    std::function<int(const wxString& title, const wxString& message, wxString& text)> askName;
    std::function<void(const wxString& message)> showError;
    // The effect's parameter-change notice named "Reset" with null values.
    std::function<void()> resetNotice;
    // Whole-image render invalidated, navigator refreshed, the preview's
    // filtered buffers invalidated with 1, the dialog repainted.
    std::function<void()> refresh;
};

class QuickSaveStore {
public:
    // The panel is not owned. An empty module folder means none: nothing is
    // then read or written.
    QuickSaveStore(DynamicParameters& parameters, QuickSaveSlotPanel* panel, const wxString& moduleFolder,
                   QuickSaveHooks hooks);

    // "<module folder>/config/<class name after its last ':'>.qss" with the
    // platform's separators; empty without a module folder.
    wxString ConfigPath(const wxString& filterClass) const;
    // The filter's file, read (a missing file reads as empty). With create
    // the folder is made with its parents first. Null without a module
    // folder, when the folder is missing and could not be made, or when the
    // file is there but cannot be read or decoded; then `error` (when given)
    // gets the file and the system's reason. Lines that are not clean UTF-8
    // are left out and the slots they belong to reported through showError,
    // once for each file and damage.
    std::unique_ptr<wxFileConfig> OpenQuickSaveConfig(const wxString& filterClass, bool create,
                                                      wxString* error = nullptr) const;
    // Writes the configuration to its file; false with the file and the
    // system's reason.
    bool WriteQuickSaveConfig(wxFileConfig& config, const wxString& filterClass, wxString* error) const;

    // The panel's slot names from the filter's file; no slot active.
    void LoadQuickSaveSlotNames(const wxString& filterClass);
    // Asks for a name for the slot until the panel accepts one or the user
    // cancels; then stores the name and the parameters. True when written.
    // A file that cannot be read or written shows the reason, stays as it
    // was, the slot keeps its previous name and the previously active slot
    // is marked again.
    bool SaveQuickSaveSlot(const wxString& filterClass, int slot);
    // Slot 0 asks the effect to reset; another slot reads its group.
    void LoadQuickSaveSlot(const wxString& filterClass, int slot);

    QuickSaveHooks& Hooks() { return hooks_; }

private:
    DynamicParameters& parameters_;
    QuickSaveSlotPanel* panel_;
    wxString moduleFolder_;
    QuickSaveHooks hooks_;
    mutable std::set<wxString> reported_;
};

}  // namespace fxsuite
