/*
 * Pairs picker titles with recurrence rules purely by position: the index of a title in titles()
 * is the index ruleForIndex() expects, so an entry added or moved in one must be matched in the
 * other.
 */
#include "Reports/Public/ORVReportPeriodChoices.h"

#include <QCoreApplication>

namespace ORVReportPeriodChoices {

QStringList titles()
{
    return {
        QCoreApplication::translate("ORVReportPeriodChoices", "1 Week"), QCoreApplication::translate("ORVReportPeriodChoices", "2 Weeks"),
        QCoreApplication::translate("ORVReportPeriodChoices", "Month"), QCoreApplication::translate("ORVReportPeriodChoices", "Quarter"),
        QCoreApplication::translate("ORVReportPeriodChoices", "Year")};
}

std::optional<ORVFDateRecurrenceRule> ruleForIndex(qint64 index)
{
    switch (index) {
    case 0:
        return ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 1);
    case 1:
        // Two weeks is the week unit at interval 2, not a unit of its own.
        return ORVFDateRecurrenceRule(orv::CalendarUnitWeekOfYear, 2);
    case 2:
        return ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1);
    case 3:
        return ORVFDateRecurrenceRule(orv::CalendarUnitQuarter, 1);
    case 4:
        return ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1);
    // Also takes the -1 a picker reports for a cleared selection.
    default:
        return std::nullopt;
    }
}

} // namespace ORVReportPeriodChoices
