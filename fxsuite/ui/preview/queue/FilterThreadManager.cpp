/*
 * Connects the queue's logic to the real preview buffers and their worker threads. Buffers are
 * sorted by their wxWidgets runtime class, and the executor passes starts and completions on to
 * PreviewBufferFilterThread with one event id and one handler, which it doesn't own.
 */
#include "FilterThreadManager.h"

#include <memory>

#include "imaging/preview/FilterData.h"
#include "imaging/preview/PreviewBufferFiltered.h"
#include "imaging/preview/PreviewBufferPS.h"
#include "PreviewBufferFilterThread.h"

namespace fxsuite {

FilterBufferKind PreviewBufferTraits::KindOf(const PreviewBuffer* buffer)
{
    // IsKindOf also accepts derived classes, so a subclass is treated like its base. Whatever
    // matches neither test is run on a worker when its turn in the queue comes.
    if (buffer->IsKindOf(wxCLASSINFO(PreviewBufferPS)))
        return FilterBufferKind::kHostRead;
    if (buffer->IsKindOf(wxCLASSINFO(PreviewBufferFiltered)))
        return FilterBufferKind::kFiltered;
    return FilterBufferKind::kOther;
}

PreviewBuffer* PreviewBufferTraits::SourceOf(PreviewBuffer* buffer)
{
    // Guards the static_cast below, which checks nothing itself.
    if (!buffer->IsKindOf(wxCLASSINFO(PreviewBufferFiltered)))
        return nullptr;
    return static_cast<PreviewBufferFiltered*>(buffer)->GetSource();
}

namespace {

class ThreadExecutor : public FilterExecutor<PreviewBuffer> {
public:
    ThreadExecutor(int32_t eventId, wxEvtHandler* handler) : eventId_(eventId), handler_(handler) {}
    // A worker still running when the queue goes would post to a handler,
    // and wake an application, that may be gone by then.
    ~ThreadExecutor() override { workers_->AwaitNone(); }
    bool StartWorker(PreviewBuffer* buffer) override
    {
        return PreviewBufferFilterThread::Start(eventId_, buffer, handler_, workers_);
    }
    void PostCompletion(PreviewBuffer* buffer) override
    {
        PreviewBufferFilterThread::PostCompletion(eventId_, buffer, handler_);
    }

private:
    int32_t eventId_;
    wxEvtHandler* handler_;
    std::shared_ptr<FilterWorkerCount> workers_ = std::make_shared<FilterWorkerCount>();
};

}  // namespace

// The id goes to the executor and is kept here too, so GetEventId answers the one the completions
// are posted with.
FilterThreadManager::FilterThreadManager(int32_t eventId, wxEvtHandler* handler, PreviewBuffer* mainBuffer)
    : FilterQueue(std::make_unique<ThreadExecutor>(eventId, handler), mainBuffer), eventId_(eventId)
{
}

}  // namespace fxsuite
