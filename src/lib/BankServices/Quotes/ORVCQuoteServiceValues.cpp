#include "BankServices/Quotes/ORVCQuoteServiceValues.h"

#include "BankServices/Quotes/ORVCQuoteServiceSession.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace {

// The shared formatter, copied once per thread: a copy makes a new ICU formatter, which costs far
// more than the reading or writing of one date.
const orv::DateFormatter& orvcQuoteServiceThreadDateFormatter()
{
    thread_local const orv::DateFormatter formatter = ORVCQuoteServiceSession::quoteServiceDateFormatter();
    return formatter;
}

// "yyyy-MM-ddTHH:mm:ss.SSSZ", the form the service writes, read without the formatter; anything
// else (another offset, a missing fraction) goes to the formatter.
std::optional<orv::Date> orvcQuoteServiceUTCDate(const QString& text)
{
    static const QString shape = QStringLiteral("dddd-dd-ddTdd:dd:dd.dddZ");
    if (text.size() != shape.size())
        return std::nullopt;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const QChar c = text.at(i);
        if (shape.at(i) == u'd' ? !(c >= u'0' && c <= u'9') : c != shape.at(i))
            return std::nullopt;
    }
    const auto number = [&](qsizetype from, qsizetype length) { return QStringView(text).mid(from, length).toInt(); };
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return orv::Date::fromQDateTime(QDateTime(day, time, QTimeZone::utc()));
}

} // namespace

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
    if (const std::optional<orv::Date> utc = orvcQuoteServiceUTCDate(text))
        return utc;
    return orvcQuoteServiceThreadDateFormatter().dateFromString(text);
}

QString orvcQuoteServiceDateText(orv::Date date)
{
    return orvcQuoteServiceThreadDateFormatter().stringFromDate(date);
}

bool orvcQuoteServiceTradesOnLondonStockExchange(const QString& symbol)
{
    return symbol.contains(QLatin1String(".l"), Qt::CaseInsensitive) || symbol.contains(QLatin1String(".ir"), Qt::CaseInsensitive);
}
