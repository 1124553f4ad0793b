#include "BankServices/Quotes/ORVCQuoteServicePriceRecord.h"

#include "BankServices/Quotes/ORVCQuoteServiceValues.h"

QString ORVCQuoteServicePriceRecord::symbol() const
{
    return orvcQuoteServiceText(data().value(QStringLiteral("symbol")));
}

void ORVCQuoteServicePriceRecord::setSymbol(const QString& symbol)
{
    data().insert(QStringLiteral("symbol"), symbol);
}

QString ORVCQuoteServicePriceRecord::currency() const
{
    return orvcQuoteServiceText(data().value(QStringLiteral("currency")));
}

void ORVCQuoteServicePriceRecord::setCurrency(const QString& currency)
{
    data().insert(QStringLiteral("currency"), currency);
}

ORVCQuoteServicePriceRecord::Value ORVCQuoteServicePriceRecord::priceValue(const QString& key) const
{
    return orvcQuoteServiceDecimal(data().value(key));
}

ORVCQuoteServicePriceRecord::Value ORVCQuoteServicePriceRecord::openPrice() const
{
    return priceValue(QStringLiteral("open-price"));
}

ORVCQuoteServicePriceRecord::Value ORVCQuoteServicePriceRecord::closePrice() const
{
    return priceValue(QStringLiteral("close-price"));
}

ORVCQuoteServicePriceRecord::Value ORVCQuoteServicePriceRecord::adjustedClosePrice() const
{
    return priceValue(QStringLiteral("adjusted-close-price"));
}

ORVCQuoteServicePriceRecord::Value ORVCQuoteServicePriceRecord::highPrice() const
{
    return priceValue(QStringLiteral("high-price"));
}

ORVCQuoteServicePriceRecord::Value ORVCQuoteServicePriceRecord::lowPrice() const
{
    return priceValue(QStringLiteral("low-price"));
}

ORVCQuoteServicePriceRecord::Value ORVCQuoteServicePriceRecord::volume() const
{
    return priceValue(QStringLiteral("volume"));
}

void ORVCQuoteServicePriceRecord::setValueForPriceKey(const Value& value, const QString& key)
{
    if (value)
        data().insert(key, QVariant::fromValue(*value));
    else
        data().remove(key);
}

bool ORVCQuoteServicePriceRecord::tradesOnLondonStockExchange() const
{
    return orvcQuoteServiceTradesOnLondonStockExchange(symbol());
}
