#pragma once
// Goals value the securities of their holding accounts through the account's portfolio: all
// holdings, each converted into the account's currency before it is added.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalPortfolioValuation.h"

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingGoalAccountPortfolioValuation : public ORVCAccountingGoalPortfolioValuation {
public:
    std::optional<QList<orv::Decimal>> portfolioValuesForDates(const std::shared_ptr<ORVCAccountingAccountBase>& account,
                                                               const QList<orv::Date>& dates) override;
};
