#pragma once
// One stretch of a savings or repayment plan: from its start date a principal grows at an annual
// compounding rate, a contribution is added once per contribution period, and contributions may
// grow with an annual inflation rate. The static members are the compound-growth formulas the goal
// models call with explicit terms; the instance members apply them with the segment's own terms.
//
// The growth formulas compute in double precision and come back to decimals through the six-digit
// text form of the double, then round with the caller's behaviour (null: the default behaviour).
// The counting formulas stay in decimal arithmetic.
//
// A contribution frequency is a calendar unit u and an interval E (every E units); without one the
// contributions are monthly. A frequency with an interval below 1 has no periods: formulas given
// one answer an absent amount or date, and the period search answers NeverReached.

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Recurrence/ORVFDateRecurrencePeriod.h"
#include "platform/KeyValueCoding.h"
#include "platform/KeyedCoding.h"

#include <limits>
#include <memory>
#include <optional>

class ORVFAmortizationPlan;

namespace orv {
class DecimalBehavior;
class KeyedUnarchiver;
} // namespace orv

using ORVFOptionalRecurrencePeriod = std::optional<ORVFDateRecurrencePeriod>;

class ORV_FOUNDATION_EXPORT ORVFAmortizationPlanSegment : public orv::KeyValueCoding, public orv::KeyedCoding {
public:
    // The period search's answer when the target is never reached.
    static constexpr qint64 NeverReached = std::numeric_limits<qint64>::max();
    // The period search doubles its upper bound at most this far before it answers NeverReached.
    static constexpr qint64 MaximumSearchedPeriods = 100 << 10;

    ORVFAmortizationPlanSegment() = default;

    // A new segment with every term of this one but no plan.
    std::shared_ptr<ORVFAmortizationPlanSegment> copy() const;

    // ---- Terms (setters announce their change to key-value observers) ----
    const ORVFAmount& currentPrincipal() const { return m_currentPrincipal; }
    void setCurrentPrincipal(const ORVFAmount& principal);
    const ORVFAmount& contribution() const { return m_contribution; }
    void setContribution(const ORVFAmount& contribution);
    const ORVFOptionalRecurrencePeriod& contributionFrequncy() const { return m_contributionFrequncy; }
    void setContributionFrequncy(const ORVFOptionalRecurrencePeriod& frequency);
    const ORVFAmount& anualCompoundingRate() const { return m_anualCompoundingRate; }
    void setAnualCompoundingRate(const ORVFAmount& rate);
    const ORVFOptionalRecurrencePeriod& compoundingFrequncy() const { return m_compoundingFrequncy; }
    void setCompoundingFrequncy(const ORVFOptionalRecurrencePeriod& frequency);
    const ORVFAmount& anualInflationRate() const { return m_anualInflationRate; }
    void setAnualInflationRate(const ORVFAmount& rate);
    // The plan holding the segment (not owned); null when it has none or it is gone.
    std::shared_ptr<ORVFAmortizationPlan> amortizationPlan() const { return m_amortizationPlan.lock(); }
    void setAmortizationPlan(const std::shared_ptr<ORVFAmortizationPlan>& plan);
    const ORVFOptionalDate& startDate() const { return m_startDate; }
    void setStartDate(const ORVFOptionalDate& date);

    // ---- The formulas with explicit terms ----

    // The planned principal on `date`: principal grown at the rate plus the contributions paid at
    // the start of each started period since the first contribution date (growing with inflation).
    // Without a positive rate: principal plus one contribution per whole period. Absent principal,
    // contribution and inflation count as zero; absent dates, and growth beyond the range of a
    // double, give an absent amount.
    static ORVFAmount plannedPrincipalOnDate(const ORVFOptionalDate& date, const ORVFAmount& principal,
                                             const ORVFOptionalDate& fristContributionDate, const ORVFAmount& contribution,
                                             const ORVFOptionalRecurrencePeriod& contributionFrequncy,
                                             const ORVFAmount& anualCompoundingRate, const ORVFAmount& anualInflationRate,
                                             const orv::Calendar& calendar, const orv::DecimalBehavior* roundingBehavior);
    // The date `count` contribution periods after the start.
    static ORVFOptionalDate contributionDateAfterCount(qint64 count, const ORVFOptionalDate& startDate,
                                                       const ORVFOptionalRecurrencePeriod& contributionFrequncy,
                                                       const orv::Calendar& calendar);
    // The smallest number of contribution periods after which the planned principal reaches the
    // balance; NeverReached for missing terms, a plan moving away from the target, and a target
    // not reached within MaximumSearchedPeriods.
    static qint64 numberOfContributionPeriodsToReachBalance(const ORVFAmount& balance, const ORVFAmount& principal,
                                                            const ORVFOptionalDate& fristContributionDate, const ORVFAmount& contribution,
                                                            const ORVFOptionalRecurrencePeriod& contributionFrequncy,
                                                            const ORVFAmount& anualCompoundingRate,
                                                            const ORVFOptionalRecurrencePeriod& compoundingFrequncy,
                                                            const ORVFAmount& anualInflationRate, const orv::Calendar& calendar,
                                                            const orv::DecimalBehavior* roundingBehavior);
    // The principal that funds `numberOfPayments` payments, each paid at the start of its period,
    // as a negative amount (at a zero rate, the sum of the payments); absent without a rate and for
    // a negative one. The units per year are measured on the calendar's current date.
    static ORVFAmount startingPrincipalForRecuringPayment(const ORVFAmount& payment, const ORVFOptionalRecurrencePeriod& paymentFrequncey,
                                                          qint64 numberOfPayments, const ORVFAmount& anualCompoundingRate,
                                                          const ORVFOptionalRecurrencePeriod& compoundingFrequncy,
                                                          const ORVFAmount& anualInflationRate, const orv::Calendar& calendar,
                                                          const orv::DecimalBehavior* roundingBehavior);
    // V (1 + i)^(N / e) / (1 + r / e)^N with e the compounding periods per year; absent for an
    // absent value and for a compounding frequency without periods per year.
    static ORVFAmount presentValueForFurureValue(const ORVFAmount& futureValue, qint64 numberOfPeriods,
                                                 const ORVFOptionalRecurrencePeriod& compoundingFrequncy,
                                                 const ORVFAmount& anualCompoundingRate, const ORVFAmount& anualInflationRate,
                                                 const orv::Calendar& calendar, const orv::DecimalBehavior* roundingBehavior);
    // V (1 + x / e)^N, x being the rate passed as `anualInflationRate`; absent as above.
    static ORVFAmount furureValueForPresentValue(const ORVFAmount& presentValue, qint64 numberOfPeriods,
                                                 const ORVFOptionalRecurrencePeriod& compoundingFrequncy,
                                                 const ORVFAmount& anualInflationRate, const orv::Calendar& calendar,
                                                 const orv::DecimalBehavior* roundingBehavior);

    // ---- The formulas with the segment's terms ----
    ORVFAmount plannedPrincipalOnDate(const ORVFOptionalDate& date, const ORVFAmount& principal,
                                      const ORVFOptionalDate& fristContributionDate, const orv::Calendar& calendar,
                                      const orv::DecimalBehavior* roundingBehavior) const;
    qint64 numberOfContributionPeriodsToReachBalance(const ORVFAmount& balance, const ORVFAmount& startingWithBalance,
                                                     const ORVFOptionalDate& fristContributionDate, const orv::Calendar& calendar,
                                                     const orv::DecimalBehavior* roundingBehavior) const;
    // The first contribution date strictly after the date (the start for a date before it).
    ORVFOptionalDate contributionDateAfterDate(const ORVFOptionalDate& date, const orv::Calendar& calendar) const;
    // The contributions from one date to the other: whole contribution dates counted, or with
    // `continuous` the fractional number of periods.
    ORVFAmount plannedContributionsFromStartDate(const ORVFOptionalDate& startDate, const ORVFOptionalDate& endDate,
                                                 const orv::Calendar& calendar, bool continuous,
                                                 const orv::DecimalBehavior* roundingBehavior) const;

    // ---- Key-value coding ----
    QString className() const override { return QStringLiteral("ORVFAmortizationPlanSegment"); }
    QVariant valueForKey(const QString& key) const override;

    // ---- Archiving ----
    QString archivedClassName() const override { return className(); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    // The plan is not read back: the plan that holds a segment sets it while it is read, and a
    // segment read on its own has no plan (it holds its plan weakly, so it would lose it anyway).
    static QVariant decode(orv::KeyedUnarchiver& coder);

private:
    ORVFAmount m_currentPrincipal;
    ORVFAmount m_contribution;
    ORVFOptionalRecurrencePeriod m_contributionFrequncy;
    ORVFAmount m_anualCompoundingRate;
    ORVFOptionalRecurrencePeriod m_compoundingFrequncy;
    ORVFAmount m_anualInflationRate;
    std::weak_ptr<ORVFAmortizationPlan> m_amortizationPlan;
    ORVFOptionalDate m_startDate;
};
