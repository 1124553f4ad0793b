#pragma once
// ORVCAccountingLoanDisposition: the state of a loan before one payment (remaining balance and
// terms) and how that payment divides into interest, principal, extra principal and fees. The
// schedule carries one from payment to payment, lowering its balance.
//
// Interest is the balance times the rate per payment period, rounded to the currency's scale with
// the loan's interest rounding mode; every other amount rounds with the currency's behaviour. The
// rate per period, the interest and the fees are cached and cleared when their inputs change.

#include "Accounting/Investments/Loans/ORVCAccountingLoanFee.h"
#include "Accounting/ORVAccountingExport.h"

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingLoanSchedule;

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingLoanDisposition {
public:
    explicit ORVCAccountingLoanDisposition(const ORVCAccountingLoanSchedule& schedule);

    // Whether paying on reduces the loan: a balloon or interest-only loan while payments remain
    // until payoff; any other loan while the payment covers more than the interest.
    bool isAmortizable() const;
    // Sum of the fees that have an amount, from zero.
    ORVFAmount feesAmount() const;
    // Payment less interest, at most the balance; zero for an interest-only loan or without a
    // level payment; absent when the interest is.
    ORVFAmount minimumPrincipalAmount() const;
    // The extra principal (zero when none), cut to what the minimum principal leaves of the balance.
    ORVFAmount extraPrincipalAmount() const;
    ORVFAmount totalPrincipalAmount() const;
    // (1 + rate / compounding)^(compounding / payments) − 1; absent without payments per year.
    ORVFAmount interestRatePerPeriod() const;
    ORVFAmount interestAmount() const;

    bool interestOnlyLoan() const { return m_interestOnlyLoan; }
    bool balloonLoan() const { return m_balloonLoan; }
    quint64 interestRoundingMode() const { return m_interestRoundingMode; }
    const ORVFAmount& remainingBalance() const { return m_remainingBalance; }
    void setRemainingBalance(const ORVFAmount& balance);
    const ORVFAmount& interestRate() const { return m_interestRate; }
    void setInterestRate(const ORVFAmount& rate);
    const ORVFAmount& principalAndInterestAmount() const { return m_principalAndInterestAmount; }
    const ORVFAmount& escrowAmount() const { return m_escrowAmount; }
    const std::optional<qint64>& numberOfPaymentsForPayoff() const { return m_numberOfPaymentsForPayoff; }
    void setNumberOfPaymentsForPayoff(std::optional<qint64> count) { m_numberOfPaymentsForPayoff = count; }
    const std::optional<qint64>& numberOfCompoundingPeriodsPerYear() const { return m_numberOfCompoundingPeriodsPerYear; }
    std::optional<qint64> numberOfPaymentsPerYear() const { return m_numberOfPaymentsPerYear; }
    const ORVCAccountingLoanFeeList& fees() const { return m_fees; }
    void setFees(const ORVCAccountingLoanFeeList& fees);
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo() const { return m_currencyInfo; }

private:
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
    bool m_interestOnlyLoan = false;
    bool m_balloonLoan = false;
    quint64 m_interestRoundingMode = 0;
    ORVFAmount m_remainingBalance;
    ORVFAmount m_interestRate;
    ORVFAmount m_principalAndInterestAmount;
    ORVFAmount m_extraPrincipalAmount;
    ORVFAmount m_escrowAmount;
    std::optional<qint64> m_numberOfPaymentsForPayoff;
    std::optional<qint64> m_numberOfCompoundingPeriodsPerYear;
    std::optional<qint64> m_numberOfPaymentsPerYear;
    ORVCAccountingLoanFeeList m_fees;

    mutable std::optional<ORVFAmount> m_cachedRatePerPeriod;
    mutable std::optional<ORVFAmount> m_cachedInterest;
    mutable std::optional<ORVFAmount> m_cachedFees;
};
