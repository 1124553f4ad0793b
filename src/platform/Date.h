#pragma once
// orv::Date: an instant, counted in seconds since 2001-01-01T00:00:00Z as a double, as stored
// documents and the design count them.

#include "platform/ORVPlatformExport.h"

#include <QMetaType>
#include <QtGlobal>

#include <compare>

class QDateTime;

namespace orv {

class ORV_PLATFORM_EXPORT Date {
public:
    // Seconds from 1970-01-01T00:00:00Z to the reference date.
    static constexpr double ReferenceDateSince1970 = 978307200.0;

    Date() = default; // the reference date
    explicit Date(double secondsSinceReferenceDate) : m_seconds(secondsSinceReferenceDate) {}

    static Date now();
    static Date fromSecondsSince1970(double seconds) { return Date(seconds - ReferenceDateSince1970); }
    // An invalid QDateTime gives the reference date.
    static Date fromQDateTime(const QDateTime& dateTime);
    static Date distantPast();
    static Date distantFuture();

    double timeIntervalSinceReferenceDate() const { return m_seconds; }
    double timeIntervalSince1970() const { return m_seconds + ReferenceDateSince1970; }
    double timeIntervalSince(const Date& other) const { return m_seconds - other.m_seconds; }
    // In UTC, to the millisecond.
    QDateTime toQDateTime() const;

    Date addingTimeInterval(double seconds) const { return Date(m_seconds + seconds); }
    Date earlierDate(const Date& other) const { return other.m_seconds < m_seconds ? other : *this; }
    Date laterDate(const Date& other) const { return other.m_seconds > m_seconds ? other : *this; }

    friend bool operator==(const Date& a, const Date& b) { return a.m_seconds == b.m_seconds; }
    friend std::partial_ordering operator<=>(const Date& a, const Date& b) { return a.m_seconds <=> b.m_seconds; }

private:
    double m_seconds = 0;
};

ORV_PLATFORM_EXPORT size_t qHash(const Date& date, size_t seed = 0) noexcept;

} // namespace orv

Q_DECLARE_METATYPE(orv::Date)
