/*
 * Holds one schedule set while it is edited, passes its values out through getters and signals,
 * and finally commits or discards it. Most getters go through scheduleSet(), which makes the set
 * on the first read, so merely reading a value can insert a recurring transaction and raise the
 * edited flag. The setters for account, post limit and reminders leave early when the value is
 * unchanged; otherwise they write to the model, raise the edited flag and then emit their signal.
 * Model failures during editing are only logged, while saveChanges returns them to its caller.
 * Either saveChanges or dismiss has to run before destruction, because both let go of the set.
 */
#include "Schedules/Presenters/ORVScheduledTemplateEditorPresenter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <utility>

namespace {

// The translation context is a fixed string that differs from this class's name. Translations are
// looked up under exactly that string, so changing it would make the existing ones unreachable.
QString templateEditorModelText(const char* text)
{
    return QCoreApplication::translate("ORVScheduledTemplateEditorViewController", text);
}

// An absent date gives an empty string, so callers can pass optionals straight through.
QString templateEditorModelShortDate(const std::optional<orv::Date>& date)
{
    return date ? ORVFDateFormatter::localizedStringFromDate(*date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None)
                : QString();
}

// A function-local static, made on first use and shared by every presenter in the process. It is
// returned by mutable reference so that setScheduleCommitHook can assign to it, and a hook stays
// in place until it is replaced.
ORVScheduledTemplateEditorPresenter::ScheduleCommit& templateEditorModelCommitHook()
{
    static ORVScheduledTemplateEditorPresenter::ScheduleCommit hook;
    return hook;
}

// Logs only when done is false, and what completes the sentence "could not ...". The error has to
// stay a reference: callers write the model call and its error in the same argument list, and a
// copy could be taken before the call has filled it in.
void templateEditorModelReport(bool done, const orv::Error& error, const char* what)
{
    if (!done)
        ORVFLog(QStringLiteral("The schedules popover could not %1: %2"), QString::fromLatin1(what), error.debugDescription());
}

} // namespace

// The parent is kept only as a weak pointer, so this object does not keep the caller's context
// alive. With a null context both the child context and the template stay null, and the getters
// then answer with empty values.
ORVScheduledTemplateEditorPresenter::ORVScheduledTemplateEditorPresenter(const QString& transactionTemplateID, orv::Date effectiveDate,
                                                                         const ContextRef& context, Clock clock, QObject* parent)
    : QObject(parent), m_parentContext(context), m_effectiveDate(effectiveDate), m_clock(std::move(clock))
{
    orv::Error error;
    m_context = context ? context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error) : nullptr;
    templateEditorModelReport(bool(m_context), error, "make its context");
    const auto extension = m_context ? templateContextExtension(*m_context) : nullptr;
    m_template = extension ? extension->transactionTemplateForId(transactionTemplateID) : nullptr;
}

ORVScheduledTemplateEditorPresenter::~ORVScheduledTemplateEditorPresenter()
{
    ORVFSoftAssert(m_scheduleSet == nullptr, QStringLiteral("We should not have a schedule set at this point"));
    discardScheduleSet();
}

// An empty std::function tests false, so without a clock the real time is used.
orv::Date ORVScheduledTemplateEditorPresenter::now() const
{
    return m_clock ? m_clock() : orv::Date::now();
}

// ---- The set ----

const std::shared_ptr<ORVCAccountingScheduleSet>& ORVScheduledTemplateEditorPresenter::scheduleSet()
{
    // Without a child context the flag stays unset and the result is null.
    if (!m_scheduleSetMade && m_context) {
        // Set before the set is made, for two reasons: a failed attempt is not repeated on each
        // read, and a listener that reads back during editedChanged does not start a second one.
        // It is not cleared after a save either, so later reads return null instead of checking
        // out again.
        m_scheduleSetMade = true;
        makeScheduleSet();
    }
    return m_scheduleSet;
}

void ORVScheduledTemplateEditorPresenter::makeScheduleSet()
{
    const auto extension = m_template ? templateContextExtension(*m_context) : nullptr;
    if (!extension)
        return;
    ORVCAccountingScheduleVersions versions(*extension);
    orv::Error error;
    // An existing recurring transaction is checked out and leaves the edited flag alone. Only the
    // insert path below counts as an edit from the start.
    if (const auto recurring = m_template->recurringTransaction()) {
        m_scheduleSet = versions.checkoutSchedules(recurring, m_effectiveDate, &error);
        templateEditorModelReport(bool(m_scheduleSet), error, "check out the schedules");
        m_checkedOut = bool(m_scheduleSet);
        // The stop switch has its own flag, because it can be on while no limit has been entered
        // yet. It starts on only if the checked-out set already carries a number of posts.
        m_shouldStop = m_scheduleSet && m_scheduleSet->numberOfPosts().has_value();
        return;
    }
    m_scheduleSet = versions.insertNewRecurringTransaction(m_template, m_effectiveDate, &error);
    templateEditorModelReport(bool(m_scheduleSet), error, "make a recurring transaction");
    if (!m_scheduleSet)
        return;
    // value(0) gives a null account when there are no source accounts, where at(0) would assert.
    templateEditorModelReport(m_scheduleSet->setAccount(sourceAccounts().value(0), &error), error, "set the account");
    setEdited(true);
}

std::shared_ptr<ORVCAccountingRecurringTransaction> ORVScheduledTemplateEditorPresenter::recurringTransaction()
{
    const auto& set = scheduleSet();
    return set ? set->recurringTransaction() : nullptr;
}

void ORVScheduledTemplateEditorPresenter::resetRows()
{
    // The rows are dropped before the signals, so a directly connected listener that calls
    // orderedSchedules gets a list rebuilt from the changed set.
    m_rows.reset();
    emit schedulesChanged();
    emit effectiveDatesChanged();
}

const QList<ORVScheduledTemplateSelectorRepresentedObjectRef>& ORVScheduledTemplateEditorPresenter::orderedSchedules()
{
    if (!m_rows) {
        m_rows.emplace();
        if (const auto& set = scheduleSet()) {
            const auto schedules = set->orderedSchedules();
            // Rows are numbered from 1 while the list is indexed from 0: the schedule at index 0
            // is given number 1.
            for (qsizetype index = 0; index < schedules.size(); ++index)
                m_rows->append(std::make_shared<ORVScheduledTemplateSelectorRepresentedObject>(this, schedules.at(index), index + 1));
        }
    }
    return *m_rows;
}

// ---- Account ----

const QList<ORVScheduledTemplateEditorPresenter::AccountRef>& ORVScheduledTemplateEditorPresenter::sourceAccounts()
{
    if (!m_sourceAccounts)
        m_sourceAccounts = m_context ? m_context->orderedActiveSourceAccounts() : QList<AccountRef>();
    return *m_sourceAccounts;
}

QStringList ORVScheduledTemplateEditorPresenter::sourceAccountNames()
{
    QStringList names;
    for (const AccountRef& account : sourceAccounts())
        names.append(account ? account->name() : QString());
    return names;
}

ORVScheduledTemplateEditorPresenter::AccountRef ORVScheduledTemplateEditorPresenter::selectedAccount()
{
    const auto& set = scheduleSet();
    return set ? set->account() : nullptr;
}

// Accounts are compared by pointer, so choosing the same object again neither marks an edit nor
// emits.
void ORVScheduledTemplateEditorPresenter::setSelectedAccount(const AccountRef& account)
{
    const auto& set = scheduleSet();
    if (!set || set->account() == account)
        return;
    orv::Error error;
    templateEditorModelReport(set->setAccount(account, &error), error, "set the account");
    setEdited(true);
    emit selectedAccountChanged();
}

int ORVScheduledTemplateEditorPresenter::selectedAccountIndex()
{
    // A null selection, as when there is no set, is not found among the accounts and gives -1.
    return int(sourceAccounts().indexOf(selectedAccount()));
}

void ORVScheduledTemplateEditorPresenter::setSelectedAccountIndex(int index)
{
    // Out-of-range values are ignored, including the -1 that selectedAccountIndex returns for no
    // match.
    if (index >= 0 && index < sourceAccounts().size())
        setSelectedAccount(sourceAccounts().at(index));
}

// ---- Posts ----

// The switch's first value comes with the set.
bool ORVScheduledTemplateEditorPresenter::shouldStop()
{
    // Called for its side effect: makeScheduleSet gives m_shouldStop its first value, so reading
    // the flag before this would give the default.
    scheduleSet();
    return m_shouldStop;
}

bool ORVScheduledTemplateEditorPresenter::checkedOut()
{
    scheduleSet();
    return m_checkedOut;
}

void ORVScheduledTemplateEditorPresenter::setShouldStop(bool stop)
{
    // The set has to exist before the comparison, otherwise making it later could overwrite the
    // value stored here.
    scheduleSet();
    if (m_shouldStop == stop)
        return;
    m_shouldStop = stop;
    setEdited(true);
    // Switching on writes no limit; the set changes only once setStopLimit is called. Switching
    // off clears the limit, and if there was one, stopLimitChanged is emitted twice: once in
    // setStopLimit and once below.
    if (!stop)
        setStopLimit(std::nullopt);
    emit stopLimitChanged();
}

std::optional<qint64> ORVScheduledTemplateEditorPresenter::stopLimit()
{
    const auto& set = scheduleSet();
    return set ? set->numberOfPosts() : std::nullopt;
}

// Stores the value as given, without applying validateStopLimit. The effective dates are announced
// too, because their description depends on the set's last post date.
void ORVScheduledTemplateEditorPresenter::setStopLimit(const std::optional<qint64>& posts)
{
    const auto& set = scheduleSet();
    if (!set || set->numberOfPosts() == posts)
        return;
    orv::Error error;
    templateEditorModelReport(set->setNumberOfPosts(posts, &error), error, "set the number of posts");
    setEdited(true);
    emit stopLimitChanged();
    emit effectiveDatesChanged();
}

// For example none, 0 and -4 give 1, 12 stays 12, and 1500 gives 999.
qint64 ORVScheduledTemplateEditorPresenter::validateStopLimit(const std::optional<qint64>& posts)
{
    if (!posts || *posts < 1)
        return 1;
    return std::min(*posts, maximumNumberOfPosts);
}

// ---- Reminders ----

bool ORVScheduledTemplateEditorPresenter::shouldRemind()
{
    const auto recurring = recurringTransaction();
    return recurring && recurring->includeInReminders();
}

void ORVScheduledTemplateEditorPresenter::setShouldRemind(bool remind)
{
    if (!setRemindersOfRecurringTransaction(recurringTransaction(), remind, now()))
        return;
    setEdited(true);
    emit remindersChanged();
}

// The result says whether the switch differed, not whether the model accepted the writes; failures
// of those are logged. Being static, it leaves marking the edit and emitting to the caller.
bool ORVScheduledTemplateEditorPresenter::setRemindersOfRecurringTransaction(
    const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurring, bool remind, orv::Date current)
{
    if (!recurring || recurring->includeInReminders() == remind)
        return false;
    // Read before the reminder flag is written, so the decision below rests on the date held
    // before the switch.
    const std::optional<orv::Date> firstUnprocessed = recurring->firstUnprocessedEventDate();
    orv::Error error;
    templateEditorModelReport(recurring->setIncludeInReminders(remind, &error), error, "set the reminders");
    if (!remind) {
        templateEditorModelReport(recurring->setRemindDaysInAdvance(std::nullopt, &error), error, "clear the days in advance");
    } else if (firstUnprocessed && !(current < *firstUnprocessed) && !recurring->isInserted()) {
        // Only a stored scheduled transaction's backlog is forgotten: one being made keeps the
        // occurrences of a first date before today.
        ORVCAccountingRecurringEvents events(recurring);
        // A date equal to now counts as reached. With a first unprocessed date of 1 March and now
        // at 10 March, 10 March is passed on and the unprocessed events are emptied; with 20 March
        // nothing moves. The events are cleared only if the date was set.
        templateEditorModelReport(events.setFirstUnprocessedEventDate(current, &error) && events.setUnprocessedEvents({}, &error), error,
                                  "move the next due date");
    }
    return true;
}

std::optional<qint64> ORVScheduledTemplateEditorPresenter::remindDaysInAdvance()
{
    const auto recurring = recurringTransaction();
    return recurring ? recurring->remindDaysInAdvance() : std::nullopt;
}

void ORVScheduledTemplateEditorPresenter::setRemindDaysInAdvance(const std::optional<qint64>& days)
{
    const auto recurring = recurringTransaction();
    if (!recurring || recurring->remindDaysInAdvance() == days)
        return;
    orv::Error error;
    templateEditorModelReport(recurring->setRemindDaysInAdvance(days, &error), error, "set the days in advance");
    setEdited(true);
    emit remindersChanged();
}

// None, 0 and -3 give 0, and 5 stays 5.
qint64 ORVScheduledTemplateEditorPresenter::validateRemindDaysInAdvance(const std::optional<qint64>& days)
{
    return days && *days > 0 ? *days : 0;
}

// True means there is no error, including when there was nothing to do: no set, a stored recurring
// transaction, a set marked for deletion, or no schedule with a start date.
bool ORVScheduledTemplateEditorPresenter::startNewRecurringTransactionAtFirstOccurrence(
    const std::shared_ptr<ORVCAccountingScheduleSet>& set, orv::Error* error)
{
    const auto recurring = set ? set->recurringTransaction() : nullptr;
    if (!recurring || !recurring->isInserted() || set->markedForDeletion())
        return true;
    // Takes the earliest start among the schedules, skipping those without one. Starts of 10 May
    // and 3 May give 3 May.
    std::optional<orv::Date> first;
    for (const auto& schedule : set->orderedSchedules())
        if (const auto start = schedule ? schedule->startDate() : std::nullopt; start && (!first || *start < *first))
            first = start;
    // Skips the write when the date already matches.
    if (!first || first == recurring->firstUnprocessedEventDate())
        return true;
    return set->setFirstUnprocessedEventDate(first, error);
}

std::optional<orv::Date> ORVScheduledTemplateEditorPresenter::effectiveFromDate(const ORVCAccountingScheduleSet& set)
{
    const auto effective = set.effectiveDateStart();
    const auto recurring = set.recurringTransaction();
    // This version is a later one if any selector of the recurring transaction takes effect before
    // it. With versions effective from 1 January and 1 June, the June set finds the January one
    // and returns 1 June; the January set finds none earlier and goes on to its schedules' own
    // starts.
    bool laterVersion = false;
    if (recurring && effective)
        for (const auto& schedule : recurring->scheduledTemplateSelectors())
            if (const auto start = schedule ? schedule->effectiveDateStart() : std::nullopt; start && *start < *effective)
                laterVersion = true;
    if (laterVersion)
        return effective;
    std::optional<orv::Date> first;
    for (const auto& schedule : set.orderedSchedules())
        if (const auto start = schedule ? schedule->startDate() : std::nullopt; start && (!first || *start < *first))
            first = start;
    // The effective start is the fallback when no schedule has a start date, and it may itself be
    // empty.
    return first ? first : effective;
}

QString ORVScheduledTemplateEditorPresenter::effectiveDatesDescription()
{
    const auto& set = scheduleSet();
    if (!set)
        return QString();
    const QString start = templateEditorModelShortDate(effectiveFromDate(*set));
    // The last post date wins over an effective end, so a set that has both is described by its
    // last post. Both dates go into one arg call, so text put in for %1 is not scanned again for
    // markers.
    if (set->lastPostDate())
        return templateEditorModelText("Effective %1 last post on %2").arg(start, templateEditorModelShortDate(set->lastPostDate()));
    if (set->effectiveDateEnd())
        return templateEditorModelText("Effective from %1 to %2").arg(start, templateEditorModelShortDate(set->effectiveDateEnd()));
    return templateEditorModelText("Effective from %1 to Forever").arg(start);
}

// ---- Schedules ----

bool ORVScheduledTemplateEditorPresenter::addSchedule()
{
    const auto& set = scheduleSet();
    orv::Error error;
    const auto schedule = set ? set->addSchedule(&error) : nullptr;
    if (!schedule) {
        templateEditorModelReport(false, error, "add a schedule");
        return false;
    }
    templateEditorModelReport(schedule->setStartDate(now(), &error), error, "set the new schedule's start");
    setEdited(true);
    resetRows();
    return true;
}

// Asking for as many rows as there are, or more, is refused, so with three rows at most two can go
// in one call. Row numbers outside the list are skipped.
bool ORVScheduledTemplateEditorPresenter::deleteSchedules(const QList<int>& rows)
{
    const auto& current = orderedSchedules();
    if (rows.isEmpty() || rows.size() >= current.size())
        return false;
    // The schedules are collected first, so every row number is resolved against the same list
    // before anything is removed.
    QList<ORVScheduledTemplateSelectorRepresentedObject::ScheduleRef> removing;
    for (const int row : rows)
        if (row >= 0 && row < current.size())
            removing.append(current.at(row)->schedule());
    bool removed = false;
    for (const auto& schedule : removing) {
        orv::Error error;
        const bool done = m_scheduleSet->removeSchedule(schedule, &error);
        templateEditorModelReport(done, error, "remove a schedule");
        // One success is enough to mark the edit and rebuild the rows; a schedule that could not
        // be removed is logged and the loop goes on.
        removed = removed || done;
    }
    if (!removed)
        return false;
    setEdited(true);
    resetRows();
    return true;
}

// ---- Edited ----

void ORVScheduledTemplateEditorPresenter::setEdited(bool edited)
{
    // Emits only on a real change, so setters can call this after every write.
    if (m_edited == edited)
        return;
    m_edited = edited;
    emit editedChanged(edited);
}

// The row list is kept, unlike after adding or deleting, because only the contents of a schedule
// changed and not which schedules there are.
void ORVScheduledTemplateEditorPresenter::scheduleRowDidChange()
{
    setEdited(true);
    emit effectiveDatesChanged();
}

// ---- Save and dismissal ----

std::optional<orv::Date> ORVScheduledTemplateEditorPresenter::nextDueDateToConfirm(bool modifierHeld) const
{
    // Reads the members directly instead of calling scheduleSet(), so asking this question never
    // makes a set.
    if (!modifierHeld || !m_checkedOut || !m_scheduleSet || !m_scheduleSet->recurringTransaction())
        return std::nullopt;
    return m_lastModifiedStartDate;
}

bool ORVScheduledTemplateEditorPresenter::saveChanges(const std::optional<orv::Date>& forcedNextDueDate, orv::Error* error)
{
    if (!m_context) {
        orv::setError(error,
                      orv::Error::make(QStringLiteral("ORVScheduledTemplateEditor"), 1,
                                       templateEditorModelText("The scheduled transaction is no longer open for editing.")));
        return false;
    }
    const auto extension = templateContextExtension(*m_context);
    // Taken out of the member first, so every return below leaves the presenter without a set, as
    // the destructor's check expects. If no set was ever read, none is made here and only the
    // child context is committed.
    const std::shared_ptr<ORVCAccountingScheduleSet> set = std::exchange(m_scheduleSet, nullptr);
    if (set && extension) {
        // Stays null for a newly inserted recurring transaction, which rules out both the forced
        // due date and the deletion after the commit.
        const auto recurring = m_checkedOut ? set->recurringTransaction() : nullptr;
        if (recurring && forcedNextDueDate && !set->setFirstUnprocessedEventDate(*forcedNextDueDate, error))
            return false;
        // A set left without schedules becomes a deletion. This has to come before the next step,
        // which leaves sets marked for deletion alone.
        if (set->orderedSchedules().isEmpty()) {
            set->markForDeletion();
            set->setEffectiveDateEnd(std::nullopt);
        }
        if (!startNewRecurringTransactionAtFirstOccurrence(set, error))
            return false;
        const auto commit = [extension, set](orv::Error* failure) {
            return ORVCAccountingScheduleVersions(*extension).commitSchedules(set, failure).has_value();
        };
        const auto& hook = templateEditorModelCommitHook();
        // An installed hook receives the real commit as an argument and decides whether to run it;
        // its result then stands for the commit's.
        if (!(hook ? hook(commit, error) : commit(error)))
            return false;
        // Checked after the commit, when the selectors reflect its outcome. While any selector
        // remains the recurring transaction is kept. A failed deletion is only logged and the save
        // continues.
        if (recurring && set->orderedSchedules().isEmpty() && recurring->scheduledTemplateSelectors().isEmpty()) {
            orv::Error deletion;
            if (!extension->deleteRecurringTransaction(recurring, false, &deletion))
                ORVFLog(QStringLiteral("error deleting recurring transaction: %1"), deletion.localizedDescription());
        }
    }
    // Last step: the set's changes were made in the child context, and this passes them on to the
    // parent.
    return m_context->commitChanges(error);
}

void ORVScheduledTemplateEditorPresenter::setScheduleCommitHook(ScheduleCommit hook)
{
    templateEditorModelCommitHook() = std::move(hook);
}

// Returns true when there is nothing to discard. The member is emptied before the discard, so a
// failure does not leave the set held, and a second call does nothing.
bool ORVScheduledTemplateEditorPresenter::discardScheduleSet()
{
    const std::shared_ptr<ORVCAccountingScheduleSet> set = std::exchange(m_scheduleSet, nullptr);
    const auto extension = set && m_context ? templateContextExtension(*m_context) : nullptr;
    if (!extension)
        return true;
    orv::Error error;
    const bool discarded = ORVCAccountingScheduleVersions(*extension).discardSchedules(set, &error);
    templateEditorModelReport(discarded, error, "discard the schedules");
    return discarded;
}

void ORVScheduledTemplateEditorPresenter::dismiss()
{
    // Has to run before the context is released, since discarding works through the context's
    // extension. With the context gone, later reads make no new set and give empty rows and
    // accounts.
    discardScheduleSet();
    m_rows.reset();
    m_sourceAccounts.reset();
    m_template.reset();
    m_context.reset();
}
