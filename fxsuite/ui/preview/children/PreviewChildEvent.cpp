/*
 * Registers the event classes with wxWidgets' run-time type information, which allows creation by
 * name.
 */
#include "PreviewChildEvent.h"

namespace fxsuite {

wxIMPLEMENT_DYNAMIC_CLASS(PreviewChildEvent, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(PreviewChildEventUpdate, PreviewChildEvent);
wxIMPLEMENT_DYNAMIC_CLASS(PreviewChildEventUpdateVal, PreviewChildEvent);

}  // namespace fxsuite
