#pragma once
// What the report-setup assistant's categories, uncategorised and tags questions show and write.
// The categories question shows the categories pane's tree (the same nodes, groups and tri-state
// rules), every node starting unticked; only ticking chooses, so the ticked nodes become the
// report's only destinations (none ticked: the default destinations). The tags question lists
// the document's tags in the order the document keeps them; the ticked tags become the report's
// only tags (none ticked: every transaction). The uncategorised question writes both of its boxes
// into the destinations.
#include "ReportEditors/Presenters/ORVReportCheckableListModel.h"
#include "ReportEditors/Presenters/ORVReportConfigurationSessionData.h"
#include "ReportEditors/Presenters/ORVReportDestinationAccountsTreeModel.h"

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingContext;

namespace ORVReportSetupCategories {

using TagsModel = ORVReportRowsModel<ORVReportTagSelectionSummary>;

// The expense categories, the income categories and the transfer accounts under their group rows,
// every node unticked.
void fillDestinationTree(ORVReportDestinationAccountsTreeModel& tree, const std::shared_ptr<ORVCAccountingContext>& context);
// Every top-level node (group rows skipped) ticked with its subtree, or cleared.
void setAllTopLevelNodesSelected(ORVReportDestinationAccountsTreeModel& tree, bool selected);
// The number of ticked nodes at any depth (mixed ones do not count).
int numberOfSelectedNodes(const ORVReportDestinationAccountsTreeModel& tree);
// The ticked nodes' ids become the report's only destinations; none ticked leaves the default.
void writeDestinationAccounts(const ORVReportDestinationAccountsTreeModel& tree, ORVReportConfigurationSessionData& data);

// One unticked row per tag, in the document's order.
QList<ORVReportTagSelectionSummary> tagRows(const std::shared_ptr<ORVCAccountingContext>& context);
// The ticked tags become the report's only tags; none ticked is no tag restriction.
void writeTags(const QList<ORVReportTagSelectionSummary>& rows, ORVReportConfigurationSessionData& data);

// Whether uncategorised income and expenses count, written into the destinations.
void writeUncategorized(bool includeIncome, bool includeExpenses, ORVReportConfigurationSessionData& data);

} // namespace ORVReportSetupCategories
