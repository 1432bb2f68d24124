// What is told of changes in a list of preview children.
#pragma once

#include <wx/gdicmn.h>

namespace fxsuite {

class PreviewChildEvent;
class PreviewChildObject;
class PreviewChildObjectList;

// Told of every change in a child-object list it was added to. The event is
// the list's and lives only for the call; `rect` is what the sender passed,
// or all zero.
class PreviewUpdateListener {
public:
    virtual ~PreviewUpdateListener() = default;
    virtual void OnPreviewUpdate(PreviewChildObjectList* list, PreviewChildEvent* event, PreviewChildObject* child,
                                 const wxRect& rect) = 0;
};

}  // namespace fxsuite
