#pragma once
// The action names of report pages: the three bar items. The period steps are the stepper's
// (ReportEditors/ORVReportEditorsActions.h).
#include <QString>

namespace ORVReportsActions {
inline const QString exportData = QStringLiteral("exportData:");
inline const QString editReport = QStringLiteral("editReport:");
inline const QString saveReport = QStringLiteral("saveReport:");
} // namespace ORVReportsActions
