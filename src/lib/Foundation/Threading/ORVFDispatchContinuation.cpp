/*
 * Chains two asynchronous steps by submitting the second from inside the first one's closure, so
 * the continuation is not queued before the work has returned.
 */
#include "Foundation/Threading/ORVFDispatchContinuation.h"

void orvfDispatch_async_continue(const orv::DispatchQueue& workQueue, std::function<void()> work,
                                 const orv::DispatchQueue& continuationQueue, std::function<void()> continuation)
{
    // Everything is captured by value because the caller may have returned before this runs. Null
    // work still leads to the continuation.
    workQueue.async([work = std::move(work), continuationQueue, continuation = std::move(continuation)] {
        if (work)
            work();
        if (!continuationQueue.isNull() && continuation)
            continuationQueue.async(continuation);
    });
}

void orvfDispatch_async_continue_main(const orv::DispatchQueue& workQueue, std::function<void()> work, std::function<void()> continuation)
{
    orvfDispatch_async_continue(workQueue, std::move(work), orv::DispatchQueue::main(), std::move(continuation));
}
