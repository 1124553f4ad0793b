#pragma once
// The action names of the report period stepper: report pages send them from their layouts and
// forward them to their stepper.
#include <QString>

namespace ORVReportEditorsActions {
inline const QString decrementReportPeriod = QStringLiteral("decrementReportPeriod:");
inline const QString incrementReportPeriod = QStringLiteral("incrementReportPeriod:");
inline const QString decrementComparisonReportPeriod = QStringLiteral("decrementComparisonReportPeriod:");
inline const QString incrementComparisonReportPeriod = QStringLiteral("incrementComparisonReportPeriod:");
} // namespace ORVReportEditorsActions
