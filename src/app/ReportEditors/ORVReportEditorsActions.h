#pragma once
// The action names of the report period stepper: report pages send them from their layouts and
// forward them to their stepper. Then the report-setup assistant's: the actions its states name
// and the type screen's Continue.
#include <QString>

namespace ORVReportEditorsActions {
inline const QString decrementReportPeriod = QStringLiteral("decrementReportPeriod:");
inline const QString incrementReportPeriod = QStringLiteral("incrementReportPeriod:");
inline const QString decrementComparisonReportPeriod = QStringLiteral("decrementComparisonReportPeriod:");
inline const QString incrementComparisonReportPeriod = QStringLiteral("incrementComparisonReportPeriod:");
inline const QString performCreateReport = QStringLiteral("performCreateReport:");
inline const QString performCheckSupportForDestinationAccounts = QStringLiteral("performCheckSupportForDestinationAccounts:");
inline const QString performCheckSupportForTransactionOptions = QStringLiteral("performCheckSupportForTransactionOptions:");
inline const QString performShowDateRangeComparison = QStringLiteral("performShowDateRangeComparison:");
inline const QString performSelectReportTypeAndContinue = QStringLiteral("performSelectReportTypeAndContinue:");
// The Continue buttons of the period and accounts questions.
inline const QString processDatesAndContinueForward = QStringLiteral("processDatesAndContinueForward:");
inline const QString processSourceAccountsAndContinueForward = QStringLiteral("processSourceAccountsAndContinueForward:");
// The Continue buttons of the categories and tags questions.
inline const QString processDestinationAccountsAndContinueForward = QStringLiteral("processDestinationAccountsAndContinueForward:");
inline const QString processTagsAndContinueForward = QStringLiteral("processTagsAndContinueForward:");
} // namespace ORVReportEditorsActions
