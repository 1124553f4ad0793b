#pragma once
// The first step of the reminders assistant: its action gathers what is due. It shows the progress
// item "Getting Scheduled Transactions", makes the session's reminders data with a threshold 14
// days from now, and runs the events operation on the session's queue. The operation never waits
// for the main thread: each event it finds is kept in the step's inbox under a lock. On completion,
// on the main thread, the step turns the events into provisional transactions of the session's
// context, in order, in batches of 50 queued one after another so that the sheet stays responsive,
// holding the running balances of the accounts it posts into (loan accounts excepted); after the
// last batch it releases them and advances with "success". Cancelled, or left while batches were
// still queued, it deletes what it inserted and does not advance. Nothing is committed here.
#include "Schedules/Reminders/ORVFetchScheduledEventsOperation.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QList>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingPrimaryAccount;
class ORVRemindersAssistantSessionData;

class ORVFetchRemindersActionStep : public ORVMAssistantActionStep {
    Q_OBJECT
public:
    using Clock = std::function<orv::Date()>;
    using AccountRef = std::shared_ptr<ORVCAccountingPrimaryAccount>;
    using LineItemRef = std::shared_ptr<ORVCAccountingLineItem>;

    static constexpr qsizetype insertionBatchSize = 50;
    static constexpr qint64 upcomingDays = 14;

    explicit ORVFetchRemindersActionStep(const QVariantMap& params);
    ~ORVFetchRemindersActionStep() override;
    QString className() const override { return QStringLiteral("ORVFetchRemindersActionStep"); }

    // "Now" of every fetch step from now on (the module sets the environment's clock).
    static void setClock(Clock clock);
    // Tests: told of each operation before it starts, and of each batch inserted (its size).
    static void setOperationHook(std::function<void(ORVFetchScheduledEventsOperation&)> hook);
    static void setBatchHook(std::function<void(qsizetype inserted)> hook);

    // The step's action (its argument is not used).
    void runFetchScheduledTransactions(const QVariant& data);

    // The accounts whose running balances the step holds while it inserts.
    const QList<AccountRef>& cleanupAccounts() const { return m_cleanupAccounts; }

    void willLeaveStep() override;

    // The line item a reminder shows for the account's line item of a posted template: a loan's
    // line item is shown by its funding line (the last real-account sibling with a lower amount).
    static LineItemRef lineItemShownForReminder(const LineItemRef& accountLineItem);

private:
    class Inbox;

    void operationDidFinish(bool finished);
    void insertBatchFrom(qsizetype start, quint64 run);
    void insertReminderForEvent(ORVCAccountingContext& context, ORVRemindersAssistantSessionData& data,
                                const ORVCAccountingScheduledEvent& event);
    void releaseHeldAccounts();
    void deleteProvisionalTransactions();
    void endFetch();

    std::shared_ptr<Inbox> m_inbox;
    ORVCAccountingScheduledEvents m_events;
    QList<AccountRef> m_cleanupAccounts;
    // Each fetch has its number; a batch of an older one (or of a step that was left) stops.
    quint64 m_run = 0;
    bool m_fetching = false;
};
