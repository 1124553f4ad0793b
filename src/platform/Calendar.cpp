/*
 * Does Gregorian calendar arithmetic on one ICU calendar object, which serves as scratch state: a
 * public method locks the mutex, sets the object to a date, reads or moves its fields and converts
 * the result back. The time left behind by one call means nothing to the next, so work on a date
 * starts with setDate or clear. Impl's helpers expect the lock to be held already. The mutex is
 * not recursive, so public methods that build on other public methods call them before taking it.
 */
#include "platform/Calendar.h"

#include "platform/LogCategory.h"
#include "platform/format/IcuText.h"
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <QDebug>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <vector>

namespace orv {

namespace {

// ICU counts milliseconds, so seconds are rounded to the nearest one: 1.2346 s gives 1234.6, plus
// 0.5 is 1235.1, and floor makes it 1235. Plain truncation would lose a millisecond whenever the
// double lies just under a whole one.
UDate toUDate(Date date)
{
    return std::floor(date.timeIntervalSince1970() * 1000.0 + 0.5);
}

Date fromUDate(UDate milliseconds)
{
    return Date::fromSecondsSince1970(milliseconds / 1000.0);
}

// ICU fields are 32 bits wide; an oversized amount saturates here, where a bare cast could change
// its sign.
int32_t clampToInt32(qint64 value)
{
    return int32_t(std::clamp<qint64>(value, INT32_MIN, INT32_MAX));
}

// Units in the order differences and additions take them, largest first.
constexpr CalendarUnit UnitsLargestFirst[] = {
    CalendarUnitEra,     CalendarUnitYear,        CalendarUnitYearForWeekOfYear,
    CalendarUnitQuarter, CalendarUnitMonth,       CalendarUnitWeekOfYear,
    CalendarUnitWeek,    CalendarUnitWeekOfMonth, CalendarUnitWeekdayOrdinal,
    CalendarUnitDay,     CalendarUnitWeekday,     CalendarUnitHour,
    CalendarUnitMinute,  CalendarUnitSecond,
};

// The field that moves by one unit when the unit is added; quarters move months.
UCalendarDateFields stepField(CalendarUnit unit)
{
    // The week units and the weekday ordinal all move by seven days, and a weekday moves like a
    // day. UCAL_FIELD_COUNT means "no such field", which callers taking arbitrary units have to
    // check for.
    switch (unit) {
    case CalendarUnitEra:
        return UCAL_ERA;
    case CalendarUnitYear:
        return UCAL_YEAR;
    case CalendarUnitYearForWeekOfYear:
        return UCAL_YEAR_WOY;
    case CalendarUnitQuarter:
    case CalendarUnitMonth:
        return UCAL_MONTH;
    case CalendarUnitWeek:
    case CalendarUnitWeekOfYear:
    case CalendarUnitWeekOfMonth:
    case CalendarUnitWeekdayOrdinal:
        return UCAL_WEEK_OF_YEAR;
    case CalendarUnitDay:
    case CalendarUnitWeekday:
        return UCAL_DATE;
    case CalendarUnitHour:
        return UCAL_HOUR_OF_DAY;
    case CalendarUnitMinute:
        return UCAL_MINUTE;
    case CalendarUnitSecond:
        return UCAL_SECOND;
    default:
        return UCAL_FIELD_COUNT;
    }
}

int stepMultiplier(CalendarUnit unit)
{
    // Adding 2 quarters thus adds 6 months.
    return unit == CalendarUnitQuarter ? 3 : 1;
}

} // namespace

// Owns the ICU calendar and the settings that must outlive it when it is rebuilt. Many const
// methods still move the calendar's time through the pointer, so even read-only use needs the
// mutex.
class Calendar::Impl {
public:
    Impl(const QString& timeZoneId, const QString& localeId) { rebuild(timeZoneId, localeId); }
    // The clone carries over zone, locale and week rules. The mutex is not copied; the new object
    // gets its own.
    Impl(const Impl& other)
        : m_calendar(other.m_calendar->clone()), m_localeId(other.m_localeId), m_now(other.m_now), m_firstWeekday(other.m_firstWeekday),
          m_minimumDays(other.m_minimumDays)
    {
    }

    mutable std::mutex mutex;

    icu::Calendar& cal() const { return *m_calendar; }
    const QString& localeId() const { return m_localeId; }
    std::optional<Date>& nowOverride() { return m_now; }

    // Builds a fresh calendar, because the locale supplies the week rules at construction. An
    // empty id selects the system default; the override for the current time is left alone.
    void rebuild(const QString& timeZoneId, const QString& localeId)
    {
        std::unique_ptr<icu::TimeZone> zone(timeZoneId.isEmpty() ? icu::TimeZone::createDefault()
                                                                 : icu::TimeZone::createTimeZone(icutext::toUnicode(timeZoneId)));
        // ICU answers an unrecognised id with the zone "Etc/Unknown", not with null, so this check
        // is what triggers the fallback.
        if (isUnknown(*zone))
            zone.reset(icu::TimeZone::createDefault());
        const icu::Locale locale =
            localeId.isEmpty() ? icu::Locale::getDefault() : icu::Locale::createCanonical(localeId.toUtf8().constData());
        UErrorCode status = U_ZERO_ERROR;
        // The ICU constructor adopts the zone, hence release().
        auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), locale, status);
        if (U_FAILURE(status)) {
            qCWarning(orvPlatformLog) << "Calendar: ICU could not make a Gregorian calendar:" << u_errorName(status);
            // ICU functions do nothing when handed a failed status, so it must be cleared before
            // the second attempt.
            status = U_ZERO_ERROR;
            calendar = std::make_unique<icu::GregorianCalendar>(status);
        }
        m_calendar = std::move(calendar);
        // The new calendar has just taken the locale's week rules; explicit ones have to be put on
        // top again.
        applyWeekSettings();
        m_localeId = QString::fromUtf8(locale.getName());
    }

    // Explicit week settings outlive a change of locale; without them the locale decides.
    void setWeekSettings(std::optional<int> firstWeekday, std::optional<int> minimumDays)
    {
        // An empty argument means "leave as it is", so each public setter can change its own value
        // without touching the other.
        if (firstWeekday)
            m_firstWeekday = firstWeekday;
        if (minimumDays)
            m_minimumDays = minimumDays;
        applyWeekSettings();
    }

    void applyWeekSettings()
    {
        if (m_firstWeekday)
            m_calendar->setFirstDayOfWeek(UCalendarDaysOfWeek(*m_firstWeekday));
        if (m_minimumDays)
            m_calendar->setMinimalDaysInFirstWeek(uint8_t(*m_minimumDays));
    }

    int firstWeekday() const
    {
        UErrorCode status = U_ZERO_ERROR;
        return m_calendar->getFirstDayOfWeek(status);
    }

    static bool isUnknown(const icu::TimeZone& zone)
    {
        icu::UnicodeString id;
        zone.getID(id);
        return id == icu::UnicodeString(u"Etc/Unknown");
    }

    void setDate(Date date) const
    {
        UErrorCode status = U_ZERO_ERROR;
        cal().setTime(toUDate(date), status);
    }

    Date date() const
    {
        UErrorCode status = U_ZERO_ERROR;
        return fromUDate(cal().getTime(status));
    }

    int32_t get(UCalendarDateFields field) const
    {
        UErrorCode status = U_ZERO_ERROR;
        return cal().get(field, status);
    }

    bool add(UCalendarDateFields field, qint64 amount) const
    {
        if (amount == 0)
            return true;
        UErrorCode status = U_ZERO_ERROR;
        cal().add(field, clampToInt32(amount), status);
        return U_SUCCESS(status);
    }

    // The value of one unit at the calendar's current time.
    qint64 value(CalendarUnit unit) const
    {
        // ICU months count from 0, so the month gains 1 and the quarter is derived from the raw
        // number: August is 7, 7 / 3 + 1 = 3. The other fields are passed on as ICU numbers them,
        // with weekday 1 being Sunday. A unit without a field yields Undefined.
        switch (unit) {
        case CalendarUnitEra:
            return get(UCAL_ERA);
        case CalendarUnitYear:
            return get(UCAL_YEAR);
        case CalendarUnitMonth:
            return get(UCAL_MONTH) + 1;
        case CalendarUnitDay:
            return get(UCAL_DATE);
        case CalendarUnitHour:
            return get(UCAL_HOUR_OF_DAY);
        case CalendarUnitMinute:
            return get(UCAL_MINUTE);
        case CalendarUnitSecond:
            return get(UCAL_SECOND);
        case CalendarUnitWeekday:
            return get(UCAL_DAY_OF_WEEK);
        case CalendarUnitWeekdayOrdinal:
            return get(UCAL_DAY_OF_WEEK_IN_MONTH);
        case CalendarUnitQuarter:
            return get(UCAL_MONTH) / 3 + 1;
        case CalendarUnitWeekOfMonth:
            return get(UCAL_WEEK_OF_MONTH);
        case CalendarUnitWeek:
        case CalendarUnitWeekOfYear:
            return get(UCAL_WEEK_OF_YEAR);
        case CalendarUnitYearForWeekOfYear:
            return get(UCAL_YEAR_WOY);
        default:
            return DateComponents::Undefined;
        }
    }

    // Moves the calendar to 00:00 (or the first instant) of the given day.
    void moveToDayStart(int32_t era, int32_t year, int32_t month0, int32_t day) const
    {
        // clear() unsets the time of day as well, so it falls back to 00:00:00.000. It also unsets
        // the era, which has to be set again or a BC year would be taken as AD.
        cal().clear();
        cal().set(UCAL_ERA, era);
        cal().set(year, month0, day);
    }

    // The fields are read as arguments, before moveToDayStart clears them.
    void moveToStartOfCurrentDay() const { moveToDayStart(get(UCAL_ERA), get(UCAL_YEAR), get(UCAL_MONTH), get(UCAL_DATE)); }

    void moveToStartOfCurrentWeek() const
    {
        // Days since the week began; adding 7 keeps the remainder from going negative. With Monday
        // (2) first, Wednesday (4) gives 2 and Sunday (1) gives (1 - 2 + 7) % 7 = 6.
        const int back = (get(UCAL_DAY_OF_WEEK) - firstWeekday() + 7) % 7;
        add(UCAL_DATE, -back);
        // Moving by days keeps the time of day, so the calendar must still be brought to the day's
        // start.
        moveToStartOfCurrentDay();
    }

    // Elapsed time, so that a repeated or skipped hour of a time-zone change counts as it passed.
    void moveBackBy(double milliseconds) const
    {
        UErrorCode status = U_ZERO_ERROR;
        cal().setTime(cal().getTime(status) - milliseconds, status);
    }

    // Moves the calendar to the start of the unit containing its time; false when the unit
    // has no start.
    bool moveToStart(CalendarUnit unit) const
    {
        // Units up to the hour subtract elapsed time, while day and longer units are rebuilt from
        // their fields. Eras and unknown units fall through to false.
        switch (unit) {
        case CalendarUnitSecond:
            moveBackBy(double(get(UCAL_MILLISECOND)));
            break;
        case CalendarUnitMinute:
            moveBackBy(get(UCAL_SECOND) * 1000.0 + get(UCAL_MILLISECOND));
            break;
        case CalendarUnitHour:
            moveBackBy(get(UCAL_MINUTE) * 60000.0 + get(UCAL_SECOND) * 1000.0 + get(UCAL_MILLISECOND));
            break;
        case CalendarUnitDay:
        case CalendarUnitWeekday:
        case CalendarUnitWeekdayOrdinal:
            moveToStartOfCurrentDay();
            break;
        case CalendarUnitWeek:
        case CalendarUnitWeekOfMonth:
        case CalendarUnitWeekOfYear:
            moveToStartOfCurrentWeek();
            break;
        case CalendarUnitMonth:
            moveToDayStart(get(UCAL_ERA), get(UCAL_YEAR), get(UCAL_MONTH), 1);
            break;
        case CalendarUnitQuarter:
            moveToDayStart(get(UCAL_ERA), get(UCAL_YEAR), get(UCAL_MONTH) / 3 * 3, 1);
            break;
        case CalendarUnitYear:
            moveToDayStart(get(UCAL_ERA), get(UCAL_YEAR), 0, 1);
            break;
        case CalendarUnitYearForWeekOfYear: {
            const int32_t weekYear = get(UCAL_YEAR_WOY);
            moveToStartOfCurrentWeek();
            // Steps back week by week until the week-numbering year changes, then returns to the
            // last week start that still belonged to it. A year has at most 53 weeks, so the guard
            // of 60 just bounds the loop.
            for (int guard = 0; guard < 60; ++guard) {
                const Date weekStart = date();
                add(UCAL_DATE, -7);
                if (get(UCAL_YEAR_WOY) != weekYear) {
                    setDate(weekStart);
                    break;
                }
                moveToStartOfCurrentDay();
            }
            break;
        }
        default:
            return false;
        }
        return true;
    }

    // Whole units from the calendar's time to `to`; the calendar ends moved by that many units.
    qint64 difference(CalendarUnit unit, UDate to) const
    {
        UErrorCode status = U_ZERO_ERROR;
        // Subtracts the era numbers (BC is 0, AD is 1) and puts the original time back, so units
        // taken afterwards count from the unchanged start.
        if (unit == CalendarUnitEra) {
            const int32_t startEra = get(UCAL_ERA);
            const UDate from = cal().getTime(status);
            cal().setTime(to, status);
            const int32_t endEra = get(UCAL_ERA);
            cal().setTime(from, status);
            return endEra - startEra;
        }
        // fieldDifference moves the calendar by all the months it counts, so the time is restored
        // and moved by whole quarters alone. With 8 months the result is 2, the calendar moves by
        // 6, and 2 months remain for a following month unit.
        if (unit == CalendarUnitQuarter) {
            const UDate from = cal().getTime(status);
            const int32_t months = cal().fieldDifference(to, UCAL_MONTH, status);
            cal().setTime(from, status);
            add(UCAL_MONTH, months / 3 * 3);
            return months / 3;
        }
        const UCalendarDateFields field = stepField(unit);
        if (field == UCAL_FIELD_COUNT)
            return 0;
        // As a side effect ICU advances the calendar by the counted units; components(units, from,
        // to) relies on this to give the next smaller unit just the remainder.
        const int32_t result = cal().fieldDifference(to, field, status);
        return U_SUCCESS(status) ? result : 0;
    }

    // Compares date fields only; hour, minute and second are left to timesOfDay. Undefined fields
    // are not compared, so a pattern with a time alone matches every day.
    bool matchesDay(const DateComponents& pattern) const
    {
        for (CalendarUnit unit :
             {CalendarUnitEra, CalendarUnitYear, CalendarUnitMonth, CalendarUnitDay, CalendarUnitWeekday, CalendarUnitWeekdayOrdinal,
              CalendarUnitQuarter, CalendarUnitWeekOfMonth, CalendarUnitWeekOfYear, CalendarUnitYearForWeekOfYear}) {
            const qint64 wanted = pattern.value(unit);
            if (wanted != DateComponents::Undefined && wanted != value(unit))
                return false;
        }
        return true;
    }

private:
    std::unique_ptr<icu::Calendar> m_calendar;
    QString m_localeId;
    std::optional<Date> m_now;
    std::optional<int> m_firstWeekday;
    std::optional<int> m_minimumDays;
};

namespace {

// The times of day a pattern names, as (hour, minute, second), ascending: an undefined field
// below a defined one ranges over all its values, an undefined field below none is its minimum.
std::vector<std::array<int, 3>> timesOfDay(const DateComponents& pattern)
{
    // Minute 30 alone gives 24 times, 00:30:00 to 23:30:00; hour 9 alone gives just 09:00:00; a
    // pattern without time fields gives the single time 00:00:00.
    const bool secondSet = pattern.second != DateComponents::Undefined;
    const bool minuteSet = pattern.minute != DateComponents::Undefined;
    const bool hourSet = pattern.hour != DateComponents::Undefined;
    const auto values = [](bool set, qint64 value, bool lowerSet, int count) {
        std::vector<int> result;
        if (set)
            result.push_back(int(value));
        else if (lowerSet)
            for (int i = 0; i < count; ++i)
                result.push_back(i);
        else
            result.push_back(0);
        return result;
    };
    std::vector<std::array<int, 3>> times;
    // Nesting hour, minute, second yields ascending order, which nextDate needs to find the
    // nearest time first. A second alone expands to 24 * 60 = 1440 entries.
    for (int h : values(hourSet, pattern.hour, minuteSet || secondSet, 24))
        for (int m : values(minuteSet, pattern.minute, secondSet, 60))
            for (int s : values(secondSet, pattern.second, false, 60))
                times.push_back({h, m, s});
    return times;
}

} // namespace

Calendar::Calendar() : d(std::make_unique<Impl>(QString(), QString())) {}

Calendar::Calendar(const QString& timeZoneId, const QString& localeId) : d(std::make_unique<Impl>(timeZoneId, localeId)) {}

Calendar::Calendar(const Calendar& other)
{
    // The source is const but its ICU calendar moves during queries, so it must be locked while it
    // is cloned.
    std::lock_guard lock(other.d->mutex);
    d = std::make_unique<Impl>(*other.d);
}

Calendar& Calendar::operator=(const Calendar& other)
{
    if (this != &other) {
        // The copy is finished, and the source unlocked, before the old state is dropped; if
        // copying throws, this calendar is unchanged. Its own mutex goes away with the old Impl,
        // so no other thread may be using this calendar during the assignment.
        std::unique_ptr<Impl> copy;
        {
            std::lock_guard lock(other.d->mutex);
            copy = std::make_unique<Impl>(*other.d);
        }
        d = std::move(copy);
    }
    return *this;
}

Calendar::~Calendar() = default;

QString Calendar::timeZoneId() const
{
    std::lock_guard lock(d->mutex);
    icu::UnicodeString id;
    d->cal().getTimeZone().getID(id);
    return icutext::fromUnicode(id);
}

bool Calendar::setTimeZoneId(const QString& timeZoneId)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icutext::toUnicode(timeZoneId)));
    // Unlike the constructor, which falls back to the system zone, an unknown id is refused here
    // and the current zone stays.
    if (Impl::isUnknown(*zone))
        return false;
    std::lock_guard lock(d->mutex);
    // The calendar takes ownership of the zone, hence release().
    d->cal().adoptTimeZone(zone.release());
    return true;
}

int Calendar::secondsFromGMT(Date date) const
{
    std::lock_guard lock(d->mutex);
    int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    // `false` marks the time as UTC, not local. Both offsets come in milliseconds: 3600000 raw
    // plus 3600000 for daylight saving gives 7200 seconds.
    d->cal().getTimeZone().getOffset(toUDate(date), false, raw, dst, status);
    return (raw + dst) / 1000;
}

QString Calendar::localeId() const
{
    std::lock_guard lock(d->mutex);
    return d->localeId();
}

void Calendar::setLocaleId(const QString& localeId)
{
    // Read before locking, because timeZoneId() takes the same mutex and would deadlock. rebuild
    // replaces the whole calendar, so the zone has to be handed back in.
    const QString zone = timeZoneId();
    std::lock_guard lock(d->mutex);
    d->rebuild(zone, localeId);
}

int Calendar::firstWeekday() const
{
    std::lock_guard lock(d->mutex);
    return d->firstWeekday();
}

void Calendar::setFirstWeekday(int weekday)
{
    std::lock_guard lock(d->mutex);
    // Values outside 1 (Sunday) to 7 (Saturday) are clamped: 0 becomes 1 and 9 becomes 7.
    d->setWeekSettings(std::clamp(weekday, 1, 7), std::nullopt);
}

int Calendar::minimumDaysInFirstWeek() const
{
    std::lock_guard lock(d->mutex);
    return d->cal().getMinimalDaysInFirstWeek();
}

void Calendar::setMinimumDaysInFirstWeek(int days)
{
    std::lock_guard lock(d->mutex);
    d->setWeekSettings(std::nullopt, std::clamp(days, 1, 7));
}

void Calendar::setNow(std::optional<Date> now)
{
    std::lock_guard lock(d->mutex);
    d->nowOverride() = now;
}

Date Calendar::now() const
{
    std::lock_guard lock(d->mutex);
    return d->nowOverride().value_or(Date::now());
}

DateComponents Calendar::components(CalendarUnits units, Date date) const
{
    std::lock_guard lock(d->mutex);
    d->setDate(date);
    DateComponents result;
    for (CalendarUnit unit : UnitsLargestFirst) {
        if (units & unit)
            result.setValue(unit, d->value(unit));
    }
    return result;
}

qint64 Calendar::component(CalendarUnit unit, Date date) const
{
    // Takes no lock itself; components() does.
    return components(unit, date).value(unit);
}

DateComponents Calendar::components(CalendarUnits units, Date from, Date to) const
{
    std::lock_guard lock(d->mutex);
    d->setDate(from);
    const UDate target = toUDate(to);
    DateComponents result;
    // The order matters: each difference moves the calendar, so a smaller unit measures what the
    // larger ones left. From 1 January to 15 March 2023, month and day give 2 and 14, while day
    // alone gives 73.
    for (CalendarUnit unit : UnitsLargestFirst) {
        if (units & unit)
            result.setValue(unit, d->difference(unit, target));
    }
    return result;
}

std::optional<Date> Calendar::dateByAddingComponents(const DateComponents& components, Date date) const
{
    std::lock_guard lock(d->mutex);
    d->setDate(date);
    // Larger units go first, and the order shows when ICU shortens a day to fit its month: 30
    // January 2023 plus 1 month and 1 day goes by 28 February to 1 March, whereas day first would
    // end on 28 February.
    for (CalendarUnit unit : UnitsLargestFirst) {
        const qint64 amount = components.value(unit);
        if (unit == CalendarUnitWeek || amount == DateComponents::Undefined || amount == 0)
            continue;
        // An era of zero was skipped above, so only a real era change is refused.
        if (unit == CalendarUnitEra)
            return std::nullopt; // eras are not added
        if (!d->add(stepField(unit), amount * stepMultiplier(unit)))
            return std::nullopt;
    }
    return d->date();
}

std::optional<Date> Calendar::dateByAddingUnit(CalendarUnit unit, qint64 value, Date date) const
{
    DateComponents components;
    components.setValue(unit, value);
    return dateByAddingComponents(components, date);
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& components) const
{
    std::lock_guard lock(d->mutex);
    icu::Calendar& cal = d->cal();
    // Fields left undefined take ICU's defaults, which amount to 1 January 1970, 00:00:00 in the
    // calendar's zone.
    cal.clear();
    const auto setIfDefined = [&cal](UCalendarDateFields field, qint64 value, int offset = 0) {
        if (value != DateComponents::Undefined)
            cal.set(field, clampToInt32(value + offset));
    };
    // When date fields conflict, ICU follows the ones set most recently, so the order of these
    // calls decides. The day is the last date field set and therefore wins over a week or weekday
    // given with it.
    setIfDefined(UCAL_ERA, components.era);
    setIfDefined(UCAL_YEAR, components.year);
    setIfDefined(UCAL_YEAR_WOY, components.yearForWeekOfYear);
    // A quarter counts only when no month is given and selects its first month: quarter 3 gives (3
    // - 1) * 3 = 6, which is July in ICU's count from 0.
    if (components.month == DateComponents::Undefined && components.quarter != DateComponents::Undefined)
        cal.set(UCAL_MONTH, clampToInt32((components.quarter - 1) * 3));
    // The offset turns month 1 to 12 into ICU's 0 to 11. The calendar is lenient, so month 13
    // becomes January of the following year.
    setIfDefined(UCAL_MONTH, components.month, -1);
    setIfDefined(UCAL_WEEK_OF_YEAR, components.weekOfYear);
    setIfDefined(UCAL_WEEK_OF_MONTH, components.weekOfMonth);
    setIfDefined(UCAL_DAY_OF_WEEK_IN_MONTH, components.weekdayOrdinal);
    setIfDefined(UCAL_DAY_OF_WEEK, components.weekday);
    setIfDefined(UCAL_DATE, components.day);
    setIfDefined(UCAL_HOUR_OF_DAY, components.hour);
    setIfDefined(UCAL_MINUTE, components.minute);
    setIfDefined(UCAL_SECOND, components.second);
    UErrorCode status = U_ZERO_ERROR;
    const UDate time = cal.getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return fromUDate(time);
}

std::optional<Calendar::Interval> Calendar::rangeOfUnit(CalendarUnit unit, Date date) const
{
    std::lock_guard lock(d->mutex);
    d->setDate(date);
    // Finds the unit's start, then steps one unit on to find its end. The duration is elapsed
    // seconds, so a day on which the clocks change can last 23 or 25 hours. A unit without a
    // start, such as the era, has no range.
    if (!d->moveToStart(unit))
        return std::nullopt;
    const Date start = d->date();
    if (unit == CalendarUnitYearForWeekOfYear) {
        const int32_t weekYear = d->get(UCAL_YEAR_WOY);
        // A week-numbering year has 52 or 53 weeks. After 364 days the calendar is either in the
        // next year, which ends the range, or in week 53, which needs one more week.
        d->add(UCAL_DATE, 7 * 52);
        d->moveToStartOfCurrentDay();
        if (d->get(UCAL_YEAR_WOY) == weekYear) {
            d->add(UCAL_DATE, 7);
            d->moveToStartOfCurrentDay();
        }
    } else {
        const UCalendarDateFields field = stepField(unit);
        d->add(field, stepMultiplier(unit));
        // If the clocks skip midnight, a day may start at 01:00, and adding a unit would carry
        // that hour to the end. Going back to the day's start puts the end at the true boundary;
        // hours, minutes and seconds must not be snapped this way.
        if (field == UCAL_DATE || field == UCAL_WEEK_OF_YEAR || field == UCAL_MONTH || field == UCAL_YEAR)
            d->moveToStartOfCurrentDay();
    }
    return Interval{start, d->date().timeIntervalSince(start)};
}

Date Calendar::startOfDay(Date date) const
{
    // The dereference needs no check, as moveToStart succeeds for every day.
    return rangeOfUnit(CalendarUnitDay, date)->start;
}

namespace {
// The ICU field whose limits give a unit's minimum and maximum ranges.
UCalendarDateFields rangeField(CalendarUnit unit)
{
    // These three units borrow another field for stepping, but their limits belong to their own: a
    // weekday steps as UCAL_DATE, whose limits are days of the month, yet ranges over 1 to 7.
    return unit == CalendarUnitWeekdayOrdinal ? UCAL_DAY_OF_WEEK_IN_MONTH
        : unit == CalendarUnitWeekOfMonth     ? UCAL_WEEK_OF_MONTH
        : unit == CalendarUnitWeekday         ? UCAL_DAY_OF_WEEK
                                              : stepField(unit);
}
} // namespace

std::optional<Calendar::Range> Calendar::minimumRangeOfUnit(CalendarUnit unit) const
{
    if (unit == CalendarUnitQuarter)
        return Range{1, 4};
    const UCalendarDateFields field = rangeField(unit);
    if (field == UCAL_FIELD_COUNT)
        return std::nullopt;
    std::lock_guard lock(d->mutex);
    const int offset = field == UCAL_MONTH ? 1 : 0;
    // The range that holds in every case runs from the greatest minimum to the least maximum; for
    // days that is 1 to 28, so {1, 28}. Months are shifted from ICU's count from 0.
    const int32_t low = d->cal().getGreatestMinimum(field) + offset;
    const int32_t high = d->cal().getLeastMaximum(field) + offset;
    return Range{low, high - low + 1};
}

std::optional<Calendar::Range> Calendar::maximumRangeOfUnit(CalendarUnit unit) const
{
    if (unit == CalendarUnitQuarter)
        return Range{1, 4};
    const UCalendarDateFields field = rangeField(unit);
    if (field == UCAL_FIELD_COUNT)
        return std::nullopt;
    std::lock_guard lock(d->mutex);
    const int offset = field == UCAL_MONTH ? 1 : 0;
    // ICU also allows negative ordinals, counted from the month's end, so the low end is raised to
    // 1 for that field; INT32_MIN leaves the others as they are. For days the widest range is {1,
    // 31}.
    const int32_t low = std::max(d->cal().getMinimum(field), field == UCAL_DAY_OF_WEEK_IN_MONTH ? 1 : INT32_MIN) + offset;
    const int32_t high = d->cal().getMaximum(field) + offset;
    return Range{low, high - low + 1};
}

std::optional<Calendar::Range> Calendar::rangeOfUnit(CalendarUnit smaller, CalendarUnit larger, Date date) const
{
    const bool weekUnit = larger == CalendarUnitWeek || larger == CalendarUnitWeekOfYear || larger == CalendarUnitWeekOfMonth;
    // Comparing first and last values would not work here, since a month may begin and end on any
    // weekday.
    if (smaller == CalendarUnitWeekday && (weekUnit || larger == CalendarUnitMonth || larger == CalendarUnitYear))
        return Range{1, 7};
    // Called before locking, because it takes the mutex itself.
    const std::optional<Interval> span = rangeOfUnit(larger, date);
    if (!span)
        return std::nullopt;
    std::lock_guard lock(d->mutex);
    // The day of the month restarts within these spans, so days are numbered through the year: the
    // second quarter of 2023 runs from day 91 to day 181, giving {91, 91}.
    if (smaller == CalendarUnitDay && (larger == CalendarUnitYear || larger == CalendarUnitQuarter)) {
        d->setDate(span->start);
        const qint64 first = d->get(UCAL_DAY_OF_YEAR);
        d->setDate(span->start.addingTimeInterval(span->duration - 1));
        return Range{first, d->get(UCAL_DAY_OF_YEAR) - first + 1};
    }
    d->setDate(span->start);
    const qint64 first = d->value(smaller);
    // The span's end belongs to the next unit; one second earlier is still inside, so February
    // 2023 ends with day 28.
    d->setDate(span->start.addingTimeInterval(span->duration - 1));
    const qint64 last = d->value(smaller);
    // The first days of January can likewise carry the last week number of the year before. The
    // middle of the year avoids both edges, and ICU reports 52 or 53 weeks from there.
    if ((smaller == CalendarUnitWeekOfYear || smaller == CalendarUnitWeek) && larger == CalendarUnitYear) {
        // The last days of December may already belong to week 1 of the next year.
        d->setDate(span->start.addingTimeInterval(span->duration / 2));
        UErrorCode status = U_ZERO_ERROR;
        return Range{1, d->cal().getActualMaximum(UCAL_WEEK_OF_YEAR, status)};
    }
    // Values that wrap inside the span form no range: a week-numbering year from 30 December 2019
    // to 3 January 2021 starts in month 12 and ends in month 1.
    if (first == DateComponents::Undefined || last < first)
        return std::nullopt;
    return Range{first, last - first + 1};
}

std::optional<qint64> Calendar::ordinalityOfUnit(CalendarUnit smaller, CalendarUnit larger, Date date) const
{
    const std::optional<Interval> outer = rangeOfUnit(larger, date);
    const CalendarUnit counted = smaller == CalendarUnitWeekday ? CalendarUnitDay : smaller;
    if (!outer)
        return std::nullopt;
    const std::optional<Interval> first = rangeOfUnit(counted, outer->start);
    const std::optional<Interval> current = rangeOfUnit(counted, date);
    if (!first || !current)
        return std::nullopt;
    // Counts from the start of the first unit to the start of the current one, so partial units do
    // not matter, and numbers from 1. For 15 March 2023 as a day of the year, 73 days have passed
    // and the result is 74. A first week may begin before its month does and still counts as week
    // 1.
    return components(counted, first->start, current->start).value(counted) + 1;
}

bool Calendar::isDate(Date a, Date b, CalendarUnit toUnitGranularity) const
{
    const std::optional<Interval> spanA = rangeOfUnit(toUnitGranularity, a);
    const std::optional<Interval> spanB = rangeOfUnit(toUnitGranularity, b);
    // Two dates share a unit when their units start at the same instant. A unit without a range,
    // such as the era, compares as false.
    return spanA && spanB && spanA->start == spanB->start;
}

bool Calendar::isDateInWeekend(Date date) const
{
    std::lock_guard lock(d->mutex);
    UErrorCode status = U_ZERO_ERROR;
    // The locale decides which days are the weekend. The date is passed directly, so the calendar
    // need not be set first.
    return d->cal().isWeekend(toUDate(date), status);
}

bool Calendar::date(Date date, const DateComponents& pattern) const
{
    std::lock_guard lock(d->mutex);
    d->setDate(date);
    // Covers the time of day as well, unlike matchesDay. Undefined units are not compared, so an
    // empty pattern matches every date.
    for (CalendarUnit unit : UnitsLargestFirst) {
        const qint64 wanted = pattern.value(unit);
        if (wanted != DateComponents::Undefined && wanted != d->value(unit))
            return false;
    }
    return true;
}

std::optional<Date> Calendar::nextDate(Date after, const DateComponents& pattern, bool backwards) const
{
    const std::vector<std::array<int, 3>> times = timesOfDay(pattern);
    std::lock_guard lock(d->mutex);
    const UDate limit = toUDate(after);
    d->setDate(after);
    // Begins with the day of `after` itself, since a matching time may still lie ahead on that
    // day, or behind it when searching backwards.
    d->moveToStartOfCurrentDay();
    // Every day pattern of the Gregorian calendar recurs within its 400-year cycle.
    const int32_t lastYear = d->get(UCAL_YEAR) + (backwards ? -401 : 401);
    while (backwards ? d->get(UCAL_YEAR) >= lastYear : d->get(UCAL_YEAR) <= lastYear) {
        if (pattern.year != DateComponents::Undefined && d->get(UCAL_YEAR) != pattern.year
            && ((d->get(UCAL_YEAR) > pattern.year) != backwards))
            return std::nullopt; // the wanted year is behind the search
        // From 10 January, a forward search for March visits 1 February and then 1 March.
        // Backwards, going to the 1st and one day back lands on the last day of the previous
        // month, so no day is missed.
        if (pattern.month != DateComponents::Undefined && d->value(CalendarUnitMonth) != pattern.month) {
            // Skip the rest of a month that cannot match.
            d->moveToDayStart(d->get(UCAL_ERA), d->get(UCAL_YEAR), d->get(UCAL_MONTH), 1);
            if (backwards)
                d->add(UCAL_DATE, -1);
            else
                d->add(UCAL_MONTH, 1);
            d->moveToStartOfCurrentDay();
            continue;
        }
        if (d->matchesDay(pattern)) {
            const Date dayStart = d->date();
            // Kept apart because each candidate time clears and resets the calendar.
            const int32_t era = d->get(UCAL_ERA), year = d->get(UCAL_YEAR), month = d->get(UCAL_MONTH), dayOfMonth = d->get(UCAL_DATE);
            for (size_t i = 0; i < times.size(); ++i) {
                // Backwards the times are tried from the latest down, so the first one that passes
                // the limit is the nearest.
                const auto& [h, m, s] = times[backwards ? times.size() - 1 - i : i];
                d->moveToDayStart(era, year, month, dayOfMonth);
                d->cal().set(UCAL_HOUR_OF_DAY, h);
                d->cal().set(UCAL_MINUTE, m);
                d->cal().set(UCAL_SECOND, s);
                UErrorCode status = U_ZERO_ERROR;
                const UDate candidate = d->cal().getTime(status);
                // Strictly before or after: `after` itself is never returned, so feeding a result
                // back in moves the search on.
                if (backwards ? candidate < limit : candidate > limit)
                    return fromUDate(candidate);
            }
            // The candidates moved the calendar; the step to the neighbouring day must start from
            // this one.
            d->setDate(dayStart);
        }
        d->add(UCAL_DATE, backwards ? -1 : 1);
        d->moveToStartOfCurrentDay();
    }
    // Reached by patterns that can never match, such as day 30 of month 2, once the search has
    // passed its last year.
    return std::nullopt;
}

std::optional<Date> Calendar::dateBySettingUnit(CalendarUnit unit, qint64 value, Date date) const
{
    // Day is the one unit handled; any other unit, or a day outside 1 to 31, gives no date.
    if (unit != CalendarUnitDay || value < 1 || value > 31)
        return std::nullopt;
    std::lock_guard lock(d->mutex);
    d->setDate(date);
    // Searches forward, never back: setting day 5 on 20 January gives 5 February. The time of day
    // is kept, and a date already on the wanted day stays put. The day becomes 1 before the month
    // is added, so that a 31st is not shortened to fit.
    if (d->get(UCAL_DATE) > value) {
        d->cal().set(UCAL_DATE, 1);
        d->add(UCAL_MONTH, 1);
    }
    UErrorCode status = U_ZERO_ERROR;
    // A month too short for the wanted day yields the 1st of the next one: day 30 on 31 January
    // 2023 moves to February, which has 28 days, and ends on 1 March.
    if (d->cal().getActualMaximum(UCAL_DATE, status) < value) {
        d->cal().set(UCAL_DATE, 1);
        d->add(UCAL_MONTH, 1);
    } else {
        d->cal().set(UCAL_DATE, int32_t(value));
    }
    return d->date();
}

} // namespace orv
