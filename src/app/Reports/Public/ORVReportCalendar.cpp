#include "Reports/Public/ORVReportCalendar.h"

#include "platform/DateComponents.h"

orv::CalendarUnit bestDisplayUnitBetweenStartDate(const orv::Calendar& calendar, orv::Date startDate, orv::Date endDate)
{
    const qint64 days = calendar.components(orv::CalendarUnitDay, startDate, endDate).day;
    if (days == orv::DateComponents::Undefined || days < 32)
        return orv::CalendarUnitDay;
    return days < 731 ? orv::CalendarUnitMonth : orv::CalendarUnitYear;
}
