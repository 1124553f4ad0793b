#pragma once
// What the spending report pages share in their controllers: rows handed to a layout as objects,
// a category row with its descendants, a command's represented object and identifier, and a
// date in the short form the pages show.
#include "Reports/Public/ORVCategorySpendingReportRows.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Actions/ORVMCommand.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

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

} // namespace ORVSpendingReportPageSupport
