/*
 * Hands fiscal rounding to the Foundation date helpers, splitting the boundary into its month and
 * day as plain ints; both functions keep no state and pass the calendar, date and unit on
 * unchanged, so an absent date is left for those helpers to answer.
 */
#include "Accounting/Core/Model/Accounts/NSCalendar_ORVCAccountingFiscalBoundary.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"

ORVFOptionalDate orvcDateByRoundingDateDownToCalendarUnit(const orv::Calendar& calendar, const ORVFOptionalDate& date,
                                                          orv::CalendarUnit unit, const ORVCAccountingFiscalBoundary& boundary)
{
    return orvfDateByRoundingDateDownToCalendarUnit(calendar, date, unit, int(boundary.month()), int(boundary.day()));
}

ORVFOptionalDate orvcDateByRoundingDateUpToCalendarUnit(const orv::Calendar& calendar, const ORVFOptionalDate& date, orv::CalendarUnit unit,
                                                        const ORVCAccountingFiscalBoundary& boundary)
{
    return orvfDateByRoundingDateUpToCalendarUnit(calendar, date, unit, int(boundary.month()), int(boundary.day()));
}
