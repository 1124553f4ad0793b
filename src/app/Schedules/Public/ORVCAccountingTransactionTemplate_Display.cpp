#include "Schedules/Public/ORVCAccountingTransactionTemplate_Display.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"

qint32 cashFlowTypeForAccount(const ORVCAccountingTransactionTemplate& transactionTemplate, const ORVCAccountingAccountBase& account,
                              ORVCAccountingContext& context)
{
    const auto lines = transactionTemplate.orderedLineItems();
    const std::optional<orv::Decimal> amount = transactionTemplate.amount();
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts;
    for (const auto& line : lines) {
        const auto other = line ? context.accountBaseForId(line->accountID()) : nullptr;
        if (!other || other->accountKind() != ORVCAccountKindBalanceSheet)
            return amount && amount->sign() < 0 ? ORVScheduledCashFlowExpense : ORVScheduledCashFlowIncome;
        accounts.append(other);
    }
    for (const auto& other : accounts) {
        if (other->liability() != account.liability()) {
            if (account.liability())
                return amount && amount->sign() > 0 ? ORVScheduledCashFlowExpense : ORVScheduledCashFlowTransfer;
            return ORVScheduledCashFlowTransfer;
        }
    }
    return ORVScheduledCashFlowTransfer;
}
