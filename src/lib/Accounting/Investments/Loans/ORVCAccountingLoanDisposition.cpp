/*
 * Works out how one loan payment splits up, from terms copied out of a schedule. The amounts build
 * on each other: the rate per period gives the interest, the interest gives the minimum principal,
 * and that limits the extra principal. Rate, interest and fees are kept after the first read, so a
 * setter has to drop the kept values that depend on what it changes. The const getters write those
 * caches, so concurrent reads of one object need a lock outside it.
 */
#include "Accounting/Investments/Loans/ORVCAccountingLoanDisposition.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanSchedule.h"
#include "Foundation/Amortization/ORVFAmortizationCalculator.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Numbers/ORVFMutableDecimalNumberHandler.h"

// Later edits of the schedule's terms do not reach this object; only the currency info is shared
// with it.
ORVCAccountingLoanDisposition::ORVCAccountingLoanDisposition(const ORVCAccountingLoanSchedule& schedule)
    : m_currencyInfo(schedule.currencyInfo()), m_interestOnlyLoan(schedule.interestOnlyLoan()), m_balloonLoan(schedule.balloonLoan()),
      m_interestRoundingMode(schedule.interestRoundingMode()), m_remainingBalance(schedule.remainingBalance()),
      m_interestRate(schedule.interestRate()), m_principalAndInterestAmount(schedule.principalAndInterestAmount()),
      m_extraPrincipalAmount(schedule.extraPrincipalAmount()), m_escrowAmount(schedule.escrowAmount()),
      m_numberOfPaymentsForPayoff(schedule.numberOfPaymentsForPayoff()),
      m_numberOfCompoundingPeriodsPerYear(schedule.numberOfCompoundingPeriodsPerYear()), m_fees(schedule.fees())
{
    // Without an interval the count stays empty, and interestRatePerPeriod then yields no rate.
    if (schedule.paymentInterval())
        m_numberOfPaymentsPerYear = numberOfPaymentPeriodsPerYear(*schedule.paymentInterval());
}

void ORVCAccountingLoanDisposition::setRemainingBalance(const ORVFAmount& balance)
{
    if (balance == m_remainingBalance)
        return;
    m_remainingBalance = balance;
    // The rate does not depend on the balance, so its cache survives as the schedule lowers the
    // balance from payment to payment.
    m_cachedInterest.reset();
}

void ORVCAccountingLoanDisposition::setInterestRate(const ORVFAmount& rate)
{
    m_interestRate = rate;
    m_cachedRatePerPeriod.reset();
    // The kept interest was computed with the old rate, so clearing the rate alone would leave it
    // stale.
    m_cachedInterest.reset();
}

void ORVCAccountingLoanDisposition::setFees(const ORVCAccountingLoanFeeList& fees)
{
    m_fees = fees;
    m_cachedFees.reset();
}

ORVFAmount ORVCAccountingLoanDisposition::interestRatePerPeriod() const
{
    // The outer optional says whether the rate was computed, the inner one whether there is a
    // rate, so an absent rate is remembered too.
    if (m_cachedRatePerPeriod)
        return *m_cachedRatePerPeriod;
    const qint64 paymentsPerYear = m_numberOfPaymentsPerYear.value_or(0);
    // An absent, zero or negative count means compounding once per payment. At a yearly rate of
    // 0.06 with 12 payments that gives 0.005 per period; compounding twice a year gives 1.03^(1/6)
    // − 1, about 0.00494.
    const qint64 compounding = m_numberOfCompoundingPeriodsPerYear.value_or(0) > 0 ? *m_numberOfCompoundingPeriodsPerYear : paymentsPerYear;
    ORVFAmount rate;
    if (paymentsPerYear > 0)
        rate = ORVFAmortizationCalculator::paymentPeriodRateForIntervalRate(m_interestRate, int(compounding), int(paymentsPerYear));
    m_cachedRatePerPeriod = rate;
    return rate;
}

ORVFAmount ORVCAccountingLoanDisposition::interestAmount() const
{
    if (m_cachedInterest)
        return *m_cachedInterest;
    ORVFAmount interest = ORVFAmortizationCalculator::interestForCurrentPrincipal(m_remainingBalance, interestRatePerPeriod());
    if (interest && m_currencyInfo) {
        // The currency's scale with the loan's own rounding mode.
        const std::shared_ptr<ORVFMutableDecimalNumberHandler> interestBehavior = m_currencyInfo->behavior()->mutableCopy();
        // Set on the copy, because the currency's own behaviour also rounds the other amounts and
        // must keep its mode.
        interestBehavior->setRoundingMode(m_interestRoundingMode);
        interest = interest->rounded(interestBehavior.get());
    }
    m_cachedInterest = interest;
    return interest;
}

ORVFAmount ORVCAccountingLoanDisposition::feesAmount() const
{
    if (m_cachedFees)
        return *m_cachedFees;
    const orv::DecimalBehavior* behavior = m_currencyInfo ? m_currencyInfo->behavior().get() : nullptr;
    ORVFAmount sum = orv::Decimal::zero();
    for (const ORVCAccountingLoanFee& fee : m_fees) {
        if (fee.amount)
            sum = orvfDecimalNumberByAdding(sum, fee.amount, behavior);
    }
    m_cachedFees = sum;
    return sum;
}

ORVFAmount ORVCAccountingLoanDisposition::minimumPrincipalAmount() const
{
    if (m_interestOnlyLoan || !m_principalAndInterestAmount)
        return orv::Decimal::zero();
    const ORVFAmount interest = interestAmount();
    if (!interest)
        return std::nullopt;
    const orv::DecimalBehavior* behavior = m_currencyInfo ? m_currencyInfo->behavior().get() : nullptr;
    // A payment of 500 against 300 interest leaves 200. With a balance of 100 and 0.50 interest
    // the 499.50 is cut to 100. Nothing raises the result to zero: a payment of 250 against 300
    // gives −50, which isAmortizable relies on.
    const ORVFAmount principal = orvfDecimalNumberBySubtracting(m_principalAndInterestAmount, interest, behavior);
    if (principal && m_remainingBalance && *principal > *m_remainingBalance)
        return m_remainingBalance;
    return principal;
}

ORVFAmount ORVCAccountingLoanDisposition::extraPrincipalAmount() const
{
    const ORVFAmount extra = m_extraPrincipalAmount.value_or(orv::Decimal::zero());
    if (orvfIsZero(extra))
        return extra;
    // With a balance of 1000 and a minimum principal of 900, an extra of 200 is cut to 100, so the
    // total stays within the balance.
    const ORVFAmount room = orvfDecimalNumberBySubtracting(m_remainingBalance, minimumPrincipalAmount());
    if (room && *extra > *room)
        return room;
    return extra;
}

ORVFAmount ORVCAccountingLoanDisposition::totalPrincipalAmount() const
{
    const orv::DecimalBehavior* behavior = m_currencyInfo ? m_currencyInfo->behavior().get() : nullptr;
    return orvfDecimalNumberByAdding(minimumPrincipalAmount(), extraPrincipalAmount(), behavior);
}

bool ORVCAccountingLoanDisposition::isAmortizable() const
{
    // The minimum principal of an interest-only loan is zero, so the test below would reject it;
    // the payment count decides instead, and an absent count means no.
    if (m_balloonLoan || m_interestOnlyLoan)
        return m_numberOfPaymentsForPayoff && *m_numberOfPaymentsForPayoff != 0;
    return orvfIsPositiveNumber(minimumPrincipalAmount());
}
