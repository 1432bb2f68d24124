/*
 * Stores a child's state and passes its changes on to the list that owns it. Without an owner the
 * state is still kept, but nobody is told.
 */
#include "PreviewChildObject.h"

#include "PreviewChildObjectList.h"

namespace fxsuite {

wxIMPLEMENT_ABSTRACT_CLASS(PreviewChildObject, wxObject);

PreviewChildObject::PreviewChildObject(PreviewChildObjectList* list, const wxRect& bounds, const wxFont& font)
    : bounds_(bounds), owner_(list), font_(font)
{
}

PreviewChildObject::~PreviewChildObject()
{
    // The derived part is already gone here, so a listener told "removed" from this call must not
    // use the child's virtual methods.
    if (owner_)
        owner_->RemoveChild(this);
}

void PreviewChildObject::SetValue(const wxString&, double) {}

void PreviewChildObject::AttachToList()
{
    if (owner_)
        owner_->AddChild(this);
}

void PreviewChildObject::SetState(uint8_t state) { SetStateAt(wxRect(0, 0, 0, 0), state); }

void PreviewChildObject::SetStateAt(const wxRect& rect, uint8_t state)
{
    // Stored before the list is told, so that a listener asking GetState sees the new value.
    state_ = state;
    if (owner_)
        owner_->NotifySelect(this, rect, state != 0);
}

void PreviewChildObject::ClearState() { SetStateAt(wxRect(0, 0, 0, 0), 0); }

void PreviewChildObject::NotifyChange(const wxRect& rect, uint8_t flag, bool command, int32_t value)
{
    if (owner_)
        owner_->NotifyChange(this, rect, flag, command, value);
}

void PreviewChildObject::NotifyValue(const wxString& name, double value, int32_t index)
{
    // Needs an owner but not membership: unlike a selection, a value is reported even before the
    // child is attached.
    if (owner_)
        owner_->NotifyValue(this, name, value, index);
}

}  // namespace fxsuite
