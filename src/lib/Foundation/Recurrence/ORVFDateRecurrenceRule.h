#pragma once
// A recurrence rule in the vocabulary of iCalendar recurrences (frequency, interval and the
// BYMONTH, BYWEEKNO, BYYEARDAY, BYMONTHDAY, BYDAY and BYSETPOS lists), with an anchor index and
// an "absolute" flag that tie rules with an interval above one to a fixed grid counted from the
// universal anchor date (1 January 2012). Rules are immutable apart from those two fields, so one
// rule may be enumerated on several threads at once.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceDayOfWeek.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceEnd.h"
#include "platform/Calendar.h"
#include "platform/KeyedCoding.h"

#include <QList>

#include <functional>
#include <optional>

namespace orv {
class KeyedUnarchiver;
}

class ORV_FOUNDATION_EXPORT ORVFDateRecurrenceRule : public orv::KeyedCoding {
public:
    using DayList = QList<ORVFDateRecurrenceDayOfWeek>;
    using NumberList = QList<qint64>;
    // Called for each date with its index; setting `stop` ends the enumeration.
    using DateBlock = std::function<void(orv::Date date, quint64 index, bool& stop)>;

    // No lists, not absolute, anchor index = interval.
    ORVFDateRecurrenceRule(qint64 frequency, qint64 interval);
    // Empty lists are kept as absent; the anchor index is normalised into 1...interval.
    ORVFDateRecurrenceRule(qint64 frequency, qint64 interval, qint64 anchorIndex, bool absolute, const DayList& daysOfTheWeek,
                           const NumberList& daysOfTheMonth, const NumberList& monthsOfTheYear, const NumberList& weeksOfTheYear,
                           const NumberList& daysOfTheYear, const NumberList& setPositions);

    bool absolute() const { return m_absolute; }
    void setAbsolute(bool absolute) { m_absolute = absolute; }
    qint64 frequency() const { return m_frequency; }
    qint64 interval() const { return m_interval; }
    qint64 anchorIndex() const { return m_anchorIndex; }
    void setAnchorIndex(qint64 anchorIndex) { m_anchorIndex = anchorIndex; }
    const std::optional<DayList>& daysOfTheWeek() const { return m_daysOfTheWeek; }
    const std::optional<NumberList>& daysOfTheMonth() const { return m_daysOfTheMonth; }
    const std::optional<NumberList>& daysOfTheYear() const { return m_daysOfTheYear; }
    const std::optional<NumberList>& weeksOfTheYear() const { return m_weeksOfTheYear; }
    const std::optional<NumberList>& monthsOfTheYear() const { return m_monthsOfTheYear; }
    const std::optional<NumberList>& setPositions() const { return m_setPositions; }

    bool isSimpleRecurrence() const;
    // Only the frequency and the interval (the rule itself when it is simple already).
    ORVFDateRecurrenceRule copySimpleRecurrence() const;

    // The absolute flag takes no part.
    friend ORV_FOUNDATION_EXPORT bool operator==(const ORVFDateRecurrenceRule& a, const ORVFDateRecurrenceRule& b);
    size_t hash() const;

    // Reads the text after the first "RRULE:"; nothing for text without one or with a malformed
    // part.
    static std::optional<ORVFDateRecurrenceRule> dateRecurrenceRuleFromICalendarString(const QString& text);
    static orv::Date universalAnchorDateInCalendar(const orv::Calendar& calendar);
    // The anchor index that makes an absolute rule of this frequency and interval hit the date.
    static qint64 anchorIndexForAbsoluteRecurrenceWithFrequency(qint64 frequency, qint64 interval, orv::Date occurrenceDate,
                                                                const orv::Calendar& calendar);

    // Date patterns of the rule's lists; nothing when it has none of the five matching lists.
    std::optional<QList<orv::DateComponents>> matchingDateComponenets() const;
    static QList<orv::DateComponents> makeDateComponenetsCopy(const QList<orv::DateComponents>& patterns);
    // The start of the date's day (now when absent), moved onto the absolute grid when the rule
    // is absolute with an interval of at least 2.
    orv::Date canonicalReferenceDateForDate(std::optional<orv::Date> date, const orv::Calendar& calendar) const;
    // Delivers the rule's dates after (or, backwards, at and before) the reference date until the
    // end or the block stops it: each period (one unit ending at a boundary) gives every day in it
    // that matches the lists. A rule that can never match ends at once. A rule without an end runs
    // until the block stops it: callers bound it.
    void enumerateDatesForCalendar(const orv::Calendar& calendar, orv::Date refernceDate, const ORVFDateRecurrenceEnd* end, bool backwards,
                                   const DateBlock& block) const;
    // The occurrence at or before the date and the one after it; empty when either is missing.
    QList<orv::Date> boundingDatesForReferenceDate(std::optional<orv::Date> date, const orv::Calendar& calendar) const;

    QString archivedClassName() const override;
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    static QVariant decode(orv::KeyedUnarchiver& coder);
    // Registers the rule and its value classes (period, day of week, end) for reading.
    static void registerArchivedClasses(orv::KeyedUnarchiver& unarchiver);

private:
    ORVFDateRecurrenceRule() = default;

    // Where a distance from the grid's start (whole units and the days left over) falls within a
    // grid of the given length: 0 to length - 1.
    static qint64 gridPosition(qint64 count, qint64 remainderDays, qint64 gridLength);
    // The boundary from which an enumeration counts its periods (the reference date moved by the
    // anchor index; for absolute rules the grid's last boundary at or before the reference day).
    std::optional<orv::Date> periodOrigin(const orv::Calendar& calendar, orv::Date refernceDate, qint64 unitsPerPeriod) const;

    bool m_absolute = false;
    qint64 m_frequency = 0;
    qint64 m_interval = 1;
    qint64 m_anchorIndex = 1;
    std::optional<DayList> m_daysOfTheWeek;
    std::optional<NumberList> m_daysOfTheMonth;
    std::optional<NumberList> m_daysOfTheYear;
    std::optional<NumberList> m_weeksOfTheYear;
    std::optional<NumberList> m_monthsOfTheYear;
    std::optional<NumberList> m_setPositions;
};
