/*
 * Keeps a recurring transaction as a chain of dated versions, where the schedules sharing one
 * effective start form a version that lasts until the next start. Check-outs and the inserts
 * returning a set hand out a schedule set flagged as having uncommitted changes, and commit and
 * discard act only while that flag is up. Commit compares the set with its neighbours, shifts or
 * rewrites them, discards what is obsolete and then re-aims the first unprocessed date. A
 * versioned template wraps such a set with its own resolved flag, and its destructor discards the
 * set if nobody resolved it.
 */
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleDates.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleErrors.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectContext.h"

#include <QMap>

#include <algorithm>
#include <limits>

namespace {

using ScheduleVersionsScheduleRef = ORVCAccountingScheduleVersions::ScheduleRef;

// Two absent dates count as equal, and an absent date differs from a present one.
bool scheduleVersionsDiffer(const std::optional<orv::Date>& a, const std::optional<orv::Date>& b)
{
    // The second half runs only when both dates are present or both absent, so testing a is enough
    // before dereferencing b.
    return a.has_value() != b.has_value() || (a && *a != *b);
}

// Takes the list by value, so the caller's order is left alone. Replication pairs schedules by
// their index in this order.
QList<ScheduleVersionsScheduleRef> scheduleVersionsByCreation(QList<ScheduleVersionsScheduleRef> schedules)
{
    // Schedules without a creation time compare as a default date; the stable sort keeps equal
    // ones in the order they came in.
    std::stable_sort(schedules.begin(), schedules.end(), [](const ScheduleVersionsScheduleRef& a, const ScheduleVersionsScheduleRef& b) {
        return a->creationTime().value_or(orv::Date()) < b->creationTime().value_or(orv::Date());
    });
    return schedules;
}

// Lets a chain of steps run to its end and still report the failure that came first. The failure
// is taken by reference because callers fill it through a call in the same argument list; a
// by-value parameter could be copied before that call had run.
void scheduleVersionsKeepFirst(orv::Error* first, bool done, const orv::Error& failure)
{
    if (!done && first && first->isNull())
        *first = failure;
}

// Limits the version's posts to those before the date (its total stays when it ends earlier).
bool scheduleVersionsTrimBefore(ORVCAccountingScheduleSet& version, orv::Date date)
{
    // One distributor per schedule; together they are walked as a single merged series, since the
    // total counts the posts of all schedules in the version.
    QList<ORVCAccountingPostDistributor> distributors;
    for (const auto& schedule : version.orderedSchedules())
        distributors.append(ORVCAccountingPostDistributor(schedule));
    qint64 before = 0;
    // A version without a total gets the largest possible limit, so only the date or the end of
    // the posts stops the walk.
    const qint64 limit = version.numberOfPosts().value_or(std::numeric_limits<qint64>::max());
    while (before < limit) {
        // Picks the distributor with the earliest next post. The strict comparison lets the first
        // schedule win a tie, and the other one's post on that day is counted in a later round.
        ORVCAccountingPostDistributor* next = nullptr;
        for (auto& distributor : distributors)
            if (distributor.nextDate() && (!next || *distributor.nextDate() < *next->nextDate()))
                next = &distributor;
        // A post on the date itself belongs to the following version and is not counted.
        if (!next || !(*next->nextDate() < date))
            break;
        next->distributeOnePost();
        ++before;
    }
    // The version runs out before the date by itself. With a total of 2 and posts on 1 January, 1
    // February and 1 March, a cut at 1 April stops at 2 and leaves the total alone.
    if (before == limit)
        return true;
    // With posts on the first of each month from January, no total and a cut at 1 April, three
    // posts are counted and the total becomes 3.
    if (before > 0)
        return version.setNumberOfPosts(before);
    // No post before the date: every schedule ends at its start (a total of 0 would mean no end).
    for (const auto& schedule : version.schedules())
        if (!schedule->setNumberOfPosts(0))
            return false;
    return true;
}

} // namespace

// ---- Versioned template ----

ORVCAccountingVersionedTransactionTemplate::ORVCAccountingVersionedTransactionTemplate(
    std::shared_ptr<ORVCAccountingTransactionTemplate> transactionTemplate, ORVCAccountingScheduleSetRef scheduleSet)
    : m_transactionTemplate(std::move(transactionTemplate)), m_scheduleSet(std::move(scheduleSet))
{
}

// Last resort for a check-out dropped without commit or discard: its copies would otherwise stay
// in the recurring transaction beside the version they were made from.
ORVCAccountingVersionedTransactionTemplate::~ORVCAccountingVersionedTransactionTemplate()
{
    ORVFSoftAssert(m_resolved, "Must commit or discard versioned transaction templates before releasing");
    // A template checked out without schedules has no set, and without an accounting context there
    // is no extension to discard through.
    if (m_resolved || !m_scheduleSet || !m_scheduleSet->accountingContext())
        return;
    // The versions object holds nothing but a reference to the extension, so a temporary one does.
    // If the set was already committed directly, discardSchedules finds no uncommitted changes and
    // does nothing.
    if (const auto extension = templateContextExtension(*m_scheduleSet->accountingContext()))
        if (!ORVCAccountingScheduleVersions(*extension).discardSchedules(m_scheduleSet))
            ORVFLog("Could not discard an unresolved versioned template");
}

// ---- Inserts ----

ORVCAccountingScheduleVersions::ORVCAccountingScheduleVersions(ORVCAccountingTemplateContextExtension& extension) : m_extension(extension)
{
}

ORVCAccountingScheduleVersions::ScheduleRef
ORVCAccountingScheduleVersions::insertNewScheduledTemplateSelector(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                                   const std::optional<orv::Date>& startDate, orv::Error* error)
{
    // The schedule belongs to no recurring transaction or template yet; the caller has to attach
    // both, as replicateSchedules does.
    return ORVCAccountingScheduledTemplateSelector::insertNewScheduledTemplateSelectorWithAccount(
        account, startDate, QString(), m_extension.managedObjectContext(), error);
}

ORVCAccountingScheduleVersions::ScheduleRef ORVCAccountingScheduleVersions::insertNewScheduledTemplateSelector(
    const RecurringRef& recurringTransaction, const TemplateRef& transactionTemplate,
    const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const std::optional<orv::Date>& startDate, const QString& uniqueID,
    orv::Error* error)
{
    auto schedule = ORVCAccountingScheduledTemplateSelector::insertNewScheduledTemplateSelectorWithAccount(
        account, startDate, uniqueID, m_extension.managedObjectContext(), error);
    if (!schedule)
        return nullptr;
    // A schedule attached to only one of the two must not stay behind, so either failure deletes
    // it from the context again.
    if (!orvcSetScheduleRecurringTransaction(schedule, recurringTransaction, error)
        || !schedule->setTransactionTemplate(transactionTemplate, error)) {
        m_extension.managedObjectContext()->deleteObject(schedule);
        return nullptr;
    }
    return schedule;
}

ORVCAccountingScheduleVersions::ScheduleRef
ORVCAccountingScheduleVersions::insertFunctionallyEquivalentCopyOfScheduledTemplateSelector(const ScheduleRef& schedule, orv::Error* error)
{
    if (!schedule)
        return nullptr;
    auto copy =
        std::dynamic_pointer_cast<ORVCAccountingScheduledTemplateSelector>(ORVCAccountingManagedObject::insertNewObjectForEntityForName(
            ORVCAccountingScheduledTemplateSelector::EntityName, m_extension.managedObjectContext(), error));
    if (!copy)
        return nullptr;
    // The new object is still blank here. If the content can't be carried over it is deleted, so a
    // caller gets a full copy or none.
    if (!orvcMakeFunctionallyEquivalentSchedule(*copy, *schedule, error)) {
        m_extension.managedObjectContext()->deleteObject(copy);
        return nullptr;
    }
    copy->markAsCreated();
    return copy;
}

// Wraps a freshly inserted schedule for its first commit. Noting it as inserted lets the commit
// report it among the inserted schedules, and the raised flag is what makes commitSchedules accept
// the set.
ORVCAccountingScheduleSetRef
ORVCAccountingScheduleVersions::uncommittedSetForNewSchedule(const ScheduleRef& schedule, const RecurringRef& recurringTransaction,
                                                             const std::optional<orv::Date>& effectiveDateStart, orv::Error* error)
{
    auto set = std::make_shared<ORVCAccountingScheduleSet>(QList<ScheduleRef>{schedule}, recurringTransaction);
    set->noteInsertedSchedule(schedule);
    set->setHasUncommittedChanges(true);
    // The series starts out with its first event unprocessed, on the effective start date. On
    // failure the flag is lowered before the set is dropped, so it no longer counts as pending
    // work.
    if (!set->setFirstUnprocessedEventDate(effectiveDateStart, error)) {
        set->setHasUncommittedChanges(false);
        return nullptr;
    }
    return set;
}

// Builds the recurring transaction, its schedule and a set, then commits at once, so the caller
// receives a finished series and has no set to resolve. The commit's results are not passed on.
ORVCAccountingScheduleVersions::RecurringRef ORVCAccountingScheduleVersions::insertNewRecurringTransaction(
    const TemplateRef& transactionTemplate, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
    const std::optional<orv::Date>& effectiveDateStart, const QString& recurringTransactionID, const QString& scheduledTemplateSelectorID,
    orv::Error* error)
{
    ORVFSoftAssert(effectiveDateStart.has_value(), "You must pass an effective start date.");
    if (!effectiveDateStart) {
        orv::setError(
            error, orvcScheduleError(ORVCAccountingScheduleErrorNoVersion, QStringLiteral("A scheduled transaction needs a start date.")));
        return nullptr;
    }
    const auto context = m_extension.managedObjectContext();
    auto recurring = ORVCAccountingRecurringTransaction::insertNewRecurringTransactionWithUniqueID(recurringTransactionID, context, error);
    if (!recurring)
        return nullptr;
    const auto schedule =
        insertNewScheduledTemplateSelector(recurring, transactionTemplate, account, effectiveDateStart, scheduledTemplateSelectorID, error);
    // Stays null when the schedule or its start date failed, which leads straight to the clean-up
    // below.
    ORVCAccountingScheduleSetRef set;
    if (schedule && schedule->setEffectiveDateStart(effectiveDateStart, error))
        set = uncommittedSetForNewSchedule(schedule, recurring, effectiveDateStart, error);
    if (set && commitSchedules(set, error))
        return recurring;
    if (set)
        set->setHasUncommittedChanges(false);
    // The deletion is not given the caller's error, so the error that stopped the insert is the
    // one reported.
    if (!m_extension.deleteRecurringTransaction(recurring, false))
        ORVFLog("Could not remove a recurring transaction whose first commit failed");
    return nullptr;
}

// Unlike the overload that returns a recurring transaction, this one stops before the commit and
// attaches no account. The caller can go on editing the set and must then commit or discard it.
ORVCAccountingScheduleSetRef
ORVCAccountingScheduleVersions::insertNewRecurringTransaction(const TemplateRef& transactionTemplate,
                                                              const std::optional<orv::Date>& effectiveDateStart, orv::Error* error)
{
    ORVFSoftAssert(effectiveDateStart.has_value(), "You must pass an effective start date.");
    if (!effectiveDateStart) {
        orv::setError(
            error, orvcScheduleError(ORVCAccountingScheduleErrorNoVersion, QStringLiteral("A scheduled transaction needs a start date.")));
        return nullptr;
    }
    auto recurring =
        ORVCAccountingRecurringTransaction::insertNewRecurringTransactionWithUniqueID(QString(), m_extension.managedObjectContext(), error);
    if (!recurring)
        return nullptr;
    const auto schedule = insertNewScheduledTemplateSelector(recurring, transactionTemplate, nullptr, effectiveDateStart, QString(), error);
    // The recurring transaction was inserted first, so it has to be removed when its only schedule
    // can't be completed.
    if (!schedule || !schedule->setEffectiveDateStart(effectiveDateStart, error)) {
        if (!m_extension.deleteRecurringTransaction(recurring, false))
            ORVFLog("Could not remove an unfinished recurring transaction");
        return nullptr;
    }
    return uncommittedSetForNewSchedule(schedule, recurring, effectiveDateStart, error);
}

ORVCAccountingScheduleSetRef
ORVCAccountingScheduleVersions::insertNewRecurringTransaction(const QString& currencyID, const std::optional<orv::Date>& effectiveDateStart,
                                                              orv::Error* error)
{
    // Starts with an empty template reference, because the new template is inserted for a schedule
    // and the schedule must therefore exist first.
    auto set = insertNewRecurringTransaction(TemplateRef(), effectiveDateStart, error);
    if (!set)
        return nullptr;
    // A set from that overload holds exactly one schedule, so first() is valid.
    const auto schedule = set->schedules().first();
    if (!m_extension.insertNewTransactionTemplateWithSelector(schedule, currencyID)) {
        orv::setError(
            error,
            orvcScheduleError(ORVCAccountingScheduleErrorNoVersion, QStringLiteral("A template in that currency could not be made.")));
        if (!discardSchedules(set))
            ORVFLog("Could not discard an unfinished schedule set");
        return nullptr;
    }
    // The set read its template before there was one.
    auto made = std::make_shared<ORVCAccountingScheduleSet>(set->schedules(), set->recurringTransaction());
    // A newly built set carries none of the old one's marks, so the inserted schedule and the
    // uncommitted flag are noted again.
    made->noteInsertedSchedule(schedule);
    made->setHasUncommittedChanges(true);
    // The template was made for this set alone and goes when the set is discarded. The overload
    // taking a template does not ask for this, as that template comes from the caller.
    made->setDeleteTransactionTemplateOnDiscard(true);
    // Both sets hold the same schedule. Lowering the old flag leaves a single set that can be
    // committed or discarded.
    set->setHasUncommittedChanges(false);
    return made;
}

// ---- Check-out ----

ORVCAccountingScheduleSetRef ORVCAccountingScheduleVersions::checkoutSchedules(const RecurringRef& recurringTransaction,
                                                                               const std::optional<orv::Date>& date, orv::Error* error)
{
    // A missing recurring transaction, a missing date and a date without schedules in force all
    // end in the same error.
    const auto noVersion = [&] {
        orv::setError(error,
                      orvcScheduleError(ORVCAccountingScheduleErrorNoVersion,
                                        QStringLiteral("The scheduled transaction has no schedule in force on that date.")));
        return nullptr;
    };
    if (!recurringTransaction || !date)
        return noVersion();
    ORVCAccountingRecurringEvents events(recurringTransaction);
    // Creation order makes the earliest schedule the one whose template is copied, and gives the
    // copies the same order as their originals.
    const auto inForce = scheduleVersionsByCreation(events.schedulesOnEffectiveDate(date));
    if (inForce.isEmpty())
        return noVersion();
    // The set ends at the nearest later version start. With versions from 1 January, 1 April and 1
    // July, a check-out on 1 May covers 1 May to 1 July. It stays absent when no version starts
    // later, which makes the set open-ended.
    std::optional<orv::Date> end;
    for (const auto& schedule : recurringTransaction->scheduledTemplateSelectors())
        if (const auto start = schedule->effectiveDateStart(); start && *start > *date && (!end || *start < *end))
            end = start;
    // The template is copied once and shared by all copied schedules, so an edit to it applies to
    // the whole version and leaves the original untouched.
    const auto copiedTemplate = m_extension.insertFunctionallyEquivalentCopyOfTransactionTemplate(inForce.first()->transactionTemplate());
    QList<ScheduleRef> copies;
    // Only the schedules of the version in force are copied, even when other versions share
    // its template, so a check-out never doubles a version.
    for (const auto& schedule : inForce) {
        auto copy = insertFunctionallyEquivalentCopyOfScheduledTemplateSelector(schedule, error);
        // The copies join the same recurring transaction at once. That is why the commit must
        // leave them out when it lists the existing versions.
        if (!copy || !copy->setRecurringTransaction(recurringTransaction, error) || !copy->setTransactionTemplate(copiedTemplate, error)
            || !copy->setEffectiveDateStart(date, error)) {
            // A check-out is all or nothing: the finished copies, the current one, which is not in
            // the list yet, and the template copy are all removed.
            for (const auto& made : copies)
                m_extension.managedObjectContext()->deleteObject(made);
            if (copy)
                m_extension.managedObjectContext()->deleteObject(copy);
            if (copiedTemplate && !m_extension.deleteTransactionTemplate(copiedTemplate))
                ORVFLog("Could not remove the copy of a checked-out template");
            return nullptr;
        }
        copies.append(copy);
    }
    auto set = std::make_shared<ORVCAccountingScheduleSet>(copies, recurringTransaction);
    set->setEffectiveDateEnd(end);
    set->setHasUncommittedChanges(true);
    set->setDeleteTransactionTemplateOnDiscard(true);
    return set;
}

// Builds temporary sets over the stored schedules themselves, not over copies, so changes made
// through them reach the real versions.
QList<ORVCAccountingScheduleSetRef> ORVCAccountingScheduleVersions::orderedScheduleSets(const RecurringRef& recurringTransaction,
                                                                                        const ORVCAccountingScheduleSet* excluding)
{
    QMap<orv::Date, QList<ScheduleRef>> groups;
    // The map keeps its keys sorted, which yields the sets in date order. Schedules without a
    // start share the distant past key and so form the first version.
    for (const auto& schedule : recurringTransaction->scheduledTemplateSelectors())
        if (!excluding || !excluding->schedules().contains(schedule))
            groups[schedule->effectiveDateStart().value_or(orv::Date::distantPast())].append(schedule);
    QList<ORVCAccountingScheduleSetRef> sets;
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        auto set = std::make_shared<ORVCAccountingScheduleSet>(scheduleVersionsByCreation(group.value()), recurringTransaction);
        // An end is derived from the following version's start, so the last set is left open.
        if (!sets.isEmpty())
            sets.last()->setEffectiveDateEnd(set->effectiveDateStart());
        set->setDeleteTransactionTemplateOnDiscard(true);
        sets.append(set);
    }
    return sets;
}

// Pairs by index, then evens out the rest: with three source schedules and two targets, two are
// rewritten and the third is added; with one source and two targets, the second target is deleted.
// Rewriting keeps the target's objects in place. Failures are logged and the loops go on.
void ORVCAccountingScheduleVersions::replicateSchedules(const QList<ScheduleRef>& source, const QList<ScheduleRef>& target,
                                                        const TemplateRef& targetTemplate, Results& results)
{
    const auto a = scheduleVersionsByCreation(target);
    const auto b = scheduleVersionsByCreation(source);
    const qsizetype n = std::min(a.size(), b.size());
    orv::Error failure;
    for (qsizetype i = 0; i < n; ++i) {
        if (!orvcMakeFunctionallyEquivalentSchedule(*a[i], *b[i], &failure))
            ORVFLog("Could not rewrite a schedule during merge: %1 %2", failure.domain(), failure.code());
        results.modifiedSchedules.append(a[i]);
    }
    for (qsizetype i = n; i < b.size(); ++i) {
        // Inserted without account or date, since its content is taken from the source schedule
        // next. It joins the target's template, because the source's own template goes away with
        // the committed set.
        auto added = insertNewScheduledTemplateSelector(nullptr, std::nullopt, &failure);
        if (!added || !orvcMakeFunctionallyEquivalentSchedule(*added, *b[i], &failure)
            || !added->setRecurringTransaction(b[i]->recurringTransaction(), &failure)
            || !added->setTransactionTemplate(targetTemplate, &failure)) {
            ORVFLog("Could not add a schedule during merge: %1 %2", failure.domain(), failure.code());
            continue;
        }
        results.insertedSchedules.append(added);
    }
    for (qsizetype i = n; i < a.size(); ++i) {
        // The id is recorded while the schedule still exists, and the schedule is detached from
        // the recurring transaction before it is deleted.
        results.deletedScheduleIDs.append(a[i]->uniqueID());
        if (!orvcSetScheduleRecurringTransaction(a[i], nullptr, &failure) || !m_extension.deleteTemplateSelector(a[i], false, &failure))
            _ORVFDebugLog("Error deleting scheduled template selector during merge: %1", failure.debugDescription());
    }
}

// ---- Commit ----

std::optional<ORVCAccountingScheduleCommitResults> ORVCAccountingScheduleVersions::commitSchedules(const ORVCAccountingScheduleSetRef& set,
                                                                                                   orv::Error* error)
{
    if (!set || !set->hasUncommittedChanges()) {
        orv::setError(
            error,
            orvcScheduleError(ORVCAccountingScheduleErrorNothingToCommit, QStringLiteral("The schedules have no changes to commit.")));
        return std::nullopt;
    }
    // Lowered before anything can fail, so a set gets one commit. Afterwards a second commit
    // reports nothing to commit and discardSchedules returns without touching it.
    set->setHasUncommittedChanges(false);
    const auto recurring = set->recurringTransaction();
    // Only two combinations pass: schedules without the deletion mark, or no schedules with it. A
    // missing recurring transaction gives the same error but does not trip the assertion.
    if (set->schedules().isEmpty() != set->markedForDeletion() || !recurring) {
        ORVFSoftAssert(set->schedules().isEmpty() == set->markedForDeletion(),
                       "Can't commit schedule sets with no schedules unless the schedule set has been marked for deletion.");
        orv::setError(error,
                      orvcScheduleError(ORVCAccountingScheduleErrorInconsistentSet,
                                        QStringLiteral("A schedule set without schedules can only be committed to delete it.")));
        return std::nullopt;
    }
    const auto start = set->effectiveDateStart().value_or(orv::Date::distantPast());
    const auto end = set->effectiveDateEnd();
    // Taken before the merge: the versions as they stood decide which events were dealt with.
    const auto lastDealtWith = ORVCAccountingRecurringEvents(recurring).lastDealtWithEventDate(set->schedules());
    Results results;

    // Neighbours: P starts before the set, K lies inside it, N follows it.
    const auto views = orderedScheduleSets(recurring, set.get());
    // With versions from 1 January, 1 April and 1 July and a set from 1 February to 1 May, January
    // is previous and April, which runs past 1 May, is next. For a set from 1 April to 1 July,
    // April is covered and July is next. A set without an end covers every version from its start
    // on.
    ORVCAccountingScheduleSetRef previous, next;
    QList<ORVCAccountingScheduleSetRef> covered;
    for (const auto& view : views) {
        const auto viewStart = view->effectiveDateStart().value_or(orv::Date::distantPast());
        if (viewStart < start)
            previous = view;
        else if (!end || (view->effectiveDateEnd() && !(*end < *view->effectiveDateEnd())))
            covered.append(view);
        else {
            next = view;
            break;
        }
    }
    // Both comparisons are made before any neighbour is changed. The branches dereference previous
    // once equalsPrevious holds, so they rely on a missing neighbour comparing as not equivalent.
    const bool equalsPrevious = set->isFunctionallyEquivalentToScheduleSet(previous.get());
    const bool equalsNext = set->isFunctionallyEquivalentToScheduleSet(next.get());

    orv::Error firstFailure;
    // A version can be touched more than once in a merge, for instance trimmed and then given a
    // new end, but each schedule is reported once.
    const auto noteModified = [&](const ORVCAccountingScheduleSetRef& view) {
        for (const auto& schedule : view->schedules())
            if (!results.modifiedSchedules.contains(schedule))
                results.modifiedSchedules.append(schedule);
    };
    // Does nothing for a missing neighbour or an unchanged date, so versions that merely border
    // the set are not reported as modified.
    const auto moveStart = [&](const ORVCAccountingScheduleSetRef& view, const std::optional<orv::Date>& date) {
        if (!view || !scheduleVersionsDiffer(view->effectiveDateStart(), date))
            return;
        orv::Error failure;
        scheduleVersionsKeepFirst(&firstFailure, view->setEffectiveDateStart(date, &failure), failure);
        noteModified(view);
    };
    // Changes only the set's view of its end, yet reports the schedules, because the span in which
    // they apply has changed.
    const auto moveEnd = [&](const ORVCAccountingScheduleSetRef& view, const std::optional<orv::Date>& date) {
        if (!view || !scheduleVersionsDiffer(view->effectiveDateEnd(), date))
            return;
        view->setEffectiveDateEnd(date);
        noteModified(view);
    };

    QList<ORVCAccountingScheduleSetRef> obsolete;
    // All three are alike, so they merge into next. With previous from 1 January, the set from 1
    // April and next from 1 July, next now starts on 1 January. Its start is moved here, before
    // previous is discarded below and its date is lost.
    if (equalsPrevious && equalsNext) {
        obsolete.append(previous);
        obsolete += covered;
        obsolete.append(set);
        moveStart(next, previous->effectiveDateStart());
    } else if (equalsPrevious) {
        // The set adds nothing to previous, which simply runs on to the set's end. If the set has
        // no end, next is null and moveStart skips it.
        obsolete = covered;
        obsolete.append(set);
        moveEnd(previous, end);
        moveStart(next, end);
    } else if (equalsNext) {
        // The set equals next, so next is pulled back to the set's start and previous ends there.
        obsolete = covered;
        obsolete.append(set);
        moveStart(next, set->effectiveDateStart());
        moveEnd(previous, set->effectiveDateStart());
    } else {
        // A deletion leaves a gap between the neighbours: previous stops before the start, and
        // next begins no earlier than the set's end.
        if (set->markedForDeletion()) {
            obsolete = covered;
            obsolete.append(set);
            // A version's end is stored nowhere but in the next version's start, so the version
            // before a deleted range stops through its number of posts.
            if (previous && !scheduleVersionsTrimBefore(*previous, start))
                ORVFLog("Could not end the version before a deleted range");
            else if (previous)
                noteModified(previous);
        } else if (!covered.isEmpty()) {
            // The last covered version keeps its objects and ids and takes the set's content.
            const auto reused = covered.takeLast();
            reused->endObservation();
            orv::Error failure;
            // The total belongs to the set as a whole and is carried over separately from the
            // schedules, which replicateSchedules handles.
            scheduleVersionsKeepFirst(&firstFailure, reused->setNumberOfPosts(set->numberOfPosts(), &failure), failure);
            if (reused->transactionTemplate() && set->transactionTemplate())
                reused->transactionTemplate()->makeFunctionallyEquivalentToTransactionTemplate(*set->transactionTemplate());
            replicateSchedules(set->schedules(), reused->schedules(), reused->transactionTemplate(), results);
            // The set's content now lives in the reused version, so its copies go, along with the
            // covered versions before it.
            obsolete = covered;
            obsolete.append(set);
            if (reused->transactionTemplate())
                results.modifiedTransactionTemplates.append(reused->transactionTemplate());
        } else {
            // Nothing is covered, so the set's own schedules stay as a version of their own. They
            // are in the recurring transaction already, and only the neighbours need adjusting.
            results.insertedSchedules += set->insertedSchedules();
            if (const auto made = set->transactionTemplate()) {
                if (made->isInserted())
                    results.insertedTransactionTemplates.append(made);
                else
                    results.modifiedTransactionTemplates.append(made);
            }
        }
        // Shared by deletion, reuse and insertion: previous ends where the set starts and next
        // starts where it ends.
        moveEnd(previous, set->effectiveDateStart());
        moveStart(next, end);
    }

    const auto context = m_extension.accountingContext();
    for (const auto& gone : obsolete) {
        // The set's own copies are left out of the deleted ids, since they were working copies and
        // not an earlier version. For the others, ids are read before the discard removes the
        // objects.
        if (gone != set) {
            for (const auto& schedule : gone->orderedSchedules())
                results.deletedScheduleIDs.append(schedule->uniqueID());
            if (gone->deleteTransactionTemplateOnDiscard() && gone->transactionTemplate())
                results.deletedTransactionTemplateIDs.append(gone->transactionTemplate()->uniqueID());
        }
        orv::Error failure;
        const bool discarded = gone->discardFromContext(context, &failure);
        if (!discarded)
            ORVFLog("Error discarding obsolete schedule set on commit: %1 %2", failure.domain(), failure.code());
        // One failed discard does not stop the others; the first failure decides the outcome after
        // the loop.
        scheduleVersionsKeepFirst(&firstFailure, discarded, failure);
    }
    for (const auto& view : views)
        view->setHasUncommittedChanges(false);

    // Comes after the discards, so that the events are computed from the final chain and not from
    // copies about to vanish.
    if (!recurring->isDeleted())
        reaim(recurring, lastDealtWith, &firstFailure);
    // The merge runs to its end even when a step fails. A failure withholds the results, but the
    // steps already done are not undone here.
    if (!firstFailure.isNull()) {
        orv::setError(error, firstFailure);
        return std::nullopt;
    }
    return results;
}

// Handles three situations: a finished series resumes after its last dealt-with event, a series
// with a first unprocessed date snaps to the event nearest to it, and one with neither looks for a
// date to start from. Each ends by validating the unprocessed events.
void ORVCAccountingScheduleVersions::reaim(const RecurringRef& recurringTransaction, const std::optional<orv::Date>& lastDealtWith,
                                           orv::Error* firstFailure)
{
    ORVCAccountingRecurringEvents events(recurringTransaction);
    std::optional<orv::Date> target = recurringTransaction->firstUnprocessedEventDate();
    orv::Error failure;
    if (!target && lastDealtWith) {
        // A finished series that goes on again resumes after its last post.
        const auto next = events.firstScheduledEventAfterDate(lastDealtWith);
        // When no event follows the last one dealt with, the date stays absent and the series
        // remains finished.
        if (next)
            scheduleVersionsKeepFirst(firstFailure, recurringTransaction->setPFirstUnprocessedEventDate(next->date(), &failure), failure);
        scheduleVersionsKeepFirst(firstFailure, events.validateAllUnprocessedEvents(&failure), failure);
        return;
    }
    // Nothing was dealt with and no date is stored, so the latest end among the schedules serves
    // as target: with ends on 30 June and 30 September it is 30 September. If no schedule has an
    // end, the current time is used.
    if (!target) {
        for (const auto& schedule : recurringTransaction->scheduledTemplateSelectors())
            if (const auto end = ORVCAccountingScheduleDates::of(*schedule).endDate(); end && (!target || *end > *target))
                target = end;
        if (!target) {
            _ORVFDebugLog("Couldn't find a first unprocessed event date target");
            const auto context = m_extension.accountingContext();
            target = context ? context->contextCalendar().now() : orv::Date::now();
        }
    }
    const auto nearest = events.nearestScheduledEventToDate(target);
    // The last dealt-with date was taken before the merge and acts as the lower bound, so an event
    // already handled is not offered again because the schedules moved.
    const auto aimed = events.reaimTarget(nearest ? std::optional<orv::Date>(nearest->date()) : std::nullopt, lastDealtWith);
    // Writes only when the date really changes.
    if (scheduleVersionsDiffer(aimed, recurringTransaction->firstUnprocessedEventDate()))
        scheduleVersionsKeepFirst(firstFailure, recurringTransaction->setPFirstUnprocessedEventDate(aimed, &failure), failure);
    scheduleVersionsKeepFirst(firstFailure, events.validateAllUnprocessedEvents(&failure), failure);
}

// Safe to repeat: the flag is lowered first, so a second call returns true and leaves the context
// alone.
bool ORVCAccountingScheduleVersions::discardSchedules(const ORVCAccountingScheduleSetRef& set, orv::Error* error)
{
    if (!set || !set->hasUncommittedChanges())
        return true;
    set->setHasUncommittedChanges(false);
    return set->discardFromContext(m_extension.accountingContext(), error);
}

// ---- Versioned templates ----

ORVCAccountingVersionedTransactionTemplateRef
ORVCAccountingScheduleVersions::checkoutTransactionTemplate(const TemplateRef& transactionTemplate, const std::optional<orv::Date>& date,
                                                            orv::Error* error)
{
    if (!transactionTemplate)
        return nullptr;
    // A template without schedules has no versions, so it is handed out itself, without a set and
    // regardless of the date.
    const auto schedules = transactionTemplate->orderedScheduledTemplateSelectors();
    if (schedules.isEmpty())
        return std::make_shared<ORVCAccountingVersionedTransactionTemplate>(transactionTemplate, nullptr);
    // The last schedule in the template's order determines which recurring transaction is checked
    // out. The version is then chosen by date, so it need not be the one using this template.
    auto set = checkoutSchedules(schedules.last()->recurringTransaction(), date, error);
    if (!set)
        return nullptr;
    // Hands out the set's template, which is the copy, so that edits don't reach the version in
    // force before the commit.
    return std::make_shared<ORVCAccountingVersionedTransactionTemplate>(set->transactionTemplate(), set);
}

std::optional<ORVCAccountingScheduleCommitResults>
ORVCAccountingScheduleVersions::commitVersionedTransactionTemplate(const ORVCAccountingVersionedTransactionTemplateRef& versioned,
                                                                   orv::Error* error)
{
    if (!versioned || versioned->resolved()) {
        ORVFSoftAssert(versioned && !versioned->resolved(), "Don't commit or discard versioned transaction templates more than once!");
        orv::setError(error,
                      orvcScheduleError(ORVCAccountingScheduleErrorAlreadyResolved,
                                        QStringLiteral("The template was committed or discarded before.")));
        return std::nullopt;
    }
    // Marked before committing, so even a failed commit counts as resolved and the destructor
    // won't try to discard the set.
    versioned->setResolved();
    if (versioned->scheduleSet())
        return commitSchedules(versioned->scheduleSet(), error);
    // Without a set, the edits were made on the template itself. Nothing needs merging, and the
    // result only names it as modified.
    Results results;
    results.modifiedTransactionTemplates.append(versioned->transactionTemplate());
    return results;
}

bool ORVCAccountingScheduleVersions::discardVersionedTransactionTemplate(const ORVCAccountingVersionedTransactionTemplateRef& versioned,
                                                                         orv::Error* error)
{
    if (!versioned || versioned->resolved()) {
        ORVFSoftAssert(versioned && !versioned->resolved(), "Don't commit or discard versioned transaction templates more than once!");
        // A repeated discard trips the assertion but still succeeds, whereas a repeated commit
        // returns an error.
        return true;
    }
    versioned->setResolved();
    // Without a set there are no copies to throw away, so the call succeeds at once.
    return !versioned->scheduleSet() || discardSchedules(versioned->scheduleSet(), error);
}
