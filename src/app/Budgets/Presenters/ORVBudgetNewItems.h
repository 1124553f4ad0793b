#pragma once
// What the budget assistant's income and expense choices make before a detail assistant opens:
// a new scheduled income or bill (a schedule set) or a new unscheduled item (a budget item
// editor), each in a main-queue child context of the session's accounting context, so nothing
// reaches the budget assistant's context until the detail assistant finishes and the child
// context is committed into it.
#include "platform/Error.h"

#include <QString>

#include <functional>
#include <memory>

class ORVCAccountingAccountBase;
class ORVCAccountingBudgetItem;
class ORVCAccountingBudgetItemEditor;
class ORVCAccountingLineItemTemplate;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingScheduleSet;
class ORVMAssistantSession;

namespace ORVBudgetNewItems {

// What a scheduled item is for: the income of the choices' first three buttons, or a bill.
enum class ScheduledKind {
    Income,
    Bill
};

struct ScheduledItem {
    std::shared_ptr<ORVCAccountingScheduleSet> scheduleSet; // in the child context
    // The category the descriptor found in the child context, for the detail step's main line.
    std::shared_ptr<ORVCAccountingAccountBase> category;
};

// The descriptors the income buttons look categories up by.
inline const QString wagesDescriptor = QStringLiteral("wages");
inline const QString miscellaneousDescriptor = QStringLiteral("miscellaneous");

// A new schedule set in the budget's currency from the session's effective date, reminding 7 days
// ahead, of the Deposit type, posted in the budget's first source account by name (income) or in
// `defaultSourceAccount` (a bill). With a descriptor, the income category it names (none when
// nothing matches). No schedule set with the error in words when the model makes none.
ScheduledItem makeScheduledItem(ORVMAssistantSession& session, ScheduledKind kind, const QString& descriptor, orv::Error* error);
// Commits the set's child context into the budget assistant's context.
[[nodiscard]] bool commitScheduledItem(const std::shared_ptr<ORVCAccountingScheduleSet>& scheduleSet, orv::Error* error);
// Throws the set's copies away in its own context; nothing was committed, so a failure loses nothing.
void discardScheduledItem(const std::shared_ptr<ORVCAccountingScheduleSet>& scheduleSet);

// Of the budget's source accounts in name order, the first that is not a liability; when all are,
// the last; none without any. Read in the session's context.
std::shared_ptr<ORVCAccountingPrimaryAccount> defaultSourceAccount(ORVMAssistantSession& session);
// Its name, for the tests and the screens; empty for none.
QString defaultSourceAccountName(ORVMAssistantSession& session);

// An editor of a new item without an account from the session's effective date in the budget, in
// a child context, on the given side. None with the error in words without a budget.
std::shared_ptr<ORVCAccountingBudgetItemEditor> makeUnscheduledItemEditor(ORVMAssistantSession& session, bool expense, orv::Error* error);
// Commits the editor, then its child context into the budget assistant's context; the first
// failure is answered.
[[nodiscard]] bool commitUnscheduledItem(const std::shared_ptr<ORVCAccountingBudgetItemEditor>& editor, orv::Error* error);

// ---- The detail assistants ----
// How a detail assistant's end tells a failure to commit: shown over the assistant.
using FailureReport = std::function<void(const orv::Error&)>;
// The scheduled-transaction assistant over a new scheduled item (mode 0 for income, 1 for a
// bill), with the descriptor's category preset. When it finishes its child context is committed
// (a failure reported); otherwise the schedule set is discarded and the session lets go of it.
// None with the error when the model makes no schedule set.
std::shared_ptr<ORVMAssistantSession> scheduledItemSession(ORVMAssistantSession& session, ScheduledKind kind, const QString& descriptor,
                                                           FailureReport report, orv::Error* error);
// The unscheduled-detail assistant over a new item of the side. When it finishes the editor and
// its child context are committed (the first failure reported); otherwise both are dropped.
std::shared_ptr<ORVMAssistantSession> unscheduledItemSession(ORVMAssistantSession& session, bool expense, FailureReport report,
                                                             orv::Error* error);

// ---- Editing a listed row ----
// The scheduled-transaction assistant over the schedules of the template the line belongs to, as
// they stand on the effective date (the last schedule's recurring transaction checked out in a
// child context), as a bill (mode 1) or as income (mode 0). Finishing commits the child context
// (a failure reported); leaving discards the checkout. None with the model's reason when the
// template cannot be edited (a loan's) or has nothing to check out on the date.
std::shared_ptr<ORVMAssistantSession> editScheduledLineSession(ORVMAssistantSession& session,
                                                               const std::shared_ptr<ORVCAccountingLineItemTemplate>& line, bool expense,
                                                               FailureReport report, orv::Error* error);
// The unscheduled-detail assistant over the item's account from the effective date, in a child
// context; finishing commits the editor and the child context (the first failure reported).
std::shared_ptr<ORVMAssistantSession> editBudgetItemSession(ORVMAssistantSession& session,
                                                            const std::shared_ptr<ORVCAccountingBudgetItem>& item, bool expense,
                                                            FailureReport report, orv::Error* error);

} // namespace ORVBudgetNewItems
