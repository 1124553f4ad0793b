#pragma once
// The four number formatters of the security details report, each made once for the whole
// program on first use (thread-safely) and shared by every page, for the main thread: the
// calculation thread makes its own (ORVInvestmentSecurityDetailReportRun).
#include "platform/format/NumberFormatter.h"

namespace ORVInvestmentSecurityDetailFormatters {

// Percent, at most one fraction digit (ROI, IRR, the dividend yield).
const orv::NumberFormatter& lowPrecissionPercentFormatter();
// Decimal, at most four fraction digits.
const orv::NumberFormatter& sharesFormatter();
// Decimal, at most five fraction digits.
const orv::NumberFormatter& priceFormatter();
// Decimal with the grouping separator (the volume and the other market fields).
const orv::NumberFormatter& genericDecimalNumberFormatter();

} // namespace ORVInvestmentSecurityDetailFormatters
