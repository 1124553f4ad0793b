#pragma once
// The source list's action names: the commands of its settings pane, its rows, the workspace's
// panes and their bars, as they travel the action chain. Buttons, handlers and tests name them
// through these constants.
#include "Shell/ORVShellActions.h"

#include <QMetaType>
#include <QString>

#include <memory>
#include <vector>

class ORVDocumentSourceListNode;

namespace ORVSourceListActions {
// Opens or closes the settings pane at the sidebar's foot.
inline const QString toggleSettingsView = QStringLiteral("toggleSettingsView");
// The pane's six buttons; each asks the window for a settings page, then closes the pane.
inline const QString showPrimaryAccountSettings = QStringLiteral("showPrimaryAccountSettings");
inline const QString showCategorySettings = QStringLiteral("showCategorySettings");
inline const QString showCurrencySettings = QStringLiteral("showCurrencySettings");
inline const QString showSecuritySettings = QStringLiteral("showSecuritySettings");
inline const QString showTagSettings = QStringLiteral("showTagSettings");
inline const QString showTransactionTemplateSettings = QStringLiteral("showTransactionTemplateSettings");
// What the six send on to the window, which answers them.
inline const QString& showPrimaryAccountSettingsDisplayableItem = ORVShellActions::showPrimaryAccountSettingsDisplayableItem;
inline const QString& showCategorySettingsDisplayableItem = ORVShellActions::showCategorySettingsDisplayableItem;
inline const QString& showCurrencySettingsDisplayableItem = ORVShellActions::showCurrencySettingsDisplayableItem;
inline const QString& showSecuritySettingsDisplayableItem = ORVShellActions::showSecuritySettingsDisplayableItem;
inline const QString& showTagSettingsDisplayableItem = ORVShellActions::showTagSettingsDisplayableItem;
inline const QString& showTransactionTemplateSettingsDisplayableItem = ORVShellActions::showTransactionTemplateSettingsDisplayableItem;
// The editor popover of the row the context menu was opened on.
inline const QString showInspector = QStringLiteral("showInspector");
// The panes of the workspace.
inline const QString navigateForward = QStringLiteral("navigateForward:");
inline const QString navigateBackward = QStringLiteral("navigateBackward:");
inline const QString pruneNavigationHistory = QStringLiteral("pruneNavigationHistory:");
inline const QString removeItemPresenter = QStringLiteral("removeItemPresenter:");
inline const QString openChildWindow = QStringLiteral("openChildWindow:");
// Sent by a pane's source-list button (the main view answers it while the sidebar is collapsed).
inline const QString showSourceListInPopover = QStringLiteral("showSourceListInPopover:");
// The main view's sidebar toggle ("Show Sidebar" / "Hide Sidebar") and the editor of the shown item.
inline const QString& toggleSidebar = ORVShellActions::toggleSidebar;
inline const QString showDisplayableItemEditor = QStringLiteral("showDisplayableItemEditor:");
// The sidebar's context menu (besides the inspector).
inline const QString openChildWindowForDisplayableItems = QStringLiteral("openChildWindowForDisplayableItemsTakenFromSender:");
inline const QString makeNewEnclosingGroup = QStringLiteral("makeNewEnclosingGroupForNodesTakenFromSender:");
inline const QString deleteItemForNodes = QStringLiteral("deleteItemForNodesTakenFromSender:");
inline const QString duplicateItemForNode = QStringLiteral("duplicateItemForNodeTakenFromSender:");
inline const QString refreshAccountsForNodes = QStringLiteral("refreshAccountsForNodesTakenFromSender:");
// The rows whose accounts it downloads (none: nothing to download).
struct RefreshAccountsForNodesCommand {
    std::vector<std::shared_ptr<ORVDocumentSourceListNode>> nodes;
};
inline const QString selectWebsiteForURL = QStringLiteral("selectWebsiteForURLTakenFromSender:");
inline const QString setActiveBudget = QStringLiteral("setActiveBudgetTakenFromSender:");
// A row's status badge, for senders outside the rows (it only notes the sender in the log; the rows'
// badges ask the chain for the account's connection status instead).
inline const QString resolveAccountStatus = QStringLiteral("resolveAccountStatus:");
} // namespace ORVSourceListActions

Q_DECLARE_METATYPE(ORVSourceListActions::RefreshAccountsForNodesCommand)
