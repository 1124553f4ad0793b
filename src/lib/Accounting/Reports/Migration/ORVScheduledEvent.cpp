#include "Accounting/Reports/Migration/ORVScheduledEvent.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDateTime>

void ORVScheduledEvent::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(m_scheduleID.isNull() ? QVariant() : QVariant(m_scheduleID), QStringLiteral("scheduleID"));
    coder.encodeObject(m_date ? QVariant::fromValue(*m_date) : QVariant(), QStringLiteral("date"));
    coder.encodeInteger(m_priority, QStringLiteral("priority"));
}

void ORVScheduledEvent::registerWithUnarchiver(orv::KeyedUnarchiver& unarchiver)
{
    unarchiver.registerClass(ArchivedClassName, [](orv::KeyedUnarchiver& coder) -> QVariant {
        const QVariant scheduleID = coder.decodeObjectOfClasses(QStringLiteral("scheduleID"), {QStringLiteral("NSString")});
        const QVariant date = coder.decodeObjectOfClasses(QStringLiteral("date"), {QStringLiteral("NSDate")});
        auto event = std::make_shared<ORVScheduledEvent>();
        event->setScheduleID(scheduleID.toString());
        if (date.isValid())
            event->setDate(date.metaType() == QMetaType::fromType<QDateTime>() ? orv::Date::fromQDateTime(date.toDateTime())
                                                                               : date.value<orv::Date>());
        event->setPriority(coder.decodeInteger(QStringLiteral("priority")));
        if (coder.hasFailed())
            return {};
        return QVariant::fromValue(orv::CodingRef(event));
    });
}
