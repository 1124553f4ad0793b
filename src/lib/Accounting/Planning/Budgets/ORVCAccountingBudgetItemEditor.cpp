/*
 * Loads the budget item that applies to an account on a start day into editable fields, and writes
 * the edited values back through the budget. One of the two begin methods has to run before
 * commitEditing, since they set the budget, the account, the start date and the account the edit
 * began with. Amounts are sign-flipped on load and flipped back on commit whenever expense() is
 * true, so both directions depend on the account held at that moment.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItemEditor.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"

namespace {

QList<orv::Decimal> budgetItemEditorNegated(QList<orv::Decimal> amounts, bool negate)
{
    if (negate)
        for (auto& amount : amounts)
            amount = amount.negated();
    return amounts;
}

// The size test comes first because the loop indexes both lists by the length of the first.
bool budgetItemEditorSame(const QList<orv::Decimal>& a, const QList<orv::Decimal>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

bool ORVCAccountingBudgetItemEditor::expense() const
{
    // The flag set through setExpense counts only while no account is set.
    return m_accountBase ? m_accountBase->liability() : m_expense;
}

QString ORVCAccountingBudgetItemEditor::categoryID() const
{
    return m_accountBase ? m_accountBase->uniqueId() : QString();
}

unsigned ORVCAccountingBudgetItemEditor::repeatInterval() const
{
    return m_repeatInterval == 4096 ? unsigned(ORVCAccountingBudgetIntervalWeek) : m_repeatInterval;
}

orv::Decimal ORVCAccountingBudgetItemEditor::amount() const
{
    // A regular amount wins even while the editor is set to irregular. The first irregular amount
    // is used only after the regular one has been cleared.
    if (m_amount)
        return *m_amount;
    if (m_irregular && m_irregularAmounts && !m_irregularAmounts->isEmpty())
        return m_irregularAmounts->first();
    return orv::Decimal();
}

QList<orv::Decimal> ORVCAccountingBudgetItemEditor::irregularAmounts() const
{
    if (m_irregularAmounts)
        return *m_irregularAmounts;
    // Without a list, the regular amount is spread over twelve entries: 50 gives twelve times 50.
    // This lets a switch from regular to irregular start from the current plan.
    return QList<orv::Decimal>(12, m_amount.value_or(orv::Decimal()));
}

void ORVCAccountingBudgetItemEditor::beginEditingItemForCategoryID(const QString& categoryID, orv::Date effectiveDate,
                                                                   const ORVCAccountingBudgetRef& budget)
{
    // The budget's own context takes precedence over the editor's. If neither exists, the edit
    // begins with no account, and commitEditing then fails.
    const auto context = budget ? ::accountingContext(*budget) : m_context;
    beginEditingItemForAccountBase(context ? context->accountBaseForId(categoryID) : nullptr, effectiveDate, budget);
}

void ORVCAccountingBudgetItemEditor::beginEditingItemForAccountBase(const std::shared_ptr<ORVCAccountingAccountBase>& account,
                                                                    const std::optional<orv::Date>& effectiveStartDate,
                                                                    const ORVCAccountingBudgetRef& budget)
{
    if (budget)
        if (const auto context = ::accountingContext(*budget); context && context != m_context)
            m_context = context;
    ORVFSoftAssert(budget != nullptr, "budget must be non-nil");
    ORVFSoftAssert(effectiveStartDate.has_value(), "effectiveStartDate must be non-nil");
    m_budget = budget;
    m_effectiveStartDate = effectiveStartDate;
    m_accountBase = account;
    // Kept apart from m_accountBase, which setAccountBase can change during the edit.
    // commitEditing compares the two to detect that the plan moved.
    m_initialAccountBase = account;
    m_expense = account ? account->liability() : true;
    const auto item =
        budget && account && effectiveStartDate ? budget->budgetItemWithAccount(account->uniqueId(), *effectiveStartDate, false) : nullptr;
    if (item) {
        // expense() reads m_accountBase, so the account must be assigned before this point. For a
        // liability account a stored -50 is shown as 50.
        const bool negate = expense();
        m_repeatInterval = item->amountInterval();
        m_amount = item->amount() ? std::optional(negate ? item->amount()->negated() : *item->amount()) : std::nullopt;
        const auto months = item->irregularAmounts();
        m_irregularAmounts = months ? std::optional(budgetItemEditorNegated(*months, negate)) : std::nullopt;
        m_irregular = item->isIrregular();
    } else {
        m_irregular = false;
        m_amount = orv::Decimal();
        m_repeatInterval = ORVCAccountingBudgetIntervalMonth;
    }
    m_effectiveUntilDate.reset();
    // The default period is one interval long: a monthly plan starting 1 March runs until 1 April,
    // a weekly one until 8 March. It relies on the interval loaded above, and stays unset without
    // a start date or context.
    if (effectiveStartDate && m_context)
        m_effectiveUntilDate = m_context->contextCalendar().dateByAddingUnit(orv::CalendarUnit(repeatInterval()), 1, *effectiveStartDate);
}

bool ORVCAccountingBudgetItemEditor::commitEditing(orv::Error* error)
{
    if (!m_accountBase)
        return orv::setError(error, orv::Error(kORVAccountModelErrorsDomain, 1024));
    if (!m_budget)
        return false;
    const QString id = m_accountBase->uniqueId();
    const QString initialID = m_initialAccountBase ? m_initialAccountBase->uniqueId() : QString();
    const bool negate = expense();
    // Looked up under the account now chosen, not the one the edit began with, so a moved plan is
    // compared with what its new account already holds.
    const auto item = m_effectiveStartDate ? m_budget->budgetItemWithAccount(id, *m_effectiveStartDate, false) : nullptr;
    // Negating again restores the stored sign, so a displayed 50 becomes -50 for a liability
    // account. The flag follows the account now chosen, which may differ from the one that was
    // loaded.
    const QList<orv::Decimal> months = budgetItemEditorNegated(irregularAmounts(), negate);
    const orv::Decimal value = negate ? amount().negated() : amount();
    bool unchanged = item && item->amountInterval() == repeatInterval() && item->isIrregular() == m_irregular;
    if (unchanged) {
        if (m_irregular) {
            const auto held = item->irregularAmounts();
            unchanged = held && budgetItemEditorSame(*held, months);
        } else {
            // An item without an amount compares unequal to any value, so it is written.
            unchanged = item->amount() == value;
        }
    }
    // Starts as true so that, when the new account already holds this plan, the former account is
    // still zeroed below.
    bool written = true;
    if (!unchanged) {
        // Either the list or the single amount is passed, with the other left empty, so the budget
        // receives one kind of plan.
        const auto result = m_irregular ? m_budget->setBudgetItemWithAccountID(id, std::nullopt, months, repeatInterval(),
                                                                               m_effectiveStartDate, m_effectiveUntilDate, error)
                                        : m_budget->setBudgetItemWithAccountID(id, value, std::nullopt, repeatInterval(),
                                                                               m_effectiveStartDate, m_effectiveUntilDate, error);
        written = result != nullptr;
    }
    // The plan moved to another account: the old account's plan over the period goes to zero,
    // but only once the new one is safely written, so a failed write loses nothing.
    if (written && !initialID.isEmpty() && initialID != id) {
        // A separate error object keeps a failure here out of the caller's error. It is logged,
        // and the commit still returns true because the new plan is in place.
        orv::Error ignored;
        if (!m_budget->setBudgetItemWithAccountID(initialID, orv::Decimal(), std::nullopt, ORVCAccountingBudgetIntervalMonth,
                                                  m_effectiveStartDate, m_effectiveUntilDate, &ignored))
            ORVFLog("Budget item editor: could not zero the former account's plan: %1", ignored.debugDescription());
    }
    return written;
}
