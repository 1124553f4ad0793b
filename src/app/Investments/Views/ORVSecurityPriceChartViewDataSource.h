#pragma once
// What the price chart reads and whom it tells: a day's prices (a data point), the source of the
// points (oldest first), and the delegate that hears the chosen day.
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <optional>

class ORVSecurityPriceChartView;

// One trading day's prices as the chart draws them; an absent price is not drawn.
class ORVSecurityPriceChartViewDataPoint {
public:
    virtual ~ORVSecurityPriceChartViewDataPoint() = default;
    virtual orv::Date tradingDate() const = 0;
    virtual std::optional<orv::Decimal> open() const = 0;
    virtual std::optional<orv::Decimal> close() const = 0;
    virtual std::optional<orv::Decimal> high() const = 0;
    virtual std::optional<orv::Decimal> low() const = 0;
};

class ORVSecurityPriceChartViewDataSource {
public:
    virtual ~ORVSecurityPriceChartViewDataSource() = default;
    // The points oldest first; they must stay as they are until the chart's next reload.
    virtual qsizetype numberOfDataPointsInPriceChart(const ORVSecurityPriceChartView* chart) const = 0;
    virtual const ORVSecurityPriceChartViewDataPoint& priceChartDataPointAtIndex(const ORVSecurityPriceChartView* chart,
                                                                                 qsizetype index) const = 0;
};

class ORVSecurityPriceChartViewDelegate {
public:
    virtual ~ORVSecurityPriceChartViewDelegate() = default;
    // The chosen day (none) and its prices (none for a day without a price).
    virtual void priceChartDidChangeSelectedDate(ORVSecurityPriceChartView* /*chart*/, const std::optional<orv::Date>& /*date*/,
                                                 const ORVSecurityPriceChartViewDataPoint* /*dataPoint*/)
    {
    }
};
