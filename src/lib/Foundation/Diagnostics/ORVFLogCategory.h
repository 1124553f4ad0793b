#pragma once
// The logging category of the foundation library (its platform log, ORVFLog.h, writes through it): "orv.foundation". Its messages go through
// qCWarning(orvFoundationLog) and friends, never the bare qWarning, so that a run can turn one library's
// messages on or off (QT_LOGGING_RULES="orv.foundation.info=false") and every line says where it came from.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(orvFoundationLog)
