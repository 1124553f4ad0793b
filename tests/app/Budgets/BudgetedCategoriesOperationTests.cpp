// The budgeted-categories calculation over the budget book: the order of its calls, the figures
// each category, interval and goal receives (each worked out from the book), envelopes, the
// funds-source texts, cancellation and the edges (no budget, no interval, a currency without a
// rate).
#include "app/Budgets/BudgetRecordingConsumer.h"
#include "app/Budgets/BudgetTestBook.h"

#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"

namespace budgettest {

namespace {

// The amount is there and equals the text's value (at any scale).
::testing::AssertionResult isAmount(const std::optional<orv::Decimal>& amount, const char* expected)
{
    // The presence check has to come first, since only a present amount can be compared. A missing
    // one falls through to the failure and prints as "none", so a missing figure cannot pass for a
    // zero one.
    if (amount && *amount == dec(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << text(amount).toStdString() << ", expected " << expected;
}

// Lists and texts compared as plain text, so failures read as text.
std::string joined(const QStringList& list)
{
    // The order of the entries counts in the comparison, so a test that does not care about order
    // has to sort its list first.
    return list.join(QStringLiteral(" | ")).toStdString();
}

// Keeps the events' own order and any repeated day, so an event delivered twice shows up as the
// same day twice.
QStringList eventDays(const ORVBudgetScheduledEvents& events)
{
    QStringList days;
    for (const auto& event : events)
        days.append(dayText(event->date()));
    return days;
}

} // namespace

// Runs the calculation over March 2026 with one recorder in all consumer roles. Because the same
// object hears every role, the calls of the different consumer interfaces land in a single list in
// the order they were made, which the tests on call order rely on.
class BudgetedCategoriesOperationTests : public Book {
protected:
    // The operation does not keep the consumer alive, so the caller has to hold its own pointer
    // until the run is over. The default dates are boundaries, not intervals: four dates give the
    // three intervals 1 to 11 March, 11 to 21 March and 21 March to 1 April.
    std::shared_ptr<ORVBudgetedCategoriesOperation> operation(const QString& budgetID, const std::shared_ptr<RecordingConsumer>& consumer,
                                                              const QList<orv::Date>& intervals = {march(1), march(11), march(21),
                                                                                                   day(2026, 4, 1)})
    {
        auto made = std::make_shared<ORVBudgetedCategoriesOperation>(budgetID, QString(), march(1), day(2026, 4, 1), usdID, consumer);
        made->setCashFlowConsumer(consumer);
        made->setLineItemConsumer(consumer);
        made->setIncrementalConsumer(consumer);
        made->incrementalDates = intervals;
        return made;
    }

    // Holds the recorder through the whole run and hands it back filled. Pass `result` only where
    // the operation's answer matters.
    std::shared_ptr<RecordingConsumer> runOver(const QString& budgetID, QVariant* result = nullptr)
    {
        auto consumer = std::make_shared<RecordingConsumer>();
        // The run takes place on the test's thread, so the recorder is complete as soon as this
        // returns.
        const QVariant answer = run(operation(budgetID, consumer));
        if (result)
            *result = answer;
        return consumer;
    }
};

// Walks the recorded calls with one running index. Each part of the test leaves the index on the
// first call it did not consume, and the last check compares everything from there to the end, so
// an extra or missing call anywhere makes the test fail.
TEST_F(BudgetedCategoriesOperationTests, EachCategoryIsReportedInOrderBeforeItsChildrenThenIntervalsGoalsAndTheFinish)
{
    QVariant result;
    const auto consumer = runOver(householdID, &result);
    EXPECT_EQ(result, QVariant(true));
    const QStringList& calls = consumer->calls;
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.first().toStdString(), "start 2026-03-01 2026-04-01 info");

    // Per category: begin, its line items, scheduled, unscheduled/actual, upcoming; then its children.
    qsizetype index = 1;
    QStringList begun;
    // Ends at the first call that does not open a category, which should be the first interval.
    // Each pass consumes at least the begin call and the three figure calls.
    while (index < calls.size() && calls.at(index).startsWith(QStringLiteral("begin "))) {
        // Drops the six characters of "begin " and keeps the category's full name.
        const QString name = calls.at(index).mid(6);
        begun.append(name);
        ++index;
        // The number of line items differs by category: Groceries has two in March, Car has none.
        // Which ones arrive is checked in the line item test, so they are only skipped here.
        while (index < calls.size() && calls.at(index).startsWith(QStringLiteral("line ")))
            ++index;
        // Electricity is the only account in the book with a parent. Another child account in the
        // book would need its parent named here.
        const QString parent = name == QStringLiteral("Home:Electricity") ? QStringLiteral("Home") : QStringLiteral("top");
        // mid() shortens its result without complaint when the list ends early, so this stops the
        // test with a clear failure when three more calls are not there.
        ASSERT_LT(index + 2, calls.size());
        EXPECT_EQ(joined(calls.mid(index, 3)),
                  joined({QStringLiteral("scheduled %1 %2").arg(name, parent), QStringLiteral("unscheduled %1 %2").arg(name, parent),
                          QStringLiteral("upcoming %1 %2").arg(name, parent)}));
        index += 3;
    }
    // Ten are the book's eight income and expense accounts, Electricity included, plus the two
    // uncategorized entries.
    EXPECT_EQ(begun.size(), 10) << begun.join(QStringLiteral(", ")).toStdString();
    const qsizetype home = begun.indexOf(QStringLiteral("Home"));
    // indexOf() gives -1 for a missing name, and home + 1 would then quietly read the first
    // category instead.
    ASSERT_GE(home, 0);
    EXPECT_EQ(begun.value(home + 1).toStdString(), "Home:Electricity") << "a child follows its parent";
    for (const char* name : {"Salary", "Groceries", "Dining", "Rent", "Gifts", "Car", "(uncategorized expense)", "(uncategorized income)"})
        EXPECT_TRUE(begun.contains(QLatin1String(name))) << name;

    // No envelope budget: no balance, envelope line-item or target call; then the intervals, goals, finish.
    EXPECT_EQ(joined(calls.mid(index)),
              joined({"interval 2026-03-01 2026-03-11", "interval 2026-03-11 2026-03-21", "interval 2026-03-21 2026-04-01", "goal Vacation",
                      "finish YES"}));
}

TEST_F(BudgetedCategoriesOperationTests, FiguresOfHouseholdInMarch)
{
    const auto consumer = runOver(householdID);

    const auto& groceriesFigures = consumer->category(QStringLiteral("Groceries"));
    // 120 on 3 March and 95.50 on 17 March make 215.50.
    EXPECT_TRUE(isAmount(groceriesFigures.actual, "215.50"));
    // This is the budgeted monthly item, not spending: it stays 400 although only 215.50 was
    // spent.
    EXPECT_TRUE(isAmount(groceriesFigures.unscheduled, "400"));
    EXPECT_TRUE(groceriesFigures.expense);

    const auto& rentFigures = consumer->category(QStringLiteral("Rent"));
    // The scheduled figure comes from the schedule and the actual one from the booked payment.
    // They agree for Rent, while Electricity below shows them apart.
    EXPECT_TRUE(isAmount(rentFigures.scheduled, "1200"));
    EXPECT_EQ(joined(eventDays(rentFigures.events)), "2026-03-01");
    EXPECT_FALSE(rentFigures.unmatched) << "the rent payment matched its schedule";
    EXPECT_TRUE(isAmount(rentFigures.actual, "1200"));

    const auto& electricityFigures = consumer->category(QStringLiteral("Home:Electricity"));
    // The schedule says 80 and the booked payment was 92. Neither figure is adjusted to the other.
    EXPECT_TRUE(isAmount(electricityFigures.scheduled, "80"));
    EXPECT_TRUE(isAmount(electricityFigures.actual, "92"));
    EXPECT_EQ(electricityFigures.parentName.toStdString(), "Home");

    // Home has no line items, schedule or budget item of its own. Its own figures therefore stay
    // empty or zero, and what belongs to Electricity appears only in the children's figures, so
    // adding a parent's own figures to its child's counts nothing twice.
    const auto& homeFigures = consumer->category(QStringLiteral("Home"));
    EXPECT_FALSE(homeFigures.unscheduled) << "the report's none for nothing budgeted";
    EXPECT_TRUE(isAmount(homeFigures.scheduled, "0"));
    EXPECT_TRUE(isAmount(homeFigures.actual, "0"));
    EXPECT_TRUE(isAmount(homeFigures.childrenUnscheduled, "0"));
    EXPECT_TRUE(isAmount(homeFigures.childrenScheduled, "80"));
    EXPECT_TRUE(isAmount(homeFigures.childrenActual, "92"));
    EXPECT_TRUE(homeFigures.events.isEmpty());
    // The day the schedule falls due, not 16 March, when the payment was booked.
    EXPECT_EQ(joined(eventDays(homeFigures.childrenEvents)), "2026-03-15");
    EXPECT_TRUE(homeFigures.parentName.isNull());

    // The Gifts item starts on 1 June, after the reported month. It is therefore absent from the
    // month's own figure but found as the next upcoming amount, 150 on that day.
    const auto& giftsFigures = consumer->category(QStringLiteral("Gifts"));
    EXPECT_FALSE(giftsFigures.unscheduled) << "nothing budgeted this month";
    EXPECT_TRUE(isAmount(giftsFigures.upcoming, "150"));
    EXPECT_EQ(dayText(giftsFigures.upcomingDate).toStdString(), "2026-06-01") << text(giftsFigures.upcoming).toStdString();
    // A present but empty list differs from none: Gifts has an upcoming amount that comes from a
    // budget item rather than a schedule, whereas Car below has nothing upcoming and gets none for
    // all three values.
    ASSERT_TRUE(giftsFigures.upcomingEvents);
    EXPECT_TRUE(giftsFigures.upcomingEvents->isEmpty());

    const auto& carFigures = consumer->category(QStringLiteral("Car"));
    EXPECT_FALSE(carFigures.upcoming);
    EXPECT_FALSE(carFigures.upcomingEvents);
    EXPECT_FALSE(carFigures.upcomingDate);
    EXPECT_TRUE(isAmount(carFigures.actual, "0")) << "no line items: zero, not none";

    EXPECT_TRUE(isAmount(consumer->category(QStringLiteral("(uncategorized expense)")).actual, "30"));
    EXPECT_FALSE(consumer->category(QStringLiteral("Salary")).expense);

    // Each interval counts the budgeted expense categories' line items once (a parent's own only);
    // the uncategorized cash has no budget and is no spending against one.
    ASSERT_EQ(consumer->intervals.size(), 3);
    // 1200 + 120 + 45 = 1365.
    EXPECT_TRUE(isAmount(consumer->intervals.at(0).actual, "1365.00")) << "Rent, Groceries, Dining";
    // 92 + 95.50 = 187.50. The cash withdrawal of 30 on 12 March falls into these days too, and
    // would make it 217.50 if it were counted.
    EXPECT_TRUE(isAmount(consumer->intervals.at(1).actual, "187.50")) << "Electricity, Groceries";
    EXPECT_TRUE(isAmount(consumer->intervals.at(2).actual, "0")) << "Salary is income";

    // The goal is reported for a budget without envelopes as well, with a received amount of zero
    // rather than none.
    ASSERT_EQ(consumer->goals.size(), 1);
    EXPECT_EQ(consumer->goals.first().name.toStdString(), "Vacation");
    EXPECT_TRUE(isAmount(consumer->goals.first().received, "0")) << "Household has no envelopes";
}

TEST_F(BudgetedCategoriesOperationTests, TheLineItemConsumerGetsEachLineItemOfTheMonthOnce)
{
    const auto consumer = runOver(householdID);
    QStringList seen;
    // Repeats are told by id, because the title is not unique: the two grocery purchases are both
    // called Corner Market.
    QSet<QString> ids;
    for (const auto& lineItem : consumer->lineItems) {
        seen.append(
            QStringLiteral("%1 %2 %3 %4").arg(dayText(lineItem.date), lineItem.title, text(lineItem.amount), lineItem.mainAccountName));
        EXPECT_FALSE(ids.contains(lineItem.lineItemID)) << "once: " << lineItem.title.toStdString();
        ids.insert(lineItem.lineItemID);
        EXPECT_FALSE(lineItem.checkNumber);
    }
    // Line items arrive category by category, not by date. Each text starts with its ISO day, so
    // sorting puts them in date order whatever the order of the categories.
    seen.sort();
    // The amounts have the category's sign: spending is positive and the salary is -3000. Unlike
    // isAmount(), this compares printed text, so the scale matters and 95.5 must not be written as
    // 95.50. The last word is the account that paid or received the money.
    EXPECT_EQ(joined(seen),
              joined({"2026-03-01 Rent 1200 Checking", "2026-03-03 Corner Market 120 Visa", "2026-03-09 Bistro 45 Visa",
                      "2026-03-12 Cash 30 Checking", "2026-03-16 Electricity 92 Checking", "2026-03-17 Corner Market 95.5 Visa",
                      "2026-03-25 Employer -3000 Checking"}));
    // The id of the account is read inside the block because the account belongs to the document's
    // context.
    perform([&] {
        for (const auto& lineItem : consumer->lineItems)
            if (lineItem.title == QStringLiteral("Bistro")) {
                EXPECT_EQ(lineItem.accountID, dining->uniqueID());
            } else if (lineItem.title == QStringLiteral("Cash")) {
                EXPECT_TRUE(lineItem.accountID.isEmpty()) << "an uncategorized line item has no account";
            }
    });
}

TEST_F(BudgetedCategoriesOperationTests, EnvelopesBringBalancesAroundTheirMovementsThenTheTargetAndTheGoalsEnvelope)
{
    const auto consumer = runOver(envelopesID);
    const QStringList& calls = consumer->calls;
    const qsizetype begin = calls.indexOf(QStringLiteral("begin Groceries"));
    ASSERT_GE(begin, 0);
    QStringList groceriesCalls;
    // Collects what lies between this begin and the next one. Line items are left out, so the list
    // holds only the figure and envelope calls.
    for (qsizetype index = begin + 1; index < calls.size() && !calls.at(index).startsWith(QStringLiteral("begin ")); ++index)
        if (!calls.at(index).startsWith(QStringLiteral("line ")))
            groceriesCalls.append(calls.at(index));
    // The opening balance comes before the month's envelope movements and the closing balance
    // after them, so a consumer can list the movements between the two. The target and the three
    // calls known from a budget without envelopes follow.
    EXPECT_EQ(joined(groceriesCalls),
              joined({"balance Groceries 2026-03-01", "envelope Groceries Adjustment", "balance Groceries 2026-04-01", "target Groceries",
                      "scheduled Groceries top", "unscheduled Groceries top", "upcoming Groceries top"}));
    const auto& groceriesFigures = consumer->category(QStringLiteral("Groceries"));
    ASSERT_EQ(groceriesFigures.balances.size(), 2);
    // 400 in February; 400 more in March less the 215.50 spent.
    EXPECT_TRUE(isAmount(groceriesFigures.balances.at(0), "400"));
    EXPECT_TRUE(isAmount(groceriesFigures.balances.at(1), "584.50"));

    // Every category gets its two balances and its target, also one without an envelope.
    for (const auto& name : consumer->order) {
        EXPECT_EQ(consumer->category(name).balanceDates.size(), 2) << name.toStdString();
        // count() compares whole entries, so the target call of Home:Electricity is not counted
        // for Home.
        EXPECT_EQ(calls.count(QStringLiteral("target %1").arg(name)), 1) << name.toStdString();
    }
    ASSERT_EQ(consumer->goals.size(), 1);
    EXPECT_EQ(consumer->goals.first().name.toStdString(), "Vacation");
    // The 150 put into the goal's envelope on 5 March. The same goal received zero under
    // Household, so the figure belongs to the budget and not to the goal alone.
    EXPECT_TRUE(isAmount(consumer->goals.first().received, "150"));
}

// One transaction of a small envelope budget per case; each case names the line item whose text
// it reads.
TEST_F(BudgetedCategoriesOperationTests, FundsSourceTexts)
{
    // The number in each pair is a position in `envelopeOf` below, and `expected` runs parallel to
    // `lines`.
    struct Case {
        const char* label;
        QList<QPair<int, const char*>> lines; // envelope (0 Groceries, 1 Dining, 2 Salary, 3 deleted category, 4 Vacation), amount
        QStringList expected; // the text of each line, in order
    };
    // In the first case 50 moves from Dining to Groceries, and each line names the other side. In
    // the second, 400 and -400 cancel out, so these two name each other although Dining gains as
    // well, while the 100 has no equal opposite and reads "Multiple sources". A line with no other
    // side at all is an "Adjustment".
    const QList<Case> cases = {
        {"a transfer", {{0, "50"}, {1, "-50"}}, {"From Dining", "To Groceries"}},
        {"one opposite of three", {{0, "400"}, {2, "-400"}, {1, "100"}}, {"From Salary", "To Groceries", "Multiple sources"}},
        {"one-sided", {{0, "25"}}, {"Adjustment"}},
        {"a deleted category", {{0, "10"}, {3, "-10"}}, {"Unknown source", "To Groceries"}},
        {"into a goal", {{0, "-20"}, {4, "20"}}, {"To Vacation", "From Groceries"}},
    };
    // The budget, its envelopes and their line items belong to the document's context, so the
    // whole test runs inside its block. A failing ASSERT leaves only this lambda, but nothing
    // follows it in the test.
    perform([&] {
        orv::Error error;
        const auto budget =
            ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("Small"), false, usd, std::nullopt, QString(), moc(), &error);
        ASSERT_TRUE(budget) << error.debugDescription().toStdString();
        const auto cashFlow = budget->findOrCreateCashFlowBudget(true);
        // The order has to match the numbers used in the cases. The fourth envelope is made for an
        // id that no account has, which stands for a category deleted after its envelope was
        // filled.
        const QList<ORVCAccountingCashFlowEnvelopeRef> envelopeOf = {
            cashFlow->findOrCreateCashFlowCategory(groceries->uniqueID(), true),
            cashFlow->findOrCreateCashFlowCategory(dining->uniqueID(), true),
            cashFlow->findOrCreateCashFlowCategory(salary->uniqueID(), true),
            cashFlow->findOrCreateCashFlowCategory(QStringLiteral("a-category-deleted-long-ago"), true),
            cashFlow->findOrCreateCashFlowGoal(vacation->uniqueID(), true)};
        // Each case gets a day of its own, 1 to 5 May, and so its own transaction. On a shared day
        // the lines of one case would become sources for another.
        int dayOfMonth = 1;
        for (const Case& one : cases) {
            const auto transaction = cashFlow->cashFlowTransactionOnDate(day(2026, 5, dayOfMonth++), true);
            QList<ORVCAccountingCashFlowLineItemRef> made;
            for (const auto& [envelope, amount] : one.lines) {
                const auto lineItem = transaction->insertCashFlowLineItemInCashFlowCategory(envelopeOf.at(envelope), QString());
                lineItem->setAmount(dec(amount));
                made.append(lineItem);
            }
            QStringList texts;
            // The texts are read only after all lines of the case exist, because a line's text
            // depends on the others: read too early, the 50 for Groceries would look one-sided.
            for (const auto& lineItem : made)
                texts.append(orvBudgetFundsSourceDescription(*lineItem, *context));
            EXPECT_EQ(joined(texts), joined(one.expected)) << one.label;
        }
        // A line item that belongs to no transaction.
        const auto loose = ORVCAccountingCashFlowLineItem::insertNewCashFlowLineItemWithID(QString(), moc());
        ASSERT_TRUE(loose);
        loose->setAmount(dec("5"));
        EXPECT_EQ(orvBudgetFundsSourceDescription(*loose, *context).toStdString(), "Adjustment");
        // The envelope names themselves.
        EXPECT_EQ(orvBudgetEnvelopeName(*envelopeOf.at(4), *context).toStdString(), "Vacation");
        EXPECT_EQ(orvBudgetEnvelopeName(*envelopeOf.at(0), *context).toStdString(), "Groceries");
        // The name alone is null for a deleted category. The wording "Unknown source" comes from
        // the funds-source text, not from here.
        EXPECT_TRUE(orvBudgetEnvelopeName(*envelopeOf.at(3), *context).isNull());
        const auto electricityEnvelope = cashFlow->findOrCreateCashFlowCategory(electricity->uniqueID(), true);
        EXPECT_EQ(orvBudgetEnvelopeName(*electricityEnvelope, *context).toStdString(), "Home:Electricity") << "the full name";
    });
}

TEST_F(BudgetedCategoriesOperationTests, CancelledBeforeTheWalkReportsNoCategoryAndFinishesNo)
{
    auto consumer = std::make_shared<RecordingConsumer>();
    // The hook is called during the run with the running operation, so the cancellation takes
    // effect at an exact point, right after the start call.
    consumer->afterCall = [](ORVBudgetedCategoriesOperation* operation, const QString& call) {
        if (call.startsWith(QStringLiteral("start ")))
            operation->cancel();
    };
    EXPECT_EQ(run(operation(householdID, consumer)), QVariant(false));
    // No category and no goal; the first interval still comes with what it summed before its first check.
    EXPECT_EQ(joined(consumer->calls), "start 2026-03-01 2026-04-01 info | interval 2026-03-01 2026-03-11 | finish NO");

    // An operation cancelled before it started never runs (as every queued operation), so it
    // tells nobody anything.
    auto unheard = std::make_shared<RecordingConsumer>();
    const auto cancelled = operation(householdID, unheard);
    cancelled->cancel();
    // The answer is ignored on purpose, since the check is that the recorder stays empty, without
    // even a finish call.
    run(cancelled);
    EXPECT_TRUE(unheard->calls.isEmpty());
}

TEST_F(BudgetedCategoriesOperationTests, CancelledDuringTheFirstCategoryFinishesItsSubtreeAndOneInterval)
{
    auto consumer = std::make_shared<RecordingConsumer>();
    consumer->afterCall = [](ORVBudgetedCategoriesOperation* operation, const QString& call) {
        // Hits the first begin of the run, and again each begin of that category's descendants,
        // which are still reported.
        if (call.startsWith(QStringLiteral("begin ")))
            operation->cancel();
    };
    const auto made = operation(householdID, consumer);
    EXPECT_EQ(run(made), QVariant(false));
    // first() below needs a non-empty list.
    ASSERT_FALSE(consumer->order.isEmpty());
    // Only the first top-level category and its descendants.
    for (const auto& name : consumer->order.mid(1))
        EXPECT_TRUE(name.startsWith(consumer->order.first() + QLatin1Char(':'))) << name.toStdString();
    // The test does not fix which category comes first, so the name is taken from the run.
    const QString first = consumer->order.first();
    EXPECT_TRUE(consumer->calls.contains(QStringLiteral("upcoming %1 top").arg(first))) << "the subtree completes";
    ASSERT_EQ(consumer->intervals.size(), 1) << "the first interval comes with what it summed before its first check";
    EXPECT_TRUE(consumer->goals.isEmpty());
    ASSERT_FALSE(consumer->calls.isEmpty());
    EXPECT_EQ(consumer->calls.last().toStdString(), "finish NO");
}

TEST_F(BudgetedCategoriesOperationTests, EdgesWithoutIntervalsOrBudget)
{
    // Dates are boundaries, so an interval needs two of them: neither an empty list nor a single
    // date gives one. The categories are still reported and the run still succeeds.
    for (const QList<orv::Date>& dates : {QList<orv::Date>{}, QList<orv::Date>{march(1)}}) {
        auto consumer = std::make_shared<RecordingConsumer>();
        EXPECT_EQ(run(operation(householdID, consumer, dates)), QVariant(true));
        EXPECT_TRUE(consumer->intervals.isEmpty()) << dates.size() << " dates";
        EXPECT_FALSE(consumer->order.isEmpty());
    }
    // An empty id and an unknown one end alike: there is no start call, only a successful finish.
    for (const QString& missing : {QString(), QStringLiteral("no-such-budget")}) {
        auto consumer = std::make_shared<RecordingConsumer>();
        EXPECT_EQ(run(operation(missing, consumer)), QVariant(true));
        EXPECT_EQ(joined(consumer->calls), "finish YES") << "an empty budget: " << missing.toStdString();
    }
    // A currency the document does not hold: an empty budget as well.
    auto consumer = std::make_shared<RecordingConsumer>();
    // Built by hand because the helper fills in the dollar's id. The recorder is given to the
    // constructor alone, which is enough for it to hear the finish.
    auto noCurrency = std::make_shared<ORVBudgetedCategoriesOperation>(householdID, QString(), march(1), day(2026, 4, 1),
                                                                       QStringLiteral("no-such-currency"), consumer);
    EXPECT_EQ(run(noCurrency), QVariant(true));
    EXPECT_EQ(joined(consumer->calls), "finish YES");
}

TEST_F(BudgetedCategoriesOperationTests, AConsumerThatIsGoneHearsNothingMore)
{
    auto consumer = std::make_shared<RecordingConsumer>();
    auto made = operation(householdID, consumer);
    std::weak_ptr<RecordingConsumer> weak = consumer;
    // Drops the last owning pointer while the operation still exists. If the operation owned its
    // consumer, the next check would fail.
    consumer.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(run(made), QVariant(true)) << "the run goes on without anyone to tell";
}

TEST_F(BudgetedCategoriesOperationTests, AnAmountWithoutARateIsNoneNeverAddedAsItStands)
{
    AccountRef euroCard;
    perform([&] {
        euroCard = account(ORVCAccountClassCreditCard, "Euro Visa", eur);
        // The two lines balance at 60 euros. The date of 10 March puts the purchase into the first
        // interval, beside the 45 dollars spent on Dining the day before.
        book(march(10, 12), "Trattoria", {{euroCard, "-60.00"}, {dining, "60.00"}}, eur);
    });
    // Commits the purchase before the run, which reads the document in a context of its own.
    save();
    const auto consumer = runOver(householdID);
    // One amount that cannot be converted makes the whole sum none. A partial sum of 45 would look
    // like a complete figure.
    EXPECT_FALSE(consumer->category(QStringLiteral("Dining")).actual) << "45 dollars and 60 euros have no sum";
    ASSERT_EQ(consumer->intervals.size(), 3);
    EXPECT_FALSE(consumer->intervals.at(0).actual) << "the interval of the euro purchase";
    EXPECT_TRUE(isAmount(consumer->intervals.at(1).actual, "187.50")) << "the other intervals are whole";
    // The line item is still delivered, only without an amount. The flag keeps the loop from
    // passing when the line is not delivered at all.
    bool found = false;
    for (const auto& lineItem : consumer->lineItems)
        if (lineItem.title == QStringLiteral("Trattoria")) {
            found = true;
            EXPECT_FALSE(lineItem.amount);
        }
    EXPECT_TRUE(found);
}

} // namespace budgettest
