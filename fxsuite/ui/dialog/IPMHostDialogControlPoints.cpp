// The dialog's control points and quick-save slots.
#include "IPMHostDialog.h"

namespace fxsuite {

void IPMHostDialog::CreateStoredControlPoints() {}

void IPMHostDialog::LoadQuickSaveSlotNames() {}

void IPMHostDialog::DeleteSelectedControlPoints() {}

void IPMHostDialog::ResetControlPoints() {}

void IPMHostDialog::AddSelectionControlPoint(const wxPoint&, int) {}

void IPMHostDialog::AddEffectControlPoint(const wxString&, const wxPoint&) {}

// Returns null for every argument, so a caller must test the result before using it.
PreviewChildObject* IPMHostDialog::DuplicateControlPoint(PreviewChildGenericControlPoint*) { return nullptr; }

void IPMHostDialog::WriteBackMovedControlPoints(const std::vector<PreviewChildObject*>&) {}

// Answers false for every command name.
bool IPMHostDialog::OnQuickSaveCommand(const wxString&) { return false; }

// Does not call Skip, so where this is bound as a handler, the event's search for further handlers
// ends here.
void IPMHostDialog::OnChildObjectEvent(wxCommandEvent&) {}

void IPMHostDialog::OnPreviewUpdate(PreviewChildObjectList*, PreviewChildEvent*, PreviewChildObject*, const wxRect&) {}

}  // namespace fxsuite
