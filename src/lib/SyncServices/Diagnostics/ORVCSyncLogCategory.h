#pragma once
// The logging category of the sync services library: "orv.syncservices". Its messages go through
// qCWarning(orvSyncServicesLog) and friends, never the bare qWarning, so that a run can turn one library's
// messages on or off (QT_LOGGING_RULES="orv.syncservices.info=false") and every line says where it came from.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(orvSyncServicesLog)
