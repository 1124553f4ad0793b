/*
 * Streams tag totals per category to a weakly held consumer, using one engine loaded once for two
 * passes. The report period and the comparison period are worked out first, because the load has
 * to span both. Each pass then announces itself and walks the engine's category nodes, turning
 * every tag summary into one consumer call. All ways out, early or cancelled, go through the same
 * closing step, so a consumer that is still alive hears the finish last.
 */
#include "SpendingReports/Presenters/ORVTagSpendingReportOperation.h"

#include "Reports/Public/ORVCategorySpendingCalculation.h"
#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingTagSummary.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

namespace {

// Start and end are either both set or both empty, so a test of the start also covers the end.
struct TagSpendingPeriod {
    std::optional<orv::Date> start;
    std::optional<orv::Date> end;
};

// Asks the range for one period at the index and takes the first and last dates of the answer; no
// range or no dates gives an empty period.
TagSpendingPeriod tagSpendingPeriod(const ORVCAccountingReportDateRangeConfigurationRef& range, qint64 index, const orv::Calendar& calendar)
{
    const QList<orv::Date> dates = range ? range->reportDatesForStartIndex(index, 1, calendar) : QList<orv::Date>();
    if (dates.isEmpty())
        return {};
    return {dates.first(), dates.last()};
}

ORVReportAmount tagSpendingAmount(const ORVCAccountingTagSummary& summary, const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    if (summary.total())
        return {summary.total(), {}};
    // The summary has no total, so its line items are converted again just to collect the currency
    // pairs without a rate. The amount is then cleared, so that no partial sum can pass for the
    // tag's total.
    ORVReportAmount missing = ORVReportCurrencyConversion::totalForLineItems(summary.lineItems(), currency);
    missing.amount.reset();
    return missing;
}

} // namespace

ORVTagSpendingReportOperationConsumer::~ORVTagSpendingReportOperationConsumer() = default;

ORVTagSpendingReportOperation::ORVTagSpendingReportOperation(const Configuration& configuration, qint64 periodIndex, QString currencyID,
                                                             std::weak_ptr<ORVTagSpendingReportOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVTagSpendingReportOperation")), m_configuration(orvcCopyReportConfiguration(configuration)),
      m_periodIndex(periodIndex), m_currencyID(std::move(currencyID)), m_consumer(std::move(consumer))
{
}

// Null tags are skipped. Tags Travel and Food, in that order, give "Travel Food".
QString ORVTagSpendingReportOperation::nameForTagSummary(const ORVCAccountingTagSummary& summary)
{
    QStringList names;
    for (const auto& tag : summary.tags())
        if (tag)
            names.append(tag->name());
    return names.isEmpty() ? QString() : names.join(QLatin1Char(' '));
}

QVariant ORVTagSpendingReportOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                              orv::Error*)
{
    // Cancellation is read once, so the consumer and the operation's result always agree, even if
    // a cancel arrives between the two.
    const auto finish = [this] {
        const bool finished = !isCancelled();
        if (const auto heard = consumer())
            heard->tagSpendingReportOperationDidFinishProcessing(this, finished);
        return finished ? QVariant(true) : QVariant();
    };
    // Without a context or a configuration the consumer hears only the finish, with no pass begun.
    if (!context || !m_configuration)
        return finish();
    const auto currency = ORVCategorySpendingCalculation::reportCurrency(*context, m_currencyID);
    const ORVCategorySpendingCalculation::Selection selection = ORVCategorySpendingCalculation::workingSelection(
        *context, m_configuration->sourceAccounts(), m_configuration->destinationAccounts(), m_configuration->tagConfiguration());

    const orv::Calendar calendar = context->contextCalendar();
    const TagSpendingPeriod report = tagSpendingPeriod(m_configuration->reportDateRange(), m_periodIndex, calendar);
    // The offset is added to the report's own index: index -1 with offset -1 reads period -2. With
    // offset 0 both passes cover the same dates.
    const TagSpendingPeriod comparison =
        tagSpendingPeriod(m_configuration->reportDateRange(), m_periodIndex + m_comparisonPeriodIndex, calendar);
    // A configuration without a period has nothing to report.
    if (!report.start)
        return finish();

    ORVCAccountingBudgetReport engine(context, nullptr, selection.sources, selection.destinations, selection.tags,
                                      selection.includeUncategorizedIncome, selection.includeUncategorizedExpense);
    // One load serves both periods, whichever comes first.
    const orv::Date loadStart = comparison.start ? std::min(*comparison.start, *report.start) : *report.start;
    // The load runs from the earlier start to the later end, so days lying between two separate
    // periods are loaded too. For March compared with January it also takes in February.
    const orv::Date loadEnd = comparison.end ? std::max(*comparison.end, *report.end) : *report.end;
    // A cancel during the load ends the run before the first pass is announced, since the loop
    // below tests for it first.
    engine.loadBudgetDataFromDate(loadStart, loadEnd, [this] { return isCancelled(); });

    const auto currencyInfo = currency ? currency->currencyInfo() : nullptr;
    for (const TagSpendingPeriod* period : {&report, &comparison}) {
        if (isCancelled())
            break;
        // Told apart by address, not by dates, because both periods can hold the same dates.
        const bool isComparison = period == &comparison;
        if (const auto heard = consumer())
            heard->tagSpendingReportOperationBeginProcessing(this, period->start, period->end, isComparison, currencyInfo);
        // A comparison without dates is still announced, with empty dates, but yields no tags.
        if (!period->start || !period->end)
            continue;
        for (const auto& node : engine.deepDestinationAccountReports()) {
            // Leaves only the walk over the nodes; the test at the head of the outer loop then
            // stops a remaining pass.
            if (isCancelled())
                break;
            if (!node)
                continue;
            // A node without an account passes a null id, which marks its tags as uncategorised.
            const QString accountID = node->account() ? node->account()->uniqueId() : QString();
            for (const auto& summary : node->tagSummariesFromStartDate(*period->start, *period->end, true, currency)) {
                if (!summary)
                    continue;
                const auto ids = ORVCategorySpendingCalculation::idsOfTagSummary(*summary);
                // The consumer is locked anew for each call, so it may go away in mid-run; the
                // calculation then carries on unheard.
                if (const auto heard = consumer())
                    heard->tagSpendingReportOperationProcessTag(this, nameForTagSummary(*summary), tagSpendingAmount(*summary, currency),
                                                                ids.tagIDs, ids.lineItemIDs, accountID, isComparison);
            }
        }
    }
    return finish();
}
