#pragma once
// The archived class of one missed post in version-5 documents, so that their archives of
// unprocessed events can be read (and, for tests, written). Its class name is the one those
// archives record. Coding keys: "scheduleID" (string), "date" (date), "priority" (integer).

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/KeyedCoding.h"

#include <QStringList>

namespace orv {
class KeyedUnarchiver;
}

class ORV_ACCOUNTING_TESTS_EXPORT ORVScheduledEvent final : public orv::KeyedCoding {
public:
    inline static const QString ArchivedClassName = QStringLiteral("ORVScheduledEvent");

    ORVScheduledEvent() = default;
    ORVScheduledEvent(QString scheduleID, std::optional<orv::Date> date, qint64 priority)
        : m_scheduleID(std::move(scheduleID)), m_date(date), m_priority(priority)
    {
    }

    const QString& scheduleID() const { return m_scheduleID; }
    void setScheduleID(const QString& scheduleID) { m_scheduleID = scheduleID; }
    const std::optional<orv::Date>& date() const { return m_date; }
    void setDate(const std::optional<orv::Date>& date) { m_date = date; }
    qint64 priority() const { return m_priority; }
    void setPriority(qint64 priority) { m_priority = priority; }

    QString archivedClassName() const override { return ArchivedClassName; }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    // Reads records of the class (a wrong kind of value under a key fails the archive).
    static void registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver);

private:
    QString m_scheduleID;
    std::optional<orv::Date> m_date;
    qint64 m_priority = 0;
};
