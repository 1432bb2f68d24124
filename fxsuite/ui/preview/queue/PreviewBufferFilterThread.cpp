/*
 * Runs one preview buffer's filtering on a detached wxWidgets thread and queues a completion event
 * to a handler when it ends. Start counts the worker before running it; Entry processes the
 * buffer, and OnExit posts first and gives the count back last. An owner blocked in AwaitNone
 * therefore wakes after the posting is done. A worker that could not be run is marked abandoned
 * and then neither processes nor posts.
 */
#include "PreviewBufferFilterThread.h"

#include <wx/event.h>

#include "imaging/preview/PreviewBuffer.h"

namespace fxsuite {

void FilterWorkerCount::Add()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++count_;
}

void FilterWorkerCount::Done()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // AwaitNone waits for exactly zero, so with two workers the first Done leaves 1 and wakes
    // nobody.
    if (--count_ == 0)
        none_.notify_all();
}

void FilterWorkerCount::AwaitNone()
{
    std::unique_lock<std::mutex> lock(mutex_);
    none_.wait(lock, [this] { return count_ == 0; });
}

PreviewBufferFilterThread::PreviewBufferFilterThread(int32_t eventId, PreviewBuffer* buffer, wxEvtHandler* handler)
    : wxThread(wxTHREAD_DETACHED), eventId_(eventId), buffer_(buffer), handler_(handler)
{
}

PreviewBufferFilterThread::~PreviewBufferFilterThread() = default;

namespace {
std::atomic<bool> gRefuseStarts{false};
}

void PreviewBufferFilterThread::RefuseStartsForTesting(bool refuse) { gRefuseStarts.store(refuse); }

bool PreviewBufferFilterThread::Start(int32_t eventId, PreviewBuffer* buffer, wxEvtHandler* handler,
                                      std::shared_ptr<FilterWorkerCount> count)
{
    if (gRefuseStarts.load())
        return false;
    auto* thread = new PreviewBufferFilterThread(eventId, buffer, handler);
    if (thread->Create() != wxTHREAD_NO_ERROR) {
        // Never started, so it is still ours to delete.
        delete thread;
        return false;
    }
    thread->SetPriority(wxPRIORITY_MIN);
    // Counted before Run, because the worker may finish and call Done before Run has returned
    // here.
    if (count)
        count->Add();
    thread->count_ = count;
    if (thread->Run() != wxTHREAD_NO_ERROR) {
        // A created detached thread goes away only by running to its end.
        thread->count_.reset();
        // The worker's own pointer is cleared above, so OnExit cannot count down a second time.
        if (count)
            count->Done();
        thread->abandoned_.store(true, std::memory_order_release);
        thread->Delete();
        return false;
    }
    return true;
}

void PreviewBufferFilterThread::PostCompletion(int32_t eventId, PreviewBuffer* buffer, wxEvtHandler* handler)
{
    if (!handler)
        return;
    auto* event = new wxCommandEvent(wxEVT_COMMAND_ENTER, eventId);
    event->SetClientData(buffer);
    event->SetInt(0);
    wxQueueEvent(handler, event);
}

wxThread::ExitCode PreviewBufferFilterThread::Entry()
{
    if (!abandoned_.load(std::memory_order_acquire) && buffer_)
        buffer_->ProcessBuffer();
    return nullptr;
}

void PreviewBufferFilterThread::OnExit()
{
    if (!abandoned_.load(std::memory_order_acquire))
        PostCompletion(eventId_, buffer_, handler_);
    // The last touch of anything the owner holds.
    if (count_)
        count_->Done();
}

}  // namespace fxsuite
