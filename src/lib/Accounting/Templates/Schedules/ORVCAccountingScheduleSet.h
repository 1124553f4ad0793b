#pragma once
// The unit in which a scheduled transaction is edited: the schedules of one version of one
// recurring transaction, with the version's account, template and total number of posts. The
// total is spread over the schedules by the post distributor: posts go one at a time to whichever
// schedule is due next, and each schedule's own number of posts becomes the count it received.
// A set watches its schedules' start dates, intervals and multipliers and redistributes at once.
//
// Sets are made by the check-out (ORVCAccountingScheduleVersions.h) and committed or discarded
// there. Plain objects: everything they change lives in the schedules, templates and recurring
// transaction they point to. Used on their context's queue only.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Error.h"
#include "platform/KeyValueObserving.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingRecurringTransaction;
class ORVCAccountingScheduledTemplateSelector;
class ORVCAccountingTransactionTemplate;

// Counts the posts one schedule receives during a distribution.
class ORVCAccountingPostDistributor {
public:
    explicit ORVCAccountingPostDistributor(std::shared_ptr<ORVCAccountingScheduledTemplateSelector> schedule);
    const std::shared_ptr<ORVCAccountingScheduledTemplateSelector>& schedule() const { return m_schedule; }
    // The schedule's next date to receive a post; absent once its series cannot go on.
    const std::optional<orv::Date>& nextDate() const { return m_nextDate; }
    qint64 numDistributedPosts() const { return m_numDistributedPosts; }
    // Counts a post and moves to the schedule's next date.
    void distributeOnePost();

private:
    std::shared_ptr<ORVCAccountingScheduledTemplateSelector> m_schedule;
    std::optional<orv::Date> m_nextDate;
    qint64 m_numDistributedPosts = 0;
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingScheduleSet final : public orv::KeyValueObserver {
public:
    using ScheduleRef = std::shared_ptr<ORVCAccountingScheduledTemplateSelector>;
    using TemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;
    static constexpr qint64 MaximumNumberOfPosts = 999;

    ORVCAccountingScheduleSet(const QList<ScheduleRef>& schedules,
                              std::shared_ptr<ORVCAccountingRecurringTransaction> recurringTransaction);
    ~ORVCAccountingScheduleSet() override;
    ORVCAccountingScheduleSet(const ORVCAccountingScheduleSet&) = delete;
    ORVCAccountingScheduleSet& operator=(const ORVCAccountingScheduleSet&) = delete;

    const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurringTransaction() const { return m_recurringTransaction; }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    const QList<ScheduleRef>& schedules() const { return m_schedules; }
    // By creation time.
    QList<ScheduleRef> orderedSchedules() const;
    const QList<ScheduleRef>& insertedSchedules() const { return m_insertedSchedules; }
    const QStringList& deletedScheduleIDs() const { return m_deletedScheduleIDs; }

    bool markedForDeletion() const { return m_markedForDeletion; }
    bool deleteTransactionTemplateOnDiscard() const { return m_deleteTransactionTemplateOnDiscard; }
    void setDeleteTransactionTemplateOnDiscard(bool value) { m_deleteTransactionTemplateOnDiscard = value; }
    bool hasUncommittedChanges() const { return m_hasUncommittedChanges; }
    void setHasUncommittedChanges(bool value) { m_hasUncommittedChanges = value; }
    // Adds to the schedules counted as added since the check-out.
    void noteInsertedSchedule(const ScheduleRef& schedule);

    const std::optional<orv::Date>& effectiveDateStart() const { return m_effectiveDateStart; }
    // Gives the date to every schedule.
    [[nodiscard]] bool setEffectiveDateStart(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    const std::optional<orv::Date>& effectiveDateEnd() const { return m_effectiveDateEnd; }
    void setEffectiveDateEnd(const std::optional<orv::Date>& date) { m_effectiveDateEnd = date; }
    const std::shared_ptr<ORVCAccountingPrimaryAccount>& account() const { return m_account; }
    // Gives the account to every schedule.
    [[nodiscard]] bool setAccount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Error* error = nullptr);
    const TemplateRef& transactionTemplate() const { return m_transactionTemplate; }
    // Moves this set's schedules to the template (a new one in the old template's currency for
    // none); the template's other selectors stay where they are.
    [[nodiscard]] bool setTransactionTemplate(const TemplateRef& transactionTemplate, orv::Error* error = nullptr);

    // The total; absent means no end. Capped at 999; below 0 is refused.
    const std::optional<qint64>& numberOfPosts() const { return m_numberOfPosts; }
    [[nodiscard]] bool setNumberOfPosts(const std::optional<qint64>& posts, orv::Error* error = nullptr);
    static std::optional<qint64> validatedNumberOfPosts(const std::optional<qint64>& posts);
    // The date of the last post after distribution.
    const std::optional<orv::Date>& lastPostDate() const { return m_lastPostDate; }
    std::optional<orv::Date> firstUnprocessedEventDate() const;
    [[nodiscard]] bool setFirstUnprocessedEventDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);

    // A new schedule on the version's first day, with the set's account and template.
    ScheduleRef addSchedule(orv::Error* error = nullptr);
    [[nodiscard]] bool removeSchedule(const ScheduleRef& schedule, orv::Error* error = nullptr);
    // Deletes every schedule (one-way); the commit then treats the set as a whole.
    void markForDeletion();
    // Detaches and deletes every schedule; after the first failed deletion the rest are only
    // detached. Deletes an emptied recurring transaction the set created.
    [[nodiscard]] bool discardFromContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error = nullptr);
    // Equivalent templates and schedules that pair off one to one.
    bool isFunctionallyEquivalentToScheduleSet(const ORVCAccountingScheduleSet* other) const;
    // Stops following the schedules' changes (the commit rewrites a reused version's schedules
    // one by one and must not have them redistributed half-way).
    void endObservation();
    // Redistributes the total over the schedules.
    void distributePostsToSchedules();
    QString description() const;

    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding* object, const orv::KeyValueChange& change,
                                void* context) override;

private:
    void observe(const ScheduleRef& schedule);
    void stopObserving(const ScheduleRef& schedule);
    [[nodiscard]] bool deleteSchedule(const ScheduleRef& schedule, orv::Error* error);

    bool m_markedForDeletion = false;
    bool m_deleteTransactionTemplateOnDiscard = false;
    bool m_hasUncommittedChanges = false;
    QList<ScheduleRef> m_schedules;
    std::shared_ptr<ORVCAccountingRecurringTransaction> m_recurringTransaction;
    std::optional<orv::Date> m_effectiveDateEnd;
    std::optional<orv::Date> m_effectiveDateStart;
    std::shared_ptr<ORVCAccountingPrimaryAccount> m_account;
    TemplateRef m_transactionTemplate;
    std::optional<qint64> m_numberOfPosts;
    std::optional<orv::Date> m_lastPostDate;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    QStringList m_deletedScheduleIDs;
    QList<ScheduleRef> m_insertedSchedules;
};

using ORVCAccountingScheduleSetRef = std::shared_ptr<ORVCAccountingScheduleSet>;
