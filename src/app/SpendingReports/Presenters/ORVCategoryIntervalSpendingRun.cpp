/*
 * Turns the engine's calls into finished report rows. The start call stores the period and the
 * cell formatter, and the calls per category and interval create rows, link them to parents and
 * append cells, all in the one collection that the base class holds. The finish call takes that
 * collection, and formResults adds total cells, drops empty rows and builds the titles, total rows
 * and printed pages. Rows and cells are shared pointers throughout, so the arithmetic functions
 * change the collected objects themselves, and the steps in formResults depend on their order.
 */
#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingRun.h"

#include "Reports/Public/ORVCategorySpendingReportRows.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

using Row = ORVCategoryIntervalSpendingReportDestinationAccountSummary;
using Cell = ORVCategorySpendingReportIntervalSummary;

// A present figure of zero, unlike a none: sums seeded with it show zero where they would
// otherwise stay blank.
const ORVReportAmount categoryIntervalZero{orv::Decimal(), {}};

// Flips the engine's sign, so spending delivered as 40 becomes -40 in the cell. An unavailable
// amount has no figure to negate and passes through unchanged.
ORVReportAmount categoryIntervalNegated(const ORVReportAmount& amount)
{
    if (!amount.amount)
        return amount;
    return {amount.amount->negated(), {}};
}

// True for a missing total and for one that is exactly zero, so cells of 50 and -50 that cancel
// out count as empty too.
bool categoryIntervalIsEmpty(const std::optional<ORVReportAmount>& total)
{
    // An unavailable total is kept: something is there, it only cannot be shown.
    return !total || (total->amount && total->amount->isZero());
}

// Finds or creates the row. The key joins the ordered list only when the row is inserted, so the
// list has no duplicates and each listed key has a row, which formResults relies on when it
// dereferences the lookup. A new row has only its id; the callers fill in side, name and parent.
Row::Ref categoryIntervalRowForKey(ORVCategoryIntervalSpendingRows& rows, const QString& key, const QString& accountID)
{
    if (const auto found = rows.rowsByKey.constFind(key); found != rows.rowsByKey.constEnd())
        return *found;
    auto row = std::make_shared<Row>();
    row->accountID = accountID;
    rows.rowsByKey.insert(key, row);
    rows.keys.append(key);
    return row;
}

// Reaches only the cells the row has at the time of the call, so it must run after the total cell
// is added.
void categoryIntervalSetFormatter(const Row::Ref& row, const std::shared_ptr<ORVFNumberFormatter>& formatter)
{
    for (const auto& cell : row->intervalSummaries())
        cell->amountFormatter = formatter;
}

} // namespace

// Both uncategorised sides have a null id, so the side picks the key and keeps them as two rows.
// The test is for null, not for empty text.
QString orvCategoryIntervalRowKey(const QString& accountID, bool expense)
{
    if (!accountID.isNull())
        return accountID;
    return expense ? ORVCategorySpendingReportUncategorizedExpenseKey : ORVCategorySpendingReportUncategorizedIncomeKey;
}

// Only a null name gets the substitute text; an empty but non-null name is shown as it is.
QString orvCategoryIntervalRowName(const QString& name, bool expense)
{
    if (!name.isNull())
        return name;
    return expense ? QStringLiteral("Uncategorized Expense") : QStringLiteral("Uncategorized Income");
}

// ---- The rows' arithmetic ----

ORVCategoryIntervalSpendingRun::RowList ORVCategoryIntervalSpendingRun::filterOutEmptyAccounts(const RowList& rows)
{
    RowList kept;
    for (const RowRef& row : rows) {
        if (!row)
            continue;
        // Children are filtered before their parent is judged, because a parent whose own total is
        // zero must stay when a child survives. The result is written back into the row, so the
        // caller's tree is pruned as well.
        row->children = filterOutEmptyAccounts(row->children);
        if (!row->children.isEmpty() || !categoryIntervalIsEmpty(row->intervalTotal()))
            kept.append(row);
    }
    return kept;
}

ORVCategoryIntervalSpendingRun::RowList ORVCategoryIntervalSpendingRun::sortAndExpandAccounts(const RowList& rows, quint64 depth)
{
    RowList sorted = rows;
    // The comparison goes by character code, so "Zoo" comes before "apple"; rows with equal names
    // keep their input order. It dereferences each row, so the list must hold no nulls.
    std::stable_sort(sorted.begin(), sorted.end(), [](const RowRef& left, const RowRef& right) { return left->name < right->name; });
    RowList shown;
    for (const RowRef& row : sorted) {
        // Only visited rows get a level: an expanded row at depth 0 gives its children level 1,
        // while the children of a collapsed row keep the level they had.
        row->level = depth;
        shown.append(row);
        if (row->showChildren())
            shown.append(sortAndExpandAccounts(row->children, depth + 1));
    }
    return shown;
}

void ORVCategoryIntervalSpendingRun::processDestinationAccountSummaries(const RowList& rows, RowList& into, qsizetype first,
                                                                        qsizetype count, quint64 indent)
{
    for (const RowRef& row : rows) {
        const QList<CellRef>& cells = row->intervalSummaries();
        // The last slice may be short: with 8 cells, first 6 and count 6, the copy holds 2. A row
        // with too few cells still gets its line on the page, without cells, so every page lists
        // the same rows.
        into.append(row->copyForPage(indent, first < cells.size() ? cells.mid(first, count) : QList<CellRef>()));
        processDestinationAccountSummaries(row->children, into, first, count, indent + 1);
    }
}

QList<ORVCategoryIntervalSpendingRun::PageRef> ORVCategoryIntervalSpendingRun::containersForAccountSummaries(const RowList& rows,
                                                                                                             qsizetype columnCount)
{
    QList<PageRef> pages;
    // Both checks protect the code below: an empty list has no first or last row, and a column
    // count of zero would be a divisor.
    if (rows.isEmpty() || columnCount < 1)
        return pages;
    // The last row sets the number of columns, so callers put a total row there, whose cell count
    // is the report's column count.
    const qsizetype columns = rows.last()->intervalSummaries().size();
    // Rounds up: 13 columns at 6 per page give (13 + 5) / 6 = 3 pages, the last with one column.
    const qsizetype pageCount = (columns + columnCount - 1) / columnCount;
    for (qsizetype page = 0; page < pageCount; ++page) {
        const qsizetype first = page * columnCount;
        auto container = std::make_shared<ORVCategoryIntervalDestinationAccountSummaryContainer>();
        processDestinationAccountSummaries(rows, container->accountSummaries, first, columnCount, 0);
        QStringList titles;
        const QList<CellRef>& cells = rows.first()->intervalSummaries();
        for (qsizetype column = first; column < std::min(first + columnCount, cells.size()); ++column)
            titles.append(cells.at(column)->intervalTitle());
        container->columnTitles = titles;
        pages.append(container);
    }
    return pages;
}

// Expects top-level rows only. Each cell's children amount already covers the descendants, so
// passing child rows too would count them twice. Rows of -10 with children -5 and -3 with children
// 0 give -18.
ORVCategoryIntervalSpendingRun::RowRef ORVCategoryIntervalSpendingRun::makeTotalRow(const QString& name, const QString& accountID,
                                                                                    bool expense, const RowList& rows,
                                                                                    qsizetype columnCount)
{
    auto total = std::make_shared<Row>();
    total->name = name;
    total->accountID = accountID;
    total->expense = expense;
    total->isTotalRow = true;
    for (qsizetype column = 0; column < columnCount; ++column) {
        std::optional<ORVReportAmount> sum;
        for (const RowRef& row : rows) {
            // A row with fewer cells yields a null cell here and is passed over.
            const CellRef cell = row->intervalSummaries().value(column);
            if (cell)
                sum = orvCategoryIntervalAdd(orvCategoryIntervalAdd(sum ? sum : categoryIntervalZero, cell->amount), cell->childrenAmount);
        }
        auto cell = std::make_shared<Cell>();
        // The whole sum goes into the own amount and the children amount stays none. If no row had
        // a cell in this column, the sum is none, not zero.
        cell->amount = sum;
        cell->isTotalCell = true;
        total->addIntervalSummariesObject(cell);
    }
    return total;
}

// Adds the totals, never subtracts them, because spending is already negative: expenses of -300
// and income of 500 give 200. An unavailable figure on either side makes that column's net
// unavailable.
ORVCategoryIntervalSpendingRun::RowRef ORVCategoryIntervalSpendingRun::makeNetRow(const RowRef& totalExpenses, const RowRef& totalIncome,
                                                                                  qsizetype columnCount)
{
    auto net = std::make_shared<Row>();
    net->name = QCoreApplication::translate("ORVCategoryIntervalSpendingReport", "NET");
    net->accountID = ORVCategoryIntervalNetID;
    net->expense = true;
    net->isTotalRow = true;
    for (qsizetype column = 0; column < columnCount; ++column) {
        std::optional<ORVReportAmount> sum = categoryIntervalZero;
        for (const RowRef& total : {totalExpenses, totalIncome}) {
            if (const CellRef cell = total->intervalSummaries().value(column)) {
                sum = orvCategoryIntervalAdd(sum, cell->amount);
                sum = orvCategoryIntervalAdd(sum, cell->childrenAmount);
            }
        }
        auto cell = std::make_shared<Cell>();
        cell->amount = sum;
        cell->isTotalCell = true;
        net->addIntervalSummariesObject(cell);
    }
    return net;
}

// Must run once per collection: the rows are shared despite the const reference, and a second run
// would append another total cell to each.
ORVCategoryIntervalSpendingResults ORVCategoryIntervalSpendingRun::formResults(const ORVCategoryIntervalSpendingRows& collected,
                                                                               const std::shared_ptr<ORVFNumberFormatter>& formatter)
{
    RowList expense;
    RowList income;
    for (const QString& key : collected.keys) {
        const RowRef row = collected.rowsByKey.value(key);
        // The row's total cell: the sums of its interval cells, last.
        std::optional<ORVReportAmount> amount;
        std::optional<ORVReportAmount> childrenAmount;
        // Own and children amounts are summed apart, so the total cell can switch between expanded
        // and collapsed figures like the interval cells.
        for (const CellRef& cell : row->intervalSummaries()) {
            amount = orvCategoryIntervalAdd(amount, cell->amount);
            childrenAmount = orvCategoryIntervalAdd(childrenAmount, cell->childrenAmount);
        }
        auto total = std::make_shared<Cell>();
        total->amount = amount;
        total->childrenAmount = childrenAmount;
        row->addIntervalSummariesObject(total);
        categoryIntervalSetFormatter(row, formatter);
        // Only rows without a parent enter the section lists; the others are reached through their
        // parent's children.
        if (row->parentAccountID.isNull())
            (row->expense ? expense : income).append(row);
    }
    ORVCategoryIntervalSpendingResults results;
    // The sections' top-level rows in display order (by name); the page expands them.
    const auto byName = [](RowList rows) {
        std::stable_sort(rows.begin(), rows.end(), [](const RowRef& left, const RowRef& right) { return left->name < right->name; });
        return rows;
    };
    // Sorting covers the top level only; child rows keep the order in which they were attached.
    results.topLevelExpenseAccounts = byName(filterOutEmptyAccounts(expense));
    results.topLevelIncomeAccounts = byName(filterOutEmptyAccounts(income));

    // Any row with cells can supply the titles, so the first expense row is tried, then the first
    // income row. Two intervals give three titles, the last being "TOTAL", and a column count of
    // 3. With neither row, the count stays 1 and the total rows still get one cell.
    const RowRef titled =
        !results.topLevelExpenseAccounts.isEmpty() && !results.topLevelExpenseAccounts.first()->intervalSummaries().isEmpty()
        ? results.topLevelExpenseAccounts.first()
        : (!results.topLevelIncomeAccounts.isEmpty() ? results.topLevelIncomeAccounts.first() : nullptr);
    if (titled && !titled->intervalSummaries().isEmpty()) {
        for (const CellRef& cell : titled->intervalSummaries())
            results.columnTitles.append(cell->intervalTitle());
        results.columnCount = titled->intervalSummaries().size();
    }
    const auto text = [](const char* source) { return QCoreApplication::translate("ORVCategoryIntervalSpendingReport", source); };
    results.totalExpenses = makeTotalRow(text("TOTAL EXPENSES"), ORVCategoryIntervalTotalExpensesID, true, results.topLevelExpenseAccounts,
                                         results.columnCount);
    results.totalIncome =
        makeTotalRow(text("TOTAL INCOME"), ORVCategoryIntervalTotalIncomeID, false, results.topLevelIncomeAccounts, results.columnCount);
    // Reads the cells of both total rows, so it has to follow them.
    results.totalNet = makeNetRow(results.totalExpenses, results.totalIncome, results.columnCount);
    for (const RowRef& row : {results.totalExpenses, results.totalIncome, results.totalNet})
        categoryIntervalSetFormatter(row, formatter);
    // A total row must close each list, since the page count is read from the last row. The net
    // row is printed with the expenses only.
    results.printExpenseContainers =
        containersForAccountSummaries(results.topLevelExpenseAccounts + RowList{results.totalExpenses, results.totalNet}, printColumnCount);
    results.printIncomeContainers =
        containersForAccountSummaries(results.topLevelIncomeAccounts + RowList{results.totalIncome}, printColumnCount);
    return results;
}

// ---- Consumer ----

void ORVCategoryIntervalSpendingRun::categoryIntervalSpendingOperationWillStart(
    ORVCategoryIntervalSpendingOperation*, const orv::Date& startDate, const orv::Date& endDate, bool comparison,
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // Kept until the finish: a run that does not finish changes no period on the page.
    collect([&](ORVCategoryIntervalSpendingRows& rows) {
        // A comparison pass records its dates and nothing else, so the main pass's period and
        // currency stay in place.
        if (comparison) {
            rows.comparisonStart = startDate;
            rows.comparisonEnd = endDate;
            return;
        }
        rows.start = startDate;
        rows.end = endDate;
        rows.currency = currencyInfo;
    });
    // Without a currency there is no formatter, and the cells fall back to plain text.
    if (!comparison)
        m_cellFormatter = currencyInfo ? currencyInfo->formatter() : nullptr;
}

void ORVCategoryIntervalSpendingRun::categoryIntervalSpendingOperationWillProcessAccount(ORVCategoryIntervalSpendingOperation*,
                                                                                         const QString& accountID, const QString& name,
                                                                                         bool expense)
{
    collect([&](ORVCategoryIntervalSpendingRows& rows) {
        const QString key = orvCategoryIntervalRowKey(accountID, expense);
        // The first announcement wins: a row that already exists, perhaps as a placeholder parent,
        // keeps its side and name here. An announced category that never receives a cell ends with
        // no total and is filtered out unless a child is kept.
        if (rows.rowsByKey.contains(key))
            return;
        const RowRef row = categoryIntervalRowForKey(rows, key, accountID);
        row->expense = expense;
        row->name = orvCategoryIntervalRowName(name, expense);
    });
}

void ORVCategoryIntervalSpendingRun::categoryIntervalSpendingOperationProcessDestinationAccount(
    ORVCategoryIntervalSpendingOperation*, const QString& accountID, const QString& name, const orv::Date& from, const orv::Date& to,
    const std::optional<ORVReportAmount>& amount, const QString& parentAccountID, const ORVReportAmount& childrenTotal, bool expense,
    bool comparison)
{
    collect([&](ORVCategoryIntervalSpendingRows& rows) {
        const QString key = orvCategoryIntervalRowKey(accountID, expense);
        const RowRef row = categoryIntervalRowForKey(rows, key, accountID);
        // A row is delivered once per interval, so linking only on a change keeps it from entering
        // its parent's children twice. When the parent does change, the row leaves the old list
        // first, so it hangs under one parent at a time.
        if (row->parentAccountID != parentAccountID) {
            if (!row->parentAccountID.isNull())
                if (const RowRef old = rows.rowsByKey.value(row->parentAccountID))
                    old->children.removeAll(row);
            row->parentAccountID = parentAccountID;
            // The parent's id serves as its key, so a placeholder made here is the same row that
            // the parent's own delivery finds later.
            if (!parentAccountID.isNull())
                categoryIntervalRowForKey(rows, parentAccountID, parentAccountID)->children.append(row);
        }
        auto cell = std::make_shared<Cell>();
        cell->startDate = from;
        cell->endDate = to;
        // An interval without line items becomes a zero, while an unavailable amount stays
        // unavailable.
        cell->amount = amount ? categoryIntervalNegated(*amount) : categoryIntervalZero;
        cell->childrenAmount = categoryIntervalNegated(childrenTotal);
        row->addIntervalSummariesObject(cell);
        // An uncategorised row has no id to look up, so it is never expanded here.
        if (!row->accountID.isNull() && expandedAccountIDs.contains(row->accountID))
            row->setShowChildren(true);
        row->name = orvCategoryIntervalRowName(name, expense);
        // A comparison delivery may rename the row but must not move it to the other section.
        if (!comparison)
            row->expense = expense;
    });
}

void ORVCategoryIntervalSpendingRun::categoryIntervalSpendingOperationDidFinishProcessing(ORVCategoryIntervalSpendingOperation*,
                                                                                          bool finished)
{
    if (!finished)
        return;
    // The results are formed here, before publishing, so the main thread only receives finished
    // rows.
    const ORVCategoryIntervalSpendingRows collected = take();
    const ORVCategoryIntervalSpendingResults results = formResults(collected, m_cellFormatter);
    // The lambda holds its own copies, because the locals are gone once this method returns. The
    // periods are reported before the results, the comparison one with the main pass's currency,
    // and each is skipped if a date or the sink is missing.
    publish([this, collected, results] {
        if (didBegin && collected.start && collected.end)
            didBegin(*collected.start, *collected.end, false, collected.currency);
        if (didBegin && collected.comparisonStart && collected.comparisonEnd)
            didBegin(*collected.comparisonStart, *collected.comparisonEnd, true, collected.currency);
        if (didFinish)
            didFinish(results);
    });
}
