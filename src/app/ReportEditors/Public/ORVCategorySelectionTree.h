#pragma once
// The tri-state category tree other modules build on: the node of one category or account with its
// selection rules (a tick pushes down the subtree unless Alt is held; a child's change turns its
// parent mixed or clear, and the change climbs), the titled group rows, and the item model that
// shows them in a tree view with checkable rows. The rules are described where the node is
// declared; the module's registration sets where Alt is read.
#include "ReportEditors/Presenters/ORVReportDestinationAccountSelectionSummary.h"
#include "ReportEditors/Presenters/ORVReportDestinationAccountsTreeModel.h"

using ORVCategorySelectionNode = ORVReportDestinationAccountSelectionSummary;
using ORVCategorySelectionSeparator = ORVReportDestinationAccountsSeparator;
using ORVCategorySelectionTreeModel = ORVReportDestinationAccountsTreeModel;
