/*
 * Turns the results of one overview calculation into display rows and passes them to the page.
 * Collecting messages such as processSpending build rows with their texts and keep them through
 * collect; the finishing messages copy the gathered lists and hand them to the publisher through
 * toPage. Single results, such as the savings rates, skip the collecting and go straight to
 * toPage. A finishing message that reports false publishes nothing, so a partly filled list stays
 * inside the run.
 */
#include "Dashboards/Presenters/ORVOverviewSummaryRun.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "platform/format/NumberFormatter.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

ORVOverviewSummaryPublisher::~ORVOverviewSummaryPublisher() = default;

QString ORVOverviewSummaryRun::amountText(const std::optional<orv::Decimal>& amount) const
{
    // A missing amount gives an empty text, while a zero amount is still formatted. Without a
    // formatter the plain decimal text is used.
    if (!amount)
        return {};
    return m_amountFormatter ? m_amountFormatter->stringFromNumber(*amount) : amount->toString();
}

void ORVOverviewSummaryRun::toPage(std::function<void(ORVOverviewSummaryPublisher&)> block)
{
    // The block may run after the caller has returned, so it is moved into the closure, and the
    // run's members are read only once the weak reference shows that the run still exists. Without
    // a publisher the block is dropped silently.
    const std::weak_ptr<ORVReportRun> self = weak_from_this();
    publish([this, self, block = std::move(block)] {
        if (self.lock() && m_publisher)
            block(*m_publisher);
    });
}

void ORVOverviewSummaryRun::processSavingsRates(ORVOverviewSummaryOperation*, const ORVOverviewSummarySavingsRates& rates)
{
    // Captured by value, because the reference is only good for the length of this message and the
    // page takes the rates later.
    toPage([rates](ORVOverviewSummaryPublisher& page) { page.publishSavingsRates(rates); });
}

void ORVOverviewSummaryRun::processBalanceSheetTotals(ORVOverviewSummaryOperation*, const ORVOverviewSummaryBalanceSheetTotals& totals)
{
    // Totals that are still being added up are dropped here, so the page is not shown intermediate
    // sums.
    if (totals.didFinish)
        toPage([totals](ORVOverviewSummaryPublisher& page) { page.publishBalanceSheetTotals(totals); });
}

void ORVOverviewSummaryRun::processNetWorthPeriod(ORVOverviewSummaryOperation*, const ORVOverviewSummaryNetWorthPeriod& period)
{
    auto item = std::make_shared<ORVOverviewSummaryNetWorthReportTimelineItem>();
    item->startDate = period.forDate;
    item->endDate = period.toDate;
    item->cashAsset = period.cashAsset;
    item->realEstateAsset = period.realEstateAsset;
    item->cashLiability = period.cashLiability;
    item->securityAsset = period.securityAsset;
    item->securityLiability = period.securityLiability;
    // Periods keep the order they arrive in; nothing sorts them before the page gets them.
    collect([&](ORVOverviewSummaryInProgress& progress) { progress.inProgressBarItems.append(item); });
}

void ORVOverviewSummaryRun::didFinish(ORVOverviewSummaryOperation*, bool finished)
{
    if (!finished)
        return;
    // The net-worth periods have no finishing message of their own, so the end of the whole
    // calculation publishes them.
    const auto items = collected().inProgressBarItems;
    toPage([items](ORVOverviewSummaryPublisher& page) { page.publishBarItems(items); });
}

void ORVOverviewSummaryRun::processUpcomingReminder(ORVOverviewSummaryOperation*, const ORVOverviewSummaryUpcomingReminder& reminder)
{
    // A schedule without an amount, or with a zero one, gets no row. The check also makes the
    // dereferences of the amount below valid.
    if (!reminder.amount || reminder.amount->isZero())
        return;
    auto row = std::make_shared<ORVOverviewSummaryUpcomingReminderSummary>();
    row->title = reminder.title;
    row->date = reminder.date;
    row->amount = reminder.amount;
    row->scheduleID = reminder.scheduleID;
    row->currency = reminder.currency;
    row->setCashFlowType(reminder.cashFlowType);
    // The amount is written in the schedule's own currency where that has a formatter; otherwise
    // the run's formatter writes it.
    const auto formatter = reminder.currency ? reminder.currency->formatter() : nullptr;
    row->amountText = formatter ? formatter->stringFromNumber(*reminder.amount) : amountText(reminder.amount);
    row->dateText =
        ORVFDateFormatter::localizedStringFromDate(reminder.date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
    collect([&](ORVOverviewSummaryInProgress& progress) { progress.inProgressUpcomingReminderSummaries.append(row); });
}

void ORVOverviewSummaryRun::finishedProcessingReminders(ORVOverviewSummaryOperation*, bool finished)
{
    if (!finished)
        return;
    // The list is copied but the rows are shared, so a row must not be changed once this message
    // has handed it over.
    const auto rows = collected().inProgressUpcomingReminderSummaries;
    toPage([rows](ORVOverviewSummaryPublisher& page) { page.publishReminderSummaries(rows); });
}

void ORVOverviewSummaryRun::processSpending(ORVOverviewSummaryOperation*, const ORVOverviewSummaryTagSpending& spending)
{
    collect([&](ORVOverviewSummaryInProgress& progress) {
        // One row per tag: operator[] inserts a null reference for a tag seen for the first time,
        // which is then filled in. Later messages for the same tag add to the existing row.
        auto& row = progress.inProgressTagSpendingSummaries[spending.tagID];
        if (!row) {
            row = std::make_shared<ORVOverviewTagSpendingSummary>();
            row->name = spending.tagName;
            row->tagID = spending.tagID;
            row->amount = orv::Decimal();
            // The hash has no useful order of its own, so the order of arrival is kept beside it
            // for finishedProcessingSpending.
            m_tagOrder.append(spending.tagID);
        }
        // The ids are added even when the message carries no amount, so lineItemCount can grow
        // while the sum stays the same.
        row->appendLineItemIDs(spending.lineItemIDs);
        if (spending.spending)
            row->amount = row->amount.value_or(orv::Decimal()).adding(spending.spending->negated());
        // Written again after each addition so that the text matches the running sum: spending of
        // 40 and then 15 leaves the amount at -55.
        row->amountText = amountText(row->amount);
    });
}

void ORVOverviewSummaryRun::finishedProcessingSpending(ORVOverviewSummaryOperation*, bool finished)
{
    if (!finished)
        return;
    QList<ORVOverviewTagSpendingSummaryRef> rows;
    collect([&](ORVOverviewSummaryInProgress& progress) {
        for (const QString& tagID : m_tagOrder)
            if (const auto row = progress.inProgressTagSpendingSummaries.value(tagID))
                rows.append(row);
    });
    // The rows hold the spending negated (money out is negative): the most spent comes first.
    std::stable_sort(rows.begin(), rows.end(), [](const ORVOverviewTagSpendingSummaryRef& a, const ORVOverviewTagSpendingSummaryRef& b) {
        // Ascending order on negated sums: -40 comes before -15. Equal amounts keep the order from
        // m_tagOrder because the sort is stable.
        return a->amount.value_or(orv::Decimal()) < b->amount.value_or(orv::Decimal());
    });
    toPage([rows](ORVOverviewSummaryPublisher& page) { page.publishTagSpendingSummaries(rows); });
}

void ORVOverviewSummaryRun::processIncomeExpense(ORVOverviewSummaryOperation*, const ORVOverviewSummaryMonthIncomeExpense& month)
{
    auto item = std::make_shared<ORVOverviewSummaryIncomeExpenseBarChartItem>();
    item->startDate = month.from;
    item->endDate = month.to;
    item->expense = month.expense ? std::optional<orv::Decimal>(month.expense->negated()) : std::nullopt;
    item->income = month.income ? std::optional<orv::Decimal>(month.income->negated()) : std::nullopt;
    // The signs arrive the other way round and were turned above: an income of -3000 and an
    // expense of 2000 become 3000 and -2000, so the net is 1000 and goes to incomeDelta. With both
    // parts missing the net is zero and goes to expenseDelta.
    const orv::Decimal net = item->income.value_or(orv::Decimal()).adding(item->expense.value_or(orv::Decimal()));
    if (net.sign() > 0)
        item->incomeDelta = net;
    else
        item->expenseDelta = net;
    collect([&](ORVOverviewSummaryInProgress& progress) { progress.inProgressIncomeExpenseBarChartItems.append(item); });
}

void ORVOverviewSummaryRun::finishedProcessingIterativeIncomeAndExpenses(ORVOverviewSummaryOperation*, bool finished)
{
    if (!finished)
        return;
    const auto items = collected().inProgressIncomeExpenseBarChartItems;
    toPage([items](ORVOverviewSummaryPublisher& page) { page.publishIncomeExpenseBarChartItems(items); });
}

void ORVOverviewSummaryRun::processBudgetDay(ORVOverviewSummaryOperation*, const ORVOverviewSummaryBudgetDay& day)
{
    // Adds the day's amount to the last point of the given series. Amounts of 10, none and 5 give
    // two points, 10 and 15: a day without an amount adds no point, and the next one continues
    // from the last total. Days must therefore arrive in date order.
    const auto point = [&day](const std::optional<orv::Decimal>& amount, QList<ORVOverviewBudgetComparisonLineGraphItemRef>& points) {
        if (!amount)
            return;
        auto item = std::make_shared<ORVOverviewBudgetComparisonLineGraphItem>();
        item->amount = points.isEmpty() ? *amount : amount->adding(points.last()->amount.value_or(orv::Decimal()));
        item->date = day.from;
        points.append(item);
    };
    collect([&](ORVOverviewSummaryInProgress& progress) {
        // The two series grow independently, so they can differ in length and in the dates they
        // hold.
        point(day.actualAmount, progress.inProgressActualLineGraphItems);
        point(day.expectedAmount, progress.inProgressExpectedLineGraphItems);
    });
}

void ORVOverviewSummaryRun::processBudgetTotals(ORVOverviewSummaryOperation*, const ORVOverviewSummaryBudgetTotals& totals)
{
    if (!totals.finished)
        return;
    // Both series are taken from one copy of the containers and published together with the
    // totals, so the page gets the three as one set.
    const ORVOverviewSummaryInProgress progress = collected();
    toPage([actual = progress.inProgressActualLineGraphItems, expected = progress.inProgressExpectedLineGraphItems,
            totals](ORVOverviewSummaryPublisher& page) { page.publishBudget(actual, expected, totals); });
}

void ORVOverviewSummaryRun::processInvestmentChange(ORVOverviewSummaryOperation*, const ORVOverviewSummaryInvestmentChange& change)
{
    toPage([change](ORVOverviewSummaryPublisher& page) { page.publishInvestmentChange(change); });
}
