#pragma once
// What the securities page's price history operation reads: the stored prices of one security,
// oldest first, made into the chart's value points in display prices (a bond's in percent of
// par). Read in the context the caller gives (the operation's own read-only context), on that
// context's queue; the points may then cross to the main thread.
#include "Investments/Presenters/ORVSecurityPriceChartDataPoint.h"

#include "platform/Error.h"

#include <QList>
#include <QString>

class ORVCAccountingContext;

namespace ORVSecurityPriceHistoryReader {

// Every stored price of the security by day; none for a security without a price history. False
// with the store's error when the fetch fails (the points are then left as they were).
[[nodiscard]] bool readDataPoints(ORVCAccountingContext& context, const QString& securityID, QList<ORVSecurityPriceChartDataPoint>& points,
                                  orv::Error* error = nullptr);

} // namespace ORVSecurityPriceHistoryReader
