#pragma once
// The narrower reports the investment summary opens from its charts, groups, security rows and
// gain and income figures. Each is made from a copy of the shown report's configuration, so that
// stepping or editing the opened report never changes the summary it came from. A drill-down that
// would show what the summary already shows answers none (the page beeps). Main thread; reads
// only the shown definition and the published rows.
#include "Investments/Presenters/ORVInvestmentSummaryReportRows.h"

#include "platform/Calendar.h"

#include <memory>

class ORVCAccountingReportDefinition;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;

namespace ORVInvestmentSummaryReportDrillDowns {

using GroupList = QList<ORVInvestmentSummaryReportROIContainer::Ref>;

// A summary of the bar's whole days: a period of every N days (N the bar's days) with fixed
// dates, the bar's end as reference date and period index −1, bars in the unit best suited to the
// bar's span (keeping the day, month, week and position lists of the shown bar rule), not across
// every date, the currency kept.
ORVCAccountingReportDefinitionRef summaryForBar(const ORVCAccountingReportDefinitionRef& shown,
                                                const ORVInvestmentSummaryAccountValueReportTimelineItem& bar,
                                                const orv::Calendar& calendar);

// A summary of the securities of the chart's group at `index`; none for a group without rows
// (the cash bar) or one whose securities are every security of the chart.
ORVCAccountingReportDefinitionRef summaryForChartGroup(const ORVCAccountingReportDefinitionRef& shown, const GroupList& chartGroups,
                                                       qint64 index);

// "Security Details" of the row's security, and of its account alone when the row is under an
// account group.
ORVCAccountingReportDefinitionRef securityDetailsForRow(const ORVCAccountingReportDefinitionRef& shown,
                                                        const ORVInvestmentSummaryReportSecuritySummary& row);

// A summary narrowed to the group: a type or risk group's securities (none when they are the
// report's selection already); an account group's account alone without an account rule (none
// when it is already the report's only account).
ORVCAccountingReportDefinitionRef summaryForGroup(const ORVCAccountingReportDefinitionRef& shown,
                                                  const ORVInvestmentSummaryReportROIContainer& group);

// "Capital Gains" over a copy of the shown configuration.
ORVCAccountingReportDefinitionRef capitalGainsForReport(const ORVCAccountingReportDefinitionRef& shown);

} // namespace ORVInvestmentSummaryReportDrillDowns
