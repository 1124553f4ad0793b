/*
 * Remembers, per account, the last saved date and when it was saved, and offers that date again
 * until the window has passed.
 */
#include "TransactionEntry/Public/ORVTransactionDateGenerator.h"

namespace {
// In seconds, like the time intervals it is compared with.
constexpr double ORVTransactionDateGeneratorWindow = 3600.0;
}

ORVTransactionDateGenerator& ORVTransactionDateGenerator::sharedDateGenerator()
{
    static ORVTransactionDateGenerator generator; // made once, thread-safely
    return generator;
}

orv::Date ORVTransactionDateGenerator::generateTransactionDateForAccountID(const QString& accountID) const
{
    const orv::Date current = now();
    if (accountID.isEmpty())
        return current;
    const auto record = m_dateLookupCache.constFind(accountID);
    // Saved at 1000 s, a date is reused at 4599 s (3599 < 3600) but not at 4600 s.
    if (record != m_dateLookupCache.constEnd() && record->generationTime && record->lastDateGenerated
        && current.timeIntervalSinceReferenceDate() - record->generationTime->timeIntervalSinceReferenceDate()
            < ORVTransactionDateGeneratorWindow)
        return *record->lastDateGenerated;
    return current;
}

void ORVTransactionDateGenerator::setLastUsedDate(const std::optional<orv::Date>& date, const QString& accountID)
{
    if (!date || accountID.isEmpty())
        return;
    ORVTransactionDateGeneratorRecord& record = m_dateLookupCache[accountID];
    record.lastDateGenerated = date;
    // The time of saving, not the transaction's date, so a backdated entry is also reused, and
    // each save restarts the window.
    record.generationTime = now();
}
