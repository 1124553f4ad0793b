#pragma once
// The date arithmetic of one schedule: its step, its end, its event dates in a range and the
// event nearest to a date. Every event date after the start is one step after the previous
// event date (a monthly series from 31 January runs 31 Jan, 28 Feb, 28 Mar, ...), and the end
// after N posts is found by stepping the same series, so exactly N events lie before it.
//
// The arithmetic works on a plain rule, so it can be used (and tested) without a store; `of`
// reads the rule and the context calendar from a stored schedule.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Calendar.h"
#include "platform/Error.h"

#include <QList>
#include <QString>

#include <optional>

class ORVCAccountingScheduledTemplateSelector;

struct ORVCAccountingScheduleRule {
    std::optional<orv::Date> startDate;
    std::optional<orv::Date> effectiveDateStart;
    qint64 repeatInterval = 8; // a calendar-unit code; the older week code counts as a week
    qint64 repeatMultiplier = 1; // 0 or less: the series never steps
    std::optional<qint64> numberOfPosts; // absent: no end; 0 or less: no posts

    static ORVCAccountingScheduleRule of(const ORVCAccountingScheduledTemplateSelector& schedule);
};

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingScheduleDates {
public:
    ORVCAccountingScheduleDates(orv::Calendar calendar, ORVCAccountingScheduleRule rule);
    // The schedule's rule with its context's calendar (a default calendar outside a context).
    static ORVCAccountingScheduleDates of(const ORVCAccountingScheduledTemplateSelector& schedule);

    const ORVCAccountingScheduleRule& rule() const { return m_rule; }
    // The next event date after `date`; absent when the series cannot move forward.
    std::optional<orv::Date> step(orv::Date date) const;
    // The first date after the last post (exclusive); absent without a start or a number of posts.
    // A series that does not step ends at its start.
    std::optional<orv::Date> endDate() const;
    // The first event date on or after / strictly after the date (the start date when either is
    // absent or the series does not step). The end is not consulted.
    std::optional<orv::Date> firstEventDateOnOrAfter(const std::optional<orv::Date>& date) const;
    std::optional<orv::Date> firstEventDateAfter(const std::optional<orv::Date>& date) const;
    // Event dates from the later of `from`, the start and (unless ignored) the effective start,
    // up to before the earlier of `to` and the end; an absent `to` is no bound of its own, and
    // with no end either the range is open up to now. Absent for an absent `from`, an empty
    // range or a series that does not step.
    std::optional<QList<orv::Date>> postsFromDate(const std::optional<orv::Date>& from, const std::optional<orv::Date>& to,
                                                  bool ignoreEffectiveDateStart = false) const;
    // The event date closest to the date (ties go to the earlier), never stepping past the
    // version end; the first candidate is the last date before the effective start.
    std::optional<orv::Date> nearestEventDateTo(const std::optional<orv::Date>& date,
                                                const std::optional<orv::Date>& effectiveEndDate) const;

private:
    std::optional<orv::Date> firstEventDate(const std::optional<orv::Date>& date, bool orOn) const;
    bool steps() const;

    orv::Calendar m_calendar;
    ORVCAccountingScheduleRule m_rule;
};

// "Month", "Months", "Week", ...: the unit's name, plural unless the multiplier is 1, capitalised;
// empty for interval 0 and units without a name.
ORV_ACCOUNTING_TESTS_EXPORT QString orvcScheduleRepeatIntervalString(qint64 repeatInterval, qint64 repeatMultiplier);
// "every 1 month starting 1/15/27, stop after 3 posts" (diagnostics).
QString orvcScheduleDescription(const ORVCAccountingScheduledTemplateSelector& schedule);
// Coerced as key-value validation does: an absent interval is a month; a multiplier of 0 or
// less (or absent) is 1.
ORV_ACCOUNTING_TESTS_EXPORT qint64 orvcValidatedRepeatInterval(const std::optional<qint64>& interval);
ORV_ACCOUNTING_TESTS_EXPORT qint64 orvcValidatedRepeatMultiplier(const std::optional<qint64>& multiplier);

// Same stored account, interval code (256 and 8192 differ), multiplier, start and number of posts.
ORV_ACCOUNTING_TESTS_EXPORT bool orvcIsFunctionallyEquivalentSchedule(const ORVCAccountingScheduledTemplateSelector& schedule,
                                                                      const ORVCAccountingScheduledTemplateSelector& other);
// Copies account, dates, reminder flag, posts, interval, multiplier and calendar link from other.
[[nodiscard]] bool orvcMakeFunctionallyEquivalentSchedule(ORVCAccountingScheduledTemplateSelector& schedule,
                                                          const ORVCAccountingScheduledTemplateSelector& other, orv::Error* error);
