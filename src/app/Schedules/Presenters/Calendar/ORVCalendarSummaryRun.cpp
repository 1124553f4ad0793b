/*
 * Turns the calculation's callbacks into calendar summaries grouped by date and passes copies of
 * them to the page. A run is emptied when processing begins, gathers transactions, investment
 * changes and totals under their dates, publishes all transactions once they are complete, and
 * then publishes again after each finished day. The page's publisher is reached only through a
 * block that first checks that the run still exists. The refresh functions supply the rest: they
 * read the document's settings and accounts into a snapshot, build the operation that feeds a run,
 * and store the excluded accounts.
 */
#include "Schedules/Presenters/Calendar/ORVCalendarSummaryRun.h"

#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaryOperation.h"
#include "Schedules/Presenters/Calendar/ORVPersistedCalendarSettings.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"

#include <QCoreApplication>

ORVCalendarSummaryPublisher::~ORVCalendarSummaryPublisher() = default;

// Borrows the wording of the reports' amount type, so a total that lacks exchange rates is
// explained here as it is in a report.
QString ORVCalendarTotal::unavailableReason() const
{
    return ORVReportAmount{amount, missingCurrencyPairs}.unavailableReason();
}

// Adds through the reports' amount type and copies the fields back, which leaves the treatment of
// missing currency pairs to that one type. Neither operand changes.
ORVCalendarTotal ORVCalendarTotal::adding(const ORVCalendarTotal& other) const
{
    const ORVReportAmount sum =
        ORVReportAmount{amount, missingCurrencyPairs}.adding(ORVReportAmount{other.amount, other.missingCurrencyPairs});
    return {sum.amount, sum.missingCurrencyPairs};
}

// The way from the calculation to the page: `block` is handed to publish and runs later, so it
// must own copies of what it shows and not refer to the run's collection.
void ORVCalendarSummaryRun::toPage(std::function<void(ORVCalendarSummaryPublisher&)> block)
{
    // The block holds only a weak reference, so a waiting publication does not keep the run alive.
    // The lock must be tested before `m_publisher`, a member that is gone once the run is.
    const std::weak_ptr<ORVReportRun> self = weak_from_this();
    publish([this, self, block = std::move(block)] {
        if (self.lock() && m_publisher)
            block(*m_publisher);
    });
}

// The key is the summary's date exactly as given, so only equal dates share a list. The first
// summary of a date creates its list, and later ones follow in order of arrival. The date must
// therefore be set before this call.
void ORVCalendarSummaryRun::append(const ORVCalendarViewTransactionSummaryRef& summary)
{
    collect([&](ORVCalendarSummaryInProgress& progress) { progress.inProgressTransactionSummaries[summary->date].append(summary); });
}

// Replaces everything gathered so far, so nothing from an earlier pass shows up beside the new
// days.
void ORVCalendarSummaryRun::calendarViewSummaryOperationWillBeginProcessing(ORVCalendarViewSummaryOperation*)
{
    collect([](ORVCalendarSummaryInProgress& progress) { progress = ORVCalendarSummaryInProgress(); });
}

// Both conditions are needed to drop a change: zero with no percentage is left out, while zero
// with a percentage of 0 is kept and shown as an unchanged value.
void ORVCalendarSummaryRun::investmentValueChange(ORVCalendarViewSummaryOperation*, const orv::Decimal& change,
                                                  const std::optional<orv::Decimal>& percentChange, const orv::Date& forDate)
{
    // A week without change and without a starting value (a book without investments) has nothing to say.
    if (change.isZero() && !percentChange)
        return;
    auto summary = std::make_shared<ORVCalendarViewInvestmentValueSummary>();
    summary->amountChange = change;
    summary->fractionalAmountChange = percentChange;
    collect([&](ORVCalendarSummaryInProgress& progress) { progress.inProgressInvestmentSummariesChangeByDate.insert(forDate, summary); });
}

// A second total for the same date replaces the first, unlike transactions, which pile up under
// their date.
void ORVCalendarSummaryRun::totalBalance(ORVCalendarViewSummaryOperation*, const ORVCalendarTotal& total, const orv::Date& forDate)
{
    collect([&](ORVCalendarSummaryInProgress& progress) { progress.inProgressSupplementalTextByDate.insert(forDate, total); });
}

// The amounts are labelled with the run's display currency, so setCurrencyInfo must have been
// called before the calculation starts.
void ORVCalendarSummaryRun::processSecurityTransaction(ORVCalendarViewSummaryOperation*,
                                                       const ORVCalendarViewSummarySecurityTransaction& transaction)
{
    auto summary = std::make_shared<ORVCalendarViewTransactionSummary>();
    summary->type = ORVCalendarViewTransactionSummary::SecurityTransaction;
    // Both texts are filled in by one call, so a security name that itself contains a placeholder
    // such as %2 is left as it is. A name "Fund A" with 12 shares reads "Fund A 12"; without a
    // share count the name stands alone.
    summary->title = transaction.numberOfShares
        ? QStringLiteral("%1 %2").arg(transaction.securityName, transaction.numberOfShares->toString())
        : transaction.securityName;
    summary->investmentTransactionTypeName = transaction.transactionTypeName;
    summary->date = transaction.forDate;
    summary->setCurrencyInfo(m_currencyInfo);
    summary->setPositiveAmount(transaction.positiveAmount);
    summary->setNegativeAmount(transaction.negativeAmount);
    summary->identifier = transaction.lineItemIdentifier;
    append(summary);
}

void ORVCalendarSummaryRun::processLineItem(ORVCalendarViewSummaryOperation*, const ORVCalendarViewSummaryLineItem& lineItem)
{
    auto summary = std::make_shared<ORVCalendarViewTransactionSummary>();
    summary->type = ORVCalendarViewTransactionSummary::PostedLineItem;
    // A null title or description is replaced by a non-null text, so users of the summary need not
    // tell the two apart.
    summary->title = lineItem.title.isNull() ? QString(QLatin1String("")) : lineItem.title;
    summary->subtitle = lineItem.categoryDescription.isNull() ? QString(QLatin1String("")) : lineItem.categoryDescription;
    summary->date = lineItem.forDate;
    summary->setCurrencyInfo(m_currencyInfo);
    summary->setPositiveAmount(lineItem.positiveAmount);
    summary->setNegativeAmount(lineItem.negativeAmount);
    // The id here is the line item's, the kind locateLineItem takes, whereas a scheduled
    // occurrence carries its schedule's id.
    summary->identifier = lineItem.lineItemIdentifier;
    append(summary);
}

void ORVCalendarSummaryRun::processRecurringTransaction(ORVCalendarViewSummaryOperation*,
                                                        const ORVCalendarViewSummaryRecurringTransaction& transaction)
{
    auto summary = std::make_shared<ORVCalendarViewTransactionSummary>();
    summary->type = ORVCalendarViewTransactionSummary::ScheduledOccurrence;
    summary->title = transaction.title.isNull() ? QString(QLatin1String("")) : transaction.title;
    summary->subtitle = transaction.categoryDescription.isNull() ? QString(QLatin1String("")) : transaction.categoryDescription;
    summary->date = transaction.forDate;
    // A scheduled occurrence brings its own currency description, where posted summaries take the
    // run's. Its amounts must not be labelled with `m_currencyInfo`.
    summary->setCurrencyInfo(transaction.currencyInfo);
    summary->setPositiveAmount(transaction.positiveAmount);
    summary->setNegativeAmount(transaction.negativeAmount);
    // This is the id the reminder actions look the schedule up by. Without an event it is empty,
    // and post and skip then answer Nothing.
    summary->identifier = transaction.scheduledEvent ? transaction.scheduledEvent->scheduleID() : QString();
    summary->setScheduledEvent(transaction.scheduledEvent);
    summary->setReminders(transaction.includeInReminders);
    append(summary);
}

// An unfinished pass publishes nothing from here, so the page is not given a partial set as if it
// were the whole grid.
void ORVCalendarSummaryRun::didFinishProcessingTransactions(ORVCalendarViewSummaryOperation*, bool finished)
{
    if (!finished)
        return;
    // Copied on the calculation's side and captured by value, so collecting can go on while the
    // page uses its copy.
    const auto summaries = collected().inProgressTransactionSummaries;
    toPage([summaries](ORVCalendarSummaryPublisher& page) { page.publishTransactionSummaries(summaries); });
}

void ORVCalendarSummaryRun::didFinishProcessingDataFrom(ORVCalendarViewSummaryOperation*, const orv::Date& from, const orv::Date&)
{
    // One copy of all three collections is taken, so the totals, transactions and investments
    // published for a day come from the same moment. Each publication holds everything gathered up
    // to then, not just the day named by `from`.
    const ORVCalendarSummaryInProgress progress = collected();
    toPage([progress, from](ORVCalendarSummaryPublisher& page) {
        page.publishDay(progress.inProgressSupplementalTextByDate, progress.inProgressTransactionSummaries,
                        progress.inProgressInvestmentSummariesChangeByDate, from);
    });
}

// Nothing is left to deliver at the end, because each day was already published when it finished.
void ORVCalendarSummaryRun::didFinishProcessing(ORVCalendarViewSummaryOperation*, bool) {}

// ---- The refresh's reads ----

ORVCalendarSummarySnapshot ORVCalendarSummaryRefresh::read(ORVCalculationEnvironment* environment)
{
    ORVCalendarSummarySnapshot snapshot;
    // No document is passed, so the reading context comes from the environment alone. It may be
    // null, and the other fields then keep their defaults.
    snapshot.context = ORVPageWriteAccess(nullptr, environment).makeReadingContext();
    reread(snapshot);
    return snapshot;
}

// Updates the snapshot in place and keeps its context, so objects already obtained from that
// context stay usable.
void ORVCalendarSummaryRefresh::reread(ORVCalendarSummarySnapshot& snapshot)
{
    if (!snapshot.context)
        return;
    auto& context = *snapshot.context;
    context.performBlockAndWait([&] {
        snapshot.calendar = context.contextCalendar();
        snapshot.excludedSourceAccountIDs = persistedCalendarSettings(context)->excludedSourceAccountIDs();
        // Without a display currency the id, description and formatter are left untouched, which
        // on a first read means empty.
        if (const auto currency = ORVAccountingContextUIState::displayCurrency(context)) {
            snapshot.displayCurrencyID = currency->uniqueId();
            snapshot.currencyInfo = currency->currencyInfo();
            snapshot.currencyFormatter = snapshot.currencyInfo ? snapshot.currencyInfo->formatter() : nullptr;
        }
    });
}

// Only builds and wires the operation; the caller has to start it. Since the operation refers to
// its consumer weakly, the caller must also keep the run alive, and must give it its publisher and
// currency description beforehand.
std::shared_ptr<orv::Operation> ORVCalendarSummaryRefresh::makeOperation(const ORVCalendarSummarySnapshot& snapshot,
                                                                         const std::optional<QStringList>& accountIDs,
                                                                         const orv::Date& start, const orv::Date& end, quint64 startOfWeek,
                                                                         const std::shared_ptr<ORVCalendarSummaryRun>& run,
                                                                         std::function<orv::Date()> clock)
{
    auto operation = std::make_shared<ORVCalendarViewSummaryOperation>(accountIDs, start, end, startOfWeek, snapshot.displayCurrencyID);
    operation->setConsumer(run);
    operation->setClock(std::move(clock));
    return operation;
}

// Takes every active source account, the excluded ones included; applying the exclusions is left
// to the caller.
QStringList ORVCalendarSummaryRefresh::activeSourceAccountIDs(const ORVCalendarSummarySnapshot& snapshot)
{
    QStringList ids;
    if (!snapshot.context)
        return ids;
    snapshot.context->performBlockAndWait([&] {
        for (const auto& account : snapshot.context->orderedActiveSourceAccounts())
            if (account)
                ids.append(account->uniqueID());
    });
    return ids;
}

std::optional<ORVCalendarLineItemLocation> ORVCalendarSummaryRefresh::locateLineItem(const ORVCalendarSummarySnapshot& snapshot,
                                                                                     const QString& lineItemID)
{
    std::optional<ORVCalendarLineItemLocation> location;
    if (!snapshot.context)
        return location;
    snapshot.context->performBlockAndWait([&] {
        const auto lineItem = lineItemForId(*snapshot.context, lineItemID);
        const auto account = lineItem ? lineItem->account() : nullptr;
        // Both the line item and its account must exist. An item without an account gives no
        // location, not one with an empty id.
        if (account)
            location = ORVCalendarLineItemLocation{account->uniqueID(), quint64(account->accountClass())};
    });
    return location;
}

// The rows come from the same list in the same order as activeSourceAccountIDs. The stored
// exclusions are not consulted here, so marking rows from them is up to the caller.
QList<ORVCalendarPrimaryAccountSummary> ORVCalendarSummaryRefresh::activeSourceAccountSummaries(const ORVCalendarSummarySnapshot& snapshot)
{
    QList<ORVCalendarPrimaryAccountSummary> rows;
    if (!snapshot.context)
        return rows;
    snapshot.context->performBlockAndWait([&] {
        for (const auto& account : snapshot.context->orderedActiveSourceAccounts())
            if (account)
                rows.append({account->fullName(), account->uniqueID(), false});
    });
    return rows;
}

// `ids` replaces the stored list as a whole, so the caller passes every account to leave out, and
// an empty list excludes none. A snapshot read earlier keeps its old list until it is reread.
bool ORVCalendarSummaryRefresh::storeExcludedSourceAccountIDs(ORVCalculationEnvironment* environment, const QStringList& ids,
                                                              orv::Error* error)
{
    const auto context = environment ? environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true) : nullptr;
    if (!context)
        return orv::setError(error,
                             orv::Error::make(orv::NSCocoaErrorDomain, 4,
                                              QCoreApplication::translate("ORVCalendarSummaryRefresh", "The document is not open.")));
    bool committed = false;
    context->performBlockAndWait([&] {
        // The present settings are loaded first and only their exclusions changed, so whatever
        // else they hold is written back with them. They must be set on the context again before
        // the commit, which is what stages them.
        const auto settings = persistedCalendarSettings(*context);
        settings->setExcludedSourceAccountIDs(ids);
        setPersistedCalendarSettings(*context, *settings);
        committed = context->commitStoreAttributes(error);
    });
    return committed;
}
