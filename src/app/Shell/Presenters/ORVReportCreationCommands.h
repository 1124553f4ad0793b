#pragma once
// The development commands that save one ready-made report of each kind into a document, one click
// each: a fresh configuration of the kind with the current year as its date range (the fiscal year
// for the spending report), turned into a definition by the kind's builder, inserted with its name
// made unique and committed. Main thread, on the engine's main-queue context.
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingReport;

namespace ORVReportCreationCommands {

enum class Kind {
    Spending,
    PayeeSpending,
    CategorizedPayeeSpending,
    CategorizedTransaction,
    NetWorth,
    Debt,
    TagSpending,
    InvestmentSummary,
    Transaction,
    USTax,
};

struct Command {
    Kind kind;
    QString actionName;
    QString title;
};

// The ten commands in menu order.
const QList<Command>& commands();

// Yearly from 1 January (absolute).
ORVFDateRecurrenceRule calendarYearRule();
// Yearly from the fiscal boundary (not absolute).
ORVFDateRecurrenceRule fiscalYearRule(const ORVCAccountingFiscalBoundary& boundary);

// The kind's definition, its date range recurring as the kind asks.
ORVCAccountingReportDefinitionRef makeDefinition(Kind kind, const ORVCAccountingFiscalBoundary& fiscalBoundary);

// Saves the kind's report in the context and commits it; null (nothing saved) when the document has
// no display currency, or when the insertion or the commit failed (then nothing stays staged).
std::shared_ptr<ORVCAccountingReport> saveReport(Kind kind, ORVCAccountingContext& context, const QString& displayCurrencyID);

} // namespace ORVReportCreationCommands
