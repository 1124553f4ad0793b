#include "BankServices/Quotes/ORVCQuoteServiceHistoricalPrice.h"

#include "BankServices/Quotes/ORVCQuoteServiceValues.h"

QString ORVCQuoteServiceHistoricalPrice::symbol() const
{
    return orvcQuoteServiceText(data().value(QStringLiteral("symbol")));
}

void ORVCQuoteServiceHistoricalPrice::setSymbol(const QString& symbol)
{
    data().insert(QStringLiteral("symbol"), symbol);
}

QString ORVCQuoteServiceHistoricalPrice::currency() const
{
    return orvcQuoteServiceText(data().value(QStringLiteral("currency")));
}

void ORVCQuoteServiceHistoricalPrice::setCurrency(const QString& currency)
{
    data().insert(QStringLiteral("currency"), currency);
}

std::optional<orv::Date> ORVCQuoteServiceHistoricalPrice::tradingDate() const
{
    return orvcQuoteServiceDate(data().value(QStringLiteral("trading-date")));
}

void ORVCQuoteServiceHistoricalPrice::setTradingDate(std::optional<orv::Date> date)
{
    if (date)
        data().insert(QStringLiteral("trading-date"), orvcQuoteServiceDateText(*date));
    else
        data().remove(QStringLiteral("trading-date"));
}

ORVCQuoteServiceHistoricalPrice::Value ORVCQuoteServiceHistoricalPrice::openPrice() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("open-price")));
}

ORVCQuoteServiceHistoricalPrice::Value ORVCQuoteServiceHistoricalPrice::closePrice() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("close-price")));
}

ORVCQuoteServiceHistoricalPrice::Value ORVCQuoteServiceHistoricalPrice::adjustedClosePrice() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("adjusted-close-price")));
}

ORVCQuoteServiceHistoricalPrice::Value ORVCQuoteServiceHistoricalPrice::highPrice() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("high-price")));
}

ORVCQuoteServiceHistoricalPrice::Value ORVCQuoteServiceHistoricalPrice::lowPrice() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("low-price")));
}

ORVCQuoteServiceHistoricalPrice::Value ORVCQuoteServiceHistoricalPrice::volume() const
{
    return orvcQuoteServiceDecimal(data().value(QStringLiteral("volume")));
}

void ORVCQuoteServiceHistoricalPrice::setValueForPriceKey(const Value& value, const QString& key)
{
    if (value)
        data().insert(key, QVariant::fromValue(*value));
    else
        data().remove(key);
}

bool ORVCQuoteServiceHistoricalPrice::tradesOnLondonStockExchange() const
{
    return orvcQuoteServiceTradesOnLondonStockExchange(symbol());
}

std::shared_ptr<ORVFSerializableObject> ORVCQuoteServiceHistoricalPrice::makeInstance() const
{
    return std::make_shared<ORVCQuoteServiceHistoricalPrice>();
}

QList<ORVCQuoteServiceHistoricalPriceRef> orvcArrayOfQuoteServiceHistoricalPrices(const QVariantList& receiver)
{
    QList<ORVCQuoteServiceHistoricalPriceRef> prices;
    for (const QVariant& element : receiver)
        if (element.typeId() == QMetaType::QVariantMap)
            prices.append(std::make_shared<ORVCQuoteServiceHistoricalPrice>(element.toMap()));
    return prices;
}
