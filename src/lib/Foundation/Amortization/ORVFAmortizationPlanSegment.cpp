/*
 * Projects how a principal develops under a compounding rate and periodic contributions, and
 * answers the questions around it: when a target balance is reached, when the next contribution
 * falls due, what a run of payments is worth at its start. The growth formulas turn a frequency
 * into a calendar unit and interval, count units between dates, and multiply out closed-form
 * growth factors. The period search has no closed form; it evaluates the planned principal again
 * and again at trial dates. Two instance overloads pass the stored terms to their static
 * namesakes. An absent term is an empty optional inside the class and an invalid QVariant in
 * key-value coding and archives.
 */
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"

#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "platform/DecimalBehavior.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDateTime>

#include <cmath>

using orv::Decimal;

namespace {

// The unit and interval of a contribution frequency; monthly without one; nothing for an
// interval below 1, which has no periods.
struct Cadence {
    orv::CalendarUnit unit = orv::CalendarUnitMonth;
    qint64 interval = 1;
};

std::optional<Cadence> cadenceOf(const ORVFOptionalRecurrencePeriod& frequency)
{
    if (!frequency)
        return Cadence();
    // Rejecting these here lets the callers divide by the interval without a check of their own.
    if (frequency->interval() < 1)
        return std::nullopt;
    // The frequency's number is taken directly as a calendar unit, so the two enumerations have to
    // agree in their values.
    return Cadence{orv::CalendarUnit(frequency->frequency()), frequency->interval()};
}

// How many units u the calendar year containing the date holds (1 for the year itself).
std::optional<double> unitsPerYear(const orv::Calendar& calendar, orv::CalendarUnit unit, orv::Date date)
{
    // Answered without asking the calendar, whose range lookup below is for units smaller than the
    // year.
    if (unit == orv::CalendarUnitYear)
        return 1.0;
    // The count can depend on the date: in the Gregorian calendar a year holds 12 months whatever
    // the date, but 365 or 366 days.
    const std::optional<orv::Calendar::Range> range = calendar.rangeOfUnit(unit, orv::CalendarUnitYear, date);
    // The result becomes a divisor of the annual rates, so a missing or empty range must not get
    // through as zero.
    if (!range || range->length <= 0)
        return std::nullopt;
    return double(range->length);
}

double doubleOr(const ORVFAmount& amount, double fallback)
{
    return amount ? amount->toDouble() : fallback;
}

// The value of `count` contributions K paid at the start of each period with the period rate
// rp, growing by ip each period, at the end of the last period. F is (1 + rp)^count.
double contributionsValue(double contribution, double periodRate, double growthRate, double count, double growth)
{
    // Closed form of a sum in which payment k has grown k times by ip and then earns interest for
    // the rest of the term. With K = 100, rp = 0.1, ip = 0.05 and 2 periods: 1.1 * 100 * (1.21 -
    // 1.1025) / 0.05 = 236.5, the same as 100 * 1.21 + 105 * 1.1. The difference of the rates is
    // the divisor, hence the test for zero.
    if (growthRate != 0 && periodRate - growthRate != 0)
        return (1 + periodRate) * contribution * (growth - std::pow(1 + growthRate, count)) / (periodRate - growthRate);
    // The annuity formula below divides by the rate, so a zero rate is handled first: nothing
    // earns interest and the payments just add up.
    if (periodRate == 0)
        return contribution * count;
    // Payments at the start of a period earn interest for that period too, which is the last
    // factor. With K = 100, rp = 0.01 and 2 periods: 0.0201 / 0.01 * 100 * 1.01 = 203.01.
    return (growth - 1) / periodRate * contribution * (1 + periodRate);
}

// Absent for a result beyond the range of a double (growth over a very long time at a huge rate).
ORVFAmount roundedAmount(double value, const orv::DecimalBehavior* behavior)
{
    // Catches NaN as well as infinity, such as the quotient of two overflowed values, so callers
    // need not check their intermediate results.
    if (!std::isfinite(value))
        return std::nullopt;
    return orvfDecimalNumberWithDouble(value).rounded(behavior);
}

// Shared by the setters of the terms. There is no comparison with the old value, so setting an
// equal value is announced as well.
template <typename T>
void setNotifying(orv::KeyValueCoding& object, T& member, const T& value, const QString& key)
{
    // The two announcements have to enclose the assignment: an observer reading the property in
    // the first one still finds the old value, and in the second one the new value.
    object.willChangeValueForKey(key);
    member = value;
    object.didChangeValueForKey(key);
}

// Moves a date by count * interval units. A product that does not fit 64 bits gives no date
// instead of a wrapped, unrelated one.
ORVFOptionalDate addingUnits(const orv::Calendar& calendar, orv::CalendarUnit unit, qint64 count, qint64 interval,
                             const ORVFOptionalDate& date)
{
    qint64 units = 0;
    if (!date || __builtin_mul_overflow(count, interval, &units))
        return std::nullopt;
    return calendar.dateByAddingUnit(unit, units, *date);
}

QVariant dateVariant(const ORVFOptionalDate& date)
{
    // The invalid variant stands for an absent term; decoding relies on it to tell absent from
    // present.
    return date ? QVariant::fromValue(*date) : QVariant();
}

QVariant amountVariant(const ORVFAmount& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

QVariant periodVariant(const ORVFOptionalRecurrencePeriod& period)
{
    if (!period)
        return {};
    // The variant holds a fresh copy, so changing the object it refers to leaves the segment's own
    // period as it was.
    return QVariant::fromValue(orv::CodingRef(std::make_shared<ORVFDateRecurrencePeriod>(*period)));
}

ORVFAmount decodeAmount(orv::KeyedUnarchiver& coder, const QString& key)
{
    const QVariant value = coder.decodeObjectOfClasses(key, {QStringLiteral("NSDecimalNumber")});
    // A missing value is a legitimate absent term and does not fail the decoding; only a value of
    // another type does.
    if (!value.isValid())
        return std::nullopt;
    if (value.typeId() != qMetaTypeId<Decimal>()) {
        coder.failWithError(QStringLiteral("\"%1\" of a plan segment is no decimal number").arg(key));
        return std::nullopt;
    }
    return value.value<Decimal>();
}

ORVFOptionalRecurrencePeriod decodePeriod(orv::KeyedUnarchiver& coder, const QString& key)
{
    const QVariant value = coder.decodeObjectOfClasses(key, {QStringLiteral("ORVFDateRecurrencePeriod")});
    if (!value.isValid())
        return std::nullopt;
    // The archive yields a shared reference to a general coding object, so the cast checks its
    // actual type. A reference of another type, or an empty one, ends in the failure below.
    const auto period = std::dynamic_pointer_cast<ORVFDateRecurrencePeriod>(value.value<orv::CodingRef>());
    if (!period) {
        coder.failWithError(QStringLiteral("\"%1\" of a plan segment is no recurrence period").arg(key));
        return std::nullopt;
    }
    return *period;
}

} // namespace

// Copies member by member without the setters, so nothing is announced. A term added to the class
// has to be added here, in valueForKey and in both archiving methods.
std::shared_ptr<ORVFAmortizationPlanSegment> ORVFAmortizationPlanSegment::copy() const
{
    auto segment = std::make_shared<ORVFAmortizationPlanSegment>();
    segment->m_currentPrincipal = m_currentPrincipal;
    segment->m_contribution = m_contribution;
    segment->m_contributionFrequncy = m_contributionFrequncy;
    segment->m_anualCompoundingRate = m_anualCompoundingRate;
    segment->m_compoundingFrequncy = m_compoundingFrequncy;
    segment->m_anualInflationRate = m_anualInflationRate;
    segment->m_startDate = m_startDate;
    return segment;
}

// ---- Terms ----

void ORVFAmortizationPlanSegment::setCurrentPrincipal(const ORVFAmount& principal)
{
    setNotifying(*this, m_currentPrincipal, principal, QStringLiteral("currentPrincipal"));
}

void ORVFAmortizationPlanSegment::setContribution(const ORVFAmount& contribution)
{
    setNotifying(*this, m_contribution, contribution, QStringLiteral("contribution"));
}

void ORVFAmortizationPlanSegment::setContributionFrequncy(const ORVFOptionalRecurrencePeriod& frequency)
{
    setNotifying(*this, m_contributionFrequncy, frequency, QStringLiteral("contributionFrequncy"));
}

void ORVFAmortizationPlanSegment::setAnualCompoundingRate(const ORVFAmount& rate)
{
    setNotifying(*this, m_anualCompoundingRate, rate, QStringLiteral("anualCompoundingRate"));
}

void ORVFAmortizationPlanSegment::setCompoundingFrequncy(const ORVFOptionalRecurrencePeriod& frequency)
{
    setNotifying(*this, m_compoundingFrequncy, frequency, QStringLiteral("compoundingFrequncy"));
}

void ORVFAmortizationPlanSegment::setAnualInflationRate(const ORVFAmount& rate)
{
    setNotifying(*this, m_anualInflationRate, rate, QStringLiteral("anualInflationRate"));
}

void ORVFAmortizationPlanSegment::setStartDate(const ORVFOptionalDate& date)
{
    setNotifying(*this, m_startDate, date, QStringLiteral("startDate"));
}

void ORVFAmortizationPlanSegment::setAmortizationPlan(const std::shared_ptr<ORVFAmortizationPlan>& plan)
{
    // Written out instead of using setNotifying because the member is a weak pointer and the
    // argument a shared one, which the template's single type cannot match.
    willChangeValueForKey(QStringLiteral("amortizationPlan"));
    m_amortizationPlan = plan;
    didChangeValueForKey(QStringLiteral("amortizationPlan"));
}

// ---- The formulas with explicit terms ----

ORVFAmount ORVFAmortizationPlanSegment::plannedPrincipalOnDate(const ORVFOptionalDate& date, const ORVFAmount& principal,
                                                               const ORVFOptionalDate& fristContributionDate,
                                                               const ORVFAmount& contribution,
                                                               const ORVFOptionalRecurrencePeriod& contributionFrequncy,
                                                               const ORVFAmount& anualCompoundingRate, const ORVFAmount& anualInflationRate,
                                                               const orv::Calendar& calendar, const orv::DecimalBehavior* roundingBehavior)
{
    const std::optional<Cadence> cadence = cadenceOf(contributionFrequncy);
    if (!date || !fristContributionDate || !cadence)
        return std::nullopt;
    const orv::Date firstDate = *fristContributionDate;

    // Only a positive rate needs the floating-point growth formula; otherwise the amount is worked
    // out in decimals further down, where the inflation rate plays no part.
    if (orvfIsPositiveNumber(anualCompoundingRate)) {
        const std::optional<double> perYear = unitsPerYear(calendar, cadence->unit, firstDate);
        if (!perYear)
            return std::nullopt;
        // Contribution periods per year, not units: every 3 months in a year of 12 months gives 4.
        // Both annual rates are divided by it, so a rate of 0.12 becomes 0.03 per period.
        const double periodsPerYear = *perYear / double(cadence->interval);
        // A fractional count, so that a period just begun shows up and is rounded up below. 7
        // months at an interval of 3 are 2.33 periods and count as 3.
        const double units = orvfCountOfCalendarUnit(calendar, cadence->unit, firstDate, *date);
        // Every started contribution period is one compounding step at the period rate.
        const double periods = std::ceil(units / double(cadence->interval));
        const double periodRate = anualCompoundingRate->toDouble() / periodsPerYear;
        const double growthRate = doubleOr(anualInflationRate, 0) / periodsPerYear;
        const double growth = std::pow(1 + periodRate, periods);
        const double contributions = contributionsValue(doubleOr(contribution, 0), periodRate, growthRate, periods, growth);
        // Principal 1000, contribution 100, 0.01 per period and 2 periods give 1020.10 + 203.01 =
        // 1223.11. With zero periods the growth is 1 and the contributions are 0, which leaves the
        // principal.
        return roundedAmount(growth * doubleOr(principal, 0) + contributions, roundingBehavior);
    }

    // Without growth: one contribution per whole period; none before the first contribution date.
    const qint64 wholeUnits = orvfIntervalInCalendarUnit(calendar, cadence->unit, firstDate, *date);
    // Integer division drops a period that is not complete: 7 months at an interval of 3 count as
    // 2 here, while the growth formula above counts 3. The lower bound keeps an early date from
    // subtracting contributions.
    const qint64 periods = std::max<qint64>(0, wholeUnits / cadence->interval);
    const ORVFAmount added =
        orvfDecimalNumberByMultiplyingBy(contribution.value_or(Decimal()), orvfDecimalNumberWithInteger(periods), roundingBehavior);
    return orvfDecimalNumberByAdding(principal.value_or(Decimal()), added, roundingBehavior);
}

ORVFOptionalDate ORVFAmortizationPlanSegment::contributionDateAfterCount(qint64 count, const ORVFOptionalDate& startDate,
                                                                         const ORVFOptionalRecurrencePeriod& contributionFrequncy,
                                                                         const orv::Calendar& calendar)
{
    const std::optional<Cadence> cadence = cadenceOf(contributionFrequncy);
    if (!cadence)
        return std::nullopt;
    // Adds all units to the start in one step instead of going from date to date. Where a calendar
    // shortens 31 January plus one month to the end of February, stepping would carry the shorter
    // day into every later month. A count of 0 gives the start itself.
    return addingUnits(calendar, cadence->unit, count, cadence->interval, startDate);
}

qint64 ORVFAmortizationPlanSegment::numberOfContributionPeriodsToReachBalance(
    const ORVFAmount& balance, const ORVFAmount& principal, const ORVFOptionalDate& fristContributionDate, const ORVFAmount& contribution,
    const ORVFOptionalRecurrencePeriod& contributionFrequncy, const ORVFAmount& anualCompoundingRate,
    const ORVFOptionalRecurrencePeriod& /*compoundingFrequncy*/, const ORVFAmount& anualInflationRate, const orv::Calendar& calendar,
    const orv::DecimalBehavior* roundingBehavior)
{
    // The frequency must be given here; the monthly default used by the other formulas does not
    // apply to the search.
    if (!balance || !principal || !fristContributionDate || !contributionFrequncy || !cadenceOf(contributionFrequncy))
        return NeverReached;

    // The planned principal after a number of whole periods, found by going through the matching
    // calendar date so that it agrees with what plannedPrincipalOnDate reports for that day.
    const auto balanceAfter = [&](qint64 count) {
        const ORVFOptionalDate date = contributionDateAfterCount(count, fristContributionDate, contributionFrequncy, calendar);
        return plannedPrincipalOnDate(date, principal, fristContributionDate, contribution, contributionFrequncy, anualCompoundingRate,
                                      anualInflationRate, calendar, roundingBehavior);
    };
    const auto signOfChange = [&](const ORVFAmount& value) {
        return orvfCompareWithZero(orvfDecimalNumberBySubtracting(value, principal));
    };
    // The plan's direction is sampled once, at 100 periods. If the principal has by then moved the
    // other way from the target, or has not moved while the target differs, searching further is
    // pointless.
    if (signOfChange(balance) != signOfChange(balanceAfter(100)))
        return NeverReached;

    const bool decreasing = *balance < *principal;
    // The comparison turns round with the direction: a repayment has to fall to the balance,
    // savings have to rise to it. An absent or NaN amount counts as not reached.
    const auto reachedAfter = [&](qint64 count) {
        const ORVFAmount value = balanceAfter(count);
        if (!value || value->isNaN())
            return false;
        return decreasing ? *balance >= *value : *balance <= *value;
    };

    // From here on lo is a count taken as not reached, and hi, once the doubling ends, a count
    // that does reach the balance. The bisection keeps both properties.
    qint64 lo = 0;
    qint64 hi = 100;
    if (!reachedAfter(hi)) {
        lo = hi;
        // Doubles the range to 200, 400 and so on. The last count tried is 102400, which is
        // exactly MaximumSearchedPeriods and is still evaluated before the search gives up.
        for (hi = 2 * lo; !reachedAfter(hi); hi = 2 * lo) {
            if (hi >= MaximumSearchedPeriods)
                return NeverReached;
            lo = hi;
        }
    }
    // Halves the range until the bounds are neighbours. This depends on a plan that stays past the
    // balance once it has reached it. Principal 0, contribution 100, no rate and balance 25000:
    // 100 and 200 fall short, 400 reaches it, then 300 becomes hi and 250 matches exactly.
    while (lo + 1 < hi) {
        const qint64 mid = (lo + hi) / 2;
        const ORVFAmount value = balanceAfter(mid);
        // An exact match ends the search at once, without narrowing the range further.
        if (value && *value == *balance)
            return mid;
        if (reachedAfter(mid))
            hi = mid;
        else
            lo = mid;
    }
    return hi;
}

ORVFAmount ORVFAmortizationPlanSegment::startingPrincipalForRecuringPayment(
    const ORVFAmount& payment, const ORVFOptionalRecurrencePeriod& paymentFrequncey, qint64 numberOfPayments,
    const ORVFAmount& anualCompoundingRate, const ORVFOptionalRecurrencePeriod& /*compoundingFrequncy*/,
    const ORVFAmount& anualInflationRate, const orv::Calendar& calendar, const orv::DecimalBehavior* roundingBehavior)
{
    // A zero rate is a valid plan: the payments themselves are needed.
    const std::optional<Cadence> cadence = cadenceOf(paymentFrequncey);
    // Checked before any arithmetic because the rate is dereferenced below. Unlike in
    // plannedPrincipalOnDate, a negative rate is refused instead of being treated as no growth.
    if (!anualCompoundingRate || anualCompoundingRate->isNaN() || anualCompoundingRate->isNegative() || !cadence)
        return std::nullopt;
    // For units such as days the number per year follows the current year, so the same arguments
    // can give a slightly different amount in a leap year.
    const std::optional<double> perYear = unitsPerYear(calendar, cadence->unit, orvfNow(calendar));
    if (!perYear)
        return std::nullopt;
    const double periodsPerYear = *perYear / double(cadence->interval);
    const double periodRate = anualCompoundingRate->toDouble() / periodsPerYear;
    const double growthRate = doubleOr(anualInflationRate, 0) / periodsPerYear;
    // One payment per period: N payments span N periods at the period rate.
    const double periods = double(numberOfPayments);
    const double growth = std::pow(1 + periodRate, periods);
    const double payments = contributionsValue(doubleOr(payment, 0), periodRate, growthRate, periods, growth);
    // The payments are first valued at the end of the last period and then discounted to the start
    // by the whole growth. Two payments of 100 at 0.01 per period: 203.01 / 1.0201 is about
    // 199.01, that is 100 now plus 100 / 1.01, returned as -199.01.
    return roundedAmount(-(payments / growth), roundingBehavior);
}

ORVFAmount ORVFAmortizationPlanSegment::presentValueForFurureValue(const ORVFAmount& futureValue, qint64 numberOfPeriods,
                                                                   const ORVFOptionalRecurrencePeriod& compoundingFrequncy,
                                                                   const ORVFAmount& anualCompoundingRate,
                                                                   const ORVFAmount& anualInflationRate, const orv::Calendar& /*calendar*/,
                                                                   const orv::DecimalBehavior* roundingBehavior)
{
    const double perYear = compoundingFrequncy ? compoundingFrequncy->frequencyPerYear() : 0;
    // An absent frequency gives 0 periods per year and so no amount; there is no monthly default
    // here. The negated comparison also turns away NaN.
    if (!futureValue || !(perYear > 0) || !std::isfinite(perYear))
        return std::nullopt;
    const double periods = double(numberOfPeriods);
    // Inflation compounds once a year, so its exponent is the time in years, while the discount
    // below compounds in every period. For 1000, 12 periods at 12 per year, a rate of 0.12 and
    // inflation of 0.03: 1000 * 1.03 / 1.01^12 is about 914.07.
    const double inflation = std::pow(1 + doubleOr(anualInflationRate, 0), periods / perYear);
    const double discount = std::pow(1 + doubleOr(anualCompoundingRate, 0) / perYear, periods);
    return roundedAmount(futureValue->toDouble() * inflation / discount, roundingBehavior);
}

ORVFAmount ORVFAmortizationPlanSegment::furureValueForPresentValue(const ORVFAmount& presentValue, qint64 numberOfPeriods,
                                                                   const ORVFOptionalRecurrencePeriod& compoundingFrequncy,
                                                                   const ORVFAmount& anualInflationRate, const orv::Calendar& /*calendar*/,
                                                                   const orv::DecimalBehavior* roundingBehavior)
{
    const double perYear = compoundingFrequncy ? compoundingFrequncy->frequencyPerYear() : 0;
    if (!presentValue || !(perYear > 0) || !std::isfinite(perYear))
        return std::nullopt;
    // The rate is split over the periods here, unlike the yearly inflation in
    // presentValueForFurureValue: 0.12 over 12 periods at 12 per year multiplies by about 1.1268,
    // not by 1.12.
    const double growth = std::pow(1 + doubleOr(anualInflationRate, 0) / perYear, double(numberOfPeriods));
    return roundedAmount(presentValue->toDouble() * growth, roundingBehavior);
}

// ---- The formulas with the segment's terms ----

ORVFAmount ORVFAmortizationPlanSegment::plannedPrincipalOnDate(const ORVFOptionalDate& date, const ORVFAmount& principal,
                                                               const ORVFOptionalDate& fristContributionDate, const orv::Calendar& calendar,
                                                               const orv::DecimalBehavior* roundingBehavior) const
{
    // Principal and first contribution date come from the caller; the segment's own current
    // principal and start date are not consulted.
    return plannedPrincipalOnDate(date, principal, fristContributionDate, m_contribution, m_contributionFrequncy, m_anualCompoundingRate,
                                  m_anualInflationRate, calendar, roundingBehavior);
}

qint64 ORVFAmortizationPlanSegment::numberOfContributionPeriodsToReachBalance(const ORVFAmount& balance,
                                                                              const ORVFAmount& startingWithBalance,
                                                                              const ORVFOptionalDate& fristContributionDate,
                                                                              const orv::Calendar& calendar,
                                                                              const orv::DecimalBehavior* roundingBehavior) const
{
    return numberOfContributionPeriodsToReachBalance(balance, startingWithBalance, fristContributionDate, m_contribution,
                                                     m_contributionFrequncy, m_anualCompoundingRate, m_compoundingFrequncy,
                                                     m_anualInflationRate, calendar, roundingBehavior);
}

ORVFOptionalDate ORVFAmortizationPlanSegment::contributionDateAfterDate(const ORVFOptionalDate& date, const orv::Calendar& calendar) const
{
    const std::optional<Cadence> cadence = cadenceOf(m_contributionFrequncy);
    if (!date || !cadence)
        return std::nullopt;
    // Without a start there is no schedule to align to, so the given date itself serves as a
    // contribution date.
    if (!m_startDate)
        return addingUnits(calendar, cadence->unit, 1, cadence->interval, date);
    if (*date < *m_startDate)
        return m_startDate;
    const qint64 wholeUnits = orvfIntervalInCalendarUnit(calendar, cadence->unit, *m_startDate, *date);
    // Counts the periods completed since the start and takes the next one, so a date that is
    // itself a contribution date moves on to the following one. Start 15 January, every 2 months,
    // date 20 April: 3 whole months / 2 = 1, plus 1, so 4 months after the start, 15 May.
    return addingUnits(calendar, cadence->unit, wholeUnits / cadence->interval + 1, cadence->interval, m_startDate);
}

ORVFAmount ORVFAmortizationPlanSegment::plannedContributionsFromStartDate(const ORVFOptionalDate& startDate,
                                                                          const ORVFOptionalDate& endDate, const orv::Calendar& calendar,
                                                                          bool continuous,
                                                                          const orv::DecimalBehavior* roundingBehavior) const
{
    const std::optional<Cadence> cadence = cadenceOf(m_contributionFrequncy);
    if (!startDate || !endDate || !cadence)
        return std::nullopt;
    // The continuous form depends only on the distance between the two dates and ignores where the
    // segment's contribution dates lie.
    if (continuous) {
        const double periods = orvfCountOfCalendarUnit(calendar, cadence->unit, *startDate, *endDate) / double(cadence->interval);
        return orvfDecimalNumberByMultiplyingBy(m_contribution, orvfDecimalNumberWithDouble(periods), roundingBehavior);
    }
    // The contribution date on or before the start, then every contribution date up to the end.
    const orv::Date segmentStart = m_startDate.value_or(*startDate);
    const qint64 periodsBefore = orvfIntervalInCalendarUnit(calendar, cadence->unit, segmentStart, *startDate) / cadence->interval;
    const ORVFOptionalDate previous = addingUnits(calendar, cadence->unit, periodsBefore, cadence->interval, segmentStart);
    if (!previous)
        return std::nullopt;
    const qint64 periods = orvfIntervalInCalendarUnit(calendar, cadence->unit, *previous, *endDate) / cadence->interval;
    // The periods counted from the previous contribution date leave out that date itself, so it is
    // added when it coincides with the start. Monthly from 1 January: 15 January to 1 April gives
    // 3 contributions, 1 January to 1 April gives 4. A contribution on the end date is included.
    const qint64 count = *startDate > *previous ? periods : periods + 1;
    return orvfDecimalNumberByMultiplyingBy(m_contribution, orvfDecimalNumberWithInteger(count), roundingBehavior);
}

// ---- Key-value coding ----

QVariant ORVFAmortizationPlanSegment::valueForKey(const QString& key) const
{
    // These keys are the ones the setters announce, so an observer can read the changed value
    // under the name it was told.
    if (key == u"startDate")
        return dateVariant(m_startDate);
    if (key == u"currentPrincipal")
        return amountVariant(m_currentPrincipal);
    if (key == u"contribution")
        return amountVariant(m_contribution);
    if (key == u"anualCompoundingRate")
        return amountVariant(m_anualCompoundingRate);
    if (key == u"anualInflationRate")
        return amountVariant(m_anualInflationRate);
    if (key == u"contributionFrequncy")
        return periodVariant(m_contributionFrequncy);
    if (key == u"compoundingFrequncy")
        return periodVariant(m_compoundingFrequncy);
    if (key == u"amortizationPlan")
        return orv::variantFromObject(amortizationPlan());
    // Keys that are not terms of the segment are left to the base class.
    return KeyValueCoding::valueForKey(key);
}

// ---- Archiving ----

void ORVFAmortizationPlanSegment::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    // Each term is written under the key that decode reads it with, so the spelling of the keys is
    // part of the archive format and must stay as it is.
    coder.encodeObject(dateVariant(m_startDate), QStringLiteral("startDate"));
    // Encoded weakly in keeping with the member, which does not own the plan.
    coder.encodeWeakObject(orv::variantFromObject(amortizationPlan()), QStringLiteral("amortizationPlan"));
    coder.encodeObject(amountVariant(m_currentPrincipal), QStringLiteral("currentPrincipal"));
    coder.encodeObject(amountVariant(m_contribution), QStringLiteral("contribution"));
    coder.encodeObject(periodVariant(m_contributionFrequncy), QStringLiteral("contributionFrequncy"));
    coder.encodeObject(amountVariant(m_anualCompoundingRate), QStringLiteral("anualCompoundingRate"));
    coder.encodeObject(periodVariant(m_compoundingFrequncy), QStringLiteral("compoundingFrequncy"));
    coder.encodeObject(amountVariant(m_anualInflationRate), QStringLiteral("anualInflationRate"));
}

QVariant ORVFAmortizationPlanSegment::decode(orv::KeyedUnarchiver& coder)
{
    auto segment = std::make_shared<ORVFAmortizationPlanSegment>();
    const QVariant start = coder.decodeObjectOfClasses(QStringLiteral("startDate"), {QStringLiteral("NSDate")});
    // Assigned only when present, so a segment archived without a start date stays without one.
    // The members are set directly, and no change is announced during decoding.
    if (start.isValid())
        segment->m_startDate = orv::Date::fromQDateTime(start.toDateTime());
    segment->m_currentPrincipal = decodeAmount(coder, QStringLiteral("currentPrincipal"));
    segment->m_contribution = decodeAmount(coder, QStringLiteral("contribution"));
    segment->m_contributionFrequncy = decodePeriod(coder, QStringLiteral("contributionFrequncy"));
    segment->m_anualCompoundingRate = decodeAmount(coder, QStringLiteral("anualCompoundingRate"));
    segment->m_compoundingFrequncy = decodePeriod(coder, QStringLiteral("compoundingFrequncy"));
    segment->m_anualInflationRate = decodeAmount(coder, QStringLiteral("anualInflationRate"));
    // The helpers record a failure in the coder and return an absent value, so one check after the
    // last term covers them all and a partly read segment is never handed out.
    if (coder.hasFailed())
        return {};
    return orv::variantFromObject(segment);
}
