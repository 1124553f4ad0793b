#pragma once
// How direct-access response objects read their data: numbers as 64-bit integers, dates in the
// service's form, decimals exactly, money values only when they carry an amount.

#include "BankServices/ContentService/ORVCMoneyValue.h"
#include "BankServices/ORVBankServicesExport.h"
#include "platform/Date.h"

#include <QVariantMap>

// "yyyy-MM-dd'T'HH:mm:ss.SSSZ", POSIX locale; absent for a missing or unreadable text.
std::optional<orv::Date> dateFromDirectAccessDateString(const QString& text);

namespace orvc_direct_access {
// The 64-bit integer of a text or number entry; 0 when missing.
qint64 number(const QVariantMap& data, const QString& key);
QString string(const QVariantMap& data, const QString& key);
ORV_BANK_SERVICES_TESTS_EXPORT std::optional<orv::Date> date(const QVariantMap& data, const QString& key);
ORV_BANK_SERVICES_EXPORT std::optional<orv::Decimal> decimal(const QVariantMap& data, const QString& key);
// The stored money value, whether or not it has an amount.
ORVCMoneyValueRef storedMoney(const QVariantMap& data, const QString& key);
// The stored money value only when it has an amount.
ORVCMoneyValueRef money(const QVariantMap& data, const QString& key);
// The platform's boolean value of a text entry: a leading Y, y, T, t or non-zero digit.
bool flag(const QVariantMap& data, const QString& key);
} // namespace orvc_direct_access
