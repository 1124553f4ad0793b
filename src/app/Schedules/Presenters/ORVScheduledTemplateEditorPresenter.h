#pragma once
// The schedules popover's model: when one transaction template happens. It edits in a main-queue
// child of the caller's context, made at initialisation, where it fetches the template; on first
// read it checks out the version of the template's schedules in force on the effective date, or
// (a template without recurring transaction) inserts a new recurring transaction for it starting
// then, on the first visible account, already marked edited. The popover's widgets read and write
// only through this model (account by its place in `sourceAccounts`, the post limit, the reminders,
// the schedule rows) and never touch a managed object; every change that really changes a value
// marks the model edited, and each kind of change has its signal.
//
// Saving commits the set and then the child context into the caller's context; a failure returns
// the model's error (the popover shows it and then closes, the child context dropped with the
// failed merge, so the caller's context keeps what it had). Dismissal discards a set still held
// and drops the child context. Main thread only.
#include "Schedules/Presenters/ORVScheduledTemplateSelectorRepresentedObject.h"

#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingRecurringTransaction;
class ORVCAccountingScheduleSet;
class ORVCAccountingTransactionTemplate;

class ORVScheduledTemplateEditorPresenter : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<orv::Date()>;
    using AccountRef = std::shared_ptr<ORVCAccountingPrimaryAccount>;
    using ContextRef = std::shared_ptr<ORVCAccountingContext>;

    static constexpr qint64 maximumNumberOfPosts = 999;

    // The template by unique id in a new main-queue child of `context`; "now" from the clock.
    ORVScheduledTemplateEditorPresenter(const QString& transactionTemplateID, orv::Date effectiveDate, const ContextRef& context,
                                        Clock clock = {}, QObject* parent = nullptr);
    // A model that still holds a set logs the soft check and discards it.
    ~ORVScheduledTemplateEditorPresenter() override;

    const ContextRef& accountingContext() const { return m_context; }
    const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate() const { return m_template; }
    const orv::Date& effectiveDate() const { return m_effectiveDate; }
    orv::Date now() const;

    // ---- The set (made on first read while the child context is held) ----
    const std::shared_ptr<ORVCAccountingScheduleSet>& scheduleSet();
    bool hasScheduleSet() const { return bool(m_scheduleSet); }
    bool checkedOut();
    // The table's rows, rebuilt on the next read after the schedules changed.
    const QList<ORVScheduledTemplateSelectorRepresentedObjectRef>& orderedSchedules();

    // ---- Account ----
    // The child context's visible accounts by name, read once.
    const QList<AccountRef>& sourceAccounts();
    QStringList sourceAccountNames();
    AccountRef selectedAccount();
    void setSelectedAccount(const AccountRef& account);
    // The selected account's place in `sourceAccounts` (-1 for none of them).
    int selectedAccountIndex();
    void setSelectedAccountIndex(int index);

    // ---- Posts ----
    bool shouldStop();
    // Turning it off also removes the limit.
    void setShouldStop(bool stop);
    std::optional<qint64> stopLimit();
    void setStopLimit(const std::optional<qint64>& posts);
    // None, 0 or below becomes 1; 1,000 or more becomes 999.
    static qint64 validateStopLimit(const std::optional<qint64>& posts);

    // ---- Reminders ----
    bool shouldRemind();
    // On: a stored recurring transaction's first unprocessed date not later than now moves to the
    // first occurrence from now and the missed events are forgotten, so turning reminders on never
    // brings back a backlog (one being made keeps its dates). Off:
    // the days in advance are cleared.
    void setShouldRemind(bool remind);
    // The same rule for any recurring transaction (the scheduled-transaction assistant's too); false
    // when the switch was already so.
    static bool setRemindersOfRecurringTransaction(const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurring, bool remind,
                                                   orv::Date now);
    // A scheduled transaction being made (never stored yet) starts at its first occurrence, even
    // one before today, so those are offered as overdue. Nothing changes for one already stored.
    [[nodiscard]] static bool startNewRecurringTransactionAtFirstOccurrence(const std::shared_ptr<ORVCAccountingScheduleSet>& set,
                                                                            orv::Error* error = nullptr);
    // The first date the set's version posts on: the earliest start of its schedules for the first
    // version (its posts count from there), the version's effective start for a later one.
    static std::optional<orv::Date> effectiveFromDate(const ORVCAccountingScheduleSet& set);
    std::optional<qint64> remindDaysInAdvance();
    void setRemindDaysInAdvance(const std::optional<qint64>& days);
    // None or below 0 becomes 0.
    static qint64 validateRemindDaysInAdvance(const std::optional<qint64>& days);

    // "Effective 6/1/26 last post on 5/1/27", "Effective from 6/1/26 to 1/1/27" or "Effective
    // from 6/1/26 to Forever" in the short date style; empty without a set.
    QString effectiveDatesDescription();

    // ---- Schedules ----
    // A new schedule starting now; false when the set gave none.
    bool addSchedule();
    // Removes the schedules of the rows (numbered as before the first removal) when fewer rows are
    // given than there are; false when nothing was removed.
    bool deleteSchedules(const QList<int>& rows);

    // ---- Edited ----
    bool edited() const { return m_edited; }
    void setEdited(bool edited);
    // The date a schedule row's start-date field held when its editing finished.
    const std::optional<orv::Date>& lastModifiedStartDate() const { return m_lastModifiedStartDate; }
    void setLastModifiedStartDate(const std::optional<orv::Date>& date) { m_lastModifiedStartDate = date; }
    // A row changed its schedule: edited, and the effective dates may have moved.
    void scheduleRowDidChange();

    // ---- Save and dismissal ----
    // The date "Change Next Due Date?" offers when a save with Alt or Ctrl held asks it: the typed
    // start date of a checked-out schedule; none when no question is due.
    std::optional<orv::Date> nextDueDateToConfirm(bool modifierHeld) const;
    // Commits the set (with the first unprocessed date forced to `forcedNextDueDate` first, when
    // given) and the child context into the caller's; false with the error when either commit
    // fails. The set is forgotten either way.
    [[nodiscard]] bool saveChanges(const std::optional<orv::Date>& forcedNextDueDate, orv::Error* error = nullptr);
    // Tests: replaces the commit of the set (with the versions' own commit in reach, so a test can
    // let it run and still fail, as a merge that fails part-way does); empty restores it.
    using ScheduleCommit = std::function<bool(const std::function<bool(orv::Error*)>& commit, orv::Error* error)>;
    static void setScheduleCommitHook(ScheduleCommit hook);
    // The caller's context, which a successful save wrote into.
    ContextRef parentContext() const { return m_parentContext.lock(); }
    // Discards a set still held and drops the child context; nothing more is read afterwards.
    void dismiss();

signals:
    void editedChanged(bool edited);
    void selectedAccountChanged();
    void stopLimitChanged();
    void remindersChanged();
    void effectiveDatesChanged();
    void schedulesChanged();

private:
    void makeScheduleSet();
    void resetRows();
    std::shared_ptr<ORVCAccountingRecurringTransaction> recurringTransaction();
    bool discardScheduleSet();

    ContextRef m_context;
    std::weak_ptr<ORVCAccountingContext> m_parentContext;
    std::shared_ptr<ORVCAccountingTransactionTemplate> m_template;
    orv::Date m_effectiveDate;
    Clock m_clock;
    std::shared_ptr<ORVCAccountingScheduleSet> m_scheduleSet;
    bool m_scheduleSetMade = false;
    std::optional<QList<ORVScheduledTemplateSelectorRepresentedObjectRef>> m_rows;
    std::optional<QList<AccountRef>> m_sourceAccounts;
    bool m_checkedOut = false;
    bool m_edited = false;
    bool m_shouldStop = false;
    std::optional<orv::Date> m_lastModifiedStartDate;
};
