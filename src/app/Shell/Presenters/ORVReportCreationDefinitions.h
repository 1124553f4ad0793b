#pragma once
// The report each development report command saves: its definition, and its insertion into a
// context (ORVReportCreationCommands.h saves it into a document).
#include "Shell/Presenters/ORVReportCreationCommands.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingReport;

namespace ORVReportCreationCommands {

// Yearly from 1 January (absolute).
ORVFDateRecurrenceRule calendarYearRule();
// Yearly from the fiscal boundary (not absolute).
ORVFDateRecurrenceRule fiscalYearRule(const ORVCAccountingFiscalBoundary& boundary);

// The kind's definition, its date range recurring as the kind asks.
ORVCAccountingReportDefinitionRef makeDefinition(Kind kind, const ORVCAccountingFiscalBoundary& fiscalBoundary);

// Inserts the kind's report into the context without committing it; null with the reason in words
// when the document has no display currency or the insertion failed. On the context's queue.
std::shared_ptr<ORVCAccountingReport> insertReport(Kind kind, ORVCAccountingContext& context, const QString& displayCurrencyID,
                                                   orv::Error* error = nullptr);

} // namespace ORVReportCreationCommands
