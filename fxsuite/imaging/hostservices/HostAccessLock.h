// Keeps the preview's worker and the window's thread from reading the host
// image at the same time without either waiting on the other.
#pragma once

namespace fxsuite {

// The one process-wide lock around every read of the host image for the
// preview. It is only ever tried, never waited for, so neither the GUI
// thread nor the worker blocks the other: a read that finds it held is
// skipped and done again later.
class HostAccessLock {
public:
    // Tries the lock; Owns() tells whether it was taken. Released on destruction.
    HostAccessLock();
    ~HostAccessLock();
    HostAccessLock(const HostAccessLock&) = delete;
    HostAccessLock& operator=(const HostAccessLock&) = delete;

    bool Owns() const { return owns_; }

private:
    bool owns_;
};

}  // namespace fxsuite
