/*
 * Runs an accounting engine against a test document's store and checks what is saved, in which
 * order, and what closing does to running and queued work. A test usually builds an
 * EngineDocument, puts operations on an input or calculation queue and waits on semaphores or on
 * the operation itself, because the work runs on other threads. An input operation commits into
 * its queue's context, and the engine then saves that context to the store; tests see the save
 * through a data store notification or a fresh read. Order is proved with an EventLog that the
 * operations and observers write to. Locals captured by reference have to outlive the operations
 * and observers that use them, so tests wait before their scope ends.
 */
#include "Accounting/Core/Engine/ORVCAccountingCalculationOperation.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "lib/Accounting/Core/EngineTestSupport.h"
#include "platform/DispatchQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/store/StoreConstants.h"

#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Long enough never to be reached unless the code under test hangs.
constexpr int Timeout = 20000;

// Takes one permit, or answers false after 20 seconds. The bound turns a hang into a failed check
// instead of a test run that never ends.
bool acquire(QSemaphore& semaphore)
{
    return semaphore.tryAcquire(1, Timeout);
}

// Keeps an engine together with the document it works on, and closes the engine before the
// document goes. Without an argument the engine works on the writable document; with one it works
// on the store of the document handed in.
struct EngineDocument {
    Document document;
    std::shared_ptr<ORVCAccountingEngine> engine;

    explicit EngineDocument(std::unique_ptr<Document> readOnly = nullptr) : m_readOnly(std::move(readOnly))
    {
        // Assigned in the body, not in the initialiser list: dataStore() reads m_readOnly, which
        // is declared after engine and so would not be constructed yet while engine is
        // initialised.
        engine = ORVCAccountingEngine::create(dataStore());
    }
    // The destructor body runs before the members are destroyed, so the engine has finished
    // closing while both documents still exist.
    ~EngineDocument() { close(); }

    // The single place that picks the store. The plain document exists even when a read-only one
    // is given, but then its store is not the one the engine or the tests use.
    const std::shared_ptr<ORVCAccountingDataStore>& dataStore() const { return m_readOnly ? m_readOnly->dataStore : document.dataStore; }

    // Closes the engine, waits for the completion and gives up this object's reference. A second
    // call finds no engine and returns. Tests that have already closed the engine directly come
    // through here again from the destructor, so the engine has to call the completion for a
    // repeated close as well.
    void close()
    {
        if (!engine)
            return;
        QSemaphore closed;
        // The block refers to a semaphore on this stack frame, which is why the wait follows at
        // once.
        engine->closeAccountingEngineCompletion([&] { closed.release(); });
        EXPECT_TRUE(acquire(closed));
        engine.reset();
    }

    // What the store holds, read through a new read-only root context of the engine.
    QStringList storedTagNames() const
    {
        // A new context has no objects or pending changes of its own, so the fetch shows what was
        // saved and not what merely sits unsaved in an input context.
        return valuesOf(engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false), QStringLiteral("Tag"),
                        QStringLiteral("pName"));
    }

private:
    // Null for a writable document. Its being set is what makes dataStore() switch stores.
    std::unique_ptr<Document> m_readOnly;
};

// Removes its observers when it goes.
class Observers {
public:
    // The blocks capture test locals by reference while the default centre lives on after the
    // test. Tests therefore declare their Observers after the variables the blocks use: locals are
    // destroyed in reverse order, so the observers are removed first.
    ~Observers()
    {
        for (const auto& token : std::as_const(m_tokens))
            orv::NotificationCenter::defaultCenter().removeObserver(token);
    }
    // Registers a block for one notification name and one sender, and keeps the token that removal
    // needs. The sender is a bare address, so this does not keep the context or store alive.
    void add(const QString& name, const void* sender, orv::NotificationCenter::Block block)
    {
        m_tokens.append(orv::NotificationCenter::defaultCenter().addObserver(name, sender, std::move(block)));
    }

private:
    QList<orv::NotificationCenter::Token> m_tokens;
};

// A calculation whose work is given as a function, so that each test can state it inline. The
// error parameter is ignored: the work can answer a value but has no way to hand out an error.
class WorkCalculation : public ORVCAccountingCalculationOperation {
public:
    explicit WorkCalculation(std::function<QVariant(const ORVCAccountingContextRef&)> work) : m_work(std::move(work)) {}

protected:
    QVariant performOperationWithAccountingContext(const ORVCAccountingContextRef& context, orv::Error*) override
    {
        return m_work(context);
    }

private:
    std::function<QVariant(const ORVCAccountingContextRef&)> m_work;
};

// Wraps a change in an operation that commits afterwards. The operation's result is whether that
// commit worked, which says only that the change reached the queue's context. Whether the later
// save to the store worked has to be read from operationError() or from the store.
std::shared_ptr<ORVCAccountingOperation> writer(std::function<void(const ORVCAccountingContextRef&)> change)
{
    return ORVCAccountingOperation::accountingOperationWithBlock(
        [change = std::move(change)](ORVCAccountingOperation&, const ORVCAccountingContextRef& context, orv::Error* error) {
            change(context);
            return QVariant(context->commitChangesAndWait(error));
        });
}

// Builds an operation that inserts one Tag and commits it. Name and note are captured by value,
// since the operation runs after this function has returned.
std::shared_ptr<ORVCAccountingOperation> tagWriter(const QString& name, const QString& note = {})
{
    return writer([name, note](const ORVCAccountingContextRef& context) {
        QVariantMap values{{QStringLiteral("pName"), name}};
        // Without a note the pNote key is left out altogether, so the tag is not given an empty
        // text.
        if (!note.isEmpty())
            values.insert(QStringLiteral("pNote"), note);
        insertObject(context, QStringLiteral("Tag"), values);
    });
}

// Builds an operation that holds its queue at a known point. The test waits on started to be sure
// the work is running, arranges whatever should happen meanwhile, and then releases it. The log
// and both semaphores are captured by reference and have to live until the operation ends; without
// the release, the wait inside fails after the timeout.
std::shared_ptr<ORVCAccountingOperation> blocker(orvtest::EventLog& log, const QString& name, QSemaphore& started, QSemaphore& release)
{
    return ORVCAccountingOperation::accountingOperationWithBlock(
        [&log, name, &started, &release](ORVCAccountingOperation&, const ORVCAccountingContextRef&, orv::Error*) {
            log.add(name + QStringLiteral(" start"));
            started.release();
            EXPECT_TRUE(acquire(release));
            log.add(name + QStringLiteral(" end"));
            return QVariant();
        });
}

// Adds the operation in a group and answers a semaphore released by its group completion.
std::shared_ptr<QSemaphore> addAndSignal(ORVCAccountingOperationQueue& queue, const std::shared_ptr<orv::Operation>& operation,
                                         std::function<void()> completion = {})
{
    // Shared between the caller and the completion block, so it does not matter which of them lets
    // go first.
    auto done = std::make_shared<QSemaphore>();
    queue.addOperation(operation, QStringLiteral("test"), [done, completion](const ORVFOperationQueue::OperationPtr&, bool) {
        if (completion)
            completion();
        // Released last, so that whatever the completion did, such as adding to a log, is done
        // before the waiting test goes on.
        done->release();
    });
    return done;
}

} // namespace

// Pins the order of one successful input operation: the change arrives in the input context, the
// store is saved, and only then does the group completion run. Code that waits for the completion
// can therefore rely on the data being stored.
TEST(ORVCAccountingEngine, AnInputOperationsCommitReachesTheStoreAndTellsInOrder)
{
    EngineDocument doc;
    auto input = doc.engine->makeNewInputQueue();
    ASSERT_TRUE(input);
    orvtest::EventLog events;
    ORVCAccountingContextRef savingContext;
    Observers observers;
    // Change notifications that carry no inserted objects are kept out of the log, so the expected
    // list holds just the arrival of the new tag.
    observers.add(ORVCAccountingContextDidChangeNotification, input->context().get(), [&](const orv::Notification& n) {
        if (n.userInfo().contains(orv::NSInsertedObjectsKey))
            events.add(QStringLiteral("context did change"));
    });
    observers.add(ORVCAccountingDataStoreDidChangeNotification, doc.dataStore().get(), [&](const orv::Notification& n) {
        events.add(QStringLiteral("data store did change"));
        // Kept for the check after the wait: the notification names the context that was saved,
        // which has to be the input queue's own.
        savingContext = n.userInfo().value(ORVCAccountingContextNotificationKey).value<ORVCAccountingContextRef>();
        EXPECT_EQ(n.userInfo().value(orv::NSInsertedObjectsKey).toList().size(), 1);
    });
    auto operation = tagWriter(QStringLiteral("Trips"));
    auto done = addAndSignal(*input, operation, [&] { events.add(QStringLiteral("completion")); });
    ASSERT_TRUE(acquire(*done));
    EXPECT_EQ(events.events(),
              (QStringList{QStringLiteral("context did change"), QStringLiteral("data store did change"), QStringLiteral("completion")}));
    EXPECT_EQ(savingContext, input->context());
    EXPECT_TRUE(operation->operationError().isNull());
    EXPECT_EQ(doc.storedTagNames(), QStringList{QStringLiteral("Trips")});
    // After a successful save the input context holds on to no objects. The managed object context
    // is read on its own queue, hence the block.
    input->context()->performBlockAndWait([&] { EXPECT_TRUE(input->context()->managedObjectContext()->registeredObjects().isEmpty()); });
}

// Input and calculation queues have separate contexts, so the tag can reach the calculation only
// by way of the store. The input operation's completion is awaited first, because it comes after
// the save.
TEST(ORVCAccountingEngine, ACalculationQueueSeesWhatAnInputOperationSaved)
{
    EngineDocument doc;
    auto input = doc.engine->makeNewInputQueue();
    auto calculations = doc.engine->makeNewCalculationQueue();
    ASSERT_TRUE(input && calculations);
    EXPECT_TRUE(calculations->context()->readonly());
    auto done = addAndSignal(*input, tagWriter(QStringLiteral("Trips")));
    ASSERT_TRUE(acquire(*done));
    auto read = std::make_shared<WorkCalculation>([](const ORVCAccountingContextRef& context) {
        return QVariant(valuesOf(context, QStringLiteral("Tag"), QStringLiteral("pName")));
    });
    calculations->addOperation(read);
    read->waitUntilFinished();
    EXPECT_EQ(read->operationResult().toStringList(), QStringList{QStringLiteral("Trips")});
}

// A save acts as a barrier between calculations: it waits for those already running, and those
// added after it wait for the save. The expected order is first calculation, save, second
// calculation.
TEST(ORVCAccountingEngine, ASaveWaitsForRunningCalculationsAndHoldsBackLaterOnes)
{
    EngineDocument doc;
    auto input = doc.engine->makeNewInputQueue();
    auto calculations = doc.engine->makeNewCalculationQueue();
    orvtest::EventLog log;
    QSemaphore calculationStarted;
    QSemaphore releaseCalculation;
    QSemaphore saved;
    Observers observers;
    observers.add(ORVCAccountingDataStoreDidChangeNotification, doc.dataStore().get(), [&](const orv::Notification&) {
        log.add(QStringLiteral("saved"));
        saved.release();
    });
    // Keeps a calculation running until the test lets it go, so the save has something to wait
    // for.
    auto running = std::make_shared<WorkCalculation>([&](const ORVCAccountingContextRef&) {
        calculationStarted.release();
        EXPECT_TRUE(acquire(releaseCalculation));
        log.add(QStringLiteral("first calculation end"));
        return QVariant();
    });
    calculations->addOperation(running);
    ASSERT_TRUE(acquire(calculationStarted));

    auto write = tagWriter(QStringLiteral("Trips"));
    input->addOperation(write);
    // Waiting for the operation alone is not waiting for the save. The write has finished with
    // result true while its save is still held back, so the log is still empty at this point. The
    // completion used by addAndSignal would come only after the save.
    write->waitUntilFinished();
    EXPECT_TRUE(write->operationResult().toBool());
    EXPECT_TRUE(log.events().isEmpty()) << "the save waits while the calculation runs";

    auto later = std::make_shared<WorkCalculation>([&](const ORVCAccountingContextRef&) {
        log.add(QStringLiteral("second calculation start"));
        return QVariant();
    });
    // Added while the save is pending and the first calculation still runs. Calculations may
    // otherwise run side by side, so without the barrier this one could start before the save.
    calculations->addOperation(later);
    releaseCalculation.release();
    ASSERT_TRUE(acquire(saved));
    later->waitUntilFinished();
    EXPECT_EQ(log.events(),
              (QStringList{QStringLiteral("first calculation end"), QStringLiteral("saved"), QStringLiteral("second calculation start")}));
}

// Each calculation announces its start and then waits for the other's. Run one after the other,
// the first would wait out the whole timeout and answer false, so two true results prove that they
// overlapped.
TEST(ORVCAccountingEngine, CalculationsRunSideBySide)
{
    EngineDocument doc;
    auto calculations = doc.engine->makeNewCalculationQueue();
    QSemaphore firstStarted;
    QSemaphore secondStarted;
    auto first = std::make_shared<WorkCalculation>([&](const ORVCAccountingContextRef&) {
        firstStarted.release();
        return QVariant(acquire(secondStarted));
    });
    auto second = std::make_shared<WorkCalculation>([&](const ORVCAccountingContextRef&) {
        secondStarted.release();
        return QVariant(acquire(firstStarted));
    });
    // The true makes the call wait for both operations, so their results can be read straight
    // after it.
    calculations->addOperations({first, second}, true);
    EXPECT_TRUE(first->operationResult().toBool());
    EXPECT_TRUE(second->operationResult().toBool());
}

// Input operations are serial across the whole engine and not just within one queue. The second
// queue is given its operation while the first queue's is blocked, and the log shows that it
// starts only after the other has ended.
TEST(ORVCAccountingEngine, OperationsOfTwoInputQueuesNeverRunAtTheSameTime)
{
    EngineDocument doc;
    auto firstQueue = doc.engine->makeNewInputQueue();
    auto secondQueue = doc.engine->makeNewInputQueue();
    ASSERT_TRUE(firstQueue && secondQueue);
    EXPECT_EQ(doc.engine->inputQueues().size(), 2);
    orvtest::EventLog log;
    QSemaphore started;
    QSemaphore release;
    QSemaphore unused;
    auto first = blocker(log, QStringLiteral("first"), started, release);
    firstQueue->addOperation(first);
    // Makes sure the first operation occupies the lane before the second is added; otherwise
    // either could come first.
    ASSERT_TRUE(acquire(started));
    auto second =
        ORVCAccountingOperation::accountingOperationWithBlock([&](ORVCAccountingOperation&, const ORVCAccountingContextRef&, orv::Error*) {
            log.add(QStringLiteral("second start"));
            return QVariant();
        });
    secondQueue->addOperation(second);
    release.release();
    second->waitUntilFinished();
    EXPECT_EQ(log.events(), (QStringList{QStringLiteral("first start"), QStringLiteral("first end"), QStringLiteral("second start")}));
}

// A commit and a save can end differently. The refused tag commits into the input context, so the
// result is true, but the save fails, so the operation carries an error as well. The change stays
// in the input context, where a later operation can correct it and so get it stored.
TEST(ORVCAccountingEngine, AFailedSaveKeepsTheChangesAndReachesTheOperationAndTheDocument)
{
    EngineDocument doc;
    auto input = doc.engine->makeNewInputQueue();
    orv::Error reported;
    Observers observers;
    observers.add(ORVCAccountingEngineSaveDidFailNotification, doc.dataStore().get(), [&](const orv::Notification& n) {
        reported = n.userInfo().value(ORVCAccountingEngineErrorKey).value<orv::Error>();
        EXPECT_EQ(n.userInfo().value(ORVCAccountingContextNotificationKey).value<ORVCAccountingContextRef>(), input->context());
    });
    auto refused = tagWriter(QStringLiteral("Trips"), RefusedNote);
    // The completion also comes after a failed save, so the operation's error and the reported one
    // are both set once this wait ends.
    ASSERT_TRUE(acquire(*addAndSignal(*input, refused)));
    EXPECT_TRUE(refused->operationResult().toBool()) << "the commit into the input context worked";
    EXPECT_FALSE(refused->operationError().isNull()) << "the failed save reaches the operation";
    EXPECT_EQ(refused->operationError(), reported);
    EXPECT_TRUE(doc.storedTagNames().isEmpty());
    EXPECT_TRUE(input->context()->hasChanges()) << "nothing was dropped";

    // Finds the unsaved tag through the input context, changes its note and commits. The next save
    // then takes the tag from the first operation along with the correction, which is why Trips
    // appears in the store.
    auto repair = writer([](const ORVCAccountingContextRef& context) {
        const auto tags = context->managedObjectContext()->executeFetchRequest(orv::FetchRequest(QStringLiteral("Tag")));
        // ASSERT_TRUE returns from this lambda only; the surrounding writer still goes on to
        // commit.
        ASSERT_TRUE(tags && tags->size() == 1);
        tags->first()->setValueForKey(QStringLiteral("fine"), QStringLiteral("pNote"));
    });
    ASSERT_TRUE(acquire(*addAndSignal(*input, repair)));
    EXPECT_TRUE(repair->operationError().isNull()) << repair->operationError().debugDescription().toStdString();
    EXPECT_EQ(doc.storedTagNames(), QStringList{QStringLiteral("Trips")});
}

// Staged store attributes are enough to cause a save, even when no object was inserted or changed.
TEST(ORVCAccountingEngine, StoreAttributesStagedByAnInputOperationAreSavedByTheEngine)
{
    EngineDocument doc;
    auto input = doc.engine->makeNewInputQueue();
    QSemaphore saved;
    Observers observers;
    observers.add(ORVCAccountingDataStoreDidChangeNotification, doc.dataStore().get(), [&](const orv::Notification& n) {
        EXPECT_EQ(n.userInfo().value(ORVCAccountingContextNotificationKey).value<ORVCAccountingContextRef>(), input->context());
        saved.release();
    });
    auto stage = writer([](const ORVCAccountingContextRef& context) {
        context->addStoreAttributes({{QStringLiteral("Theme"), QStringLiteral("Dark")}});
    });
    input->addOperation(stage);
    // The operation is added without a completion, so the notification is the sign that the save
    // has happened. Once it has, the attribute is in the store and the staged copy in the context
    // is gone.
    ASSERT_TRUE(acquire(saved));
    EXPECT_EQ(doc.dataStore()->storedAttributes().value(QStringLiteral("Theme")), QStringLiteral("Dark"));
    EXPECT_TRUE(input->context()->storeAttributes().isEmpty());
}

// Closing lets a running input operation end by itself, cancels what is queued behind it, and
// calls the completion last.
TEST(ORVCAccountingEngine, ClosingWaitsForTheRunningInputOperationAndStartsNothingQueued)
{
    EngineDocument doc;
    auto input = doc.engine->makeNewInputQueue();
    auto calculations = doc.engine->makeNewCalculationQueue();
    orvtest::EventLog log;
    QSemaphore started;
    QSemaphore release;
    input->addOperation(blocker(log, QStringLiteral("running"), started, release));
    ASSERT_TRUE(acquire(started));
    auto queued =
        ORVCAccountingOperation::accountingOperationWithBlock([&](ORVCAccountingOperation&, const ORVCAccountingContextRef&, orv::Error*) {
            log.add(QStringLiteral("queued start"));
            return QVariant();
        });
    input->addOperation(queued);

    QSemaphore closed;
    // Starts as true so that the check below passes only if the completion block ran and found
    // itself on another thread.
    bool onMainThread = true;
    // Returns while the blocker is still running: the test releases the blocker only further down,
    // so a call that waited here would hold everything up.
    doc.engine->closeAccountingEngineCompletion([&] {
        onMainThread = orv::DispatchQueue::isMainThread();
        log.add(QStringLiteral("closed"));
        closed.release();
    });
    // New queues are refused from the moment closing starts, not just once it has ended.
    EXPECT_FALSE(doc.engine->makeNewInputQueue()) << "closing";
    EXPECT_FALSE(doc.engine->makeNewCalculationQueue()) << "closing";
    release.release();
    ASSERT_TRUE(acquire(closed));
    EXPECT_FALSE(onMainThread);
    EXPECT_EQ(log.events(), (QStringList{QStringLiteral("running start"), QStringLiteral("running end"), QStringLiteral("closed")}));
    EXPECT_TRUE(queued->isCancelled());
    EXPECT_FALSE(doc.engine->makeNewInputQueue());
    // The engine has given up its main queue context by the time closing is done.
    EXPECT_FALSE(doc.engine->mainQueueContext());
    EXPECT_TRUE(doc.engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false))
        << "contexts still come from the data store";
}

// Closing cancels a running calculation, and one that checks isCancelled() can end early. The
// completion still waits until that calculation has returned.
TEST(ORVCAccountingEngine, ClosingStopsARunningCalculationAndStartsNothingQueuedBehindIt)
{
    EngineDocument doc;
    auto calculations = doc.engine->makeNewCalculationQueue();
    ASSERT_TRUE(calculations);
    // One at a time, so the second calculation is queued and not started when closing begins.
    calculations->setMaxConcurrentOperationCount(1);
    orvtest::EventLog log;
    QSemaphore started;
    auto running = ORVCAccountingOperation::accountingOperationWithBlock(
        [&](ORVCAccountingOperation& operation, const ORVCAccountingContextRef&, orv::Error*) {
            log.add(QStringLiteral("running start"));
            started.release();
            // A long read that looks for its cancellation between steps: it ends only when told to stop.
            while (!operation.isCancelled())
                QThread::yieldCurrentThread();
            log.add(QStringLiteral("running saw its cancellation"));
            return QVariant(false);
        });
    auto queued =
        ORVCAccountingOperation::accountingOperationWithBlock([&](ORVCAccountingOperation&, const ORVCAccountingContextRef&, orv::Error*) {
            log.add(QStringLiteral("queued start"));
            return QVariant();
        });
    calculations->addOperation(running);
    // The calculation has to be inside its loop before closing starts; cancelled any earlier, it
    // might not run at all and the first two log entries would be missing.
    ASSERT_TRUE(acquire(started));
    calculations->addOperation(queued);

    QSemaphore closed;
    doc.engine->closeAccountingEngineCompletion([&] {
        log.add(QStringLiteral("closed"));
        closed.release();
    });
    ASSERT_TRUE(acquire(closed)) << "closing waits only for the running calculation to see its cancellation";
    EXPECT_EQ(log.events(),
              (QStringList{QStringLiteral("running start"), QStringLiteral("running saw its cancellation"), QStringLiteral("closed")}));
    EXPECT_TRUE(running->isCancelled());
    EXPECT_TRUE(queued->isCancelled());
}

// Checks what a writable engine offers before any work is done, including that its main queue
// context leads back to the engine.
TEST(ORVCAccountingEngine, AWritableEngineHasAnInputLaneAndAMainQueueContextWithUndo)
{
    EngineDocument doc;
    EXPECT_FALSE(doc.engine->readonly());
    ASSERT_TRUE(doc.engine->mainQueueContext());
    EXPECT_FALSE(doc.engine->mainQueueContext()->readonly());
    EXPECT_TRUE(doc.engine->mainQueueContext()->managedObjectContext()->undoManager());
    EXPECT_EQ(doc.engine->mainQueueContext()->accountingEngine(), doc.engine);
    EXPECT_TRUE(doc.engine->inputQueue());
    EXPECT_TRUE(doc.engine->internalQueue());
    // A queue made for a given target keeps that target, carries the engine's queue name and is
    // listed among the calculation queues.
    auto target = std::make_shared<orv::OperationQueue>();
    auto queue = doc.engine->makeNewOperationQueueWithTarget(target);
    EXPECT_EQ(queue->targetQueue(), target);
    EXPECT_EQ(queue->name(), ORVCAccountingEngineOperationQueueName);
    EXPECT_TRUE(doc.engine->calculationQueues().contains(queue));
}

// A read-only engine has no input queue, and its main queue context has no undo manager and
// refuses to commit. Calculations still read the store.
TEST(ORVCAccountingEngine, AReadOnlyEngineCalculatesButWritesNothing)
{
    std::unique_ptr<Document> readOnly;
    {
        // The tag has to be written through a writable document first. That document's context is
        // let go and its configuration discarded before the store is opened again read-only, and
        // it goes itself at the end of this block.
        Document writable;
        auto context = makeRootContext(writable);
        context->performBlockAndWait([&] {
            insertObject(context, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Trips")}});
        });
        ASSERT_TRUE(context->commitChanges());
        context.reset();
        writable.dataStore->discardConfiguration();
        readOnly = writable.reopenedReadOnly();
    }
    EngineDocument doc(std::move(readOnly));
    EXPECT_TRUE(doc.engine->readonly());
    EXPECT_FALSE(doc.engine->inputQueue());
    EXPECT_FALSE(doc.engine->makeNewInputQueue());
    const auto mainQueueContext = doc.engine->mainQueueContext();
    ASSERT_TRUE(mainQueueContext);
    EXPECT_FALSE(mainQueueContext->managedObjectContext()->undoManager());
    mainQueueContext->performBlockAndWait([&] {
        // Inserting into the context in memory is allowed; it is the commit below that fails. The
        // calculation later finds only Trips, so the tag New never got past this context.
        insertObject(mainQueueContext, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("New")}});
    });
    orv::Error error;
    EXPECT_FALSE(mainQueueContext->commitChanges(&error));
    EXPECT_EQ(error.code(), 513);

    auto calculations = doc.engine->makeNewCalculationQueue();
    ASSERT_TRUE(calculations);
    orvtest::EventLog log;
    QSemaphore started;
    QSemaphore release;
    // This work never looks at its cancellation, so closing has to wait for it. It reads the store
    // only after closing has begun, and still gets its answer.
    auto running = std::make_shared<WorkCalculation>([&](const ORVCAccountingContextRef& context) {
        started.release();
        EXPECT_TRUE(acquire(release));
        log.add(QStringLiteral("calculation end"));
        return QVariant(valuesOf(context, QStringLiteral("Tag"), QStringLiteral("pName")));
    });
    calculations->addOperation(running);
    ASSERT_TRUE(acquire(started));
    QSemaphore closed;
    doc.engine->closeAccountingEngineCompletion([&] {
        log.add(QStringLiteral("closed"));
        closed.release();
    });
    release.release();
    ASSERT_TRUE(acquire(closed));
    EXPECT_EQ(log.events(), (QStringList{QStringLiteral("calculation end"), QStringLiteral("closed")}));
    EXPECT_EQ(running->operationResult().toStringList(), QStringList{QStringLiteral("Trips")});
}

// With no data store the engine answers null for its contexts and queues instead of failing.
TEST(ORVCAccountingEngine, AnEngineWithoutADataStoreMakesNothing)
{
    auto engine = ORVCAccountingEngine::create(nullptr);
    EXPECT_FALSE(engine->mainQueueContext());
    EXPECT_FALSE(engine->makeNewInputQueue());
    EXPECT_FALSE(engine->makeNewCalculationQueue());
    EXPECT_FALSE(engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true));
    bool completed = false;
    // There is nothing to wait for, so the completion has run by the time the call returns. That
    // is why a plain bool does here instead of a semaphore.
    engine->closeAccountingEngineCompletion([&] { completed = true; });
    EXPECT_TRUE(completed);
}

// Merging another context's save changes the input context but must not be taken for a change to
// save. Otherwise each save made elsewhere would set off a further one.
TEST(ORVCAccountingEngine, AnInputContextThatOnlyMergedAnotherSaveIsNotSaved)
{
    EngineDocument doc;
    auto input = doc.engine->makeNewInputQueue();
    ASSERT_TRUE(acquire(*addAndSignal(*input, tagWriter(QStringLiteral("Trips")))));
    const auto inputContext = input->context();
    // The input context holds the tag: merges are told for the objects a context holds.
    QList<orv::ManagedObjectRef> heldTags;
    inputContext->performBlockAndWait([&] {
        const auto tags = inputContext->managedObjectContext()->executeFetchRequest(orv::FetchRequest(QStringLiteral("Tag")));
        ASSERT_TRUE(tags && tags->size() == 1);
        // Kept outside the block so the object stays registered in the input context after the
        // fetch; a save leaves that context with no registered objects of its own.
        heldTags = *tags;
    });

    int inputSaves = 0;
    bool refreshed = false;
    Observers observers;
    // Saves by the other context are reported from the same store, so the saving context is
    // compared and only the input context's saves are counted.
    observers.add(ORVCAccountingDataStoreDidChangeNotification, doc.dataStore().get(), [&](const orv::Notification& n) {
        if (n.userInfo().value(ORVCAccountingContextNotificationKey).value<ORVCAccountingContextRef>() == inputContext)
            ++inputSaves;
    });
    observers.add(ORVCAccountingContextDidChangeNotification, inputContext.get(),
                  [&](const orv::Notification& n) { refreshed = refreshed || n.userInfo().contains(orv::NSRefreshedObjectsKey); });
    // A writable root context beside the input queue, so its commit goes to the store without
    // passing through the input context.
    auto other = doc.engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true);
    other->performBlockAndWait([&] {
        const auto tags = other->managedObjectContext()->executeFetchRequest(orv::FetchRequest(QStringLiteral("Tag")));
        ASSERT_TRUE(tags && tags->size() == 1);
        tags->first()->setValueForKey(QStringLiteral("Travel"), QStringLiteral("pName"));
    });
    ASSERT_TRUE(other->commitChanges());
    // The merge runs on the input context's queue; a save it caused would be a barrier queued
    // before the internal queue's next operation.
    inputContext->performBlockAndWait([] {});
    auto afterwards = orv::BlockOperation::make([] {});
    doc.engine->internalQueue()->addOperation(afterwards);
    afterwards->waitUntilFinished();
    // Shows that the merge really took place. Without this check, a count of zero saves would also
    // come out if nothing had been merged at all.
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(inputSaves, 0);
    EXPECT_EQ(doc.storedTagNames(), QStringList{QStringLiteral("Travel")});
}

// Saves made directly in the main queue context, with no operation involved, are announced in the
// same way as those of an input queue. The results are checked right after the commit, so the
// notification has to arrive before commitChanges returns.
TEST(ORVCAccountingEngine, SavesOfTheMainQueueContextAreRepostedForTheDocument)
{
    EngineDocument doc;
    const auto mainQueueContext = doc.engine->mainQueueContext();
    ORVCAccountingContextRef saving;
    int inserted = 0;
    Observers observers;
    observers.add(ORVCAccountingDataStoreDidChangeNotification, doc.dataStore().get(), [&](const orv::Notification& n) {
        saving = n.userInfo().value(ORVCAccountingContextNotificationKey).value<ORVCAccountingContextRef>();
        inserted = int(n.userInfo().value(orv::NSInsertedObjectsKey).toList().size());
    });
    mainQueueContext->performBlockAndWait([&] {
        insertObject(mainQueueContext, QStringLiteral("Tag"), {{QStringLiteral("pName"), QStringLiteral("Home")}});
    });
    orv::Error error;
    ASSERT_TRUE(mainQueueContext->commitChanges(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(saving, mainQueueContext);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(doc.storedTagNames(), QStringList{QStringLiteral("Home")});
}

// Operations still queued at close are cancelled; they must still finish and let go of their
// contexts, or the queues keep the whole document alive.
TEST(ORVCAccountingEngine, ClosingWithQueuedWorkLetsTheWholeDocumentGo)
{
    // Weak pointers watch everything that should go without keeping it alive. The two queues are
    // held strongly beyond the inner block, because the rest may go only if the queues have let go
    // of their operations.
    std::weak_ptr<ORVCAccountingEngine> weakEngine;
    std::weak_ptr<ORVCAccountingDataStore> weakDataStore;
    std::weak_ptr<const orv::ManagedObjectModel> weakModel;
    std::weak_ptr<orv::PersistentStoreCoordinator> weakCoordinator;
    QList<std::weak_ptr<ORVCAccountingContext>> weakContexts;
    std::shared_ptr<ORVCAccountingOperationQueue> input;
    std::shared_ptr<ORVCAccountingOperationQueue> calculations;
    // Declared outside the block because the completion blocks of the queued operations refer to
    // it.
    QSemaphore queuedFinished;
    {
        // Plain locals instead of an EngineDocument, so that the end of this block drops the
        // test's own references to the document and the engine.
        auto document = std::make_unique<Document>();
        auto engine = ORVCAccountingEngine::create(document->dataStore);
        weakEngine = engine;
        weakDataStore = document->dataStore;
        weakModel = engine->coordinator()->managedObjectModel();
        weakCoordinator = engine->coordinator();
        input = engine->makeNewInputQueue();
        calculations = engine->makeNewCalculationQueue();
        ASSERT_TRUE(input && calculations);
        weakContexts = {engine->mainQueueContext(), input->context(), calculations->context()};

        orvtest::EventLog log;
        QSemaphore started;
        QSemaphore release;
        input->addOperation(blocker(log, QStringLiteral("running"), started, release));
        ASSERT_TRUE(acquire(started));
        auto queuedInput = tagWriter(QStringLiteral("never"));
        queuedInput->setCompletionBlock([&queuedFinished] { queuedFinished.release(); });
        input->addOperation(queuedInput);
        // A suspended queue would never start its operation, so this one can finish only if
        // closing cancels it and also gets it through to its end.
        calculations->setSuspended(true);
        auto queuedCalculation = std::make_shared<WorkCalculation>([](const ORVCAccountingContextRef&) { return QVariant(); });
        queuedCalculation->setCompletionBlock([&queuedFinished] { queuedFinished.release(); });
        calculations->addOperation(queuedCalculation);

        QSemaphore closed;
        engine->closeAccountingEngineCompletion([&] { closed.release(); });
        // Released only after closing has begun, so the tag writer is still waiting behind the
        // blocker when it is cancelled.
        release.release();
        ASSERT_TRUE(acquire(closed));
        // Takes two permits, one from the queued input operation and one from the queued
        // calculation.
        ASSERT_TRUE(queuedFinished.tryAcquire(2, Timeout)) << "cancelled operations of suspended queues finish";
        EXPECT_TRUE(queuedInput->isCancelled() && queuedCalculation->isCancelled());
        EXPECT_EQ(log.events(), (QStringList{QStringLiteral("running start"), QStringLiteral("running end")}));

        // Work added after closing is cancelled but still finishes. If it stayed in the queue, it
        // would hold on to its context and fail the checks at the end.
        auto late = tagWriter(QStringLiteral("late"));
        late->setCompletionBlock([&queuedFinished] { queuedFinished.release(); });
        input->addOperation(late);
        ASSERT_TRUE(acquire(queuedFinished));
        EXPECT_TRUE(late->isCancelled()) << "a closed engine's queue runs no new work";
    }
    // The braces hold copies of both pointers. They are gone once the loop ends, so they do not
    // outlast the resets below.
    for (const auto& queue : {input, calculations}) {
        queue->waitUntilAllOperationsAreFinished();
        // The blocks that started the operations are gone once a barrier has passed.
        queue->underlyingQueue().syncBarrier([] {});
    }
    input.reset();
    calculations.reset();

    EXPECT_TRUE(weakEngine.expired());
    EXPECT_TRUE(weakDataStore.expired());
    EXPECT_TRUE(weakCoordinator.expired());
    EXPECT_TRUE(weakModel.expired());
    for (const auto& context : weakContexts)
        EXPECT_TRUE(context.expired());
}

// The context's link back to its engine is weak. The context is still held here, yet the engine
// goes on closing and the link then answers null.
TEST(ORVCAccountingEngine, AContextDoesNotKeepItsEngineAlive)
{
    EngineDocument doc;
    const auto context = doc.engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->accountingEngine(), doc.engine);
    const std::weak_ptr<ORVCAccountingEngine> weakEngine = doc.engine;
    doc.close();
    EXPECT_TRUE(weakEngine.expired());
    EXPECT_FALSE(context->accountingEngine());
}
