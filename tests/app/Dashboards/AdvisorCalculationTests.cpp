// The advisor's calculation on a calculation queue of the document: which recommendations are
// tested, what is kept of their results and in which order the tracks hand them on.
#include "app/Dashboards/AdvisorTestBook.h"

#include "Dashboards/Presenters/ORVAdvisorTrackBuilder.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"

#include <QSemaphore>

namespace advisortest {
namespace {

// Builds an advisor from the small track document below, runs its calculation on a real queue and
// compares the listed results as "identifier=priority" strings. SetUp reads the tracks and ties
// the advisor to the fixture's clock and data source. calculate() starts a run and blocks until
// the completion has handed over its results. The last two tests use the queue directly, since one
// expects the completion before the call returns and the other expects none at all.
const char* calculationTracks = R"(<?xml version="1.0"?>
<tracks>
  <track id="spending" name="Spending">
    <activity id="reviews">
      <recommendation id="review" condition="recommendReviewSpending:progress:"/>
    </activity>
    <activity id="accounts">
      <recommendation id="add" condition="recommendAddSpendingAccounts:progress:"/>
      <recommendation id="post" condition="recommendAddNewTransaction:progress:"/>
    </activity>
  </track>
  <track id="expenses" name="Expenses" default-recommendation="expenses">
    <activity id="looks">
      <recommendation id="expenses" condition="recommendReviewExpenses:"/>
      <recommendation id="budget" condition="recommendReviewBudget:progress:"/>
    </activity>
  </track>
  <track id="empty" name="Empty"/>
</tracks>)";

class AdvisorCalculationTests : public Book {
protected:
    void SetUp() override
    {
        Book::SetUp();
        account(ORVCAccountClassChecking, "Checking");
        save();
        ORVAdvisorTrackBuilder reader;
        orv::Error error;
        const auto tracks = reader.readTracksFromData(calculationTracks, &error);
        ASSERT_TRUE(tracks) << error.debugDescription().toStdString();
        advisor = ORVAdvisor::makeWithTracks(*tracks);
        // The lambda reads now at each call, so a test that moves now changes what the same
        // advisor sees. It captures the fixture, which is why TearDown drops the advisor first.
        advisor->setClock([this] { return now; });
        advisor->setDelegate(dataSource);
        queue = document.accountingEngine()->makeNewCalculationQueue();
    }
    void TearDown() override
    {
        // Cancelling first keeps the wait short. Queue and advisor go before Book::TearDown
        // because the queue came from the document's accounting engine.
        queue->cancelAllOperations();
        queue->waitUntilAllOperationsAreFinished();
        queue = nullptr;
        advisor = nullptr;
        Book::TearDown();
    }

    // The identifiers of each track's results, with their priorities.
    QHash<QString, QStringList> calculate()
    {
        // Both objects are shared with the completion, so one that arrives after the timeout below
        // still writes to live memory and not to a finished stack frame.
        const auto done = std::make_shared<QSemaphore>();
        const auto answer = std::make_shared<ORVAdvisorResultsByTrack>();
        advisor->calculateRecommendationsOnQueue(queue, [done, answer](const ORVAdvisorResultsByTrack& results) {
            *answer = results;
            // Released only after the answer is stored, so the waiting side reads complete
            // results.
            done->release();
        });
        EXPECT_TRUE(done->tryAcquire(1, 120000));
        QHash<QString, QStringList> shown;
        for (auto entry = answer->cbegin(); entry != answer->cend(); ++entry) {
            QStringList row;
            for (const auto& result : entry.value())
                row.append(QStringLiteral("%1=%2").arg(result->recommendation->identifier).arg(result->priority));
            shown.insert(entry.key(), row);
        }
        return shown;
    }

    ORVAdvisorRef advisor;
    std::shared_ptr<ORVCAccountingOperationQueue> queue;
};

TEST_F(AdvisorCalculationTests, ResultsAboveZeroByPriorityAndTheDefaultAtAnyPriority)
{
    const auto shown = calculate();
    // A Checking account without transactions gives "post" 5 and "review" 3, so "post" comes first
    // although its activity is second in the file. "add" is left out because a spending account
    // exists.
    EXPECT_EQ(shown.value("spending"), (QStringList{"post=5", "review=3"}));
    // The default is listed at 0; the budget review without a budget is dropped.
    EXPECT_EQ(shown.value("expenses"), (QStringList{"expenses=0"}));
    // value() also returns an empty list for an absent key, so contains() is needed to show that a
    // track without activities still gets its entry.
    EXPECT_TRUE(shown.contains("empty"));
    EXPECT_TRUE(shown.value("empty").isEmpty());
}

TEST_F(AdvisorCalculationTests, IgnoredAndWaitingRecommendationsAreNotTestedUnlessDefault)
{
    advisor->trackForID("spending")->recommendationForID("post")->ignore();
    const auto waiting = advisor->trackForID("spending")->recommendationForID("review");
    // The frequency and the event just noted together make "review" wait; neither does so alone.
    waiting->eventFrequency = 30;
    waiting->noteEvent();
    advisor->trackForID("expenses")->recommendationForID("expenses")->ignore();
    const auto shown = calculate();
    EXPECT_TRUE(shown.value("spending").isEmpty());
    EXPECT_EQ(shown.value("expenses"), (QStringList{"expenses=0"}));

    // One second past seven days ends the ignoring of "post", while the frequency of 30 still
    // holds "review" back.
    now = now.addingTimeInterval(7 * day + 1);
    EXPECT_EQ(calculate().value("spending"), (QStringList{"post=5"}));
}

TEST_F(AdvisorCalculationTests, WithoutTracksOrActivitiesTheCompletionComesAtOnce)
{
    const auto empty = ORVAdvisor::makeWithTracks({});
    bool called = false;
    // Capturing locals by reference works here because the completion runs before the call
    // returns, which the check right after it relies on.
    empty->calculateRecommendationsOnQueue(queue, [&](const ORVAdvisorResultsByTrack& results) {
        called = true;
        EXPECT_TRUE(results.isEmpty());
    });
    EXPECT_TRUE(called);

    called = false;
    advisor->trackForID("empty")->calculateRecommendationsOnQueue(queue, [&](const ORVAdvisorResultList& results) {
        called = true;
        EXPECT_TRUE(results.isEmpty());
    });
    EXPECT_TRUE(called);
}

TEST_F(AdvisorCalculationTests, ACancelledTestAnswersNothingAndACancelledQueueNoCompletion)
{
    // The queue holds its operations back until released, then is cancelled whole.
    const auto gate = std::make_shared<QSemaphore>();
    queue->pauseQueueWithBlock([gate] { gate->acquire(); });
    bool completed = false;
    advisor->calculateRecommendationsOnQueue(queue, [&completed](const ORVAdvisorResultsByTrack&) { completed = true; });
    // Cancelled while the gate still holds the queue, so no test can have finished. The gate must
    // open before the wait, which would otherwise never end.
    queue->cancelAllOperations();
    gate->release();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_FALSE(completed);
}

} // namespace
} // namespace advisortest
