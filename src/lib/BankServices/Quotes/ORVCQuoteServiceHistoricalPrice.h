#pragma once
// One trading day of a price history of the quote service's answer ("historical-prices"): a typed
// view of its JSON object. Prices and the volume are decimals read exactly; absent values read
// as absent.
//
// Keys: "symbol", "currency", "trading-date", "open-price", "close-price", "adjusted-close-price",
// "high-price", "low-price", "volume".

#include "Foundation/XML/ORVFSerializableObject.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>

#include <optional>

class ORVCQuoteServiceHistoricalPrice : public ORVFSerializableObject {
public:
    using Value = std::optional<orv::Decimal>;

    ORVCQuoteServiceHistoricalPrice() = default;
    explicit ORVCQuoteServiceHistoricalPrice(const QVariantMap& data) : ORVFSerializableObject(data) {}

    QString symbol() const;
    void setSymbol(const QString& symbol);
    // The ISO code of the prices' currency, as the service gives it.
    QString currency() const;
    void setCurrency(const QString& currency);
    // The trading day (a plain day reads as noon UTC of it).
    std::optional<orv::Date> tradingDate() const;
    void setTradingDate(std::optional<orv::Date> date);
    Value openPrice() const;
    Value closePrice() const;
    Value adjustedClosePrice() const;
    Value highPrice() const;
    Value lowPrice() const;
    Value volume() const;
    // Sets the value under one of the keys above; absent removes it.
    void setValueForPriceKey(const Value& value, const QString& key);
    // The symbol names a London or Irish listing (".l" or ".ir", any case).
    bool tradesOnLondonStockExchange() const;

    QString className() const override { return QStringLiteral("ORVCQuoteServiceHistoricalPrice"); }

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;
};

using ORVCQuoteServiceHistoricalPriceRef = std::shared_ptr<ORVCQuoteServiceHistoricalPrice>;

// One record per dictionary of a decoded JSON array, in order; other elements are skipped.
QList<ORVCQuoteServiceHistoricalPriceRef> orvcArrayOfQuoteServiceHistoricalPrices(const QVariantList& receiver);
