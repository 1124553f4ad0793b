#pragma once
// One current market price of the quote service's answer ("market-prices"): the common price
// record with its time and the previous close.
//
// Keys beyond the common ones: "timestamp", "previous-close-price".

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Quotes/ORVCQuoteServicePriceRecord.h"
#include "platform/Date.h"

#include <QList>

#include <optional>

class ORV_BANK_SERVICES_EXPORT ORVCQuoteServiceMarketPrice : public ORVCQuoteServicePriceRecord {
public:
    ORVCQuoteServiceMarketPrice() = default;
    explicit ORVCQuoteServiceMarketPrice(const QVariantMap& data) : ORVCQuoteServicePriceRecord(data) {}

    std::optional<orv::Date> timestamp() const;
    void setTimestamp(std::optional<orv::Date> timestamp);
    Value previousClosePrice() const;

    QString className() const override { return QStringLiteral("ORVCQuoteServiceMarketPrice"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

using ORVCQuoteServiceMarketPriceRef = std::shared_ptr<ORVCQuoteServiceMarketPrice>;

// One record per dictionary of a decoded JSON array, in order; other elements are skipped.
QList<ORVCQuoteServiceMarketPriceRef> orvcArrayOfQuoteServiceMarketPrices(const QVariantList& receiver);
