#pragma once
// orv::Calendar: the Gregorian calendar of a locale and a time zone, with the unit arithmetic the
// system measures periods with. Every operation may be called from any thread; one calendar
// object serialises its own calls.

#include "platform/CalendarUnit.h"
#include "platform/Date.h"
#include "platform/DateComponents.h"
#include "platform/ORVPlatformExport.h"

#include <QString>

#include <memory>
#include <optional>

namespace orv {

class ORV_PLATFORM_EXPORT Calendar {
public:
    // A value range of a unit: the first value and the number of values.
    struct Range {
        qint64 location = 0;
        qint64 length = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };
    // The span of one unit: its first instant and its length in seconds.
    struct Interval {
        Date start;
        double duration = 0;
    };

    // Gregorian, with the system's locale and time zone.
    Calendar();
    // An empty id keeps the system's choice. An unknown time zone falls back to the system's.
    explicit Calendar(const QString& timeZoneId, const QString& localeId = {});
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);
    ~Calendar();

    QString timeZoneId() const;
    // False (and nothing changed) for an unknown zone id.
    bool setTimeZoneId(const QString& timeZoneId);
    // Offset of the time zone from UTC at that instant, in seconds.
    int secondsFromGMT(Date date) const;
    QString localeId() const;
    void setLocaleId(const QString& localeId);
    // 1 is Sunday. Defaults from the locale.
    int firstWeekday() const;
    void setFirstWeekday(int weekday);
    int minimumDaysInFirstWeek() const;
    void setMinimumDaysInFirstWeek(int days);

    // A replaceable "now" for this calendar object (tests, previews); empty clears it.
    void setNow(std::optional<Date> now);
    Date now() const;

    // The fields of the date for the requested units; other fields stay undefined.
    DateComponents components(CalendarUnits units, Date date) const;
    qint64 component(CalendarUnit unit, Date date) const;
    // The difference in the requested units, larger units first, each whole and truncated
    // toward zero, negative when `to` is earlier.
    DateComponents components(CalendarUnits units, Date from, Date to) const;
    // Adds each defined field, larger units first; a day that the resulting month lacks becomes
    // the month's last day; the time of day is kept. A quarter adds three months.
    std::optional<Date> dateByAddingComponents(const DateComponents& components, Date date) const;
    std::optional<Date> dateByAddingUnit(CalendarUnit unit, qint64 value, Date date) const;
    // The instant the fields name; missing lower fields take their smallest value.
    std::optional<Date> dateFromComponents(const DateComponents& components) const;

    // The unit containing the date; weeks start on firstWeekday(). Empty for the era and for
    // units below a second.
    std::optional<Interval> rangeOfUnit(CalendarUnit unit, Date date) const;
    Date startOfDay(Date date) const;
    std::optional<Range> minimumRangeOfUnit(CalendarUnit unit) const;
    std::optional<Range> maximumRangeOfUnit(CalendarUnit unit) const;
    // The values the smaller unit takes within the larger unit containing the date.
    std::optional<Range> rangeOfUnit(CalendarUnit smaller, CalendarUnit larger, Date date) const;
    // The 1-based position of the smaller unit containing the date within the larger one.
    std::optional<qint64> ordinalityOfUnit(CalendarUnit smaller, CalendarUnit larger, Date date) const;

    bool isDate(Date a, Date b, CalendarUnit toUnitGranularity = CalendarUnitDay) const;
    bool isDateInWeekend(Date date) const;
    // True when every defined field of the pattern equals the date's field.
    bool date(Date date, const DateComponents& pattern) const;
    // The nearest instant strictly after (or, backwards, strictly before) the date whose fields
    // match the pattern; undefined fields below the pattern's smallest defined one take their
    // smallest value. Empty when nothing matches (the search covers 401 years).
    std::optional<Date> nextDate(Date after, const DateComponents& pattern, bool backwards = false) const;
    // The first instant at or after the date whose day of the month is `day`, keeping the time of
    // day; a month without that day gives the first day of the following month. Only the day
    // unit is supported; other units give an empty answer.
    std::optional<Date> dateBySettingUnit(CalendarUnit unit, qint64 value, Date date) const;

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orv
