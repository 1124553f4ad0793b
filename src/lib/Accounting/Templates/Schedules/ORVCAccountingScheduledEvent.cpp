/*
 * Gives scheduled events their order, hash and keyed archive form. Lists go out through
 * orvcArchivedScheduledEvents, which archives each event by encodeWithCoder, and come back through
 * orvcUnarchivedScheduledEvents, which registers scheduledEventDecode to rebuild them. Encoder and
 * decoder must agree on the three keys and their types. Reading is all or nothing: one bad member
 * refuses the whole archive.
 */
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledEvent.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

ORVCAccountingScheduledEvent::ORVCAccountingScheduledEvent(QString scheduleID, orv::Date date, qint64 priority)
    : m_scheduleID(std::move(scheduleID)), m_date(date), m_priority(priority)
{
}

// The schedule id takes no part, so 0 means the same place in the order, not equality: events of
// two schedules with one date and priority compare 0 yet differ under ==.
int ORVCAccountingScheduledEvent::compare(const ORVCAccountingScheduledEvent& other) const
{
    if (m_date < other.m_date)
        return -1;
    if (m_date > other.m_date)
        return 1;
    // On one date, priority 5 against 3 gives -1 and sorts first. Comparing rather than
    // subtracting avoids overflow at extreme priorities.
    if (m_priority != other.m_priority)
        return m_priority > other.m_priority ? -1 : 1;
    return 0;
}

QString ORVCAccountingScheduledEvent::description() const
{
    return QStringLiteral("Event on %1, priority %2, in schedule %3")
        .arg(m_date.toQDateTime().toString(Qt::ISODate))
        .arg(m_priority)
        .arg(m_scheduleID);
}

void ORVCAccountingScheduledEvent::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(m_scheduleID, QStringLiteral("scheduleID"));
    coder.encodeObject(QVariant::fromValue(m_date), QStringLiteral("date"));
    coder.encodeInteger(m_priority, QStringLiteral("priority"));
}

size_t qHash(const ORVCAccountingScheduledEvent& event, size_t seed) noexcept
{
    // Uses the same three fields as ==, so equal events hash alike. The unsigned sum may wrap:
    // priority -1 becomes 2^64 - 1 and lowers it by one.
    const quint64 sum = quint64(qHash(event.scheduleID())) + quint64(qHash(event.date())) + quint64(event.priority());
    return qHash(sum, seed);
}

void orvcSortScheduledEvents(ORVCAccountingScheduledEvents& events)
{
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.compare(b) < 0; });
}

QByteArray orvcArchivedScheduledEvents(const ORVCAccountingScheduledEvents& events, orv::Error* error)
{
    orv::KeyedArchiveSet set;
    for (const auto& event : events)
        set.members.append(QVariant::fromValue(orv::CodingRef(std::make_shared<ORVCAccountingScheduledEvent>(event))));
    return orv::KeyedArchiver::archivedData(QVariant::fromValue(set), orv::PropertyListFormat::Binary, error);
}

namespace {

QVariant scheduledEventDecode(orv::KeyedUnarchiver& coder)
{
    const QVariant scheduleID = coder.decodeObjectOfClasses(QStringLiteral("scheduleID"), {QStringLiteral("NSString")});
    const QVariant date = coder.decodeObjectOfClasses(QStringLiteral("date"), {QStringLiteral("NSDate")});
    if (coder.hasFailed())
        return QVariant();
    // decodeInteger returns a plain number, so the key's presence is tested first to tell an
    // absent priority from a stored 0.
    if (scheduleID.typeId() != QMetaType::QString || !date.isValid() || !coder.containsValueForKey(QStringLiteral("priority"))) {
        coder.failWithError(QStringLiteral("A scheduled event needs a schedule id, a date and a priority"));
        return QVariant();
    }
    const qint64 priority = coder.decodeInteger(QStringLiteral("priority"));
    if (coder.hasFailed())
        return QVariant();
    const orv::Date when = orv::Date::fromQDateTime(date.toDateTime());
    return QVariant::fromValue(orv::CodingRef(std::make_shared<ORVCAccountingScheduledEvent>(scheduleID.toString(), when, priority)));
}

} // namespace

std::optional<ORVCAccountingScheduledEvents> orvcUnarchivedScheduledEvents(const QByteArray& archive, orv::Error* error)
{
    // No bytes gives a present but empty list and leaves error untouched, unlike the absent result
    // of a refusal.
    if (archive.isEmpty())
        return ORVCAccountingScheduledEvents();
    orv::KeyedUnarchiver unarchiver;
    unarchiver.registerClass(ORVCAccountingScheduledEvent::ArchivedClassName, scheduledEventDecode);
    orv::Error failure;
    // Both class names are allowed because the root is a set and its members are events. The
    // decoder must be registered before this call.
    const QVariant root =
        unarchiver.decodeRootObject(archive, {QStringLiteral("NSSet"), ORVCAccountingScheduledEvent::ArchivedClassName}, &failure);
    // A failure reported by the unarchiver takes precedence; the corrupt-file error with the local
    // reason is made when there is none.
    const auto refuse = [&](const QString& reason) {
        orv::setError(error,
                      failure
                          ? failure
                          : orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError,
                                             QStringLiteral("The missed events of a scheduled transaction could not be read."), reason));
        return std::nullopt;
    };
    if (failure || unarchiver.hasFailed() || root.typeId() != QMetaType::QVariantList)
        return refuse(QStringLiteral("The archive is not a set of scheduled events."));
    ORVCAccountingScheduledEvents events;
    for (const auto& member : root.toList()) {
        // A value of another type gives a null reference, which the cast keeps null, so one check
        // catches foreign values and foreign classes.
        const auto coding = member.value<orv::CodingRef>();
        const auto event = std::dynamic_pointer_cast<ORVCAccountingScheduledEvent>(coding);
        if (!event)
            return refuse(QStringLiteral("The archive holds something other than scheduled events."));
        events.append(*event);
    }
    return events;
}
