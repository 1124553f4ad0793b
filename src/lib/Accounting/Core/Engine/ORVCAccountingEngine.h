#pragma once
// The runtime of one open document's model. The engine owns the coordinator on which all root
// accounting contexts sit, the internal queue on which calculations run and saves are made, the
// serial input lane through which all writing work of services and imports passes, and the
// calculation queues of the windows.
//
// - Input lane: every input queue runs one operation at a time, and all of them run on serial
//   dispatch queues that target the one input dispatch queue, so at most one writing operation of
//   the document runs at a time. Operations commit their child into the input context; the
//   engine then saves the input context to the store by itself.
// - Calculation lane: calculation queues run their operations concurrently on dispatch queues
//   that target the internal dispatch queue. Saves of input contexts are barriers on the internal
//   dispatch queue, so a save waits for running calculations and holds back new ones.
// - Every save of a root context the engine made, and every commit of such a context's store
//   attributes, is re-posted as ORVCAccountingDataStoreDidChangeNotification (sender the data
//   store; user information that of the save plus ORVCAccountingContextNotificationKey holding
//   the context), synchronously on the saving thread.
// - A save of an input context that fails keeps the changes in the input context (the next save
//   tries again), is posted as ORVCAccountingEngineSaveDidFailNotification (sender the data
//   store; user information ORVCAccountingContextNotificationKey and ORVCAccountingEngineErrorKey)
//   and reaches the completions of the input queue's operations as their error.
// - Closing suspends and cancels every queue, then finishes with barriers on the input lane and
//   the internal queue; the completion runs on the internal queue, not on the main thread. The
//   queues are then resumed so that their cancelled operations finish (without running their
//   work) and let go of their contexts; accounting queues cancel what is added after that.
// - Contexts refer to the engine weakly; the engine keeps the main-queue context until closed.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "platform/DispatchQueue.h"
#include "platform/Error.h"
#include "platform/store/ManagedObjectContext.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace orv {
class Notification;
class PersistentStoreCoordinator;
} // namespace orv
class ORVCAccountingDataStore;

inline const QString ORVCAccountingDataStoreDidChangeNotification = QStringLiteral("ORVCAccountingDataStoreDidChangeNotification");
inline const QString ORVCAccountingContextNotificationKey = QStringLiteral("ORVCAccountingContextNotificationKey");
inline const QString ORVCAccountingEngineSaveDidFailNotification = QStringLiteral("ORVCAccountingEngineSaveDidFailNotification");
inline const QString ORVCAccountingEngineErrorKey = QStringLiteral("ORVCAccountingEngineErrorKey");

inline const QString ORVCAccountingEngineInternalQueueName = QStringLiteral("com.orvworks.accounting.ORVCAccountingEngine.internal");
inline const QString ORVCAccountingEngineInputQueueName = QStringLiteral("com.orvworks.accounting.ORVCAccountingEngine.input");
inline const QString ORVCAccountingEngineCalculationQueueName = QStringLiteral("com.orvworks.accounting.ORVCAccountingEngine.calculation");
inline const QString ORVCAccountingEngineOperationQueueName = QStringLiteral("com.orvworks.accounting.ORVCAccountingEngine.operationQueue");

class ORV_ACCOUNTING_EXPORT ORVCAccountingEngine : public std::enable_shared_from_this<ORVCAccountingEngine> {
public:
    // Makes the queues and the main-queue context (writable with an undo manager, unless the data
    // store is read-only). Without a data store nothing else is made.
    static std::shared_ptr<ORVCAccountingEngine> create(std::shared_ptr<ORVCAccountingDataStore> dataStore);
    ~ORVCAccountingEngine();
    ORVCAccountingEngine(const ORVCAccountingEngine&) = delete;
    ORVCAccountingEngine& operator=(const ORVCAccountingEngine&) = delete;

    bool readonly() const;
    ORVCAccountingContextRef mainQueueContext() const;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator() const;
    const std::shared_ptr<ORVCAccountingDataStore>& dataStore() const { return m_dataStore; }
    std::shared_ptr<ORVFOperationQueue> internalQueue() const;
    // Null for a read-only engine and once closed.
    std::shared_ptr<ORVFOperationQueue> inputQueue() const;
    QList<std::shared_ptr<ORVCAccountingOperationQueue>> inputQueues() const;
    QList<std::shared_ptr<ORVFOperationQueue>> calculationQueues() const;

    // A new root context on the engine's coordinator; null (with the data store's reason) when the
    // data store makes none, for example while it is locked.
    [[nodiscard]] ORVCAccountingContextRef makeNewContextWithConcurrencyType(orv::ConcurrencyType type, bool writable,
                                                                             orv::Error* error = nullptr);
    // Null for a read-only engine, while closing and once closed.
    std::shared_ptr<ORVCAccountingOperationQueue> makeNewInputQueue();
    // Null while closing and once closed. Read-only engines make them.
    std::shared_ptr<ORVCAccountingOperationQueue> makeNewCalculationQueue();
    // Closing suspends and cancels it with the calculation queues.
    std::shared_ptr<ORVFOperationQueue> makeNewOperationQueueWithTarget(std::shared_ptr<orv::OperationQueue> targetQueue);

    // Returns at once; the completion (may be empty) runs on the internal queue once every
    // running input operation, calculation and save has ended.
    void closeAccountingEngineCompletion(std::function<void()> completion);

private:
    explicit ORVCAccountingEngine(std::shared_ptr<ORVCAccountingDataStore> dataStore);
    void setUp();
    void observeInputContext(const std::shared_ptr<ORVCAccountingOperationQueue>& queue);
    void observeRootContext(const ORVCAccountingContextRef& context);
    void inputAccountingContextDidChange(const std::weak_ptr<ORVCAccountingOperationQueue>& queue, const orv::Notification& notification);
    void inputAccountingContextAttributesDidChange(const std::weak_ptr<ORVCAccountingContext>& context);
    void dataStoreDidChange(const std::weak_ptr<ORVCAccountingContext>& context, const QVariantMap& userInfo);
    void saveInputContext(const std::shared_ptr<ORVCAccountingOperationQueue>& queue);
    void stopObserving();
    void tearDown();
    // Cancels every queue's operations (suspending the queues first when asked); answers the queues.
    QList<std::shared_ptr<ORVFOperationQueue>> cancelQueues(bool suspend);
    static void drainClosedQueues(const QList<std::shared_ptr<ORVFOperationQueue>>& queues);

    const std::shared_ptr<ORVCAccountingDataStore> m_dataStore;
    orv::DispatchQueue m_internalDispatchQueue;
    orv::DispatchQueue m_inputDispatchQueue;

    mutable std::mutex m_mutex; // guards the fields below
    std::shared_ptr<orv::PersistentStoreCoordinator> m_coordinator;
    ORVCAccountingContextRef m_mainQueueContext;
    std::shared_ptr<ORVFOperationQueue> m_internalQueue;
    std::shared_ptr<ORVFOperationQueue> m_inputQueue;
    QList<std::weak_ptr<ORVCAccountingOperationQueue>> m_inputQueues;
    QList<std::weak_ptr<ORVFOperationQueue>> m_calculationQueues;
    struct SaveObservation {
        std::weak_ptr<orv::ManagedObjectContext> context;
        int token = 0;
    };
    QList<SaveObservation> m_saveObservations;
};
