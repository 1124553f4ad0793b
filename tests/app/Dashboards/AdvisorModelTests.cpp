// The advisor's model: the states a recommendation passes through with a pinned clock, the stored
// answers, and the ordering of results.
#include "Dashboards/Presenters/ORVAdvisor.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Checks the advisor's in-memory model without a document or queue. makeTree() builds a small
// track by hand and pins the clock, so that ignoring and waiting depend only on the dates a test
// sets. State travels as nested dictionaries, from track to activity to recommendation, and is
// encoded from one tree and restored into another. The remaining tests cover the order and
// equality of results and the lookup of condition names.
const orv::Date pinnedNow = orv::Date::fromQDateTime(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));

// Keeps direct references to the parts so that tests need no lookups. It also keeps the advisor
// alive, which the track only refers to weakly and which holds the clock.
struct AdvisorTree {
    ORVAdvisorRef advisor;
    ORVAdvisorTrackRef track;
    QList<ORVAdvisorActivityRef> activities;
    QList<ORVAdvisorRecommendationRef> recommendations;
};

// One track "spending" of two activities "a1" and "a2", each with one recommendation "r1", "r2".
AdvisorTree makeTree()
{
    AdvisorTree tree;
    tree.track = std::make_shared<ORVAdvisorTrack>();
    tree.track->identifier = QStringLiteral("spending");
    for (int index = 1; index <= 2; ++index) {
        auto activity = std::make_shared<ORVAdvisorActivity>();
        activity->identifier = QStringLiteral("a%1").arg(index);
        activity->track = tree.track;
        auto recommendation = std::make_shared<ORVAdvisorRecommendation>();
        recommendation->identifier = QStringLiteral("r%1").arg(index);
        recommendation->activity = activity;
        activity->recommendations = {recommendation};
        tree.activities.append(activity);
        tree.recommendations.append(recommendation);
    }
    tree.track->activities = tree.activities;
    // The advisor is made once the track is complete, and the clock is set before any state is
    // asked for.
    tree.advisor = ORVAdvisor::makeWithTracks({tree.track});
    tree.advisor->setClock([] { return pinnedNow; });
    return tree;
}

constexpr double day = 24 * 60 * 60;

TEST(AdvisorModelTests, StatesFollowTheDatesAndThePinnedClock)
{
    auto tree = makeTree();
    ASSERT_EQ(tree.recommendations.size(), 2);
    const auto& recommendation = tree.recommendations.first();
    EXPECT_TRUE(recommendation->ready());

    // An ignore lasts seven days. Two days in, the recommendation is ignored and therefore not
    // ready.
    recommendation->lastIgnoreDate = pinnedNow.addingTimeInterval(-2 * day);
    EXPECT_TRUE(recommendation->ignoring());
    EXPECT_FALSE(recommendation->ready());

    // One second past the seven days it is ready again, although the date is still stored.
    recommendation->lastIgnoreDate = pinnedNow.addingTimeInterval(-(7 * day + 1));
    EXPECT_FALSE(recommendation->ignoring());
    EXPECT_TRUE(recommendation->ready());

    // An ignore date ahead of the clock has no effect, so such a date cannot silence a
    // recommendation.
    recommendation->lastIgnoreDate = pinnedNow.addingTimeInterval(day);
    EXPECT_FALSE(recommendation->ignoring());

    recommendation->lastIgnoreDate.reset();
    recommendation->lastEventDate = pinnedNow.addingTimeInterval(-day);
    // An event alone does not make a recommendation wait; it also needs a frequency, which is set
    // next.
    EXPECT_FALSE(recommendation->waiting());
    recommendation->eventFrequency = 30;
    EXPECT_TRUE(recommendation->waiting());
    EXPECT_EQ(tree.advisor->waitingRecommendations(), QList<ORVAdvisorRecommendationRef>{recommendation});
}

TEST(AdvisorModelTests, StateEncodesOnlyDatesAndRestoresKnownIdentifiers)
{
    auto tree = makeTree();
    // Without dates the whole state is empty; there are no nested empty entries for the track or
    // its activities.
    EXPECT_TRUE(tree.advisor->encodedAdvisorState().isEmpty());

    ASSERT_EQ(tree.recommendations.size(), 2);
    tree.recommendations.last()->ignore();
    const QVariantMap state = tree.advisor->encodedAdvisorState();
    const QVariantMap recommendationState = state.value("spending").toMap().value("a2").toMap().value("r2").toMap();
    // Only the date that was set is written, so an unset event date leaves no key behind. The date
    // comes from the pinned clock, which allows an exact comparison.
    ASSERT_EQ(recommendationState.keys(), QStringList{"lastIgnoreDate"});
    EXPECT_EQ(orv::Date::fromQDateTime(recommendationState.value("lastIgnoreDate").toDateTime()), pinnedNow);

    auto other = makeTree();
    other.advisor->restoreAdvisorFromState({});
    // The content is valid, but it sits under a track name the advisor does not have, so it is
    // ignored.
    other.advisor->restoreAdvisorFromState({{"unknown", state.value("spending")}});
    EXPECT_TRUE(other.advisor->encodedAdvisorState().isEmpty());

    QVariantMap stale = state;
    QVariantMap track = stale.value("spending").toMap();
    // Adds an activity the tree lacks beside the known "a2". Restoring must take "r2" and skip
    // "r9", so encoding again gives the state without the addition.
    track.insert("gone", QVariantMap{{"r9", recommendationState}});
    stale.insert("spending", track);
    other.advisor->restoreAdvisorFromState(stale);
    EXPECT_EQ(other.advisor->encodedAdvisorState(), state);

    other.advisor->removeAdvisorState();
    EXPECT_TRUE(other.advisor->encodedAdvisorState().isEmpty());
}

TEST(AdvisorModelTests, RestoringReadsOnlyDictionariesAndDates)
{
    auto tree = makeTree();
    ASSERT_EQ(tree.recommendations.size(), 2);
    const auto& recommendation = tree.recommendations.first();
    // Starting with a date makes a value left alone distinguishable from one that was cleared.
    recommendation->lastIgnoreDate = pinnedNow;
    // Anything but a dictionary under a track, activity or recommendation leaves the dates alone.
    for (const QVariantMap& state : {QVariantMap{{"spending", QStringLiteral("text")}}, QVariantMap{{"spending", QVariantMap{{"a1", 12}}}},
                                     QVariantMap{{"spending", QVariantMap{{"a1", QVariantMap{{"r1", QVariantList{}}}}}}}}) {
        tree.advisor->restoreAdvisorFromState(state);
        EXPECT_EQ(recommendation->lastIgnoreDate, pinnedNow);
    }
    // A dictionary whose dates are not dates clears them.
    tree.advisor->restoreAdvisorFromState(
        {{"spending", QVariantMap{{"a1", QVariantMap{{"r1", QVariantMap{{"lastIgnoreDate", QStringLiteral("yesterday")}}}}}}}});
    EXPECT_FALSE(recommendation->lastIgnoreDate);
}

TEST(AdvisorModelTests, ResultsOrderByPriorityThenActivityOrder)
{
    auto tree = makeTree();
    ASSERT_EQ(tree.recommendations.size(), 2);
    const auto first = ORVAdvisorRecommendationResult::resultWithRecommendation(tree.recommendations.at(0), 3);
    const auto second = ORVAdvisorRecommendationResult::resultWithRecommendation(tree.recommendations.at(1), 5);
    // Priority 5 comes before 3 whichever way the results are passed in.
    EXPECT_EQ(ORVAdvisorTrack::orderedResults({first, second}, tree.activities), (ORVAdvisorResultList{second, first}));
    EXPECT_EQ(ORVAdvisorTrack::orderedResults({second, first}, tree.activities), (ORVAdvisorResultList{second, first}));

    // With equal priorities the order of the activities decides, "a1" before "a2". The input is
    // reversed so that merely keeping its order would fail.
    second->priority = 3;
    EXPECT_EQ(ORVAdvisorTrack::orderedResults({second, first}, tree.activities), (ORVAdvisorResultList{first, second}));
    EXPECT_EQ(first->compare(nullptr), 1);
    // compare() looks at the priority only, so 0 does not mean that two results are equal.
    EXPECT_EQ(first->compare(second.get()), 0);
    EXPECT_FALSE(first->isEqual(*second));
    const auto again = ORVAdvisorRecommendationResult::resultWithRecommendation(tree.recommendations.at(0), 1);
    // Equality and hash follow the recommendation and disregard the priority: 3 and 1 for "r1"
    // count as the same result. Code that stores results in a set or hash would therefore keep
    // just one of them.
    EXPECT_TRUE(first->isEqual(*again));
    EXPECT_EQ(first->hash(), again->hash());
    EXPECT_TRUE(first->description().contains("identifier: r1, priority: 3>")) << first->description().toStdString();
}

TEST(AdvisorModelTests, ConditionNamesResolveThroughTheFixedTable)
{
    EXPECT_EQ(ORVAdvisorRecommendation::conditionNamed("recommendReviewBudget:progress:"), ORVAdvisorCondition::ReviewBudget);
    EXPECT_EQ(ORVAdvisorRecommendation::conditionNamed("recommendReviewExpenses:"), ORVAdvisorCondition::ReviewExpenses);
    // A name outside the table gives None and is not looked up anywhere else, so a tracks file can
    // only choose among the known conditions.
    EXPECT_EQ(ORVAdvisorRecommendation::conditionNamed("deleteEverything:"), ORVAdvisorCondition::None);
}

} // namespace
