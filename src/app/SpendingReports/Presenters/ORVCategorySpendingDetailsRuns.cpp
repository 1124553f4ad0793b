/*
 * Gathers the callbacks of the category and payee calculations and hands the page finished
 * results. In both runs the callbacks put their data into a store through collect, the finish
 * callback empties it with take and shapes the results, and publish delivers them to didBegin and
 * didFinish. The category run also feeds the chart through bars, which bypasses the store. A
 * calculation that ends unfinished delivers no results, so partial totals don't reach the page.
 */
#include "SpendingReports/Presenters/ORVCategorySpendingDetailsRuns.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// An unavailable amount counts as shown, since it can't be known to be zero. That test has to come
// first: it keeps the empty optional from being dereferenced.
bool detailsRunIsShown(const ORVReportAmount& amount)
{
    return !amount.isAvailable() || !amount.amount->isZero();
}

// An unavailable amount passes through unchanged and so keeps its list of missing currency pairs.
ORVReportAmount detailsRunNegated(const ORVReportAmount& amount)
{
    return amount.isAvailable() ? ORVReportAmount{amount.amount->negated(), {}} : amount;
}

// The match type is part of the key, so payees with equal titles but different kinds of match stay
// separate rows. Type 2 with the title Cafe gives "2:Cafe"; the digits before the first colon
// can't be confused with a colon in the title.
QString detailsRunPayeeKey(const ORVCAccountingPayeeMatch& payee)
{
    return QString::number(payee.matchType()) + QLatin1Char(':') + payee.matchTitle();
}

} // namespace

// ---- The categories, bars and transactions ----

void ORVCategorySpendingDetailsCategoryRun::formSide(const ORVCategorySpendingReportTree& tree, bool expense, QList<RowRef>& rows,
                                                     ORVReportAmount& total, ORVReportAmount& comparisonTotal)
{
    QList<RowRef> side;
    for (const RowRef& row : tree.topLevelRows())
        if (row->expense == expense)
            side.append(row);
    // This report keeps a category for its report-period amount only.
    rows = ORVCategorySpendingReportRun::filterOutEmptyAccounts(side, false);
    // Starts from an available zero, so a side without rows totals 0 instead of being unavailable.
    total = ORVReportAmount{orv::Decimal(), {}};
    comparisonTotal = ORVReportAmount{orv::Decimal(), {}};
    // A row without an own amount (known only as a parent) counts as zero; an unavailable figure
    // makes the total unavailable.
    const auto add = [](ORVReportAmount& sum, const std::optional<orv::Decimal>& amount, const QStringList& missing) {
        sum = sum.adding(missing.isEmpty() ? ORVReportAmount{amount.value_or(orv::Decimal()), {}} : ORVReportAmount{std::nullopt, missing});
    };
    // Only top-level rows are visited, since childrenAmount brings in what lies below them: an own
    // amount of 10 and a children's amount of 32 add 42. The loop runs over the filtered rows, so
    // a category dropped for its empty report period adds nothing to the comparison total either.
    for (const RowRef& row : rows) {
        add(total, row->amount, row->missingCurrencyPairs);
        add(total, row->childrenAmount, row->childrenMissingCurrencyPairs);
        add(comparisonTotal, row->comparisonAmount, row->comparisonMissingCurrencyPairs);
        add(comparisonTotal, row->comparisonChildrenAmount, row->comparisonChildrenMissingCurrencyPairs);
    }
}

void ORVCategorySpendingDetailsCategoryRun::collectLineItem(ORVCategorySpendingDetailsCollected& collected,
                                                            const orv::ManagedObjectID& lineItemID,
                                                            const orv::ManagedObjectID& mainLineItemID,
                                                            const QString& mainLineItemAccountName, const QString& mainLineItemAccountID,
                                                            const QVariantList& mainLineItemRegisterKeys)
{
    auto found = collected.sectionIndexByAccountID.constFind(mainLineItemAccountID);
    // The first line item of an account opens its section, so sections stand in the order in which
    // their accounts first appear. The three lists grow together, and the stored index is valid
    // for each of them.
    if (found == collected.sectionIndexByAccountID.constEnd()) {
        found = collected.sectionIndexByAccountID.insert(mainLineItemAccountID, collected.sections.size());
        collected.sections.append({mainLineItemAccountName, mainLineItemAccountID, {}});
        collected.sectionLineItems.append(QSet<orv::ManagedObjectID>());
        collected.sectionRegisterKeys.append(QList<QVariantList>());
    }
    const qsizetype section = *found;
    // A transaction split over two chosen categories arrives twice with the same main line item.
    // The section lists that main line item once, while lineItemsForReport receives both category
    // line items.
    if (!collected.sectionLineItems[section].contains(mainLineItemID)) {
        collected.sectionLineItems[section].insert(mainLineItemID);
        collected.sections[section].lineItemObjectIDs.append(mainLineItemID);
        // Appended together with the identifier, so the keys at a position belong to the
        // identifier at that position; sectionsInRegisterOrder depends on this.
        collected.sectionRegisterKeys[section].append(mainLineItemRegisterKeys);
    }
    collected.lineItemsForReport.append(lineItemID);
}

QList<ORVReportLineItemAccountContainer>
ORVCategorySpendingDetailsCategoryRun::sectionsInRegisterOrder(const ORVCategorySpendingDetailsCollected& collected)
{
    // Built once, on first use, by reversing the direction of every register sort descriptor. The
    // key order stays as it is, so the values in each key list must follow the order of
    // orderedLineItemSortDescriptors.
    static const QList<orv::SortDescriptor> newestFirst = [] {
        QList<orv::SortDescriptor> descriptors;
        for (const orv::SortDescriptor& descriptor : orderedLineItemSortDescriptors())
            descriptors.append(orv::SortDescriptor(descriptor.key(), !descriptor.ascending()));
        return descriptors;
    }();
    QList<ORVReportLineItemAccountContainer> sections = collected.sections;
    for (qsizetype section = 0; section < sections.size(); ++section) {
        const QList<QVariantList>& keys = collected.sectionRegisterKeys.value(section);
        QList<orv::ManagedObjectID>& ids = sections[section].lineItemObjectIDs;
        // Without one key list for each identifier the positions can't be paired, so the section
        // keeps the order in which it was collected.
        if (keys.size() != ids.size())
            continue;
        // The first key that differs decides, and only keys present on both sides are compared.
        // Full equality returns false, as the sort requires of a strict ordering.
        const auto before = [&keys, &ids](qsizetype left, qsizetype right) {
            const QVariantList& leftKeys = keys.at(left);
            const QVariantList& rightKeys = keys.at(right);
            for (qsizetype key = 0; key < newestFirst.size() && key < leftKeys.size() && key < rightKeys.size(); ++key)
                if (const int order = newestFirst.at(key).compare(leftKeys.at(key), rightKeys.at(key)))
                    return order < 0;
            return false;
        };
        // Sorts positions instead of identifiers, so the keys can stay where they are. With
        // identifiers A, B, C and a single date key of days 3, 9, 5, the order becomes 1, 2, 0 and
        // the section B, C, A.
        std::vector<qsizetype> order(size_t(ids.size()));
        std::iota(order.begin(), order.end(), qsizetype(0));
        // The stable sort leaves line items with equal keys in the order they were collected.
        std::stable_sort(order.begin(), order.end(), before);
        QList<orv::ManagedObjectID> sorted;
        sorted.reserve(ids.size());
        for (const qsizetype index : order)
            sorted.append(ids.at(index));
        ids = std::move(sorted);
    }
    return sections;
}

void ORVCategorySpendingDetailsCategoryRun::categorySpendingReportOperationDidBegin(
    ORVCategorySpendingReportOperation*, const orv::Date& startDate, const orv::Date& endDate, bool comparison,
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // The begin callback also carries a comparison flag and may come more than once. Only the
    // first call empties the store and starts the bars; doing so again would throw away what was
    // collected in between.
    if (!m_begun.exchange(true)) {
        collect([](ORVCategorySpendingDetailsCollected& collected) { collected = ORVCategorySpendingDetailsCollected(); });
        if (bars.begin)
            bars.begin(startDate, endDate);
    }
    // Published for every begin, not just the first. The values are captured as copies, so the
    // block doesn't depend on the arguments of this call.
    publish([this, startDate, endDate, comparison, currencyInfo] {
        if (didBegin)
            didBegin(startDate, endDate, comparison, currencyInfo);
    });
}

void ORVCategorySpendingDetailsCategoryRun::categorySpendingReportOperationProcessIncomeExpense(ORVCategorySpendingReportOperation*,
                                                                                                const ORVReportAmount& income,
                                                                                                const ORVReportAmount& expense,
                                                                                                const orv::Date& fromDate,
                                                                                                const orv::Date& toDate, bool comparison)
{
    // Passes on the bare optional amounts: an unavailable figure reaches the chart as an empty
    // value, without its missing currency pairs.
    if (bars.bar)
        bars.bar(income.amount, expense.amount, fromDate, toDate, comparison);
}

void ORVCategorySpendingDetailsCategoryRun::categorySpendingReportOperationProcessDestinationAccount(
    ORVCategorySpendingReportOperation*, const QString& accountID, const QString& name, const ORVReportAmount& amount,
    const ORVReportAmount& childrenTotal, bool expense, const QString& parentAccountID, bool comparison)
{
    // The block borrows the arguments by reference, so it relies on collect running it before this
    // callback returns.
    collect([&](ORVCategorySpendingDetailsCollected& collected) {
        collected.tree.addDestinationAccount(accountID, name, amount, childrenTotal, expense, parentAccountID, comparison);
    });
}

void ORVCategorySpendingDetailsCategoryRun::categorySpendingReportOperationProcessLineItem(
    ORVCategorySpendingReportOperation*, const orv::ManagedObjectID& lineItemID, const QString&, const QString&,
    const orv::ManagedObjectID& mainLineItemID, const QString& mainLineItemAccountName, const QString& mainLineItemAccountID,
    const QVariantList& mainLineItemRegisterKeys, bool comparison)
{
    // The comparison period's transactions are listed only while the report compares.
    if (comparison && !calculateComparisonAmounts)
        return;
    collect([&](ORVCategorySpendingDetailsCollected& collected) {
        collectLineItem(collected, lineItemID, mainLineItemID, mainLineItemAccountName, mainLineItemAccountID, mainLineItemRegisterKeys);
    });
}

void ORVCategorySpendingDetailsCategoryRun::categorySpendingReportOperationDidFinishProcessing(ORVCategorySpendingReportOperation*,
                                                                                               bool finished)
{
    // Leaves before the store is taken, so neither bars.finish nor didFinish is called for an
    // unfinished calculation.
    if (!finished)
        return;
    // Takes the store once into a local value, from which the sides, the single-category test and
    // the sections below are all formed.
    const ORVCategorySpendingDetailsCollected collected = take();
    ORVCategorySpendingDetailsResults results;
    formSide(collected.tree, true, results.topLevelExpenseAccounts, results.totalExpenses, results.comparisonTotalExpenses);
    formSide(collected.tree, false, results.topLevelIncomeAccounts, results.totalIncome, results.comparisonTotalIncome);
    // Every row the calculation gave, before the filter: exactly one, and it has no children.
    const QList<RowRef> everyRow = collected.tree.topLevelRows();
    // With two categories, one of them at zero, the page may list a single row, yet this stays
    // false because the tree holds two.
    results.reportsOnSingleCategory = everyRow.size() == 1 && everyRow.first()->children.isEmpty();
    results.lineItemContainers = sectionsInRegisterOrder(collected);
    results.lineItemsForReport = collected.lineItemsForReport;
    // Called before the results are published, so the bars have been told to finish first.
    if (bars.finish)
        bars.finish();
    publish([this, results] {
        if (didFinish)
            didFinish(results);
    });
}

// ---- The payees ----

QList<ORVCategorySpendingDetailsPayeeRun::PayeeRef> ORVCategorySpendingDetailsPayeeRun::filterPayees(const QList<PayeeRef>& payees,
                                                                                                     bool calculateComparisonAmounts)
{
    QList<PayeeRef> kept;
    // A payee with 0 in the report period and -40 in the comparison period stays only when the
    // report compares. Null entries are dropped.
    for (const PayeeRef& payee : payees)
        if (payee && (detailsRunIsShown(payee->amount) || (calculateComparisonAmounts && detailsRunIsShown(payee->comparisonAmount))))
            kept.append(payee);
    return kept;
}

void ORVCategorySpendingDetailsPayeeRun::payeeSpendingDetailsPayeeSummaryOperationDidStart(
    ORVPayeeSpendingSummaryOperation*, const orv::Date& startDate, const orv::Date& endDate, bool comparison,
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // Unlike the category run, this callback leaves the store as it is and only passes the period
    // on.
    publish([this, startDate, endDate, comparison, currencyInfo] {
        if (didBegin)
            didBegin(startDate, endDate, comparison, currencyInfo);
    });
}

void ORVCategorySpendingDetailsPayeeRun::payeeSpendingDetailsPayeeSummaryOperationProcessPayee(
    ORVPayeeSpendingSummaryOperation*, const ORVCAccountingPayeeMatch& payee, const QString& title, const QList<orv::ManagedObjectID>&,
    const ORVReportAmount& amount, qint64 count, bool comparison)
{
    collect([&](ORVCategorySpendingDetailsPayees& payees) {
        const QString key = detailsRunPayeeKey(payee);
        // Looking up an unknown key inserts a null entry, which the test below recognises as a new
        // payee. The map and inOrder then share one item, so later amounts written through the map
        // show up in the ordered list.
        PayeeRef& row = payees.byPayee[key];
        // A payee may appear in one period only, or in the comparison period first. The row and
        // its title come from the first call, and the figures of a period that never arrives keep
        // their defaults.
        if (!row) {
            row = std::make_shared<ORVCategorySpendingDetailsPayeeItem>();
            row->setPayeeSpecifier(payee);
            row->title = title;
            payees.inOrder.append(row);
        }
        // Shown as the report shows amounts: spending negative.
        if (comparison) {
            // A negative count becomes 0; cast directly, -1 would wrap to the largest unsigned
            // value. A repeated call for the same payee and period replaces the figures and
            // doesn't add to them.
            row->comparisonCount = quint64(std::max<qint64>(count, 0));
            row->comparisonAmount = detailsRunNegated(amount);
        } else {
            row->count = quint64(std::max<qint64>(count, 0));
            row->amount = detailsRunNegated(amount);
        }
    });
}

void ORVCategorySpendingDetailsPayeeRun::payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(ORVPayeeSpendingSummaryOperation*,
                                                                                                      bool finished)
{
    if (!finished)
        return;
    // Filtering waits until the end because a payee's two amounts arrive in separate calls, and an
    // early test could drop a row that the other period would keep.
    const QList<PayeeRef> payees = filterPayees(take().inOrder, calculateComparisonAmounts);
    publish([this, payees] {
        if (didFinish)
            didFinish(payees);
    });
}
