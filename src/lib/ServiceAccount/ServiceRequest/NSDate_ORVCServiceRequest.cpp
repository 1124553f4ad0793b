/*
 * Turns dates, decimals and integers into locale-independent text for service messages.
 */
#include "ServiceAccount/ServiceRequest/NSDate_ORVCServiceRequest.h"

#include <QDateTime>
#include <QLocale>

QString ORVC_stringValue(const orv::Date& date, const QTimeZone& timeZone)
{
    const QDateTime local = date.toQDateTime().toTimeZone(timeZone);
    const int offsetSeconds = local.offsetFromUtc();
    // The sign comes from the seconds, since the minutes are absolute: an offset of -12600 seconds
    // gives 210 minutes, written as "-0330".
    const int offsetMinutes = std::abs(offsetSeconds) / 60;
    const QLocale posix = QLocale::c();
    return posix.toString(local, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")) + (offsetSeconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1%2").arg(offsetMinutes / 60, 2, 10, QLatin1Char('0')).arg(offsetMinutes % 60, 2, 10, QLatin1Char('0'));
}

QString ORVC_stringValue(const orv::Decimal& number)
{
    return number.toString();
}

QString ORVC_stringValue(qint64 number)
{
    return QString::number(number);
}
