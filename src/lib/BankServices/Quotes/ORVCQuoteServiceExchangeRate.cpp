#include "BankServices/Quotes/ORVCQuoteServiceExchangeRate.h"

#include "BankServices/Quotes/ORVCQuoteServiceSession.h"
#include "BankServices/Quotes/ORVCQuoteServiceValues.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include <QLocale>

namespace {

const QString kTimestampKey = QStringLiteral("timestamp");
const QString kFromCurrencyKey = QStringLiteral("from-currency");
const QString kToCurrencyKey = QStringLiteral("to-currency");
const QString kRateKey = QStringLiteral("rate");

} // namespace

std::optional<orv::Date> ORVCQuoteServiceExchangeRate::timestamp() const
{
    const QString text = orvcQuoteServiceText(data().value(kTimestampKey));
    if (text.isEmpty())
        return std::nullopt;
    const orv::DateFormatter formatter = ORVCQuoteServiceSession::quoteServiceDateFormatter();
    return formatter.dateFromString(text);
}

void ORVCQuoteServiceExchangeRate::setTimestamp(std::optional<orv::Date> timestamp)
{
    if (!timestamp) {
        data().remove(kTimestampKey);
        return;
    }
    const orv::DateFormatter formatter = ORVCQuoteServiceSession::quoteServiceDateFormatter();
    data().insert(kTimestampKey, formatter.stringFromDate(*timestamp));
}

QString ORVCQuoteServiceExchangeRate::fromCurrency() const
{
    return orvcQuoteServiceText(data().value(kFromCurrencyKey));
}

void ORVCQuoteServiceExchangeRate::setFromCurrency(const QString& currency)
{
    if (currency.isNull())
        data().remove(kFromCurrencyKey);
    else
        data().insert(kFromCurrencyKey, currency);
}

QString ORVCQuoteServiceExchangeRate::toCurrency() const
{
    return orvcQuoteServiceText(data().value(kToCurrencyKey));
}

void ORVCQuoteServiceExchangeRate::setToCurrency(const QString& currency)
{
    if (currency.isNull())
        data().remove(kToCurrencyKey);
    else
        data().insert(kToCurrencyKey, currency);
}

std::optional<orv::Decimal> ORVCQuoteServiceExchangeRate::rate() const
{
    const QVariant value = data().value(kRateKey);
    if (value.typeId() == qMetaTypeId<orv::Decimal>())
        return value.value<orv::Decimal>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return orv::Decimal(value.toLongLong());
    case QMetaType::Double:
        // JSON numbers arrive as doubles; their shortest text is the number the service wrote.
        return orvfDecimalNumberWithString(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    default:
        break;
    }
    const QString text = orvcQuoteServiceText(value);
    return text.isEmpty() ? std::nullopt : orvfDecimalNumberWithString(text.trimmed());
}

void ORVCQuoteServiceExchangeRate::setRate(std::optional<orv::Decimal> rate)
{
    if (rate)
        data().insert(kRateKey, QVariant::fromValue(*rate));
    else
        data().remove(kRateKey);
}

std::shared_ptr<ORVFSerializableObject> ORVCQuoteServiceExchangeRate::makeInstance() const
{
    return std::make_shared<ORVCQuoteServiceExchangeRate>();
}

QList<ORVCQuoteServiceExchangeRateRef> orvcArrayOfQuoteServiceExchangeRates(const QVariantList& receiver)
{
    QList<ORVCQuoteServiceExchangeRateRef> rates;
    for (const QVariant& element : receiver)
        if (element.typeId() == QMetaType::QVariantMap)
            rates.append(std::make_shared<ORVCQuoteServiceExchangeRate>(element.toMap()));
    return rates;
}

QList<ORVCQuoteServiceExchangeRateRef> orvcArrayOfQuoteServiceInvalidExchangeRates(const QVariantList& receiver)
{
    return orvcArrayOfQuoteServiceExchangeRates(receiver);
}
