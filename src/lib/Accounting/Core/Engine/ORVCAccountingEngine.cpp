/*
 * Gives a document's data store its contexts and operation queues, saves what input work changes,
 * and shuts all of it down in order. create() sets up the coordinator, the dispatch queues and the
 * main-queue context; the makers then hand out queues with private contexts. A change in an input
 * context is saved by a barrier block on the internal dispatch queue, and the save is announced as
 * a change of the data store. m_mutex guards the coordinator, the main context, the queues and the
 * observation list, and is released before contexts are created or observed. The handed-out queues
 * are held weakly, so their users keep them alive.
 */
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"

#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <utility>

namespace {

bool hasEntries(const QVariantMap& userInfo, const QString& key)
{
    // A missing key and an empty list both count as no entries.
    const QVariant value = userInfo.value(key);
    return value.isValid() && !value.toList().isEmpty();
}

// A change that names inserted, updated or deleted objects is saved; one that only reports
// refreshed or invalidated objects (a merge, the reset after a save) is not.
bool changeNeedsSave(const QVariantMap& userInfo)
{
    if (hasEntries(userInfo, orv::NSInsertedObjectsKey) || hasEntries(userInfo, orv::NSUpdatedObjectsKey)
        || hasEntries(userInfo, orv::NSDeletedObjectsKey))
        return true;
    // An empty user info gets here and counts as needing a save, since it names no reason to skip
    // one. Refreshed objects alone give false; inserted and refreshed objects together have
    // already returned true above.
    return !hasEntries(userInfo, orv::NSRefreshedObjectsKey) && !hasEntries(userInfo, orv::NSInvalidatedObjectsKey)
        && !userInfo.value(orv::NSInvalidatedAllObjectsKey).toBool();
}

// Drops the expired entries from the caller's list in place and returns strong references to the
// rest. Call it with m_mutex held. The makers ignore the answer and use it only to keep their
// lists from growing.
template <typename Queue>
QList<std::shared_ptr<Queue>> liveQueues(QList<std::weak_ptr<Queue>>& queues)
{
    QList<std::shared_ptr<Queue>> live;
    for (auto it = queues.begin(); it != queues.end();) {
        if (auto queue = it->lock()) {
            live.append(std::move(queue));
            ++it;
        } else {
            // erase answers the next position, so the iterator is not advanced in this branch.
            it = queues.erase(it);
        }
    }
    return live;
}

void stopQueue(orv::OperationQueue& queue, bool suspend)
{
    // Suspending comes first, so that the queue starts no further operation before the cancel
    // reaches it.
    if (suspend)
        queue.setSuspended(true);
    queue.cancelAllOperations();
}

} // namespace

ORVCAccountingEngine::ORVCAccountingEngine(std::shared_ptr<ORVCAccountingDataStore> dataStore) : m_dataStore(std::move(dataStore)) {}

std::shared_ptr<ORVCAccountingEngine> ORVCAccountingEngine::create(std::shared_ptr<ORVCAccountingDataStore> dataStore)
{
    // The engine must belong to a shared_ptr before setUp() runs, because making the main context
    // calls shared_from_this(), which throws otherwise. Without a data store setUp() is skipped:
    // the engine has no coordinator, and the makers of input and calculation queues answer null.
    std::shared_ptr<ORVCAccountingEngine> engine(new ORVCAccountingEngine(std::move(dataStore)));
    if (engine->m_dataStore)
        engine->setUp();
    return engine;
}

void ORVCAccountingEngine::setUp()
{
    // The internal queue comes first because the input queue is built on top of it.
    m_internalDispatchQueue = orv::DispatchQueue::concurrent(ORVCAccountingEngineInternalQueueName);
    auto internalQueue = std::make_shared<ORVFOperationQueue>();
    internalQueue->setName(ORVCAccountingEngineInternalQueueName);
    internalQueue->setUnderlyingQueue(m_internalDispatchQueue);
    {
        std::lock_guard guard(m_mutex);
        // Needed before the main context below: the context maker answers null while there is no
        // coordinator.
        m_coordinator = orv::PersistentStoreCoordinator::create(m_dataStore->managedObjectModel());
        m_internalQueue = internalQueue;
    }
    // A read-only engine has no input queue at all. makeNewInputQueue() then answers null, and
    // closing takes its shorter path.
    if (!readonly()) {
        m_inputDispatchQueue = orv::DispatchQueue::serial(ORVCAccountingEngineInputQueueName);
        auto inputQueue = std::make_shared<ORVFOperationQueue>(internalQueue);
        inputQueue->setName(ORVCAccountingEngineInputQueueName);
        inputQueue->setUnderlyingQueue(m_inputDispatchQueue);
        inputQueue->setMaxConcurrentOperationCount(1);
        std::lock_guard guard(m_mutex);
        m_inputQueue = inputQueue;
    }
    // Made before the lock is taken, since the maker itself locks m_mutex in coordinator() and
    // observeRootContext().
    auto mainQueueContext = makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, !readonly());
    if (mainQueueContext && !readonly())
        mainQueueContext->managedObjectContext()->setUndoManager(std::make_shared<orv::UndoManager>());
    std::lock_guard guard(m_mutex);
    m_mainQueueContext = mainQueueContext;
}

ORVCAccountingEngine::~ORVCAccountingEngine()
{
    // The weak references in the handlers have expired by now, so a notification arriving
    // meanwhile does nothing. After closeAccountingEngineCompletion() this finds nothing left to
    // remove.
    stopObserving();
    // Cancelled but not suspended, so that the queues can still finish off their cancelled
    // operations.
    cancelQueues(false);
}

bool ORVCAccountingEngine::readonly() const
{
    // An engine without a data store counts as writable here; the makers turn it away by its
    // missing queues and coordinator instead.
    return m_dataStore && m_dataStore->readonly();
}

ORVCAccountingContextRef ORVCAccountingEngine::mainQueueContext() const
{
    std::lock_guard guard(m_mutex);
    return m_mainQueueContext;
}

std::shared_ptr<orv::PersistentStoreCoordinator> ORVCAccountingEngine::coordinator() const
{
    std::lock_guard guard(m_mutex);
    return m_coordinator;
}

std::shared_ptr<ORVFOperationQueue> ORVCAccountingEngine::internalQueue() const
{
    std::lock_guard guard(m_mutex);
    return m_internalQueue;
}

std::shared_ptr<ORVFOperationQueue> ORVCAccountingEngine::inputQueue() const
{
    std::lock_guard guard(m_mutex);
    return m_inputQueue;
}

QList<std::shared_ptr<ORVCAccountingOperationQueue>> ORVCAccountingEngine::inputQueues() const
{
    std::lock_guard guard(m_mutex);
    // Expired entries are skipped but stay in the list, as this method is const; the next maker
    // call removes them.
    QList<std::shared_ptr<ORVCAccountingOperationQueue>> live;
    for (const auto& queue : m_inputQueues)
        if (auto strong = queue.lock())
            live.append(std::move(strong));
    return live;
}

QList<std::shared_ptr<ORVFOperationQueue>> ORVCAccountingEngine::calculationQueues() const
{
    std::lock_guard guard(m_mutex);
    QList<std::shared_ptr<ORVFOperationQueue>> live;
    for (const auto& queue : m_calculationQueues)
        if (auto strong = queue.lock())
            live.append(std::move(strong));
    return live;
}

// ---- Makers ----

ORVCAccountingContextRef ORVCAccountingEngine::makeNewContextWithConcurrencyType(orv::ConcurrencyType type, bool writable,
                                                                                 orv::Error* error)
{
    // A copy taken under the lock and used outside it. It is null only when the engine was made
    // without a data store.
    const auto coordinator = this->coordinator();
    if (!coordinator)
        return nullptr;
    auto managedObjectContext = orv::ManagedObjectContext::create(type);
    managedObjectContext->setPersistentStoreCoordinator(coordinator);
    managedObjectContext->setMergePolicy(orv::MergePolicy::Overwrite);
    managedObjectContext->setAutomaticallyMergesChangesFromParent(true);
    auto context = makeNewAccountingContextForManagedObjectContext(m_dataStore, managedObjectContext, error);
    if (!context)
        return nullptr;
    if (!writable)
        context->setReadonly(true);
    context->setAccountingEngine(shared_from_this());
    // Each context made here reports its saves, whoever commits it; the automatic saving of input
    // contexts is added separately by makeNewInputQueue().
    observeRootContext(context);
    return context;
}

std::shared_ptr<ORVCAccountingOperationQueue> ORVCAccountingEngine::makeNewInputQueue()
{
    const auto engineInputQueue = inputQueue();
    // A suspended input queue means that closing has begun, and after tearDown() there is none.
    // Either way no new input is accepted.
    if (readonly() || !engineInputQueue || engineInputQueue->isSuspended() || m_inputDispatchQueue.isNull())
        return nullptr;
    // Layered on m_inputDispatchQueue, the serial queue on which closing places its first barrier.
    const auto dispatchQueue = orv::DispatchQueue::serial(ORVCAccountingEngineInputQueueName, m_inputDispatchQueue);
    auto context = makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true);
    if (!context)
        return nullptr;
    auto queue = std::make_shared<ORVCAccountingOperationQueue>(context, internalQueue());
    queue->setName(ORVCAccountingEngineInputQueueName);
    queue->setUnderlyingQueue(dispatchQueue);
    queue->setMaxConcurrentOperationCount(1);
    {
        // The lock covers only the list and is gone before observeInputContext() registers its
        // handlers.
        std::lock_guard guard(m_mutex);
        liveQueues(m_inputQueues);
        m_inputQueues.append(queue);
    }
    observeInputContext(queue);
    return queue;
}

std::shared_ptr<ORVCAccountingOperationQueue> ORVCAccountingEngine::makeNewCalculationQueue()
{
    const auto internal = internalQueue();
    if (!internal || internal->isSuspended() || m_internalDispatchQueue.isNull())
        return nullptr;
    const auto dispatchQueue = orv::DispatchQueue::concurrent(ORVCAccountingEngineCalculationQueueName, m_internalDispatchQueue);
    // Read-only, so this context is not watched for changes to save as an input context is.
    auto context = makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    if (!context)
        return nullptr;
    auto queue = std::make_shared<ORVCAccountingOperationQueue>(context);
    queue->setName(ORVCAccountingEngineCalculationQueueName);
    queue->setUnderlyingQueue(dispatchQueue);
    std::lock_guard guard(m_mutex);
    liveQueues(m_calculationQueues);
    m_calculationQueues.append(queue);
    return queue;
}

std::shared_ptr<ORVFOperationQueue> ORVCAccountingEngine::makeNewOperationQueueWithTarget(std::shared_ptr<orv::OperationQueue> targetQueue)
{
    // Needs no context or coordinator, so this works even on an engine without a data store. The
    // queue joins the calculation queues below so that closing cancels it too.
    auto queue = std::make_shared<ORVFOperationQueue>(std::move(targetQueue));
    queue->setName(ORVCAccountingEngineOperationQueueName);
    std::lock_guard guard(m_mutex);
    liveQueues(m_calculationQueues);
    m_calculationQueues.append(queue);
    return queue;
}

// ---- Observing ----

void ORVCAccountingEngine::observeRootContext(const ORVCAccountingContextRef& context)
{
    // The handlers hold the engine and the context weakly. Strong references would let an observer
    // keep alive the very objects whose end should end the observation.
    std::weak_ptr<ORVCAccountingEngine> weakEngine = weak_from_this();
    std::weak_ptr<ORVCAccountingContext> weakContext = context;
    const auto& managedObjectContext = context->managedObjectContext();
    // This observer is registered with the context itself, so it is removed by its token. The ones
    // at the notification center are found by their owner, the last argument.
    const int token = managedObjectContext->addObserver(orv::NSManagedObjectContextDidSaveNotification,
                                                        [weakEngine, weakContext](const orv::ContextNotification& notification) {
                                                            if (const auto engine = weakEngine.lock())
                                                                engine->dataStoreDidChange(weakContext, notification.userInfo());
                                                        });
    {
        std::lock_guard guard(m_mutex);
        // Observations of contexts that are gone are dropped whenever a new one is added, which
        // keeps the list short.
        m_saveObservations.removeIf([](const SaveObservation& observation) { return observation.context.expired(); });
        m_saveObservations.append({managedObjectContext, token});
    }
    orv::NotificationCenter::defaultCenter().addObserver(
        ORVCAccountingContextAttributesDidSaveNotification, context.get(),
        [weakEngine, weakContext](const orv::Notification&) {
            if (const auto engine = weakEngine.lock())
                engine->dataStoreDidChange(weakContext, {});
        },
        this);
}

void ORVCAccountingEngine::observeInputContext(const std::shared_ptr<ORVCAccountingOperationQueue>& queue)
{
    std::weak_ptr<ORVCAccountingEngine> weakEngine = weak_from_this();
    std::weak_ptr<ORVCAccountingOperationQueue> weakQueue = queue;
    std::weak_ptr<ORVCAccountingContext> weakContext = queue->context();
    auto& center = orv::NotificationCenter::defaultCenter();
    // Only notifications posted by this queue's context arrive, so one queue's changes do not save
    // another's.
    center.addObserver(
        ORVCAccountingContextDidChangeNotification, queue->context().get(),
        [weakEngine, weakQueue](const orv::Notification& notification) {
            if (const auto engine = weakEngine.lock())
                engine->inputAccountingContextDidChange(weakQueue, notification);
        },
        this);
    center.addObserver(
        ORVCAccountingContextAttributesDidChangeNotification, queue->context().get(),
        [weakEngine, weakContext](const orv::Notification&) {
            if (const auto engine = weakEngine.lock())
                engine->inputAccountingContextAttributesDidChange(weakContext);
        },
        this);
}

void ORVCAccountingEngine::stopObserving()
{
    orv::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    QList<SaveObservation> observations;
    {
        std::lock_guard guard(m_mutex);
        // The list is taken out under the lock and worked through after it, so that no context is
        // called while m_mutex is held. A second call finds an empty list.
        observations.swap(m_saveObservations);
    }
    for (const SaveObservation& observation : observations)
        if (const auto context = observation.context.lock())
            context->removeObserver(observation.token);
}

// ---- Saving ----

void ORVCAccountingEngine::inputAccountingContextDidChange(const std::weak_ptr<ORVCAccountingOperationQueue>& weakQueue,
                                                           const orv::Notification& notification)
{
    // Also breaks a loop: the reset after a successful save reports only invalidated objects,
    // which stops here instead of scheduling another save.
    if (readonly() || !changeNeedsSave(notification.userInfo()))
        return;
    const auto queue = weakQueue.lock();
    if (!queue)
        return;
    std::weak_ptr<ORVCAccountingEngine> weakEngine = weak_from_this();
    // The block holds the queue strongly, so that the context and its unsaved changes last until
    // the save even if the user lets go of the queue. The engine is held weakly; if it is gone,
    // the save is skipped. As a barrier, the save does not overlap other blocks on the internal
    // dispatch queue.
    m_internalDispatchQueue.asyncBarrier([weakEngine, queue] {
        if (const auto engine = weakEngine.lock())
            engine->saveInputContext(queue);
    });
}

void ORVCAccountingEngine::saveInputContext(const std::shared_ptr<ORVCAccountingOperationQueue>& queue)
{
    const auto& context = queue->context();
    bool saved = false;
    orv::Error failure;
    // The call waits for the block, so the block may write to the local variables by reference.
    context->performBlockAndWait([&] {
        saved = context->commitChanges(&failure);
        // What was saved is dropped from memory; what failed stays for the next save.
        if (saved)
            context->managedObjectContext()->reset();
    });
    // Success is passed on as an empty error, so the queue hears of every save, not only of failed
    // ones.
    queue->noteSaveOutcome(saved ? orv::Error() : failure);
    if (saved)
        return;
    ORVFLog("Error saving input context: %1", failure.debugDescription());
    orv::NotificationCenter::defaultCenter().post(orv::Notification(ORVCAccountingEngineSaveDidFailNotification, m_dataStore.get(),
                                                                    {{ORVCAccountingContextNotificationKey, QVariant::fromValue(context)},
                                                                     {ORVCAccountingEngineErrorKey, QVariant::fromValue(failure)}}));
}

void ORVCAccountingEngine::inputAccountingContextAttributesDidChange(const std::weak_ptr<ORVCAccountingContext>& weakContext)
{
    if (readonly())
        return;
    const auto context = weakContext.lock();
    if (!context)
        return;
    // Unlike an object save, this needs only the context, so the engine may end before it runs. A
    // failure is logged and not posted.
    m_internalDispatchQueue.asyncBarrier([context] {
        context->performBlockAndWait([&] {
            orv::Error failure;
            if (!context->commitStoreAttributes(&failure))
                ORVFLog("Error saving input context attributes: %1", failure.debugDescription());
        });
    });
}

void ORVCAccountingEngine::dataStoreDidChange(const std::weak_ptr<ORVCAccountingContext>& weakContext, const QVariantMap& userInfo)
{
    QVariantMap info = userInfo;
    // A context that ended meanwhile is left out of the user info, so receivers must cope without
    // the key.
    if (const auto context = weakContext.lock())
        info.insert(ORVCAccountingContextNotificationKey, QVariant::fromValue(context));
    orv::NotificationCenter::defaultCenter().post(orv::Notification(ORVCAccountingDataStoreDidChangeNotification, m_dataStore.get(), info));
}

// ---- Closing ----

QList<std::shared_ptr<ORVFOperationQueue>> ORVCAccountingEngine::cancelQueues(bool suspend)
{
    QList<std::shared_ptr<ORVCAccountingOperationQueue>> inputs;
    QList<std::shared_ptr<ORVFOperationQueue>> calculations;
    std::shared_ptr<ORVFOperationQueue> input;
    std::shared_ptr<ORVFOperationQueue> internal;
    {
        // Strong references are gathered under the lock and the queues stopped after it. The
        // returned list keeps them alive until drainClosedQueues().
        std::lock_guard guard(m_mutex);
        inputs = liveQueues(m_inputQueues);
        calculations = liveQueues(m_calculationQueues);
        input = m_inputQueue;
        internal = m_internalQueue;
    }
    // The handed-out input queues come first and the internal queue, on which the others build,
    // comes last.
    QList<std::shared_ptr<ORVFOperationQueue>> stopped(inputs.cbegin(), inputs.cend());
    if (input)
        stopped.append(input);
    stopped.append(calculations);
    if (internal)
        stopped.append(internal);
    for (const auto& queue : stopped)
        stopQueue(*queue, suspend);
    return stopped;
}

// A suspended queue never starts its cancelled operations, and a queue stays alive while it
// holds operations, which hold their contexts and through them the whole document. Resumed,
// the queues finish them at once without running their work.
void ORVCAccountingEngine::drainClosedQueues(const QList<std::shared_ptr<ORVFOperationQueue>>& queues)
{
    for (const auto& queue : queues) {
        if (auto* accounting = dynamic_cast<ORVCAccountingOperationQueue*>(queue.get()))
            accounting->close();
        // The second cancel catches operations added since cancelQueues(). It must come before the
        // queue resumes, or they would do their work.
        queue->cancelAllOperations();
        queue->setSuspended(false);
    }
}

void ORVCAccountingEngine::tearDown()
{
    stopObserving();
    ORVCAccountingContextRef mainQueueContext;
    {
        std::lock_guard guard(m_mutex);
        // With the queues gone from the members, the makers of input and calculation queues answer
        // null from here on. The coordinator stays.
        m_inputQueues.clear();
        m_inputQueue.reset();
        m_calculationQueues.clear();
        m_internalQueue.reset();
        mainQueueContext = std::move(m_mainQueueContext);
    }
    // The main-queue context goes outside the lock: its end may end observations that lock.
    mainQueueContext.reset();
}

void ORVCAccountingEngine::closeAccountingEngineCompletion(std::function<void()> completion)
{
    // Copies, because the closing block still needs both queues after it has let go of the engine.
    const orv::DispatchQueue internal = m_internalDispatchQueue;
    const orv::DispatchQueue input = m_inputDispatchQueue;
    // setUp() never ran, so there is nothing to close, and the completion runs at once on the
    // caller's thread.
    if (internal.isNull()) {
        if (completion)
            completion();
        return;
    }
    // Suspended right away, so that no further operation starts while the barriers below wait for
    // the work already under way.
    auto stopped = cancelQueues(true);
    // The block owns the engine until tearDown() is done. It is mutable so that it can give up its
    // captured references while it runs.
    auto finish = [self = shared_from_this(), internal, input, stopped = std::move(stopped), completion = std::move(completion)]() mutable {
        // Blocks behind this one wait until the resume at the end, after the completion has
        // returned.
        internal.suspend();
        self->tearDown();
        // Whoever waits for the completion may expect the engine gone: this block, which the
        // queue destroys only after it has run, must not be what still holds it.
        self.reset();
        // The exchange empties the captured list, so the references to the queues end with this
        // call and not with the block.
        drainClosedQueues(std::exchange(stopped, {}));
        if (completion)
            completion();
        // Matches the suspend in the input barrier below; a read-only engine has no input queue to
        // resume.
        if (!input.isNull())
            input.resume();
        internal.resume();
    };
    if (input.isNull()) {
        internal.asyncBarrier(std::move(finish));
        return;
    }
    // The input barrier comes first because input work still running may schedule saves on the
    // internal queue. The internal barrier is added only after that work is done, so it lines up
    // behind those saves and they are finished before the engine is torn down.
    input.asyncBarrier([internal, input, finish = std::move(finish)]() mutable {
        input.suspend();
        internal.asyncBarrier(std::move(finish));
    });
}
