// The dialog's control points and quick-save slots.
#include "IPMHostDialog.h"

#include <algorithm>

#include "host/entry/ModuleFolder.h"
#include "imaging/hostservices/HostRects.h"
#include "ui/dialog/picks/ColourPicks.h"
#include "ui/dialog/controlpoints/IPMHostFilterControlPointArea.h"
#include "ui/dialog/hostdialog/ParamChangeNotice.h"

namespace fxsuite {

// Ties the dialog to the selected effect's control points and its quick-save slots.
// SetUpControlPoints builds groups_ with callbacks into the dialog; without it, adding, deleting
// and writing back points do nothing. Those calls describe the current effect afresh through
// ControlPointFilterOf and leave the work to groups_. Changes in a preview list reach
// OnPreviewUpdate, wait in childEvents_ and come back through the event queue to
// OnChildObjectEvent, which passes them to groups_. The quick-save store is made on first need and
// works on the same parameters.
void IPMHostDialog::SetUpControlPoints()
{
    builder_->SetControlPointAreaFactory(MakeControlPointArea);

    ControlPointHooks hooks;
    hooks.refresh = [this](int level) { RefreshAfterControlPoints(level); };
    hooks.updateScrollBars = [this] {
        // Tested when the hook runs, not when it is set, so the stack may be missing at either
        // time.
        if (controlStack_)
            controlStack_->UpdateScrollBars();
    };
    hooks.clearPositionList = [this] { positions_.clear(); };
    hooks.sample = [this](const wxPoint& position) {
        // A failed sample leaves zeros with the colour class.
        ControlPointReference reference{};
        reference.model = colourClass_;
        SampledColour colour;
        if (SamplePreviewColour(IPMPoint{position.x, position.y}, &colour)) {
            reference.values[0] = colour.red;
            reference.values[1] = colour.green;
            reference.values[2] = colour.blue;
            // A sample that succeeds brings its own colour class, which replaces the dialog's: the
            // values must be read in the class they were taken in.
            reference.model = colour.colourClass;
        }
        return reference;
    };
    hooks.parent = this;
    groups_ = std::make_unique<ControlPointGroups>(*parameters_, GetFont(), std::move(hooks));
}

PreviewChildObjectList* IPMHostDialog::ChildListOf(const wxString& filterClass) const
{
    const int32_t index = registry_->GetFilterIndex(filterClass);
    // A negative index means no list. With three lists, index 3 also gives null, so callers must
    // test the result.
    if (index < 0 || size_t(index) >= childLists_.size())
        return nullptr;
    return childLists_[size_t(index)];
}

// Built anew on each call, so the bounds and image size are the record's present ones. The list
// may be null, and the notice stays unset when the effect has no interface.
ControlPointFilter IPMHostDialog::ControlPointFilterOf(const wxString& filterClass)
{
    ControlPointFilter filter;
    filter.className = filterClass;
    filter.list = ChildListOf(filterClass);
    filter.types = registry_->GetControlPointTypes(filterClass);
    const IPMRect bounds = GetHostFilterRect(record_);
    filter.bounds = wxRect(bounds.x, bounds.y, bounds.w, bounds.h);
    const IPMSize size = GetHostImageSize(record_);
    filter.imageSize = wxSize(size.width, size.height);
    if (IPMEffectInterface* effect = registry_->GetEffectInterface(filterClass)) {
        // The effect pointer is captured as it is, so the interface has to outlive each copy of
        // this filter.
        filter.notice = [effect](const wxString& name, const void* oldValue, const void* newValue) {
            if (!effect->ParameterChanged)
                return;
            // The change holds a bare pointer into this string, which therefore has to live until
            // the call returns.
            const std::string text = name.utf8_string();
            ParameterChange change{text.c_str(), oldValue, newValue};
            effect->ParameterChanged(effect, &change);
        };
    }
    filter.announceChanges = registry_->GetFilterFlag(filterClass);
    return filter;
}

QuickSaveStore* IPMHostDialog::QuickSave()
{
    // Without a slot panel no store is made and the result is null; a later call tries again.
    if (!quickSaveStore_ && quickSave_) {
        QuickSaveHooks hooks;
        hooks.showError = [this](const wxString& message) { ShowError(message); };
        hooks.resetNotice = [this] {
            // selected_ is read when the hook runs, so the notice goes to the effect chosen at
            // that moment, not the one chosen when the store was made.
            SendParamChangeNotice(registry_->GetEffectInterface(selected_), ParamChangeNotice::Null("Reset"));
        };
        hooks.refresh = [this] {
            RefreshAfterControlPoints(1);
            Refresh();
        };
        quickSaveStore_ = std::make_unique<QuickSaveStore>(*parameters_, quickSave_, GetPluginFolder(), hooks);
    }
    return quickSaveStore_.get();
}

bool IPMHostDialog::SamplePreviewColour(const IPMPoint& point, SampledColour* out)
{
    const PreviewPixelReader read = [this](const IPMPoint& at, uint16_t samples[4]) {
        // Without a preview the reader reports failure instead of touching the samples.
        return preview_ && preview_->GetPixelAt(at, samples);
    };
    return SampleColour(read, record_, colourClass_, point, out);
}

void IPMHostDialog::RefreshAfterControlPoints(int level)
{
    if (render_)
        render_->Invalidate();
    if (navigator_)
        navigator_->RefreshPreview();
    if (preview_)
        preview_->InvalidateFiltered(level != 0);
}

void IPMHostDialog::CreateStoredControlPoints()
{
    if (!groups_)
        return;
    const ControlPointFilter filter = ControlPointFilterOf(selected_);
    // Points already in the list rule out a second creation, which would double them.
    if (!filter.list || ControlPointGroups::PointCount(filter.list) != 0)
        return;
    const int count = parameters_->GetIntOrZero(ControlPointGroups::CountName(selected_));
    groups_->CreateStoredPoints(filter);
    // The last stored point, when it was made, tells the list's listeners
    // its values.
    const std::vector<PreviewChildGenericControlPoint*> points = ControlPointGroups::Points(filter.list);
    // With a stored count of 3 the last point must have type index 2. If that one was not made,
    // the list ends with another index and no notice goes out.
    if (count > 0 && !points.empty() && points.back()->GetTypeIndex() == count - 1)
        points.back()->NotifyValue(wxString(), 0.0, points.back()->GetTypeIndex());
}

void IPMHostDialog::LoadQuickSaveSlotNames()
{
    if (QuickSaveStore* store = QuickSave())
        store->LoadQuickSaveSlotNames(selected_);
}

void IPMHostDialog::DeleteSelectedControlPoints()
{
    // The first flag is what sets this apart from ResetControlPoints, which passes true.
    if (groups_)
        groups_->DeletePoints(ControlPointFilterOf(selected_), false, false);
}

void IPMHostDialog::ResetControlPoints()
{
    if (groups_)
        groups_->DeletePoints(ControlPointFilterOf(selected_), true, false);
}

void IPMHostDialog::AddSelectionControlPoint(const wxPoint& imagePoint, int opacity)
{
    if (groups_)
        groups_->AddSelectionPoint(ControlPointFilterOf(selected_), imagePoint, opacity);
}

void IPMHostDialog::AddEffectControlPoint(const wxString& relativeName, const wxPoint& imagePoint)
{
    if (groups_)
        groups_->AddEffectPoint(ControlPointFilterOf(selected_), relativeName, imagePoint);
}

PreviewChildObject* IPMHostDialog::DuplicateControlPoint(PreviewChildGenericControlPoint* point)
{
    const ControlPointFilter filter = ControlPointFilterOf(selected_);
    // The type index is looked up within the selected effect, so a point from another effect's
    // list is refused.
    if (!groups_ || !point || !filter.list || !filter.list->Contains(point))
        return nullptr;
    // With no preview to give a visible part, the view is practically unbounded.
    wxRect view(0, 0, INT32_MAX, INT32_MAX);
    if (preview_) {
        const IPMRect visible = preview_->GetVisibleRect();
        view = wxRect(visible.x, visible.y, visible.w, visible.h);
    }
    return groups_->Duplicate(filter, point->GetTypeIndex(), wxPoint(0, 0), view);
}

void IPMHostDialog::WriteBackMovedControlPoints(const std::vector<PreviewChildObject*>& moved)
{
    if (groups_)
        groups_->WriteBackMoved(ControlPointFilterOf(selected_), moved);
}

bool IPMHostDialog::OnQuickSaveCommand(const wxString& text)
{
    // Without a slot panel the slot is -1, which fails the range test in the overload below.
    return OnQuickSaveCommand(text, quickSave_ ? quickSave_->GetHoverSlot() : -1);
}

// The result tells whether the text was a quick-save command, not whether a slot was saved or
// loaded: a missing store or a slot out of range still gives true.
bool IPMHostDialog::OnQuickSaveCommand(const wxString& text, int slot)
{
    const bool set = text == "QSS_SetCustomSlot";
    const bool useDefault = text == "QSS_UseDefaultSlot";
    if (!set && !useDefault && text != "QSS_UseCustomSlot")
        return false;
    QuickSaveStore* store = QuickSave();
    if (!store)
        return true;
    // The default is slot 0, whatever slot was passed. Custom slots start at 1: with a slot count
    // of 4, slot 4 is accepted, while 0 and 5 do nothing.
    if (useDefault)
        store->LoadQuickSaveSlot(selected_, 0);
    else if (slot >= 1 && slot <= quickSave_->GetSlotCount() && set)
        store->SaveQuickSaveSlot(selected_, slot);
    else if (slot >= 1 && slot <= quickSave_->GetSlotCount())
        store->LoadQuickSaveSlot(selected_, slot);
    return true;
}

void IPMHostDialog::OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event, PreviewChildObject* child,
                                    const wxRect& rect)
{
    if (!list || !event || list->GetName() != selected_)
        return;
    if (event->GetType() == PreviewChildEvent::kRemoved) {
        // The child is about to be deleted: nothing may keep it. Its queued
        // updates stay until they arrive, then do nothing.
        for (const auto& record : childEvents_)
            if (record->child == child)
                record->child = nullptr;
        // A later move event sets positions through these child pointers, so an entry for a
        // deleted child must not remain.
        positions_.erase(std::remove_if(positions_.begin(), positions_.end(),
                                        [child](const PositionEntry& entry) { return entry.child == child; }),
                         positions_.end());
        return;
    }
    auto record = std::make_unique<ChildEventRecord>();
    record->list = list;
    // The handling comes later, when the caller's event may be gone, so the record keeps a copy of
    // its own.
    record->event.reset(event->Clone());
    record->child = child;
    record->rect = rect;
    auto* posted = new wxCommandEvent(wxEVT_COMMAND_ENTER, kChildRelayId);
    posted->SetEventObject(this);
    // The address serves as a key only; childEvents_ owns the record. Moving the unique_ptr into
    // the vector, or the vector growing, leaves that address unchanged.
    posted->SetClientData(record.get());
    childEvents_.push_back(std::move(record));
    // QueueEvent takes over the posted event, so it is not deleted here.
    GetEventHandler()->QueueEvent(posted);
}

void IPMHostDialog::OnChildObjectEvent(wxCommandEvent& event)
{
    // The pointer is compared, not followed, so an event whose record is no longer held is simply
    // dropped.
    const auto found = std::find_if(childEvents_.begin(), childEvents_.end(),
                                    [&event](const auto& record) { return record.get() == event.GetClientData(); });
    if (found == childEvents_.end())
        return;
    // The record leaves the vector before the groups are called: handling it may queue further
    // updates, and a growing vector would invalidate the iterator.
    const std::unique_ptr<ChildEventRecord> record = std::move(*found);
    childEvents_.erase(found);
    const ControlPointFilter filter = ControlPointFilterOf(selected_);
    // The selection may have changed while the event waited. An update for another effect's list,
    // or for a child that has since been removed, is discarded.
    if (groups_ && record->child && record->list == filter.list && record->list->Contains(record->child))
        groups_->OnChildEvent(filter, record->list, *record->event, record->child);
}

}  // namespace fxsuite
