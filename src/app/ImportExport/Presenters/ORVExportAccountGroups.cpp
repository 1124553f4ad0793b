#include "ImportExport/Presenters/ORVExportAccountGroups.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"

QList<std::shared_ptr<ORVCAccountingAccountBase>> orvExportAccountsForCurrency(ORVCAccountingContext& context,
                                                                               const QStringList& accountIDs,
                                                                               const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts;
    for (const auto& account : context.accountBasesForIDs(accountIDs)) {
        if (account && currency && account->currency() == currency)
            accounts.append(account);
    }
    return accounts;
}
