#pragma once
// ORVCAccountingLoanSchedule: a loan's terms as of a reference date and the payments that follow
// from them. Not stored: it is rebuilt from the loan information whenever needed, and used inside
// one accounting context's perform block.
//
// Payment 1 falls on the reference date when that is a payment date of the interval, else on the
// first payment date after it. Each payment pays the period's interest, the rest of the level
// payment as principal, the extra principal and the fees; the last payment of a loan with a
// payoff count pays the whole remaining balance.

#include "Accounting/Investments/Loans/ORVCAccountingLoanDisposition.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanPayment.h"
#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"

#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVFAmortizationPlan;

class ORV_ACCOUNTING_EXPORT ORVCAccountingLoanSchedule {
public:
    // Called for each payment with the disposition before it; setting `stop` ends the enumeration.
    using PaymentBlock =
        std::function<void(const ORVCAccountingLoanPayment& payment, const ORVCAccountingLoanDisposition& disposition, bool& stop)>;

    ORVCAccountingLoanSchedule(std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo, const orv::Calendar& calendar);

    // Whether a fresh disposition of the schedule is amortizable.
    bool isLoanScheduleAmortizable() const;
    // The reference date when it is a payment date (or there is no interval), else the next one.
    orv::Date firstScheduledPaymentDate() const;
    ORVCAccountingLoanPayment firstScheduledPayment() const;
    // Every payment until the loan is paid; nothing (and a log line) for a loan that does not
    // amortize. The balance falls by at least the currency's smallest unit per payment, so the
    // enumeration ends.
    void enumerateLoanSchedule(const PaymentBlock& block) const;
    // Only the payments with the given numbers, ending once all are made or the loan is paid. It
    // does not check amortization: the balance of a loan whose payment does not cover the
    // interest grows from payment to payment.
    void enumerateLoanScheduleAtIndexes(const QSet<quint64>& paymentNumbers, const PaymentBlock& block) const;
    // One payment from the disposition, which is left unchanged.
    static ORVCAccountingLoanPayment makeNewPayment(quint64 number, orv::Date date, const ORVCAccountingLoanDisposition& disposition);

    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo() const { return m_currencyInfo; }
    const orv::Calendar& calendar() const { return m_calendar; }
    bool interestOnlyLoan() const { return m_interestOnlyLoan; }
    void setInterestOnlyLoan(bool value) { m_interestOnlyLoan = value; }
    bool balloonLoan() const { return m_balloonLoan; }
    void setBalloonLoan(bool value) { m_balloonLoan = value; }
    // 0 plain, 1 down, 2 up, 3 bankers.
    quint64 interestRoundingMode() const { return m_interestRoundingMode; }
    void setInterestRoundingMode(quint64 mode) { m_interestRoundingMode = mode; }
    // Nominal annual rate as a fraction (0.05 for 5 %).
    const ORVFAmount& interestRate() const { return m_interestRate; }
    void setInterestRate(const ORVFAmount& rate) { m_interestRate = rate; }
    // Absent means now.
    const std::optional<orv::Date>& referenceDate() const { return m_referenceDate; }
    void setReferenceDate(const std::optional<orv::Date>& date) { m_referenceDate = date; }
    // Always kept as its absolute value.
    const ORVFAmount& remainingBalance() const { return m_remainingBalance; }
    void setRemainingBalance(const ORVFAmount& balance);
    const ORVFAmount& principalAndInterestAmount() const { return m_principalAndInterestAmount; }
    void setPrincipalAndInterestAmount(const ORVFAmount& amount) { m_principalAndInterestAmount = amount; }
    const ORVFAmount& extraPrincipalAmount() const { return m_extraPrincipalAmount; }
    void setExtraPrincipalAmount(const ORVFAmount& amount) { m_extraPrincipalAmount = amount; }
    // Escrow collected with every payment; it is part of the payment, never of the principal.
    const ORVFAmount& escrowAmount() const { return m_escrowAmount; }
    void setEscrowAmount(const ORVFAmount& amount) { m_escrowAmount = amount; }
    const std::optional<qint64>& numberOfPaymentsForPayoff() const { return m_numberOfPaymentsForPayoff; }
    void setNumberOfPaymentsForPayoff(std::optional<qint64> count) { m_numberOfPaymentsForPayoff = count; }
    // Absent or not above zero: one compounding per payment period.
    const std::optional<qint64>& numberOfCompoundingPeriodsPerYear() const { return m_numberOfCompoundingPeriodsPerYear; }
    void setNumberOfCompoundingPeriodsPerYear(std::optional<qint64> count) { m_numberOfCompoundingPeriodsPerYear = count; }
    const std::optional<ORVFDateRecurrenceRule>& paymentInterval() const { return m_paymentInterval; }
    void setPaymentInterval(const std::optional<ORVFDateRecurrenceRule>& rule) { m_paymentInterval = rule; }
    const ORVCAccountingLoanFeeList& fees() const { return m_fees; }
    void setFees(const ORVCAccountingLoanFeeList& fees) { m_fees = fees; }
    // A variable rate: each payment accrues interest at the annual rate of the plan segment in
    // force on its date, from that segment's start on; before the plan's start (and without a
    // plan) the schedule's own rate applies. The level payment is left as it is.
    const std::shared_ptr<const ORVFAmortizationPlan>& ratePlan() const { return m_ratePlan; }
    void setRatePlan(std::shared_ptr<const ORVFAmortizationPlan> plan) { m_ratePlan = std::move(plan); }

private:
    // The payment dates from payment 1 on, until the block stops them.
    void enumeratePaymentDates(const std::function<void(orv::Date date, quint64 number, bool& stop)>& block) const;
    // One payment step: the payment for the date and the amount it takes off the balance.
    ORVCAccountingLoanPayment makeStepPayment(quint64 number, orv::Date date, ORVCAccountingLoanDisposition& disposition,
                                              ORVFAmount* deduction) const;
    // Moves the disposition to the rate of the rate plan's segment in force on the date.
    void applyRatePlan(orv::Date date, ORVCAccountingLoanDisposition& disposition) const;
    // Lowers the balance by the deduction; whether the loan is now paid.
    bool reduceBalance(ORVCAccountingLoanDisposition& disposition, const ORVFAmount& deduction) const;

    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
    orv::Calendar m_calendar;
    bool m_interestOnlyLoan = false;
    bool m_balloonLoan = false;
    quint64 m_interestRoundingMode = 0;
    ORVFAmount m_interestRate;
    std::optional<orv::Date> m_referenceDate;
    ORVFAmount m_remainingBalance;
    ORVFAmount m_principalAndInterestAmount;
    ORVFAmount m_extraPrincipalAmount;
    ORVFAmount m_escrowAmount;
    std::optional<qint64> m_numberOfPaymentsForPayoff;
    std::optional<qint64> m_numberOfCompoundingPeriodsPerYear;
    std::optional<ORVFDateRecurrenceRule> m_paymentInterval;
    ORVCAccountingLoanFeeList m_fees;
    std::shared_ptr<const ORVFAmortizationPlan> m_ratePlan;
};
