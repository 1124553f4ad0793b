/*
 * Checks the run before queuing a block and again on the main thread, since it may be retired in
 * between.
 */
#include "Reports/Public/ORVReportRunCollector.h"

#include "Shell/Public/ORVMainThread.h"

ORVReportRun::~ORVReportRun() = default;

void ORVReportRun::publish(std::function<void()> block)
{
    if (!block || !isCurrent())
        return;
    orvDispatchToMainThread([weak = weak_from_this(), block = std::move(block)] {
        const auto run = weak.lock();
        if (run && run->isCurrent())
            block();
    });
}
