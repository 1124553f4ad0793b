#include "BankServices/Quotes/ORVCQuoteServiceMarketPrice.h"

#include "BankServices/Quotes/ORVCQuoteServiceValues.h"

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

ORVCQuoteServiceMarketPrice::Value ORVCQuoteServiceMarketPrice::previousClosePrice() const
{
    return priceValue(QStringLiteral("previous-close-price"));
}

std::shared_ptr<ORVFSerializableObject> ORVCQuoteServiceMarketPrice::makeInstance() const
{
    return std::make_shared<ORVCQuoteServiceMarketPrice>();
}

QList<ORVCQuoteServiceMarketPriceRef> orvcArrayOfQuoteServiceMarketPrices(const QVariantList& receiver)
{
    return orvcQuoteServicePriceRecords<ORVCQuoteServiceMarketPrice>(receiver);
}
