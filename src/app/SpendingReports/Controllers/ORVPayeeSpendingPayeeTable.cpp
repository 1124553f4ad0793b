/*
 * Keeps a finished run's payee rows and totals, sorts the rows for display and turns amounts into
 * text for the layout and the export. takeResults stores the results, prepares the formatter and
 * sorts; toggleSort reorders the shown list and leaves the stored results alone. The totals arrive
 * with the results and are not summed here, so a new order does not affect them. The table
 * notifies nobody: after either change the page has to announce the values named by rowKeys or
 * sortKeys.
 */
#include "SpendingReports/Controllers/ORVPayeeSpendingPayeeTable.h"

#include "SpendingReports/Controllers/ORVSpendingReportPageSupport.h"
#include "SpendingReports/Presenters/ORVCategorySpendingReportPageReads.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"

#include <QCoreApplication>

namespace {

QString payeeTableText(const char* text)
{
    return QCoreApplication::translate("ORVPayeeSpendingReportViewController", text);
}

} // namespace

void ORVPayeeSpendingPayeeTable::takeResults(const ORVPayeeSpendingResults& results,
                                             const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    m_results = results;
    m_formatter = ORVCategorySpendingReportPageReads::amountFormatter(currency);
    // The rows are shared objects and m_rows is filled from the same pointers, so one pass gives
    // the formatter to the stored and the shown list alike.
    for (const auto& row : m_results.rows)
        row->amountFormatter = m_formatter;
    m_rows = ORVPayeeSpendingRowOrder::sortedPayees(m_results.rows, m_sort, m_titles);
}

void ORVPayeeSpendingPayeeTable::toggleSort(const QString& key)
{
    if (key.isEmpty())
        return;
    m_sort = m_sort.toggled(key);
    m_rows = ORVPayeeSpendingRowOrder::sortedPayees(m_rows, m_sort, m_titles);
}

// The page chooses the key its rows are bound under, so the list names both "payees" and
// "payeeDetails" to serve either page.
QStringList ORVPayeeSpendingPayeeTable::rowKeys()
{
    return {QStringLiteral("payees"),
            QStringLiteral("payeeDetails"),
            QStringLiteral("hasPayees"),
            QStringLiteral("totalAmountText"),
            QStringLiteral("comparisonTotalAmountText"),
            QStringLiteral("totalCountText"),
            QStringLiteral("comparisonTotalCountText"),
            QStringLiteral("hasUnavailableAmounts"),
            QStringLiteral("unavailableReason")};
}

// The key of the rows is left out because it differs by page. The caller adds it; without it the
// sort flags would change while the layout kept the old order.
QStringList ORVPayeeSpendingPayeeTable::sortKeys()
{
    return {QStringLiteral("payeesSortedAscending"),         QStringLiteral("payeesSortedByTitle"),
            QStringLiteral("payeesSortedByAmount"),          QStringLiteral("payeesSortedByCount"),
            QStringLiteral("payeesSortedByComparisonCount"), QStringLiteral("payeesSortedByComparisonAmount")};
}

QString ORVPayeeSpendingPayeeTable::textForTotal(const ORVReportAmount& total) const
{
    return total.isAvailable() ? orvCategorySpendingReportAmountText(total.amount, m_formatter)
                               : orvCategorySpendingReportUnavailableText();
}

ORVReportAmount ORVPayeeSpendingPayeeTable::shownTotal(bool calculateComparisonAmounts) const
{
    // Without a comparison an available zero is added, so an unavailable comparison total cannot
    // mark a report that does not show it.
    return totalAmount().adding(calculateComparisonAmounts ? comparisonTotalAmount() : ORVReportAmount{orv::Decimal(), {}});
}

void ORVPayeeSpendingPayeeTable::writePayeeSection(ORVFTabularDataWriter& writer, bool calculateComparisonAmounts,
                                                   const QString& shortDateRange, const QString& shortComparisonDateRange) const
{
    writer.writeColumnValue(payeeTableText("Payee"), 1);
    if (calculateComparisonAmounts) {
        writer.writeColumnValue(payeeTableText("Comparison Count"), 1);
        writer.writeColumnValue(shortComparisonDateRange, 1);
    }
    // The heading and the rows must keep the same column order and the same condition: five
    // columns with a comparison, three without. Each payee starts its own line, so an empty table
    // gives just the heading, and two payees give three lines.
    writer.writeColumnValue(payeeTableText("Count"), 1);
    writer.writeColumnValue(shortDateRange, 1);
    for (const auto& row : m_rows) {
        writer.writeNewRow(1);
        writer.writeColumnValue(row->title, 1);
        if (calculateComparisonAmounts) {
            writer.writeColumnValue(QString::number(row->comparisonCount), 1);
            writer.writeColumnValue(textForTotal(row->comparisonAmount), 1);
        }
        writer.writeColumnValue(QString::number(row->count), 1);
        writer.writeColumnValue(textForTotal(row->amount), 1);
    }
}
