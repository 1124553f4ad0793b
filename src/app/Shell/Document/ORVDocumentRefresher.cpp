// The document refresh: its handlers on the application timers, one refresh's parts queued in their
// fixed order on the input queue under one progress item, the direct-access server refresh on a
// queue of its own with its second pass, the parts and the makers of their operations, and the
// document status each part reports to.
#include "Shell/Document/ORVDocumentRefresher.h"

#include "Shell/Document/ORVDocument.h"

#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Application/ORVApplicationTimers.h"
#include "Shell/Document/ORVDocumentCredentials.h"
#include "Shell/Document/ORVDocumentRefreshState.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"
#include "Shell/Public/ORVDocumentStatus.h"
#include "Shell/Public/ORVSyncSetAsideWarning.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingContext_ORVCAccountingHeldSecurities.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Finance/Quotes/ORVSHistoricalPriceUpdateBehavior.h"
#include "Foundation/Progress/ORVFProgressIndicator.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "platform/Operation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <cmath>

namespace {

// Both intervals go to the same kind of timer. 14400 / 900 = 16, so the payment handler comes up
// once for every sixteen turns of the document handler.
constexpr qint64 ORVDocumentRefreshInterval = 900;
constexpr qint64 ORVDocumentRefreshPaymentInterval = 14400;
// Timed refreshes skip downloads and sync this close to the last successful download.
constexpr double ORVDocumentRefreshRecentDownloadSeconds = 3600;

QString documentRefreshText(const char* text)
{
    // The literal passed in is both the lookup key and the fallback: Qt returns it unchanged when
    // no translation is loaded, so changing a literal at a call also loses its translation.
    return QCoreApplication::translate("text", text);
}

// Runs the work on the main thread, later (completions run also when the document went).
void documentRefreshLater(std::function<void()> work)
{
    // The application object is the target, not the document, because Qt drops queued calls to a
    // deleted receiver and the completion inside would be lost with them. The connection is queued
    // even when the caller is on the main thread, so the work runs after the caller has returned.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// Account downloads of one refresh share the accounts downloaded into and the first error.
struct ORVDocumentRefreshDownloads {
    // The downloads' ends write here from the queue's completions while the delivery reads on the
    // main thread, so both fields are touched under this mutex.
    std::mutex mutex;
    QStringList accountIDs;
    orv::Error error;
};

} // namespace

ORVDocumentRefresher::ORVDocumentRefresher(ORVDocument& document)
    : m_document(document), m_state(std::make_unique<ORVDocumentRefreshState>())
{
}

// Defined in this file, where ORVDocumentRefreshState is a complete type, as deleting it through
// its owning pointer requires.
ORVDocumentRefresher::~ORVDocumentRefresher() = default;

// ---- Settings of the refresh ----

void ORVDocumentRefresher::recordStatusError(const orv::Error& error, quint32 domain)
{
    // A null error is handed on as no error, so a part that ended well clears what it reported
    // earlier. Each call touches one domain: a good cloud sync leaves a direct-access error
    // standing.
    if (const auto status = m_document.documentStatus())
        status->setErrorForDomain(error.isNull() ? std::nullopt : std::optional<orv::Error>(error), domain);
}

// Hands out the state without locking. refreshOperation and lastDocumentRefreshDate need the
// state's mutex around each use; the progress flag and the generation belong to the main thread.
ORVDocumentRefreshState& ORVDocumentRefresher::refreshState() const
{
    return *m_state;
}

ORVDocumentRefreshOperationFactory& ORVDocumentRefresher::refreshOperationFactory() const
{
    return *m_state->factory;
}

void ORVDocumentRefresher::setRefreshOperationFactory(std::shared_ptr<ORVDocumentRefreshOperationFactory> factory)
{
    // A null factory brings back the default one, so the pointer is set at all times and
    // refreshOperationFactory() can dereference it without a test.
    m_state->factory = factory ? std::move(factory) : std::make_shared<ORVDocumentRefreshOperationFactory>();
}

void ORVDocumentRefresher::setApplicationTimers(ORVApplicationTimers* timers)
{
    m_state->timers = timers;
    // The flag is kept apart from the pointer so that setting null counts too: from then on
    // applicationTimers() answers null and does not fall back to the delegate's timers.
    m_state->timersSet = true;
}

ORVApplicationTimers* ORVDocumentRefresher::applicationTimers() const
{
    if (m_state->timersSet)
        return m_state->timers;
    ORVApplicationDelegate* delegate = ORVApplicationDelegate::sharedAppDelegate();
    return delegate ? &delegate->applicationTimers() : nullptr;
}

bool ORVDocumentRefresher::refreshInProgress() const
{
    return m_state->refreshInProgress;
}

std::optional<orv::Date> ORVDocumentRefresher::lastDocumentRefreshDate() const
{
    // The date is copied out under the lock, because a refresh starting on the main thread may
    // write it while another thread asks.
    std::lock_guard guard(m_state->mutex);
    return m_state->lastDocumentRefreshDate;
}

// ---- Timers ----

void ORVDocumentRefresher::startRefreshing()
{
    // A locked or closed document has nothing to refresh: the timers start once it opens.
    if (!m_document.accountingContext() || m_refreshing)
        return;
    // Shift held when refreshing starts keeps the handlers from firing at once.
    const bool immediately = !(m_document.environment().keyboardModifiers() & Qt::ShiftModifier);
    // Set before the timers are looked up, so a second call returns at the test above until
    // stopRefreshing() clears the flag, whether or not timers were found.
    m_refreshing = true;
    ORVApplicationTimers* timers = applicationTimers();
    if (!timers)
        return;
    // Remembered apart from applicationTimers(), whose answer may change through
    // setApplicationTimers(); stopRefreshing() has to go to the object that really holds the
    // handlers.
    m_state->registeredTimers = timers;
    const QPointer<ORVDocument> self(&m_document);
    // The handler holds a guarded pointer, so a firing after the document is gone does nothing.
    // Both handlers are registered with the document as observer, which is the key
    // stopRefreshing() removes them by.
    timers->addObserver(&m_document, ORVDocumentRefreshInterval, immediately, [self](const orv::Date& date) {
        if (self)
            self->refresher().documentTimerDidFire(date);
    });
    // No account list means every OFX payment account. No progress item and no completion are
    // given, so this sync runs without showing in the status area.
    timers->addObserver(&m_document, ORVDocumentRefreshPaymentInterval, immediately, [self](const orv::Date&) {
        if (self)
            self->refresher().refreshPaymentsForAccounts(std::nullopt, nullptr, {});
    });
}

void ORVDocumentRefresher::stopRefreshing()
{
    // The timers are taken down on the document's own thread. The blocking call makes the caller
    // wait until that is done, and the thread test is needed because a blocking queued call to
    // one's own thread would deadlock. The document's thread must be running its event loop for
    // the call to return.
    if (QThread::currentThread() != m_document.thread()) {
        QMetaObject::invokeMethod(
            &m_document, [this] { stopRefreshing(); }, Qt::BlockingQueuedConnection);
        return;
    }
    m_refreshing = false;
    // The guarded pointer reads null when the timers were destroyed first, or when refreshing was
    // never started; there is nothing to remove then.
    if (ORVApplicationTimers* timers = m_state->registeredTimers)
        timers->removeObserverFromTimerIntervals(&m_document);
    m_state->registeredTimers = nullptr;
}

// Decides what a timed refresh covers. With a download at 10:00 and a firing at 10:45 the distance
// is 2700 seconds, below 3600, so only prices and rates are asked for; at 11:00 it is exactly 3600
// and downloads and sync run again. The first firing of a run has no earlier refresh and so
// ignores the last download, however recent.
void ORVDocumentRefresher::documentTimerDidFire(const orv::Date& fireDate)
{
    const std::optional<orv::Date> lastRefresh = lastDocumentRefreshDate();
    std::optional<orv::Date> lastDownload;
    // The date belongs to the accounting context, so it is read inside the context's block, and
    // the wait makes it available to the test below.
    if (const auto context = m_document.accountingContext())
        context->performBlockAndWait([&] { lastDownload = ORVAccountingContextUIState::lastSuccessfulAccountRefreshDate(*context); });
    const orv::UserDefaults& defaults = m_document.environment().userDefaults();
    bool download = orvDocumentDownloadTransactionData(defaults);
    bool sync = orvDocumentCloudSync(defaults);
    const bool prices = orvDownloadSecurityPrices(defaults);
    // Once a refresh ran in this run, downloads and sync wait an hour after a successful download.
    if (lastRefresh && lastDownload && std::abs(lastDownload->timeIntervalSince(fireDate)) < ORVDocumentRefreshRecentDownloadSeconds) {
        download = false;
        sync = false;
    }
    // One download setting drives both the server refresh and the account downloads, and one price
    // setting drives both prices and rates. As this does not restart, a firing during a running
    // refresh is dropped.
    refreshDocument(false, download, download, sync, prices, prices, {});
}

// ---- The document refresh ----

void ORVDocumentRefresher::refreshDocument(bool restart, bool updatingTransactionServer, bool forConnectedAccounts, bool syncChanges,
                                           bool downloadSecurityPrices, bool exchangeRates, std::function<void(bool)> completion)
{
    // Runs on the main thread, since the progress flag and the generation are read and changed
    // here without a lock. The call itself only queues work. The refresh ends later through
    // endRefresh(), reached from the end marker or from the server refresh.
    ORVDocumentRefreshState& state = refreshState();
    const auto queue = m_document.accountingInputQueue();
    if (restart) {
        // This cancels everything on the document's input queue, not just the operations an
        // earlier refresh put there.
        if (queue)
            queue->cancelAllOperations();
        std::shared_ptr<ORVDocumentServerRefreshWork> running;
        {
            std::lock_guard guard(state.mutex);
            // The work is moved out under the lock but cancelled after it is released, so that
            // nothing the cancel sets off can wait on this mutex.
            running = std::move(state.refreshOperation);
            state.refreshOperation.reset();
        }
        if (running)
            running->operation()->cancel();
        // Cleared at once so that the test below lets the new refresh through. The cancelled
        // refresh still reports its end later, and endRefresh() tells it by its older number.
        state.refreshInProgress = false;
    }
    if (state.refreshInProgress)
        return; // dropped: its completion is never called
    if (!queue) {
        // Locked or closed: nothing runs.
        if (completion)
            documentRefreshLater([completion] { completion(false); });
        return;
    }
    // For example, refresh 1 runs and a restart takes number 2. When the end of 1 arrives it finds
    // 1 != 2 and leaves refreshInProgress set for refresh 2.
    const quint64 generation = ++state.generation;
    const auto progress = ORVFProgressItem::create();
    state.refreshInProgress = true;
    // Taken before any part is queued. If the counter still has this value after
    // queueRefreshParts(), none of the parts found work.
    const quint64 queuedBefore = state.workQueued;
    // The note of an earlier refresh must not outlast the start of a new one; queueRefreshEnd()
    // sets it again if this one finds nothing either.
    m_refreshNote.clear();
    {
        std::lock_guard guard(state.mutex);
        state.lastDocumentRefreshDate = m_document.environment().now();
    }
    progress->setMessage(documentRefreshText("Updating Document..."));
    progress->setIndeterminate(true);
    m_document.progressIndicator()->displayProgressItem(progress);

    // The parts go first so that whatever is queued next, the server refresh's starter or the end
    // marker, stands behind them in the queue.
    queueRefreshParts(progress, forConnectedAccounts, syncChanges, downloadSecurityPrices, exchangeRates);
    std::shared_ptr<ORVDocumentServerRefreshWork> server;
    if (updatingTransactionServer)
        server =
            makeNewDirectAccessRefreshOperationWithAccountIDs(std::nullopt, m_document.environment().keyboardModifiers() & Qt::AltModifier);
    // One of the two ways is taken, and that one owns the completion and the removal of the
    // progress item. The server work is null when no direct-access connection has an item ID, and
    // the refresh then ends with its parts.
    if (server) {
        queueServerRefresh(server, generation, progress, completion);
        return;
    }
    // No part had anything to do (no online account, nothing synced, no prices or rates to ask
    // for): the status area says so once the progress has gone.
    const bool nothingQueued = restart && state.workQueued == queuedBefore; // the commands restart, the timers do not
    queueRefreshEnd(generation, nothingQueued, progress, completion);
}

// Queues the parts in the order in which they are to run. Each request is built when its part is
// queued, not when it runs, so accounts or securities that the sync brings in are not sure to be
// covered until the next refresh.
void ORVDocumentRefresher::queueRefreshParts(const std::shared_ptr<ORVFProgressItem>& progress, bool forConnectedAccounts, bool syncChanges,
                                             bool downloadSecurityPrices, bool exchangeRates)
{
    const QPointer<ORVDocument> self(&m_document);
    // Current prices of held securities come first as a small request of their own; the longer
    // update with price history follows after the downloads.
    if (downloadSecurityPrices)
        refreshCurrentPricesForHeldSecurities(progress, {});
    if (syncChanges)
        refreshSync(true, progress, {});
    if (forConnectedAccounts)
        refreshAccounts(std::nullopt, progress, [self](const QStringList& accountIDs, const orv::Error&) {
            // The date is noted as soon as one account was downloaded into, even if another
            // download reported an error. It is the date documentTimerDidFire() measures its hour
            // from.
            if (!self || accountIDs.isEmpty())
                return;
            if (const auto context = self->accountingContext()) {
                const orv::Date now = self->environment().now();
                // The block holds the context itself, so it can still write the date if the
                // document lets go of its context in the meantime.
                context->performBlock([context, now] {
                    ORVAccountingContextUIState::setLastSuccessfulAccountRefreshDate(*context, now);
                    orv::Error failure;
                    if (!context->commitStoreAttributes(&failure))
                        qCWarning(orvApplicationLog, "The last account download could not be noted: %s",
                                  qPrintable(failure.localizedDescription()));
                });
            }
        });
    // Without a list this asks for market prices of the held securities and for history of all
    // securities, going on from the last stored price.
    if (downloadSecurityPrices)
        refreshSecurities(std::nullopt, ORVSHistoricalPriceUpdateSinceLastStoredPrice, progress, {});
    if (exchangeRates)
        refreshExchangeRates(std::nullopt, progress, {});
    // Whatever the parts changed goes to the cloud (a sync that runs only with local changes).
    if (downloadSecurityPrices || forConnectedAccounts || exchangeRates)
        refreshSync(false, progress, {});
}

void ORVDocumentRefresher::queueServerRefresh(const std::shared_ptr<ORVDocumentServerRefreshWork>& server, quint64 generation,
                                              const std::shared_ptr<ORVFProgressItem>& progress, std::function<void(bool)> completion)
{
    ORVDocumentRefreshState& state = refreshState();
    const auto queue = m_document.accountingInputQueue();
    const QPointer<ORVDocument> self(&m_document);
    {
        std::lock_guard guard(state.mutex);
        // Kept in the state for two readers: runServerRefresh() takes it from here once the parts
        // are through, and a restart finds it here to cancel it.
        state.refreshOperation = server;
    }
    // The server refresh starts once every part queued before it has run; the input queue is
    // free again meanwhile, since it runs on a queue of its own.
    const auto dispatched = std::make_shared<std::atomic<bool>>(false);
    // The operation does no refreshing itself. It marks that its turn came and passes control to
    // the main thread, so it ends at once and does not hold up the input queue.
    auto block = std::make_shared<orv::BlockOperation>([self, generation, completion, dispatched] {
        dispatched->store(true);
        documentRefreshLater([self, generation, completion] {
            if (self)
                self->refresher().runServerRefresh(generation, completion);
            else if (completion)
                completion(false);
        });
    });
    queue->addOperation(block, QString(), [self, progress, generation, completion, dispatched](const auto&, bool) {
        // The item covers the parts on the input queue only; it goes when they are through, before
        // the server refresh starts.
        progress->removeFromIndicator();
        // Cancelled before it ran: the server refresh never comes to end the refresh.
        if (!dispatched->load())
            documentRefreshLater([self, generation, completion] {
                if (self)
                    self->refresher().endRefresh(generation, false, completion);
                else if (completion)
                    completion(false);
            });
    });
}

// Ends a refresh that has no server part. The empty operation is a marker behind all the parts, so
// its completion tells that they are over; if a restart cancels the queue, it reports finished as
// false.
void ORVDocumentRefresher::queueRefreshEnd(quint64 generation, bool nothingQueued, const std::shared_ptr<ORVFProgressItem>& progress,
                                           std::function<void(bool)> completion)
{
    const auto queue = m_document.accountingInputQueue();
    const QPointer<ORVDocument> self(&m_document);
    auto last = std::make_shared<orv::BlockOperation>([] {});
    queue->addOperation(last, QString(), [self, progress, generation, completion, nothingQueued](const auto&, bool finished) {
        progress->removeFromIndicator();
        documentRefreshLater([self, generation, completion, finished, nothingQueued] {
            // The note is set before endRefresh() so that whoever listens to documentRefreshEnded
            // already finds it. The number is compared because a newer refresh may have cleared
            // the note for itself.
            if (self && finished && nothingQueued && generation == self->refresher().refreshState().generation)
                self->refresher().m_refreshNote = documentRefreshText("Nothing to update");
            if (self)
                self->refresher().endRefresh(generation, finished, completion);
            else if (completion)
                completion(finished);
        });
    });
}

// Closes a refresh on the main thread. The flag is cleared before the signal and the completion,
// so either of them may start the next refresh. An outdated refresh still sends the signal and
// calls its completion; it just leaves the flag alone.
void ORVDocumentRefresher::endRefresh(quint64 generation, bool finished, const std::function<void(bool)>& completion)
{
    // The end of a refresh a restart cancelled leaves the refresh running now alone.
    if (generation == m_state->generation)
        m_state->refreshInProgress = false;
    emit m_document.documentRefreshEnded(finished);
    if (completion)
        completion(finished);
}

// Second half of queueServerRefresh(), on the main thread after the input queue reached the
// starter. It ends the refresh itself when it can't go on, since no other step would.
void ORVDocumentRefresher::runServerRefresh(quint64 generation, std::function<void(bool)> completion)
{
    ORVDocumentRefreshState& state = refreshState();
    std::shared_ptr<ORVDocumentServerRefreshWork> work;
    {
        std::lock_guard guard(state.mutex);
        work = state.refreshOperation;
    }
    const auto engine = m_document.accountingEngine();
    const auto queue = engine ? engine->makeNewOperationQueueWithTarget(nullptr) : nullptr;
    // The number is checked as well as the work, because after a restart the state may already
    // hold the work of the newer refresh, which this call must not start.
    if (!work || generation != state.generation || !queue) {
        endRefresh(generation, false, completion);
        return;
    }
    auto coordinator = m_document.environment().makeDirectAccessLoginCoordinator(
        m_document.credentials().authenticationController(), m_document.windowForSheet(), ORVDirectAccessLoginSessionName);
    if (coordinator)
        coordinator->setSupportsSkip(true);
    // Set before the operation is queued, as it may begin on another thread right away and may
    // need the login.
    work->setLoginCoordinator(coordinator);
    const QPointer<ORVDocument> self(&m_document);
    // The completion holds the work, so its results can still be read after a restart has taken it
    // out of the state.
    queue->addOperation(work->operation(), QString(), [self, work, generation, completion](const auto&, bool finished) {
        orv::Error error;
        const auto items = work->resultingContentServiceItems(&error);
        // The work lets go of the coordinator as soon as the operation is over, before the results
        // go to the main thread.
        work->setLoginCoordinator(nullptr);
        // A run that was cancelled, or that brought back no items, has nothing new to download and
        // ends the refresh without a second pass.
        const bool refreshed = finished && items && !items->isEmpty();
        documentRefreshLater([self, generation, completion, finished, error, refreshed] {
            // With the document gone there is no state to update and no signal to send, but the
            // caller still gets its answer.
            if (!self) {
                if (completion)
                    completion(finished);
                return;
            }
            ORVDocumentRefreshState& current = self->refresher().refreshState();
            const bool currentRefresh = generation == current.generation;
            if (currentRefresh) {
                // Done for the current refresh only: after a restart the slot may hold the newer
                // refresh's work, and emptying it would leave that one with nothing to run or
                // cancel.
                std::lock_guard guard(current.mutex);
                current.refreshOperation.reset();
            }
            // A cancelled refresh leaves the last error as it was.
            if (finished)
                self->refresher().recordStatusError(error, ORVDocumentStatusDomain::directAccess);
            // Two conditions keep this in bounds: an outdated refresh starts no second pass beside
            // the newer one, and without refreshed items the refresh ends below.
            if (currentRefresh && refreshed) {
                // The refreshed items' transactions come down in a second pass.
                current.refreshInProgress = false;
                const orv::UserDefaults& defaults = self->environment().userDefaults();
                const bool download = orvDocumentDownloadTransactionData(defaults);
                const bool sync = orvDocumentCloudSync(defaults);
                const bool prices = orvDownloadSecurityPrices(defaults);
                // The server refresh is switched off in this pass, so it can't lead to a third.
                // The completion moves on to the pass, which is why endRefresh() is not called
                // here. The progress flag had to be cleared first, or this call, which does not
                // restart, would be dropped.
                self->refresher().refreshDocument(false, false, download, sync, prices, prices, completion);
                return;
            }
            self->refresher().endRefresh(generation, finished, completion);
        });
    });
}

// Common way onto the input queue for the parts. The completion must not be empty, as it is called
// untested. It may come on a thread other than the main one, so the callers go through
// documentRefreshLater() before they touch the document.
void ORVDocumentRefresher::queueRefreshWork(const std::shared_ptr<ORVDocumentRefreshWork>& work,
                                            std::function<void(const std::shared_ptr<ORVDocumentRefreshWork>&, bool)> completion)
{
    const auto queue = m_document.accountingInputQueue();
    if (!queue) {
        // Without a queue the work never runs, but its completion still comes, with finished
        // false, so that progress items are removed and callers get an answer.
        documentRefreshLater([work, completion] { completion(work, false); });
        return;
    }
    // Counted only when the work really goes on the queue; refreshDocument() compares this counter
    // to find out whether there was anything to update.
    ++refreshState().workQueued;
    queue->addOperation(work->operation(), QString(), [work, completion](const auto&, bool finished) { completion(work, finished); });
}

// ---- The parts ----

void ORVDocumentRefresher::refreshAccounts(const std::optional<QStringList>& accountIDs, const std::shared_ptr<ORVFProgressItem>& progress,
                                           AccountsCompletion completion)
{
    // Both kinds of download are made before either is queued, because the way the first one ends
    // depends on whether a second follows. No list means all active connections.
    const auto directAccess = makeNewDirectAccessImportOperationWithAccountIDs(accountIDs);
    const auto ofx = makeNewOFXImportOperationWithAccountIDs(accountIDs);
    // Nothing to download is not an error: the completion gets no accounts and a null error, and
    // still comes after this call has returned.
    if (!directAccess && !ofx) {
        if (completion)
            documentRefreshLater([completion] { completion({}, orv::Error()); });
        return;
    }
    const auto downloads = std::make_shared<ORVDocumentRefreshDownloads>();
    // Adds the download's accounts and error to the shared ones; answers its own error.
    const auto collect = [downloads](const std::shared_ptr<ORVDocumentRefreshWork>& work) {
        orv::Error error;
        // The cast holds because collect is handed to the two account downloads only. Accounts and
        // error are both taken, so a download that got part of the way counts for the accounts it
        // reached.
        const auto ids = static_cast<ORVDocumentAccountDownloadWork&>(*work).resultingAccountIDs(&error);
        std::lock_guard guard(downloads->mutex);
        if (ids)
            downloads->accountIDs << *ids;
        // A null error does not overwrite: if direct access failed and OFX then went well, the
        // completion still hears of the failure.
        if (!error.isNull())
            downloads->error = error;
        return error;
    };
    const auto deliver = [downloads, completion] {
        if (!completion)
            return;
        QStringList ids;
        orv::Error error;
        {
            // The results are copied under the lock and the completion is called after it, so the
            // completion may take its time or start another download.
            std::lock_guard guard(downloads->mutex);
            ids = downloads->accountIDs;
            error = downloads->error;
        }
        completion(ids, error);
    };
    const QPointer<ORVDocument> self(&m_document);
    // With both downloads the later one, OFX, delivers for both. If direct access brings A and B
    // and OFX brings C, the completion comes once with A, B and C. This rests on the input queue
    // ending them in the order they were queued.
    const bool hasOFX = bool(ofx);
    if (directAccess) {
        directAccess->setProgress(progress);
        queueRefreshWork(directAccess, [self, collect, deliver, hasOFX](const auto& work, bool finished) {
            // Its own error: the OFX download's may be in the shared slot by now.
            const orv::Error directAccessError = finished ? collect(work) : orv::Error();
            documentRefreshLater([self, deliver, hasOFX, finished, directAccessError] {
                // Direct-access errors are the document's status; a cancelled download leaves it.
                if (self && finished)
                    self->refresher().recordStatusError(directAccessError, ORVDocumentStatusDomain::directAccess);
                // Delivered here only when no OFX download follows; otherwise the completion would
                // come twice, the first time with half the accounts.
                if (!hasOFX)
                    deliver();
            });
        });
    }
    if (ofx) {
        ofx->setProgress(progress);
        // OFX errors reach the completion only.
        queueRefreshWork(ofx, [collect, deliver](const auto& work, bool finished) {
            // A cancelled download adds nothing, but the delivery below still happens, as it is
            // the one that also speaks for the direct-access download.
            if (finished)
                collect(work);
            documentRefreshLater(deliver);
        });
    }
}

// The form for a download asked for on its own, with a progress item of its own. The item is
// removed in the completion, which comes also when there was nothing to download, so it can't stay
// behind.
void ORVDocumentRefresher::refreshAccounts(const QStringList& accountIDs, AccountsCompletion completion)
{
    const auto progress = ORVFProgressItem::create();
    progress->setMessage(documentRefreshText("Downloading Transactions..."));
    progress->setIndeterminate(true);
    m_document.progressIndicator()->displayProgressItem(progress);
    refreshAccounts(std::optional<QStringList>(accountIDs), progress,
                    [progress, completion](const QStringList& downloaded, const orv::Error& error) {
                        progress->removeFromIndicator();
                        if (completion)
                            completion(downloaded, error);
                    });
}

// The completion tells only that the sync is over: it comes alike after success, failure,
// cancelling or when no payment account was found.
void ORVDocumentRefresher::refreshPaymentsForAccounts(const std::optional<QStringList>& accountIDs,
                                                      const std::shared_ptr<ORVFProgressItem>&, std::function<void()> completion)
{
    const auto work = makeNewPaymentSyncOperationWithAccountIDs(accountIDs, false);
    if (!work) {
        if (completion)
            documentRefreshLater(completion);
        return;
    }
    queueRefreshWork(work, [completion](const auto&, bool) {
        if (completion)
            documentRefreshLater(completion);
    });
}

namespace {

// A price or rate update: queued with the progress item, its error to the completion.
using ORVDocumentRefreshQueue = std::function<void(const std::shared_ptr<ORVDocumentRefreshWork>&,
                                                   std::function<void(const std::shared_ptr<ORVDocumentRefreshWork>&, bool)>)>;

// Shared by prices and exchange rates. It is a free function, so the callers hand in
// queueRefreshWork() as an argument. The queue function is called before this returns and is not
// kept.
void documentRefreshRunUpdate(const std::shared_ptr<ORVDocumentServiceUpdateWork>& work, const std::shared_ptr<ORVFProgressItem>& progress,
                              const ORVDocumentRefresher::ErrorCompletion& completion, const ORVDocumentRefreshQueue& queue)
{
    // No work means there was nothing to ask for, which the completion sees as success: a null
    // error.
    if (!work) {
        if (completion)
            documentRefreshLater([completion] { completion(orv::Error()); });
        return;
    }
    work->setProgress(progress);
    // The error is read from the work whether or not it finished, and is the only result passed
    // on. The completion is captured as a copy, since the reference parameter does not outlast
    // this call.
    queue(work, [completion](const std::shared_ptr<ORVDocumentRefreshWork>& ended, bool) {
        orv::Error error;
        (void)static_cast<ORVDocumentServiceUpdateWork&>(*ended).operationSucceeded(&error);
        if (completion)
            documentRefreshLater([completion, error] { completion(error); });
    });
}

} // namespace

void ORVDocumentRefresher::refreshCurrentPricesForHeldSecurities(const std::shared_ptr<ORVFProgressItem>& progress,
                                                                 ErrorCompletion completion)
{
    // The list stays empty when the document has no context or no held securities. The maker then
    // returns null and the completion gets a null error.
    QStringList held;
    if (const auto context = m_document.accountingContext())
        context->performBlockAndWait([&] {
            for (const auto& security : orvcOrderedHeldSecurities(*context))
                held << security->uniqueID();
        });
    documentRefreshRunUpdate(makeNewSecurityPriceUpdateOperationWithMarketSecurities(held, {}), progress, completion,
                             [this](const auto& work, auto done) { queueRefreshWork(work, std::move(done)); });
}

// The behavior decides how far the price history is brought up to date; with
// ORVSHistoricalPriceUpdateNone and a given list, market prices alone are asked for.
void ORVDocumentRefresher::refreshSecurities(const std::optional<QStringList>& securityIDs, qint64 behavior,
                                             const std::shared_ptr<ORVFProgressItem>& progress, ErrorCompletion completion)
{
    documentRefreshRunUpdate(makeNewSecurityPriceUpdateOperationWithSecurityIDs(securityIDs, behavior), progress, completion,
                             [this](const auto& work, auto done) { queueRefreshWork(work, std::move(done)); });
}

void ORVDocumentRefresher::refreshSecurities(const std::optional<QStringList>& securityIDs, qint64 behavior, ErrorCompletion completion)
{
    const auto progress = ORVFProgressItem::create();
    progress->setMessage(documentRefreshText("Updating Security Prices..."));
    progress->setIndeterminate(true);
    m_document.progressIndicator()->displayProgressItem(progress);
    // The caller's completion is wrapped so that the progress item goes first, also when there was
    // nothing to update or the update failed.
    refreshSecurities(securityIDs, behavior, progress, [progress, completion](const orv::Error& error) {
        progress->removeFromIndicator();
        if (completion)
            completion(error);
    });
}

void ORVDocumentRefresher::refreshExchangeRates(const std::optional<QStringList>& currencyIDs,
                                                const std::shared_ptr<ORVFProgressItem>& progress, ErrorCompletion completion)
{
    documentRefreshRunUpdate(makeNewCurrencyExchangeUpdateOperationWithCurrencyIDs(currencyIDs), progress, completion,
                             [this](const auto& work, auto done) { queueRefreshWork(work, std::move(done)); });
}

// Covers all active currencies. With fewer than two of them no update is made, and the progress
// item is removed at once by the same completion.
void ORVDocumentRefresher::refreshExchangeRates(ErrorCompletion completion)
{
    const auto progress = ORVFProgressItem::create();
    progress->setMessage(documentRefreshText("Updating Exchange Rates..."));
    progress->setIndeterminate(true);
    m_document.progressIndicator()->displayProgressItem(progress);
    refreshExchangeRates(std::nullopt, progress, [progress, completion](const orv::Error& error) {
        progress->removeFromIndicator();
        if (completion)
            completion(error);
    });
}

// With serverCheck the sync runs in any case; without it the request asks to sync only if there
// are local changes. The two also differ in what they may write to the document status, see the
// end of the method.
void ORVDocumentRefresher::refreshSync(bool serverCheck, const std::shared_ptr<ORVFProgressItem>& progress, SyncCompletion completion)
{
    const auto work = makeNewSyncOperationWithServerCheck(serverCheck);
    if (!work) {
        // A document never set up for sync: nothing to do, and no status touched.
        if (completion)
            documentRefreshLater([completion] { completion(true, orv::Error()); });
        return;
    }
    work->setProgress(progress);
    const QPointer<ORVDocument> self(&m_document);
    // A cancelled sync reaches the completion as not succeeded but with a null error, which is how
    // a caller can tell it from a failed one.
    queueRefreshWork(work, [self, serverCheck, completion](const std::shared_ptr<ORVDocumentRefreshWork>& ended, bool finished) {
        bool succeeded = false;
        orv::Error error;
        // A run that succeeded but left server records out says so, as the set-up's does.
        orv::Error warning;
        if (finished) {
            const auto& sync = static_cast<ORVDocumentSyncWork&>(*ended);
            succeeded = sync.operationSucceeded(&error);
            if (succeeded)
                warning = ORVSyncSetAsideWarning::warningForCount(sync.setAsideEntityCount());
        }
        // A warning is recorded by either kind of sync. Apart from that only the server check
        // writes the status: one refresh runs it first and a local-changes sync last, and the null
        // error of that last one would otherwise wipe out what the first reported. Errors of the
        // local-changes sync go to the completion alone.
        documentRefreshLater([self, serverCheck, completion, finished, succeeded, error, warning] {
            if (self && finished && !warning.isNull())
                self->refresher().recordStatusError(warning, ORVDocumentStatusDomain::cloudSync);
            else if (self && serverCheck && finished)
                self->refresher().recordStatusError(error, ORVDocumentStatusDomain::cloudSync);
            if (completion)
                completion(succeeded, error);
        });
    });
}

// ---- The operation makers ----

namespace {

// The connection records of the accounts (all active ones for none); call inside the context.
QList<ORVCAccountingImportBankServiceAccountInfoRef> documentRefreshConnections(ORVCAccountingContext& context,
                                                                                const std::optional<QStringList>& accountIDs)
{
    // A context without the import extension has no connections, so the makers get an empty list
    // and return null.
    const auto imports = importContextExtension(context);
    if (!imports)
        return {};
    return accountIDs ? imports->importBankServiceAccountInfoForAccountingAccountIds(*accountIDs)
                      : imports->allActiveImportBankServiceAccountInfos();
}

} // namespace

// Builds the request that has the service fetch anew from the banks' side of each connection. Null
// means no direct-access connection with an item ID, and refreshDocument() then ends the refresh
// without a server part.
std::shared_ptr<ORVDocumentServerRefreshWork>
ORVDocumentRefresher::makeNewDirectAccessRefreshOperationWithAccountIDs(const std::optional<QStringList>& accountIDs, bool force)
{
    const auto context = m_document.accountingContext();
    if (!context)
        return nullptr;
    ORVDirectAccessRefreshRequest request;
    context->performBlockAndWait([&] {
        // Item IDs are gathered in a set: a checking and a savings account under the same item
        // give one entry, so the item is refreshed once.
        for (const auto& info : documentRefreshConnections(*context, accountIDs))
            if (info->connectionType() == ORVCAccountingImportConnectionTypeDirectAccess && info->bankServiceItemId())
                request.itemIDs.insert(*info->bankServiceItemId());
    });
    if (request.itemIDs.isEmpty())
        return nullptr;
    const orv::UserDefaults& defaults = m_document.environment().userDefaults();
    request.serviceURL = orvBankServicesURLEndpoint(defaults);
    request.version = orvBankServicesCompatibilityVersion(defaults);
    request.forceRefresh = force;
    return refreshOperationFactory().makeDirectAccessRefresh(request);
}

// Like the refresh above it needs at least one item, but it also names the single accounts, so
// that one account of an item can be downloaded without the others.
std::shared_ptr<ORVDocumentAccountDownloadWork>
ORVDocumentRefresher::makeNewDirectAccessImportOperationWithAccountIDs(const std::optional<QStringList>& accountIDs)
{
    const auto context = m_document.accountingContext();
    if (!context)
        return nullptr;
    ORVDirectAccessImportRequest request;
    context->performBlockAndWait([&] {
        for (const auto& info : documentRefreshConnections(*context, accountIDs)) {
            if (info->connectionType() != ORVCAccountingImportConnectionTypeDirectAccess)
                continue;
            if (info->bankServiceItemId())
                request.itemIDs.insert(*info->bankServiceItemId());
            if (info->bankServiceAccountId())
                request.itemAccountIDs.insert(*info->bankServiceAccountId());
        }
    });
    // The item IDs decide: account IDs without any item make no request.
    if (request.itemIDs.isEmpty())
        return nullptr;
    const orv::UserDefaults& defaults = m_document.environment().userDefaults();
    request.serviceURL = orvBankServicesURLEndpoint(defaults);
    request.version = orvBankServicesCompatibilityVersion(defaults);
    request.autoMatchTransfers = orvAutoMatchTransfers(defaults);
    request.importPendingTransactions = orvImportPendingTransactions(defaults);
    request.applyTemplateImportRules = orvApplyImportRules(defaults);
    request.useImportedBankCategories = orvUseImportedBankCategories(defaults);
    request.delegate = &m_document;
    return refreshOperationFactory().makeDirectAccessImport(request);
}

// OFX downloads go by the document's own account IDs, not by items of the bank service. The IDs
// are a list in the order of the records, so the contains test is what keeps an account with two
// OFX records from being downloaded twice.
std::shared_ptr<ORVDocumentAccountDownloadWork>
ORVDocumentRefresher::makeNewOFXImportOperationWithAccountIDs(const std::optional<QStringList>& accountIDs)
{
    const auto context = m_document.accountingContext();
    if (!context)
        return nullptr;
    ORVOFXImportRequest request;
    context->performBlockAndWait([&] {
        for (const auto& info : documentRefreshConnections(*context, accountIDs))
            if (info->connectionType() == ORVCAccountingImportConnectionTypeOFX && !info->accountingAccountId().isEmpty()
                && !request.primaryAccountIDs.contains(info->accountingAccountId()))
                request.primaryAccountIDs << info->accountingAccountId();
    });
    if (request.primaryAccountIDs.isEmpty())
        return nullptr;
    const orv::UserDefaults& defaults = m_document.environment().userDefaults();
    request.autoMatchTransfers = orvAutoMatchTransfers(defaults);
    request.applyTemplateImportRules = orvApplyImportRules(defaults);
    request.useImportedBankCategories = orvUseImportedBankCategories(defaults);
    request.delegate = m_document.credentials().ofxChallengeResolver();
    request.credentialStore = m_document.keyStore();
    return refreshOperationFactory().makeOFXImport(request);
}

// Null stands for no payment account to sync. reset is passed through to the request; the refresh
// itself asks with false.
std::shared_ptr<ORVDocumentServiceUpdateWork>
ORVDocumentRefresher::makeNewPaymentSyncOperationWithAccountIDs(const std::optional<QStringList>& accountIDs, bool reset)
{
    const auto context = m_document.accountingContext();
    if (!context)
        return nullptr;
    ORVPaymentSyncRequest request;
    context->performBlockAndWait([&] {
        const auto payments = paymentContextExtension(*context);
        if (!payments)
            return;
        if (accountIDs) {
            // Accounts without payment information drop out without an error. Of three accounts
            // asked for, one of them set up for payments, the request names that one.
            for (const QString& accountID : *accountIDs)
                if (const auto info = payments->paymentAccountInfoForPrimaryAccountId(accountID))
                    request.paymentAccountIDs << info->primaryAccountId();
        } else {
            for (const auto& info : payments->OFXPaymentAccountInfos())
                request.paymentAccountIDs << info->primaryAccountId();
        }
    });
    if (request.paymentAccountIDs.isEmpty())
        return nullptr;
    request.syncDate = m_document.environment().now();
    request.reset = reset;
    request.credentialStore = m_document.keyStore();
    return refreshOperationFactory().makePaymentSync(request);
}

// Takes lists already chosen by the caller and reads nothing from the context. Turning them into
// sets merges duplicates, and two empty lists make no request.
std::shared_ptr<ORVDocumentServiceUpdateWork>
ORVDocumentRefresher::makeNewSecurityPriceUpdateOperationWithMarketSecurities(const QStringList& marketIDs,
                                                                              const QStringList& historicalIDs)
{
    if (marketIDs.isEmpty() && historicalIDs.isEmpty())
        return nullptr;
    ORVSecurityPriceUpdateRequest request;
    request.serviceURL = orvQuoteServicesURLEndpoint(m_document.environment().userDefaults());
    request.marketPriceSecurityIDs = QSet<QString>(marketIDs.begin(), marketIDs.end());
    request.historicalPriceSecurityIDs = QSet<QString>(historicalIDs.begin(), historicalIDs.end());
    request.historicalPriceUpdateBehavior = ORVSHistoricalPriceUpdateNone;
    return refreshOperationFactory().makeSecurityPriceUpdate(request);
}

// A given list serves for market prices and, unless the behavior is ORVSHistoricalPriceUpdateNone,
// for history too. Without a list the two differ: with three securities of which one is held, the
// market set has one entry and the historical set three.
std::shared_ptr<ORVDocumentServiceUpdateWork>
ORVDocumentRefresher::makeNewSecurityPriceUpdateOperationWithSecurityIDs(const std::optional<QStringList>& securityIDs, qint64 behavior)
{
    QStringList market;
    QStringList historical;
    if (securityIDs) {
        market = *securityIDs;
        if (behavior != ORVSHistoricalPriceUpdateNone)
            historical = *securityIDs;
    } else if (const auto context = m_document.accountingContext()) {
        // Both lists are read in one block, so they describe the same state of the context.
        context->performBlockAndWait([&] {
            for (const auto& security : orvcOrderedHeldSecurities(*context))
                market << security->uniqueID();
            for (const auto& security : orderedAllSecurities(*context))
                historical << security->uniqueID();
        });
    }
    // A document without a context arrives here with both lists empty as well.
    if (market.isEmpty() && historical.isEmpty())
        return nullptr;
    ORVSecurityPriceUpdateRequest request;
    request.serviceURL = orvQuoteServicesURLEndpoint(m_document.environment().userDefaults());
    request.marketPriceSecurityIDs = QSet<QString>(market.begin(), market.end());
    request.historicalPriceSecurityIDs = QSet<QString>(historical.begin(), historical.end());
    request.historicalPriceUpdateBehavior = behavior;
    return refreshOperationFactory().makeSecurityPriceUpdate(request);
}

std::shared_ptr<ORVDocumentServiceUpdateWork>
ORVDocumentRefresher::makeNewCurrencyExchangeUpdateOperationWithCurrencyIDs(const std::optional<QStringList>& currencyIDs)
{
    // A given list is used as it stands; without one the active currencies are read from the
    // context. A document holding a single currency gets no request, as there is no pair to
    // convert between.
    QStringList ids;
    if (currencyIDs) {
        ids = *currencyIDs;
    } else if (const auto context = m_document.accountingContext()) {
        context->performBlockAndWait([&] {
            for (const auto& currency : context->orderedActiveCurrencies())
                ids << currency->uniqueId();
        });
    }
    // Rates need two currencies at least.
    if (ids.size() < 2)
        return nullptr;
    ORVExchangeRateUpdateRequest request;
    request.serviceURL = orvQuoteServicesURLEndpoint(m_document.environment().userDefaults());
    request.currencyIDs = QSet<QString>(ids.begin(), ids.end());
    return refreshOperationFactory().makeExchangeRateUpdate(request);
}

// Null tells refreshSync() that the document is not set up for sync, which it reports as success
// without touching the status.
std::shared_ptr<ORVDocumentSyncWork> ORVDocumentRefresher::makeNewSyncOperationWithServerCheck(bool serverCheck)
{
    const auto context = m_document.accountingContext();
    if (!context)
        return nullptr;
    ORVSyncRequest request;
    context->performBlockAndWait([&] {
        // The ID stays empty when the sync extension or the synced document is missing; the test
        // below treats both the same.
        if (const auto sync = orvcSyncContextExtension(*context))
            if (const auto synced = sync->syncedDocument())
                request.syncDocumentID = synced->documentID();
    });
    if (request.syncDocumentID.isEmpty())
        return nullptr;
    request.syncServiceURL = orvSyncServicesURLEndpoint(m_document.environment().userDefaults());
    // The meaning is turned round here: a server check must run even with nothing changed locally,
    // since the changes to fetch may be on the server.
    request.onlySyncIfLocalChanged = !serverCheck;
    request.delegate = &m_document;
    return refreshOperationFactory().makeSync(request);
}
