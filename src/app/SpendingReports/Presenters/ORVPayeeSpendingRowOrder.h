#pragma once
// The order of the payee pages' rows: payee rows by "title" (or "name", the same), "amount",
// "comparisonAmount", "count" or "comparisonCount", and the payee-by-category report's category
// rows by "name", "amount", "comparisonAmount", "count" or "comparisonCount". Titles and names
// compare either ignoring case (equal ones then in their case-sensitive order) or plainly, as the
// page asks; unavailable amounts come before every figure. Stable sorts.
#include "SpendingReports/Presenters/ORVCategorySpendingRowOrder.h"
#include "SpendingReports/Presenters/ORVPayeeCategorySpendingRows.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingRows.h"

namespace ORVPayeeSpendingRowOrder {

enum class TitleComparison {
    IgnoringCase,
    Plain
};

QList<ORVPayeeSpendingReportSummary::Ref> sortedPayees(const QList<ORVPayeeSpendingReportSummary::Ref>& payees,
                                                       const ORVSpendingSortDescriptor& sort, TitleComparison titles);

// The categories sorted, and the payees of every category with the same order (names ignoring case).
QList<ORVPayeeCategorySpendingSummary::Ref> sortedCategories(const QList<ORVPayeeCategorySpendingSummary::Ref>& categories,
                                                             const ORVSpendingSortDescriptor& sort);

} // namespace ORVPayeeSpendingRowOrder
