#pragma once
// The action names of the dashboards.
#include <QString>

namespace ORVDashboardsActions {
// ---- The overview's choices ----
// The period of the upcoming scheduled transactions, of the tag spending and of the recent
// investment change; the budget compared; the accounts of the figures ("Configure").
inline const QString configureUpcomingReminders = QStringLiteral("configureUpcomingReminders:");
inline const QString configureTags = QStringLiteral("configureTags:");
inline const QString configureInvestments = QStringLiteral("configureInvestments:");
inline const QString chooseBudget = QStringLiteral("chooseBudget:");
inline const QString configureSummary = QStringLiteral("configureSummary:");

// ---- The overview's links ----
inline const QString showBudget = QStringLiteral("showBudget:");
inline const QString showPortfolio = QStringLiteral("showPortfolio:");
inline const QString showReminderDetails = QStringLiteral("showReminderDetails:");
inline const QString showTagDetails = QStringLiteral("showTagDetails:");
inline const QString showTagReportDetails = QStringLiteral("showTagReportDetails:");
inline const QString showMonthIncomeDetails = QStringLiteral("showMonthIncomeDetails:");
inline const QString showMonthSpendingDetails = QStringLiteral("showMonthSpendingDetails:");
inline const QString showIncomeAndSpendingDetails = QStringLiteral("showIncomeAndSpendingDetails:");

// ---- The goals page ----
// A goal's row (its represented object) is edited or deleted; a new goal is made.
inline const QString editGoal = QStringLiteral("editGoal:");
inline const QString deleteGoal = QStringLiteral("deleteGoal:");
inline const QString makeNewDebugGoal = QStringLiteral("makeNewDebugGoal:");

// ---- The goal setup assistant ----
// A type's setup screen writes its plan and accounts and goes on.
inline const QString updateConfigurationAndContinue = QStringLiteral("updateConfigurationAndContinue:");
} // namespace ORVDashboardsActions
