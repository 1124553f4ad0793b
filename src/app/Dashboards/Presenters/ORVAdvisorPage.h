#pragma once
// What the advisor page reads and writes of the document: the advisor made from the program's
// tracks and recommendations files, the page's writable main-queue context (made at the first
// refresh, the stored answers restored from "ORVAdvisorState"), its own calculation queue, the
// stored answers written back (the attribute removed when there are none), the active budget, the
// accounts of a result, and the pages the panels' buttons open.
//
// Each calculation cancels the one still running and is numbered; only the latest run's results
// reach the completion, on the main thread. The queue's thread never reads the main-queue
// context: the budget the review examines is read on the main thread when the run starts.
#include "Dashboards/Presenters/ORVAdvisor.h"

#include "SourceList/Public/ORVDisplayableItem.h"

#include "platform/Error.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

class ORVCalculationEnvironment;
class ORVCAccountingContext;
class ORVCAccountingOperationQueue;

// The program's resources of the advisor.
namespace ORVAdvisorResources {
QString tracksPath();
QString recommendationsPath();
} // namespace ORVAdvisorResources

class ORVAdvisorPage : public ORVAdvisorDataSource, public std::enable_shared_from_this<ORVAdvisorPage> {
public:
    using Completion = std::function<void(const ORVAdvisorResultsByTrack& results)>;

    // The advisor of the files, with this page as its data source.
    static std::shared_ptr<ORVAdvisorPage> make(const QString& recommendationsPath, const QString& tracksPath);
    ~ORVAdvisorPage() override;

    const ORVAdvisorRef& advisor() const { return m_advisor; }
    const std::shared_ptr<ORVCAccountingContext>& mainQueueContext() const { return m_context; }
    bool hasContext() const { return bool(m_context); }
    // A writable main-queue context of the environment, the stored answers restored; nothing when
    // there is one already or no environment.
    void makeContextIfNeeded(ORVCalculationEnvironment* environment);
    // The context goes; the next refresh makes a new one and restores the stored answers again.
    void dropContext();

    // Cancels the running calculation and starts a new one; `completion` is called on the main
    // thread with this run's results while `receiver` lives, unless a later run started meanwhile.
    void calculate(QObject* receiver, Completion completion);
    void cancelCalculation();
    qint64 runNumber() const { return m_run; }
    // A run started and neither delivered nor cancelled yet (the page still changes what it shows).
    bool isCalculating() const { return m_pendingRun != 0; }

    // The answers stored in the context's store attributes and committed (the attribute removed
    // when there are none); a null error on success or without a context. Answers equal to those
    // last read or written are not written again, so looking at the page changes nothing.
    orv::Error storeState();

    // The tracks latest event first; those never acted on after them, in file order.
    QList<ORVAdvisorTrackRef> orderedTracks() const;
    // The active budget's id ("activeBudgetID", else the first budget); empty without one.
    QString activeBudgetID() const;
    // The result's spending accounts as id and name, in the document's order.
    QList<std::pair<QString, QString>> spendingAccountChoices(const ORVAdvisorRecommendationResult* result) const;

    // ---- What the buttons' windows say ----
    // The review's message. It says it has been more than 30 days since the last review only when
    // the recommendation was last completed that long ago; a review never made, or made lately,
    // is asked for without that claim.
    static QString reviewSpendingMessage(const ORVAdvisorRecommendation* recommendation, orv::Date now);
    static QString reviewBudgetMessage(const ORVAdvisorRecommendation* recommendation, orv::Date now);
    // The message over the account's register: that no transaction was posted for more than 30
    // days only when the account's last activity is that old.
    QString addNewTransactionMessage(const QString& accountID, orv::Date now) const;

    // ---- The pages the buttons open ----
    // This month's category spending over the result's accounts, uncategorized expense included.
    ORVDisplayableItem reviewSpendingItem(const ORVAdvisorRecommendationResult* result) const;
    // This month's transactions of the result's accounts without a category.
    ORVDisplayableItem categorizeTransactionsItem(const ORVAdvisorRecommendationResult* result) const;
    // The account's register (mode 1, nothing selected or edited); a null item when it is gone.
    ORVDisplayableItem accountRegisterItem(const QString& accountID) const;
    // The active budget's page; a null item without a budget.
    ORVDisplayableItem activeBudgetItem() const;

    // ---- The data source ----
    std::shared_ptr<ORVCAccountingContext> accountingContextForAdvisor(const ORVAdvisor& advisor) override;
    QString budgetIDForAdvisor(const ORVAdvisor& advisor) override;

private:
    ORVAdvisorPage() = default;
    std::shared_ptr<ORVCAccountingOperationQueue> advisorQueue();

    ORVAdvisorRef m_advisor;
    std::shared_ptr<ORVCAccountingContext> m_context;
    std::shared_ptr<ORVCAccountingOperationQueue> m_queue;
    qint64 m_run = 0;
    qint64 m_pendingRun = 0;
    // What the document holds, as last read or written.
    QVariantMap m_storedState;
    mutable std::mutex m_budgetMutex;
    QString m_budgetID;
};
using ORVAdvisorPageRef = std::shared_ptr<ORVAdvisorPage>;
