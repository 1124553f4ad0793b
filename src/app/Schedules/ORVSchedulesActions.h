#pragma once
// The action names of the schedules.
#include <QString>

namespace ORVSchedulesActions {
// ---- The calendar ----
// One month on, one month back.
inline const QString goForwardInTime = QStringLiteral("goForwardInTime:");
inline const QString goBackwardInTime = QStringLiteral("goBackwardInTime:");
// The accounts the calendar leaves out: the popover, a row's mark, mark all.
inline const QString configureCalendar = QStringLiteral("configureCalendar:");
inline const QString selectionChanged = QStringLiteral("selectionChanged:");
inline const QString toggleAll = QStringLiteral("toggleAll:");
// A row of a day's transactions opens its line item.
inline const QString showLineItem = QStringLiteral("showLineItem:");
} // namespace ORVSchedulesActions
