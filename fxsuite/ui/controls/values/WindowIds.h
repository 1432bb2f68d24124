// Window ids of the dialog's built controls and what they name. Ids come
// from the toolkit's negative pool, so they never meet the dialog's fixed
// positive ids, and each stays held until the allocator that handed it out
// ends: a window destroyed early cannot pass its id on while the dialog's
// map still names it.
#pragma once

#include <wx/string.h>
#include <wx/windowid.h>

#include <unordered_map>
#include <vector>

namespace fxsuite {

class WindowIdAllocator {
public:
    WindowIdAllocator() = default;
    // Gives every id back to the toolkit's pool (once its window is gone too).
    ~WindowIdAllocator();
    WindowIdAllocator(const WindowIdAllocator&) = delete;
    WindowIdAllocator& operator=(const WindowIdAllocator&) = delete;

    // A fresh id, held until this allocator ends; wxID_NONE when the pool is
    // exhausted.
    wxWindowID Allocate();
    bool Holds(wxWindowID id) const;
    size_t Count() const { return held_.size(); }
    // Ids the dialog uses for its own windows and commands.
    static bool IsFixedId(wxWindowID id);

private:
    std::vector<wxWindowIDRef> held_;
};

// Window id to full parameter name ("qvr3::Vignette.slider1val").
class IdNameMap {
public:
    // Enters or replaces the id's entry.
    void Remember(wxWindowID id, const wxString& name) { names_[id] = name; }
    // Null when the id names nothing.
    const wxString* Find(wxWindowID id) const;
    size_t Count() const { return names_.size(); }
    const std::unordered_map<wxWindowID, wxString>& Entries() const { return names_; }

private:
    std::unordered_map<wxWindowID, wxString> names_;
};

}  // namespace fxsuite
