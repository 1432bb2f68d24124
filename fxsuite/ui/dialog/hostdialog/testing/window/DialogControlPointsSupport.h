// The dialog's control-point operations as its events reach them, and the
// pieces the window tests of control points share: the area of the shown
// effect, the preview's window point of a point's handle, a drag, and the
// answer to the dialog's question box.
#pragma once

#include <wx/app.h>

#include <string>
#include <vector>

#include <wx/stattext.h>

#include "ui/controls/frame/DialogBarModel.h"
#include "ui/controls/frame/DialogButtonPanel.h"
#include "ui/controls/text/TextCtrl.h"
#include "ui/controls/frame/MessageDialog.h"
#include "ui/controls/testing/GuiHarness.h"
#include "ui/dialog/controlpoints/ControlPointGroups.h"
#include "ui/dialog/hostdialog/IPMHostDialog.h"
#include "ui/dialog/controlpoints/IPMHostFilterControlPointArea.h"
#include "ui/preview/view/Preview.h"
#include "ui/preview/controlpoints/PreviewChildGenericControlPoint.h"

namespace fxsuite {

// Reaches the operations the dialog's event handling calls.
class DialogControlPointsAccess {
public:
    // Updates of the selected filter's list come back under their relay id.
    static void BindChildEvents(IPMHostDialog& d)
    {
        d.Bind(wxEVT_COMMAND_ENTER, &IPMHostDialog::OnChildObjectEvent, &d, kChildRelayId);
    }
    static void AddSelection(IPMHostDialog& d, const wxPoint& at, int opacity)
    {
        d.AddSelectionControlPoint(at, opacity);
    }
    static void AddEffect(IPMHostDialog& d, const wxString& name, const wxPoint& at)
    {
        d.AddEffectControlPoint(name, at);
    }
    static PreviewChildObject* Duplicate(IPMHostDialog& d, PreviewChildGenericControlPoint* point)
    {
        return d.DuplicateControlPoint(point);
    }
    // A Shift-drag as the preview reports it: the points' start positions
    // entered, then all moved by the offset and written back.
    static void ShiftDrag(IPMHostDialog& d, const std::vector<PreviewChildGenericControlPoint*>& points,
                          const wxPoint& offset)
    {
        d.positions_.clear();
        std::vector<PreviewChildObject*> moved;
        for (PreviewChildGenericControlPoint* point : points) {
            d.positions_.push_back({point, point->GetPosition()});
            point->SetPosition(point->GetPosition() + offset);
            moved.push_back(point);
        }
        d.WriteBackMovedControlPoints(moved);
    }
    static size_t PositionCount(const IPMHostDialog& d) { return d.positions_.size(); }
    static void Reset(IPMHostDialog& d) { d.ResetControlPoints(); }
    static bool QuickSave(IPMHostDialog& d, const wxString& text, int slot) { return d.OnQuickSaveCommand(text, slot); }
    static bool QuickSave(IPMHostDialog& d, const wxString& text) { return d.OnQuickSaveCommand(text); }
    // Quick-save files beside a module in `folder` in place of the test
    // program's own folder.
    static void UseModuleFolder(IPMHostDialog& d, const wxString& folder)
    {
        QuickSaveHooks hooks = d.QuickSave()->Hooks();
        d.quickSaveStore_ = std::make_unique<QuickSaveStore>(*d.parameters_, d.quickSave_, folder, hooks);
        d.LoadQuickSaveSlotNames();
    }
    static DynamicParameters& Parameters(IPMHostDialog& d) { return *d.parameters_; }
    static PreviewChildObjectList* SelectedList(IPMHostDialog& d) { return d.ChildListOf(d.GetSelectedFilter()); }
};

namespace cpdialog {

inline const wxString kEffect = "qvr3::Vignette";

inline wxString Member(int number, const char* word) { return ControlPointGroups::Member(kEffect, number, word); }

inline IPMHostFilterControlPointArea* AreaOf(IPMHostDialog& dialog)
{
    wxWindow* panel = dialog.GetFilterPanels();
    return dynamic_cast<IPMHostFilterControlPointArea*>(wxWindow::FindWindowByName("ControlPointArea", panel));
}

inline std::vector<PreviewChildGenericControlPoint*> PointsOf(IPMHostDialog& dialog)
{
    return ControlPointGroups::Points(DialogControlPointsAccess::SelectedList(dialog));
}

// The preview's window point of a point's handle.
inline wxPoint HandleAt(Preview* preview, PreviewChildGenericControlPoint* point)
{
    const IPMRect& view = preview->GetGeometry().GetView(0);
    const IPMPoint handle = point->PanelIn(preview->GetViewGeometry()).point;
    return wxPoint(view.x + handle.x, view.y + handle.y);
}

inline void PreviewMouse(wxWindow* preview, wxEventType type, const wxPoint& at, bool left, bool shift = false)
{
    wxMouseEvent e(type);
    e.SetEventObject(preview);
    e.SetId(preview->GetId());
    e.m_x = at.x;
    e.m_y = at.y;
    e.m_leftDown = left;
    e.m_shiftDown = shift;
    preview->GetEventHandler()->ProcessEvent(e);
}

// The question box the dialog shows, if one is open.
inline MessageDialog* OpenQuestion()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* box = dynamic_cast<MessageDialog*>(window); box && box->IsModal())
            return box;
    return nullptr;
}

// Answers the next question box with a click on the slot's button and
// keeps its text; a box that never opens leaves the text empty.
inline void AnswerNextQuestion(int slot, wxString* shown)
{
    wxTheApp->CallAfter([slot, shown] {
        MessageDialog* box = OpenQuestion();
        if (!box)
            return;
        *shown = box->MessageText()->GetLabel();
        shown->Replace("\n", " ");
        wxWindow* button = box->ButtonPanel()->SlotWindow(slot);
        Click(button, wxPoint(button->GetSize().x / 2, button->GetSize().y / 2));
        // A click the box did not take must not leave the test waiting.
        wxTheApp->CallAfter([] {
            if (MessageDialog* open = OpenQuestion())
                open->EndModal(-77);
        });
    });
}

// The lines of the area's list and which of them are selected.
inline std::vector<std::string> ListLines(IPMHostFilterControlPointArea* area)
{
    std::vector<std::string> lines;
    for (int k = 0; k < area->GetListBox()->GetCount(); ++k)
        lines.push_back(area->GetListBox()->GetText(k).utf8_string());
    return lines;
}

inline std::vector<int> SelectedLines(IPMHostFilterControlPointArea* area)
{
    std::vector<int> selected;
    for (int k = 0; k < area->GetListBox()->GetCount(); ++k)
        if (area->GetListBox()->IsSelected(k))
            selected.push_back(k);
    return selected;
}

}  // namespace cpdialog
}  // namespace fxsuite
