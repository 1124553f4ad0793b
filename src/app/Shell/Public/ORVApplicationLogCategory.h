#pragma once
// The logging category of the application (every module of src/app): "orv.app". Its messages go through
// qCWarning(orvApplicationLog) and friends, never the bare qWarning, so that a run can turn one library's
// messages on or off (QT_LOGGING_RULES="orv.app.info=false") and every line says where it came from.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(orvApplicationLog)
