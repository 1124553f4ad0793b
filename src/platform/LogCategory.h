#pragma once
// The logging category of the platform library (queues, the object store, key-value coding, user defaults): "orv.platform". Its messages go through
// qCWarning(orvPlatformLog) and friends, never the bare qWarning, so that a run can turn one library's
// messages on or off (QT_LOGGING_RULES="orv.platform.info=false") and every line says where it came from.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(orvPlatformLog)
