#include "WindowIds.h"

#include <wx/window.h>

#include <algorithm>

namespace fxsuite {

WindowIdAllocator::~WindowIdAllocator() = default;

wxWindowID WindowIdAllocator::Allocate()
{
    const wxWindowID id = wxWindow::NewControlId();
    if (id == wxID_NONE)
        return wxID_NONE;
    // Taking a reference marks the reserved id in use; the window made with
    // it adds its own.
    held_.emplace_back(id);
    return id;
}

bool WindowIdAllocator::Holds(wxWindowID id) const
{
    return std::any_of(held_.begin(), held_.end(), [id](const wxWindowIDRef& ref) { return ref.GetValue() == id; });
}

bool WindowIdAllocator::IsFixedId(wxWindowID id) { return (id >= 1000 && id <= 1024) || (id >= 5000 && id <= 5113); }

const wxString* IdNameMap::Find(wxWindowID id) const
{
    const auto it = names_.find(id);
    return it == names_.end() ? nullptr : &it->second;
}

}  // namespace fxsuite
