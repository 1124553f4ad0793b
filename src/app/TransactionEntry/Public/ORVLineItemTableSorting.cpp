/*
 * Turns a register's column list and direction into sort descriptors, and carries the list through
 * clicks and saved state. A sorting value is never changed in place: a toggle returns a new one,
 * which the caller keeps and asks for its descriptors. Two tables work side by side: the column
 * table ties each code to its toggle action and its sorted-by key, and a switch ties codes to
 * descriptors. A new column code needs an entry in both. Date is in the table but not in the
 * switch, because it expands to several descriptors.
 */
#include "TransactionEntry/Public/ORVLineItemTableSorting.h"

#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Presenters/ORVLineItemExport.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"

namespace {

// The action is held by address and read at lookup time, so it must point to a string that
// outlives the table; the entries point to the named action constants.
struct ORVLineItemTableSortingColumnInfo {
    qint64 column;
    const QString* action;
    const char* sortedByKey;
};

const QList<ORVLineItemTableSortingColumnInfo>& ORVLineItemTableSortingColumns()
{
    namespace A = ORVTransactionEntryActions;
    // Built on the first call and shared afterwards. The lookups scan it from the top and stop at
    // the first match, so codes and actions must stay unique.
    static const QList<ORVLineItemTableSortingColumnInfo> columns = {
        {1, &A::toggleSortByDate, "sortedByDate"},
        {2, &A::toggleSortByTitle, "sortedByTitle"},
        {3, &A::toggleSortByType, "sortedByType"},
        {4, &A::toggleSortByNote, "sortedByNote"},
        {5, &A::toggleSortByBalance, "sortedByBalance"},
        {6, &A::toggleSortByDeposit, "sortedByDeposit"},
        {7, &A::toggleSortByWithdrawal, "sortedByWithdrawal"},
        {8, &A::toggleSortByCategory, "sortedByCategory"},
        {9, &A::toggleSortByReconciledState, "sortedByReconciledState"},
        {10, &A::toggleSortByExchangeRate, "sortedByExchangeRate"},
        {11, &A::toggleSortBySecurity, "sortedBySecurity"},
        {12, &A::toggleSortByForeignWidthdrawAmount, "sortedByForeignWidthdrawAmount"},
        {13, &A::toggleSortByForeignDepositAmount, "sortedByForeignDepositAmount"},
        {14, &A::toggleSortBySecurityShares, "sortedBySecurityShares"},
        {15, &A::toggleSortBySecurityPricePerShare, "sortedBySecurityPricePerShare"},
        {16, &A::toggleSortBySecurityCommission, "sortedBySecurityCommission"},
        {17, &A::toggleSortBySecurityIncome, "sortedBySecurityIncome"},
        {18, &A::toggleSortByTransactionNumber, "sortedByTransactionNumber"},
    };
    return columns;
}

// Gives the single descriptor of a column. Date (1) has no case here and would yield none, so
// callers must handle it before asking.
std::optional<orv::SortDescriptor> ORVLineItemTableSortingDescriptor(qint64 column, bool ascending)
{
    switch (column) {
    case 2:
        return sortDescriptorForTitleAscending(ascending);
    case 3:
        return sortDescriptorForTypeAscending(ascending);
    case 4:
        return sortDescriptorForNoteAscending(ascending);
    case 5:
        return sortDescriptorForBalanceAscending(ascending);
    case 6:
        return sortDescriptorForAccountAmountAscending(ascending);
    // Withdrawals are negative amounts: the largest withdrawal is the smallest amount.
    case 7:
        // Ascending therefore asks for descending amounts: -5 comes before -200, and positive
        // amounts come ahead of both.
        return sortDescriptorForAccountAmountAscending(!ascending);
    case 8:
        return sortDescriptorForCategoryAscending(ascending);
    case 9:
        return sortDescriptorForReconciledStateAscending(ascending);
    case 10:
        return sortDescriptorForExchangeRateAscending(ascending);
    case 11:
        return sortDescriptorForSecurityAscending(ascending);
    case 12:
        return ORVLineItemExport::sortDescriptorForForeignWidthdrawAmountAscending(ascending);
    case 13:
        return ORVLineItemExport::sortDescriptorForForeignDepositAmountAscending(ascending);
    case 14:
        return sortDescriptorForSecuritySharesAscending(ascending);
    case 15:
        return sortDescriptorForSecurityPricePerShareAscending(ascending);
    case 16:
        return sortDescriptorForSecurityCommissionAscending(ascending);
    case 17:
        return sortDescriptorForSecurityIncomeAscending(ascending);
    case 18:
        return sortDescriptorForTransactionNumberAscending(ascending);
    default:
        return std::nullopt;
    }
}

} // namespace

// From an empty list, toggling 2 gives [2, 1]; toggling 8 then gives [8, 2, 1], and toggling 2
// again gives [2, 8, 1]. The direction stays the same through all three, since it flips only when
// the column is already first.
ORVLineItemTableSorting ORVLineItemTableSorting::toggled(qint64 column) const
{
    if (column == sortedColumn())
        return ORVLineItemTableSorting(m_columns, !m_ascending);
    // An empty list already sorts by date, so date is written out here to remain the tie-breaker
    // behind the new column.
    QList<qint64> columns = m_columns.isEmpty() ? QList<qint64>{ORVLineItemTableColumnDate} : m_columns;
    if (column == ORVLineItemTableColumnDate)
        columns.clear();
    else
        columns.removeAll(column);
    // The code was removed from the list above, so moving it to the front leaves it there once.
    columns.prepend(column);
    return ORVLineItemTableSorting(columns, m_ascending);
}

// Descending flips each descriptor of the register order, not just the first, so ties are reversed
// too; one that was itself descending becomes ascending. The flipped copy is built from key and
// direction alone.
QList<orv::SortDescriptor> ORVLineItemTableSorting::dateSortDescriptors(bool ascending)
{
    QList<orv::SortDescriptor> descriptors;
    for (const orv::SortDescriptor& descriptor : orderedLineItemSortDescriptors())
        descriptors.append(ascending ? descriptor : orv::SortDescriptor(descriptor.key(), !descriptor.ascending()));
    return descriptors;
}

// The one direction applies to the whole list: [2, 1] descending gives title descending, then the
// date descriptors reversed.
QList<orv::SortDescriptor> ORVLineItemTableSorting::sortDescriptorsFor(const QList<qint64>& columns, bool ascending)
{
    QList<orv::SortDescriptor> descriptors;
    for (const qint64 column : columns) {
        if (column == ORVLineItemTableColumnDate)
            descriptors.append(dateSortDescriptors(ascending));
        else if (const auto descriptor = ORVLineItemTableSortingDescriptor(column, ascending))
            descriptors.append(*descriptor);
    }
    // Reached for an empty list and for one holding nothing but unknown codes, such as [99]. A
    // list like [2] gets no date descriptors added.
    if (descriptors.isEmpty())
        descriptors = dateSortDescriptors(ascending);
    return descriptors;
}

// The columns key is written even for an empty list, so a default sorting is restored as an equal
// value instead of being taken for missing state.
QVariantMap ORVLineItemTableSorting::sortingState() const
{
    QVariantList columns;
    for (const qint64 column : m_columns)
        columns.append(column);
    return {{ORVLineItemTableSortingStateColumnsKey, columns}, {ORVLineItemTableSortingStateAscendingKey, m_ascending}};
}

std::optional<ORVLineItemTableSorting> ORVLineItemTableSorting::fromSortingState(const QVariantMap& state)
{
    if (!state.contains(ORVLineItemTableSortingStateColumnsKey))
        return std::nullopt;
    QList<qint64> columns;
    // Codes are taken as stored, without a range or duplicate check. An entry that is not a number
    // becomes 0, which later adds no descriptor.
    for (const QVariant& column : state.value(ORVLineItemTableSortingStateColumnsKey).toList())
        columns.append(column.toLongLong());
    return ORVLineItemTableSorting(columns, state.value(ORVLineItemTableSortingStateAscendingKey).toBool());
}

qint64 ORVLineItemTableSorting::columnForToggleAction(const QString& action)
{
    for (const auto& info : ORVLineItemTableSortingColumns())
        if (*info.action == action)
            return info.column;
    // Test for 0 before passing the result to toggled: with an empty list 0 equals the sorted
    // column and would flip the direction, and otherwise it would be put at the front of the list.
    return 0;
}

QString ORVLineItemTableSorting::toggleActionForColumn(qint64 column)
{
    for (const auto& info : ORVLineItemTableSortingColumns())
        if (info.column == column)
            return *info.action;
    return {};
}

// Covers date as well, and gives an empty string for a code outside the table.
QString ORVLineItemTableSorting::sortedByKeyForColumn(qint64 column)
{
    for (const auto& info : ORVLineItemTableSortingColumns())
        if (info.column == column)
            return QString::fromLatin1(info.sortedByKey);
    return {};
}
