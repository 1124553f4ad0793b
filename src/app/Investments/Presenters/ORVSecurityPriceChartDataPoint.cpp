/*
 * Turns a stored price record into a chart point, passing its four prices through the security's
 * display conversion.
 */
#include "Investments/Presenters/ORVSecurityPriceChartDataPoint.h"

#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

ORVSecurityPriceChartDataPoint ORVSecurityPriceChartDataPoint::make(const ORVCAccountingSecurityPrice& price,
                                                                    const ORVCAccountingSecurity* security)
{
    // Missing prices stay missing, and without a security the stored values are used unconverted.
    // A record without a date gets a default-constructed one.
    const auto shown = [security](const Price& stored) -> Price {
        if (!stored || !security)
            return stored;
        return security->displayPriceForSecurityPrice(stored);
    };
    return ORVSecurityPriceChartDataPoint(price.date().value_or(orv::Date()), shown(price.openPrice()), shown(price.closePrice()),
                                          shown(price.highPrice()), shown(price.lowPrice()));
}
