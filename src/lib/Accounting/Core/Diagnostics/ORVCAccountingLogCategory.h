#pragma once
// The logging category of the accounting library: "orv.accounting". Its messages go through
// qCWarning(orvAccountingLog) and friends, never the bare qWarning, so that a run can turn one library's
// messages on or off (QT_LOGGING_RULES="orv.accounting.info=false") and every line says where it came from.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(orvAccountingLog)
