#include "BankServices/Quotes/ORVCQuoteServiceMarketPrice.h"

#include "BankServices/Quotes/ORVCQuoteServiceValues.h"

QString ORVCQuoteServiceMarketPrice::symbol() const
{
    return orvcQuoteServiceText(data().value(QStringLiteral("symbol")));
}

void ORVCQuoteServiceMarketPrice::setSymbol(const QString& symbol)
{
    data().insert(QStringLiteral("symbol"), symbol);
}

QString ORVCQuoteServiceMarketPrice::currency() const
{
    return orvcQuoteServiceText(data().value(QStringLiteral("currency")));
}

void ORVCQuoteServiceMarketPrice::setCurrency(const QString& currency)
{
    data().insert(QStringLiteral("currency"), currency);
}

std::optional<orv::Date> ORVCQuoteServiceMarketPrice::timestamp() const
{
    return orvcQuoteServiceDate(data().value(QStringLiteral("timestamp")));
}

void ORVCQuoteServiceMarketPrice::setTimestamp(std::optional<orv::Date> timestamp)
{
    if (timestamp)
        data().insert(QStringLiteral("timestamp"), orvcQuoteServiceDateText(*timestamp));
    else
        data().remove(QStringLiteral("timestamp"));
}

ORVCQuoteServiceMarketPrice::Value ORVCQuoteServiceMarketPrice::openPrice() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("open-price")));
}

ORVCQuoteServiceMarketPrice::Value ORVCQuoteServiceMarketPrice::closePrice() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("close-price")));
}

ORVCQuoteServiceMarketPrice::Value ORVCQuoteServiceMarketPrice::previousClosePrice() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("previous-close-price")));
}

ORVCQuoteServiceMarketPrice::Value ORVCQuoteServiceMarketPrice::adjustedClosePrice() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("adjusted-close-price")));
}

ORVCQuoteServiceMarketPrice::Value ORVCQuoteServiceMarketPrice::highPrice() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("high-price")));
}

ORVCQuoteServiceMarketPrice::Value ORVCQuoteServiceMarketPrice::lowPrice() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("low-price")));
}

ORVCQuoteServiceMarketPrice::Value ORVCQuoteServiceMarketPrice::volume() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("volume")));
}

void ORVCQuoteServiceMarketPrice::setValueForPriceKey(const Value& value, const QString& key)
{
    if (value)
        data().insert(key, QVariant::fromValue(*value));
    else
        data().remove(key);
}

bool ORVCQuoteServiceMarketPrice::tradesOnLondonStockExchange() const
{
    return orvcQuoteServiceTradesOnLondonStockExchange(symbol());
}

std::shared_ptr<ORVFSerializableObject> ORVCQuoteServiceMarketPrice::makeInstance() const
{
    return std::make_shared<ORVCQuoteServiceMarketPrice>();
}

QList<ORVCQuoteServiceMarketPriceRef> orvcArrayOfQuoteServiceMarketPrices(const QVariantList& receiver)
{
    QList<ORVCQuoteServiceMarketPriceRef> prices;
    for (const QVariant& element : receiver)
        if (element.typeId() == QMetaType::QVariantMap)
            prices.append(std::make_shared<ORVCQuoteServiceMarketPrice>(element.toMap()));
    return prices;
}
