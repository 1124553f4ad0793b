/*
 * Edits the schedules of one version as a unit: the values they share are set here and written
 * through to each schedule, and the total number of posts is split over them by walking their
 * event dates in order. The constructor reads the shared values from the first schedule and the
 * total from the sum of the schedules' own counts, then observes the schedules and distributes.
 * Later changes to a start date, interval, multiplier or the total, and adding or removing a
 * schedule, lead back to distributePostsToSchedules. Adding or deleting schedules and replacing
 * the template need the template extension of the recurring transaction's context. The uncommitted
 * flag has to be cleared from outside before destruction, since no operation here resets it.
 */
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleDates.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleErrors.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QDateTime>

#include <algorithm>

namespace {

// The identity of this pointer marks the set's own observations.
char scheduleSetChangedContext = 0;
// The number of posts is not among the keys: a distribution writes it, and observing it would make
// the distribution trigger itself.
const char* const scheduleSetObservedKeys[] = {"pStartDate", "pRepeatInterval", "pRepeatMultiplier"};

// Also used when there is a context but it has no template extension.
orv::Error scheduleSetNoContext()
{
    return orvcScheduleError(ORVCAccountingScheduleErrorNoContext, QStringLiteral("The schedule set has no context."));
}

} // namespace

// ---- Post distributor ----

ORVCAccountingPostDistributor::ORVCAccountingPostDistributor(std::shared_ptr<ORVCAccountingScheduledTemplateSelector> schedule)
    : m_schedule(std::move(schedule)), m_nextDate(m_schedule->startDate())
{
}

void ORVCAccountingPostDistributor::distributeOnePost()
{
    // The count rises even when the series then ends: a schedule that does not step gets one post
    // on its start date, after which its next date is absent and it drops out of the distribution.
    ++m_numDistributedPosts;
    if (m_nextDate)
        m_nextDate = ORVCAccountingScheduleDates::of(*m_schedule).step(*m_nextDate);
}

// ---- Schedule set ----

ORVCAccountingScheduleSet::ORVCAccountingScheduleSet(const QList<ScheduleRef>& schedules,
                                                     std::shared_ptr<ORVCAccountingRecurringTransaction> recurringTransaction)
    : m_schedules(schedules), m_recurringTransaction(std::move(recurringTransaction))
{
    if (m_recurringTransaction)
        m_accountingContext = ::accountingContext(*m_recurringTransaction);
    // The first schedule speaks for the whole version, as the setters below write these values to
    // all schedules alike.
    if (!m_schedules.isEmpty()) {
        const auto& any = m_schedules.first();
        m_effectiveDateStart = any->effectiveDateStart();
        m_account = any->account();
        m_transactionTemplate = any->transactionTemplate();
    }
    // Stays absent if no schedule has a count, which means no end. Counts of 2, absent and 3 give
    // 5, and the distribution below then stores a count in the uncounted schedule too.
    std::optional<qint64> total;
    for (const auto& schedule : m_schedules) {
        observe(schedule);
        if (const auto posts = schedule->numberOfPosts())
            total = total.value_or(0) + *posts;
    }
    m_numberOfPosts = total;
    distributePostsToSchedules();
}

ORVCAccountingScheduleSet::~ORVCAccountingScheduleSet()
{
    // After markForDeletion or discardFromContext the list is empty, as both have already stopped
    // observing the schedules they drop.
    for (const auto& schedule : m_schedules)
        stopObserving(schedule);
    ORVFSoftAssert(m_hasUncommittedChanges == false,
                   "Deallocating a schedule set that still has uncommitted changes. Discard or commit first.");
}

void ORVCAccountingScheduleSet::observe(const ScheduleRef& schedule)
{
    for (const char* key : scheduleSetObservedKeys)
        schedule->addObserver(this, QString::fromLatin1(key), orv::KeyValueObservingOptionNew, &scheduleSetChangedContext);
}

void ORVCAccountingScheduleSet::stopObserving(const ScheduleRef& schedule)
{
    for (const char* key : scheduleSetObservedKeys)
        schedule->removeObserver(this, QString::fromLatin1(key), &scheduleSetChangedContext);
}

void ORVCAccountingScheduleSet::endObservation()
{
    for (const auto& schedule : m_schedules)
        stopObserving(schedule);
}

void ORVCAccountingScheduleSet::observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&, void* context)
{
    // The pointer tells these observations from others that might reach the same observer. Each
    // change redistributes at once, so editing two fields of a schedule distributes twice, the
    // first time with the second field still old.
    if (context == &scheduleSetChangedContext)
        distributePostsToSchedules();
}

QList<ORVCAccountingScheduleSet::ScheduleRef> ORVCAccountingScheduleSet::orderedSchedules() const
{
    // Sorts a copy, so m_schedules keeps its own order. Schedules with equal creation times stay
    // in list order, and a missing time counts as the default date.
    auto ordered = m_schedules;
    std::stable_sort(ordered.begin(), ordered.end(), [](const ScheduleRef& a, const ScheduleRef& b) {
        return a->creationTime().value_or(orv::Date()) < b->creationTime().value_or(orv::Date());
    });
    return ordered;
}

void ORVCAccountingScheduleSet::noteInsertedSchedule(const ScheduleRef& schedule)
{
    // The shared pointers are compared, not the stored contents, so noting the same object twice
    // has no effect.
    if (!m_insertedSchedules.contains(schedule))
        m_insertedSchedules.append(schedule);
}

bool ORVCAccountingScheduleSet::setEffectiveDateStart(const std::optional<orv::Date>& date, orv::Error* error)
{
    if (date == m_effectiveDateStart)
        return true;
    m_effectiveDateStart = date;
    // No redistribution follows: posts are counted from the schedules' start dates, and this date
    // plays no part in that.
    for (const auto& schedule : m_schedules)
        if (!schedule->setEffectiveDateStart(date, error))
            return false;
    return true;
}

bool ORVCAccountingScheduleSet::setAccount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, orv::Error* error)
{
    if (account == m_account)
        return true;
    m_account = account;
    for (const auto& schedule : m_schedules)
        if (!schedule->setAccount(account, error))
            return false;
    return true;
}

bool ORVCAccountingScheduleSet::setTransactionTemplate(const TemplateRef& transactionTemplate, orv::Error* error)
{
    if (transactionTemplate == m_transactionTemplate)
        return true;
    ORVFSoftAssert(!m_schedules.isEmpty(), "We need to have at least one schedule.");
    const auto extension = m_accountingContext ? templateContextExtension(*m_accountingContext) : nullptr;
    if (!extension)
        return orv::setError(error, scheduleSetNoContext());
    const auto old = m_transactionTemplate;
    TemplateRef target = transactionTemplate;
    bool created = false;
    // Only this set's schedules move: the old template's other rules keep pointing at it.
    for (const auto& schedule : orderedSchedules()) {
        // With no template given, the first schedule in creation order gets a newly made one, and
        // the later schedules are moved to it. For three schedules that is one insertion and two
        // moves.
        if (!target) {
            target = extension->insertNewTransactionTemplateWithSelector(schedule, old ? old->currencyID() : QString());
            if (!target)
                return orv::setError(error,
                                     orvcScheduleError(ORVCAccountingScheduleErrorNoContext,
                                                       QStringLiteral("A template for the schedules could not be made.")));
            created = true;
        } else if (!schedule->setTransactionTemplate(target, error)) {
            return false;
        }
    }
    // The old template goes only if it was marked for deletion and the moves above have left it
    // without selectors, so this check has to come after the loop. A failed deletion is logged and
    // does not fail the change, because the schedules have already moved.
    if (old && m_deleteTransactionTemplateOnDiscard && old->templateSelectors().isEmpty()) {
        orv::Error failure;
        if (!extension->deleteTransactionTemplate(old, &failure))
            _ORVFDebugLog("Error deleting transaction template: %1", failure.debugDescription());
    }
    m_transactionTemplate = target;
    // A template made here is marked so that a later replacement can delete it again; one passed
    // in by the caller is not.
    m_deleteTransactionTemplateOnDiscard = created;
    return true;
}

std::optional<qint64> ORVCAccountingScheduleSet::validatedNumberOfPosts(const std::optional<qint64>& posts)
{
    // Turns 1200 into 999. An absent number passes through as no end, and numbers below 0 are left
    // for setNumberOfPosts to refuse.
    if (posts && *posts > MaximumNumberOfPosts)
        return MaximumNumberOfPosts;
    return posts;
}

bool ORVCAccountingScheduleSet::setNumberOfPosts(const std::optional<qint64>& posts, orv::Error* error)
{
    // Checked before anything is changed, so a refused number leaves the total and the schedules'
    // counts as they were.
    if (posts && *posts < 0)
        return orv::setError(error,
                             orvcScheduleError(ORVCAccountingScheduleErrorInvalidNumberOfPosts,
                                               QStringLiteral("The number of posts cannot be negative."),
                                               QStringLiteral("Enter a number of posts from 0 to %1.").arg(MaximumNumberOfPosts)));
    if (posts == m_numberOfPosts)
        return true;
    m_numberOfPosts = posts;
    // markForDeletion has emptied the list, so there is nothing left to spread the number over.
    if (!m_markedForDeletion)
        distributePostsToSchedules();
    return true;
}

std::optional<orv::Date> ORVCAccountingScheduleSet::firstUnprocessedEventDate() const
{
    // The set keeps no copy of this date: it is read from and written to the recurring
    // transaction, and is absent without one.
    return m_recurringTransaction ? m_recurringTransaction->firstUnprocessedEventDate() : std::nullopt;
}

bool ORVCAccountingScheduleSet::setFirstUnprocessedEventDate(const std::optional<orv::Date>& date, orv::Error* error)
{
    return m_recurringTransaction && m_recurringTransaction->setPFirstUnprocessedEventDate(date, error);
}

void ORVCAccountingScheduleSet::distributePostsToSchedules()
{
    if (m_schedules.isEmpty())
        return;
    orv::Error failure;
    // Only a changed count is stored: looking at a version (as every commit does) must not stamp
    // its schedules as modified.
    const auto store = [&](const ScheduleRef& schedule, const std::optional<qint64>& posts) {
        if (schedule->numberOfPosts() != posts && !schedule->setNumberOfPosts(posts, &failure))
            ORVFLog("Could not store the number of posts of a schedule: %1 %2", failure.domain(), failure.code());
    };
    if (!m_numberOfPosts || *m_numberOfPosts <= 0) {
        // With an absent total the schedules' own counts are cleared as well, so that no series
        // has an end, and there is no last post to date.
        for (const auto& schedule : m_schedules)
            store(schedule, std::nullopt);
        m_lastPostDate.reset();
        return;
    }
    // The creation order breaks ties between schedules due on one date, so a distribution is
    // the same every time.
    QList<ORVCAccountingPostDistributor> distributors;
    for (const auto& schedule : orderedSchedules())
        distributors.append(ORVCAccountingPostDistributor(schedule));
    std::optional<orv::Date> lastPost;
    // Hands out one post per round to the earliest next date. For a total of 3 with monthly
    // schedules A from 1 January and B from 15 January, the posts fall on 1 January (A), 15
    // January (B) and 1 February (A): A gets 2, B gets 1, and the last post is on 1 February.
    for (qint64 post = 0; post < *m_numberOfPosts; ++post) {
        ORVCAccountingPostDistributor* next = nullptr;
        // The strict comparison keeps the schedule created first when dates are equal. The pointer
        // refers into the list, so the list must not grow during the loop.
        for (auto& distributor : distributors)
            if (distributor.nextDate() && (!next || *distributor.nextDate() < *next->nextDate()))
                next = &distributor;
        // Two schedules that do not step take one post each, so a total of 5 stops here after 2.
        // The stored counts then add up to 2.
        if (!next)
            break; // no schedule has a further date
        // Must be read before distributeOnePost, which moves the distributor on to its following
        // date.
        lastPost = next->nextDate();
        next->distributeOnePost();
    }
    m_lastPostDate = lastPost;
    // A schedule that was never due is stored with 0 rather than left absent, because an absent
    // count would mean a series without end.
    for (const auto& distributor : distributors)
        store(distributor.schedule(), distributor.numDistributedPosts());
}

ORVCAccountingScheduleSet::ScheduleRef ORVCAccountingScheduleSet::addSchedule(orv::Error* error)
{
    const auto extension = m_accountingContext ? templateContextExtension(*m_accountingContext) : nullptr;
    if (!extension) {
        orv::setError(error, scheduleSetNoContext());
        return nullptr;
    }
    auto schedule = ORVCAccountingScheduleVersions(*extension).insertNewScheduledTemplateSelector(m_account, m_effectiveDateStart, error);
    if (!schedule)
        return nullptr;
    // The links are made before the schedule is observed and listed, so one that could not be
    // linked never takes part in a distribution.
    if (!schedule->setTransactionTemplate(m_transactionTemplate, error)
        || !orvcSetScheduleRecurringTransaction(schedule, m_recurringTransaction, error)
        || !schedule->setEffectiveDateStart(m_effectiveDateStart, error))
        return nullptr;
    observe(schedule);
    m_schedules.append(schedule);
    m_insertedSchedules.append(schedule);
    // The total stays the same, so the new schedule takes its posts out of the others' share.
    distributePostsToSchedules();
    return schedule;
}

bool ORVCAccountingScheduleSet::deleteSchedule(const ScheduleRef& schedule, orv::Error* error)
{
    const auto extension = m_accountingContext ? templateContextExtension(*m_accountingContext) : nullptr;
    if (!extension)
        return orv::setError(error, scheduleSetNoContext());
    return extension->deleteTemplateSelector(schedule, true, error);
}

bool ORVCAccountingScheduleSet::removeSchedule(const ScheduleRef& schedule, orv::Error* error)
{
    // A null schedule, or one that is not in this set, counts as already removed.
    if (!schedule || !m_schedules.contains(schedule))
        return true;
    stopObserving(schedule);
    if (!orvcSetScheduleRecurringTransaction(schedule, nullptr, error))
        return false;
    // A schedule added since the check-out just disappears from the inserted ones; for one that
    // existed before, the ID is recorded, and it is read here while the schedule has not been
    // deleted yet.
    if (m_insertedSchedules.contains(schedule))
        m_insertedSchedules.removeAll(schedule);
    else
        m_deletedScheduleIDs.append(schedule->uniqueID());
    // The schedule leaves the set even if its deletion then fails. Its posts go to the remaining
    // schedules either way, and the result reports the failure.
    m_schedules.removeAll(schedule);
    const bool deleted = deleteSchedule(schedule, error);
    distributePostsToSchedules();
    return deleted;
}

void ORVCAccountingScheduleSet::markForDeletion()
{
    m_markedForDeletion = true;
    for (const auto& schedule : m_schedules) {
        stopObserving(schedule);
        // A fresh error for each schedule: a failure is logged and the loop goes on, so one
        // schedule that cannot be deleted does not keep the others attached.
        orv::Error failure;
        if (!orvcSetScheduleRecurringTransaction(schedule, nullptr, &failure) || !deleteSchedule(schedule, &failure))
            _ORVFDebugLog("Error marking schedule set for deletion: %1", failure.debugDescription());
    }
    // Clearing the list also keeps the destructor from removing the observers a second time.
    m_numberOfPosts.reset();
    m_schedules.clear();
}

bool ORVCAccountingScheduleSet::discardFromContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)
{
    ORVFSoftAssert(context == m_accountingContext, "Wrong context!");
    const auto extension = context ? templateContextExtension(*context) : nullptr;
    bool succeeded = true;
    for (const auto& schedule : m_schedules) {
        stopObserving(schedule);
        orv::Error failure;
        // Detaching is tried for each schedule, even after a failure. Deletion is tried only while
        // all has gone well, so if the second of three fails to delete, the third is detached but
        // stays in the store.
        bool done = orvcSetScheduleRecurringTransaction(schedule, nullptr, &failure);
        if (done && succeeded)
            done = extension && extension->deleteTemplateSelector(schedule, true, &failure);
        // Only the first failure is reported, and an error the caller already holds is not
        // overwritten.
        if (!done && succeeded) {
            succeeded = false;
            if (error && error->isNull())
                *error = failure;
        }
    }
    m_schedules.clear();
    // The recurring transaction may carry schedules of other versions, so it is deleted only once
    // none are left, and only if the set was marked as having made its own objects. A failure here
    // is logged and does not change the result.
    if (extension && m_recurringTransaction && !m_recurringTransaction->isDeleted()
        && m_recurringTransaction->scheduledTemplateSelectors().isEmpty() && m_deleteTransactionTemplateOnDiscard) {
        if (!extension->deleteRecurringTransaction(m_recurringTransaction, false))
            ORVFLog("Could not delete an emptied recurring transaction");
    }
    return succeeded;
}

bool ORVCAccountingScheduleSet::isFunctionallyEquivalentToScheduleSet(const ORVCAccountingScheduleSet* other) const
{
    // A set without a template is equivalent to none, not even to another set without one.
    // Effective dates are not compared.
    if (!other || other->m_schedules.size() != m_schedules.size() || !m_transactionTemplate || !other->m_transactionTemplate
        || !m_transactionTemplate->isFunctionallyEquivalentToTransactionTemplate(*other->m_transactionTemplate))
        return false;
    // A matched schedule is taken out, so each one needs a partner of its own: with A and A
    // against A and B, the second A finds no match and the sets differ.
    auto remaining = other->m_schedules;
    for (const auto& schedule : m_schedules) {
        QList<ScheduleRef> matches;
        for (const auto& candidate : remaining)
            if (orvcIsFunctionallyEquivalentSchedule(*schedule, *candidate))
                matches.append(candidate);
        if (matches.isEmpty())
            return false;
        ORVFSoftAssert(matches.size() == 1, "Unexpected number of matches");
        remaining.removeOne(matches.first());
    }
    return remaining.isEmpty();
}

QString ORVCAccountingScheduleSet::description() const
{
    const auto text = [](const std::optional<orv::Date>& date) {
        return date ? date->toQDateTime().date().toString(Qt::ISODate) : QStringLiteral("(none)");
    };
    QStringList parts;
    for (const auto& schedule : orderedSchedules())
        parts.append(orvcScheduleDescription(*schedule));
    // The three texts are passed in one call because arg then fills all places in a single pass;
    // with chained calls, a percent sign and digit inside a text could be taken for a place
    // marker.
    return QStringLiteral("\nEffective %1 - %2:\n%3")
        .arg(text(m_effectiveDateStart), text(m_effectiveDateEnd), parts.join(QStringLiteral("\nAND ")));
}
