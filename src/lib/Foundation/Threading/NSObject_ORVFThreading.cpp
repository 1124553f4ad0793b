/*
 * Keeps delayed closures in a table by target address and receipt, each with a single-shot timer.
 * Scheduling, cancelling and counting reach the table through a helper that moves them to the main
 * thread, which is why it has no lock; orvfPerformDelayedBlock_ touches it directly and must be
 * called there. A firing timer runs its closure and then removes the entry, while cancelling
 * deletes timer and entry together. Separately, a list under a mutex collects objects from any
 * thread, and a queued call empties it on the main thread.
 */
#include "Foundation/Threading/NSObject_ORVFThreading.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/DispatchQueue.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QTimer>

#include <cmath>
#include <mutex>
#include <vector>

namespace {

constexpr std::nullptr_t nil = nullptr;

struct PendingRequest {
    std::shared_ptr<ORVFDelayedBlock> delayedBlock;
    QTimer* timer = nullptr; // null once it has fired
};
using Requests = QHash<qint64, PendingRequest>;

// Per target, its pending delayed closures by receipt. Main thread only.
QHash<const void*, Requests>& delayedBlockRequestsByTarget()
{
    static QHash<const void*, Requests> requests;
    return requests;
}

// Runs the work directly when already on the main thread, otherwise blocks until the main queue
// has run it. A caller on another thread must not hold a lock that main-thread work needs, or both
// wait forever. The result type must be default-constructible, so void does not fit and the
// cancelling functions return a bool that nobody reads.
template <typename Result>
Result onMainThread(const std::function<Result()>& work)
{
    if (orv::DispatchQueue::isMainThread())
        return work();
    Result result{};
    orv::DispatchQueue::main().sync([&] { result = work(); });
    return result;
}

// Deleting the timer also disconnects its closure. For a request that has already fired the
// pointer is null and the delete does nothing.
void stopTimer(PendingRequest& request)
{
    delete request.timer;
    request.timer = nullptr;
}

// Guards the list pointer below. A null pointer means that no release pass is pending.
std::mutex releaseMutex;
std::vector<std::shared_ptr<const void>>* objectsToRelease = nullptr;

} // namespace

qint64 orvfPerformBlockOnMainThread(const void* target, std::function<void()> block, double delay)
{
    return onMainThread<qint64>([&]() -> qint64 {
        if (!block)
            return 0;
        std::shared_ptr<ORVFDelayedBlock> delayedBlock = ORVFDelayedBlock::delayedBlock(std::move(block));
        const qint64 receipt = delayedBlock->receiptID();
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        // Rounds up to whole milliseconds so that a fraction never shortens the delay: 0.0015
        // seconds becomes 2 ms. Negative delays become 0.
        timer->setInterval(std::chrono::milliseconds(static_cast<qint64>(std::ceil(std::max(0.0, delay) * 1000))));
        QObject::connect(timer, &QTimer::timeout, timer, [target, delayedBlock, timer] {
            // This closure runs inside the timer's own signal, so the timer may only be deleted
            // later.
            timer->deleteLater();
            auto requests = delayedBlockRequestsByTarget().find(target);
            // Cleared before the block runs, so a block that cancels its own target does not
            // delete the timer whose signal is still being delivered.
            if (requests != delayedBlockRequestsByTarget().end()) {
                auto request = requests->find(delayedBlock->receiptID());
                if (request != requests->end())
                    request->timer = nullptr;
            }
            orvfPerformDelayedBlock_(target, delayedBlock);
        });
        delayedBlockRequestsByTarget()[target].insert(receipt, PendingRequest{delayedBlock, timer});
        timer->start();
        return receipt;
    });
}

void orvfPerformDelayedBlock_(const void* target, const std::shared_ptr<ORVFDelayedBlock>& delayedBlock)
{
    auto& byTarget = delayedBlockRequestsByTarget();
    const Requests* delayedBlockRequests = byTarget.contains(target) ? &byTarget[target] : nil;
    ORVFSoftAssert(delayedBlockRequests != nil, "No delayed block requests dictionary!");
    // The entry is still in the table while the block runs, so a count taken inside the block
    // includes it.
    if (delayedBlock && delayedBlock->block())
        delayedBlock->block()();
    // Looked up afresh because the block may have scheduled or cancelled requests, which can
    // invalidate earlier pointers into the hash or remove the target altogether.
    auto requests = byTarget.find(target);
    if (requests == byTarget.end() || !delayedBlock)
        return;
    requests->remove(delayedBlock->receiptID());
    // Dropping the empty inner table keeps the outer one from growing with every address ever used
    // as a target.
    if (requests->isEmpty())
        byTarget.erase(requests);
}

void orvfCancelPreviousPerformBlockRequestsWithTarget(const void* target)
{
    onMainThread<bool>([&] {
        auto requests = delayedBlockRequestsByTarget().find(target);
        if (requests == delayedBlockRequestsByTarget().end())
            return false;
        for (PendingRequest& request : *requests)
            stopTimer(request);
        delayedBlockRequestsByTarget().erase(requests);
        return true;
    });
}

void orvfCancelPreviousPerformBlockRequestsWithTarget(const void* target, qint64 receiptID)
{
    onMainThread<bool>([&] {
        auto requests = delayedBlockRequestsByTarget().find(target);
        if (requests == delayedBlockRequestsByTarget().end())
            return false;
        auto request = requests->find(receiptID);
        if (request == requests->end())
            return false;
        stopTimer(*request);
        requests->erase(request);
        if (requests->isEmpty())
            delayedBlockRequestsByTarget().erase(requests);
        return true;
    });
}

int orvfPendingPerformBlockRequestCount(const void* target)
{
    return onMainThread<int>([&] {
        // A lookup with operator[] would insert an empty entry for an unknown target.
        auto requests = delayedBlockRequestsByTarget().constFind(target);
        return requests == delayedBlockRequestsByTarget().constEnd() ? 0 : static_cast<int>(requests->size());
    });
}

void orvfReleaseOnMainThread(std::shared_ptr<const void> object)
{
    orvfAddObjectToRelease(std::move(object));
}

void orvfAddObjectToRelease(std::shared_ptr<const void> object)
{
    std::lock_guard lock(releaseMutex);
    // Three objects added before a pass share one list and one queued call. The lock is held until
    // the object is stored, so a pass that starts at once still finds it.
    if (!objectsToRelease) {
        objectsToRelease = new std::vector<std::shared_ptr<const void>>;
        QMetaObject::invokeMethod(QCoreApplication::instance(), &orvfReleaseObjects, Qt::QueuedConnection);
    }
    objectsToRelease->push_back(std::move(object));
}

void orvfReleaseObjects()
{
    std::unique_ptr<std::vector<std::shared_ptr<const void>>> released;
    {
        std::lock_guard lock(releaseMutex);
        // Taking the list and clearing the pointer under one lock means that a later object starts
        // a new list and schedules its own pass.
        released.reset(objectsToRelease);
        objectsToRelease = nullptr;
    }
    // The objects go here, on the main thread, outside the lock (their destructors may add more).
}
