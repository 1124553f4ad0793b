/*
 * Makes the objects a detail assistant works on in a child context and ties their commit to how
 * that assistant's session ends. Schedule sets and budget item editors take parallel paths: the
 * session's context gives a main-queue child, the budget or template is looked up there by ID, and
 * the result goes to a detail session from the factory. A termination block, attached before that
 * session is returned, commits when the end code is finished. Model objects belong to the context
 * they were found in, so IDs rather than objects cross between contexts, and lookups run inside
 * the owning context's performBlockAndWait.
 */
#include "Budgets/Presenters/ORVBudgetNewItems.h"

#include "Budgets/Public/ORVBudgetAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingContext_CategoryDescriptor.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItemEditor.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>

#include <algorithm>

namespace Data = ORVBudgetAssistantSessionData;

namespace {

// The base type of deposits, which both kinds of new schedule set start with; the detail step
// gives a new bill the Withdrawal type.
constexpr qint64 newItemsDepositBaseType = 1;
// Reading the descriptors' categories among the income categories only.
constexpr qint32 newItemsIncomeRestriction = 1;

// The text is also the lookup key under this translation context, so changing a literal at a call
// site detaches it from its existing translations.
QString newItemsText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetAssistant", text);
}

// Errors made here share one domain and the code 2, so callers can tell them apart by their words
// alone.
orv::Error newItemsError(const char* words)
{
    return orv::Error::make(QStringLiteral("ORVBudgetAssistant"), 2, newItemsText(words));
}

// Finds the budget as the given context sees it, so the result belongs to that context and must be
// used inside its block. Null covers a context without the budget extension, an empty ID, an
// unknown ID and an object that is not an ORVCAccountingBudget.
ORVCAccountingBudgetRef newItemsBudget(ORVCAccountingContext& context, const QString& budgetID)
{
    const auto budgets = budgetContextExtension(context);
    return budgets && !budgetID.isEmpty() ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
}

// The budget's source accounts in name order (the model answers them by id, which would make the
// first one differ from document to document).
QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> newItemsSourceAccounts(ORVCAccountingContext& context,
                                                                            const ORVCAccountingBudget& budget)
{
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> accounts;
    // The cast drops accounts that are not primary accounts, so the list can be shorter than the
    // budget's ID list, or empty.
    for (const auto& base : context.accountBasesForIDs(budget.sourceAccountIDs()))
        if (auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(base))
            accounts.append(std::move(account));
    std::stable_sort(accounts.begin(), accounts.end(), [](const auto& left, const auto& right) {
        // Names that differ only in case compare as 0, so "cash" and "Cash" are ordered by unique
        // ID. Without that tie-break their order would follow the order in which the model
        // returned them.
        const int order = QString::compare(left->name(), right->name(), Qt::CaseInsensitive);
        return order != 0 ? order < 0 : left->uniqueID() < right->uniqueID();
    });
    return accounts;
}

// With Card (a liability), Checking and Savings the answer is Checking. With only the liabilities
// Card and Loan the loop finds nothing and the last in name order, Loan, is taken.
std::shared_ptr<ORVCAccountingPrimaryAccount> newItemsDefaultSource(ORVCAccountingContext& context, const ORVCAccountingBudget& budget)
{
    const auto accounts = newItemsSourceAccounts(context, budget);
    for (const auto& account : accounts)
        if (!account->liability())
            return account;
    return accounts.isEmpty() ? nullptr : accounts.last();
}

// Fills the new set in its context; the first failure stops it.
bool newItemsFillScheduleSet(ORVCAccountingContext& child, const ORVCAccountingScheduleSetRef& set, const ORVCAccountingBudget& budget,
                             ORVBudgetNewItems::ScheduledKind kind, orv::Error* error)
{
    const auto& recurring = set->recurringTransaction();
    const auto& transactionTemplate = set->transactionTemplate();
    // Both halves of the set are written below, so a set lacking either one is refused before
    // anything in it is changed.
    if (!recurring || !transactionTemplate) {
        orv::setError(error, newItemsError("The scheduled transaction could not be set up."));
        return false;
    }
    // The two kinds can differ for the same budget: with Card (a liability) and Checking, a bill
    // gets Checking while income gets Card, the first by name. Without source accounts the pointer
    // stays null and setAccount's answer decides whether the set fails.
    std::shared_ptr<ORVCAccountingPrimaryAccount> account;
    if (kind == ORVBudgetNewItems::ScheduledKind::Bill) {
        account = newItemsDefaultSource(child, budget);
    } else {
        const auto sources = newItemsSourceAccounts(child, budget);
        account = sources.isEmpty() ? nullptr : sources.first();
    }
    // The chain stops at the first false, so `error` keeps the reason of the step that failed and
    // later steps do not run. The set may then be partly filled, which is why the caller discards
    // it.
    return recurring->setRemindDaysInAdvance(7, error) && set->setAccount(account, error)
        && transactionTemplate->setTransactionType(transactionTypeForBaseType(child, newItemsDepositBaseType), error);
}

// A finished schedule assistant commits its set's child context; any other end throws the set away.
void newItemsEndScheduleSession(ORVMAssistantSession& detail, ORVBudgetNewItems::FailureReport report)
{
    // The set is read from the ending session instead of being captured, so the block itself does
    // not keep the set alive.
    detail.addTerminationBlock([report = std::move(report)](ORVMAssistantSessionEndCode endCode, ORVMAssistantSession* ending) {
        if (!ending)
            return;
        const auto set = Data::scheduleSet(*ending);
        if (endCode == ORVMAssistantSessionEndCodeFinished) {
            orv::Error failure;
            // The commit must stay the left operand: it has to run even when no report function
            // was given, and the report is called after a failed commit only.
            if (!ORVBudgetNewItems::commitScheduledItem(set, &failure) && report)
                report(failure);
            return;
        }
        // Discarding comes first because it needs the set to reach its context; then the session's
        // reference is cleared so that nobody picks up the discarded set from it.
        if (set) {
            ORVBudgetNewItems::discardScheduledItem(set);
            Data::setScheduleSet(*ending, nullptr);
        }
    });
}

// A main-queue child of the session's context, in which one new item is made; none (with the
// reason) without it.
std::shared_ptr<ORVCAccountingContext> newItemsChildContext(ORVMAssistantSession& session, orv::Error* error)
{
    // There are two ways to get null. Without a session context the words are set here; when the
    // context could not make a child, the reason it put into `error` is left as it is.
    const auto context = orvSessionAccountingContext(session);
    const auto child = context ? context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, error) : nullptr;
    if (!child && !context)
        orv::setError(error, newItemsError("The budget is no longer there."));
    return child;
}

// A finished item assistant commits the editor, then its child context.
void newItemsEndItemSession(ORVMAssistantSession& detail, const std::shared_ptr<ORVCAccountingBudgetItemEditor>& editor,
                            ORVBudgetNewItems::FailureReport report)
{
    // The captured shared pointer keeps the editor alive for as long as the session holds this
    // block. Any end other than finished returns at once, so the edits are never committed.
    detail.addTerminationBlock([editor, report = std::move(report)](ORVMAssistantSessionEndCode endCode, ORVMAssistantSession*) {
        if (endCode != ORVMAssistantSessionEndCodeFinished)
            return;
        orv::Error failure;
        // As with schedule sets, the commit runs whether or not there is a report function.
        if (!ORVBudgetNewItems::commitUnscheduledItem(editor, &failure) && report)
            report(failure);
    });
}

} // namespace

ORVBudgetNewItems::ScheduledItem ORVBudgetNewItems::makeScheduledItem(ORVMAssistantSession& session, ScheduledKind kind,
                                                                      const QString& descriptor, orv::Error* error)
{
    // Stays empty on every failing path, so a null scheduleSet is the sign of failure for callers.
    ScheduledItem made;
    const auto child = newItemsChildContext(session, error);
    if (!child)
        return made;
    const QString budgetID = Data::budgetID(session);
    const auto effectiveDate = Data::effectiveDate(session);
    // The block captures locals by reference, which works because the call does not return before
    // the block has run.
    child->performBlockAndWait([&] {
        const auto budget = newItemsBudget(*child, budgetID);
        const auto templates = templateContextExtension(*child);
        // The new set is created in the budget's currency, so a budget without one ends here too.
        const auto currency = budget ? budget->currency() : nullptr;
        if (!budget || !templates || !currency) {
            orv::setError(error, newItemsError("The budget is no longer there."));
            return;
        }
        ORVCAccountingScheduleVersions versions(*templates);
        const auto set = versions.insertNewRecurringTransaction(currency->uniqueId(), effectiveDate, error);
        if (!set)
            return;
        // The unfinished set is removed from the child at once. Discarding is not given `error`,
        // so the caller still sees why filling failed; a failed discard is merely logged.
        if (!newItemsFillScheduleSet(*child, set, *budget, kind, error)) {
            if (!versions.discardSchedules(set))
                ORVFLog("Could not discard an unfinished schedule set of the budget assistant");
            return;
        }
        // The set is handed out before the category lookup, so a descriptor that matches nothing
        // leaves the category null and the item still counts as made.
        made.scheduleSet = set;
        if (!descriptor.isEmpty())
            made.category = findCategoryForDescriptor(*child, descriptor, newItemsIncomeRestriction);
    });
    return made;
}

// The set leads to its own child context, so the caller needs to keep nothing but the set. A null
// set and a set without a context are answered alike.
bool ORVBudgetNewItems::commitScheduledItem(const std::shared_ptr<ORVCAccountingScheduleSet>& scheduleSet, orv::Error* error)
{
    const auto child = scheduleSet ? scheduleSet->accountingContext() : nullptr;
    if (!child) {
        orv::setError(error, newItemsError("The scheduled transaction is no longer there."));
        return false;
    }
    bool committed = false;
    child->performBlockAndWait([&] { committed = child->commitChanges(error); });
    return committed;
}

// Does nothing for a null set or one without a context, and ignores the result of the discard, so
// it can be called from a termination block that has nowhere to return a failure.
void ORVBudgetNewItems::discardScheduledItem(const std::shared_ptr<ORVCAccountingScheduleSet>& scheduleSet)
{
    const auto child = scheduleSet ? scheduleSet->accountingContext() : nullptr;
    if (!child)
        return;
    child->performBlockAndWait([&] {
        if (const auto templates = templateContextExtension(*child); templates)
            (void)ORVCAccountingScheduleVersions(*templates).discardSchedules(scheduleSet);
    });
}

// The account returned belongs to the session's context, so its properties should be read inside
// that context's block, as defaultSourceAccountName does.
std::shared_ptr<ORVCAccountingPrimaryAccount> ORVBudgetNewItems::defaultSourceAccount(ORVMAssistantSession& session)
{
    const auto context = orvSessionAccountingContext(session);
    std::shared_ptr<ORVCAccountingPrimaryAccount> account;
    if (!context)
        return account;
    const QString budgetID = Data::budgetID(session);
    context->performBlockAndWait([&] {
        if (const auto budget = newItemsBudget(*context, budgetID))
            account = newItemsDefaultSource(*context, *budget);
    });
    return account;
}

QString ORVBudgetNewItems::defaultSourceAccountName(ORVMAssistantSession& session)
{
    const auto account = defaultSourceAccount(session);
    const auto context = orvSessionAccountingContext(session);
    QString name;
    if (account && context)
        context->performBlockAndWait([&] { name = account->name(); });
    return name;
}

std::shared_ptr<ORVCAccountingBudgetItemEditor> ORVBudgetNewItems::makeUnscheduledItemEditor(ORVMAssistantSession& session, bool expense,
                                                                                             orv::Error* error)
{
    const auto child = newItemsChildContext(session, error);
    if (!child)
        return nullptr;
    const QString budgetID = Data::budgetID(session);
    const auto effectiveDate = Data::effectiveDate(session);
    std::shared_ptr<ORVCAccountingBudgetItemEditor> editor;
    child->performBlockAndWait([&] {
        const auto budget = newItemsBudget(*child, budgetID);
        if (!budget) {
            orv::setError(error, newItemsError("The budget is no longer there."));
            return;
        }
        editor = std::make_shared<ORVCAccountingBudgetItemEditor>(child);
        // No account is given, so the side is set explicitly on the next line.
        // editBudgetItemSession passes an account here and leaves the editor's side alone.
        editor->beginEditingItemForAccountBase(nullptr, effectiveDate, budget);
        editor->setExpense(expense);
    });
    return editor;
}

bool ORVBudgetNewItems::commitUnscheduledItem(const std::shared_ptr<ORVCAccountingBudgetItemEditor>& editor, orv::Error* error)
{
    const auto child = editor ? editor->accountingContext() : nullptr;
    if (!child) {
        orv::setError(error, newItemsError("The budget item is no longer there."));
        return false;
    }
    bool committed = false;
    // commitEditing writes the item into the child and commitChanges carries the child into its
    // parent. The order matters, and a failed first step keeps the second from committing an
    // incomplete item.
    child->performBlockAndWait([&] { committed = editor->commitEditing(error) && child->commitChanges(error); });
    return committed;
}

ORVMAssistantSessionPtr ORVBudgetNewItems::scheduledItemSession(ORVMAssistantSession& session, ScheduledKind kind,
                                                                const QString& descriptor, FailureReport report, orv::Error* error)
{
    const ScheduledItem made = makeScheduledItem(session, kind, descriptor, error);
    if (!made.scheduleSet)
        return nullptr;
    // The modes are 1 for a bill and 0 for income, the same numbers editScheduledLineSession
    // derives from `expense`.
    const int editingMode = kind == ScheduledKind::Bill ? 1 : 0;
    const auto queue = session.operationQueue();
    ORVMAssistantSessionPtr detail = ORVAssistantSessionFactory::applicationOrFallback().sessionForEditScheduleSet(
        made.scheduleSet, editingMode, false, QString(), queue);
    // The preset goes to the detail session, not the budget assistant's. The category was found in
    // the same child context as the set, so the two can be used together.
    if (made.category)
        Data::setSelectedAccount(*detail, made.category);
    newItemsEndScheduleSession(*detail, std::move(report));
    return detail;
}

ORVMAssistantSessionPtr ORVBudgetNewItems::unscheduledItemSession(ORVMAssistantSession& session, bool expense, FailureReport report,
                                                                  orv::Error* error)
{
    const auto editor = makeUnscheduledItemEditor(session, expense, error);
    if (!editor)
        return nullptr;
    const auto queue = session.operationQueue();
    ORVMAssistantSessionPtr detail = ORVAssistantSessionFactory::applicationOrFallback().sessionForBudgetItemEditor(editor, expense, queue);
    newItemsEndItemSession(*detail, editor, std::move(report));
    return detail;
}

ORVMAssistantSessionPtr ORVBudgetNewItems::editScheduledLineSession(ORVMAssistantSession& session,
                                                                    const std::shared_ptr<ORVCAccountingLineItemTemplate>& line,
                                                                    bool expense, FailureReport report, orv::Error* error)
{
    const auto context = orvSessionAccountingContext(session);
    const auto effectiveDate = Data::effectiveDate(session);
    QString templateID;
    // The line belongs to the session's context, so its owner's ID is read there and the child
    // finds its own copy of the template by that ID.
    if (context && line)
        context->performBlockAndWait([&] {
            if (const auto owner = line->transactionTemplate())
                templateID = owner->uniqueID();
        });
    // `context` needs no null check of its own: templateID can be non-empty only if the block
    // above ran, and that requires a context.
    const auto child =
        !templateID.isEmpty() ? context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, error) : nullptr;
    if (!child) {
        // A non-empty ID means that making the child failed, and `error` already holds that
        // reason.
        if (templateID.isEmpty())
            orv::setError(error, newItemsError("The scheduled transaction is no longer there."));
        return nullptr;
    }
    ORVCAccountingScheduleSetRef set;
    child->performBlockAndWait([&] {
        const auto templates = templateContextExtension(*child);
        const auto transactionTemplate = templates ? templates->transactionTemplateForId(templateID) : nullptr;
        if (!transactionTemplate) {
            orv::setError(error, newItemsError("The scheduled transaction is no longer there."));
            return;
        }
        // A loan's payments and other templates another feature owns refuse here, in the model's words.
        if (!transactionTemplate->isEditable(error))
            return;
        // Of the ordered schedules the last one is taken: with A, B and C, the recurring
        // transaction of C is checked out. An empty list gives null and ends with the error below.
        const auto schedules = transactionTemplate->orderedScheduledTemplateSelectors();
        const auto recurring = schedules.isEmpty() ? nullptr : schedules.last()->recurringTransaction();
        if (!recurring) {
            orv::setError(error, newItemsError("The scheduled transaction has no schedule to edit."));
            return;
        }
        set = ORVCAccountingScheduleVersions(*templates).checkoutSchedules(recurring, effectiveDate, error);
    });
    // Covers every early return of the block as well as a refused checkout; no session is opened
    // and `error` was filled where it failed.
    if (!set)
        return nullptr;
    const auto queue = session.operationQueue();
    ORVMAssistantSessionPtr detail =
        ORVAssistantSessionFactory::applicationOrFallback().sessionForEditScheduleSet(set, expense ? 1 : 0, true, QString(), queue);
    // Uses the same ending as a new schedule set, so leaving the assistant discards the
    // checked-out copies.
    newItemsEndScheduleSession(*detail, std::move(report));
    return detail;
}

ORVMAssistantSessionPtr ORVBudgetNewItems::editBudgetItemSession(ORVMAssistantSession& session,
                                                                 const std::shared_ptr<ORVCAccountingBudgetItem>& item, bool expense,
                                                                 FailureReport report, orv::Error* error)
{
    const auto context = orvSessionAccountingContext(session);
    QString accountID;
    // The item serves just to name its account. The editor is later begun from the account, the
    // budget and the effective date, not from this item object.
    if (context && item)
        context->performBlockAndWait([&] { accountID = item->accountID(); });
    // A non-empty accountID implies a context here too, since it is filled in the block that needs
    // one.
    const auto child =
        !accountID.isEmpty() ? context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, error) : nullptr;
    if (!child) {
        if (accountID.isEmpty())
            orv::setError(error, newItemsError("The budget item is no longer there."));
        return nullptr;
    }
    const QString budgetID = Data::budgetID(session);
    const auto effectiveDate = Data::effectiveDate(session);
    std::shared_ptr<ORVCAccountingBudgetItemEditor> editor;
    child->performBlockAndWait([&] {
        // Budget and account are both looked up in the child, so the editor works with objects of
        // the context it was made for. If either is gone, the editor stays null and no session is
        // opened.
        const auto budget = newItemsBudget(*child, budgetID);
        const auto account = child->accountBaseForId(accountID);
        if (!budget || !account) {
            orv::setError(error, newItemsError("The budget item is no longer there."));
            return;
        }
        editor = std::make_shared<ORVCAccountingBudgetItemEditor>(child);
        editor->beginEditingItemForAccountBase(account, effectiveDate, budget);
    });
    if (!editor)
        return nullptr;
    const auto queue = session.operationQueue();
    ORVMAssistantSessionPtr detail = ORVAssistantSessionFactory::applicationOrFallback().sessionForBudgetItemEditor(editor, expense, queue);
    newItemsEndItemSession(*detail, editor, std::move(report));
    return detail;
}
