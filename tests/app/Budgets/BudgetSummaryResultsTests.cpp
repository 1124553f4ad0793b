// What the budget page makes of one calculation: the four sections and their totals over the
// budget book, expansion, the bills' positions and marks, details mode, and results fed to a
// collector directly (graph points as running totals, an envelope history's running balances, a
// placeholder parent, a cancelled run).
#include "app/Budgets/BudgetTestBook.h"

#include "Budgets/Presenters/ORVBudgetSummaryResults.h"
#include "Budgets/Presenters/ORVBudgetSummarySections.h"
#include "Budgets/Public/ORVBudgetedCategoriesOperation.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleSet.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

namespace budgettest {

namespace {

// Joins the rows in the order given, so one expected string checks selection, order and nesting
// together. A nested row carries its level, as in "Electricity@1" for a child of Home; level 0
// gets no suffix, and an empty list gives an empty string.
std::string budgetResultsNames(const QList<ORVBudgetDestinationAccountSummaryRef>& rows)
{
    QStringList names;
    for (const auto& row : rows)
        names.append(row->level ? QStringLiteral("%1@%2").arg(row->name).arg(row->level) : row->name);
    return names.join(QStringLiteral(", ")).toStdString();
}

std::string budgetResultsText(const std::optional<orv::Decimal>& amount)
{
    return text(amount).toStdString();
}

// The fraction of March for a date: its day's index over the period's last day's (30).
double budgetResultsMarchFraction(const orv::Date& date)
{
    // 1 March gives 0 and 15 March gives 14 / 30. Just the day of the month counts, in UTC, so the
    // result has meaning for March dates alone: 1 April would give 0 again.
    return double(date.toQDateTime().toUTC().date().day() - 1) / 30.0;
}

} // namespace

class BudgetSummaryResultsTests : public Book {
protected:
    // Runs the real calculation over March, with 1 April as the end, and returns the collector it
    // filled. One results object takes all the consumer roles, so rows, envelope balances and
    // graph points meet in the same place. The focused account goes to both the collector and the
    // operation and has to be the same for both. A caller still has to check published() before
    // reading it.
    std::shared_ptr<ORVBudgetSummaryResults> collect(const QString& budgetID, const QString& focusedAccountID = QString())
    {
        auto results = std::make_shared<ORVBudgetSummaryResults>(march(1), day(2026, 4, 1), focusedAccountID, budgetResultsMarchFraction);
        auto operation =
            std::make_shared<ORVBudgetedCategoriesOperation>(budgetID, focusedAccountID, march(1), day(2026, 4, 1), usdID, results);
        operation->setCashFlowConsumer(results);
        operation->setIncrementalConsumer(results);
        // Single purchases are reported in details mode alone. The test is isNull, so the default
        // QString() means no focus.
        if (!focusedAccountID.isNull())
            operation->setLineItemConsumer(results);
        // Four dates bound three intervals, 1 to 11, 11 to 21 and 21 March to 1 April, so the
        // graph gets three points per line.
        operation->incrementalDates = {march(1), march(11), march(21), day(2026, 4, 1)};
        // EXPECT and not ASSERT, because a fatal check cannot be used in a function that returns a
        // value.
        EXPECT_EQ(run(operation), QVariant(true));
        return results;
    }
};

TEST_F(BudgetSummaryResultsTests, HouseholdInMarchSortsItsRowsIntoSectionsWithTheirTotals)
{
    const auto results = collect(householdID);
    ASSERT_TRUE(results->published());
    const auto& published = *results->published();
    EXPECT_EQ(budgetResultsNames(published.budgetedExpenses), "Dining, Gifts, Groceries, Home, Rent") << "Car has nothing: absent";
    EXPECT_EQ(budgetResultsNames(published.unbudgetedExpenses), "Uncategorized Expense");
    EXPECT_EQ(budgetResultsNames(published.budgetedIncome), "Salary");
    EXPECT_EQ(budgetResultsNames(published.unbudgetedIncome), "");

    // 1200 Rent + 400 Groceries + 100 Dining + 80 Electricity under Home; Gifts is planned at 0 in
    // March and adds nothing.
    EXPECT_EQ(budgetResultsText(published.totalBudgetedExpenses), "1780");
    // 1200 + (120 + 95.50) + 45 + 92 = 1552.50. The amounts are compared as decimals, since the
    // text form drops the trailing zero, as the check of "1552.5" at the end of this test shows.
    EXPECT_TRUE(published.totalActualExpenses && *published.totalActualExpenses == dec("1552.50"))
        << budgetResultsText(published.totalActualExpenses);
    // The cash of 12 March, whose second line has no category, and which stays out of the budgeted
    // total above.
    EXPECT_EQ(budgetResultsText(published.totalUnbudgetedExpenses), "30");
    EXPECT_EQ(budgetResultsText(published.totalBudgetedIncome), "3000") << "income reads positive";
    EXPECT_EQ(budgetResultsText(published.totalActualIncome), "3000");

    // Searches allRows, which holds sub-categories such as Electricity as well as top-level rows.
    // A missing name is reported as a failure and answered with an empty row, so the checks that
    // follow can dereference the result.
    const auto rowNamed = [&](const char* name) {
        for (const auto& row : published.allRows)
            if (row->name == QLatin1String(name))
                return row;
        ADD_FAILURE() << "no row " << name;
        return std::make_shared<ORVBudgetDestinationAccountSummary>();
    };
    // Gifts has a plan of 0 from January and 150 from June. The row is therefore present in March
    // with no amount of its own, and points to the next month that has one.
    const auto gifts = rowNamed("Gifts");
    EXPECT_TRUE(gifts->showFutureExpectedAmount());
    EXPECT_EQ(budgetResultsText(gifts->displayFutureExpectedAmount()), "150");
    EXPECT_EQ(gifts->displayFutureDateDescription().toStdString(), "Jun");
    const auto home = rowNamed("Home");
    // Home has neither plan nor bookings. While it is collapsed it shows its child's amounts, 80
    // scheduled and 92 paid.
    EXPECT_EQ(budgetResultsText(home->displayExpectedAmount()), "80");
    EXPECT_EQ(budgetResultsText(home->displayActualAmount()), "92");

    // Bills: Rent's paid on the first day; Electricity's due on the 15th, paid and over budget.
    const auto rent = rowNamed("Rent");
    ASSERT_EQ(rent->billInfos.size(), 1);
    EXPECT_TRUE(rent->billInfos.first()->paid());
    EXPECT_DOUBLE_EQ(rent->billInfos.first()->fractionalDate(), 0.0);
    EXPECT_EQ(rent->billInfos.first()->title.toStdString(), "Rent");
    EXPECT_FALSE(rent->billInfos.first()->scheduleTemplateID.isEmpty());
    const auto electricity = rowNamed("Electricity");
    ASSERT_EQ(electricity->billInfos.size(), 1);
    const auto bill = electricity->billInfos.first();
    // The payment was booked on 16 March, one day after the due date, and is still matched to this
    // bill. The position follows the due date and not the payment: (15 - 1) / 30.
    EXPECT_TRUE(bill->paid());
    EXPECT_TRUE(bill->overBudget()) << "92 paid against 80";
    EXPECT_DOUBLE_EQ(bill->fractionalDate(), 14.0 / 30.0);
    EXPECT_EQ(bill->formattedAmountString.toStdString(), "-$80.00") << "the row's own bill shows its display amount";
    // The same bill appears again in the parent's list for its children, this time formatted
    // without the minus sign.
    ASSERT_EQ(home->childrenBillInfos.size(), 1);
    EXPECT_EQ(home->childrenBillInfos.first()->formattedAmountString.toStdString(), "$80.00");

    // Collapsed Home stands alone; expanded it shows Electricity beneath it, totals unchanged.
    EXPECT_EQ(budgetResultsNames(orvBudgetFlattenedRows(published.budgetedExpenses, 0, false)), "Dining, Gifts, Groceries, Home, Rent");
    home->setShowChildren(true);
    EXPECT_EQ(budgetResultsNames(orvBudgetFlattenedRows(published.budgetedExpenses, 0, false)),
              "Dining, Gifts, Groceries, Home, Electricity@1, Rent");
    // Electricity now shows its 80 and 92 on its own line, so Home falls back to its own amounts,
    // which are zero. If it kept showing the sums, the visible column would count them twice.
    EXPECT_EQ(budgetResultsText(home->displayActualAmount()), "0");
    EXPECT_EQ(budgetResultsText(home->displayExpectedAmount()), "0");

    // One income row without children has no total line; the expenses have one.
    EXPECT_FALSE(orvBudgetSectionShowsTotal(orvBudgetFlattenedRows(published.budgetedIncome, 0, false)));
    EXPECT_TRUE(orvBudgetSectionShowsTotal(orvBudgetFlattenedRows(published.budgetedExpenses, 0, false)));
    EXPECT_TRUE(orvBudgetSectionShowsTotal({home})) << "one row with children";

    // Graph: running totals of the three intervals' actual spending of the budgeted categories
    // (the uncategorized cash is not among them), ending at the budgeted section's actual total.
    QStringList points;
    for (const auto& point : published.actualLineGraphItems)
        points.append(text(point->amount));
    // Up to 11 March: 1200 + 120 + 45 = 1365. Up to 21 March: 92 + 95.50 more, 1552.50. The last
    // interval has no spending, just the salary, so the line stays level.
    EXPECT_EQ(points.join(QLatin1Char(' ')).toStdString(), "1365 1552.5 1552.5");
    EXPECT_EQ(text(published.totalActualExpenses).toStdString(), "1552.5");
}

// A paycheck of 1,600 every Friday from 6 March with an overtime split (Salary 1,500 and its
// child Overtime 100), its 13 March occurrence skipped in the reminders: the collapsed Salary row
// lists the overtime lines as money coming in, like its own; the skipped occurrence reads
// "Skipped", those neither posted nor skipped nor matched "Due".
TEST_F(BudgetSummaryResultsTests, AnIncomeSplitShowsOnItsSideAndASkippedOccurrenceIsNotDue)
{
    // The sub-category is made in a perform of its own before the schedule refers to it by id.
    // Being a child of Salary, its bills land in that row's childrenBillInfos.
    AccountRef overtime;
    perform([&] { overtime = account(ORVCAccountClassIncomeCategory, "Overtime", nullptr, salary); });
    perform([&] {
        orv::Error error;
        ORVCAccountingScheduleVersions versions(*templateContextExtension(*context));
        const auto set = versions.insertNewRecurringTransaction(usdID, march(6), &error);
        ASSERT_TRUE(set) << error.debugDescription().toStdString();
        ASSERT_TRUE(set->setAccount(std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking), &error));
        const auto made = set->transactionTemplate();
        ASSERT_TRUE(made && made->setTitle(QStringLiteral("Paycheck"), &error));
        const auto lines = made->orderedLineItems();
        // The template may come with a line already. Reusing it keeps the split at exactly two
        // lines.
        const auto first = lines.isEmpty() ? made->insertNewLineItemTemplate() : lines.first();
        const auto second = made->insertNewLineItemTemplate();
        ASSERT_TRUE(first && second);
        // Lines of an income category are negative and the amount that reaches the checking
        // account is positive, so the parts balance: -1500 - 100 + 1600 = 0.
        ASSERT_TRUE(first->setAccountID(salary->uniqueID(), &error) && first->setTransactionAmount(dec("-1500"), &error));
        ASSERT_TRUE(second->setAccountID(overtime->uniqueID(), &error) && second->setTransactionAmount(dec("-100"), &error));
        ASSERT_TRUE(made->setAmount(dec("1600"), &error));
        ASSERT_FALSE(set->orderedSchedules().isEmpty());
        // A weekly repeat from Friday 6 March gives the four March occurrences checked below: 6,
        // 13, 20 and 27.
        ASSERT_TRUE(set->orderedSchedules().first()->setRepeatInterval(ORVCAccountingRepeatIntervalWeek, &error));
        // The schedule is committed before its events are asked for, as the recurring transaction
        // read on the next line is the one whose occurrences get processed.
        ASSERT_TRUE(versions.commitSchedules(set, &error)) << error.debugDescription().toStdString();
        ORVCAccountingRecurringEvents events(set->recurringTransaction());
        const auto skipped = events.unprocessedScheduledEventsFromDate(march(13), march(14), &error);
        // The one-day range has to yield just the 13 March occurrence, since first() is processed
        // next. Processing it without booking a transaction is what makes it read "Skipped".
        ASSERT_TRUE(skipped && skipped->size() == 1);
        ASSERT_TRUE(events.processScheduledEvent(skipped->first(), &error)) << error.debugDescription().toStdString();
    });
    save();

    const auto results = collect(householdID);
    ASSERT_TRUE(results->published());
    ORVBudgetDestinationAccountSummaryRef salaryRow;
    for (const auto& row : results->published()->allRows)
        if (row->name == QLatin1String("Salary"))
            salaryRow = row;
    // The row is found in allRows of a fresh calculation. The ASSERT guards the dereferences
    // below, as the loop leaves the pointer null when no row is called Salary.
    ASSERT_TRUE(salaryRow);
    QStringList overtimeBills;
    for (const auto& bill : salaryRow->childrenBillInfos)
        overtimeBills << QStringLiteral("%1 %2 %3")
                             .arg(dayText(bill->dueDate), bill->formattedAmountString,
                                  bill->valueForKey(QStringLiteral("statusText")).toString());
    EXPECT_EQ(overtimeBills.join(QStringLiteral("; ")).toStdString(),
              "2026-03-06 $100.00 Due; 2026-03-13 $100.00 Skipped; 2026-03-20 $100.00 Due; 2026-03-27 $100.00 Due");
    QStringList ownStatuses;
    for (const auto& bill : salaryRow->billInfos)
        ownStatuses << bill->valueForKey(QStringLiteral("statusText")).toString();
    // The Employer's 3,000 of 25 March is the nearest line item of Salary to the 27 March paycheck.
    EXPECT_EQ(ownStatuses.join(QStringLiteral(", ")).toStdString(), "Due, Skipped, Due, Paid");
}

TEST_F(BudgetSummaryResultsTests, DetailsOfGroceriesCountOnlyGroceriesAndListItsPurchases)
{
    QString groceriesID;
    // The id is read inside perform and kept as a string, so that it can be passed on outside,
    // where the account object itself is not touched.
    perform([&] { groceriesID = groceries->uniqueID(); });
    const auto results = collect(envelopesID, groceriesID);
    ASSERT_TRUE(results->published());
    const auto& published = *results->published();
    EXPECT_EQ(budgetResultsNames(published.budgetedExpenses), "Groceries");
    EXPECT_EQ(budgetResultsText(published.totalBudgetedExpenses), "400");
    // The two Corner Market purchases, 120 + 95.50. The other categories' bookings are left out of
    // the totals in details mode.
    EXPECT_TRUE(published.totalActualExpenses && *published.totalActualExpenses == dec("215.50"));
    EXPECT_EQ(budgetResultsNames(published.availableEnvelopeExpenses), "Dining, Gifts, Groceries, Home, Rent") << "every top-level row";
    QStringList history;
    for (const auto& line : published.cashFlowDetailsSummaries)
        history.append(QStringLiteral("%1 %2 %3").arg(dayText(line->date), line->title, text(line->runningBalance)));
    // The start balance is February's allocation of 400, with nothing spent from it. March adds
    // 400 to make 800, then 800 - 120 = 680 and 680 - 95.50 = 584.50, which the end balance has to
    // repeat. The lines must come out in this order, because each balance builds on the one
    // before.
    EXPECT_EQ(history.join(QStringLiteral(" | ")).toStdString(),
              "2026-03-01 Start balance 400 | 2026-03-01 Move Cash In 800 | 2026-03-03 Corner Market 680 | "
              "2026-03-17 Corner Market 584.5 | 2026-04-01 End balance 584.5");
}

TEST_F(BudgetSummaryResultsTests, ResultsFedDirectly)
{
    // Graph points are running totals; a missing actual adds no point.
    {
        // The collector needs no operation behind it: the calls below pass nullptr for it and play
        // its part. The empty last argument leaves out the date-to-fraction function, as no bills
        // are fed here.
        ORVBudgetSummaryResults results(march(1), day(2026, 4, 1), QString(), {});
        results.expectedAmountActualAmount(nullptr, dec("5"), dec("10"), march(1), march(11));
        // An actual of zero still adds a point that repeats the total so far: 10, then 10 + 0 =
        // 10, then 10 + 5 = 15. The expected amounts form a separate line, also of three points.
        results.expectedAmountActualAmount(nullptr, dec("5"), dec("0"), march(11), march(21));
        results.expectedAmountActualAmount(nullptr, dec("5"), dec("5"), march(21), day(2026, 4, 1));
        results.didFinshProcessing(nullptr, true);
        ASSERT_TRUE(results.published());
        QStringList points;
        for (const auto& point : results.published()->actualLineGraphItems)
            points.append(text(point->amount));
        EXPECT_EQ(points.join(QLatin1Char(' ')).toStdString(), "10 10 15");
        EXPECT_EQ(results.published()->expectedLineGraphItems.size(), 3);
    }
    // An envelope history: the start balance, cash moved in, a purchase, the end balance.
    perform([&] {
        const auto cashFlow = envelopes->findOrCreateCashFlowBudget(false);
        ASSERT_TRUE(cashFlow);
        // This line item is made just to be handed to the collector. No calculation runs over it,
        // so the balances below come from the fed amounts alone and not from the allocations made
        // in SetUp.
        const auto moved =
            cashFlow->findOrCreateCashFlowCategory(dining->uniqueID(), true)->findOrCreateCashFlowLineItemOnDate(march(5), true);
        moved->setAmount(dec("50"));
        ORVBudgetSummaryResults results(march(1), day(2026, 4, 1), dining->uniqueID(), {});
        // The row has to be introduced before amounts are reported for it, because amounts for an
        // unknown key are dropped, as the next block checks.
        results.beginProcessDestinationAccountID(nullptr, dining->uniqueID(), QStringLiteral("Dining"), QStringLiteral("Dining"), true);
        results.processDestinationAccountIDCashFlowBalance(nullptr, dining->uniqueID(), dec("500"), dec("0"), QString(), march(1), true);
        results.processCashFlowLineItem(nullptr, moved, dining->uniqueID(), QStringLiteral("Adjustment"));
        results.processTransactionTitle(nullptr, QStringLiteral("Bistro"), march(9), dec("30"), std::nullopt, QStringLiteral("li"),
                                        dining->uniqueID(), QStringLiteral("Visa"));
        // A purchase of another category than the focused one: its 99 must appear neither in the
        // history nor in the running balance.
        results.processTransactionTitle(nullptr, QStringLiteral("Elsewhere"), march(9), dec("99"), std::nullopt, QStringLiteral("other"),
                                        groceries->uniqueID(), QStringLiteral("Visa"));
        results.processDestinationAccountIDCashFlowBalance(nullptr, dining->uniqueID(), dec("520"), dec("0"), QString(), day(2026, 4, 1),
                                                           true);
        results.didFinshProcessing(nullptr, true);
        ASSERT_TRUE(results.published());
        QStringList balances;
        for (const auto& line : results.published()->cashFlowDetailsSummaries)
            balances.append(QStringLiteral("%1 %2").arg(line->title, text(line->runningBalance)));
        // 500 + 50 moved in = 550, minus the purchase of 30 = 520. The end balance was fed as 520
        // too, so the computed and the reported balance agree.
        EXPECT_EQ(balances.join(QStringLiteral(" | ")).toStdString(),
                  "Start balance 500 | Move Cash In 550 | Bistro 520 | End balance 520");
        ASSERT_FALSE(results.published()->allRows.isEmpty());
        // The row keeps the balance reported last, 520, and not the 500 of the start.
        EXPECT_EQ(results.published()->allRows.first()->envelopeAmount, std::optional(dec("520")));
    });
    // A sub-category reported before its parent: a placeholder parent with the id alone, which a
    // later identity call leaves as it is.
    {
        ORVBudgetSummaryResults results(march(1), day(2026, 4, 1), QString(), {});
        results.beginProcessDestinationAccountID(nullptr, QStringLiteral("child"), QStringLiteral("Electricity"),
                                                 QStringLiteral("Home:Electricity"), true);
        // Names "parent" as the parent of a row while no such key has been introduced yet; this
        // call is what creates the placeholder.
        results.processDestinationAccountIDTotalExpectedUnscheduled(nullptr, QStringLiteral("child"), dec("0"), dec("0"), dec("92"),
                                                                    dec("0"), QStringLiteral("parent"), true);
        results.beginProcessDestinationAccountID(nullptr, QStringLiteral("parent"), QStringLiteral("Home"), QStringLiteral("Home"), true);
        // "nobody" was never introduced and has no parent, so no row may come of it: the result
        // holds the child and its placeholder parent.
        results.processDestinationAccountIDTotalExpectedUnscheduled(nullptr, QStringLiteral("nobody"), dec("1"), dec("0"), dec("1"),
                                                                    dec("0"), QString(), true);
        results.didFinshProcessing(nullptr, true);
        ASSERT_TRUE(results.published());
        ASSERT_EQ(results.published()->allRows.size(), 2) << "an amount for a key without a row is dropped";
        const auto placeholder = results.published()->allRows.first();
        EXPECT_EQ(placeholder->accountID.toStdString(), "parent");
        // Still without a name and not marked as an expense, although the later call passed "Home"
        // and true. The child keeps the name it was introduced with.
        EXPECT_TRUE(placeholder->name.isNull());
        EXPECT_FALSE(placeholder->expense);
        ASSERT_EQ(placeholder->children.size(), 1);
        EXPECT_EQ(placeholder->children.first()->name.toStdString(), "Electricity");
    }
    // A cancelled run publishes nothing.
    ORVBudgetSummaryResults cancelled(march(1), day(2026, 4, 1), QString(), {});
    // The false passed here is the sole difference from the blocks above, which end with true and
    // do publish.
    cancelled.didFinshProcessing(nullptr, false);
    EXPECT_FALSE(cancelled.published());
}

TEST_F(BudgetSummaryResultsTests, ATotalThatCannotBeConvertedIsNone)
{
    perform([&] {
        const auto euroCard = account(ORVCAccountClassCreditCard, "Euro Visa", eur);
        // A purchase in euros in a budgeted category. The fixture has no EUR to USD rate, so its
        // 60 cannot join Dining's 45 dollars.
        book(march(10, 12), "Trattoria", {{euroCard, "-60.00"}, {dining, "60.00"}}, eur);
    });
    save();
    const auto results = collect(householdID);
    ASSERT_TRUE(results->published());
    EXPECT_FALSE(results->published()->totalActualExpenses) << "never dollars and euros added as they stand";
    // The plans and schedules are all in dollars, so the budgeted total is the same as without the
    // card. One total without a value does not take the others with it.
    EXPECT_EQ(budgetResultsText(results->published()->totalBudgetedExpenses), "1780");
}

TEST_F(BudgetSummaryResultsTests, SectionsTotalsExpansionAndTheGoalsSentence)
{
    const auto results = collect(householdID);
    ASSERT_TRUE(results->published());
    ORVBudgetSummarySections sections;
    sections.publish(*results->published(), QStringLiteral("month"));
    // Budgeted and unbudgeted spending together: 1552.50 + 30 = 1582.50.
    EXPECT_TRUE(sections.grandTotalActualExpenses() && *sections.grandTotalActualExpenses() == dec("1582.50"));
    // The remainder is measured against that grand total, 1780 - 1582.50 = 197.50, so unbudgeted
    // spending uses up the budget too.
    EXPECT_TRUE(sections.budgetedMinusActualExpenses() && *sections.budgetedMinusActualExpenses() == dec("197.50"));
    EXPECT_FALSE(sections.expenseIsOverBudget());
    EXPECT_EQ(budgetResultsText(sections.actualIncomeMinusBudgeted()), "0");
    EXPECT_TRUE(sections.incomeIsOverBudget()) << "income at its budget counts as reached";
    EXPECT_FALSE(sections.showsTotal(ORVBudgetSummarySections::BudgetedIncome));
    EXPECT_TRUE(sections.showsTotal(ORVBudgetSummarySections::BudgetedExpenses));

    const auto& expenses = sections.topLevel(ORVBudgetSummarySections::BudgetedExpenses);
    // Looks the row up in the results and not in the sections. Both share the same row objects, so
    // a toggle made through sections shows up here. An unknown name gives a null pointer, so call
    // it just with rows that are known to exist.
    const auto named = [&](const char* name) {
        for (const auto& row : results->published()->allRows)
            if (row->name == QLatin1String(name))
                return row;
        return ORVBudgetDestinationAccountSummaryRef();
    };
    // A click on Home expands it alone.
    ASSERT_TRUE(sections.toggleDisclosure(named("Home"), false));
    EXPECT_EQ(budgetResultsNames(sections.visible(ORVBudgetSummarySections::BudgetedExpenses)),
              "Dining, Gifts, Groceries, Home, Electricity@1, Rent");
    QString homeID;
    perform([&] { homeID = home->uniqueID(); });
    EXPECT_EQ(sections.expandedAccountIDs(), QSet<QString>{homeID});
    // The second click on the same row undoes the first, and the id leaves the set again.
    ASSERT_TRUE(sections.toggleDisclosure(named("Home"), false));
    EXPECT_TRUE(sections.expandedAccountIDs().isEmpty());

    // With Option on Dining every top-level row of the four sections expands, deeply.
    ASSERT_TRUE(sections.toggleDisclosure(named("Dining"), true));
    for (const auto& row : expenses)
        EXPECT_TRUE(row->showChildren) << row->name.toStdString();
    EXPECT_TRUE(named("Salary")->showChildren);
    EXPECT_TRUE(named("Electricity")->showChildren) << "deeply";
    EXPECT_FALSE(named("Uncategorized Expense")->showChildren) << "a row without an account id is not expanded";
    // With Option on Electricity (a sub-category) only it and its descendants change.
    ASSERT_TRUE(sections.toggleDisclosure(named("Electricity"), true));
    EXPECT_FALSE(named("Electricity")->showChildren);
    EXPECT_TRUE(named("Home")->showChildren);

    // The expansion survives a refresh.
    const QSet<QString> expanded = sections.expandedAccountIDs();
    const auto again = collect(householdID);
    ORVBudgetSummarySections refreshed;
    // The ids are handed over before publish, which then opens the matching rows. Home is among
    // them and shows its child again.
    refreshed.setExpandedAccountIDs(expanded);
    refreshed.publish(*again->published(), QStringLiteral("month"));
    EXPECT_EQ(budgetResultsNames(refreshed.visible(ORVBudgetSummarySections::BudgetedExpenses)),
              "Dining, Gifts, Groceries, Home, Electricity@1, Rent");

    // The goals' sentence of a budget with envelopes: what the goals still require.
    const auto withEnvelopes = collect(envelopesID);
    ORVBudgetSummarySections envelopeSections;
    envelopeSections.publish(*withEnvelopes->published(), QStringLiteral("month"));
    const auto sentence = envelopeSections.goalsSummaryDescription();
    ASSERT_TRUE(sentence);
    QStringList runs;
    for (const auto& run : *sentence)
        runs.append(run.text);
    // The sentence comes as separate runs of text with the amount in a run of its own, the second,
    // so the joined string checks the split as well as the words.
    EXPECT_EQ(runs.join(QLatin1Char('|')).toStdString(), "Set aside |$50.00| this month");
    const auto planned = envelopeSections.noEnvelopesGoalsSummaryDescription();
    ASSERT_TRUE(planned);
    // The 100 is the monthly contribution of the Vacation plan made in SetUp, whatever has been
    // set aside so far; the sentence above gives a different amount for the same goal.
    EXPECT_EQ(planned->value(1).text.toStdString(), "$100.00") << "the goals' planned contributions";
}

// A bill is over budget when paid more than a tenth over it (nine tenths for money coming in),
// compared exactly: 21.989 against 19.99 is exactly a tenth over, which single-precision floats
// took for more.
TEST(BudgetBillOverBudgetTests, TheTenthIsComparedExactly)
{
    struct Case {
        const char* expected;
        const char* actual; // nullptr: nothing paid
        bool over;
    };
    // The limit is 1.1 times the expected amount, and meeting it is still within budget: 80 allows
    // 88 but not 92. For income the limit is 0.9 times: -100 allows -90, while -89 brings in too
    // little. With 0 expected any payment is over, and with nothing paid the bill is not over.
    const Case cases[] = {
        {"19.99", "21.989", false}, {"19.99", "21.990", true}, {"80", "92", true},  {"80", "88", false},
        {"-100", "-89", true},      {"-100", "-90", false},    {"0", "0.01", true}, {"80", nullptr, false},
    };
    for (const Case& item : cases) {
        // Names the case in a failure message. The null check comes first because a std::string
        // must not be built from a null pointer.
        SCOPED_TRACE(std::string(item.expected) + " / " + (item.actual ? item.actual : "none"));
        const auto actual = item.actual ? std::optional(dec(item.actual)) : std::nullopt;
        EXPECT_EQ(orvBudgetBillIsOverBudget(dec(item.expected), actual), item.over);
    }
}

} // namespace budgettest
