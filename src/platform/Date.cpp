/*
 * Converts between orv::Date, which counts seconds from 2001, and the 1970-based milliseconds of
 * QDateTime, and supplies a hash and two far-off bounds.
 */
#include "platform/Date.h"

#include <QDateTime>
#include <QHashFunctions>

#include <cmath>

namespace orv {

Date Date::now()
{
    return fromSecondsSince1970(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

Date Date::fromQDateTime(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return Date();
    return fromSecondsSince1970(double(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

Date Date::distantPast()
{
    return Date(-63114076800.0); // 0001-01-01T00:00:00Z
}

Date Date::distantFuture()
{
    return Date(63113904000.0); // 4001-01-01T00:00:00Z
}

QDateTime Date::toQDateTime() const
{
    // Rounding instead of truncating brings a product such as 1499.9999999 back to 1500 ms, not
    // 1499.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(timeIntervalSince1970() * 1000.0)), Qt::UTC);
}

size_t qHash(const Date& date, size_t seed) noexcept
{
    return ::qHash(date.timeIntervalSinceReferenceDate(), seed);
}

} // namespace orv
