/*
 * Connects the advisor to a document: the page supplies its data source, loads and saves the
 * user's answers as a store attribute, and builds the texts and displayable items its panels need.
 * makeContextIfNeeded comes first, because the context it creates feeds the queue, the active
 * budget, the register and the saving; without it those paths return empty values or do nothing. A
 * calculation runs on the engine's queue and its results are posted back to the receiver's thread,
 * where a run number drops outdated ones. After the user answers a recommendation, storeState
 * writes the changed state back.
 */
#include "Dashboards/Presenters/ORVAdvisorPage.h"

#include "Dashboards/Presenters/ORVOverviewSummaryChoices.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "SourceList/Public/ORVLayoutViewController.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QMetaObject>

#include <algorithm>

namespace {

// A set suits the membership tests and the report configurations, but loses the result's order and
// any duplicates. No result gives an empty set.
QSet<QString> advisorPageIDSet(const ORVAdvisorRecommendationResult* result)
{
    // Held in a local so that both iterators below come from the same list; two calls would mix
    // iterators of two temporaries.
    const QStringList ids = result ? result->spendingAccountIDs() : QStringList();
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// A range that recurs every month, no reference date.
std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> advisorPageMonthlyRange()
{
    auto range = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    range->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    return range;
}

std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration> advisorPageNoPeriod()
{
    auto index = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    index->setPeriodIndex(-1);
    return index;
}

} // namespace

namespace ORVAdvisorResources {

QString tracksPath()
{
    return ORVLayoutApplicationResourceFolder + QStringLiteral("/advisor.tracks");
}

QString recommendationsPath()
{
    return ORVLayoutApplicationResourceFolder + QStringLiteral("/advisor.recommendations");
}

} // namespace ORVAdvisorResources

// Both parameters are strings, so swapped paths would still compile: the recommendations come
// first, then the tracks.
std::shared_ptr<ORVAdvisorPage> ORVAdvisorPage::make(const QString& recommendationsPath, const QString& tracksPath)
{
    std::shared_ptr<ORVAdvisorPage> made(new ORVAdvisorPage());
    made->m_advisor = ORVAdvisor::makeWithRecommendationsAtPath(recommendationsPath, tracksPath);
    // Possible only once a shared_ptr owns the page, so it happens here and not in a constructor.
    // The advisor keeps the delegate weakly, so page and advisor don't keep each other alive.
    made->m_advisor->setDelegate(made);
    return made;
}

ORVAdvisorPage::~ORVAdvisorPage()
{
    cancelCalculation();
}

// Does nothing when a context already exists, so repeated calls neither replace it nor overwrite
// answers given since. When no context can be made, the advisor stays as it was and a later call
// tries again.
void ORVAdvisorPage::makeContextIfNeeded(ORVCalculationEnvironment* environment)
{
    if (m_context || !environment)
        return;
    m_context = environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true);
    if (!m_context)
        return;
    QVariant stored;
    m_context->performBlockAndWait([&] { stored = m_context->fetchStoreAttributes().value(ORVAdvisorStateAttributeKey); });
    // An absent attribute or one of another type restores nothing; the advisor then keeps the
    // dates it already holds.
    if (stored.metaType().id() == QMetaType::QVariantMap)
        m_advisor->restoreAdvisorFromState(stored.toMap());
    // The baseline storeState compares against. It is empty when nothing usable was stored, so the
    // first answer counts as a change.
    m_storedState = stored.metaType().id() == QMetaType::QVariantMap ? stored.toMap() : QVariantMap();
}

// Call storeState before this: without a context it returns without writing, and the next
// makeContextIfNeeded reads the stored answers again over those in memory.
void ORVAdvisorPage::dropContext()
{
    m_context = nullptr;
}

// Made from the context's engine on first need and reused afterwards; null while there is no
// context or engine.
std::shared_ptr<ORVCAccountingOperationQueue> ORVAdvisorPage::advisorQueue()
{
    if (!m_queue && m_context)
        if (const auto engine = m_context->accountingEngine())
            m_queue = engine->makeNewCalculationQueue();
    return m_queue;
}

// Starts a new run in place of the previous one. Without a queue it returns and the completion is
// never called, so a caller can't rely on it to end a waiting state.
void ORVAdvisorPage::calculate(QObject* receiver, Completion completion)
{
    cancelCalculation();
    const auto queue = advisorQueue();
    if (!queue)
        return;
    {
        // Read here, on the caller's side, and before taking the lock: activeBudgetID waits for
        // the context, and the mutex should not be held during that wait. The tests later get this
        // copy through budgetIDForAdvisor.
        const QString budgetID = activeBudgetID();
        const std::lock_guard lock(m_budgetMutex);
        m_budgetID = budgetID;
    }
    // Identifies this calculation. If run 4 has already posted its results when run 5 starts, they
    // arrive to find m_run at 5 and are discarded.
    const qint64 run = ++m_run;
    m_pendingRun = run;
    // Weak, so that a queued calculation does not keep the page alive.
    const std::weak_ptr<ORVAdvisorPage> weakSelf = shared_from_this();
    const QPointer<QObject> target(receiver);
    // This lambda runs on the queue's thread, so it only posts a copy of the results; the page's
    // members and the caller's completion are touched in the inner one, on the receiver's thread.
    m_advisor->calculateRecommendationsOnQueue(queue, [weakSelf, target, run, completion](const ORVAdvisorResultsByTrack& results) {
        if (!target)
            return;
        QMetaObject::invokeMethod(
            target.data(),
            [weakSelf, target, run, completion, results] {
                const auto self = weakSelf.lock();
                if (!target || !self || self->m_run != run)
                    return;
                self->m_pendingRun = 0;
                completion(results);
            },
            Qt::QueuedConnection);
    });
}

// Checks m_queue directly instead of calling advisorQueue, so neither the first calculate nor the
// destructor creates a queue just to cancel it.
void ORVAdvisorPage::cancelCalculation()
{
    m_pendingRun = 0;
    if (m_queue)
        m_queue->cancelAllOperations();
}

// Writes only when the answers differ from what was last read or written. A null error means
// stored, unchanged, or no context to store in.
orv::Error ORVAdvisorPage::storeState()
{
    if (!m_context)
        return {};
    const QVariantMap state = m_advisor->encodedAdvisorState();
    if (state == m_storedState)
        return {};
    orv::Error error;
    m_context->performBlockAndWait([&] {
        // With no dates left, the attribute is removed instead of being kept as an empty map.
        if (state.isEmpty())
            m_context->removeStoreAttributesForKeys({ORVAdvisorStateAttributeKey});
        else
            m_context->addStoreAttributes({{ORVAdvisorStateAttributeKey, state}});
        // A commit that fails without giving a reason still has to reach the caller as an error,
        // or the state would be taken as stored.
        if (!m_context->commitStoreAttributes(&error) && error.isNull())
            error = orv::Error::make(orv::NSCocoaErrorDomain, 512, QStringLiteral("The advisor's answers could not be stored."));
    });
    // Updated only on success, so after a failure the next call still sees a difference and tries
    // again.
    if (error.isNull())
        m_storedState = state;
    return error;
}

// Most recently used tracks first, those without an event last. Tracks dated none, 3 March, none,
// 10 March come out as 10 March, 3 March, then the two undated ones in their file order, which the
// stable sort preserves.
QList<ORVAdvisorTrackRef> ORVAdvisorPage::orderedTracks() const
{
    QList<ORVAdvisorTrackRef> tracks = m_advisor->tracks();
    std::stable_sort(tracks.begin(), tracks.end(), [](const ORVAdvisorTrackRef& a, const ORVAdvisorTrackRef& b) {
        const auto first = a->lastEventDate();
        const auto second = b->lastEventDate();
        if (!first || !second)
            return first.has_value() && !second.has_value();
        return *first > *second;
    });
    return tracks;
}

QString ORVAdvisorPage::activeBudgetID() const
{
    if (!m_context)
        return {};
    QString id;
    m_context->performBlockAndWait([&] {
        if (const auto budget = ORVAccountingContextUIState::activeBudget(*m_context))
            id = budget->uniqueID();
    });
    return id;
}

// Pairs of account id and name, in the context's account order and not the result's. Ids that are
// not among the active source accounts are left out.
QList<std::pair<QString, QString>> ORVAdvisorPage::spendingAccountChoices(const ORVAdvisorRecommendationResult* result) const
{
    QList<std::pair<QString, QString>> choices;
    if (!m_context || !result)
        return choices;
    const QSet<QString> wanted = advisorPageIDSet(result);
    m_context->performBlockAndWait([&] {
        for (const auto& account : m_context->orderedActiveSourceAccounts())
            if (account && wanted.contains(account->uniqueID()))
                choices.append({account->uniqueID(), account->name()});
    });
    return choices;
}

namespace {

// In seconds: 2,592,000.
constexpr double advisorPageReviewAge = 30 * 24 * 60 * 60;

// Strictly more than the limit: 2,592,000 seconds ago is false, 2,592,001 is true. No date is
// false too, so spending or a budget never reviewed gets the neutral message.
bool advisorPageLongerAgoThanThirtyDays(const std::optional<orv::Date>& date, orv::Date now)
{
    return date && now.timeIntervalSince(*date) > advisorPageReviewAge;
}

} // namespace

QString ORVAdvisorPage::reviewSpendingMessage(const ORVAdvisorRecommendation* recommendation, orv::Date now)
{
    if (recommendation && advisorPageLongerAgoThanThirtyDays(recommendation->lastEventDate, now))
        return QStringLiteral("It has been more than 30 days since you last reviewed your spending.");
    return QStringLiteral("Here is where your money went this month, category by category. Select Done once you have looked it over.");
}

QString ORVAdvisorPage::reviewBudgetMessage(const ORVAdvisorRecommendation* recommendation, orv::Date now)
{
    if (recommendation && advisorPageLongerAgoThanThirtyDays(recommendation->lastEventDate, now))
        return QStringLiteral("It has been more than 30 days since you last reviewed your budget.");
    return QStringLiteral("Here is your budget. Adjust the plan or the spending where it needs it, then select Done.");
}

// An empty id, an unknown account or a missing context gives the instructions alone.
QString ORVAdvisorPage::addNewTransactionMessage(const QString& accountID, orv::Date now) const
{
    const QString howTo = QStringLiteral("You can easily add a new transaction by selecting the '+' button, and entering the requisite "
                                         "information into the editor. When finished, save the transaction and select Done.");
    bool stale = false;
    if (m_context && !accountID.isEmpty())
        m_context->performBlockAndWait([&] {
            const auto account = m_context->primaryAccountForId(accountID);
            if (!account)
                return;
            const auto latest = ORVAdvisorRecommendation::lastActivityDate(*m_context, *account, now);
            // Unlike the review messages, a missing date counts as stale here: lastActivityDate
            // found no activity to report for the account.
            stale = !latest || advisorPageLongerAgoThanThirtyDays(latest, now);
        });
    if (!stale)
        return howTo;
    return QStringLiteral("It has been more than 30 days since a transaction was last posted to this account. ") + howTo;
}

ORVDisplayableItem ORVAdvisorPage::reviewSpendingItem(const ORVAdvisorRecommendationResult* result) const
{
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(advisorPageIDSet(result));
    sources->setIncludeUncategorizedExpense(true);
    auto configuration = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    configuration->setDatePeriodIndexConfiguration(advisorPageNoPeriod());
    configuration->setReportDateRange(advisorPageMonthlyRange());
    configuration->setSourceAccounts(sources);
    return ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(
        ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowConfiguration(configuration));
}

// Unlike the spending review, this lists transactions, includes uncategorized income as well as
// expense, and passes an explicitly empty set of destination accounts.
ORVDisplayableItem ORVAdvisorPage::categorizeTransactionsItem(const ORVAdvisorRecommendationResult* result) const
{
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(advisorPageIDSet(result));
    sources->setIncludeUncategorizedIncome(true);
    sources->setIncludeUncategorizedExpense(true);
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    destinations->setIncludedAccountIDs(QSet<QString>());
    auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
    configuration->setDatePeriodIndexConfiguration(advisorPageNoPeriod());
    configuration->setReportDateRange(advisorPageMonthlyRange());
    configuration->setSourceAccounts(sources);
    configuration->setDestinationAccounts(destinations);
    return ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(
        ORVCAccountingReportTransactionSpendingConfiguration::transactionReportForConfiguration(configuration));
}

ORVDisplayableItem ORVAdvisorPage::accountRegisterItem(const QString& accountID) const
{
    if (!m_context || accountID.isEmpty())
        return {};
    return ORVPrimaryAccountPresenterFactory::makeDisplayableItemForPrimaryAccountID(accountID, 1, std::nullopt, std::nullopt, false,
                                                                                     m_context);
}

// Looks up the active budget afresh, so it can differ from the one the last calculation examined
// if the user has switched since.
ORVDisplayableItem ORVAdvisorPage::activeBudgetItem() const
{
    const QString budgetID = activeBudgetID();
    if (!m_context || budgetID.isEmpty())
        return {};
    return ORVOverviewSummaryChoices::budgetItem(*m_context, budgetID);
}

std::shared_ptr<ORVCAccountingContext> ORVAdvisorPage::accountingContextForAdvisor(const ORVAdvisor&)
{
    return m_context;
}

// Asked on the calculation queue's thread while calculate may be replacing the id on another,
// hence the lock around the copy.
QString ORVAdvisorPage::budgetIDForAdvisor(const ORVAdvisor&)
{
    const std::lock_guard lock(m_budgetMutex);
    return m_budgetID;
}
