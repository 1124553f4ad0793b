// Every write of the budget page on a read-only document is refused in the write path's words,
// although the page also has a calculation environment that could write the engine, and nothing is
// stored.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestReadOnlyBook.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Budgets/Presenters/ORVBudgetEnvelopeCashPresenter.h"
#include "Budgets/Presenters/ORVBudgetItemEditing.h"
#include "Budgets/Presenters/ORVBudgetPageAssistants.h"

#include <gtest/gtest.h>

#include <functional>

using namespace apptest;

// Each case performs one write and hands back the error it got, so a single loop can hold every
// write to the same text.
TEST(BudgetReadOnlyWritesTests, EveryWriteIsRefusedInTheWritePathsWordsAndNothingIsStored)
{
    AppHarness app;
    ReadOnlySampleBook book(app.folder.path());
    ASSERT_TRUE(book.opened());
    const QString budgetID = book.budgetID();
    const QString groceries = book.accountID(SampleBook::groceries);
    const QString rent = book.accountID(SampleBook::rent);
    // The budget and the groceries account must be found first, otherwise a write could fail over
    // a missing id and not over the read-only document.
    ASSERT_FALSE(budgetID.isEmpty());
    ASSERT_FALSE(groceries.isEmpty());
    ORVDocument* document = &book.document();
    ORVCalculationEnvironment* environment = &book.environment();
    const orv::Date day = orv::Date::now();

    // The lambdas capture the locals by reference, which works because they run before the test
    // function returns.
    const struct {
        const char* write;
        std::function<orv::Error()> run;
    } cases[] = {
        {"a budget item's amount",
         [&] {
             orv::Error error;
             const auto editing = ORVBudgetItemEditing::begin(document, environment, budgetID, groceries, day, &error);
             // The refusal may come as early as begin, which then gives no editing object and
             // fills error, or as late as commit. Both ways out return the error that the loop
             // compares.
             if (!editing)
                 return error;
             editing->setAmount(orv::Decimal(250));
             return editing->commit();
         }},
        {"cash added to an envelope",
         [&] {
             return ORVBudgetEnvelopeCashWrites(ORVPageWriteAccess(document, environment), budgetID)
                 .adjustCash(groceries, orv::Decimal(10), day);
         }},
        {"cash moved between envelopes",
         [&] {
             return ORVBudgetEnvelopeCashWrites(ORVPageWriteAccess(document, environment), budgetID)
                 .moveCash(groceries, rent, orv::Decimal(10), day);
         }},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.write);
        const orv::Error refused = entry.run();
        EXPECT_EQ(refused.localizedDescription(), ReadOnlySampleBook::refusalText());
        // Checked after each write and not only at the end, so that a stored change is reported
        // under the name of the write that caused it.
        EXPECT_TRUE(book.untouched());
    }
    // Assistants give no error to compare here; the refusal shows as begin returning nothing.
    for (const auto kind : {ORVBudgetPageAssistantRun::Kind::EditBudget, ORVBudgetPageAssistantRun::Kind::FillEnvelopes})
        EXPECT_FALSE(ORVBudgetPageAssistantRun::begin(kind, document, environment, budgetID, day)) << "no assistant over a read-only book";
    EXPECT_TRUE(book.untouched());
}
