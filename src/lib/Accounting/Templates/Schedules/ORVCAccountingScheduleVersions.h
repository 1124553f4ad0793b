#pragma once
// Versions of a recurring transaction: nobody edits a version in place. The version in force on
// a date is checked out as a schedule set of copies starting on that date; the editor changes
// the copies; the commit merges the set into the chain of versions (trimming, joining or
// replacing neighbours), discards what became obsolete, re-aims the first unprocessed date and
// reports what changed. A transaction template can be checked out the same way.
//
// Also the template context extension's inserts of schedules and recurring transactions. All
// on the extension's context queue; every checked-out set and versioned template is committed
// or discarded exactly once.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingTemplateContextExtension;

// What a commit changed.
struct ORVCAccountingScheduleCommitResults {
    QStringList deletedTransactionTemplateIDs;
    QList<std::shared_ptr<ORVCAccountingTransactionTemplate>> insertedTransactionTemplates;
    QList<std::shared_ptr<ORVCAccountingTransactionTemplate>> modifiedTransactionTemplates;
    QStringList deletedScheduleIDs;
    QList<std::shared_ptr<ORVCAccountingScheduledTemplateSelector>> insertedSchedules;
    QList<std::shared_ptr<ORVCAccountingScheduledTemplateSelector>> modifiedSchedules;
};

// A template checked out for editing from a date: the copy of its version (or the template
// itself when it has no schedules). Released unresolved, it discards its set.
class ORVCAccountingVersionedTransactionTemplate {
public:
    ORVCAccountingVersionedTransactionTemplate(std::shared_ptr<ORVCAccountingTransactionTemplate> transactionTemplate,
                                               ORVCAccountingScheduleSetRef scheduleSet);
    ~ORVCAccountingVersionedTransactionTemplate();
    ORVCAccountingVersionedTransactionTemplate(const ORVCAccountingVersionedTransactionTemplate&) = delete;
    ORVCAccountingVersionedTransactionTemplate& operator=(const ORVCAccountingVersionedTransactionTemplate&) = delete;

    bool resolved() const { return m_resolved; }
    void setResolved() { m_resolved = true; }
    const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate() const { return m_transactionTemplate; }
    const ORVCAccountingScheduleSetRef& scheduleSet() const { return m_scheduleSet; }

private:
    bool m_resolved = false;
    std::shared_ptr<ORVCAccountingTransactionTemplate> m_transactionTemplate;
    ORVCAccountingScheduleSetRef m_scheduleSet;
};

using ORVCAccountingVersionedTransactionTemplateRef = std::shared_ptr<ORVCAccountingVersionedTransactionTemplate>;

class ORV_ACCOUNTING_EXPORT ORVCAccountingScheduleVersions {
public:
    using ScheduleRef = std::shared_ptr<ORVCAccountingScheduledTemplateSelector>;
    using TemplateRef = std::shared_ptr<ORVCAccountingTransactionTemplate>;
    using RecurringRef = std::shared_ptr<ORVCAccountingRecurringTransaction>;
    using Results = ORVCAccountingScheduleCommitResults;

    explicit ORVCAccountingScheduleVersions(ORVCAccountingTemplateContextExtension& extension);

    // ---- Inserts ----
    // A monthly schedule for the account (or none) from the start date, with a new unique id.
    ScheduleRef insertNewScheduledTemplateSelector(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                   const std::optional<orv::Date>& startDate, orv::Error* error = nullptr);
    // The same with the given id (a new one when empty), in the recurring transaction and template.
    ScheduleRef insertNewScheduledTemplateSelector(const RecurringRef& recurringTransaction, const TemplateRef& transactionTemplate,
                                                   const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                   const std::optional<orv::Date>& startDate, const QString& uniqueID,
                                                   orv::Error* error = nullptr);
    // A new schedule equal to the given one in everything that decides its posts.
    ScheduleRef insertFunctionallyEquivalentCopyOfScheduledTemplateSelector(const ScheduleRef& schedule, orv::Error* error = nullptr);
    // A committed recurring transaction with one schedule posting the template into the account
    // from the date; null with the commit's error (and nothing left behind) when it fails.
    RecurringRef insertNewRecurringTransaction(const TemplateRef& transactionTemplate,
                                               const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                               const std::optional<orv::Date>& effectiveDateStart, const QString& recurringTransactionID,
                                               const QString& scheduledTemplateSelectorID, orv::Error* error = nullptr);
    // An uncommitted set of a new recurring transaction for the template (or a new template in
    // the currency, removed again when the set is discarded).
    ORVCAccountingScheduleSetRef insertNewRecurringTransaction(const TemplateRef& transactionTemplate,
                                                               const std::optional<orv::Date>& effectiveDateStart,
                                                               orv::Error* error = nullptr);
    ORVCAccountingScheduleSetRef insertNewRecurringTransaction(const QString& currencyID,
                                                               const std::optional<orv::Date>& effectiveDateStart,
                                                               orv::Error* error = nullptr);

    // ---- Check-out and commit ----
    // Copies of the version in force on the date, starting on the date; null with an error when
    // no version is in force (no schedules, or no date).
    ORVCAccountingScheduleSetRef checkoutSchedules(const RecurringRef& recurringTransaction, const std::optional<orv::Date>& date,
                                                   orv::Error* error = nullptr);
    // One set per version, by effective start, leaving out the schedules of `excluding`.
    QList<ORVCAccountingScheduleSetRef> orderedScheduleSets(const RecurringRef& recurringTransaction,
                                                            const ORVCAccountingScheduleSet* excluding = nullptr);
    // Makes the target's schedules match the source's, paired by creation order.
    void replicateSchedules(const QList<ScheduleRef>& source, const QList<ScheduleRef>& target, const TemplateRef& targetTemplate,
                            Results& results);
    // Merges the set into the versions. Absent with an error when the set has nothing to commit,
    // is inconsistent or a part of the merge failed.
    std::optional<Results> commitSchedules(const ORVCAccountingScheduleSetRef& set, orv::Error* error = nullptr);
    // Throws the set's copies away (YES for a set without uncommitted changes).
    [[nodiscard]] bool discardSchedules(const ORVCAccountingScheduleSetRef& set, orv::Error* error = nullptr);

    ORVCAccountingVersionedTransactionTemplateRef
    checkoutTransactionTemplate(const TemplateRef& transactionTemplate, const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    std::optional<Results> commitVersionedTransactionTemplate(const ORVCAccountingVersionedTransactionTemplateRef& versioned,
                                                              orv::Error* error = nullptr);
    [[nodiscard]] bool discardVersionedTransactionTemplate(const ORVCAccountingVersionedTransactionTemplateRef& versioned,
                                                           orv::Error* error = nullptr);

private:
    ORVCAccountingScheduleSetRef uncommittedSetForNewSchedule(const ScheduleRef& schedule, const RecurringRef& recurringTransaction,
                                                              const std::optional<orv::Date>& effectiveDateStart, orv::Error* error);
    // Moves the first unprocessed date to the nearest event, never onto or before an event that
    // was dealt with before the commit.
    void reaim(const RecurringRef& recurringTransaction, const std::optional<orv::Date>& lastDealtWith, orv::Error* firstFailure);

    ORVCAccountingTemplateContextExtension& m_extension;
};
