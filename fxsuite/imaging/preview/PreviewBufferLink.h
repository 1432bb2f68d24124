// How whatever shows a preview buffer learns that it changed or went away.
#pragma once

#include <cstdint>

#include <wx/object.h>

namespace fxsuite {

class PreviewBuffer;

// Something that shows a preview buffer and is told when it changes.
class PreviewBufferLink : public wxObject {
public:
    enum : int32_t {
        kContentChanged = 0,
        kAboutToBeDeleted = 1,  // the link must remove itself from the buffer
    };
    virtual void BufferChanged(PreviewBuffer* buffer, int32_t kind) = 0;

private:
    wxDECLARE_ABSTRACT_CLASS(PreviewBufferLink);
};

}  // namespace fxsuite
