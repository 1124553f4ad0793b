#pragma once
// The daily price change of a price history with the names its callers use: the close is the
// history's effective close of the day before `date`, the open its previous close, and the exact
// match whether a price is recorded for that day.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"

class ORVCAccountingSecurityPriceItem;

ORV_ACCOUNTING_EXPORT ORVFAmount orvcSecurityPriceDailyChange(ORVCAccountingSecurityPriceItem& priceItem, ORVFAmount* openPrice,
                                                              ORVFAmount* closePrice, orv::Date date, bool* exactMatch);
