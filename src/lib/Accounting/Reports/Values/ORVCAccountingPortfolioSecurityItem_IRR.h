#pragma once
// Investment figures of one holding (a security in one account's portfolio): its internal rate of
// return over a date range and its daily price change. The account views, the investment reports
// and the dashboards share them.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"

#include <optional>

class ORVCAccountingPortfolioSecurityItem;

// The holding's rate of return, in the account's currency, over [startDate, endDate) when both
// dates are given, over its whole history otherwise: each lot bought in the range at its cost, each
// sale in the range at its net proceeds, each income in the range, and the value held on the end
// date (or today) when shares are left. With both dates and a start price, a lot bought before the
// start that still holds shares then enters at the start date with those shares at the start price,
// so that the rate measures the range. The end price is taken for symmetry and not used. The rate is
// unbounded (callers bound it); none when the calculator finds no rate.
ORV_ACCOUNTING_EXPORT ORVFAmount orvcHoldingInternalRateOfReturn(const ORVCAccountingPortfolioSecurityItem& item,
                                                                 const std::optional<orv::Date>& startDate, const ORVFAmount& startPrice,
                                                                 const std::optional<orv::Date>& endDate, const ORVFAmount& endPrice);

// The daily change of the holding's security through its price history (see
// orvcSecurityPriceDailyChange); without a price history none, and the out-parameters are left alone.
ORV_ACCOUNTING_EXPORT ORVFAmount orvcHoldingDailyChange(const ORVCAccountingPortfolioSecurityItem& item, ORVFAmount* openPrice,
                                                        ORVFAmount* closePrice, orv::Date date, bool* exactMatch);
