#include "BankServices/Quotes/ORVCQuoteServiceValues.h"

#include "BankServices/Quotes/ORVCQuoteServiceSession.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

QString orvcQuoteServiceText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == qMetaTypeId<orv::Decimal>())
        return value.value<orv::Decimal>().toString();
    if (value.canConvert<QString>() && value.typeId() != QMetaType::QVariantMap && value.typeId() != QMetaType::QVariantList)
        return value.toString();
    return {};
}

std::optional<orv::Decimal> orvcQuoteServiceDecimal(const QVariant& value)
{
    if (value.typeId() == qMetaTypeId<orv::Decimal>())
        return value.value<orv::Decimal>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return orv::Decimal(value.toLongLong());
    case QMetaType::Double:
        return orvfDecimalNumberWithString(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    case QMetaType::Bool:
        return std::nullopt;
    default:
        break;
    }
    const QString text = orvcQuoteServiceText(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const ORVFAmount number = orvfDecimalNumberWithString(text);
    if (!number || number->isNaN())
        return std::nullopt;
    return number;
}

std::optional<orv::Date> orvcQuoteServiceDate(const QVariant& value)
{
    const QString text = orvcQuoteServiceText(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid())
            return std::nullopt;
        return orv::Date::fromQDateTime(QDateTime(day, QTime(12, 0), QTimeZone::utc()));
    }
    const orv::DateFormatter formatter = ORVCQuoteServiceSession::quoteServiceDateFormatter();
    return formatter.dateFromString(text);
}

QString orvcQuoteServiceDateText(orv::Date date)
{
    const orv::DateFormatter formatter = ORVCQuoteServiceSession::quoteServiceDateFormatter();
    return formatter.stringFromDate(date);
}

bool orvcQuoteServiceTradesOnLondonStockExchange(const QString& symbol)
{
    return symbol.contains(QLatin1String(".l"), Qt::CaseInsensitive) || symbol.contains(QLatin1String(".ir"), Qt::CaseInsensitive);
}
