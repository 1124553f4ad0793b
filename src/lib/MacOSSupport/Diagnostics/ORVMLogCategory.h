#pragma once
// The logging category of the widget side of the layout engine: "orv.macossupport". Its messages go through
// qCWarning(orvMacOSSupportLog) and friends, never the bare qWarning, so that a run can turn one library's
// messages on or off (QT_LOGGING_RULES="orv.macossupport.info=false") and every line says where it came from.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(orvMacOSSupportLog)
