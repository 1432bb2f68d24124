#include "HostAccessLock.h"

#include <wx/thread.h>

namespace fxsuite {

namespace {

// Made when the module is loaded, before any buffer can be read.
wxMutex gHostAccessMutex;

}  // namespace

HostAccessLock::HostAccessLock() : owns_(gHostAccessMutex.IsOk() && gHostAccessMutex.TryLock() == wxMUTEX_NO_ERROR) {}

HostAccessLock::~HostAccessLock()
{
    if (owns_)
        gHostAccessMutex.Unlock();
}

}  // namespace fxsuite
