#pragma once
// The action names of the schedules: the views' actions and the actions the assistants' steps
// answer (named by the buttons of their screens and the "action" of their states files).
#include "Shell/ORVShellActions.h"
#include "TransactionEntry/ORVTransactionEntryActions.h"

#include <QMetaType>
#include <QString>

namespace ORVSchedulesActions {
// ---- The template table ----
// The column headers' sort toggles.
inline const QString& toggleSortByTitle = ORVTransactionEntryActions::toggleSortByTitle;
inline const QString& toggleSortByType = ORVTransactionEntryActions::toggleSortByType;
inline const QString& toggleSortByNote = ORVTransactionEntryActions::toggleSortByNote;
inline const QString& toggleSortByDeposit = ORVTransactionEntryActions::toggleSortByDeposit;
inline const QString& toggleSortByWithdrawal = ORVTransactionEntryActions::toggleSortByWithdrawal;
inline const QString& toggleSortByCategory = ORVTransactionEntryActions::toggleSortByCategory;
// The next date; only in the scheduled list.
inline const QString toggleSortByAction = QStringLiteral("toggleSortByAction:");
// A split row's toggle: its template's lines shown or hidden.
inline const QString& toggleSplit = ORVTransactionEntryActions::toggleSplit;
// A row's action button: the menu of its template's schedules and import rules.
inline const QString showActionMenu = QStringLiteral("showActionMenu:");
// The menu's items: add or edit the row's schedules, add or edit its import rules (each command
// carries the row object as its represented object).
inline const QString editSchedules = QStringLiteral("editSchedules:");
inline const QString editRules = QStringLiteral("editRules:");
inline const QString& deleteSelection = ORVShellActions::deleteSelection;
inline const QString& selectAll = ORVShellActions::selectAll;

// ---- The settings page ----
inline const QString showAllTransactionTemplates = QStringLiteral("showAllTransactionTemplates:");
inline const QString showImportRuleTemplates = QStringLiteral("showImportRuleTemplates:");
inline const QString showScheduledTransactionTemplates = QStringLiteral("showScheduledTransactionTemplates:");
inline const QString insertNewTransactionTemplate = QStringLiteral("insertNewTransactionTemplate:");
inline const QString& findInSelection = ORVShellActions::findInSelection;

// ---- The reminders assistant (confirm-reminders.states, confirm-reminders.screens) ----
inline const QString runFetchScheduledTransactions = QStringLiteral("runFetchScheduledTransactions:");
inline const QString postTransaction = QStringLiteral("postTransaction:");
inline const QString skipTransaction = QStringLiteral("skipTransaction:");
inline const QString printCheckForTranscation = QStringLiteral("printCheckForTranscation:");
inline const QString billPayTransaction = QStringLiteral("billPayTransaction:");
inline const QString& performDone = ORVShellActions::performDone;

// ---- The scheduled-transaction assistant (orv-budget-scheduled-transaction-detail) ----
// The detail screen's last button: write back, commit the schedules and end.
inline const QString doneWithTemplate = QStringLiteral("doneWithTemplate:");
// The schedules and line items screens' own Back.
inline const QString goBack = QStringLiteral("goBack:");

// ---- The calendar ----
// One month on, one month back.
inline const QString goForwardInTime = QStringLiteral("goForwardInTime:");
inline const QString goBackwardInTime = QStringLiteral("goBackwardInTime:");
// The accounts the calendar leaves out: the popover, a row's mark, mark all.
inline const QString configureCalendar = QStringLiteral("configureCalendar:");
inline const QString selectionChanged = QStringLiteral("selectionChanged:");
inline const QString toggleAll = QStringLiteral("toggleAll:");
// A row of a day's transactions opens its line item.
inline const QString& showLineItem = ORVTransactionEntryActions::showLineItem;
// The popover of the earliest day of the grid that shows reminders, as a click on that day's
// reminders opens it.
inline const QString showDueReminders = QStringLiteral("showDueReminders:");
// A reminder's row: its schedule on the settings page, and the actions on its occurrence (posting
// and skipping share the reminders assistant's names).
inline const QString showReminder = QStringLiteral("showReminder:");
inline const QString payOnline = QStringLiteral("payOnline:");
inline const QString printCheck = QStringLiteral("printCheck:");
// The row of a calendar popover whose button sent one of these actions.
struct CalendarPopoverRowCommand {
    int row = -1;
};
// The upcoming reminders' settings button of the pages that list them (the overview, an account's
// summary).
inline const QString configureUpcomingReminders = QStringLiteral("configureUpcomingReminders:");
} // namespace ORVSchedulesActions

Q_DECLARE_METATYPE(ORVSchedulesActions::CalendarPopoverRowCommand)
