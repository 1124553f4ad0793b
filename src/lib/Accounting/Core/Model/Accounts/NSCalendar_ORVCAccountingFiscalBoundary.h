#pragma once
// Fiscal rounding of dates: the start (or next start) of the fiscal year, quarter or month that a
// document's fiscal boundary defines; other units round as the plain calendar operations do.

#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

ORV_ACCOUNTING_EXPORT ORVFOptionalDate orvcDateByRoundingDateDownToCalendarUnit(const orv::Calendar& calendar, const ORVFOptionalDate& date,
                                                                                orv::CalendarUnit unit,
                                                                                const ORVCAccountingFiscalBoundary& boundary);
ORV_ACCOUNTING_EXPORT ORVFOptionalDate orvcDateByRoundingDateUpToCalendarUnit(const orv::Calendar& calendar, const ORVFOptionalDate& date,
                                                                              orv::CalendarUnit unit,
                                                                              const ORVCAccountingFiscalBoundary& boundary);
