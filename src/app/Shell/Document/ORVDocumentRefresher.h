#pragma once
// The document's refresh from its services: the handlers on the application timers (900 s the
// document refresh, 14,400 s the payments), the document refresh with its server refresh, account
// downloads, cloud sync, prices and rates, and the makers of their operations. Every part queues
// its operation on the document's input queue; every completion runs on the main thread. The
// document owns one and hands it out as `refresher()`; the operations' requests and work are in
// ORVDocumentRefreshOperations.h, so this header names no model type.
#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVApplicationTimers;
class ORVDocument;
class ORVDocumentAccountDownloadWork;
class ORVDocumentRefreshOperationFactory;
class ORVDocumentRefreshWork;
class ORVDocumentServerRefreshWork;
class ORVDocumentServiceUpdateWork;
class ORVDocumentSyncWork;
class ORVFProgressItem;
struct ORVDocumentRefreshState;

class ORVDocumentRefresher {
public:
    explicit ORVDocumentRefresher(ORVDocument& document);
    ~ORVDocumentRefresher();
    ORVDocumentRefresher(const ORVDocumentRefresher&) = delete;
    ORVDocumentRefresher& operator=(const ORVDocumentRefresher&) = delete;

    // Whether the handlers hang on the timers.
    bool refreshing() const { return m_refreshing; }
    bool refreshInProgress() const;
    // What the last refresh has to say once it ended ("Nothing to update" when no part had work);
    // empty while a refresh runs and after one that did something.
    QString refreshNote() const { return m_refreshNote; }
    std::optional<orv::Date> lastDocumentRefreshDate() const;
    // Hangs the handlers on the timers (needs an open document); Shift held keeps them from firing
    // at once. Any thread for stopping (it runs on the main thread).
    void startRefreshing();
    void stopRefreshing();
    // The 900-second handler.
    void documentTimerDidFire(const orv::Date& fireDate);
    // The document refresh: restart, server refresh, account downloads, cloud sync, prices, rates.
    // The completion gets whether it finished (not cancelled), on the main thread. A request while
    // one runs, without restart, is dropped: its completion is never called.
    void refreshDocument(bool restart, bool updatingTransactionServer, bool forConnectedAccounts, bool syncChanges,
                         bool downloadSecurityPrices, bool exchangeRates, std::function<void(bool finished)> completion = {});
    // The parts: each queues its operation on the input queue (or calls its completion at once
    // when there is nothing to do); every completion runs on the main thread.
    using AccountsCompletion = std::function<void(const QStringList& accountIDs, const orv::Error& error)>;
    using ErrorCompletion = std::function<void(const orv::Error& error)>;
    using SyncCompletion = std::function<void(bool succeeded, const orv::Error& error)>;
    void refreshAccounts(const std::optional<QStringList>& accountIDs, const std::shared_ptr<ORVFProgressItem>& progress,
                         AccountsCompletion completion);
    // The same under a progress item of its own in the document's progress indicator (the
    // window's status area), "Downloading Transactions...".
    void refreshAccounts(const QStringList& accountIDs, AccountsCompletion completion);
    void refreshPaymentsForAccounts(const std::optional<QStringList>& accountIDs, const std::shared_ptr<ORVFProgressItem>& progress,
                                    std::function<void()> completion);
    void refreshCurrentPricesForHeldSecurities(const std::shared_ptr<ORVFProgressItem>& progress, ErrorCompletion completion);
    void refreshSecurities(const std::optional<QStringList>& securityIDs, qint64 behavior,
                           const std::shared_ptr<ORVFProgressItem>& progress, ErrorCompletion completion);
    // The same under a progress item of its own in the document's progress indicator.
    void refreshSecurities(const std::optional<QStringList>& securityIDs, qint64 behavior, ErrorCompletion completion);
    void refreshExchangeRates(const std::optional<QStringList>& currencyIDs, const std::shared_ptr<ORVFProgressItem>& progress,
                              ErrorCompletion completion);
    // Every active currency's rates under a progress item of its own.
    void refreshExchangeRates(ErrorCompletion completion);
    void refreshSync(bool serverCheck, const std::shared_ptr<ORVFProgressItem>& progress, SyncCompletion completion);

    // The operation makers (none when there is nothing to do); settings from the user defaults.
    std::shared_ptr<ORVDocumentServerRefreshWork>
    makeNewDirectAccessRefreshOperationWithAccountIDs(const std::optional<QStringList>& accountIDs, bool force);
    std::shared_ptr<ORVDocumentAccountDownloadWork>
    makeNewDirectAccessImportOperationWithAccountIDs(const std::optional<QStringList>& accountIDs);
    std::shared_ptr<ORVDocumentAccountDownloadWork> makeNewOFXImportOperationWithAccountIDs(const std::optional<QStringList>& accountIDs);
    std::shared_ptr<ORVDocumentServiceUpdateWork> makeNewPaymentSyncOperationWithAccountIDs(const std::optional<QStringList>& accountIDs,
                                                                                            bool reset);
    std::shared_ptr<ORVDocumentServiceUpdateWork> makeNewSecurityPriceUpdateOperationWithMarketSecurities(const QStringList& marketIDs,
                                                                                                          const QStringList& historicalIDs);
    std::shared_ptr<ORVDocumentServiceUpdateWork>
    makeNewSecurityPriceUpdateOperationWithSecurityIDs(const std::optional<QStringList>& securityIDs, qint64 behavior);
    std::shared_ptr<ORVDocumentServiceUpdateWork>
    makeNewCurrencyExchangeUpdateOperationWithCurrencyIDs(const std::optional<QStringList>& currencyIDs);
    std::shared_ptr<ORVDocumentSyncWork> makeNewSyncOperationWithServerCheck(bool serverCheck);
    // Where the operations come from (the program's factory unless a test sets its own).
    void setRefreshOperationFactory(std::shared_ptr<ORVDocumentRefreshOperationFactory> factory);
    ORVDocumentRefreshOperationFactory& refreshOperationFactory() const;
    // The timers the handlers hang on (the application delegate's unless a test sets its own).
    void setApplicationTimers(ORVApplicationTimers* timers);
    ORVApplicationTimers* applicationTimers() const;

private:
    ORVDocumentRefreshState& refreshState() const;
    void queueRefreshWork(const std::shared_ptr<ORVDocumentRefreshWork>& work,
                          std::function<void(const std::shared_ptr<ORVDocumentRefreshWork>& work, bool finished)> completion);
    // The parts of a document refresh, each queued when asked for.
    void queueRefreshParts(const std::shared_ptr<ORVFProgressItem>& progress, bool forConnectedAccounts, bool syncChanges,
                           bool downloadSecurityPrices, bool exchangeRates);
    // The server refresh, once every part queued before it has run; it ends the refresh.
    void queueServerRefresh(const std::shared_ptr<ORVDocumentServerRefreshWork>& server, quint64 generation,
                            const std::shared_ptr<ORVFProgressItem>& progress, std::function<void(bool)> completion);
    // The refresh's end, once every part queued before it has run.
    void queueRefreshEnd(quint64 generation, bool nothingQueued, const std::shared_ptr<ORVFProgressItem>& progress,
                         std::function<void(bool)> completion);
    void runServerRefresh(quint64 generation, std::function<void(bool)> completion);
    void endRefresh(quint64 generation, bool finished, const std::function<void(bool)>& completion);
    // Records a part's error in its status domain (a null error clears it); any thread.
    void recordStatusError(const orv::Error& error, quint32 domain);

    ORVDocument& m_document;
    std::unique_ptr<ORVDocumentRefreshState> m_state;
    bool m_refreshing = false;
    QString m_refreshNote;
};
