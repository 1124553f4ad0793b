#include "Dashboards/Presenters/ORVAdvisor.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace {

const QString lastIgnoreDateKey = QStringLiteral("lastIgnoreDate");
const QString lastEventDateKey = QStringLiteral("lastEventDate");

// Whether now lies in [date, date + days) in the current calendar.
bool advisorWithinDays(const std::optional<orv::Date>& date, qint64 days, const orv::Date& now)
{
    if (!date || *date > now)
        return false;
    const auto end = orvfDateByAddingInterval(orv::Calendar(), days, orv::CalendarUnitDay, *date);
    return end && now < *end;
}

std::optional<orv::Date> advisorDateValue(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QDateTime)
        return std::nullopt;
    const QDateTime dateTime = value.toDateTime();
    if (!dateTime.isValid())
        return std::nullopt;
    return orv::Date::fromQDateTime(dateTime);
}

QVariantMap advisorMapValue(const QVariant& value)
{
    return value.metaType().id() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// A stable sort by priority, highest first, then by the rank each result's key has in `order`.
template <typename Key>
ORVAdvisorResultList advisorOrdered(const ORVAdvisorResultList& results, const QList<Key>& order,
                                    const std::function<Key(const ORVAdvisorRecommendationResult&)>& keyOf)
{
    ORVAdvisorResultList ordered = results;
    const auto rank = [&](const ORVAdvisorRecommendationResult& result) {
        const qsizetype index = order.indexOf(keyOf(result));
        return index < 0 ? order.size() : index;
    };
    std::stable_sort(ordered.begin(), ordered.end(), [&](const auto& a, const auto& b) {
        const int byPriority = a->compare(b.get());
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
    if (!other || priority > other->priority)
        return 1;
    return priority < other->priority ? -1 : 0;
}

bool ORVAdvisorRecommendationResult::isEqual(const ORVAdvisorRecommendationResult& other) const
{
    if (!recommendation || !other.recommendation)
        return recommendation == other.recommendation;
    return recommendation->identifier == other.recommendation->identifier;
}

// ---- Recommendations ----

ORVAdvisorCondition ORVAdvisorRecommendation::conditionNamed(const QString& name)
{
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
    const auto owner = activity.lock();
    const auto ownerTrack = owner ? owner->track.lock() : nullptr;
    return ownerTrack ? ownerTrack->advisor.lock() : nullptr;
}

bool ORVAdvisorRecommendation::isDefaultRecommendation() const
{
    const auto owner = activity.lock();
    const auto ownerTrack = owner ? owner->track.lock() : nullptr;
    return ownerTrack && ownerTrack->defaultRecommendation.lock().get() == this;
}

orv::Date ORVAdvisorRecommendation::now() const
{
    const auto owner = advisor();
    return owner ? owner->now() : orv::Date::now();
}

bool ORVAdvisorRecommendation::ignoring() const
{
    return advisorWithinDays(lastIgnoreDate, ignoreFrequency.value_or(7), now());
}

bool ORVAdvisorRecommendation::waiting() const
{
    return eventFrequency && advisorWithinDays(lastEventDate, *eventFrequency, now());
}

void ORVAdvisorRecommendation::ignore()
{
    lastIgnoreDate = now();
}

void ORVAdvisorRecommendation::encodeAdvisorToState(QVariantMap& state) const
{
    if (lastIgnoreDate)
        state.insert(lastIgnoreDateKey, lastIgnoreDate->toQDateTime());
    if (lastEventDate)
        state.insert(lastEventDateKey, lastEventDate->toQDateTime());
}

void ORVAdvisorRecommendation::restoreAdvisorFromState(const QVariantMap& state)
{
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
    for (auto entry = state.cbegin(); entry != state.cend(); ++entry)
        if (const auto recommendation = recommendationForID(entry.key()))
            recommendation->restoreAdvisorFromState(advisorMapValue(entry.value()));
}

void ORVAdvisorActivity::removeAdvisorState()
{
    for (const auto& recommendation : recommendations)
        recommendation->removeAdvisorState();
}

ORVAdvisorResultList ORVAdvisorActivity::orderedResults(const ORVAdvisorResultList& results,
                                                        const QList<ORVAdvisorRecommendationRef>& recommendations)
{
    return advisorOrdered<ORVAdvisorRecommendationRef>(results, recommendations,
                                                       [](const ORVAdvisorRecommendationResult& result) { return result.recommendation; });
}

// ---- Tracks ----

std::optional<orv::Date> ORVAdvisorTrack::lastEventDate() const
{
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
        if (const auto activity = activityForID(entry.key()))
            activity->restoreAdvisorFromState(advisorMapValue(entry.value()));
}

void ORVAdvisorTrack::removeAdvisorState()
{
    for (const auto& activity : activities)
        activity->removeAdvisorState();
}

ORVAdvisorResultList ORVAdvisorTrack::orderedResults(const ORVAdvisorResultList& results, const QList<ORVAdvisorActivityRef>& activities)
{
    return advisorOrdered<ORVAdvisorActivityRef>(results, activities, [](const ORVAdvisorRecommendationResult& result) {
        return result.recommendation ? result.recommendation->activity.lock() : nullptr;
    });
}

// ---- The advisor ----

std::shared_ptr<ORVAdvisor> ORVAdvisor::makeWithTracks(const QList<ORVAdvisorTrackRef>& tracks)
{
    auto made = std::make_shared<ORVAdvisor>();
    made->m_tracks = tracks;
    for (const auto& track : tracks)
        track->advisor = made;
    return made;
}

QVariantMap ORVAdvisor::encodedAdvisorState() const
{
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
        if (const auto track = trackForID(entry.key()))
            track->restoreAdvisorFromState(advisorMapValue(entry.value()));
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
