#include "Foundation/Network/NSHTTPURLResponse_ORVFURLSession.h"

#include <QLocale>
#include <QTimeZone>

std::optional<QDateTime> orvfLastModifiedDate(const orv::URLResponse& response)
{
    const QByteArray header = response.valueForHTTPHeaderField("Last-Modified");
    if (header.isEmpty())
        return std::nullopt;
    QDateTime date = QLocale::c().toDateTime(QString::fromLatin1(header).trimmed(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    if (!date.isValid())
        return std::nullopt;
    date.setTimeZone(QTimeZone::utc());
    return date;
}
