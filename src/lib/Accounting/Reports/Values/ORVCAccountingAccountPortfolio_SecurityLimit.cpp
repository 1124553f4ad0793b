/*
 * Sums an account's holdings over a list of dates in one pass through the portfolio's items, each
 * asked once for its values on all the dates. An item's values are converted and added only after
 * the helper has found that no rate is missing for them. Missing rates are gathered while the loop
 * goes on to the next item, and void the answer only at its end.
 */
#include "Accounting/Reports/Values/ORVCAccountingAccountPortfolio_SecurityLimit.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

#include <QStringList>

#include <algorithm>

namespace {

// Whether the document stores a rate from the security's currency into the account's (or none is
// needed); the pair is named otherwise.
bool securityLimitHasRate(ORVCAccountingAccountPortfolio& portfolio, const ORVCAccountingPortfolioSecurityItem& item,
                          QStringList* missingPairs)
{
    const auto from = item.security() ? item.security()->currency() : nullptr;
    const auto to = portfolio.account() ? portfolio.account()->currency() : nullptr;
    // Currencies are compared as objects; where either one is unknown there is no pair to name,
    // and the item passes as needing no rate.
    if (!from || !to || from == to)
        return true;
    const auto context = portfolio.accountingContext();
    const auto exchange = context ? orvcExchangeRateContextExtension(*context) : nullptr;
    if (exchange && exchange->storedRateForSourceCurrency(from->uniqueId(), to->uniqueId()))
        return true;
    const QString pair = from->code() + QStringLiteral(" → ") + to->code();
    // Two EUR holdings in a USD account leave one entry; pairs already in the caller's list stay
    // there.
    if (missingPairs && !missingPairs->contains(pair))
        missingPairs->append(pair);
    return false;
}

} // namespace

std::optional<QList<orv::Decimal>> orvcPortfolioValuesForDates(ORVCAccountingAccountPortfolio& portfolio, const QList<orv::Date>& dates,
                                                               const std::optional<QSet<QString>>& securityIDs, QStringList* missingPairs)
{
    const auto& account = portfolio.account();
    const auto accountCurrency = account ? account->currency() : nullptr;
    const auto rounding = orvcRoundingBehavior(accountCurrency);
    QList<orv::Decimal> totals(dates.size());
    bool unpriced = false;
    for (const auto& item : portfolio.orderedSecurityItems()) {
        if (!item)
            continue;
        const auto& security = item->security();
        if (securityIDs && (!security || !securityIDs->contains(security->uniqueID())))
            continue;
        const QList<orv::Decimal> values = item->holdingValuesForDates(dates);
        if (values.size() != dates.size())
            return std::nullopt;
        // A holding worth zero on every date adds nothing and needs no rate; values of 0, 0 and
        // 150 do need one.
        const bool worthSomething = std::any_of(values.cbegin(), values.cend(), [](const orv::Decimal& value) { return !value.isZero(); });
        if (worthSomething && !securityLimitHasRate(portfolio, *item, missingPairs)) {
            unpriced = true;
            continue;
        }
        // The sum is rounded at each addition, not once at the end: with two decimal places,
        // adding 10.004 twice gives 10.00, then 20.00, not 20.01.
        for (qsizetype index = 0; index < values.size(); ++index)
            totals[index] = totals[index].adding(item->accountValueOfHoldingValue(values[index]), rounding.get());
    }
    if (unpriced)
        return std::nullopt;
    return totals;
}
