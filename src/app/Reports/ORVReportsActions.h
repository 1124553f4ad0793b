#pragma once
// The action names of report pages: the three bar items and the rows' buttons. The period steps are the stepper's
// (ReportEditors/ORVReportEditorsActions.h).
#include "Shell/ORVShellActions.h"

#include <QString>

namespace ORVReportsActions {
// The File menu's Export… (the Export bar item sends it too).
inline const QString& exportData = ORVShellActions::exportData;
inline const QString editReport = QStringLiteral("editReport:");
inline const QString saveReport = QStringLiteral("saveReport:");
inline const QString showLineItemDetails = QStringLiteral("showLineItemDetails:");
inline const QString showAccountDetails = QStringLiteral("showAccountDetails:");
inline const QString showSourceAccount = QStringLiteral("showSourceAccount:");
inline const QString applyAdditionalLoanAmount = QStringLiteral("applyAdditionalLoanAmount:");
} // namespace ORVReportsActions
