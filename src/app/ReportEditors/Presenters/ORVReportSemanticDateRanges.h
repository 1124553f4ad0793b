#pragma once
// The named report periods ("last month", "this fiscal year", ...) a user picks instead of editing
// a recurrence rule. Each is a number 0 to 18 that a pop-up item carries as its tag; types 0 to 16
// build a date range and a period index, 17 stands for a custom interval and 18 for fixed start
// and end dates (only ever recognised, never built). The recogniser maps a stored date range back
// to its type so an editor can show it again.
//
// Weeks always start on Sunday whatever the locale; months, quarters and years start on the fiscal
// boundary's day, quarters and years in its month.
#include "ReportEditors/Presenters/ORVReportSemanticDateType.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QList>
#include <QString>

namespace ORVReportSemanticDateRanges {

// The weekday report weeks start on: 1 (Sunday), always.
qint64 startOfWeek();
// m, m + 3, m + 6 and m + 9 for the fiscal start month m (not wrapped past 12).
QList<qint64> quarterMonths(const ORVCAccountingFiscalBoundary& fiscalBoundary);
// Whether the rule has exactly one day of the month, the fiscal day, and its first month is the
// fiscal start month. A rule without months does not match.
bool recurrenceRuleMatchesQuarters(const ORVFDateRecurrenceRule& rule, const ORVCAccountingFiscalBoundary& fiscalBoundary);

// The rule, period index and rounding of a type 0 to 16; writes them with no reference date and
// without fixed dates. Any other type writes nothing and answers false.
bool applySemanticDateType(qint64 type, ORVCAccountingReportDateRangeConfiguration& dateRange,
                           ORVCAccountingReportDatePeriodIndexConfiguration& periodIndex,
                           const ORVCAccountingFiscalBoundary& fiscalBoundary);

// The type of a stored date range and period index. A rule of a named kind at a period index the
// kind has no type for gives 17 and logs (and hands back, when asked) the debug message.
qint64 semanticDateTypeForDateRangeConfiguration(const ORVCAccountingReportDateRangeConfiguration& dateRange,
                                                 const ORVCAccountingReportDatePeriodIndexConfiguration& periodIndex,
                                                 const ORVCAccountingFiscalBoundary& fiscalBoundary, QString* debugMessage = nullptr);
QString unrecognisedTypeDebugMessage();

} // namespace ORVReportSemanticDateRanges
