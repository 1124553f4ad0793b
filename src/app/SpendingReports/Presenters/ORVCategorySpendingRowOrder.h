#pragma once
// The order of a spending report's category rows and payee rows: a key and a direction (the same
// key again reverses, another key sorts ascending), the visible rows of a tree (sorted, each
// expanded row followed by its sorted children one level deeper) and the sorted payees.
#include "SpendingReports/Presenters/ORVPayeeSpendingRows.h"

#include "Reports/Public/ORVCategorySpendingReportRows.h"

#include <QList>
#include <QString>

struct ORVSpendingSortDescriptor {
    QString key;
    bool ascending = false;
    bool operator==(const ORVSpendingSortDescriptor&) const = default;
    // The order after a click on the column of `clickedKey`.
    ORVSpendingSortDescriptor toggled(const QString& clickedKey) const { return {clickedKey, clickedKey == key ? !ascending : true}; }
};

namespace ORVCategorySpendingRowOrder {

using RowRef = ORVCategorySpendingReportDestinationAccountSummary::Ref;

// Category rows by "name" (locale-aware), "totalAmount" or "comparisonTotalAmount" (missing
// amounts first); the levels are set on the way (a row's tag rows one deeper than the row).
QList<RowRef> sortAndExpandAccounts(const QList<RowRef>& rows, const ORVSpendingSortDescriptor& sort, quint64 depth);

// Payee rows by "title" (case-sensitive, as the platform's default comparison), "amount",
// "comparisonAmount" (unavailable amounts first), "count" or "comparisonCount"; a stable sort.
QList<ORVCategorySpendingDetailsPayeeItem::Ref> sortedPayees(const QList<ORVCategorySpendingDetailsPayeeItem::Ref>& payees,
                                                             const ORVSpendingSortDescriptor& sort);

} // namespace ORVCategorySpendingRowOrder
