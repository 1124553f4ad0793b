/*
 * Forwards to the price history's own calculation, handing over the close pointer before the open
 * one, unlike this function's parameter order.
 */
#include "Accounting/Reports/Values/ORVCAccountingSecurityPriceItem_IntradayChange.h"

#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"

ORVFAmount orvcSecurityPriceDailyChange(ORVCAccountingSecurityPriceItem& priceItem, ORVFAmount* openPrice, ORVFAmount* closePrice,
                                        orv::Date date, bool* exactMatch)
{
    return priceItem.dailyChangeForDate(date, closePrice, openPrice, exactMatch);
}
