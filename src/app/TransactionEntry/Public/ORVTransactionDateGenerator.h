#pragma once
// The date a new transaction of an account starts with: the date of the account's previous new
// transaction while that one was saved less than an hour ago, else the current moment. Records
// live in memory for the life of the application, shared by every document; main thread only.

#include "platform/Date.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

class ORVTransactionDateGeneratorRecord {
public:
    std::optional<orv::Date> lastDateGenerated;
    std::optional<orv::Date> generationTime;
};

class ORVTransactionDateGenerator {
public:
    using Clock = std::function<orv::Date()>;

    static ORVTransactionDateGenerator& sharedDateGenerator();

    // Now, or the last date recorded for the account within the hour.
    orv::Date generateTransactionDateForAccountID(const QString& accountID) const;
    // Records a new transaction just saved; nothing happens when either argument is missing.
    void setLastUsedDate(const std::optional<orv::Date>& date, const QString& accountID);

    const QHash<QString, ORVTransactionDateGeneratorRecord>& dateLookupCache() const { return m_dateLookupCache; }
    // The clock the hour is measured by (the system clock when none is set).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }

private:
    QHash<QString, ORVTransactionDateGeneratorRecord> m_dateLookupCache;
    Clock m_clock;
};
