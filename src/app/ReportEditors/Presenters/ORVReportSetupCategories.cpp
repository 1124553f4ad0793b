/*
 * Fills the assistant's category tree and tag rows, then gathers the ticked ids into the
 * destination and tag filters of the working data. Ticks live in the tree and the rows until a
 * write method is called, and each write replaces the earlier filter. Both filters treat no ticks
 * as no filter.
 */
#include "ReportEditors/Presenters/ORVReportSetupCategories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <QSet>

namespace ORVReportSetupCategories {

void fillDestinationTree(ORVReportDestinationAccountsTreeModel& tree, const std::shared_ptr<ORVCAccountingContext>& context)
{
    orvReportAppendDestinationGroups(tree, context);
}

void setAllTopLevelNodesSelected(ORVReportDestinationAccountsTreeModel& tree, bool selected)
{
    // Setting the top nodes is enough, since a node carries its tick down to its subtree.
    for (ORVReportDestinationAccountSelectionSummary* node : tree.topLevelNodes())
        node->setSelected(selected ? 1 : 0);
}

int numberOfSelectedNodes(const ORVReportDestinationAccountsTreeModel& tree)
{
    // The same call picks the nodes that writeDestinationAccounts writes, so the number shown
    // agrees with the nodes taken.
    return int(tree.allNodes(true).size());
}

void writeDestinationAccounts(const ORVReportDestinationAccountsTreeModel& tree, ORVReportConfigurationSessionData& data)
{
    QSet<QString> ticked;
    for (const ORVReportDestinationAccountSelectionSummary* node : tree.allNodes(true))
        ticked.insert(node->accountID());
    // No ticks give a default-made id set, so a filter from an earlier pass through the question
    // is dropped.
    if (data.destinationAccounts)
        data.destinationAccounts->setIncludedAccountIDs(ticked.isEmpty() ? ORVCAccountingReportIDSet() : ORVCAccountingReportIDSet(ticked));
}

QList<ORVReportTagSelectionSummary> tagRows(const std::shared_ptr<ORVCAccountingContext>& context)
{
    QList<ORVReportTagSelectionSummary> rows;
    if (!context)
        return rows;
    context->performBlockAndWait([&] {
        // The rows copy id and name, so they can be used after the block has ended.
        for (const auto& tag : orderedTags(*context))
            if (tag)
                rows.append({tag->uniqueID(), tag->name(), false});
    });
    return rows;
}

void writeTags(const QList<ORVReportTagSelectionSummary>& rows, ORVReportConfigurationSessionData& data)
{
    QSet<QString> ticked;
    for (const ORVReportTagSelectionSummary& row : rows)
        if (row.selected)
            ticked.insert(row.tagID);
    if (data.tagConfiguration)
        data.tagConfiguration->setIncludedTagIDs(ticked.isEmpty() ? ORVCAccountingReportIDSet() : ORVCAccountingReportIDSet(ticked));
}

void writeUncategorized(bool includeIncome, bool includeExpenses, ORVReportConfigurationSessionData& data)
{
    if (!data.destinationAccounts)
        return;
    // Both flags are written on each call, so a cleared box also undoes an earlier tick.
    data.destinationAccounts->setIncludeUncategorizedIncome(includeIncome);
    data.destinationAccounts->setIncludeUncategorizedExpense(includeExpenses);
}

} // namespace ORVReportSetupCategories
