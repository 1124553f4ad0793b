#include "Accounting/Core/Contexts/ORVCAccountingContextRunningBalances.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// Whether the rows' stored balances are the running sums of their amounts.
bool runningBalancesAreRight(const ORVCAccountingRegisterRows& rows, const ORVCAccountingPrimaryAccount& account)
{
    const auto behavior = orvcRoundingBehavior(account.currency());
    orv::Decimal balance;
    orv::Error failure;
    for (const auto& lineItem : rows.lineItems) {
        balance = balance.adding(lineItem->accountAmount(), behavior.get(), &failure);
        if (lineItem->runningBalance() != balance)
            return false;
    }
    return true;
}

} // namespace

bool verifyRunningBalances(ORVCAccountingContext& context, bool fix, QStringList* wrongAccountIds, orv::Error* error)
{
    bool right = true;
    for (const auto& account : ORVCAccountingPrimaryAccount::orderedSourceAccountsLimitToActive(false, *context.managedObjectContext())) {
        const auto rows = orderedRegisterRows(*account, {}, error);
        if (!rows)
            return false;
        if (runningBalancesAreRight(*rows, *account))
            continue;
        right = false;
        if (wrongAccountIds)
            wrongAccountIds->append(account->uniqueId());
        if (fix)
            account->setNeedsBalanceRecalcForDate(std::nullopt);
    }
    return right;
}
