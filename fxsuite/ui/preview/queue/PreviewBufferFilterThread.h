// The worker threads that filter preview buffers off the window's thread, and
// the count that keeps them from posting to a dialog already gone.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include <wx/thread.h>

class wxEvtHandler;

namespace fxsuite {

class PreviewBuffer;

// The workers of one queue that have not yet posted their completion: its
// owner waits for none before it goes, so that no worker posts to a
// handler, or wakes an application, that is already gone.
class FilterWorkerCount {
public:
    void Add();
    void Done();
    void AwaitNone();

private:
    std::mutex mutex_;
    std::condition_variable none_;
    int count_ = 0;
};

// The worker of the preview's filter queue: a detached thread (it deletes
// itself when it ends) that processes one buffer and then posts the
// completion to the handler.
class PreviewBufferFilterThread : public wxThread {
public:
    PreviewBufferFilterThread(int32_t eventId, PreviewBuffer* buffer, wxEvtHandler* handler);
    ~PreviewBufferFilterThread() override;

    // Creates and runs a worker at the lowest priority; false when the
    // system would not create or start it, and then nothing ran and nothing
    // will be posted.
    static bool Start(int32_t eventId, PreviewBuffer* buffer, wxEvtHandler* handler,
                      std::shared_ptr<FilterWorkerCount> count = nullptr);
    // Makes Start answer false as when the system refuses a thread, so
    // tests can follow what happens then.
    static void RefuseStartsForTesting(bool refuse);

    // The completion of a run: a command-enter event with the queue's id,
    // the buffer as client data and integer 0, queued to the handler (safe
    // from any thread).
    static void PostCompletion(int32_t eventId, PreviewBuffer* buffer, wxEvtHandler* handler);

protected:
    ExitCode Entry() override;
    void OnExit() override;

private:
    int32_t eventId_;
    PreviewBuffer* buffer_;
    wxEvtHandler* handler_;
    std::shared_ptr<FilterWorkerCount> count_;
    // Set when the thread was created but could not be started: it must
    // then neither process nor post when it is finally let go.
    std::atomic<bool> abandoned_{false};
};

}  // namespace fxsuite
