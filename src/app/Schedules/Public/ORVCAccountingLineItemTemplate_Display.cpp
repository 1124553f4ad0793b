/*
 * Flips the sign of a template line's amount for budget display unless its account is a
 * balance-sheet one: a stored -40 on a category reads 40, and a missing amount stays missing.
 */
#include "Schedules/Public/ORVCAccountingLineItemTemplate_Display.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"

std::optional<orv::Decimal> budgetDisplayAmount(const ORVCAccountingLineItemTemplate& lineItemTemplate)
{
    const std::optional<orv::Decimal> amount = lineItemTemplate.transactionAmount();
    const auto account = lineItemTemplate.account();
    if (!amount || (account && account->accountKind() == ORVCAccountKindBalanceSheet))
        return amount;
    return amount->negated();
}
