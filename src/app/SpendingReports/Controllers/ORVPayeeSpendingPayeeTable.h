#pragma once
// The payee table both payee pages show: the published payee rows in their order, the totals over
// them, the column the rows are sorted by, and what the layout and the export read of them. The
// payee report compares titles ignoring case, the payee details report plainly. Main thread.
#include "SpendingReports/Presenters/ORVCategorySpendingRowOrder.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingRowOrder.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingRun.h"

#include "Layout/Binders/ORVCLayoutOwnerBindings.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/KeyValueCoding.h"

#include <QStringList>
#include <QVariant>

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

    // The keys of the rows, totals and sort flags, added to the page's binding table as its layout
    // names them: the rows under `rowsKey` ("payees"), "totalAmountText", "payeesSortedByTitle", ...
    // The page answers `payeeTable()` and `calculateComparisonAmounts()`.
    template <class Page>
    static void insertBindings(ORVCLayoutOwnerBindings<Page>& bindings, const QString& rowsKey);
    // The total whose availability the page tells: the report's, with the comparison's when it compares.
    ORVReportAmount shownTotal(bool calculateComparisonAmounts) const;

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

template <class Page>
void ORVPayeeSpendingPayeeTable::insertBindings(ORVCLayoutOwnerBindings<Page>& bindings, const QString& rowsKey)
{
    const auto table = [](const Page& page) -> const ORVPayeeSpendingPayeeTable& { return page.payeeTable(); };
    bindings.insert(rowsKey, [table](const Page& page) { return orv::variantListFromObjects(table(page).rows()); });
    bindings.insert(QStringLiteral("hasPayees"), [table](const Page& page) { return !table(page).rows().isEmpty(); });
    bindings.insert(QStringLiteral("totalAmountText"),
                    [table](const Page& page) { return table(page).textForTotal(table(page).totalAmount()); });
    bindings.insert(QStringLiteral("comparisonTotalAmountText"),
                    [table](const Page& page) { return table(page).textForTotal(table(page).comparisonTotalAmount()); });
    bindings.insert(QStringLiteral("totalCountText"), [table](const Page& page) { return QString::number(table(page).totalCount()); });
    bindings.insert(QStringLiteral("comparisonTotalCountText"),
                    [table](const Page& page) { return QString::number(table(page).comparisonTotalCount()); });
    bindings.insert(QStringLiteral("hasUnavailableAmounts"),
                    [table](const Page& page) { return !table(page).shownTotal(page.calculateComparisonAmounts()).isAvailable(); });
    bindings.insert(QStringLiteral("unavailableReason"), [table](const Page& page) {
        const QString reason = table(page).shownTotal(page.calculateComparisonAmounts()).unavailableReason();
        return reason.isEmpty() ? QVariant() : QVariant(reason);
    });
    bindings.insert(QStringLiteral("payeesSortedAscending"), [table](const Page& page) { return table(page).sortDescriptor().ascending; });
    for (const auto& [suffix, sortKey] :
         {std::pair{"ByTitle", "title"}, std::pair{"ByAmount", "amount"}, std::pair{"ByCount", "count"},
          std::pair{"ByComparisonCount", "comparisonCount"}, std::pair{"ByComparisonAmount", "comparisonAmount"}})
        bindings.insert(QLatin1String("payeesSorted") + QLatin1String(suffix),
                        [table, sortKey](const Page& page) { return table(page).sortDescriptor().key == QLatin1String(sortKey); });
}
