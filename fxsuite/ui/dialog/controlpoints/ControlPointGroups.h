// The dialog's control points kept twice: as one parameter group per point
// ("<filter>.ControlPoint[i].<member>") and as a control-point object in
// the filter's child list. This keeps the two in step: objects made from
// stored groups, points added, duplicated, written back after the user
// changed them, and deleted with the survivors renumbered.
#pragma once

#include "host/filterlist/IPMHostFilterEntry.h"
#include "params/ControlPoint.h"
#include "params/DynamicParameters.h"
#include "ui/preview/controlpoints/PreviewChildGenericControlPoint.h"
#include "ui/preview/children/PreviewChildObjectList.h"

#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class PreviewChildEvent;
class wxWindow;

namespace fxsuite {

// A value handed to the effect with a change notice: zeroed, the value at
// its start (two 32-bit integers for a point, one for an integer, a double).
using ControlPointNoticeValue = std::array<int32_t, 8>;

// What the operations need to know of one filter. The dialog fills it from
// its registry for the filter in question.
struct ControlPointFilter {
    wxString className;  // "qvr3::Vignette"
    PreviewChildObjectList* list = nullptr;
    ControlPointTypeMap* types = nullptr;
    wxRect bounds;     // the filter rectangle, image pixels
    wxSize imageSize;  // written as "ImgSize"
    // The effect's parameter-change notice: relative name (without the
    // class prefix), old and new value records. Null when the filter has no
    // effect interface: then nothing is written back either.
    std::function<void(const wxString& name, const void* oldValue, const void* newValue)> notice;
    // The filter's flag: written-back changes are also announced.
    bool announceChanges = false;
};

// What the operations ask of the dialog. Every hook may be left empty.
struct ControlPointHooks {
    // Whole-image render invalidated, navigator refreshed, the preview's
    // filtered buffers invalidated with the level (1 after adding or
    // deleting, 0 after a write-back).
    std::function<void(int level)> refresh;
    std::function<void()> updateScrollBars;
    // Empties the dialog's list of points moved together.
    std::function<void()> clearPositionList;
    // The colour under an image position, as a reference record; a failed
    // sample answers zeros with the colour class.
    std::function<ControlPointReference(const wxPoint& position)> sample;
    // Asks a yes/no question with an optional "do not show again" box;
    // answers 5103 (yes), 5104 (no) or 5113 (yes, not again).
    std::function<int(const wxString& message, const wxString& key)> question;
    // The parent of the library's message box asked when no question is set.
    wxWindow* parent = nullptr;
};

class ControlPointGroups {
public:
    ControlPointGroups(DynamicParameters& parameters, const wxFont& font, ControlPointHooks hooks);

    // "<class>.ControlPoint[i]": ends with "]", so group 1 is no prefix of
    // group 10.
    static wxString GroupBase(const wxString& className, int number);
    static wxString Member(const wxString& className, int number, const wxString& word);
    static wxString CountName(const wxString& className) { return className + ".ControlPointCount"; }
    static wxString BaseEffectName(const wxString& className) { return className + ".SliderBaseEffect"; }

    // The control-point objects of the list, in list order.
    static std::vector<PreviewChildGenericControlPoint*> Points(PreviewChildObjectList* list);
    static int PointCount(PreviewChildObjectList* list) { return int(Points(list).size()); }
    // The number of a new point: the point count, or past the highest number
    // while a stored group before it made no object.
    static int NextNumber(PreviewChildObjectList* list);

    // Null for a group without "type", with a type the filter does not
    // know, or without "pos"; the group's parameters stay.
    PreviewChildGenericControlPoint* CreateFromParameters(const ControlPointFilter& filter, int number);
    // Objects for the stored groups 0 .. count-1, only while the list holds
    // no point (a filter's objects are built once).
    void CreateStoredPoints(const ControlPointFilter& filter);
    // Needs "ControlPointCount" to read number + 1.
    PreviewChildGenericControlPoint* AddObject(const ControlPointFilter& filter, int number, const wxPoint& position);
    PreviewChildGenericControlPoint* AddSelectionPoint(const ControlPointFilter& filter, const wxPoint& position,
                                                       int opacity);
    // The effect is asked to write the new group; null when it did not.
    PreviewChildGenericControlPoint* AddEffectPoint(const ControlPointFilter& filter, const wxString& name,
                                                    const wxPoint& position);
    // The copy is held inside the view only at its right and bottom edge.
    PreviewChildGenericControlPoint* Duplicate(const ControlPointFilter& filter, int source, const wxPoint& offset,
                                               const wxRect& viewRect);

    // The point's size, position and item values into its group.
    void WriteBack(const ControlPointFilter& filter, PreviewChildGenericControlPoint* point);
    // A point let go (the list's change-finished event from a control
    // point): every selected point gets its reference colour if it has
    // none and is written back. False when the event is not one of those.
    bool OnChildEvent(const ControlPointFilter& filter, PreviewChildObjectList* list, const PreviewChildEvent& event,
                      PreviewChildObject* child);
    // Points moved together get no release: they are written back as they
    // move, their colours sampled again.
    void WriteBackMoved(const ControlPointFilter& filter, const std::vector<PreviewChildObject*>& moved);

    // Selected points, or all; asks first unless silent when more than one
    // is to go. False when the user declined.
    bool DeletePoints(const ControlPointFilter& filter, bool all, bool silent);

    // 5103 to go on. The settings key (default true) may switch the question
    // off; ticking "do not show again" stores it false.
    int ConfirmWarning(const wxString& message, const wxString& key, bool ask);

    ControlPointHooks& Hooks() { return hooks_; }

    // The question asked when no hook replaces it: the library's message box.
    static int AskWithMessageBox(wxWindow* parent, const wxString& message, const wxString& key);

private:
    void Refresh(int level);
    void SampleReference(PreviewChildGenericControlPoint* point);
    void RemoveGroup(const wxString& base);

    DynamicParameters& parameters_;
    wxFont font_;
    ControlPointHooks hooks_;
};

}  // namespace fxsuite
