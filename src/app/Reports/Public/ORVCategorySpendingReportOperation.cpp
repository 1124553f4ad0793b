/*
 * Walks a tree of category nodes for the report period and then for a comparison period, and
 * streams each amount to a weakly held consumer instead of storing results.
 * performOperationWithAccountingContext works out the dates, loads one engine for both periods,
 * runs a pass over the categories for each, and ends with the bar totals. Within a pass the
 * descendants of a category are reported before it, because its own report carries their total.
 * nodeAmount supplies a category's amount to the tree and to the bars alike, so both follow the
 * same rules for missing rates.
 */
#include "Reports/Public/ORVCategorySpendingReportOperation.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"
#include "platform/KeyValueCoding.h"

namespace {

// Adds with the currency's own number behavior, or with none when the report has no currency. The
// local keeps the behavior alive while its raw pointer is in use.
orv::Decimal categorySpendingAdd(const orv::Decimal& total, const orv::Decimal& amount,
                                 const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    const auto behavior = currency ? currency->behavior() : nullptr;
    return total.adding(amount, behavior.get());
}

// Two available amounts give an available sum with no missing currency pairs. As soon as one side
// has no amount, the currency's behavior no longer matters and ORVReportAmount combines the two.
ORVReportAmount categorySpendingAdd(const ORVReportAmount& total, const ORVReportAmount& amount,
                                    const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    if (!total.amount || !amount.amount)
        return total.adding(amount);
    return {categorySpendingAdd(*total.amount, *amount.amount, currency), {}};
}

// An available amount of zero, which is not the same as an unavailable one. It starts the sums and
// stands for a category without line items or without children.
const ORVReportAmount categorySpendingZero{orv::Decimal(), {}};

QString categorySpendingNodeAccountID(const ORVCAccountingBudgetReportDestinationAccount& node)
{
    return node.account() ? node.account()->uniqueId() : QString();
}

} // namespace

// The interface's only virtual that is neither pure nor inline, so whatever implements a consumer
// needs this definition at link time.
ORVCategorySpendingReportOperationConsumer::~ORVCategorySpendingReportOperationConsumer() = default;

ORVCategorySpendingReportOperation::ORVCategorySpendingReportOperation(
    const AccountConfiguration& sourceAccountConfiguration, const AccountConfiguration& destinationAccountConfiguration,
    const TagConfiguration& tagConfiguration, const ORVCAccountingReportDatePeriodConfigurationProtocol* dateConfiguration,
    const ORVCAccountingReportDateRangeConfigurationRef& barDateConfiguration, QString currencyID,
    std::weak_ptr<ORVCategorySpendingReportOperationConsumer> consumer)
    : ORVCategorySpendingCalculation(QStringLiteral("ORVCategorySpendingReportOperation"), sourceAccountConfiguration,
                                     destinationAccountConfiguration, tagConfiguration, dateConfiguration, barDateConfiguration,
                                     std::move(currencyID)),
      m_consumer(std::move(consumer))
{
}

// Joins the tag names with single spaces in the summary's order: tags Food and Trip give "Food
// Trip". The null string marks that no name has been taken yet, which keeps a leading space off
// the first one; a summary without tags returns it unchanged.
QString ORVCategorySpendingReportOperation::nameForTagSummary(const ORVCAccountingTagSummary& summary)
{
    QString name;
    for (const auto& tag : summary.tags()) {
        if (!tag)
            continue;
        if (name.isNull())
            name = tag->name();
        else
            name += QStringLiteral(" %1").arg(tag->name());
    }
    return name;
}

QVariant ORVCategorySpendingReportOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                   orv::Error*)
{
    if (!context)
        return QVariant(true);
    const auto currency = reportCurrency(*context);
    const Selection selection = workingSelection(*context);

    const orv::Calendar calendar = context->contextCalendar();
    const qint64 periodIndex = m_datePeriodConfiguration ? m_datePeriodConfiguration->periodIndex() : 0;
    const qint64 comparisonIndex = m_datePeriodConfiguration ? m_datePeriodConfiguration->comparisonPeriodIndex() : 0;
    const QList<orv::Date> reportDates = m_reportDateRangeConfiguration
        ? m_reportDateRangeConfiguration->reportDatesForStartIndex(periodIndex, 1, calendar)
        : QList<orv::Date>();
    if (reportDates.isEmpty()) {
        // A configuration without a period has nothing to report.
        if (const auto heard = consumer())
            heard->categorySpendingReportOperationDidFinishProcessing(this, !isCancelled());
        return isCancelled() ? QVariant(true) : QVariant();
    }
    const Period report{reportDates.first(), reportDates.last(), false};
    // Cuts one period into bar dates. Without a bar configuration the list is empty, and the bar
    // step then sends nothing for that period.
    const auto barDates = [&](const orv::Date& start, const orv::Date& end) {
        return m_barDateRangeConfiguration ? m_barDateRangeConfiguration->reportDatesForStartDate(start, end, calendar, true)
                                           : QList<orv::Date>();
    };
    const QList<orv::Date> reportBarDates = barDates(report.start, report.end);
    // No null test is needed here, since a null range configuration leaves reportDates empty and
    // the function has already returned. The comparison index is an offset from the report's
    // index: indexes 2 and 1 make period 3 the comparison. An empty result drops the comparison
    // pass and its bars.
    const QList<orv::Date> comparisonDates =
        m_reportDateRangeConfiguration->reportDatesForStartIndex(periodIndex + comparisonIndex, 1, calendar);
    const QList<orv::Date> comparisonBarDates =
        comparisonDates.isEmpty() ? QList<orv::Date>() : barDates(comparisonDates.first(), comparisonDates.last());

    ORVCAccountingBudgetReport engine(context, nullptr, selection.sources, selection.destinations, selection.tags,
                                      selection.includeUncategorizedIncome, selection.includeUncategorizedExpense);
    // One load serves both periods, whichever comes first.
    const orv::Date loadStart = comparisonDates.isEmpty() ? report.start : std::min(comparisonDates.first(), report.start);
    // The range runs from the earlier start to the later end, so it also covers a gap between the
    // periods: March compared with January loads February too.
    const orv::Date loadEnd = comparisonDates.isEmpty() ? report.end : std::max(comparisonDates.last(), report.end);
    // The callback lets the load be given up early. The engine may then be incomplete, so the
    // cancellation test has to come before any figure is read from it.
    engine.loadBudgetDataFromDate(loadStart, loadEnd, [this] { return isCancelled(); });
    // Cancelled before delivery began: the consumer hears nothing at all.
    if (isCancelled())
        return QVariant(true);

    // Null when the document offers no currency; the consumer receives it as it is.
    const auto currencyInfo = currency ? currency->currencyInfo() : nullptr;
    if (const auto heard = consumer())
        heard->categorySpendingReportOperationDidBegin(this, report.start, report.end, false, currencyInfo);
    // A pass does not test for cancellation itself, so once begun it goes through all its
    // categories. The tests between the steps are what stop the run.
    processSpendingReport(engine, report, currency);
    if (!comparisonDates.isEmpty() && !isCancelled()) {
        const Period comparison{comparisonDates.first(), comparisonDates.last(), true};
        if (const auto heard = consumer())
            heard->categorySpendingReportOperationDidBegin(this, comparison.start, comparison.end, true, currencyInfo);
        processSpendingReport(engine, comparison, currency);
    }
    // The comparison bars go out before the report's own, the reverse of the two passes above, so
    // a consumer must go by the comparison flag and not by position.
    if (!isCancelled())
        processIncomeExpenseAmountsForDates(comparisonBarDates, engine, currency, true);
    if (!isCancelled())
        processIncomeExpenseAmountsForDates(reportBarDates, engine, currency, false);
    // Read once, so that the flag sent to the consumer and the returned value cannot disagree if a
    // cancellation arrives between them. Delivery has begun by now, so a cancelled run still gets
    // its finish call.
    const bool cancelled = isCancelled();
    if (const auto heard = consumer())
        heard->categorySpendingReportOperationDidFinishProcessing(this, !cancelled);
    return cancelled ? QVariant(true) : QVariant();
}

void ORVCategorySpendingReportOperation::processSpendingReport(const ORVCAccountingBudgetReport& report, const Period& period,
                                                               const Currency& currency)
{
    // Holding the consumer for the whole pass keeps it alive between the question about line items
    // and their delivery.
    const auto heard = consumer();
    const bool takesLineItems = heard && heard->categorySpendingReportOperationTakesLineItems();
    for (const auto& node : report.destinationAccountReports()) {
        if (!node)
            continue;
        // This call reports the descendants as a side effect, so a top category always follows
        // them. No total means no children, which is sent as zero.
        const auto childrenTotal = reportChildrenOfDestinationAccount(node, period, currency);
        reportNode(node, childrenTotal.value_or(categorySpendingZero), period, currency);
        // Called for top categories only, because the function descends by itself; a call for each
        // child as well would send line items twice.
        if (takesLineItems)
            reportOnLineItemsOfDestinationAccount(node, period, report.sourceAccounts(), heard);
    }
}

ORVReportAmount ORVCategorySpendingReportOperation::nodeAmount(const Node& node, const orv::Date& start, const orv::Date& end,
                                                               const Currency& currency)
{
    // A missing total can mean two things, and the line items tell them apart: none at all is a
    // true zero, while existing ones are totalled by the conversion helper, whose result can be
    // unavailable and name the pairs without a rate.
    if (const auto amount = node->totalActualAmountFromStartDate(start, end, currency))
        return {*amount, {}};
    const auto lineItems = node->lineItemsFromStartDate(start, end);
    if (lineItems.isEmpty())
        return categorySpendingZero;
    return ORVReportCurrencyConversion::totalForLineItems(lineItems, currency);
}

// Works depth first and returns the sum of all descendants, not counting the node itself. If a
// child has 10 of its own and a grandchild 5, the grandchild is reported with a children total of
// 0, the child with amount 10 and children total 5, and the caller receives 15.
std::optional<ORVReportAmount>
ORVCategorySpendingReportOperation::reportChildrenOfDestinationAccount(const Node& node, const Period& period, const Currency& currency)
{
    std::optional<ORVReportAmount> total;
    for (const auto& child : node->childReportDestinationAccounts()) {
        if (!child)
            continue;
        const ORVReportAmount childrenTotal = reportChildrenOfDestinationAccount(child, period, currency).value_or(categorySpendingZero);
        const ORVReportAmount own = nodeAmount(child, period.start, period.end, currency);
        reportNode(child, childrenTotal, period, currency);
        total = categorySpendingAdd(categorySpendingAdd(total.value_or(categorySpendingZero), own, currency), childrenTotal, currency);
    }
    return total;
}

void ORVCategorySpendingReportOperation::reportNode(const Node& node, const ORVReportAmount& childrenTotal, const Period& period,
                                                    const Currency& currency)
{
    const ORVReportAmount amount = nodeAmount(node, period.start, period.end, currency);
    // The side is decided for the given period, so the same category may be an expense in the
    // report period and income in the comparison period.
    const bool expense = node->shouldReportAsExpenseFromStartDate(period.start, period.end, currency);
    const QString accountID = categorySpendingNodeAccountID(*node);
    const auto parent = node->parentReportDestinationAccount();
    const QString parentID = parent ? categorySpendingNodeAccountID(*parent) : QString();
    const auto heard = consumer();
    if (heard)
        heard->categorySpendingReportOperationProcessDestinationAccount(this, accountID,
                                                                        node->account() ? node->account()->name() : QString(), amount,
                                                                        childrenTotal, expense, parentID, period.comparison);
    // Tag totals follow the category they belong to and refer to it by accountID. The summaries
    // are not even computed when nobody would receive them.
    if (!m_summarizeTagData || !heard)
        return;
    for (const auto& summary : node->tagSummariesFromStartDate(period.start, period.end, true, currency)) {
        if (!summary)
            continue;
        const TagSummaryIDs ids = idsOfTagSummary(*summary);
        heard->categorySpendingReportOperationProcessTag(this, nameForTagSummary(*summary), summary->total(), ids.tagIDs, ids.lineItemIDs,
                                                         accountID, expense, period.comparison);
    }
}

// Sends the line items of the node and then of its descendants, each under the account it is filed
// in. The caller passes the locked consumer down, so the recursion does not lock it again.
void ORVCategorySpendingReportOperation::reportOnLineItemsOfDestinationAccount(
    const Node& node, const Period& period, const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sources,
    const std::shared_ptr<ORVCategorySpendingReportOperationConsumer>& heard)
{
    const QString accountID = categorySpendingNodeAccountID(*node);
    const QString accountName = node->account() ? node->account()->name() : QString();
    for (const auto& lineItem : node->lineItemsFromStartDate(period.start, period.end)) {
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        const auto main = transaction ? transaction->bestLineItemForSourceAccounts(sources) : nullptr;
        // Without a transaction, or without a main line item for the source accounts, there is no
        // register row to point to. Skipping affects this list only; the category amounts come
        // from nodeAmount.
        if (!main)
            continue;
        // A security transaction's line items count only through its income category.
        if (const auto security = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(main->securityLineItem()))
            if (!security->incomeCategoryLineItem())
                continue;
        const auto mainAccount = main->account();
        // Values are appended in descriptor order, so position i always belongs to sort key i. The
        // consumer relies on that when it compares rows.
        QVariantList registerKeys;
        registerKeys.reserve(orderedLineItemSortDescriptors().size());
        for (const orv::SortDescriptor& key : orderedLineItemSortDescriptors())
            registerKeys.append(main->valueForKeyPath(key.key()));
        heard->categorySpendingReportOperationProcessLineItem(
            this, lineItem->objectID(), accountName, accountID, main->objectID(), mainAccount ? mainAccount->name() : QString(),
            mainAccount ? mainAccount->uniqueId() : QString(), registerKeys, period.comparison);
    }
    for (const auto& child : node->childReportDestinationAccounts())
        if (child)
            reportOnLineItemsOfDestinationAccount(child, period, sources, heard);
}

void ORVCategorySpendingReportOperation::processIncomeExpenseAmountsForDates(const QList<orv::Date>& dates,
                                                                             const ORVCAccountingBudgetReport& report,
                                                                             const Currency& currency, bool comparison)
{
    // Each bar lies between two neighbouring dates, so four dates make three bars, and a list of
    // one date or none makes no bar. The first round only opens the first bar.
    for (qsizetype index = 0; index < dates.size(); ++index) {
        if (index > 0) {
            const orv::Date& from = dates.at(index - 1);
            const orv::Date& to = dates.at(index);
            ORVReportAmount income = categorySpendingZero;
            ORVReportAmount expense = categorySpendingZero;
            // The nodes come as a list and are not descended into here. Each adds its own amount
            // only, with no children total.
            for (const auto& node : report.deepDestinationAccountReports()) {
                if (!node)
                    continue;
                const ORVReportAmount amount = nodeAmount(node, from, to, currency);
                // Decided afresh for each bar, so a category can count as an expense in one bar
                // and as income in the next.
                if (node->shouldReportAsExpenseFromStartDate(from, to, currency))
                    expense = categorySpendingAdd(expense, amount, currency);
                else
                    income = categorySpendingAdd(income, amount, currency);
            }
            // Tested after the sums and before delivery, so a bar overtaken by a cancellation is
            // not sent.
            if (isCancelled())
                return;
            if (const auto heard = consumer())
                heard->categorySpendingReportOperationProcessIncomeExpense(this, income, expense, from, to, comparison);
        }
        // Catches a cancellation raised during the consumer's call, before the next bar is
        // computed.
        if (isCancelled())
            return;
    }
}
