#pragma once
// The reports the summaries open. A bank or card summary: the spending by category of one month (a click on a
// month bar), the details of one category or one tag over the summary's period (a click on a row
// of the spending charts) and the spending reports of the account over the period (the detail
// buttons). An investment summary: the summary report of the account or of one month, the details of
// the securities of a group. Each report has the account as its only source; a period "ends today" runs up to the
// start of tomorrow.
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/Date.h"

#include <QSet>
#include <QString>

#include <memory>

class ORVCAccountingReportDefinition;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;

namespace ORVPrimaryAccountSummaryReports {

// The categories of the month that ends at the date, with daily bars; the report's own name.
ORVCAccountingReportDefinitionRef monthSpendingReport(const QString& accountID, const orv::Date& monthEndDate);
// One category over the spending period: monthly bars for periods of a quarter or a year, daily
// ones otherwise.
ORVCAccountingReportDefinitionRef categoryDetailsReport(const QString& accountID, const QString& categoryID,
                                                        const ORVFDateRecurrenceRule& spendingRule);
ORVCAccountingReportDefinitionRef tagDetailsReport(const QString& accountID, const QString& tagID, const ORVFDateRecurrenceRule& tagsRule);
// The account's spending by category over the period with monthly bars, named "<account> Report".
ORVCAccountingReportDefinitionRef categorySpendingReport(const QString& accountID, const QString& accountName,
                                                         const ORVFDateRecurrenceRule& spendingRule);
ORVCAccountingReportDefinitionRef tagSpendingReport(const QString& accountID, const ORVFDateRecurrenceRule& tagsRule);

// The investment summary report of the account over its whole date range.
ORVCAccountingReportDefinitionRef investmentSummaryReport(const QString& accountID);
// The same for the month that ends at the date, with daily bars (a click on a month bar).
ORVCAccountingReportDefinitionRef investmentMonthReport(const QString& accountID, const orv::Date& monthEndDate);
// The security details of the securities in the account over its whole date range.
ORVCAccountingReportDefinitionRef securityDetailsReport(const QString& accountID, const QSet<QString>& securityIDs);
// The loan and debt report of a loan account: fiscal years (starting on the document's fiscal
// boundary month and day) with monthly bars.
ORVCAccountingReportDefinitionRef loanDebtReport(const QString& accountID, qint64 fiscalMonth, qint64 fiscalDay);

} // namespace ORVPrimaryAccountSummaryReports
