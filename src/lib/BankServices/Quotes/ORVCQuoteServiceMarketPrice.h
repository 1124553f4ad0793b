#pragma once
// One current market price of the quote service's answer ("market-prices"): a typed view of its
// JSON object. Prices and the volume are decimals read exactly; absent values read as absent.
//
// Keys: "symbol", "currency", "timestamp", "open-price", "close-price", "previous-close-price",
// "adjusted-close-price", "high-price", "low-price", "volume".

#include "Foundation/XML/ORVFSerializableObject.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>

#include <optional>

class ORVCQuoteServiceMarketPrice : public ORVFSerializableObject {
public:
    using Value = std::optional<orv::Decimal>;

    ORVCQuoteServiceMarketPrice() = default;
    explicit ORVCQuoteServiceMarketPrice(const QVariantMap& data) : ORVFSerializableObject(data) {}

    QString symbol() const;
    void setSymbol(const QString& symbol);
    // The ISO code of the prices' currency, as the service gives it.
    QString currency() const;
    void setCurrency(const QString& currency);
    std::optional<orv::Date> timestamp() const;
    void setTimestamp(std::optional<orv::Date> timestamp);
    Value openPrice() const;
    Value closePrice() const;
    Value previousClosePrice() const;
    Value adjustedClosePrice() const;
    Value highPrice() const;
    Value lowPrice() const;
    Value volume() const;
    // Sets the value under one of the keys above; absent removes it.
    void setValueForPriceKey(const Value& value, const QString& key);
    // The symbol names a London or Irish listing (".l" or ".ir", any case).
    bool tradesOnLondonStockExchange() const;

    QString className() const override { return QStringLiteral("ORVCQuoteServiceMarketPrice"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

using ORVCQuoteServiceMarketPriceRef = std::shared_ptr<ORVCQuoteServiceMarketPrice>;

// One record per dictionary of a decoded JSON array, in order; other elements are skipped.
QList<ORVCQuoteServiceMarketPriceRef> orvcArrayOfQuoteServiceMarketPrices(const QVariantList& receiver);
