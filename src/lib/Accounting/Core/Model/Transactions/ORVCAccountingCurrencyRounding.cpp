#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"

std::shared_ptr<const orv::DecimalBehavior> orvcRoundingBehavior(const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    return currency ? std::shared_ptr<const orv::DecimalBehavior>(currency->behavior()) : nullptr;
}
