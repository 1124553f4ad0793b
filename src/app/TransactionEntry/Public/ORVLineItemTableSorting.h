#pragma once
// How a register orders its rows: a list of column codes (the first decides, later ones break
// ties) and one direction for all of them. A click on a column (or its sort command) changes the
// list by the toggle rule; owners save and restore the list through a two-key dictionary.
//
// Column codes: 1 date, 2 title (payee), 3 transaction type, 4 note, 5 balance, 6 deposit,
// 7 withdrawal, 8 category, 9 reconciled state, 10 exchange rate, 11 security, 12 foreign
// withdrawal, 13 foreign deposit, 14 shares, 15 price per share, 16 commission, 17 income,
// 18 transaction number.

#include "platform/store/SortDescriptor.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

enum ORVLineItemTableColumn : qint64 {
    ORVLineItemTableColumnDate = 1,
    ORVLineItemTableColumnTitle = 2,
    ORVLineItemTableColumnType = 3,
    ORVLineItemTableColumnNote = 4,
    ORVLineItemTableColumnBalance = 5,
    ORVLineItemTableColumnDeposit = 6,
    ORVLineItemTableColumnWithdrawal = 7,
    ORVLineItemTableColumnCategory = 8,
    ORVLineItemTableColumnReconciledState = 9,
    ORVLineItemTableColumnExchangeRate = 10,
    ORVLineItemTableColumnSecurity = 11,
    ORVLineItemTableColumnForeignWithdrawal = 12,
    ORVLineItemTableColumnForeignDeposit = 13,
    ORVLineItemTableColumnShares = 14,
    ORVLineItemTableColumnPricePerShare = 15,
    ORVLineItemTableColumnCommission = 16,
    ORVLineItemTableColumnIncome = 17,
    ORVLineItemTableColumnTransactionNumber = 18,
};

// Keys of the sorting-state dictionary.
inline const QString ORVLineItemTableSortingStateColumnsKey = QStringLiteral("SortingStateColumns");
inline const QString ORVLineItemTableSortingStateAscendingKey = QStringLiteral("SortingStateAscending");
// Images a sort command shows while its column sorts first.
inline const QString ORVLineItemTableSortAscendingImageName = QStringLiteral("chevron-small-up");
inline const QString ORVLineItemTableSortDescendingImageName = QStringLiteral("chevron-small-down");

class ORVLineItemTableSorting {
public:
    // A new register: newest first by date.
    ORVLineItemTableSorting() = default;
    ORVLineItemTableSorting(QList<qint64> columns, bool ascending) : m_columns(std::move(columns)), m_ascending(ascending) {}

    const QList<qint64>& sortedColumns() const { return m_columns; }
    bool sortedAscending() const { return m_ascending; }
    // The first column, or 0 without one.
    qint64 sortedColumn() const { return m_columns.isEmpty() ? 0 : m_columns.first(); }
    bool isSortedBy(qint64 column) const { return sortedColumn() == column; }

    // A click on the column: the first column flips the direction; another column moves to the
    // front keeping the others as tie-breakers (the list [1] when there is none); the date column
    // becomes the only one.
    ORVLineItemTableSorting toggled(qint64 column) const;

    // The descriptors of the list in order (date: three; others one; unknown codes none); the date
    // order when nothing was added.
    QList<orv::SortDescriptor> sortDescriptors() const { return sortDescriptorsFor(m_columns, m_ascending); }
    static QList<orv::SortDescriptor> sortDescriptorsFor(const QList<qint64>& columns, bool ascending);
    static QList<orv::SortDescriptor> dateSortDescriptors(bool ascending);

    // {"SortingStateColumns": [codes], "SortingStateAscending": bool}.
    QVariantMap sortingState() const;
    // None for a missing dictionary or one without "SortingStateColumns" (a missing direction
    // reads as descending).
    static std::optional<ORVLineItemTableSorting> fromSortingState(const QVariantMap& state);

    // The column a toggle command sorts by (0 for another action), and the reverse.
    static qint64 columnForToggleAction(const QString& action);
    static QString toggleActionForColumn(qint64 column);
    // The name of the sorted-by property of a column ("sortedByDate" …).
    static QString sortedByKeyForColumn(qint64 column);

    friend bool operator==(const ORVLineItemTableSorting&, const ORVLineItemTableSorting&) = default;

private:
    QList<qint64> m_columns;
    bool m_ascending = false;
};
