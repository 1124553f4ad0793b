#pragma once
// The payee table both payee pages show: the published payee rows in their order, the totals over
// them, the column the rows are sorted by, and what the layout and the export read of them. The
// payee report compares titles ignoring case, the payee details report plainly. Main thread.
#include "SpendingReports/Presenters/ORVCategorySpendingRowOrder.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingRowOrder.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingRun.h"

#include <QStringList>
#include <QVariant>

#include "platform/Calendar.h"
#include "platform/Date.h"

#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVFTabularDataWriter;

class ORVPayeeSpendingPayeeTable {
public:
    using RowRef = ORVPayeeSpendingReportSummary::Ref;
    using TitleComparison = ORVPayeeSpendingRowOrder::TitleComparison;

    explicit ORVPayeeSpendingPayeeTable(TitleComparison titles) : m_titles(titles) {}

    // A finished run's rows and totals, sorted by the current column, amounts formatted in the
    // currency.
    void takeResults(const ORVPayeeSpendingResults& results, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
    // A click on a column: the current column again reverses the order, another sorts ascending.
    void toggleSort(const QString& key);
    // The keys a change of the rows or of the sort makes the layout read again.
    static QStringList rowKeys();
    static QStringList sortKeys();

    const QList<RowRef>& rows() const { return m_rows; }
    const ORVSpendingSortDescriptor& sortDescriptor() const { return m_sort; }
    const ORVReportAmount& totalAmount() const { return m_results.totalAmount; }
    const ORVReportAmount& comparisonTotalAmount() const { return m_results.comparisonTotalAmount; }
    quint64 totalCount() const { return m_results.totalCount; }
    quint64 comparisonTotalCount() const { return m_results.comparisonTotalCount; }
    QString textForTotal(const ORVReportAmount& total) const;

    // The value of a key of the rows, totals and sort flags (prefixed as the page's layout names
    // them: "payees", "totalAmountText", "payeesSortedByTitle", ...); none for another key.
    std::optional<QVariant> valueForKey(const QString& key, const QString& rowsKey, bool calculateComparisonAmounts) const;

    // The payee section: "Payee", with a comparison "Comparison Count" and the comparison period,
    // then "Count" and the report period; one line per row in the shown order.
    void writePayeeSection(ORVFTabularDataWriter& writer, bool calculateComparisonAmounts, const QString& shortDateRange,
                           const QString& shortComparisonDateRange) const;

private:
    TitleComparison m_titles;
    ORVSpendingSortDescriptor m_sort{QStringLiteral("title"), true};
    ORVPayeeSpendingResults m_results;
    QList<RowRef> m_rows;
    std::shared_ptr<ORVFNumberFormatter> m_formatter;
};
