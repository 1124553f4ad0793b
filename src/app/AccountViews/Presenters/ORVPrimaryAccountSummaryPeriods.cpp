#include "AccountViews/Presenters/ORVPrimaryAccountSummaryPeriods.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QCoreApplication>

QStringList ORVPrimaryAccountSummaryPeriods::choiceTitles()
{
    return {QCoreApplication::translate("ORVPrimaryAccountSummary", "1 Week"), QCoreApplication::translate("ORVPrimaryAccountSummary", "2 Weeks"),
            QCoreApplication::translate("ORVPrimaryAccountSummary", "Month"), QCoreApplication::translate("ORVPrimaryAccountSummary", "Quarter"),
            QCoreApplication::translate("ORVPrimaryAccountSummary", "Year")};
}

std::optional<ORVFDateRecurrenceRule> ORVPrimaryAccountSummaryPeriods::ruleForChoice(qint64 index)
{
    switch (index) {
    case 0: return ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 1);
    case 1: return ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2);
    case 2: return ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1);
    case 3: return ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1);
    case 4: return ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1);
    default: return std::nullopt;
    }
}

// A rule of frequency and interval alone steps one interval of its unit from any date, so the
// period next to a date is that many units of the calendar (a quarter as three months).
orv::Date ORVPrimaryAccountSummaryPeriods::cutoffBefore(const ORVFDateRecurrenceRule& rule, const orv::Date& base, const orv::Calendar& calendar)
{
    return orvfDateByAddingInterval(calendar, -rule.interval(), orv::CalendarUnit(rule.frequency()), base).value_or(base);
}

orv::Date ORVPrimaryAccountSummaryPeriods::cutoffAfter(const ORVFDateRecurrenceRule& rule, const orv::Date& base, const orv::Calendar& calendar)
{
    return orvfDateByAddingInterval(calendar, rule.interval(), orv::CalendarUnit(rule.frequency()), base).value_or(base);
}
