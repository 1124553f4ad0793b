#pragma once
// Action names of the source list's panes and workspace, for menus, bar controls, handlers and tests.
#include <QString>

namespace ORVSourceListActions {
inline const QString navigateForward = QStringLiteral("navigateForward:");
inline const QString navigateBackward = QStringLiteral("navigateBackward:");
inline const QString pruneNavigationHistory = QStringLiteral("pruneNavigationHistory:");
inline const QString removeItemPresenter = QStringLiteral("removeItemPresenter:");
inline const QString openChildWindow = QStringLiteral("openChildWindow:");
// Sent by a pane's source-list button (the main view answers it while the sidebar is collapsed).
inline const QString showSourceListInPopover = QStringLiteral("showSourceListInPopover:");
} // namespace ORVSourceListActions
