#pragma once
// Values as service messages write them, always with the fixed POSIX rules (never the user's
// locale), so that a request reads the same on every machine.

#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QString>
#include <QTimeZone>

// "yyyy-MM-dd'T'HH:mm:ssZ" in the given time zone (the system's by default): "2026-03-05T14:07:09+0100".
ORV_SERVICE_ACCOUNT_EXPORT QString ORVC_stringValue(const orv::Date& date, const QTimeZone& timeZone = QTimeZone::systemTimeZone());
// Plain decimal text with a full stop: "-1234.5".
ORV_SERVICE_ACCOUNT_EXPORT QString ORVC_stringValue(const orv::Decimal& number);
ORV_SERVICE_ACCOUNT_EXPORT QString ORVC_stringValue(qint64 number);
