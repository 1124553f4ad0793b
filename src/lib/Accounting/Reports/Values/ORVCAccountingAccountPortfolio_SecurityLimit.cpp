#include "Accounting/Reports/Values/ORVCAccountingAccountPortfolio_SecurityLimit.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

namespace {

// The holding value in the account's currency: the stored rate between the security's currency and
// the account's (1 for a pair without a rate), as the portfolio itself converts.
orv::Decimal securityLimitAccountValue(const orv::Decimal& value, const ORVCAccountingPortfolioSecurityItem& item,
                                       const std::shared_ptr<ORVCAccountingCurrency>& accountCurrency)
{
    const auto& security = item.security();
    const auto from = security ? security->currency() : nullptr;
    if (!from || !accountCurrency || from == accountCurrency || value.isZero())
        return value;
    const orv::Decimal rate = ORVCAccountingExchangeRateContextExtension::exchangeRateBlock()(*from, *accountCurrency);
    return value.multiplying(rate, orvcRoundingBehavior(accountCurrency).get());
}

} // namespace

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
            totals[index] = totals[index].adding(securityLimitAccountValue(values[index], *item, accountCurrency), rounding.get());
    }
    return totals;
}
