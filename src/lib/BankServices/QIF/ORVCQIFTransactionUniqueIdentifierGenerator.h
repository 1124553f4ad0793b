#pragma once
// Gives transactions read from files an identifier made from their date, amount and payee, unique
// among the identifiers this generator has given (repeated transactions get a prefix).

#include "BankServices/ORVBankServicesExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QMutex>
#include <QSet>
#include <QString>

#include <optional>

class ORV_BANK_SERVICES_TESTS_EXPORT ORVCQIFTransactionUniqueIdentifierGenerator {
public:
    // The date as "yyyyMMdd" (Gregorian, current time zone), the amount's text and the payee (its
    // Base64 MD5 digest when 11 or more characters long), joined without separators; on a
    // collision a lower-case base-26 prefix ("a", "b", ... "z", "ba", ...) is added. Missing parts
    // count as empty.
    QString generateUniqueIdentifierForDate(std::optional<orv::Date> date, std::optional<orv::Decimal> amount, const QString& payee);

private:
    mutable QMutex m_mutex;
    QSet<QString> m_given;
};
