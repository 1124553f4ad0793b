#pragma once
// One trading day of a price history of the quote service's answer ("historical-prices"): the
// common price record with its day.
//
// Key beyond the common ones: "trading-date".

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Quotes/ORVCQuoteServicePriceRecord.h"
#include "platform/Date.h"

#include <QList>

#include <optional>

class ORV_BANK_SERVICES_EXPORT ORVCQuoteServiceHistoricalPrice : public ORVCQuoteServicePriceRecord {
public:
    ORVCQuoteServiceHistoricalPrice() = default;
    explicit ORVCQuoteServiceHistoricalPrice(const QVariantMap& data) : ORVCQuoteServicePriceRecord(data) {}

    // The trading day (a plain day reads as noon UTC of it).
    std::optional<orv::Date> tradingDate() const;
    void setTradingDate(std::optional<orv::Date> date);

    QString className() const override { return QStringLiteral("ORVCQuoteServiceHistoricalPrice"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

using ORVCQuoteServiceHistoricalPriceRef = std::shared_ptr<ORVCQuoteServiceHistoricalPrice>;

// One record per dictionary of a decoded JSON array, in order; other elements are skipped.
QList<ORVCQuoteServiceHistoricalPriceRef> orvcArrayOfQuoteServiceHistoricalPrices(const QVariantList& receiver);
