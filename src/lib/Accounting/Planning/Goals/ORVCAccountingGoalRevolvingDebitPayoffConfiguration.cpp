/*
 * Stores a debt payoff goal as four optional values and turns them into an amortization plan of
 * monthly payments. Decoding and encoding share one set of keys, so a stored goal reads back into
 * the same fields. The plan is built on demand from the current values and the calendar: one
 * segment opens it with the debt, and later segments change the payment from a given date.
 */
#include "Accounting/Planning/Goals/ORVCAccountingGoalRevolvingDebitPayoffConfiguration.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

#include <QCoreApplication>

namespace goaldebtpayoff {

// These strings are the stored names of the values; changing one leaves goals saved under the old
// name without that value.
const QString TotalKey = QStringLiteral("totalPayoffAmount");
const QString FirstDateKey = QStringLiteral("firstPaymentDate");
const QString PaymentKey = QStringLiteral("extraPaymentAmount");
const QString CountKey = QStringLiteral("extraPaymentCount");

// An absent principal is passed by the segments that only change the payment, so the debt is
// stated once, in the opening segment.
ORVFAmortizationPlanSegment monthlySegment(const ORVFAmount& principal, const ORVFAmount& contribution)
{
    ORVFAmortizationPlanSegment segment;
    segment.setCurrentPrincipal(principal);
    segment.setContribution(contribution);
    segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
    return segment;
}

} // namespace goaldebtpayoff

std::shared_ptr<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>
ORVCAccountingGoalRevolvingDebitPayoffConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto configuration = std::make_shared<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>();
    configuration->m_totalPayoffAmount = orvcGoalDecodeAmount(reader, goaldebtpayoff::TotalKey);
    configuration->m_firstPaymentDate = orvcGoalDecodeDate(reader, goaldebtpayoff::FirstDateKey);
    configuration->m_extraPaymentAmount = orvcGoalDecodeAmount(reader, goaldebtpayoff::PaymentKey);
    configuration->m_extraPaymentCount = orvcGoalDecodeCount(reader, goaldebtpayoff::CountKey);
    return configuration;
}

void ORVCAccountingGoalRevolvingDebitPayoffConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_totalPayoffAmount), goaldebtpayoff::TotalKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_firstPaymentDate), goaldebtpayoff::FirstDateKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_extraPaymentAmount), goaldebtpayoff::PaymentKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_extraPaymentCount), goaldebtpayoff::CountKey);
}

std::shared_ptr<ORVCAccountingGoalRevolvingDebitPayoffConfiguration> ORVCAccountingGoalRevolvingDebitPayoffConfiguration::copy() const
{
    return std::make_shared<ORVCAccountingGoalRevolvingDebitPayoffConfiguration>(*this);
}

std::shared_ptr<ORVFAmortizationPlan> ORVCAccountingGoalRevolvingDebitPayoffConfiguration::amortizationPlan(orv::Error* error) const
{
    // A goal without a count is planned like one with zero payments.
    const qint64 count = m_extraPaymentCount.value_or(0);
    // A negative count is refused with the same error as a missing value.
    if (!calendar() || !m_totalPayoffAmount || !m_firstPaymentDate || !m_extraPaymentAmount || count < 0) {
        orv::setError(error,
                      orvcMakeGoalError(ORVCAccountingGoalErrorMissingValue,
                                        QCoreApplication::translate("text",
                                                                    "The debt, the first payment date and the monthly payment "
                                                                    "are needed to plan the payoff.")));
        return nullptr;
    }
    const orv::Calendar& calendar = *this->calendar();
    const orv::Date first = *m_firstPaymentDate;
    // The goal holds the debt as a positive amount, while the plan's principal is negative.
    const ORVFAmount debt = orvfDecimalNumberByNegatingNumber(m_totalPayoffAmount);
    // With no payments planned, the debt stands with a zero contribution and no closing segment.
    if (count == 0)
        return ORVFAmortizationPlan::initWithStartDate(first, goaldebtpayoff::monthlySegment(debt, orv::Decimal()), std::nullopt);

    // What the payments leave of the debt; negative when they would pay more than it.
    orv::Error arithmeticError;
    const orv::Decimal paid = m_extraPaymentAmount->multiplying(orv::Decimal(count), behavior(), &arithmeticError);
    const orv::Decimal left = m_totalPayoffAmount->subtracting(paid, nullptr, &arithmeticError);
    // Both calculations report into one error, so this check must come before their results are
    // used.
    if (!arithmeticError.isNull()) {
        orv::setError(error, arithmeticError);
        return nullptr;
    }
    // The first payment falls on the start date, so this is one month after the last: four
    // payments from 15 January end on 15 April, and this gives 15 May.
    const ORVFOptionalDate end = orvfDateByAddingInterval(calendar, count, orv::CalendarUnitMonth, first);
    // Trims the last payment by the excess: a debt of 1000 with 4 payments of 300 leaves -200, so
    // the last is 100.
    const orv::Decimal lastPayment = left.isNegative() ? m_extraPaymentAmount->adding(left, behavior()) : *m_extraPaymentAmount;
    // A single payment is also the last, so its trimmed amount goes into the opening segment; a
    // separate one would start on the same date.
    auto plan = ORVFAmortizationPlan::initWithStartDate(
        first, goaldebtpayoff::monthlySegment(debt, count == 1 ? lastPayment : *m_extraPaymentAmount), std::nullopt);
    if (left.isNegative() && count > 1) {
        const ORVFOptionalDate lastPaymentDate = orvfDateByAddingInterval(calendar, count - 1, orv::CalendarUnitMonth, first);
        plan->setPlanSegment(goaldebtpayoff::monthlySegment(std::nullopt, lastPayment), lastPaymentDate, std::nullopt, false);
    }
    // A zero contribution from here ends the payments, even when part of the debt is left.
    plan->setPlanSegment(goaldebtpayoff::monthlySegment(std::nullopt, orv::Decimal()), end, std::nullopt, false);
    return plan;
}
