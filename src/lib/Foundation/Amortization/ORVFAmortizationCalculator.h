#pragma once

#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "Foundation/ORVFoundationExport.h"
#include "platform/Date.h"

#include <QFlags>
#include <QVariantList>

#include <functional>
#include <optional>

namespace orv {
class Calendar;
}

// One dated cash flow: x is its time in years from a common origin, y its amount
// (negative for money paid in, positive for money received).
struct ORVFCashFlowPoint {
    double x = 0;
    double y = 0;
};

// Loan and investment arithmetic: period rates, level payments, interest, year fractions
// between dates and the internal rate of return of dated cash flows. Stateless.
class ORV_FOUNDATION_EXPORT ORVFAmortizationCalculator {
public:
    enum class EnumerationOption {
        Concurrent = 1 << 0,
        Reverse = 1 << 1
    };
    Q_DECLARE_FLAGS(EnumerationOptions, EnumerationOption)

    // Answers the point of one element; may set *stop to end the enumeration early.
    using PointGenerator = std::function<ORVFCashFlowPoint(const QVariant& element, qsizetype index, bool* stop)>;

    ORVFAmortizationCalculator() = delete;

    // (1 + r / c)^(c / p) - 1; absent when r is absent or either period count is not positive.
    static ORVFAmount paymentPeriodRateForIntervalRate(const ORVFAmount& intervalRate, int compoundingPeriodsPerInterval,
                                                       int paymentPeriodsPerInterval);
    // The level payment P i (1 + i)^n / ((1 + i)^n - 1); P / n for a zero rate; absent when an
    // operand is absent or the period count is not positive.
    static ORVFAmount paymentOnInitialPrincipal(const ORVFAmount& principal, const ORVFAmount& periodRate, int numberOfPeriods);
    static ORVFAmount interestForCurrentPrincipal(const ORVFAmount& principal, const ORVFAmount& periodRate);
    // Whole days from one date to the other over 365.2625; 0 when an argument is absent.
    static double annualIntervalFromDate(const std::optional<orv::Date>& from, const std::optional<orv::Date>& to,
                                         const orv::Calendar* calendar);
    // The rate at which the net present value of the points is zero, with seventeen fraction
    // digits; absent for an empty dataset and when no sign change of the value is found.
    static ORVFAmount internalRateOfReturnForDataset(const QVariantList& dataset, EnumerationOptions options,
                                                     const PointGenerator& pointGenerator);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ORVFAmortizationCalculator::EnumerationOptions)

// Σ amounts[k] / (1 + rate)^times[k] over count flows; 0 for a count of 0.
extern "C" Q_DECL_EXPORT double net_present_value(const double* times, const double* amounts, long count, double rate);
