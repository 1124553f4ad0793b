#pragma once
// The row order of the category transaction tables: a list of up to three keys ("date",
// "checkNumber", "title", "note", "primaryAccountName", "amount") with their directions, shared by
// both tables. A click on a column header puts its key first: the same key again (or "title"
// while sorted by check number) reverses it, another key starts ascending; "title" brings check
// number before it and note after the rest, so payees sort by check number first.
#include "SpendingReports/Presenters/ORVCategoryTransactionReportRows.h"

#include <QList>
#include <QString>

struct ORVCategoryTransactionSortDescriptor {
    QString key;
    bool ascending = true;
    bool operator==(const ORVCategoryTransactionSortDescriptor&) const = default;
};

namespace ORVCategoryTransactionRowOrder {

using Descriptors = QList<ORVCategoryTransactionSortDescriptor>;

// The order after a click on the column of `identifier`.
Descriptors toggled(const Descriptors& current, const QString& identifier);
// The rows in the order (a stable sort; a missing value comes before any value).
void sortRows(QList<ORVCategoryTransactionReportLineItemSummary::Ref>& rows, const Descriptors& descriptors);

} // namespace ORVCategoryTransactionRowOrder
