#include "Foundation/Amortization/ORVFAmortizationCalculator.h"

#include "platform/Calendar.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <thread>
#include <vector>

using orv::Decimal;

namespace {

constexpr double DaysPerYear = 365.2625;
constexpr int MaximumBracketWidenings = 50;
// Enough halvings to bring even a widely widened bracket down to the rate tolerance.
constexpr int MaximumBisections = 200;
constexpr double RateTolerance = 1e-12;
// Relative to the sum of the flows' magnitudes: a value this close to zero is a root.
constexpr double ValueTolerance = 1e-12;

struct CashFlows {
    std::vector<double> times;
    std::vector<double> amounts;
    // The distinct times and, per flow, the place of its time among them: many flows of a long
    // series share their days, so each evaluation raises the discount once per distinct time.
    std::vector<double> distinctTimes;
    std::vector<std::size_t> timeIndexes;

    void indexTimes()
    {
        distinctTimes.clear();
        timeIndexes.clear();
        if (!std::all_of(times.begin(), times.end(), [](double time) { return std::isfinite(time); }))
            return; // evaluated flow by flow
        distinctTimes = times;
        std::sort(distinctTimes.begin(), distinctTimes.end());
        distinctTimes.erase(std::unique(distinctTimes.begin(), distinctTimes.end()), distinctTimes.end());
        timeIndexes.resize(times.size());
        for (std::size_t k = 0; k < times.size(); ++k)
            timeIndexes[k] = std::size_t(std::lower_bound(distinctTimes.begin(), distinctTimes.end(), times[k]) - distinctTimes.begin());
    }

    // Σ amounts[k] / (1 + rate)^times[k] in the flows' order, term by term as net_present_value
    // adds them (the same discounts, divisions and sum), with each distinct time's discount
    // raised once.
    double netPresentValue(double rate) const
    {
        if (timeIndexes.size() != times.size() || distinctTimes.size() * 2 > times.size())
            return net_present_value(times.data(), amounts.data(), static_cast<long>(times.size()), rate);
        std::vector<double> discounts(distinctTimes.size());
        for (std::size_t i = 0; i < distinctTimes.size(); ++i)
            discounts[i] = std::pow(1.0 + rate, distinctTimes[i]);
        double sum = 0;
        for (std::size_t k = 0; k < times.size(); ++k)
            sum += amounts[k] / discounts[timeIndexes[k]];
        return sum;
    }
    double magnitude() const
    {
        double sum = 0;
        for (double amount : amounts)
            sum += std::fabs(amount);
        return sum;
    }
};

void collectPoint(const QVariantList& dataset, qsizetype index, const ORVFAmortizationCalculator::PointGenerator& generator,
                  CashFlows& flows, std::atomic<bool>& stopped)
{
    if (stopped.load(std::memory_order_relaxed))
        return;
    bool stop = false;
    const ORVFCashFlowPoint point = generator(dataset.at(index), index, &stop);
    flows.times[index] = point.x;
    flows.amounts[index] = point.y;
    if (stop)
        stopped.store(true, std::memory_order_relaxed);
}

// Each worker takes every n-th index, so each slot is written by exactly one thread.
void collectConcurrently(const QVariantList& dataset, const ORVFAmortizationCalculator::PointGenerator& generator, CashFlows& flows,
                         std::atomic<bool>& stopped)
{
    const qsizetype count = dataset.size();
    const qsizetype workers = std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, std::min<qsizetype>(count, 4));
    std::vector<std::thread> threads;
    for (qsizetype worker = 0; worker < workers; ++worker) {
        threads.emplace_back([&, worker] {
            for (qsizetype index = worker; index < count; index += workers)
                collectPoint(dataset, index, generator, flows, stopped);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

CashFlows collectCashFlows(const QVariantList& dataset, ORVFAmortizationCalculator::EnumerationOptions options,
                           const ORVFAmortizationCalculator::PointGenerator& generator)
{
    CashFlows flows;
    const qsizetype count = dataset.size();
    flows.times.assign(count, 0.0);
    flows.amounts.assign(count, 0.0);
    std::atomic<bool> stopped = false;
    if (options.testFlag(ORVFAmortizationCalculator::EnumerationOption::Concurrent)) {
        collectConcurrently(dataset, generator, flows, stopped);
    } else if (options.testFlag(ORVFAmortizationCalculator::EnumerationOption::Reverse)) {
        for (qsizetype index = count - 1; index >= 0 && !stopped; --index)
            collectPoint(dataset, index, generator, flows, stopped);
    } else {
        for (qsizetype index = 0; index < count && !stopped; ++index)
            collectPoint(dataset, index, generator, flows, stopped);
    }
    flows.indexTimes();
    return flows;
}

struct Bracket {
    double lo = 0;
    double hi = 0.2;
};

// Widens [lo, hi] until the value changes sign over it; false when it never does.
bool bracketRoot(const CashFlows& flows, Bracket& bracket)
{
    double valueLo = flows.netPresentValue(bracket.lo);
    double valueHi = flows.netPresentValue(bracket.hi);
    for (int i = 0; i < MaximumBracketWidenings && valueLo * valueHi >= 0; ++i) {
        if (std::fabs(valueHi) > std::fabs(valueLo)) {
            bracket.lo = (bracket.lo - 1) / 2;
            valueLo = flows.netPresentValue(bracket.lo);
        } else {
            bracket.hi = bracket.hi + 1.6 * (bracket.hi - bracket.lo);
            valueHi = flows.netPresentValue(bracket.hi);
        }
    }
    return !(valueLo * valueHi > 0);
}

std::optional<double> bisectRoot(const CashFlows& flows, const Bracket& bracket)
{
    const double valueTolerance = ValueTolerance * flows.magnitude();
    double x = bracket.lo;
    double step = bracket.hi - bracket.lo;
    if (!(flows.netPresentValue(bracket.lo) < 0)) {
        x = bracket.hi;
        step = bracket.lo - bracket.hi;
    }
    for (int i = 0; i < MaximumBisections; ++i) {
        step /= 2;
        const double mid = x + step;
        const double value = flows.netPresentValue(mid);
        if (std::fabs(step) < RateTolerance * std::max(1.0, std::fabs(mid)) || std::fabs(value) <= valueTolerance)
            return mid;
        if (!(value > 0))
            x = mid;
    }
    return std::nullopt;
}

// The rate as "%0.17f" prints it, independent of the process's C locale.
ORVFAmount decimalWithSeventeenFractionDigits(double value)
{
    char buffer[400];
    const auto [end, status] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 17);
    if (status != std::errc())
        return std::nullopt;
    return orvfDecimalNumberWithString(QString::fromLatin1(buffer, end - buffer));
}

} // namespace

ORVFAmount ORVFAmortizationCalculator::paymentPeriodRateForIntervalRate(const ORVFAmount& intervalRate, int compoundingPeriodsPerInterval,
                                                                        int paymentPeriodsPerInterval)
{
    if (!intervalRate || compoundingPeriodsPerInterval <= 0 || paymentPeriodsPerInterval <= 0)
        return std::nullopt;
    const Decimal compounding = orvfDecimalNumberWithInt(compoundingPeriodsPerInterval);
    const Decimal payments = orvfDecimalNumberWithInt(paymentPeriodsPerInterval);
    const ORVFAmount ratePerCompounding = orvfDecimalNumberByDividingBy(intervalRate, compounding);
    const ORVFAmount exponent = orvfDecimalNumberByDividingBy(compounding, payments);
    const double growth = std::pow(1.0 + ratePerCompounding->toDouble(), exponent->toDouble());
    return orvfDecimalNumberBySubtracting(Decimal::fromDouble(growth), orvfOne());
}

ORVFAmount ORVFAmortizationCalculator::paymentOnInitialPrincipal(const ORVFAmount& principal, const ORVFAmount& periodRate,
                                                                 int numberOfPeriods)
{
    if (!principal || !periodRate || numberOfPeriods <= 0)
        return std::nullopt;
    const Decimal periods = orvfDecimalNumberWithInt(numberOfPeriods);
    if (periodRate->isZero())
        return orvfDecimalNumberByDividingBy(principal, periods);
    const Decimal growth = (orvfOne() + *periodRate).raisedToPower(static_cast<unsigned>(numberOfPeriods));
    const ORVFAmount numerator = orvfDecimalNumberByMultiplyingBy(orvfDecimalNumberByMultiplyingBy(principal, periodRate), growth);
    return orvfDecimalNumberByDividingBy(numerator, orvfDecimalNumberBySubtracting(growth, orvfOne()));
}

ORVFAmount ORVFAmortizationCalculator::interestForCurrentPrincipal(const ORVFAmount& principal, const ORVFAmount& periodRate)
{
    return orvfDecimalNumberByMultiplyingBy(principal, periodRate);
}

double ORVFAmortizationCalculator::annualIntervalFromDate(const std::optional<orv::Date>& from, const std::optional<orv::Date>& to,
                                                          const orv::Calendar* calendar)
{
    if (!from || !to || !calendar)
        return 0;
    const qint64 days = calendar->components(orv::CalendarUnitDay, *from, *to).day;
    if (days == orv::DateComponents::Undefined)
        return 0;
    return static_cast<double>(days) / DaysPerYear;
}

ORVFAmount ORVFAmortizationCalculator::internalRateOfReturnForDataset(const QVariantList& dataset, EnumerationOptions options,
                                                                      const PointGenerator& pointGenerator)
{
    if (dataset.isEmpty() || !pointGenerator)
        return std::nullopt;
    const CashFlows flows = collectCashFlows(dataset, options, pointGenerator);
    Bracket bracket;
    if (!bracketRoot(flows, bracket))
        return std::nullopt;
    const std::optional<double> rate = bisectRoot(flows, bracket);
    if (!rate)
        return std::nullopt;
    return decimalWithSeventeenFractionDigits(*rate);
}

double net_present_value(const double* times, const double* amounts, long count, double rate)
{
    double sum = 0;
    for (long k = 0; k < count; ++k)
        sum += amounts[k] / std::pow(1.0 + rate, times[k]);
    return sum;
}
