#pragma once
// Edits one account's budget item in a budget from an effective start day: loads the item in
// force, holds its values in the sign the user expects (expense and liability amounts negated)
// and writes them back through the budget as a version running until the editor's until date.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"

class ORVCAccountingAccountBase;
class ORVCAccountingContext;

class ORV_ACCOUNTING_EXPORT ORVCAccountingBudgetItemEditor {
public:
    ORVCAccountingBudgetItemEditor() = default;
    explicit ORVCAccountingBudgetItemEditor(std::shared_ptr<ORVCAccountingContext> context) : m_context(std::move(context)) {}

    void beginEditingItemForCategoryID(const QString& categoryID, orv::Date effectiveDate, const ORVCAccountingBudgetRef& budget);
    void beginEditingItemForAccountBase(const std::shared_ptr<ORVCAccountingAccountBase>& account,
                                        const std::optional<orv::Date>& effectiveStartDate, const ORVCAccountingBudgetRef& budget);
    // Writes the edit (nothing when unchanged). When the plan moved to another account, the
    // initial account's plan over the period is zeroed, but only once the new plan is written.
    [[nodiscard]] bool commitEditing(orv::Error* error = nullptr);

    // Follows the account's liability flag when one is set.
    bool expense() const;
    void setExpense(bool expense) { m_expense = expense; }
    bool isIrregular() const { return m_irregular; }
    void setIrregular(bool irregular) { m_irregular = irregular; }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_context; }
    const ORVCAccountingBudgetRef& budget() const { return m_budget; }
    std::optional<orv::Date> effectiveStartDate() const { return m_effectiveStartDate; }
    void setEffectiveStartDate(const std::optional<orv::Date>& date) { m_effectiveStartDate = date; }
    std::optional<orv::Date> effectiveUntilDate() const { return m_effectiveUntilDate; }
    void setEffectiveUntilDate(const std::optional<orv::Date>& date) { m_effectiveUntilDate = date; }
    const std::shared_ptr<ORVCAccountingAccountBase>& accountBase() const { return m_accountBase; }
    void setAccountBase(std::shared_ptr<ORVCAccountingAccountBase> account) { m_accountBase = std::move(account); }
    const std::shared_ptr<ORVCAccountingAccountBase>& initialAccountBase() const { return m_initialAccountBase; }
    QString categoryID() const;
    // The older week-of-month code reads as week.
    unsigned repeatInterval() const;
    void setRepeatInterval(unsigned interval) { m_repeatInterval = interval; }
    // In display sign.
    orv::Decimal amount() const;
    void setAmount(const std::optional<orv::Decimal>& amount) { m_amount = amount; }
    QList<orv::Decimal> irregularAmounts() const;
    void setIrregularAmounts(const std::optional<QList<orv::Decimal>>& amounts) { m_irregularAmounts = amounts; }

private:
    bool m_expense = false;
    bool m_irregular = false;
    std::shared_ptr<ORVCAccountingContext> m_context;
    ORVCAccountingBudgetRef m_budget;
    std::optional<orv::Date> m_effectiveStartDate;
    std::optional<orv::Date> m_effectiveUntilDate;
    std::shared_ptr<ORVCAccountingAccountBase> m_accountBase;
    unsigned m_repeatInterval = ORVCAccountingBudgetIntervalMonth;
    std::optional<orv::Decimal> m_amount;
    std::optional<QList<orv::Decimal>> m_irregularAmounts;
    std::shared_ptr<ORVCAccountingAccountBase> m_initialAccountBase;
};
