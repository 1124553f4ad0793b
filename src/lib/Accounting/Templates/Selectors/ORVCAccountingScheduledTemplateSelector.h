#pragma once
// A schedule (entity "ScheduledTemplateSelector"): posts its template to one primary account
// from a start date every repeatMultiplier units of repeatInterval, for numberOfPosts posts or
// without end. It belongs to a recurring transaction, whose schedules with one effective start
// date form a version. Here the stored entity: its values, its account and owner, and its
// insert; the event arithmetic belongs to the schedules.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Selectors/ORVCAccountingTemplateSelector.h"

#include <QList>

class ORVCAccountingPrimaryAccount;
class ORVCAccountingRecurringTransaction;

// Calendar-unit codes of a schedule's step.
enum : qint64 {
    ORVCAccountingRepeatIntervalYear = 4,
    ORVCAccountingRepeatIntervalMonth = 8,
    ORVCAccountingRepeatIntervalQuarter = 2048,
    ORVCAccountingRepeatIntervalWeek = 8192,
    ORVCAccountingRepeatIntervalOldWeek = 256,
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingScheduledTemplateSelector : public ORVCAccountingTemplateSelector {
public:
    inline static const QString EntityName = QStringLiteral("ScheduledTemplateSelector");
    using Ref = std::shared_ptr<ORVCAccountingScheduledTemplateSelector>;

    enum Slot : int {
        AccountIDSlot = ORVCAccountingTemplateSelector::SlotCount,
        StartDateSlot,
        EffectiveDateStartSlot,
        RepeatIntervalSlot,
        RepeatMultiplierSlot,
        NumberOfPostsSlot,
        HasReminderNotificationSlot,
        ExternalCalendarEventIDSlot,
        ExternalCalendarNextDateSlot,
        PostDaysBeforeDateSlot,
        RemindDaysInAdvanceSlot,
        StopAfterSlot,
        RecurringTransactionSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Stamps it and gives it a new unique id.
    void awakeFromInsert() override;

    QString accountId() const { return stringAt(AccountIDSlot); }
    std::shared_ptr<ORVCAccountingPrimaryAccount> account() const;
    [[nodiscard]] bool setAccount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Error* error = nullptr);
    std::optional<orv::Date> startDate() const { return dateAt(StartDateSlot); }
    [[nodiscard]] bool setStartDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    std::optional<orv::Date> effectiveDateStart() const { return dateAt(EffectiveDateStartSlot); }
    [[nodiscard]] bool setEffectiveDateStart(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    // The stored code; the older week code answers as the week.
    qint64 repeatInterval() const;
    [[nodiscard]] bool setRepeatInterval(qint64 interval, orv::Error* error = nullptr);
    qint64 repeatMultiplier() const { return integerAt(RepeatMultiplierSlot).value_or(0); }
    [[nodiscard]] bool setRepeatMultiplier(qint64 multiplier, orv::Error* error = nullptr);
    std::optional<qint64> numberOfPosts() const { return integerAt(NumberOfPostsSlot); }
    [[nodiscard]] bool setNumberOfPosts(const std::optional<qint64>& posts, orv::Error* error = nullptr);
    std::shared_ptr<ORVCAccountingRecurringTransaction> recurringTransaction() const;
    [[nodiscard]] bool setRecurringTransaction(const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurringTransaction,
                                               orv::Error* error = nullptr);

    // Every schedule by effective start, then creation; empty on a failed fetch.
    static std::optional<QList<Ref>> orderedScheduledTemplateSelectorsInManagedObjectContext(orv::ManagedObjectContext& context);
    // A monthly schedule for the account from the start date; a non-empty id replaces the new one.
    [[nodiscard]] static Ref insertNewScheduledTemplateSelectorWithAccount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                                           const std::optional<orv::Date>& startDate,
                                                                           const QString& uniqueID,
                                                                           const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                           orv::Error* error = nullptr);

    // Key-value validation coerces the repeat values: an absent interval is a month, a multiplier
    // that is absent or below 1 is 1.
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;

private:
};
