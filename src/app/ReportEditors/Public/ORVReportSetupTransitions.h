#pragma once
// The transitions the report-setup assistant's steps and actions send, the vocabulary of its
// states file.
#include <QString>

namespace ORVReportSetupTransitions {
// The plain way on (the type step, the checks that skip a question).
inline const QString next = QStringLiteral("next");
// A step done, and the create action's end.
inline const QString success = QStringLiteral("success");
// The report has categories and transfer accounts to choose.
inline const QString destination = QStringLiteral("destination");
// The report compares its period with another.
inline const QString dateComparison = QStringLiteral("date-comparison");
// The report narrows its transactions by type, amount and reconcile status, or does not.
inline const QString supported = QStringLiteral("supported");
inline const QString notSupported = QStringLiteral("not-supported");
} // namespace ORVReportSetupTransitions
