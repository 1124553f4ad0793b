#pragma once
// The register's quick reports: the report submenu built from the line items a command acts on
// (their categories, payees, tags and securities), and the report definition each of its eight
// commands makes: the accounts of the line items as sources and, for the spending reports, a
// period rounded to whole months around the line items' dates. Pure functions over the line
// items' context (main thread, the line items' context).
#include "TransactionEntry/Presenters/ORVLineItemTableMenuEntries.h"

#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Calendar.h"

#include <memory>
#include <optional>

class ORVCAccountingFiscalBoundary;
class ORVCAccountingReportDateRangeConfiguration;
class ORVCAccountingReportDefinition;

namespace ORVLineItemTableQuickReports {
using LineItems = ORVLineItemTableMenuEntriesBuilder::LineItems;

// The report's period: from the start of the start date's month to the start of the month after
// the end date (the end date itself when it starts a month; one month when both fall together).
// Under a year and two months a monthly rule of that many months, else a yearly rule of the
// whole years (one more with months left over) on the fiscal boundary's day and month. The
// reference date is the period's end; `periodIndex` receives -1 (the period ending there).
std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> roundedDateRange(orv::Date startDate, orv::Date endDate,
                                                                             const ORVCAccountingFiscalBoundary& fiscalBoundary,
                                                                             const orv::Calendar& calendar, qint64* periodIndex = nullptr);

// The bars of a report over a period of the rule: months for one year, quarters up to twelve
// years, years beyond; days for one month, weeks for two or three, months beyond. Nothing for
// another frequency.
std::optional<ORVFDateRecurrenceRule> barDateRecurrenceRule(const ORVFDateRecurrenceRule& rule);

// The report submenu: categories, payees, tags and securities of the line items, in that order.
// A group of one member is that member's item; a group of two or more is a heading item whose
// submenu holds the "all" item, a separator and the members, ordered by title. Empty without
// members. A payee item's id is the transaction title it stands for.
ORVLineItemTableMenuEntries reportEntries(const LineItems& lineItems);

// The report a quick-report command makes for the line items, with the chosen item's id (none for
// the "all" commands); none for an unknown command, no line items or a chosen category or tag no
// line item's transaction uses.
std::shared_ptr<ORVCAccountingReportDefinition> reportDefinition(const QString& action, const QString& chosenID, const LineItems& lineItems,
                                                                 const ORVCAccountingFiscalBoundary& fiscalBoundary,
                                                                 const orv::Calendar& calendar);
} // namespace ORVLineItemTableQuickReports
