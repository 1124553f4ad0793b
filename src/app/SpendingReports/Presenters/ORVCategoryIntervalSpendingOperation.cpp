/*
 * Computes what each category saw in each interval of a report period and streams the figures to a
 * weakly held consumer. A run resolves the period and its interval boundaries, loads the budget
 * engine once, announces the categories with their sides, then walks the category trees interval
 * by interval. The announcing pass fills the id-to-side map that the walk reads, and both need the
 * stored period dates, so the order of these steps matters. Subtree totals travel up through the
 * return values of the recursion, while the figures go out through consumer calls.
 */
#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingOperation.h"

#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingReportRows.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"

namespace {

// A node without an account stands for an uncategorised side and gets a null id, which the side
// map leaves out.
QString categoryIntervalNodeID(const ORVCAccountingBudgetReportDestinationAccount& node)
{
    return node.account() ? node.account()->uniqueId() : QString();
}

QString categoryIntervalNodeName(const ORVCAccountingBudgetReportDestinationAccount& node)
{
    return node.account() ? node.account()->name() : QString();
}

} // namespace

ORVCategoryIntervalSpendingReportOperationConsumer::~ORVCategoryIntervalSpendingReportOperationConsumer() = default;

ORVCategoryIntervalSpendingOperation::ORVCategoryIntervalSpendingOperation(
    const AccountConfiguration& sourceAccountConfiguration, const AccountConfiguration& destinationAccountConfiguration,
    const TagConfiguration& tagConfiguration, const ORVCAccountingReportDatePeriodConfigurationProtocol* dateConfiguration,
    const ORVCAccountingReportDateRangeConfigurationRef& barDateConfiguration, QString currencyID,
    std::weak_ptr<ORVCategoryIntervalSpendingReportOperationConsumer> consumer)
    : ORVCategorySpendingCalculation(QStringLiteral("ORVCategoryIntervalSpendingOperation"), sourceAccountConfiguration,
                                     destinationAccountConfiguration, tagConfiguration, dateConfiguration, barDateConfiguration,
                                     std::move(currencyID)),
      m_consumer(std::move(consumer))
{
}

// Every way out goes through finish, so a consumer that is still alive hears the end even when
// there was nothing to compute. The early exits come before the start call, so a consumer must
// cope with a finish that had no start.
QVariant ORVCategoryIntervalSpendingOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                     orv::Error*)
{
    const auto finish = [this] {
        // The weak consumer is locked anew for each call: if it goes away during a run, the
        // remaining calls are dropped and the run carries on.
        if (const auto heard = consumer())
            heard->categoryIntervalSpendingOperationDidFinishProcessing(this, !isCancelled());
        return QVariant(true);
    };
    if (!context || !m_reportDateRangeConfiguration)
        return finish();
    const auto currency = reportCurrency(*context);
    const Selection selection = workingSelection(*context);

    const orv::Calendar calendar = context->contextCalendar();
    // Without a period configuration both indexes are 0, so the comparison dates equal the report
    // dates and the load is not widened.
    const qint64 periodIndex = m_datePeriodConfiguration ? m_datePeriodConfiguration->periodIndex() : 0;
    const qint64 comparisonIndex = m_datePeriodConfiguration ? m_datePeriodConfiguration->comparisonPeriodIndex() : 0;
    const QList<orv::Date> reportDates = m_reportDateRangeConfiguration->reportDatesForStartIndex(periodIndex, 1, calendar);
    if (reportDates.isEmpty())
        return finish();
    const orv::Date start = reportDates.first();
    const orv::Date end = reportDates.last();
    // Neighbouring boundaries form half-open intervals: 1 January, 1 February and 1 March give
    // two. Without a bar rule the whole period is one interval.
    const QList<orv::Date> boundaries = m_barDateRangeConfiguration
        ? m_barDateRangeConfiguration->reportDatesForStartDate(start, end, calendar, true)
        : QList<orv::Date>{start, end};
    // The comparison index is an offset from the shown period: period 2 with offset -1 asks for
    // period 1.
    const QList<orv::Date> comparisonDates =
        m_reportDateRangeConfiguration->reportDatesForStartIndex(periodIndex + comparisonIndex, 1, calendar);

    ORVCAccountingBudgetReport engine(context, nullptr, selection.sources, selection.destinations, selection.tags,
                                      selection.includeUncategorizedIncome, selection.includeUncategorizedExpense);
    // The load reaches back to the earlier of the two starts, so one load spans the comparison
    // period too, although the walk below covers the report period alone.
    const orv::Date loadStart = comparisonDates.isEmpty() ? start : std::min(comparisonDates.first(), start);
    engine.loadBudgetDataFromDate(loadStart, end, [this] { return isCancelled(); });

    // These must be set before announceNodes and sideOfNode, which dereference them without a
    // check.
    m_startDate = start;
    m_endDate = end;
    if (const auto heard = consumer())
        heard->categoryIntervalSpendingOperationWillStart(this, start, end, false, currency ? currency->currencyInfo() : nullptr);
    announceNodes(engine.destinationAccountReports(), currency);
    // Fewer than two boundaries give no interval, so the loop is skipped and the run goes straight
    // to its finish.
    for (qsizetype index = 0; index + 1 < boundaries.size(); ++index) {
        if (isCancelled())
            break;
        for (const Node& node : engine.destinationAccountReports()) {
            if (isCancelled())
                break;
            if (node)
                processReportDestinationAccount(node, boundaries.at(index), boundaries.at(index + 1), currency, false);
        }
    }
    return finish();
}

void ORVCategoryIntervalSpendingOperation::announceNodes(const QList<Node>& topLevel, const Currency& currency)
{
    // Sides from an earlier run must not survive, as sideOfNode prefers the map to asking the
    // node.
    m_expenseMapping.clear();
    const auto heard = consumer();
    const auto announce = [&](const ORVCAccountingBudgetReportDestinationAccount& node, bool expense) {
        if (heard)
            heard->categoryIntervalSpendingOperationWillProcessAccount(this, categoryIntervalNodeID(node), categoryIntervalNodeName(node),
                                                                       expense);
        // Nodes with a null id would share one key and overwrite each other's side, so they stay
        // out of the map.
        if (const QString id = categoryIntervalNodeID(node); !id.isNull())
            m_expenseMapping.insert(id, expense);
    };
    for (const Node& node : topLevel) {
        if (!node || isCancelled())
            continue;
        // The side is decided over the whole report period and not per interval, so a category
        // does not change sides from one column to the next.
        const bool expense = node->shouldReportAsExpenseFromStartDate(*m_startDate, *m_endDate, currency);
        announce(*node, expense);
        for (const Node& descendant : node->deepChildReportDestinationAccounts())
            if (descendant)
                announce(*descendant, expense);
    }
}

bool ORVCategoryIntervalSpendingOperation::sideOfNode(const ORVCAccountingBudgetReportDestinationAccount& node,
                                                      const Currency& currency) const
{
    const QString id = categoryIntervalNodeID(node);
    if (!id.isNull()) {
        if (const auto found = m_expenseMapping.constFind(id); found != m_expenseMapping.constEnd())
            return *found;
    }
    // Reached by nodes without an id and by nodes that were not announced. It asks over the same
    // full period as the announcement did, so the answer fits the side already sent.
    return node.shouldReportAsExpenseFromStartDate(*m_startDate, *m_endDate, currency);
}

std::optional<ORVReportAmount> ORVCategoryIntervalSpendingOperation::nodeAmount(const ORVCAccountingBudgetReportDestinationAccount& node,
                                                                                const orv::Date& start, const orv::Date& end,
                                                                                const Currency& currency)
{
    // The engine's own total wins. When it has none, the line items tell the two reasons apart: no
    // items means no amount, otherwise the items are totalled through the currency conversion.
    if (const auto amount = node.totalActualAmountFromStartDate(start, end, currency))
        return ORVReportAmount{*amount, {}};
    const auto lineItems = node.lineItemsFromStartDate(start, end);
    if (lineItems.isEmpty())
        return std::nullopt;
    return ORVReportCurrencyConversion::totalForLineItems(lineItems, currency);
}

std::optional<ORVReportAmount>
ORVCategoryIntervalSpendingOperation::processReportDestinationAccount(const Node& node, const orv::Date& start, const orv::Date& end,
                                                                      const Currency& currency, bool comparison)
{
    // The node must not be null, as callers check before the call. With an own amount of 20 and a
    // child worth 50 that has a child worth 30, the child reports 50 with a children total of 30
    // and answers 80. This node then reports 20 with 80 and answers 100.
    const std::optional<ORVReportAmount> own = nodeAmount(*node, start, end, currency);
    // Each child's subtree total (its own amount and all of its descendants'), a missing amount
    // adding nothing.
    ORVReportAmount childrenTotal{orv::Decimal(), {}};
    for (const Node& child : node->childReportDestinationAccounts()) {
        if (!child)
            continue;
        if (const auto subtree = processReportDestinationAccount(child, start, end, currency, comparison))
            childrenTotal = childrenTotal.adding(*subtree);
    }
    const auto* parent = node->parentReportDestinationAccount();
    if (const auto heard = consumer())
        heard->categoryIntervalSpendingOperationProcessDestinationAccount(
            this, categoryIntervalNodeID(*node), categoryIntervalNodeName(*node), start, end, own,
            parent ? categoryIntervalNodeID(*parent) : QString(), childrenTotal, sideOfNode(*node, currency), comparison);
    // The answer is the subtree total, which the calling level adds to its children total. It is
    // present even without an own amount, because the children total starts at zero.
    return orvCategoryIntervalAdd(own, childrenTotal);
}
