#pragma once
// What the quote service's market-price and historical-price records have in common: a typed
// view of the JSON object of one price of a symbol. Prices and the volume are decimals read
// exactly; absent values read as absent.
//
// Keys: "symbol", "currency", "open-price", "close-price", "adjusted-close-price", "high-price",
// "low-price", "volume".

#include "BankServices/ORVBankServicesExport.h"
#include "Foundation/XML/ORVFSerializableObject.h"
#include "platform/Decimal.h"

#include <QList>
#include <QVariantList>

#include <memory>
#include <optional>

class ORV_BANK_SERVICES_EXPORT ORVCQuoteServicePriceRecord : public ORVFSerializableObject {
public:
    using Value = std::optional<orv::Decimal>;

    QString symbol() const;
    void setSymbol(const QString& symbol);
    // The ISO code of the prices' currency, as the service gives it.
    QString currency() const;
    void setCurrency(const QString& currency);
    Value openPrice() const;
    Value closePrice() const;
    Value adjustedClosePrice() const;
    Value highPrice() const;
    Value lowPrice() const;
    Value volume() const;
    // Sets the value under one of the price keys; absent removes it.
    void setValueForPriceKey(const Value& value, const QString& key);
    // The symbol names a London or Irish listing (".l" or ".ir", any case).
    bool tradesOnLondonStockExchange() const;

protected:
    ORVCQuoteServicePriceRecord() = default;
    explicit ORVCQuoteServicePriceRecord(const QVariantMap& data) : ORVFSerializableObject(data) {}
    // The decimal under the key.
    Value priceValue(const QString& key) const;
};

// One record per dictionary of a decoded JSON array, in order; other elements are skipped.
template <typename Record>
QList<std::shared_ptr<Record>> orvcQuoteServicePriceRecords(const QVariantList& receiver)
{
    QList<std::shared_ptr<Record>> records;
    for (const QVariant& element : receiver)
        if (element.typeId() == QMetaType::QVariantMap)
            records.append(std::make_shared<Record>(element.toMap()));
    return records;
}
