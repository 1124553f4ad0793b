/*
 * Decides which recommendations to show, from a tree of tracks, activities and recommendations. A
 * calculation runs down the tree and queues one test per eligible recommendation; the results come
 * back up through completions, sorted within each activity, merged and sorted again per track, and
 * finally keyed by track identifier. The same tree is walked to save and restore the dates on
 * which a recommendation was last ignored or had its event, as maps nested by identifier. Owners
 * hold their children strongly while children reach their owners through weak links, so somebody
 * must keep the advisor alive for as long as its clock and delegate are needed.
 */
#include "Dashboards/Presenters/ORVAdvisor.h"

#include "Dashboards/Presenters/ORVAdvisorRecommendationLayoutInfo.h"
#include "Dashboards/Presenters/ORVAdvisorTrackBuilder.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Progress/ORVMProgress.h"
#include "platform/Operation.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <mutex>

namespace {

const QString lastIgnoreDateKey = QStringLiteral("lastIgnoreDate");
const QString lastEventDateKey = QStringLiteral("lastEventDate");

// Whether now lies in [date, date + days) in the current calendar.
bool advisorWithinDays(const std::optional<orv::Date>& date, qint64 days, const orv::Date& now)
{
    // A date in the future counts as outside, so a clock set back ends the window instead of
    // stretching it. With 7 days from 1 March 10:00 the answer is true until just before 8 March
    // 10:00 and false from that moment on.
    if (!date || *date > now)
        return false;
    const auto end = orvfDateByAddingInterval(orv::Calendar(), days, orv::CalendarUnitDay, *date);
    return end && now < *end;
}

std::optional<orv::Date> advisorDateValue(const QVariant& value)
{
    // The exact type is required: a string that could be converted to a date is refused, and so is
    // the invalid variant of a missing key.
    if (value.metaType().id() != QMetaType::QDateTime)
        return std::nullopt;
    const QDateTime dateTime = value.toDateTime();
    if (!dateTime.isValid())
        return std::nullopt;
    return orv::Date::fromQDateTime(dateTime);
}

bool advisorIsMap(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QVariantMap;
}

// A stable sort by priority, highest first, then by the rank each result's key has in `order`.
template <typename Key>
ORVAdvisorResultList advisorOrdered(const ORVAdvisorResultList& results, const QList<Key>& order,
                                    const std::function<Key(const ORVAdvisorRecommendationResult&)>& keyOf)
{
    ORVAdvisorResultList ordered = results;
    const auto rank = [&](const ORVAdvisorRecommendationResult& result) {
        // A key missing from the order ranks after all the listed ones. With order A, B, C and
        // results B (5), A (5), C (9), the outcome is C, A, B: priority decides first, and the
        // rank only settles the tie between A and B.
        const qsizetype index = order.indexOf(keyOf(result));
        return index < 0 ? order.size() : index;
    };
    std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
        const int byPriority = a->compare(b.get());
        // compare() is positive when the first has the higher priority, and that one has to sort
        // to the front, hence the greater-than.
        if (byPriority != 0)
            return byPriority > 0;
        return rank(*a) < rank(*b);
    });
    return ordered;
}

} // namespace

// ---- Results ----

ORVAdvisorRecommendationResult::Ref
ORVAdvisorRecommendationResult::resultWithRecommendation(const ORVAdvisorRecommendationRef& recommendation, qint64 priority,
                                                         const QVariantMap& properties)
{
    auto made = std::make_shared<ORVAdvisorRecommendationResult>();
    made->recommendation = recommendation;
    made->priority = priority;
    made->properties = properties;
    return made;
}

int ORVAdvisorRecommendationResult::compare(const ORVAdvisorRecommendationResult* other) const
{
    // Any result ranks above a null one.
    if (!other || priority > other->priority)
        return 1;
    return priority < other->priority ? -1 : 0;
}

bool ORVAdvisorRecommendationResult::isEqual(const ORVAdvisorRecommendationResult& other) const
{
    // Priority and properties play no part: two results are equal when they have the same dynamic
    // type and their recommendations share an identifier. Without a recommendation on one side,
    // they are equal only if the other side has none either.
    if (typeid(*this) != typeid(other))
        return false;
    if (!recommendation || !other.recommendation)
        return recommendation == other.recommendation;
    return recommendation->identifier == other.recommendation->identifier;
}

size_t ORVAdvisorRecommendationResult::hash() const
{
    // Built from the identifier alone, which equal results share, so that equal results also hash
    // alike. Adding the priority here would break that.
    return qHash(recommendation ? recommendation->identifier : QString());
}

QString ORVAdvisorRecommendationResult::description() const
{
    return QStringLiteral("<%1: %2, identifier: %3, priority: %4>")
        .arg(className(), QStringLiteral("0x%1").arg(quintptr(this), 0, 16), recommendation ? recommendation->identifier : QString())
        .arg(priority);
}

QStringList ORVAdvisorRecommendationResult::spendingAccountIDs() const
{
    return properties.value(ORVAdvisorResultKeys::spendingAccounts).toStringList();
}

QList<std::shared_ptr<ORVCAccountingAccountBase>> ORVAdvisorRecommendationResult::spendingAccounts() const
{
    // The context is reached through the recommendation's owners and the advisor's delegate. A
    // break at any point of that chain, such as an advisor already released, gives an empty list.
    const auto owner = recommendation ? recommendation->advisor() : nullptr;
    const auto source = owner ? owner->delegate() : nullptr;
    const auto context = source ? source->accountingContextForAdvisor(*owner) : nullptr;
    if (!context)
        return {};
    // The IDs reported here are dropped, so a caller can't tell from the returned list which
    // accounts were not found.
    QStringList unresolved;
    return context->accountBasesForIDs(spendingAccountIDs(), &unresolved);
}

QVariant ORVAdvisorRecommendationResult::valueForKey(const QString& key) const
{
    if (key == QLatin1String("priority"))
        return priority;
    if (key == QLatin1String("properties"))
        return properties;
    if (key == QLatin1String("identifier"))
        return recommendation ? recommendation->identifier : QString();
    if (key == QLatin1String("image"))
        return QStringLiteral("assistant-new-document");
    return orv::KeyValueCoding::valueForKey(key);
}

// ---- Recommendations ----

ORVAdvisorCondition ORVAdvisorRecommendation::conditionNamed(const QString& name)
{
    // Names must match exactly, colons included. Reviewing expenses is accepted in two spellings,
    // with and without the progress argument; an unknown name gives None rather than an error.
    static const QHash<QString, ORVAdvisorCondition> table = {
        {QStringLiteral("recommendAddSpendingAccounts:progress:"), ORVAdvisorCondition::AddSpendingAccounts},
        {QStringLiteral("recommendAddNewTransaction:progress:"), ORVAdvisorCondition::AddNewTransaction},
        {QStringLiteral("recommendCategorizeTransactions:progress:"), ORVAdvisorCondition::CategorizeTransactions},
        {QStringLiteral("recommendReviewSpending:progress:"), ORVAdvisorCondition::ReviewSpending},
        {QStringLiteral("recommendAddBudget:progress:"), ORVAdvisorCondition::AddBudget},
        {QStringLiteral("recommendReviewBudget:progress:"), ORVAdvisorCondition::ReviewBudget},
        {QStringLiteral("recommendReviewExpenses:"), ORVAdvisorCondition::ReviewExpenses},
        {QStringLiteral("recommendReviewExpenses:progress:"), ORVAdvisorCondition::ReviewExpenses},
    };
    return table.value(name, ORVAdvisorCondition::None);
}

std::shared_ptr<ORVAdvisor> ORVAdvisorRecommendation::advisor() const
{
    // Each step up is a weak link, so the result is null for a recommendation outside a tree or
    // one whose activity, track or advisor is gone.
    const auto owner = activity.lock();
    const auto ownerTrack = owner ? owner->track.lock() : nullptr;
    return ownerTrack ? ownerTrack->advisor.lock() : nullptr;
}

bool ORVAdvisorRecommendation::isDefaultRecommendation() const
{
    const auto owner = activity.lock();
    const auto ownerTrack = owner ? owner->track.lock() : nullptr;
    // Compares the object itself, not the identifier. The calculation treats the track's default
    // specially: it is tested even when not ready, and its result is kept even at priority zero or
    // below.
    return ownerTrack && ownerTrack->defaultRecommendation.lock().get() == this;
}

orv::Date ORVAdvisorRecommendation::now() const
{
    const auto owner = advisor();
    // The advisor's clock governs all the date windows; the system clock serves only a
    // recommendation that has no advisor.
    return owner ? owner->now() : orv::Date::now();
}

bool ORVAdvisorRecommendation::ignoring() const
{
    // An ignored recommendation stays ignored for 7 days unless it sets its own frequency.
    return advisorWithinDays(lastIgnoreDate, ignoreFrequency.value_or(7), now());
}

bool ORVAdvisorRecommendation::waiting() const
{
    // Without an event frequency a recommendation never waits, whatever its last event date.
    return eventFrequency && advisorWithinDays(lastEventDate, *eventFrequency, now());
}

void ORVAdvisorRecommendation::ignore()
{
    // Changes only the date in memory; it reaches the saved state the next time the advisor is
    // encoded.
    lastIgnoreDate = now();
}

void ORVAdvisorRecommendation::noteEvent()
{
    lastEventDate = now();
}

void ORVAdvisorRecommendation::encodeAdvisorToState(QVariantMap& state) const
{
    // A missing date writes no key, so an untouched recommendation leaves the map empty and the
    // levels above can leave it out.
    if (lastIgnoreDate)
        state.insert(lastIgnoreDateKey, lastIgnoreDate->toQDateTime());
    if (lastEventDate)
        state.insert(lastEventDateKey, lastEventDate->toQDateTime());
}

void ORVAdvisorRecommendation::restoreAdvisorFromState(const QVariantMap& state)
{
    // Both dates are overwritten, so a key absent from the state clears its date.
    lastIgnoreDate = advisorDateValue(state.value(lastIgnoreDateKey));
    lastEventDate = advisorDateValue(state.value(lastEventDateKey));
}

void ORVAdvisorRecommendation::removeAdvisorState()
{
    lastIgnoreDate.reset();
    lastEventDate.reset();
}

// ---- Activities ----

ORVAdvisorRecommendationRef ORVAdvisorActivity::recommendationForID(const QString& identifier) const
{
    // The first match wins, so a second recommendation with the same identifier would be out of
    // reach for lookups and restoring.
    for (const auto& recommendation : recommendations)
        if (recommendation->identifier == identifier)
            return recommendation;
    return nullptr;
}

void ORVAdvisorActivity::encodeAdvisorToState(QVariantMap& state) const
{
    for (const auto& recommendation : recommendations) {
        QVariantMap recommendationState;
        recommendation->encodeAdvisorToState(recommendationState);
        if (!recommendationState.isEmpty())
            state.insert(recommendation->identifier, recommendationState);
    }
}

void ORVAdvisorActivity::restoreAdvisorFromState(const QVariantMap& state)
{
    // Goes by the saved entries, not by the recommendations. Identifiers no longer in the tree and
    // values that aren't maps are skipped, and a recommendation without an entry keeps the dates
    // it has; removeAdvisorState() is what clears those.
    for (auto entry = state.cbegin(); entry != state.cend(); ++entry)
        if (const auto recommendation = recommendationForID(entry.key()); recommendation && advisorIsMap(entry.value()))
            recommendation->restoreAdvisorFromState(entry.value().toMap());
}

void ORVAdvisorActivity::removeAdvisorState()
{
    for (const auto& recommendation : recommendations)
        recommendation->removeAdvisorState();
}

ORVAdvisorResultList ORVAdvisorActivity::orderedResults(const ORVAdvisorResultList& results,
                                                        const QList<ORVAdvisorRecommendationRef>& recommendations)
{
    // The keys are compared as pointers, so a result must refer to the very object in the list to
    // get its place; otherwise it goes behind the listed ones of equal priority.
    return advisorOrdered<ORVAdvisorRecommendationRef>(results, recommendations,
                                                       [](const ORVAdvisorRecommendationResult& result) { return result.recommendation; });
}

// ---- Tracks ----

std::optional<orv::Date> ORVAdvisorTrack::lastEventDate() const
{
    // The latest event over all the track's recommendations, or nothing when none has had one.
    std::optional<orv::Date> latest;
    for (const auto& activity : activities)
        for (const auto& recommendation : activity->recommendations)
            if (recommendation->lastEventDate && (!latest || *recommendation->lastEventDate > *latest))
                latest = recommendation->lastEventDate;
    return latest;
}

ORVAdvisorActivityRef ORVAdvisorTrack::activityForID(const QString& identifier) const
{
    for (const auto& activity : activities)
        if (activity->identifier == identifier)
            return activity;
    return nullptr;
}

ORVAdvisorRecommendationRef ORVAdvisorTrack::recommendationForID(const QString& identifier) const
{
    // Searches the activities in order, so an identifier used in two activities finds the one in
    // the earlier activity.
    for (const auto& activity : activities)
        if (const auto found = activity->recommendationForID(identifier))
            return found;
    return nullptr;
}

void ORVAdvisorTrack::encodeAdvisorToState(QVariantMap& state) const
{
    for (const auto& activity : activities) {
        QVariantMap activityState;
        activity->encodeAdvisorToState(activityState);
        if (!activityState.isEmpty())
            state.insert(activity->identifier, activityState);
    }
}

void ORVAdvisorTrack::restoreAdvisorFromState(const QVariantMap& state)
{
    for (auto entry = state.cbegin(); entry != state.cend(); ++entry)
        if (const auto activity = activityForID(entry.key()); activity && advisorIsMap(entry.value()))
            activity->restoreAdvisorFromState(entry.value().toMap());
}

void ORVAdvisorTrack::removeAdvisorState()
{
    for (const auto& activity : activities)
        activity->removeAdvisorState();
}

ORVAdvisorResultList ORVAdvisorTrack::orderedResults(const ORVAdvisorResultList& results, const QList<ORVAdvisorActivityRef>& activities)
{
    // Results of one activity have the same rank, and the stable sort keeps them in the order
    // their activity gave. From a1 (5), a2 (3) and b1 (5) comes a1, b1, a2.
    return advisorOrdered<ORVAdvisorActivityRef>(results, activities, [](const ORVAdvisorRecommendationResult& result) {
        return result.recommendation ? result.recommendation->activity.lock() : nullptr;
    });
}

// ---- The advisor ----

std::shared_ptr<ORVAdvisor> ORVAdvisor::makeWithTracks(const QList<ORVAdvisorTrackRef>& tracks)
{
    auto made = std::make_shared<ORVAdvisor>();
    made->m_tracks = tracks;
    // A track has one link to an advisor, so giving it to a second advisor redirects its clock and
    // delegate lookups there.
    for (const auto& track : tracks)
        track->advisor = made;
    return made;
}

QVariantMap ORVAdvisor::encodedAdvisorState() const
{
    // The shape is track identifier, activity identifier, recommendation identifier, then the
    // dates. Branches without a date are left out, so an advisor nobody has used encodes to an
    // empty map.
    QVariantMap state;
    for (const auto& track : m_tracks) {
        QVariantMap trackState;
        track->encodeAdvisorToState(trackState);
        if (!trackState.isEmpty())
            state.insert(track->identifier, trackState);
    }
    return state;
}

void ORVAdvisor::restoreAdvisorFromState(const QVariantMap& state)
{
    for (auto entry = state.cbegin(); entry != state.cend(); ++entry)
        if (const auto track = trackForID(entry.key()); track && advisorIsMap(entry.value()))
            track->restoreAdvisorFromState(entry.value().toMap());
}

void ORVAdvisor::removeAdvisorState()
{
    for (const auto& track : m_tracks)
        track->removeAdvisorState();
}

ORVAdvisorTrackRef ORVAdvisor::trackForID(const QString& identifier) const
{
    for (const auto& track : m_tracks)
        if (track->identifier == identifier)
            return track;
    return nullptr;
}

QList<ORVAdvisorRecommendationRef> ORVAdvisor::waitingRecommendations() const
{
    QList<ORVAdvisorRecommendationRef> waiting;
    for (const auto& track : m_tracks)
        for (const auto& activity : track->activities)
            for (const auto& recommendation : activity->recommendations)
                if (recommendation->waiting())
                    waiting.append(recommendation);
    return waiting;
}

std::shared_ptr<ORVAdvisor> ORVAdvisor::makeWithRecommendationsAtPath(const QString& recommendationsPath, const QString& tracksPath)
{
    // Must come before the recommendations file is parsed, because the parser makes its elements
    // through the registered builders.
    ORVAdvisorRecommendationLayoutInfoBuilder::registerBuilders();
    orv::Error error;
    ORVAdvisorTrackBuilder reader;
    const std::optional<QList<ORVAdvisorTrackRef>> tracks = reader.readTracksAtPath(tracksPath, &error);
    // A failed read still yields an advisor, only one without tracks; m_hasTracks tells that case
    // from a file that lists none.
    auto made = makeWithTracks(tracks.value_or(QList<ORVAdvisorTrackRef>()));
    made->m_hasTracks = tracks.has_value();
    if (tracks) {
        ORVCLayoutXMLBuilder layouts;
        std::optional<QHash<QString, QVariant>> parsed = layouts.parseContentsOfFile(recommendationsPath, &error);
        // What was keyed before a failure is dropped with it: a half-read file gives no layouts.
        if (parsed && error.isNull())
            made->m_recommendations = std::move(parsed);
    }
    if (!error.isNull())
        _ORVFDebugLog(QStringLiteral("Error loading advisor: %1"), error.debugDescription());
    return made;
}

std::shared_ptr<ORVAdvisorRecommendationLayoutInfo> ORVAdvisor::layoutInfoForRecommendationID(const QString& identifier) const
{
    if (!m_recommendations)
        return nullptr;
    // An unknown identifier and an object of another type both end as null. The caller gets a
    // copy, not the stored object.
    const auto info =
        std::dynamic_pointer_cast<ORVAdvisorRecommendationLayoutInfo>(orv::objectFromVariant(m_recommendations->value(identifier)));
    return info ? info->copy() : nullptr;
}

// ---- The calculation ----

namespace {

// A test's operation: cancelling it cancels the progress object the test polls.
class AdvisorRecommendationOperation : public orv::BlockOperation {
public:
    AdvisorRecommendationOperation(std::function<void()> block, std::shared_ptr<ORVMProgress> progress)
        : orv::BlockOperation(std::move(block)), m_progress(std::move(progress))
    {
    }
    // The progress object is shared with the block, so the cancellation also reaches a test that
    // is already running, provided the test looks at it.
    void cancel() override
    {
        orv::BlockOperation::cancel();
        m_progress->cancel();
    }

private:
    std::shared_ptr<ORVMProgress> m_progress;
};

// The results of one activity's tests, appended to from operations running at the same time.
struct AdvisorCollectedResults {
    std::mutex mutex;
    ORVAdvisorResultList results;
};

} // namespace

void ORVAdvisorActivity::calculateRecommendationsOnQueue(const std::shared_ptr<ORVCAccountingOperationQueue>& queue, Completion completion)
{
    // The list is copied so that the final ordering uses the same recommendations that were
    // tested, even if the activity's list changes meanwhile.
    const QList<ORVAdvisorRecommendationRef> snapshot = recommendations;
    const auto collected = std::make_shared<AdvisorCollectedResults>();
    const std::shared_ptr<ORVCAccountingContext> context = queue->context();
    for (const ORVAdvisorRecommendationRef& recommendation : snapshot) {
        const bool isDefault = recommendation->isDefaultRecommendation();
        if (!isDefault && !recommendation->ready())
            continue;
        const auto progress = ORVMProgress::create(-1);
        queue->addOperation(std::make_shared<AdvisorRecommendationOperation>(
            [recommendation, context, progress, collected, isDefault] {
                const auto result = context ? recommendation->performInContext(*context, progress.get()) : nullptr;
                // A priority of zero or less means there is nothing to recommend, except for the
                // track's default.
                if (!result || (result->priority <= 0 && !isDefault))
                    return;
                const std::lock_guard lock(collected->mutex);
                collected->results.append(result);
            },
            progress));
    }
    // The block is queued even when no test was, so each activity completes and the track's count
    // can reach zero. Tests append in the order they finish; sorting against the snapshot makes
    // the outcome independent of that.
    queue->pauseQueueWithBlock([collected, snapshot, completion = std::move(completion)] {
        ORVAdvisorResultList results;
        {
            const std::lock_guard lock(collected->mutex);
            results = collected->results;
        }
        completion(orderedResults(results, snapshot));
    });
}

void ORVAdvisorTrack::calculateRecommendationsOnQueue(const std::shared_ptr<ORVCAccountingOperationQueue>& queue, Completion completion)
{
    const QList<ORVAdvisorActivityRef> snapshot = activities;
    if (snapshot.isEmpty()) {
        completion({});
        return;
    }
    // Touched from the activities' barriers, which run one after another; the lock only matters
    // for a track whose activities complete on the calling thread.
    struct Pending {
        std::mutex mutex;
        ORVAdvisorResultList results;
        qsizetype remaining = 0;
    };
    const auto pending = std::make_shared<Pending>();
    // The full count is set before the first activity starts. Counting up inside the loop would
    // let a quick activity bring it to zero while others were still to come.
    pending->remaining = snapshot.size();
    for (const ORVAdvisorActivityRef& activity : snapshot)
        activity->calculateRecommendationsOnQueue(queue, [pending, snapshot, completion](const ORVAdvisorResultList& results) {
            std::unique_lock lock(pending->mutex);
            pending->results.append(results);
            if (--pending->remaining != 0)
                return;
            const ORVAdvisorResultList all = pending->results;
            // The lock is released first so that the completion doesn't run with the mutex held.
            // With three activities the count goes 3, 2, 1, 0, and only the third caller gets this
            // far.
            lock.unlock();
            completion(orderedResults(all, snapshot));
        });
}

void ORVAdvisor::calculateRecommendationsOnQueue(const std::shared_ptr<ORVCAccountingOperationQueue>& queue, Completion completion)
{
    // Completion is called once, on whichever thread finishes the last track: the queue's, or the
    // caller's own when there are no tracks or the last to finish is an empty one. It must not
    // assume the main thread.
    const QList<ORVAdvisorTrackRef> snapshot = m_tracks;
    if (snapshot.isEmpty()) {
        completion({});
        return;
    }
    // A track without activities completes on the calling thread, perhaps while an earlier
    // track's barrier runs on the queue.
    struct Pending {
        std::mutex mutex;
        ORVAdvisorResultsByTrack results;
        qsizetype remaining = 0;
    };
    const auto pending = std::make_shared<Pending>();
    pending->remaining = snapshot.size();
    for (const ORVAdvisorTrackRef& track : snapshot)
        track->calculateRecommendationsOnQueue(queue,
                                               [pending, identifier = track->identifier, completion](const ORVAdvisorResultList& results) {
                                                   std::unique_lock lock(pending->mutex);
                                                   // Keyed by identifier, so track identifiers must be
                                                   // unique: a repeated one would still be counted but
                                                   // would replace the earlier track's results. Tracks
                                                   // with no results are present with an empty list.
                                                   pending->results.insert(identifier, results);
                                                   if (--pending->remaining != 0)
                                                       return;
                                                   const ORVAdvisorResultsByTrack all = pending->results;
                                                   lock.unlock();
                                                   completion(all);
                                               });
}
