#include "Accounting/Planning/Goals/ORVCAccountingGoalAccountPortfolioValuation.h"

#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"

std::optional<QList<orv::Decimal>>
ORVCAccountingGoalAccountPortfolioValuation::portfolioValuesForDates(const std::shared_ptr<ORVCAccountingAccountBase>& account,
                                                                     const QList<orv::Date>& dates)
{
    if (!account)
        return std::nullopt;
    return ORVCAccountingAccountPortfolio::makeWithAccount(account)->portfolioValuesForDates(dates,
                                                                                             ORVCAccountingAccountPortfolio::AllHoldings);
}
