#pragma once
// What a goal asks of the investments side: the value of an investment account's holdings on
// dates, in the account's currency. The goal context extension holds one; without one, a holding
// account counts with its cash balance only.

#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>

#include <memory>
#include <optional>

class ORVCAccountingAccountBase;

class ORVCAccountingGoalPortfolioValuation {
public:
    virtual ~ORVCAccountingGoalPortfolioValuation() = default;
    // One value per date (all holdings); nothing when the holdings cannot be valued.
    virtual std::optional<QList<orv::Decimal>> portfolioValuesForDates(const std::shared_ptr<ORVCAccountingAccountBase>& account,
                                                                       const QList<orv::Date>& dates) = 0;
};
