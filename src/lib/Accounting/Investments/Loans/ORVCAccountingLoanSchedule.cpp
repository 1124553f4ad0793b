/*
 * Projects a loan's payments from its terms. Both enumerations draw numbered dates from
 * enumeratePaymentDates and carry one disposition, built fresh from the schedule, from payment to
 * payment. For each date the rate plan is applied first, then the payment and its deduction are
 * worked out, then the block may see them, and only then is the balance lowered. The walks change
 * the disposition and never the schedule, so each enumeration starts again from the same terms.
 */
#include "Accounting/Investments/Loans/ORVCAccountingLoanSchedule.h"

#include "Accounting/Core/Diagnostics/ORVCAccountingLogCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceEnd.h"

#include <QtGlobal>

// The balance starts as a present zero, while the other amounts stay absent until they are set.
ORVCAccountingLoanSchedule::ORVCAccountingLoanSchedule(std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo,
                                                       const orv::Calendar& calendar)
    : m_currencyInfo(std::move(currencyInfo)), m_calendar(calendar), m_remainingBalance(orv::Decimal::zero())
{
}

void ORVCAccountingLoanSchedule::setRemainingBalance(const ORVFAmount& balance)
{
    // Drops the sign, so a debt given as -250000 is kept as 250000, and an absent balance stays
    // absent. The enumerations stop at once on a balance that is not positive.
    m_remainingBalance = balance ? ORVFAmount(balance->absolute()) : balance;
}

bool ORVCAccountingLoanSchedule::isLoanScheduleAmortizable() const
{
    return ORVCAccountingLoanDisposition(*this).isAmortizable();
}

orv::Date ORVCAccountingLoanSchedule::firstScheduledPaymentDate() const
{
    const orv::Date reference = m_referenceDate.value_or(orv::Date::now());
    if (!m_paymentInterval)
        return reference;
    const QList<orv::Date> bounds = m_paymentInterval->boundingDatesForReferenceDate(reference, m_calendar);
    // Two bounds of which the first is not the reference mean that the reference lies between
    // payment dates. With payments on the 1st and a reference of 10 March, bounds of 1 March and 1
    // April give 1 April.
    if (bounds.size() == 2 && bounds.at(0) != reference)
        return bounds.at(1);
    return reference;
}

ORVCAccountingLoanPayment ORVCAccountingLoanSchedule::firstScheduledPayment() const
{
    // Without an interval enumeratePaymentDates delivers no date, so the single payment is built
    // directly on the reference date.
    if (!m_paymentInterval)
        return makeNewPayment(1, m_referenceDate.value_or(orv::Date::now()), ORVCAccountingLoanDisposition(*this));
    ORVCAccountingLoanPayment first;
    // When the balance is not positive the block is never called, and the caller gets a
    // default-made payment.
    enumerateLoanScheduleAtIndexes(
        {1}, [&first](const ORVCAccountingLoanPayment& payment, const ORVCAccountingLoanDisposition&, bool&) { first = payment; });
    return first;
}

ORVCAccountingLoanPayment ORVCAccountingLoanSchedule::makeNewPayment(quint64 number, orv::Date date,
                                                                     const ORVCAccountingLoanDisposition& disposition)
{
    ORVCAccountingLoanPayment payment;
    payment.paymentNumber = number;
    payment.paymentDate = date;
    payment.remainingBalance = disposition.remainingBalance();
    payment.feesAmount = disposition.feesAmount();
    payment.escrowAmount = disposition.escrowAmount();
    const std::optional<qint64>& payoffCount = disposition.numberOfPaymentsForPayoff();
    // The count includes this payment, so 1 marks the last one, and lower counts are treated
    // alike. The whole balance is then principal, and the method returns before interest and extra
    // principal are set.
    if (payoffCount && *payoffCount < 2) {
        payment.principalAmount = disposition.remainingBalance();
        return payment;
    }
    payment.interestAmount = disposition.interestAmount();
    payment.principalAmount = disposition.minimumPrincipalAmount();
    payment.extraPrincipalAmount = disposition.extraPrincipalAmount();
    return payment;
}

void ORVCAccountingLoanSchedule::enumeratePaymentDates(const std::function<void(orv::Date date, quint64 number, bool& stop)>& block) const
{
    if (!m_paymentInterval)
        return;
    const orv::Date reference = m_referenceDate.value_or(orv::Date::now());
    // Start after the last payment date before the reference, so that a reference date that is
    // itself a payment date is payment 1.
    orv::Date start = reference;
    const ORVFDateRecurrenceEnd twoOccurrences = ORVFDateRecurrenceEnd::withOccurrenceCount(2);
    // Looks back from the reference. Two occurrences are enough: the first may be the reference
    // itself, which the block skips, and the next is then the previous payment date. If no other
    // date turns up, start stays at the reference.
    m_paymentInterval->enumerateDatesForCalendar(m_calendar, reference, &twoOccurrences, true,
                                                 [&start, reference](orv::Date date, quint64, bool& stop) {
                                                     if (date != reference) {
                                                         start = date;
                                                         stop = true;
                                                     }
                                                 });
    quint64 number = 0;
    // Numbers are counted here, so they begin at 1 whatever the recurrence's own counter says.
    // With payments on the 1st and a reference of 1 March, start is 1 February and 1 March becomes
    // payment 1.
    m_paymentInterval->enumerateDatesForCalendar(m_calendar, start, nullptr, false,
                                                 [&](orv::Date date, quint64, bool& stop) { block(date, ++number, stop); });
}

ORVCAccountingLoanPayment ORVCAccountingLoanSchedule::makeStepPayment(quint64 number, orv::Date date,
                                                                      ORVCAccountingLoanDisposition& disposition,
                                                                      ORVFAmount* deduction) const
{
    ORVCAccountingLoanPayment payment;
    payment.paymentNumber = number;
    payment.paymentDate = date;
    payment.remainingBalance = disposition.remainingBalance();
    payment.feesAmount = disposition.feesAmount();
    payment.escrowAmount = disposition.escrowAmount();
    std::optional<qint64> payoffCount = disposition.numberOfPaymentsForPayoff();
    if (payoffCount && *payoffCount > 0) {
        // The lowered count is written back to the disposition so that the next step sees it. A
        // count of 3 goes to 2, 1 and 0, and the third payment is the one that clears the balance.
        --*payoffCount;
        disposition.setNumberOfPaymentsForPayoff(payoffCount);
    }
    // True when the count has just run out or was zero from the start. The deduction equals the
    // balance, which makes reduceBalance report the loan as paid.
    if (payoffCount && *payoffCount == 0) {
        payment.principalAmount = disposition.remainingBalance();
        *deduction = disposition.remainingBalance();
        return payment;
    }
    payment.principalAmount = disposition.minimumPrincipalAmount();
    payment.interestAmount = disposition.interestAmount();
    payment.extraPrincipalAmount = disposition.extraPrincipalAmount();
    *deduction = disposition.totalPrincipalAmount();
    return payment;
}

void ORVCAccountingLoanSchedule::applyRatePlan(orv::Date date, ORVCAccountingLoanDisposition& disposition) const
{
    if (!m_ratePlan)
        return;
    const ORVFAmortizationPlan::Segment segment = m_ratePlan->planSegementNoCopyForDate(date, m_calendar);
    // A date without a segment, or a segment without a rate, keeps the rate already in the
    // disposition. This has to run before makeStepPayment, which reads the interest from it.
    if (segment && segment->anualCompoundingRate() && segment->anualCompoundingRate() != disposition.interestRate())
        disposition.setInterestRate(segment->anualCompoundingRate());
}

bool ORVCAccountingLoanSchedule::reduceBalance(ORVCAccountingLoanDisposition& disposition, const ORVFAmount& deduction) const
{
    const orv::DecimalBehavior* behavior = m_currencyInfo ? m_currencyInfo->behavior().get() : nullptr;
    // A deduction larger than the balance also ends the loan: 500 less 620 gives -120, which is
    // not positive.
    disposition.setRemainingBalance(orvfDecimalNumberBySubtracting(disposition.remainingBalance(), deduction, behavior));
    // An absent or not-a-number balance counts as paid: nothing sensible can follow it.
    return !orvfIsPositiveNumber(disposition.remainingBalance());
}

void ORVCAccountingLoanSchedule::enumerateLoanSchedule(const PaymentBlock& block) const
{
    ORVCAccountingLoanDisposition disposition(*this);
    if (!disposition.isAmortizable()) {
        qCWarning(orvAccountingLog, "Cannot enumerate this loan schedule: this loan is currently negatively amortized");
        return;
    }
    enumeratePaymentDates([&](orv::Date date, quint64 number, bool& stop) {
        if (!orvfIsPositiveNumber(disposition.remainingBalance())) {
            stop = true;
            return;
        }
        applyRatePlan(date, disposition);
        ORVFAmount deduction;
        const ORVCAccountingLoanPayment payment = makeStepPayment(number, date, disposition, &deduction);
        // The block runs before the reduction because it is promised the disposition as it stood
        // before the payment.
        block(payment, disposition, stop);
        if (stop)
            return;
        // Amortization is tested again after each payment, since the rate plan can change the rate
        // and the balance has moved.
        if (reduceBalance(disposition, deduction) || !disposition.isAmortizable())
            stop = true;
    });
}

void ORVCAccountingLoanSchedule::enumerateLoanScheduleAtIndexes(const QSet<quint64>& paymentNumbers, const PaymentBlock& block) const
{
    if (paymentNumbers.isEmpty())
        return;
    // A working copy from which numbers are struck off as they are met, so the walk can end after
    // the last one.
    QSet<quint64> wanted = paymentNumbers;
    ORVCAccountingLoanDisposition disposition(*this);
    enumeratePaymentDates([&](orv::Date date, quint64 number, bool& stop) {
        if (!orvfIsPositiveNumber(disposition.remainingBalance())) {
            stop = true;
            return;
        }
        applyRatePlan(date, disposition);
        ORVFAmount deduction;
        // Payments that were not asked for are still worked out, because each balance depends on
        // the one before. Asking for 1 and 12 takes twelve steps but calls the block twice.
        const ORVCAccountingLoanPayment payment = makeStepPayment(number, date, disposition, &deduction);
        if (wanted.remove(number)) {
            block(payment, disposition, stop);
            if (stop || wanted.isEmpty()) {
                stop = true;
                return;
            }
        }
        // A number beyond the last payment is never met; the walk then ends here, once the loan is
        // paid.
        if (reduceBalance(disposition, deduction))
            stop = true;
    });
}
