#pragma once
// The action names of the schedules.
#include <QString>

namespace ORVSchedulesActions {
// ---- The calendar ----
// One month on, one month back.
inline const QString goForwardInTime = QStringLiteral("goForwardInTime:");
inline const QString goBackwardInTime = QStringLiteral("goBackwardInTime:");
} // namespace ORVSchedulesActions
