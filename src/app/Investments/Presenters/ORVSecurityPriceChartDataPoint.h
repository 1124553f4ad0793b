#pragma once
// A stored price as the price chart draws it: a value (it may cross from the calculation queue to
// the main thread), made from the price and its security in display prices (a bond's in percent of
// par), or without a security from the stored values.
#include "Investments/Views/ORVSecurityPriceChartViewDataSource.h"

class ORVCAccountingSecurity;
class ORVCAccountingSecurityPrice;

class ORVSecurityPriceChartDataPoint final : public ORVSecurityPriceChartViewDataPoint {
public:
    using Price = std::optional<orv::Decimal>;

    ORVSecurityPriceChartDataPoint() = default;
    ORVSecurityPriceChartDataPoint(orv::Date tradingDate, Price open, Price close, Price high, Price low)
        : m_tradingDate(tradingDate), m_open(open), m_close(close), m_high(high), m_low(low)
    {
    }
    // Read on the price's context's queue.
    static ORVSecurityPriceChartDataPoint make(const ORVCAccountingSecurityPrice& price, const ORVCAccountingSecurity* security);

    orv::Date tradingDate() const override { return m_tradingDate; }
    Price open() const override { return m_open; }
    Price close() const override { return m_close; }
    Price high() const override { return m_high; }
    Price low() const override { return m_low; }

private:
    orv::Date m_tradingDate;
    Price m_open;
    Price m_close;
    Price m_high;
    Price m_low;
};
