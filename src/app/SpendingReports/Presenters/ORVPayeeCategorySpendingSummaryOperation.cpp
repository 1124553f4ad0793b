/*
 * Walks the categories of a budget report engine for the report period and then the comparison
 * period, and tells a consumer what each holds. It resolves both periods to dates, loads the
 * engine once over their joint span, then sends a start and one begin, payees and end sequence per
 * node for each period. Cancellation is tested between nodes, and its outcome decides both the
 * second pass and the value given to the finish. The consumer is held weakly and locked anew for
 * each call, so calls to one that has gone are skipped.
 */
#include "SpendingReports/Presenters/ORVPayeeCategorySpendingSummaryOperation.h"

#include "SpendingReports/Presenters/ORVPayeeSpendingSummaryOperation.h"

#include "Reports/Public/ORVCategorySpendingCalculation.h"
#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeReport.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

namespace {

// Titles matched normalised, as the payee spending calculation matches them.
constexpr qint64 payeeCategoryMatchType = 1;

// Asks for one period from the given index and takes the first and last dates as its start and
// end. No range, or a range that yields no dates, gives nullopt.
std::optional<std::pair<orv::Date, orv::Date>> payeeCategoryPeriod(const ORVCAccountingReportDateRangeConfigurationRef& range, qint64 index,
                                                                   const orv::Calendar& calendar)
{
    const QList<orv::Date> dates = range ? range->reportDatesForStartIndex(index, 1, calendar) : QList<orv::Date>();
    if (dates.isEmpty())
        return std::nullopt;
    return std::pair{dates.first(), dates.last()};
}

// The node's own amount in the period; unavailable (with the missing pairs) when a line item
// could not be converted; zero without line items.
ORVReportAmount payeeCategoryNodeAmount(const ORVCAccountingBudgetReportDestinationAccount& node, const orv::Date& start,
                                        const orv::Date& end, const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    // The direct total is tried first; the line items are looked at only when it has no value.
    if (const auto amount = node.totalActualAmountFromStartDate(start, end, currency))
        return {*amount, {}};
    const auto lineItems = node.lineItemsFromStartDate(start, end);
    // A missing total alone does not tell an empty period from a failed conversion, so the empty
    // case is settled here before the items are converted again to learn which pairs lack a rate.
    if (lineItems.isEmpty())
        return {orv::Decimal(), {}};
    return ORVReportCurrencyConversion::totalForLineItems(lineItems, currency);
}

} // namespace

// The header declares this destructor without a body, so classes derived from the interface need
// this definition to link.
ORVPayeeCategorySpendingSummaryOperationConsumer::~ORVPayeeCategorySpendingSummaryOperationConsumer() = default;

// The configuration is copied, so changes made to the caller's object after this point do not
// reach a run that is queued or under way.
ORVPayeeCategorySpendingSummaryOperation::ORVPayeeCategorySpendingSummaryOperation(
    const Configuration& configuration, qint64 periodIndex, QString currencyID,
    std::weak_ptr<ORVPayeeCategorySpendingSummaryOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVPayeeCategorySpendingSummaryOperation")),
      m_configuration(orvcCopyReportConfiguration(configuration)), m_periodIndex(periodIndex), m_currencyID(std::move(currencyID)),
      m_consumer(std::move(consumer))
{
}

void ORVPayeeCategorySpendingSummaryOperation::finish(bool finished)
{
    // The locked pointer keeps the consumer alive until the call returns.
    if (const auto heard = consumer())
        heard->payeeCategorySpendingOperationDidFinishProcessing(this, finished);
}

QVariant
ORVPayeeCategorySpendingSummaryOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                orv::Error*)
{
    if (!context || !m_configuration)
        return QVariant(!isCancelled());
    const auto currency = ORVCategorySpendingCalculation::reportCurrency(*context, m_currencyID);
    const ORVCategorySpendingCalculation::Selection selection = ORVCategorySpendingCalculation::workingSelection(
        *context, m_configuration->sourceAccounts(), m_configuration->destinationAccounts(), m_configuration->tagConfiguration());

    const orv::Calendar calendar = context->contextCalendar();
    const auto report = payeeCategoryPeriod(m_configuration->reportDateRange(), m_periodIndex, calendar);
    if (!report) {
        // A configuration without a period has nothing to report.
        finish(!isCancelled());
        return QVariant(!isCancelled());
    }
    // The comparison index is an offset from the report's: index 3 with offset 1 asks for period
    // 4. With the initial offset of 0 both passes cover the same dates.
    const auto comparison = payeeCategoryPeriod(m_configuration->reportDateRange(), m_periodIndex + m_comparisonPeriodIndex, calendar);

    ORVCAccountingBudgetReport engine(context, nullptr, selection.sources, selection.destinations, selection.tags,
                                      selection.includeUncategorizedIncome, selection.includeUncategorizedExpense);
    // One load over both periods whenever the comparison comes first (the usual case).
    const orv::Date loadStart = comparison ? std::min(comparison->first, report->first) : report->first;
    // With a comparison of 1 January to 1 February and a report period of 1 March to 1 April, the
    // load runs from 1 January to 1 April. February is loaded too but counted in neither pass,
    // since each pass hands the nodes its own dates.
    const orv::Date loadEnd = comparison ? std::max(comparison->second, report->second) : report->second;
    engine.loadBudgetDataFromDate(loadStart, loadEnd, [this] { return isCancelled(); });

    const auto currencyInfo = currency ? currency->currencyInfo() : nullptr;
    // The load can stop early on cancellation, so this is tested before anything is delivered from
    // the engine.
    bool finished = !isCancelled();
    if (finished) {
        if (const auto heard = consumer())
            heard->payeeCategorySpendingOperationDidStart(this, report->first, report->second, false, currencyInfo);
        finished = processPeriod(engine, report->first, report->second, currency, false);
    }
    // A cancelled first pass skips the comparison altogether, start call included. A comparison
    // without dates is left out without making the run unfinished.
    if (finished && comparison) {
        if (const auto heard = consumer())
            heard->payeeCategorySpendingOperationDidStart(this, comparison->first, comparison->second, true, currencyInfo);
        finished = processPeriod(engine, comparison->first, comparison->second, currency, true);
    }
    // Comes after both passes, so the consumer has every row it will get when it forms its
    // results.
    finish(finished);
    return QVariant(finished);
}

bool ORVPayeeCategorySpendingSummaryOperation::processPeriod(const ORVCAccountingBudgetReport& engine, const orv::Date& startDate,
                                                             const orv::Date& endDate,
                                                             const std::shared_ptr<ORVCAccountingCurrency>& currency, bool comparison)
{
    for (const auto& node : engine.deepDestinationAccountReports()) {
        // Tested between nodes and not inside one, so a category that has begun also gets its end
        // and the consumer is not left halfway through it.
        if (isCancelled())
            return false;
        if (node)
            processBudgetReportDestinationAccount(*node, startDate, endDate, currency, comparison);
    }
    // Looked at once more, because a cancellation during the last node would otherwise go
    // unnoticed. It gives false even though that node was delivered.
    return !isCancelled();
}

void ORVPayeeCategorySpendingSummaryOperation::processBudgetReportDestinationAccount(
    const ORVCAccountingBudgetReportDestinationAccount& node, const orv::Date& startDate, const orv::Date& endDate,
    const std::shared_ptr<ORVCAccountingCurrency>& currency, bool comparison)
{
    const auto& account = node.account();
    // A node without an account is an uncategorised side. The strings must be null and not merely
    // empty, because the consumer tests them with isNull.
    const QString accountID = account ? account->uniqueId() : QString();
    const QString name = account ? account->fullName() : QString();
    // Taken from the whole node, before the payee filter below. If a category holds 100 and the
    // one configured payee accounts for 30, the begin carries 100 and the only payee call carries
    // 30.
    const ORVReportAmount amount = payeeCategoryNodeAmount(node, startDate, endDate, currency);
    // Decided for the dates of this pass, so the same node can stand on different sides in the two
    // periods.
    const bool expense = node.shouldReportAsExpenseFromStartDate(startDate, endDate, currency);
    if (const auto heard = consumer())
        heard->payeeCategorySpendingOperationBeginProcessingAccount(this, accountID, name, amount, expense, comparison);
    const auto groups = ORVCAccountingPayeeReport::transactionTitlesForLineItems(node.lineItemsFromStartDate(startDate, endDate),
                                                                                 payeeCategoryMatchType, currency);
    const auto& specifiers = m_configuration->payeeSpecifiers();
    for (const auto& group : groups) {
        // A missing or empty set of specifiers means no filter, so every payee goes through.
        if (!group || (specifiers && !specifiers->isEmpty() && !specifiers->contains(group->payeeSpecifier())))
            continue;
        if (const auto heard = consumer())
            heard->payeeCategorySpendingSummaryOperationProcessPayee(this, group->payeeSpecifier(), group->canonicalTitle(),
                                                                     ORVPayeeSpendingSummaryOperation::groupAmount(*group, currency),
                                                                     group->transactionCount(), comparison);
    }
    // Sent even when no payee passed the filter, so that each begin is matched by an end.
    if (const auto heard = consumer())
        heard->payeeCategorySpendingOperationEndProcessingAccount(this, accountID, name, comparison);
}
