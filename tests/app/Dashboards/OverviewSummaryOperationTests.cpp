// The overview's calculation over small books, run to its end on the test thread with a recording
// consumer and a pinned "now" (15 March 2024, 10:00): the order of the sections and their closing
// calls, the savings rates, the balance-sheet routing with the currency rule, the months, the
// upcoming scheduled transactions, tag spending, the budget's days, the investment change, the
// net-worth periods and cancellation.
#include "app/Dashboards/OverviewSummaryTestBook.h"

#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace {

using namespace overviewtest;

// Expectations in this file compare whole log lines as text, so these two words are part of what
// the tests check: a closing call that ended well reads "tags YES", a cancelled one "tags NO".
QString overviewFlag(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

// Logs every message as a line of text (under a lock: it is called on the run's thread); can
// cancel the run at the first message of a kind.
class OverviewRecorder : public ORVOverviewSummaryOperationConsumer {
public:
    // Returns a copy made under the lock, so a caller can walk the result without holding the
    // mutex. Two calls give two separate lists, and iterators from one must not be mixed with the
    // other.
    QStringList log() const
    {
        std::lock_guard guard(m_mutex);
        return m_calls;
    }
    // Compares the whole first word and not a prefix, so "reminder" does not pick up the closing
    // "reminders YES", nor "month" the closing "months YES".
    QStringList matching(const QString& kind) const
    {
        QStringList found;
        for (const QString& call : log())
            if (call.section(QLatin1Char(' '), 0, 0) == kind)
                found.append(call);
        return found;
    }
    // The kinds in order of first appearance.
    QStringList kinds() const
    {
        QStringList found;
        for (const QString& call : log())
            found.append(call.section(QLatin1Char(' '), 0, 0));
        // removeDuplicates keeps the first occurrence and the order of the rest, which turns the
        // log "month, month, months" into "month, months".
        found.removeDuplicates();
        return found;
    }

    // Empty means the run is never cancelled from here. Otherwise it holds the first word of a log
    // line, such as "spending", and has to be set before the run starts.
    QString cancelAt;
    // The lock covers the log but not this field or the ones below, so read them after the run has
    // returned. Single messages overwrite their field, while the lists grow by one entry per
    // message; a recorder used for two runs would mix their months, days and periods.
    ORVOverviewSummaryBalanceSheetTotals totals;
    ORVOverviewSummarySavingsRates rates;
    QList<ORVOverviewSummaryMonthIncomeExpense> months;
    QList<ORVOverviewSummaryBudgetDay> days;
    QList<ORVOverviewSummaryNetWorthPeriod> periods;
    // Stays empty until the message arrives, which lets a test tell "no investment message" from a
    // message whose changes are absent.
    std::optional<ORVOverviewSummaryInvestmentChange> investment;

    // The log line shows two rates whatever the list holds: value() gives a default element for an
    // index past the end, so an empty list is logged as "rates none none" instead of failing.
    void processSavingsRates(ORVOverviewSummaryOperation* operation, const ORVOverviewSummarySavingsRates& value) override
    {
        rates = value;
        note(operation,
             QStringLiteral("rates %1 %2").arg(amountText(value.savingsRates.value(0)), amountText(value.savingsRates.value(1))));
    }
    // The log keeps just the finished flag; the amounts and the missing currency pairs are read
    // from the stored copy.
    void processBalanceSheetTotals(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryBalanceSheetTotals& value) override
    {
        totals = value;
        note(operation, QStringLiteral("totals %1").arg(overviewFlag(value.didFinish)));
    }
    void processNetWorthPeriod(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryNetWorthPeriod& period) override
    {
        periods.append(period);
        note(operation, QStringLiteral("networth %1").arg(dayText(period.toDate)));
    }
    // The three strings go in with one arg call, so text inside a title is not taken for a marker
    // among them; the later arg for the type does scan the result, so titles in these tests must
    // not contain a percent sign followed by a digit.
    void processUpcomingReminder(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryUpcomingReminder& reminder) override
    {
        note(operation,
             QStringLiteral("reminder %1 %2 %3 %4")
                 .arg(reminder.title, dayText(reminder.date), amountText(reminder.amount))
                 .arg(reminder.cashFlowType));
    }
    void finishedProcessingReminders(ORVOverviewSummaryOperation* operation, bool finished) override
    {
        note(operation, QStringLiteral("reminders %1").arg(overviewFlag(finished)));
    }
    // Ends with the number of line items behind the sum: "spending A 30 1" is 30 spent under tag A
    // in one line item.
    void processSpending(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryTagSpending& spending) override
    {
        note(operation,
             QStringLiteral("spending %1 %2 %3").arg(spending.tagName, amountText(spending.spending)).arg(spending.lineItemIDs.size()));
    }
    void finishedProcessingSpending(ORVOverviewSummaryOperation* operation, bool finished) override
    {
        note(operation, QStringLiteral("tags %1").arg(overviewFlag(finished)));
    }
    void processIncomeExpense(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryMonthIncomeExpense& month) override
    {
        months.append(month);
        note(operation, QStringLiteral("month %1").arg(dayText(month.from)));
    }
    void finishedProcessingIterativeIncomeAndExpenses(ORVOverviewSummaryOperation* operation, bool finished) override
    {
        note(operation, QStringLiteral("months %1").arg(overviewFlag(finished)));
    }
    void processBudgetDay(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryBudgetDay& day) override
    {
        days.append(day);
        note(operation, QStringLiteral("day %1").arg(dayText(day.from)));
    }
    // Logged under the word "budget" with the budgeted and actual expenses and then the flag.
    // Absent amounts read "none", which differs from a sum of "0", and the tests rely on that
    // difference.
    void processBudgetTotals(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryBudgetTotals& value) override
    {
        note(operation,
             QStringLiteral("budget %1 %2 %3")
                 .arg(amountText(value.totalBudgetedExpectedExpensesAmount), amountText(value.totalActualExpenses),
                      overviewFlag(value.finished)));
    }
    // The line carries today's change alone; the change over the recent period and the missing
    // pairs have to be read from the stored copy.
    void processInvestmentChange(ORVOverviewSummaryOperation* operation, const ORVOverviewSummaryInvestmentChange& change) override
    {
        investment = change;
        note(operation,
             QStringLiteral("investment %1 %2")
                 .arg(amountText(change.todayInvestmentAmountChange), amountText(change.todayInvestmentPercentChange)));
    }
    void didFinish(ORVOverviewSummaryOperation* operation, bool finished) override
    {
        note(operation, QStringLiteral("finish %1").arg(overviewFlag(finished)));
    }

private:
    // Every callback ends here, after it has stored its data, so the message that triggers a
    // cancellation is itself recorded in full.
    void note(ORVOverviewSummaryOperation* operation, const QString& call)
    {
        {
            // The inner block releases the lock before cancel() is called. The mutex is not
            // recursive, so a callback or log() reached from cancel() on the same thread would
            // otherwise lock it twice.
            std::lock_guard guard(m_mutex);
            m_calls.append(call);
        }
        // Compares the first word alone, as matching() does. The test is made for every message,
        // so further messages of the same kind would call cancel() again.
        if (!cancelAt.isEmpty() && call.section(QLatin1Char(' '), 0, 0) == cancelAt)
            operation->cancel();
    }
    // Mutable because log() is const and still has to lock it.
    mutable std::mutex m_mutex;
    QStringList m_calls;
};

// Adds nothing to Book; it gives the tests their suite name. GoogleTest builds a new fixture
// object for each test, so members set up in one test do not carry over to the next.
class OverviewSummaryOperationTests : public Book {};

TEST_F(OverviewSummaryOperationTests, AnEmptyDocumentClosesEverySectionWithZeros)
{
    const auto recorder = std::make_shared<OverviewRecorder>();
    EXPECT_EQ(run(operation(recorder)), QVariant(true));
    // The sections' order is fixed here by first appearance. Kinds that need data, "spending",
    // "reminder" and "day", are missing from the list, while "month" is there because the twelve
    // months are sent even without bookings.
    EXPECT_EQ(recorder->kinds(),
              (QStringList{"rates", "totals", "tags", "month", "months", "reminders", "budget", "investment", "networth", "finish"}));
    EXPECT_EQ(recorder->matching(QStringLiteral("rates")), (QStringList{"rates 0 0"}));
    const auto& totals = recorder->totals;
    // Zero and absent are different results: an account set with nothing in it must give "0" in
    // each part, since "none" stands for an amount that could not be worked out.
    for (const auto& part : {totals.cash, totals.creditCards, totals.investmentCash, totals.investmentsAtRisk, totals.loans, totals.assets,
                             totals.liabilities}) {
        EXPECT_EQ(amountText(part), QStringLiteral("0"));
    }
    EXPECT_TRUE(totals.didFinish);
    EXPECT_EQ(recorder->months.size(), 12);
    for (const auto& month : recorder->months) {
        EXPECT_EQ(amountText(month.income), QStringLiteral("0"));
        EXPECT_EQ(amountText(month.expense), QStringLiteral("0"));
    }
    EXPECT_EQ(recorder->matching(QStringLiteral("reminders")), (QStringList{"reminders YES"}));
    EXPECT_EQ(recorder->matching(QStringLiteral("tags")), (QStringList{"tags YES"}));
    EXPECT_EQ(recorder->matching(QStringLiteral("budget")), (QStringList{"budget none none YES"})) << "no budget: no days, totals absent";
    EXPECT_TRUE(recorder->matching(QStringLiteral("day")).isEmpty());
    // Checks that the message comes once even with no holdings; its amounts are left open here.
    EXPECT_EQ(recorder->matching(QStringLiteral("investment")).size(), 1);
    EXPECT_EQ(recorder->periods.size(), 24);
    for (const auto& period : recorder->periods) {
        EXPECT_EQ(amountText(period.cashAsset), QStringLiteral("0"));
    }
    // An ASSERT and not an EXPECT, because last() on an empty list is not allowed and the test has
    // to stop before it.
    ASSERT_GE(recorder->log().size(), 1) << "a log of every call, ending with the finish";
    EXPECT_EQ(recorder->log().last(), QStringLiteral("finish YES"));
}

// Income lines are negative and expense lines positive in the book, and the results keep those
// signs. The rate is (1000 - 250) / 1000 = 0.75, and both windows give it because both bookings
// fall in March 2024.
TEST_F(OverviewSummaryOperationTests, SavingsRateIsWhatIsLeftOfTheIncome)
{
    perform([&] {
        book(ORVCAccountingBaseTypeDeposit, local(2024, 3, 1, 12), "Pay", {{checking, "1000"}, {salary, "-1000"}});
        book(ORVCAccountingBaseTypeWithdrawal, local(2024, 3, 2, 12), "Food", {{checking, "-250"}, {groceries, "250"}});
    });
    save();
    const auto recorder = std::make_shared<OverviewRecorder>();
    EXPECT_EQ(run(operation(recorder)), QVariant(true));
    EXPECT_EQ(recorder->matching(QStringLiteral("rates")), (QStringList{"rates 0.75 0.75"}));
    ASSERT_EQ(recorder->rates.incomes.size(), 2);
    EXPECT_EQ(amountText(recorder->rates.incomes.at(0)), QStringLiteral("-1000"));
    ASSERT_EQ(recorder->rates.expenses.size(), 2);
    EXPECT_EQ(amountText(recorder->rates.expenses.at(1)), QStringLiteral("250"));
    ASSERT_EQ(recorder->rates.forDates.size(), 2);
    EXPECT_EQ(dayText(recorder->rates.forDates.at(0)), QStringLiteral("2024-02-15")) << "thirty days before the end of today";
    // The second window goes back one calendar year from the end of today, 16 March 2024. Counting
    // 365 days would give 17 March 2023, as 29 February 2024 lies between.
    EXPECT_EQ(dayText(recorder->rates.forDates.at(1)), QStringLiteral("2023-03-16"));
    // The March bar holds both; the twelve months run from April 2023 to April 2024.
    ASSERT_EQ(recorder->months.size(), 12);
    EXPECT_EQ(dayText(recorder->months.first().from), QStringLiteral("2023-04-01"));
    // The end of a month is exclusive: the last bar covers March and ends on 1 April, so the
    // pinned day lies inside it.
    EXPECT_EQ(dayText(recorder->months.last().to), QStringLiteral("2024-04-01"));
    EXPECT_EQ(amountText(recorder->months.last().income), QStringLiteral("-1000"));
    EXPECT_EQ(amountText(recorder->months.last().expense), QStringLiteral("250"));
}

// All accounts share one book, and each case then runs the operation for a single account. An
// amount that lands in the wrong part shows up as two differences in the row of seven.
TEST_F(OverviewSummaryOperationTests, BalancesGoToTheirPartOfNetWorthInTheReportCurrency)
{
    perform([&] {
        book(ORVCAccountingBaseTypeDeposit, local(2024, 1, 5, 12), "Open", {{checking, "600"}, {salary, "-600"}});
        book(ORVCAccountingBaseTypeWithdrawal, local(2024, 1, 5, 12), "Card", {{card, "-300"}, {groceries, "300"}});
        book(ORVCAccountingBaseTypeWithdrawal, local(2024, 1, 5, 12), "Credit", {{lineOfCredit, "-200"}, {groceries, "200"}});
        book(ORVCAccountingBaseTypeWithdrawal, local(2024, 1, 5, 12), "Boat", {{asset, "-50"}, {groceries, "50"}});
        book(ORVCAccountingBaseTypeDeposit, local(2024, 1, 5, 12), "House", {{realEstate, "300000"}, {salary, "-300000"}});
        book(ORVCAccountingBaseTypeDeposit, local(2024, 1, 5, 12), "Euros", {{euros, "100"}, {salary, "-100"}}, eur);
        book(ORVCAccountingBaseTypeDeposit, local(2024, 1, 5, 12), "Pounds", {{pounds, "100"}, {salary, "-100"}}, gbp);
        // The brokerage gets 5200 and the purchase below spends 50 x 100 = 5000 of it, leaving 200
        // as investment cash. The holding is worth 50 x 100 = 5000 at the stored price and goes to
        // the at-risk part.
        book(ORVCAccountingBaseTypeDeposit, local(2024, 1, 5, 12), "Cash in", {{brokerage, "5200"}, {salary, "-5200"}});
        trade(ORVCAccountingBaseTypeBuy, local(2024, 1, 10, 12), "Buy", {brokerage, acme, "50", "100"});
    });
    price(acme, local(2024, 3, 14, 12), "100");
    // Only euros get a rate, so 100 euros count as 110 dollars. Pounds are left without one on
    // purpose: the last case needs a currency that cannot be converted.
    rate(eur, "1.1");
    save();
    struct Case {
        const char* name;
        AccountRef account;
        // cash, credit cards, investment cash, at risk, loans, assets, liabilities
        QStringList expected;
        QStringList missingPairs;
    };
    // Amounts owed stay negative in their part. The asset account at -50 is reported under
    // liabilities and not as a negative asset. A missing rate makes just the part it touches
    // absent, cash for the pounds, and the other parts stay "0".
    const Case cases[] = {
        {"checking", checking, {"600", "0", "0", "0", "0", "0", "0"}, {}},
        {"card 5001", card, {"0", "-300", "0", "0", "0", "0", "0"}, {}},
        {"line of credit 5002", lineOfCredit, {"0", "0", "0", "0", "-200", "0", "0"}, {}},
        {"a negative asset", asset, {"0", "0", "0", "0", "0", "0", "-50"}, {}},
        {"real estate", realEstate, {"0", "0", "0", "0", "0", "300000", "0"}, {}},
        {"investment", brokerage, {"0", "0", "200", "5000", "0", "0", "0"}, {}},
        {"euros at the stored rate", euros, {"110", "0", "0", "0", "0", "0", "0"}, {}},
        {"pounds without a rate", pounds, {"none", "0", "0", "0", "0", "0", "0"}, {QStringLiteral("GBP → USD")}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A new recorder for each case keeps the totals of the previous account from passing for
        // this one's.
        const auto recorder = std::make_shared<OverviewRecorder>();
        EXPECT_EQ(run(operation(recorder, accounts({item.account}))), QVariant(true));
        const auto& t = recorder->totals;
        EXPECT_EQ((QStringList{amountText(t.cash), amountText(t.creditCards), amountText(t.investmentCash), amountText(t.investmentsAtRisk),
                               amountText(t.loans), amountText(t.assets), amountText(t.liabilities)}),
                  item.expected);
        EXPECT_EQ(t.missingCurrencyPairs, item.missingPairs);
    }
}

// Covers where a period ends and which field an amount goes to. The owed 100 on the real estate is
// booked on the same day as the cash, so one period shows both.
TEST_F(OverviewSummaryOperationTests, NetWorthPeriodsEndAtTheirBoundariesAndRealEstateKeepsItsSign)
{
    perform([&] {
        book(ORVCAccountingBaseTypeDeposit, local(2024, 1, 5, 12), "Open", {{checking, "600"}, {salary, "-600"}});
        book(ORVCAccountingBaseTypeWithdrawal, local(2024, 1, 5, 12), "Owed", {{realEstate, "-100"}, {groceries, "100"}});
    });
    save();
    const auto recorder = std::make_shared<OverviewRecorder>();
    EXPECT_EQ(run(operation(recorder, accounts({checking, realEstate}))), QVariant(true));
    // Twenty-four months from April 2022. Index 0 is April 2022 and index 12 April 2023, so index
    // 20 is December 2023 and 21 January 2024. The ASSERT protects the fixed indexes used below.
    ASSERT_EQ(recorder->periods.size(), 24);
    EXPECT_EQ(dayText(recorder->periods.first().forDate), QStringLiteral("2022-04-01"));
    EXPECT_EQ(dayText(recorder->periods.last().toDate), QStringLiteral("2024-04-01"));
    // December 2023 ends before the booking; January 2024 holds it.
    const auto& december = recorder->periods.at(20);
    EXPECT_EQ(dayText(december.toDate), QStringLiteral("2024-01-01"));
    EXPECT_EQ(amountText(december.cashAsset), QStringLiteral("0"));
    const auto& january = recorder->periods.at(21);
    EXPECT_EQ(amountText(january.cashAsset), QStringLiteral("600"));
    EXPECT_EQ(amountText(january.realEstateAsset), QStringLiteral("-100")) << "real estate whatever its sign";
    // Completes the check on the sign: the -100 must not turn up a second time as a liability.
    EXPECT_EQ(amountText(january.cashLiability), QStringLiteral("0"));
}

// The last argument of schedule() says whether the schedule is in reminders, and it decides what
// happens to an overdue event. The expected dates also bound the window at its far end: 10 April
// is reported and 20 April is not.
TEST_F(OverviewSummaryOperationTests, UpcomingScheduledTransactionsFromThePreviousMonth)
{
    schedule(checking, groceries, "-40", local(2024, 1, 20), QStringLiteral("Rent"), true);
    schedule(checking, savings, "-50", local(2024, 3, 10), QStringLiteral("Save"), true);
    schedule(checking, groceries, "-30", local(2024, 3, 10), QStringLiteral("Gym"), false);
    const auto recorder = std::make_shared<OverviewRecorder>();
    EXPECT_EQ(run(operation(recorder)), QVariant(true));
    QStringList reminders = recorder->matching(QStringLiteral("reminder"));
    // Sorted as text so that the comparison does not depend on the order in which the schedules
    // are visited.
    reminders.sort();
    // 20 January lies before the window (1 February); the overdue event of 10 March only for the
    // schedule in reminders; the transfer of -50 is reported as 50 with type 2.
    EXPECT_EQ(reminders,
              (QStringList{"reminder Gym 2024-04-10 -30 0", "reminder Rent 2024-02-20 -40 0", "reminder Rent 2024-03-20 -40 0",
                           "reminder Save 2024-03-10 50 2", "reminder Save 2024-04-10 50 2"}));
    EXPECT_EQ(recorder->matching(QStringLiteral("reminders")), (QStringList{"reminders YES"}));
}

// The 30 spent is reported under both tags and not split into 15 and 15, so the tag amounts may
// add up to more than was spent, here 60.
TEST_F(OverviewSummaryOperationTests, ALineItemWithTwoTagsCountsInFullForEach)
{
    const auto a = tag("A");
    const auto b = tag("B");
    // Declared outside the block because the transaction is created inside perform() and tagged
    // after it.
    std::shared_ptr<ORVCAccountingTransaction> transaction;
    perform([&] {
        transaction = book(ORVCAccountingBaseTypeWithdrawal, local(2024, 3, 1, 12), "Both", {{checking, "-30"}, {groceries, "30"}});
    });
    tagOthers(transaction, {a, b});
    save();
    const auto recorder = std::make_shared<OverviewRecorder>();
    EXPECT_EQ(run(operation(recorder)), QVariant(true));
    QStringList spending = recorder->matching(QStringLiteral("spending"));
    // The order between the two tags is not part of what is checked.
    spending.sort();
    EXPECT_EQ(spending, (QStringList{"spending A 30 1", "spending B 30 1"}));
}

TEST_F(OverviewSummaryOperationTests, ABudgetPeriodOfThirtyDaysHasThirtyDayCallsThenItsTotals)
{
    QString budgetID;
    perform([&] {
        orv::Error error;
        const auto budget =
            ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("March"), false, usd, std::nullopt, QString(), moc(), &error);
        // An ASSERT in a lambda returns from the lambda alone. If the budget cannot be created,
        // the failure is recorded, budgetID stays empty and the test body goes on.
        ASSERT_TRUE(budget) << error.debugDescription().toStdString();
        budgetID = budget->uniqueID();
    });
    save();
    const auto recorder = std::make_shared<OverviewRecorder>();
    EXPECT_EQ(run(operation(recorder, nullptr, budgetID)), QVariant(true));
    // A day call spans two neighbouring dates, so 31 dates make 30 calls: the first starts on 1
    // March and the last ends on 31 March.
    ASSERT_EQ(recorder->days.size(), 30) << "31 dates from 1 to 31 March";
    EXPECT_EQ(dayText(recorder->days.first().from), QStringLiteral("2024-03-01"));
    EXPECT_EQ(dayText(recorder->days.last().to), QStringLiteral("2024-03-31"));
    // One copy is kept for the search, since begin() and end() have to belong to the same list and
    // log() returns a new one at each call.
    const QStringList log = recorder->log();
    const auto found = std::find_if(log.begin(), log.end(), [](const QString& call) { return call.startsWith(QStringLiteral("budget ")); });
    // Not found becomes -1, so the single check for greater than 0 below covers both a missing
    // totals line and one with nothing before it. After it, the index totals - 1 is valid.
    const qsizetype totals = found == log.end() ? -1 : qsizetype(found - log.begin());
    ASSERT_GT(totals, 0) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.at(totals - 1).startsWith(QStringLiteral("day "))) << "the totals follow the days";
    EXPECT_TRUE(log.at(totals).endsWith(QStringLiteral(" YES")));
    EXPECT_FALSE(log.at(totals).contains(QStringLiteral("none"))) << "a budget's totals are sums";
}

// The 100 shares cost 9000, the whole deposit, so no cash is left in the account. Today's change
// is 100 x (102 - 100) = 200, and 200 / 10,000 = 0.02. The recent change is 100 x (102 - 80) =
// 2200, and 2200 / 8000 = 0.275. Each percentage is taken from the earlier value.
TEST_F(OverviewSummaryOperationTests, TodaysChangeIsTheLatestCloseAgainstTheOpeningPrices)
{
    perform([&] {
        book(ORVCAccountingBaseTypeDeposit, local(2024, 1, 5, 12), "Cash in", {{brokerage, "9000"}, {salary, "-9000"}});
        trade(ORVCAccountingBaseTypeBuy, local(2024, 1, 10, 12), "Buy", {brokerage, acme, "100", "90"});
    });
    price(acme, local(2024, 2, 14, 12), "80");
    price(acme, local(2024, 3, 14, 12), "100");
    price(acme, local(2024, 3, 15, 12), "102");
    save();
    const auto recorder = std::make_shared<OverviewRecorder>();
    EXPECT_EQ(run(operation(recorder, accounts({brokerage}))), QVariant(true));
    ASSERT_TRUE(recorder->investment);
    // 10,000 at the opening prices, 10,200 at the latest close, 8,000 on the cut-off day.
    EXPECT_EQ(amountText(recorder->investment->todayInvestmentAmountChange), QStringLiteral("200"));
    EXPECT_EQ(amountText(recorder->investment->todayInvestmentPercentChange), QStringLiteral("0.02"));
    EXPECT_EQ(amountText(recorder->investment->recentAmountChange), QStringLiteral("2200"));
    EXPECT_EQ(amountText(recorder->investment->recentPercentChange), QStringLiteral("0.275"));
}

TEST_F(OverviewSummaryOperationTests, ASecurityInAnotherCurrencyIsValuedInItsAccountsCurrencyEverywhere)
{
    // BRIO is priced in euros (10 on the cut-off day, 11 then 12; the stored rate is 1.1 into
    // dollars) and held in the dollar brokerage: 10 shares bought for 100 dollars.
    std::shared_ptr<ORVCAccountingSecurity> brio;
    perform([&] {
        orv::Error error;
        brio = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Brio Fund"), QStringLiteral("BRIO"), QString(), eur, false,
                                                         QString(), moc(), &error);
        // This ASSERT leaves the lambda and not the test; it keeps a null security from reaching
        // the trade below.
        ASSERT_TRUE(brio) << error.debugDescription().toStdString();
        book(ORVCAccountingBaseTypeDeposit, local(2024, 1, 5, 12), "Cash in", {{brokerage, "100"}, {salary, "-100"}});
        trade(ORVCAccountingBaseTypeBuy, local(2024, 1, 10, 12), "Buy", {brokerage, brio, "10", "10"});
    });
    price(brio, local(2024, 2, 14, 12), "10");
    price(brio, local(2024, 3, 14, 12), "11");
    price(brio, local(2024, 3, 15, 12), "12");
    rate(eur, "1.1");
    save();
    const auto recorder = std::make_shared<OverviewRecorder>();
    EXPECT_EQ(run(operation(recorder, accounts({brokerage}))), QVariant(true));
    ASSERT_TRUE(recorder->investment);
    // 132 dollars at the latest close, 121 at the opening prices, 110 on the cut-off day; taken as
    // dollars the changes read 10 and 20.
    EXPECT_EQ(amountText(recorder->investment->todayInvestmentAmountChange), QStringLiteral("11"));
    EXPECT_EQ(amountText(recorder->investment->recentAmountChange), QStringLiteral("22"));
    // 22 / 110 and the unconverted 20 / 100 are both 0.2, so this line cannot show a missing
    // conversion; the two amounts above do that.
    EXPECT_EQ(amountText(recorder->investment->recentPercentChange), QStringLiteral("0.2"));
    EXPECT_TRUE(recorder->investment->missingCurrencyPairs.isEmpty());
    // The balance sheet and the last net-worth period value the holding alike.
    EXPECT_EQ(amountText(recorder->totals.investmentsAtRisk), QStringLiteral("132"));
    ASSERT_FALSE(recorder->periods.isEmpty());
    EXPECT_EQ(amountText(recorder->periods.last().securityAsset), QStringLiteral("132"));
}

TEST_F(OverviewSummaryOperationTests, ASecurityInACurrencyWithoutARateIntoItsAccountsIsNeverValuedAtOne)
{
    // BRIO is priced in euros and held in the dollar brokerage; no rate from euros to dollars.
    std::shared_ptr<ORVCAccountingSecurity> brio;
    perform([&] {
        orv::Error error;
        brio = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Brio Fund"), QStringLiteral("BRIO"), QString(), eur, false,
                                                         QString(), moc(), &error);
        ASSERT_TRUE(brio) << error.debugDescription().toStdString();
        book(ORVCAccountingBaseTypeDeposit, local(2024, 1, 5, 12), "Cash in", {{brokerage, "100"}, {salary, "-100"}});
        trade(ORVCAccountingBaseTypeBuy, local(2024, 1, 10, 12), "Buy", {brokerage, brio, "10", "10"});
    });
    price(brio, local(2024, 2, 14, 12), "10");
    price(brio, local(2024, 3, 14, 12), "11");
    price(brio, local(2024, 3, 15, 12), "12");
    save();
    const auto recorder = std::make_shared<OverviewRecorder>();
    EXPECT_EQ(run(operation(recorder, accounts({brokerage}))), QVariant(true));
    // The message is still sent when the rate is missing. It carries absent amounts and the pair
    // that was needed, and does not drop out as it does in a cancelled run.
    ASSERT_TRUE(recorder->investment);
    // Taken at 1 the changes read 10 and 20: they are none, the pair named.
    EXPECT_EQ(amountText(recorder->investment->todayInvestmentAmountChange), QStringLiteral("none"));
    EXPECT_EQ(amountText(recorder->investment->recentAmountChange), QStringLiteral("none"));
    EXPECT_EQ(recorder->investment->missingCurrencyPairs, QStringList{QStringLiteral("EUR → USD")});
    EXPECT_EQ(amountText(recorder->totals.investmentsAtRisk), QStringLiteral("none"));
    EXPECT_EQ(recorder->totals.missingCurrencyPairs, QStringList{QStringLiteral("EUR → USD")});
    // The account's cash needs no rate.
    EXPECT_EQ(amountText(recorder->totals.investmentCash), QStringLiteral("0"));
    ASSERT_FALSE(recorder->periods.isEmpty());
    EXPECT_EQ(amountText(recorder->periods.last().securityAsset), QStringLiteral("none"));
    EXPECT_EQ(recorder->periods.last().missingCurrencyPairs, QStringList{QStringLiteral("EUR → USD")});
}

TEST_F(OverviewSummaryOperationTests, CancellingInTheTagStepClosesEveryLaterSectionWithNo)
{
    const auto a = tag("A");
    std::shared_ptr<ORVCAccountingTransaction> transaction;
    perform([&] {
        transaction = book(ORVCAccountingBaseTypeWithdrawal, local(2024, 3, 1, 12), "Tagged", {{checking, "-30"}, {groceries, "30"}});
    });
    tagOthers(transaction, {a});
    save();
    const auto recorder = std::make_shared<OverviewRecorder>();
    // The cancellation happens inside the callback for the first tag, so the run is in the middle
    // of the tag step when it has to stop.
    recorder->cancelAt = QStringLiteral("spending");
    EXPECT_EQ(run(operation(recorder)), QVariant(false));
    const QStringList log = recorder->log();
    EXPECT_TRUE(log.contains(QStringLiteral("tags NO")));
    EXPECT_TRUE(log.contains(QStringLiteral("months NO")));
    EXPECT_TRUE(log.contains(QStringLiteral("reminders NO")));
    EXPECT_TRUE(log.contains(QStringLiteral("budget none none NO")));
    // These two sections have no closing call with a flag, so a cancelled run leaves them out
    // altogether, while months, reminders and budget are still closed.
    EXPECT_TRUE(recorder->matching(QStringLiteral("investment")).isEmpty());
    EXPECT_TRUE(recorder->matching(QStringLiteral("networth")).isEmpty());
    ASSERT_GE(log.size(), 1) << "a log of every call, ending with the finish";
    EXPECT_EQ(log.last(), QStringLiteral("finish NO"));
    // Each closing call came once.
    for (const char* closing : {"tags", "months", "reminders", "budget", "finish"}) {
        EXPECT_EQ(recorder->matching(QString::fromLatin1(closing)).size(), 1) << closing;
    }
}

// A run cancelled before its savings rates (the window closing while the spending is read) reads
// no category's line items for them: its rates call still comes, once, with no rate in it (not
// rates of a part of the categories), and every later section closes with NO.
TEST_F(OverviewSummaryOperationTests, ARunCancelledBeforeItsSavingsRatesSendsNone)
{
    perform([&] { book(ORVCAccountingBaseTypeWithdrawal, local(2024, 3, 1, 12), "Food", {{checking, "-30"}, {groceries, "30"}}); });
    save();
    const auto recorder = std::make_shared<OverviewRecorder>();
    const auto made = operation(recorder);
    // The run reads its clock once, at its start: cancelled there, it has begun but read nothing.
    made->setClock([weak = std::weak_ptr<ORVOverviewSummaryOperation>(made)] {
        if (const auto running = weak.lock())
            running->cancel();
        return local(2024, 3, 31, 12);
    });
    EXPECT_EQ(run(made), QVariant(false));
    EXPECT_EQ(recorder->matching(QStringLiteral("rates")), (QStringList{"rates none none"}))
        << recorder->log().join(QStringLiteral(", ")).toStdString();
    // The log line alone cannot tell an empty list from one with two absent rates, as both read
    // "none none"; this check settles it.
    EXPECT_TRUE(recorder->rates.savingsRates.isEmpty());
    EXPECT_TRUE(recorder->rates.forDates.isEmpty());
    EXPECT_TRUE(recorder->log().contains(QStringLiteral("tags NO")));
    // value() with index -1 returns an empty string, so an empty log fails the comparison here and
    // needs no ASSERT before it.
    EXPECT_EQ(recorder->log().value(recorder->log().size() - 1), QStringLiteral("finish NO"));
}

TEST_F(OverviewSummaryOperationTests, OneNowPerRunFromTheClock)
{
    const auto recorder = std::make_shared<OverviewRecorder>();
    const auto made = operation(recorder);
    // Captured by reference in the clock, so it has to live until the run is over.
    int reads = 0;
    // A clock that moves past midnight at its second reading: the run keeps the first day.
    made->setClock([&reads] { return ++reads == 1 ? local(2024, 3, 31, 23) : local(2024, 4, 1, 1); });
    EXPECT_EQ(run(made), QVariant(true));
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(recorder->months.size(), 12);
    // With the first reading, 31 March at 23:00, the last month is March and ends on 1 April. The
    // second reading lies in April and would move that end to 1 May.
    EXPECT_EQ(dayText(recorder->months.last().to), QStringLiteral("2024-04-01"));
}

} // namespace
