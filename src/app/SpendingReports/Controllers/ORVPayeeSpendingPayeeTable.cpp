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

std::optional<QVariant> ORVPayeeSpendingPayeeTable::valueForKey(const QString& key, const QString& rowsKey,
                                                                bool calculateComparisonAmounts) const
{
    if (key == rowsKey)
        return QVariant(orv::variantListFromObjects(m_rows));
    if (key == QLatin1String("hasPayees"))
        return QVariant(!m_rows.isEmpty());
    if (key == QLatin1String("totalAmountText"))
        return QVariant(textForTotal(totalAmount()));
    if (key == QLatin1String("comparisonTotalAmountText"))
        return QVariant(textForTotal(comparisonTotalAmount()));
    if (key == QLatin1String("totalCountText"))
        return QVariant(QString::number(totalCount()));
    if (key == QLatin1String("comparisonTotalCountText"))
        return QVariant(QString::number(comparisonTotalCount()));
    if (key == QLatin1String("hasUnavailableAmounts") || key == QLatin1String("unavailableReason")) {
        const ORVReportAmount all =
            totalAmount().adding(calculateComparisonAmounts ? comparisonTotalAmount() : ORVReportAmount{orv::Decimal(), {}});
        if (key == QLatin1String("hasUnavailableAmounts"))
            return QVariant(!all.isAvailable());
        const QString reason = all.unavailableReason();
        return reason.isEmpty() ? QVariant() : QVariant(reason);
    }
    if (key == QLatin1String("payeesSortedAscending"))
        return QVariant(m_sort.ascending);
    for (const auto& [suffix, sortKey] :
         {std::pair{"ByTitle", "title"}, std::pair{"ByAmount", "amount"}, std::pair{"ByCount", "count"},
          std::pair{"ByComparisonCount", "comparisonCount"}, std::pair{"ByComparisonAmount", "comparisonAmount"}})
        if (key == QLatin1String("payeesSorted") + QLatin1String(suffix))
            return QVariant(m_sort.key == QLatin1String(sortKey));
    return std::nullopt;
}

void ORVPayeeSpendingPayeeTable::writePayeeSection(ORVFTabularDataWriter& writer, bool calculateComparisonAmounts,
                                                   const QString& shortDateRange, const QString& shortComparisonDateRange) const
{
    writer.writeColumnValue(payeeTableText("Payee"), 1);
    if (calculateComparisonAmounts) {
        writer.writeColumnValue(payeeTableText("Comparison Count"), 1);
        writer.writeColumnValue(shortComparisonDateRange, 1);
    }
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
