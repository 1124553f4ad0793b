#pragma once
// The action names of the dashboards.
#include "Reports/ORVReportsActions.h"
#include "Schedules/ORVSchedulesActions.h"
#include "Shell/ORVShellActions.h"

#include <QMetaType>
#include <QString>

namespace ORVDashboardsActions {
// ---- The overview's choices ----
// The period of the upcoming scheduled transactions, of the tag spending and of the recent
// investment change; the budget compared; the accounts of the figures ("Configure").
inline const QString& configureUpcomingReminders = ORVSchedulesActions::configureUpcomingReminders;
inline const QString configureTags = QStringLiteral("configureTags:");
inline const QString configureInvestments = QStringLiteral("configureInvestments:");
inline const QString chooseBudget = QStringLiteral("chooseBudget:");
inline const QString configureSummary = QStringLiteral("configureSummary:");

// ---- The overview's links ----
inline const QString showBudget = QStringLiteral("showBudget:");
inline const QString showPortfolio = QStringLiteral("showPortfolio:");
inline const QString showReminderDetails = QStringLiteral("showReminderDetails:");
inline const QString& showTagDetails = ORVReportsActions::showTagDetails;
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
// The savings screen's add button: one more account holding the goal.
inline const QString addHoldingAccount = QStringLiteral("addHoldingAccount:");
// The type screen's Continue: a configuration of the chosen type, then on to its setup.
inline const QString makeConfigurationAndContinue = QStringLiteral("makeConfigurationAndContinue:");
// The retirement screen's buttons to each person's benefits (the spouse's is off without one).
inline const QString showPersonBenefits = QStringLiteral("showPersonBenefits:");
inline const QString showSpouseBenefits = QStringLiteral("showSpouseBenefits:");

// ---- The goal setup assistant's actions, named by its action steps ----
// Goes on to the setup of the configuration's type, or to the type choice ("user-select").
inline const QString advanceToSpecificGoalSetup = QStringLiteral("advanceToSpecificGoalSetup:");
// Stores the goal in the assistant's context: "success", or the error shown and one step back.
inline const QString createOrUpdateGoalFromConfiguration = QStringLiteral("createOrUpdateGoalFromConfiguration:");
// The nested benefits assistant of the retirement goal's person, or of the spouse.
inline const QString runGoalPersonBenefitsSetup = QStringLiteral("runGoalPersonBenefitsSetup:");
inline const QString runGoalSpouseBenefitsSetup = QStringLiteral("runGoalSpouseBenefitsSetup:");
// ---- The watch list ----
// A group's disclosure (its represented object; Alt: every group of that list), a column's heading
// (its identifier: the rows' key), the grouping button, the day's button, the day's arrows, a
// holding's details and an account's register (the row's or group's represented object).
inline const QString& toggleSecurities = ORVReportsActions::toggleSecurities;
inline const QString& toggleSortSecurities = ORVReportsActions::toggleSortSecurities;
inline const QString& changeGrouping = ORVReportsActions::changeGrouping;
inline const QString showDatePicker = QStringLiteral("showDatePicker:");
inline const QString decrementDate = QStringLiteral("decrementDate:");
inline const QString incrementDate = QStringLiteral("incrementDate:");
inline const QString& showSecurityDetails = ORVReportsActions::showSecurityDetails;
inline const QString& showAccountDetails = ORVReportsActions::showAccountDetails;
// ---- The advisor ----
// "Reset Advisor" (after asking), a panel's "Not Now", and the panels' buttons (the panel's result
// is the sender's represented object); a popover button's account gets its register.
inline const QString resetAdvisor = QStringLiteral("resetAdvisor:");
inline const QString ignoreRecommendation = QStringLiteral("ignoreRecommendation:");
inline const QString reviewSpending = QStringLiteral("reviewSpending:");
inline const QString addSpendingAccount = QStringLiteral("addSpendingAccount:");
inline const QString addNewTransaction = QStringLiteral("addNewTransaction:");
inline const QString addNewTransactionToSelectedAccount = QStringLiteral("addNewTransactionToSelectedAccount:");
// What a button of the account popover carries: its account and the recommendation it answers.
struct AddNewTransactionToSelectedAccountCommand {
    QString accountID;
    QString recommendationID;
};
inline const QString categorizeTransactions = QStringLiteral("categorizeTransactions:");
inline const QString addBudget = QStringLiteral("addBudget:");
inline const QString& editBudget = ORVShellActions::editBudget;
} // namespace ORVDashboardsActions

Q_DECLARE_METATYPE(ORVDashboardsActions::AddNewTransactionToSelectedAccountCommand)
