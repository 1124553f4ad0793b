#pragma once
// The periods a bank or card summary covers: the spending, reminders and tags periods (one month
// unless chosen otherwise), the choices offered for them and the cut-off dates they give. The
// spending and tags periods end at the start of today and run one period back; the reminders
// period starts at the start of tomorrow and runs one period ahead.
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"
#include "platform/Date.h"

#include <QStringList>

#include <optional>

struct ORVPrimaryAccountSummaryPeriods {
    ORVFDateRecurrenceRule spendingRule = oneMonth();
    ORVFDateRecurrenceRule remindersRule = oneMonth();
    ORVFDateRecurrenceRule tagsRule = oneMonth();

    static ORVFDateRecurrenceRule oneMonth() { return ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1); }
    // "1 Week", "2 Weeks", "Month", "Quarter", "Year", localised.
    static QStringList choiceTitles();
    // The rule of a choice; none outside the five choices (a cleared selection).
    static std::optional<ORVFDateRecurrenceRule> ruleForChoice(qint64 index);

    // One period of the rule before the base date.
    static orv::Date cutoffBefore(const ORVFDateRecurrenceRule& rule, const orv::Date& base, const orv::Calendar& calendar);
    // One period of the rule after the base date.
    static orv::Date cutoffAfter(const ORVFDateRecurrenceRule& rule, const orv::Date& base, const orv::Calendar& calendar);

    orv::Date spendingCutoffDateForBaseDate(const orv::Date& base, const orv::Calendar& calendar) const
    {
        return cutoffBefore(spendingRule, base, calendar);
    }
    orv::Date tagSpendingCutoffDateForBaseDate(const orv::Date& base, const orv::Calendar& calendar) const
    {
        return cutoffBefore(tagsRule, base, calendar);
    }
    orv::Date remindersCutoffDateForBaseDate(const orv::Date& base, const orv::Calendar& calendar) const
    {
        return cutoffAfter(remindersRule, base, calendar);
    }
};
