#pragma once
// The action names of the budgets.
#include "ReportEditors/ORVReportEditorsActions.h"
#include "Reports/ORVReportsActions.h"
#include "Shell/ORVShellActions.h"

#include <QString>

namespace ORVBudgetsActions {
// ---- The budget page ----
// A row's disclosure (its represented object is the row); with Alt every top-level row.
inline const QString& toggleSubAccounts = ORVReportsActions::toggleSubAccounts;
// The period arrows and the period menu.
inline const QString& incrementReportPeriod = ORVReportEditorsActions::incrementReportPeriod;
inline const QString& decrementReportPeriod = ORVReportEditorsActions::decrementReportPeriod;
inline const QString showPeriodMenu = QStringLiteral("showPeriodMenu:");
// A category row opens that category's details on the same period.
inline const QString showDestinationBudgetDetails = QStringLiteral("showDestinationBudgetDetails:");
// A line of an envelope's history opens its transaction in the account's register.
inline const QString showLineItemAccountDetails = QStringLiteral("showLineItemAccountDetails:");
// A category's budgeted amount opens its budget item editor; an envelope amount the envelope editor.
inline const QString showBudgetItemEditor = QStringLiteral("showBudgetItemEditor:");
inline const QString showBudgetItemEnvelopeEditor = QStringLiteral("showBudgetItemEnvelopeEditor:");
// A bill opens the scheduled transactions.
inline const QString showScheduledTransaction = QStringLiteral("showScheduledTransaction:");

// ---- The page's bar ----
// Export saves the rows; Edit Budget runs the budget assistant on the budget; the envelope ones move
// and adjust cash and fill the envelopes from income.
inline const QString& exportData = ORVShellActions::exportData;
inline const QString& editBudget = ORVShellActions::editBudget;
inline const QString moveEnvelopeCash = QStringLiteral("moveEnvelopeCash:");
inline const QString adjustEnvelopeCash = QStringLiteral("adjustEnvelopeCash:");
inline const QString fillEnvelopes = QStringLiteral("fillEnvelopes:");

// ---- The budget assistant's action steps ----
inline const QString checkEditingExistingBudget = QStringLiteral("checkEditingExistingBudget:");
inline const QString checkForCashFlow = QStringLiteral("checkForCashFlow:");
// The source accounts' button: writes the choice and goes on.
inline const QString setupIncome = QStringLiteral("setupIncome:");
// The categories' button: writes the choice and goes on.
inline const QString doneWithCategories = QStringLiteral("doneWithCategories:");
// The income choices: scheduled income (salary, bonus, other regular income) or unscheduled income.
inline const QString salaryPressed = QStringLiteral("salaryPressed:");
inline const QString bonusPressed = QStringLiteral("bonusPressed:");
inline const QString miscSheduledIncomePressed = QStringLiteral("miscSheduledIncomePressed:");
inline const QString monthlyIncomePressed = QStringLiteral("monthlyIncomePressed:");
// The expense choices: a bill or an unscheduled expense.
inline const QString monthlyBillPressed = QStringLiteral("monthlyBillPressed:");
inline const QString monthlyExpensePressed = QStringLiteral("monthlyExpensePressed:");
// The envelope introduction's button.
inline const QString setupEnvelopes = QStringLiteral("setupEnvelopes:");
// The envelope cash step's Done.
inline const QString doneWithEnvelopes = QStringLiteral("doneWithEnvelopes:");
// The unscheduled detail's Done.
inline const QString commitChanges = QStringLiteral("commitChanges:");

// ---- Filling the envelopes ----
// Pours the income envelopes' cash into the goals and envelopes; Done writes the distribution.
inline const QString distributeCash = QStringLiteral("distributeCash:");
inline const QString processCashFlows = QStringLiteral("processCashFlows:");
} // namespace ORVBudgetsActions
