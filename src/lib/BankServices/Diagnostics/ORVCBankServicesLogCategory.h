#pragma once
// The logging category of the bank services library: "orv.bankservices". Its messages go through
// qCWarning(orvBankServicesLog) and friends, never the bare qWarning, so that a run can turn one library's
// messages on or off (QT_LOGGING_RULES="orv.bankservices.info=false") and every line says where it came from.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(orvBankServicesLog)
