#pragma once
// What the spending report pages share in their controllers: rows handed to a layout as objects,
// a category row with its descendants, a command's represented object and identifier, and a
// date in the short form the pages show, and the sort flags of an income and an expense table.
#include "Reports/Public/ORVCategorySpendingReportRows.h"
#include "SpendingReports/Presenters/ORVCategorySpendingRowOrder.h"

#include "Layout/Binders/ORVCLayoutOwnerBindings.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Actions/ORVMCommand.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <utility>

namespace ORVSpendingReportPageSupport {

// The row, then each of its descendants once, depth first.
inline void collectDescendants(const ORVCategorySpendingReportDestinationAccountSummary::Ref& row,
                               QList<ORVCategorySpendingReportDestinationAccountSummary::Ref>& into)
{
    if (!row || into.contains(row))
        return;
    into.append(row);
    for (const auto& child : row->children)
        collectDescendants(child, into);
}

template <typename T>
std::shared_ptr<T> objectOfCommand(const ORVMRepresentedObjectCommand& command)
{
    return std::dynamic_pointer_cast<T>(orv::objectFromVariant(command.representedObject));
}

inline QString identifierOfCommand(const ORVMRepresentedObjectCommand& command)
{
    return command.identifier;
}

inline QString dateText(const orv::Date& date)
{
    return ORVFDateFormatter::localizedStringFromDate(date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
}

// The sort flags of a page's income and expense tables ("incomeSortedByName",
// "expensesSortedAscending"), read from the page's two sort descriptors.
template <class Page>
void insertIncomeAndExpenseSortBindings(ORVCLayoutOwnerBindings<Page>& bindings, ORVSpendingSortDescriptor Page::*incomeSort,
                                        ORVSpendingSortDescriptor Page::*expenseSort)
{
    for (const auto& [side, member] :
         {std::pair{QStringLiteral("income"), incomeSort}, std::pair{QStringLiteral("expenses"), expenseSort}}) {
        bindings.insert(side + QStringLiteral("SortedAscending"), [member](const Page& page) { return (page.*member).ascending; });
        for (const auto& [suffix, sortKey] : {std::pair{"SortedByName", "name"}, std::pair{"SortedByAmount", "totalAmount"},
                                              std::pair{"SortedByComparisonAmount", "comparisonTotalAmount"}})
            bindings.insert(side + QLatin1String(suffix),
                            [member, sortKey](const Page& page) { return (page.*member).key == QLatin1String(sortKey); });
    }
}

} // namespace ORVSpendingReportPageSupport
