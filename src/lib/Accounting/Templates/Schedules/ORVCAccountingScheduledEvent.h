#pragma once
// One due post of a schedule: the schedule's unique id, the date and the priority of its
// recurring transaction when the event was made. An immutable value. Sorted lists of events
// order by date, then higher priority first; equality also needs the same schedule id.
//
// Inside the store events exist only as the archive of missed events of a recurring transaction:
// a keyed archive of a set of events, each with the keys "scheduleID" (string), "date" (date) and
// "priority" (integer). That archive is read strictly: anything else is refused with an error.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Error.h"
#include "platform/KeyedCoding.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class ORV_ACCOUNTING_EXPORT ORVCAccountingScheduledEvent final : public orv::KeyedCoding {
public:
    inline static const QString ArchivedClassName = QStringLiteral("ORVCAccountingScheduledEvent");

    ORVCAccountingScheduledEvent(QString scheduleID, orv::Date date, qint64 priority);

    const QString& scheduleID() const { return m_scheduleID; }
    orv::Date date() const { return m_date; }
    qint64 priority() const { return m_priority; }

    // Earlier date first; on one date the higher priority first; otherwise the same (0).
    int compare(const ORVCAccountingScheduledEvent& other) const;
    friend bool operator==(const ORVCAccountingScheduledEvent& a, const ORVCAccountingScheduledEvent& b)
    {
        return a.m_scheduleID == b.m_scheduleID && a.m_date == b.m_date && a.m_priority == b.m_priority;
    }
    QString description() const;

    QString archivedClassName() const override { return ArchivedClassName; }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;

private:
    QString m_scheduleID;
    orv::Date m_date;
    qint64 m_priority = 0;
};

// Sum of the id's hash, the date's hash and the priority, wrapping.
ORV_ACCOUNTING_TESTS_EXPORT size_t qHash(const ORVCAccountingScheduledEvent& event, size_t seed = 0) noexcept;

using ORVCAccountingScheduledEvents = QList<ORVCAccountingScheduledEvent>;

// Sorts by compare (stable: events that compare the same keep their order).
ORV_ACCOUNTING_TESTS_EXPORT void orvcSortScheduledEvents(ORVCAccountingScheduledEvents& events);
// The keyed archive of the events as a set (binary property list); empty on failure.
ORV_ACCOUNTING_TESTS_EXPORT QByteArray orvcArchivedScheduledEvents(const ORVCAccountingScheduledEvents& events,
                                                                   orv::Error* error = nullptr);
// The events of an archive; absent with an error unless the root is a set of events, each with
// a string "scheduleID", a date "date" and an integer "priority". An empty archive is no events.
ORV_ACCOUNTING_TESTS_EXPORT std::optional<ORVCAccountingScheduledEvents> orvcUnarchivedScheduledEvents(const QByteArray& archive,
                                                                                                       orv::Error* error = nullptr);
