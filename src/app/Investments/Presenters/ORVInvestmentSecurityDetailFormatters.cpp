/*
 * Builds the report's shared number formatters from one helper that takes a style, a fraction
 * limit and a grouping wish. Each accessor hands out a const reference to its own static, so
 * callers share a formatter and cannot change it.
 */
#include "Investments/Presenters/ORVInvestmentSecurityDetailFormatters.h"

namespace {

orv::NumberFormatter securityDetailFormatter(orv::NumberFormatter::Style style, int maximumFractionDigits, bool grouping)
{
    orv::NumberFormatter formatter;
    formatter.setNumberStyle(style);
    // A negative limit, as the generic formatter passes with -1, leaves the formatter's own
    // fraction setting untouched; 0 would be applied as a real limit.
    if (maximumFractionDigits >= 0)
        formatter.setMaximumFractionDigits(maximumFractionDigits);
    // False does not switch grouping off, it only leaves the formatter's setting as it was made.
    if (grouping)
        formatter.setUsesGroupingSeparator(true);
    return formatter;
}

} // namespace

namespace ORVInvestmentSecurityDetailFormatters {

// Function-local statics: made once, on first use, safely from any thread.
const orv::NumberFormatter& lowPrecissionPercentFormatter()
{
    static const orv::NumberFormatter formatter = securityDetailFormatter(orv::NumberFormatter::Style::Percent, 1, false);
    return formatter;
}

const orv::NumberFormatter& sharesFormatter()
{
    static const orv::NumberFormatter formatter = securityDetailFormatter(orv::NumberFormatter::Style::Decimal, 4, false);
    return formatter;
}

const orv::NumberFormatter& priceFormatter()
{
    static const orv::NumberFormatter formatter = securityDetailFormatter(orv::NumberFormatter::Style::Decimal, 5, false);
    return formatter;
}

const orv::NumberFormatter& genericDecimalNumberFormatter()
{
    static const orv::NumberFormatter formatter = securityDetailFormatter(orv::NumberFormatter::Style::Decimal, -1, true);
    return formatter;
}

} // namespace ORVInvestmentSecurityDetailFormatters
