#include "Accounting/Reports/Values/ORVCAccountingAccountPortfolio_SecurityLimit.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

std::optional<QList<orv::Decimal>> orvcPortfolioValuesForDates(ORVCAccountingAccountPortfolio& portfolio, const QList<orv::Date>& dates,
                                                                const std::optional<QSet<QString>>& securityIDs)
{
    const auto& account = portfolio.account();
    const auto accountCurrency = account ? account->currency() : nullptr;
    const auto rounding = orvcRoundingBehavior(accountCurrency);
    QList<orv::Decimal> totals(dates.size());
    for (const auto& item : portfolio.orderedSecurityItems()) {
        if (!item)
            continue;
        const auto& security = item->security();
        if (securityIDs && (!security || !securityIDs->contains(security->uniqueID())))
            continue;
        const QList<orv::Decimal> values = item->holdingValuesForDates(dates);
        if (values.size() != dates.size())
            return std::nullopt;
        for (qsizetype index = 0; index < values.size(); ++index)
            totals[index] = totals[index].adding(item->accountValueOfHoldingValue(values[index]), rounding.get());
    }
    return totals;
}
