#pragma once
// What the user sees as one scheduled transaction (entity "RecurringTransaction"): it owns the
// schedules of all its versions and keeps the first date whose events are still to be posted.
// Here the stored entity: its values, schedules and insert; the events belong to the schedules.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingScheduledTemplateSelector;

class ORV_ACCOUNTING_EXPORT ORVCAccountingRecurringTransaction : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("RecurringTransaction");
    using Ref = std::shared_ptr<ORVCAccountingRecurringTransaction>;

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        FirstUnprocessedEventDateSlot,
        UnprocessedEventsSlot,
        PrioritySlot,
        AttributesSlot,
        RemindDaysInAdvanceSlot,
        ScheduledTemplateSelectorsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    void awakeFromInsert() override;

    std::optional<orv::Date> firstUnprocessedEventDate() const { return dateAt(FirstUnprocessedEventDateSlot); }
    [[nodiscard]] bool setPFirstUnprocessedEventDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    qint64 priority() const { return integerAt(PrioritySlot).value_or(0); }
    bool includeInReminders() const { return (integerAt(AttributesSlot).value_or(0) & 1) != 0; }
    [[nodiscard]] bool setIncludeInReminders(bool include, orv::Error* error = nullptr);
    std::optional<qint64> remindDaysInAdvance() const { return integerAt(RemindDaysInAdvanceSlot); }
    [[nodiscard]] bool setRemindDaysInAdvance(const std::optional<qint64>& days, orv::Error* error = nullptr);
    QList<std::shared_ptr<ORVCAccountingScheduledTemplateSelector>> scheduledTemplateSelectors() const;

    // Every recurring transaction by its first unprocessed date; empty on a failed fetch.
    static std::optional<QList<Ref>> orderedRecurringTransactionsInManagedObjectContext(orv::ManagedObjectContext& context);
    // A non-empty id replaces the new one.
    [[nodiscard]] static Ref insertNewRecurringTransactionWithUniqueID(const QString& uniqueID,
                                                                       const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                       orv::Error* error = nullptr);

private:
    // Ordered by creation time with the templates: distinct times for each.
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingRecurringTransactionRef = ORVCAccountingRecurringTransaction::Ref;
