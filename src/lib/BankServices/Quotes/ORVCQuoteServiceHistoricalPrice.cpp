#include "BankServices/Quotes/ORVCQuoteServiceHistoricalPrice.h"

#include "BankServices/Quotes/ORVCQuoteServiceValues.h"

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

std::shared_ptr<ORVFSerializableObject> ORVCQuoteServiceHistoricalPrice::makeInstance() const
{
    return std::make_shared<ORVCQuoteServiceHistoricalPrice>();
}

QList<ORVCQuoteServiceHistoricalPriceRef> orvcArrayOfQuoteServiceHistoricalPrices(const QVariantList& receiver)
{
    return orvcQuoteServicePriceRecords<ORVCQuoteServiceHistoricalPrice>(receiver);
}
