// The goal's planned balances: the plan on dates, the part the asset side must hold while debts
// remain, and each holding account's share when several goals draw on the same accounts.

#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

#include <algorithm>
#include <numeric>

namespace {

// The account's balance on each date, in the order of the dates (the register reads ascending dates).
ORVCAccountingGoalBalances plannedBalancesAccountBalances(const ORVCAccountingAccountBase& account, const QList<orv::Date>& dates)
{
    QList<qsizetype> order(dates.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return dates.at(a) < dates.at(b); });
    QList<orv::Date> ascending;
    ascending.reserve(dates.size());
    for (const qsizetype index : order)
        ascending.append(dates.at(index));
    const QList<orv::Decimal> read = balanceByDates(account, ascending);
    ORVCAccountingGoalBalances balances(dates.size());
    for (qsizetype i = 0; i < order.size() && i < read.size(); ++i)
        balances[order.at(i)] = read.at(i);
    return balances;
}

std::shared_ptr<const orv::DecimalBehavior> plannedBalancesAccountBehavior(const ORVCAccountingAccountBase& account)
{
    return orvcRoundingBehavior(account.currency());
}

ORVFAmount plannedBalancesFirst(const ORVCAccountingGoalBalanceSeries& series)
{
    return series && !series->isEmpty() ? series->first() : std::nullopt;
}

} // namespace

ORVCAccountingGoalBalances ORVCAccountingGoal::plannedGoalBalancesOnDates(const QList<orv::Date>& dates) const
{
    ORVCAccountingGoalBalances balances(dates.size());
    const auto plan = storedPlan();
    if (!plan)
        return balances;
    const auto behavior = currencyBehavior();
    const auto cal = calendar();
    for (qsizetype i = 0; i < dates.size(); ++i)
        balances[i] = plan->plannedBalanceOnDate(dates.at(i), false, *cal, behavior.get());
    return balances;
}

ORVFAmount ORVCAccountingGoal::plannedGoalBalanceOnDate(const ORVFOptionalDate& date) const
{
    return date ? plannedGoalBalancesOnDates({*date}).value(0) : std::nullopt;
}

ORVCAccountingGoalBalanceSeries ORVCAccountingGoal::plannedLibilityBalancesOnDates(const QList<orv::Date>& dates) const
{
    if (orederedLiabilityAccountIDs().isEmpty())
        return std::nullopt;
    return plannedGoalBalancesOnDates(dates);
}

ORVCAccountingGoalBalanceSeries ORVCAccountingGoal::plannedAssetBalancesOnDates(const QList<orv::Date>& dates) const
{
    ORVCAccountingGoalBalances balances = plannedGoalBalancesOnDates(dates);
    const QStringList liabilityIDs = orederedLiabilityAccountIDs();
    const auto context = ::accountingContext(*this);
    if (liabilityIDs.isEmpty() || !context)
        return balances;
    const auto behavior = currencyBehavior();
    const orv::Decimal zero;
    // What is still owed (a negative balance) adds to what the asset side must hold.
    for (const auto& account : context->accountBasesForIDs(liabilityIDs)) {
        const ORVCAccountingGoalBalances owed = plannedBalancesAccountBalances(*account, dates);
        for (qsizetype i = 0; i < balances.size(); ++i) {
            if (!balances.at(i) || !owed.at(i))
                continue;
            const orv::Decimal remaining = balances.at(i)->subtracting(*owed.at(i), behavior.get());
            balances[i] = remaining < zero ? zero : remaining;
        }
    }
    return balances;
}

ORVCAccountingGoalBalanceSeries ORVCAccountingGoal::plannedBalancesForAccount(const AccountRef& account,
                                                                              const QList<orv::Date>& dates) const
{
    QSet<const ORVCAccountingGoal*> visiting;
    return plannedBalancesForAccount(account, dates, visiting);
}

ORVCAccountingGoalBalanceSeries ORVCAccountingGoal::plannedBalancesForAccount(const AccountRef& account, const QList<orv::Date>& dates,
                                                                              QSet<const ORVCAccountingGoal*>& visiting) const
{
    if (!account)
        return std::nullopt;
    const QString accountID = account->uniqueId();
    const QStringList holdingIDs = orederedHoldingAccountIDs();
    const bool holding = holdingIDs.contains(accountID);
    if (!holding && !orederedLiabilityAccountIDs().contains(accountID))
        return std::nullopt;
    const ORVCAccountingGoalBalanceSeries planned = holding ? plannedAssetBalancesOnDates(dates) : plannedLibilityBalancesOnDates(dates);
    // A liability account carries the goal's liability balances whatever the holding accounts.
    if (holdingIDs.size() <= 1 || !holding || !planned)
        return planned;
    return sharedHoldingBalances(account, *planned, dates, visiting);
}

ORVCAccountingGoalBalanceSeries ORVCAccountingGoal::sharedHoldingBalances(const AccountRef& account,
                                                                          const ORVCAccountingGoalBalances& planned,
                                                                          const QList<orv::Date>& dates,
                                                                          QSet<const ORVCAccountingGoal*>& visiting) const
{
    const auto context = ::accountingContext(*this);
    const auto goals = context ? goalContextExtension(*context) : nullptr;
    if (!goals)
        return std::nullopt;
    // A goal whose share is being worked out makes no claim on the accounts of the goals it asks.
    visiting.insert(this);
    const orv::Decimal zero;
    ORVCAccountingGoalBalanceSeries totalAvailable, totalRemaining, available, remaining;
    for (const auto& holdingAccount : context->accountBasesForIDs(orederedHoldingAccountIDs())) {
        ORVCAccountingGoalBalanceSeries balances = plannedBalancesAccountBalances(*holdingAccount, dates);
        if (holdingAccount->supportsSecurityLineItems() && goals->portfolioValuation())
            if (const auto values = goals->portfolioValuation()->portfolioValuesForDates(holdingAccount, dates)) {
                ORVCAccountingGoalBalances held;
                for (const auto& value : *values)
                    held.append(value);
                balances = decimalArrayFromArrayByAddingArray(balances, held, plannedBalancesAccountBehavior(*holdingAccount).get(), false);
            }
        const ORVCAccountingGoalBalanceSeries accountAvailable = decimalArrayByFlooringArray(balances, zero);
        totalAvailable = decimalArrayFromArrayByAddingArray(totalAvailable, accountAvailable, nullptr, false);
        ORVCAccountingGoalBalanceSeries left = accountAvailable;
        for (const auto& other : goals->orderedGoalsForAccount(holdingAccount)) {
            if (other.get() == this)
                break;
            if (visiting.contains(other.get()))
                continue;
            left = decimalArrayFromArrayBySubtractingArray(left, other->plannedBalancesForAccount(holdingAccount, dates, visiting), nullptr,
                                                           false);
        }
        const ORVCAccountingGoalBalanceSeries accountRemaining = decimalArrayByFlooringArray(left, zero);
        totalRemaining = decimalArrayFromArrayByAddingArray(totalRemaining, accountRemaining, nullptr, false);
        if (holdingAccount->uniqueId() == account->uniqueId()) {
            available = accountAvailable;
            remaining = accountRemaining;
        }
    }
    visiting.remove(this);

    const auto behavior = plannedBalancesAccountBehavior(*account);
    ORVCAccountingGoalBalances shares(planned.size());
    const auto entry = [](const ORVCAccountingGoalBalanceSeries& series, qsizetype i) {
        return series && i < series->size() ? series->at(i) : std::nullopt;
    };
    for (qsizetype i = 0; i < planned.size(); ++i) {
        const auto goal = planned.at(i);
        const auto totalLeft = entry(totalRemaining, i);
        if (!goal || !totalLeft)
            continue;
        // Short of the plan after earlier claims, the plan is split by what each account holds;
        // otherwise by what each has left for this goal. A zero total gives no share.
        const bool shortOfPlan = *totalLeft < *goal;
        const auto part = shortOfPlan ? entry(available, i) : entry(remaining, i);
        const auto whole = shortOfPlan ? entry(totalAvailable, i) : totalLeft;
        if (!part || !whole || whole->isZero())
            continue;
        shares[i] = goal->multiplying(*part).dividing(*whole).rounded(behavior ? behavior.get() : &orv::DecimalBehavior::defaultBehavior());
    }
    return shares;
}

ORVFAmount ORVCAccountingGoal::plannedAssetBalanceOnDate(const ORVFOptionalDate& date) const
{
    return date ? plannedBalancesFirst(plannedAssetBalancesOnDates({*date})) : std::nullopt;
}

ORVFAmount ORVCAccountingGoal::plannedLibilityBalanceOnDate(const ORVFOptionalDate& date) const
{
    return date ? plannedBalancesFirst(plannedLibilityBalancesOnDates({*date})) : std::nullopt;
}

ORVFAmount ORVCAccountingGoal::plannedBalanceForAccount(const AccountRef& account, const ORVFOptionalDate& date) const
{
    return date ? plannedBalancesFirst(plannedBalancesForAccount(account, {*date})) : std::nullopt;
}
