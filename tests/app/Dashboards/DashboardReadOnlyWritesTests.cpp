// Every write of the dashboards on a read-only document is refused in the write path's words,
// although the page also has a calculation environment that could write the engine, and nothing is
// stored.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"

#include "Dashboards/Presenters/ORVAdvisorSetupAssistant.h"
#include "Dashboards/Presenters/ORVGoalSummaryAssistant.h"
#include "Dashboards/Presenters/ORVGoalSummaryWrites.h"
#include "Dashboards/Presenters/ORVWatchListSummaryRefresh.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include <gtest/gtest.h>

#include <functional>

using namespace apptest;

TEST(DashboardReadOnlyWritesTests, EveryWriteIsRefusedInTheWritePathsWordsAndNothingIsStored)
{
    // Declared before the book, which lives in its folder, so the book is destroyed first.
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    ORVDocument* document = &book.document();
    ORVCalculationEnvironment* environment = &book.environment();
    const ORVPageWriteAccess access(document, environment);

    // One row for each write, with its name for the failure message. The writes take different
    // arguments, and the lambdas bring them to one form that returns just the error.
    const struct {
        const char* write;
        std::function<orv::Error()> run;
    } cases[] = {
        {"a goal deleted", [&] { return ORVGoalSummaryWrites::deleteGoal(access, QStringLiteral("any-goal")); }},
        {"the watch list's grouping", [&] { return ORVWatchListSummaryRefresh::storeGroupingOption(access, 1); }},
        {"the watch list's open groups",
         [&] { return ORVWatchListSummaryRefresh::storeExpandedContainerIDs(access, {QStringLiteral("group")}); }},
        {"the goal assistant",
         [&] {
             orv::Error error;
             // The assistant may refuse on beginning or on ending with true. Whichever step it is,
             // its error is the one returned, so the row doesn't depend on where the refusal
             // happens.
             const auto run = ORVGoalSummaryAssistant::begin(document, environment, QString(), &error);
             return run ? run->end(true) : error;
         }},
        {"the advisor's account assistant",
         [&] {
             orv::Error error;
             const auto run = ORVAdvisorSetupAssistant::begin(ORVAdvisorSetupAssistant::Kind::Account, document, environment, &error);
             return run ? run->end(true) : error;
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.write);
        const orv::Error refused = entry.run();
        // One text is expected for every row, so a write that succeeds or fails for another reason
        // does not match.
        EXPECT_EQ(refused.localizedDescription(), ReadOnlySampleBook::refusalText());
        // The rows share one book, so it is checked after each of them. The first row to fail here
        // names the write that stored something.
        EXPECT_TRUE(book.untouched());
    }
}
