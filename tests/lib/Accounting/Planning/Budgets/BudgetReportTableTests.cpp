// The budget report as a whole over one small document: account nodes nested under their ancestor
// category, both uncategorized nodes, a goal node, the expected events of a scheduled bill and
// their matching, tag summaries disjoint and joint, a report limited to a tag, envelope balances
// and target balances, the load start moved back to the envelope start, and the cancel check.
// The report's numbers are one table.

#include "lib/Accounting/Planning/Budgets/BudgetTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportScheduledEvent.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

using budgettest::amount;
using budgettest::BudgetBook;
using budgettest::text;

namespace {

// One small document that the tests share in shape but not in state: SetUp builds it anew for each
// test, and tests add to it through the helpers before they make a report. The expected numbers
// all follow from the amounts in SetUp, so changing one there means working through the tables
// again.
class BudgetReportTable : public ::testing::Test {
protected:
    // The book works in UTC, which dates() relies on when it turns an event's date back into a
    // day.
    BudgetBook book{QStringLiteral("UTC"), true, true};
    ORVCAccountingBudgetRef budget;
    ORVCAccountingAccountBaseRef checking, savings;
    std::shared_ptr<ORVCAccountingAccountBase> food, produce, salary, utilities;
    ORVCAccountingTagRef vacation, family;
    ORVCAccountingCurrencyRef euro;

    void SetUp() override
    {
        book.perform([&] {
            orv::Error error;
            checking = book.account(ORVCAccountClassChecking, "Checking");
            savings = book.account(ORVCAccountClassSavings, "Savings");
            food = book.context->insertNewCategoryWithName(QStringLiteral("Food"), true, nullptr, false, QString(), &error);
            // Food has to exist by now, because Produce takes it as its parent; this nesting is
            // what separates the plain totals from the deep ones.
            produce = book.context->insertNewCategoryWithName(QStringLiteral("Produce"), true, food, false, QString(), &error);
            salary = book.context->insertNewCategoryWithName(QStringLiteral("Salary"), false, nullptr, false, QString(), &error);
            utilities = book.context->insertNewCategoryWithName(QStringLiteral("Utilities"), true, nullptr, false, QString(), &error);
            ASSERT_TRUE(food && produce && salary && utilities) << error.debugDescription().toStdString();
            // Ids fix the order of a line item's tags.
            vacation = ORVCAccountingTag::insertNewTagWithName(QStringLiteral("Vacation"), QStringLiteral("tag-1"), book.moc(), &error);
            family = ORVCAccountingTag::insertNewTagWithName(QStringLiteral("Family"), QStringLiteral("tag-2"), book.moc(), &error);
            ASSERT_TRUE(vacation && family) << error.debugDescription().toStdString();
            // No exchange rate is stored for the euro, so asking for euros must give no amount.
            euro = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false, QStringLiteral("€"),
                                                             QString(), book.moc(), &error);
            ASSERT_TRUE(euro) << error.debugDescription().toStdString();

            budget = book.budget("Home");
            // Checking is the only source account, which is what keeps the two savings payments of
            // 999 further down out of the budget's numbers.
            budget->setIncludedSourceAccountIDs({checking->uniqueId()});
            budget->setIncludedDestinationAccountIDs({food->uniqueId(), produce->uniqueId(), salary->uniqueId(), utilities->uniqueId()});
            // Amounts are given as seen from the source account: negative for money going out,
            // positive for money coming in. The report turns the sign round, so these -300 are
            // reported as 300 and the salary's 4000 as -4000.
            plan(food, "-300", "2026-01-01");
            // From March on this takes over from the 300, so the first quarter is 300 + 300 + 400
            // = 1000.
            plan(food, "-400", "2026-03-01");
            plan(produce, "-50", "2026-01-01");
            plan(salary, "4000", "2026-01-01");
            plan(utilities, "-100", "2026-01-01");

            // Food's January spending is 120 + 40 = 160. The first line item carries both tags,
            // which is what makes disjoint and joint tag summaries differ.
            tag(spend(checking, food, "2026-01-05", "-120"), {vacation, family});
            tag(spend(checking, food, "2026-01-25", "-40"), {family});
            tag(spend(checking, produce, "2026-01-20", "-30"), {family});
            spend(checking, food, "2026-02-01", "-80");
            // The last day of January at noon still lies inside a range that ends on 1 February.
            spend(checking, salary, "2026-01-31", "4100");
            // The payments of 95 and 104 fall a day before and a day after the bill's due days and
            // differ from its amount, so matching them to the bill can't rest on equal dates or
            // amounts.
            spend(checking, utilities, "2026-01-09", "-95");
            spend(checking, utilities, "2026-02-11", "-104");
            // One payment out and one in, both without a category, so that each uncategorized side
            // has exactly one line item in January.
            spend(checking, nullptr, "2026-01-12", "-25");
            spend(checking, nullptr, "2026-01-15", "60");
            // Not from a source account: left out everywhere.
            spend(savings, food, "2026-01-10", "-999");
            spend(savings, nullptr, "2026-01-10", "-999");

            scheduleBill();
            goal("Car", "200");
        });
    }

    void plan(const std::shared_ptr<ORVCAccountingAccountBase>& account, const char* monthly, const char* from)
    {
        orv::Error error;
        // The start day decides from when the amount applies; no end is given. Calling this again
        // for the same account with a later day changes the plan from that day on, as SetUp does
        // for food.
        EXPECT_TRUE(budget->setBudgetItemWithAccountID(account->uniqueId(), amount(monthly), std::nullopt,
                                                       ORVCAccountingBudgetIntervalMonth, book.day(from), std::nullopt, &error));
    }

    // The line item of the category (none: the line item without an account) at noon of the day.
    std::shared_ptr<ORVCAccountingLineItem> spend(const ORVCAccountingAccountBaseRef& from,
                                                  const std::shared_ptr<ORVCAccountingAccountBase>& category, const char* iso,
                                                  const char* value)
    {
        // The sign picks the type. Zero is not negative, so an amount of "0" is entered as a
        // deposit.
        const auto type = transactionTypeForBaseType(
            *book.context, amount(value).isNegative() ? ORVCAccountingBaseTypeWithdrawal : ORVCAccountingBaseTypeDeposit);
        // Twelve hours are added so that line items lie well inside their day. A test that needs
        // one exactly on a range limit has to insert the transaction itself.
        const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(type, from, book.day(iso).addingTimeInterval(12 * 3600),
                                                                                  amount(value), book.moc());
        EXPECT_TRUE(lineItem) << iso;
        std::shared_ptr<ORVCAccountingLineItem> other;
        // The insertion returns the line item on the source account; the one on the other side is
        // found by elimination. If the insertion failed, the loop runs over an empty list and the
        // function returns null after recording the failure.
        for (const auto& item : lineItem ? lineItem->transaction()->lineItems() : QList<std::shared_ptr<ORVCAccountingLineItem>>())
            if (item != lineItem)
                other = item;
        EXPECT_TRUE(other) << iso;
        // Without a category the line item keeps no account, which is what puts it on an
        // uncategorized node.
        if (other && category)
            other->setAccount(category);
        // Callers get the category's side, not the source account's, because the report counts,
        // tags and orders that side.
        return other;
    }

    void tag(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, const QList<ORVCAccountingTagRef>& tags)
    {
        orv::Error error;
        // A null line item fails the expectation through the && instead of being dereferenced, so
        // a failed spend() can be passed straight on.
        for (const auto& one : tags)
            EXPECT_TRUE(lineItem && lineItem->addTag(one, &error)) << error.debugDescription().toStdString();
    }

    // A monthly power bill of 100 from checking to utilities from 10 January 2026.
    void scheduleBill() { schedule("Power", "100", utilities, "2026-01-10"); }

    // A monthly scheduled withdrawal from checking with one line of the amount on the category
    // (none: a line without an account) from the day.
    void schedule(const char* title, const char* lineAmount, const std::shared_ptr<ORVCAccountingAccountBase>& category, const char* from)
    {
        orv::Error error;
        // The type is a withdrawal whatever the sign of the line, so a line of -20 is money coming
        // back within a withdrawal.
        const auto withdrawal = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeWithdrawal);
        const auto bill =
            book.templates->insertNewTransactionTemplateWithTitle(QString::fromLatin1(title), withdrawal, book.usd, QString(), &error);
        ASSERT_TRUE(bill) << error.debugDescription().toStdString();
        bill->beginEditing();
        // Lines that the new template starts out with are removed, so that the one added below
        // alone makes up the amount.
        for (const auto& line : bill->orderedLineItems())
            EXPECT_TRUE(bill->deleteLineItemTemplate(line, &error));
        const auto line = bill->insertNewLineItemTemplate();
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->setTransactionAmount(amount(lineAmount), &error));
        // A null category is passed on as it is and gives a line without an account, which the
        // uncategorized nodes are expected to pick up.
        EXPECT_TRUE(line->setAccount(category, &error));
        // The transaction's amount is worked out from its lines, so this has to come after the
        // line has its amount.
        bill->endEditingAndRecalculateTransactionAmount(true);
        // The schedule wants a primary account, while the fixture holds checking by its base type.
        // The cast gives null if the account were of another kind.
        const auto recurring = ORVCAccountingScheduleVersions(*book.templates)
                                   .insertNewRecurringTransaction(bill, std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking),
                                                                  book.day(from), QString(), QString(), &error);
        ASSERT_TRUE(recurring) << error.debugDescription().toStdString();
    }

    // A goal on savings from 1 January 2026 with a monthly contribution.
    void goal(const char* name, const char* monthly)
    {
        ORVFAmortizationPlanSegment segment;
        segment.setCurrentPrincipal(amount("0"));
        segment.setContribution(amount(monthly));
        segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
        const auto amortization = ORVFAmortizationPlan::initWithStartDate(book.day("2026-01-01"), segment, std::nullopt);
        orv::Error error;
        // Savings is not a source account of the budget, yet the goal gets its node in the report,
        // as TheReportsNumbers checks.
        EXPECT_TRUE(goalContextExtension(*book.context)
                        ->insertNewGoalWithName(QString::fromLatin1(name), false, amortization, {savings}, {}, QString(), &error))
            << error.debugDescription().toStdString();
    }

    // "day:amount" per event, in order.
    static std::string dates(const QList<ORVCAccountingBudgetReportScheduledEventRef>& events)
    {
        QStringList list;
        for (const auto& event : events) {
            // The day is taken in UTC to match the book. In a zone ahead of UTC, midnight would
            // fall on the day before and the expected strings would be off by one.
            const auto day = event->date().toQDateTime().toUTC().date();
            list.append(day.toString(Qt::ISODate) + QLatin1Char(':') + QString::fromStdString(text(event->expectedAmount())));
        }
        return list.join(QLatin1Char(' ')).toStdString();
    }

    static std::string summaries(const QList<ORVCAccountingTagSummaryRef>& list)
    {
        QStringList parts;
        for (const auto& summary : list) {
            // The names keep the order in which the summary lists its tags, so the expected
            // strings depend on that order as well as on the totals.
            QStringList names;
            for (const auto& one : summary->tags())
                names.append(one->name());
            parts.append(QLatin1Char('{') + names.join(QLatin1Char(',')) + QStringLiteral("}:")
                         + QString::fromStdString(text(summary->total())));
        }
        return parts.join(QLatin1Char(' ')).toStdString();
    }
};

TEST_F(BudgetReportTable, TheReportsNumbers)
{
    book.perform([&] {
        ORVCAccountingBudgetReport report(budget);
        // Deep reports list nested nodes too: food, produce, salary, utilities and the two
        // uncategorized sides. The next count drops produce, which hangs below food.
        ASSERT_EQ(report.deepDestinationAccountReports().size(), 6) << "four accounts and both uncategorized sides";
        ASSERT_EQ(report.destinationAccountReports().size(), 5) << "produce nests under food";
        ASSERT_EQ(report.goalReports().size(), 1);
        EXPECT_FALSE(report.hasCashFlowBudget());
        // The whole year is loaded, so questions about the first quarter lie inside the loaded
        // range, while those about 2020 further down lie outside it.
        report.loadBudgetDataFromDate(book.day("2026-01-01"), book.day("2027-01-01"));

        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        ASSERT_TRUE(foodNode && foodNode->cachedStartDate());
        EXPECT_EQ(*foodNode->cachedStartDate(), book.day("2026-01-01")) << "without envelopes the load starts where asked";
        const auto produceNode = report.nodeForAccountID(produce->uniqueId());
        const auto salaryNode = report.nodeForAccountID(salary->uniqueId());
        const auto utilitiesNode = report.nodeForAccountID(utilities->uniqueId());
        // True asks for the spending side of the uncategorized line items, false for the income
        // side.
        const auto spentNode = report.uncategorizedNode(true);
        const auto receivedNode = report.uncategorizedNode(false);
        const auto goalNode = report.goalReports().constFirst();
        ASSERT_TRUE(foodNode && produceNode && salaryNode && utilitiesNode && spentNode && receivedNode && goalNode);
        EXPECT_EQ(produceNode->parentReportDestinationAccount(), foodNode.get());

        // Ranges include their start and exclude their end, so "jan, feb" is exactly January and
        // "jan, apr" the first quarter.
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01"), mar = book.day("2026-03-01"),
                        apr = book.day("2026-04-01");
        // The values are computed while the table is built, after the load above. An absent value
        // reads "none" and differs from "0": food has no scheduled amount at all, whereas the
        // report's scheduled income is a sum that comes to 0.
        const struct {
            const char* what;
            std::optional<orv::Decimal> value;
            const char* expected;
        } table[] = {
            {"food actual Jan", foodNode->totalActualAmountFromStartDate(jan, feb, book.usd), "160"},
            {"food deep actual Jan", foodNode->deepTotalActualAmountFromStartDate(jan, feb, book.usd), "190"},
            {"food budgeted Q1", foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, apr, book.usd), "1000"},
            {"food deep budgeted Jan", foodNode->deepTotalExpectedUnscheduledAmountFromStartDate(jan, feb, book.usd), "350"},
            {"food scheduled Jan", foodNode->totalExpectedScheduledAmountFromStartDate(jan, feb, book.usd), "none"},
            {"salary actual Jan", salaryNode->totalActualAmountFromStartDate(jan, feb, book.usd), "-4100"},
            {"salary budgeted Jan", salaryNode->totalExpectedUnscheduledAmountFromStartDate(jan, feb, book.usd), "-4000"},
            {"utilities actual Jan", utilitiesNode->totalActualAmountFromStartDate(jan, feb, book.usd), "95"},
            {"utilities scheduled Q1", utilitiesNode->totalExpectedScheduledAmountFromStartDate(jan, apr, book.usd), "300"},
            {"utilities scheduled Q1 in euros (no rate)", utilitiesNode->totalExpectedScheduledAmountFromStartDate(jan, apr, euro), "none"},
            {"utilities expected Jan", utilitiesNode->totalExpectedAmountFromStartDate(jan, feb, book.usd), "200"},
            {"uncategorized spending Jan", spentNode->totalActualAmountFromStartDate(jan, feb, book.usd), "25"},
            {"uncategorized income Jan", receivedNode->totalActualAmountFromStartDate(jan, feb, book.usd), "-60"},
            {"uncategorized budgeted Jan", spentNode->totalExpectedUnscheduledAmountFromStartDate(jan, feb, book.usd), "none"},
            {"goal planned Q1", goalNode->totalPlannedContributionsFromStartDate(jan, apr, book.usd), "600"},
            {"report actual expenses Jan", report.totalActualExpensesFromStartDate(jan, feb, book.usd), "280"},
            {"report actual income Jan", report.totalActualIncomeFromStartDate(jan, feb, book.usd), "-4160"},
            {"report budgeted expenses Jan", report.totalExpectedUnscheduledExpensesFromStartDate(jan, feb, book.usd), "400"},
            {"report scheduled expenses Jan", report.totalExpectedScheduledExpensesFromStartDate(jan, feb, book.usd), "100"},
            {"report expected expenses Jan", report.totalExpectedExpensesFromStartDate(jan, feb, book.usd), "500"},
            {"report expected income Jan", report.totalExpectedIncomeFromStartDate(jan, feb, book.usd), "-4000"},
            {"report scheduled income Jan", report.totalExpectedScheduledIncomeFromStartDate(jan, feb, book.usd), "0"},
            {"report actual expenses of a year without line items",
             report.totalActualExpensesFromStartDate(book.day("2020-01-01"), book.day("2021-01-01"), book.usd), "0"},
            // Before the first budget item the first one applies: food 300 and utilities 100 a month.
            {"report budgeted expenses of 2020",
             report.totalExpectedUnscheduledExpensesFromStartDate(book.day("2020-01-01"), book.day("2021-01-01"), book.usd), "4800"},
        };
        // The report's totals add up the top-level nodes' own amounts: January's expenses are 160
        // food + 95 utilities + 25 uncategorized = 280, without produce's 30, which only food's
        // deep total of 190 includes. Expected expenses are 300 + 100 budgeted plus the bill of
        // 100 = 500, without the goal's contribution. Income is -4100 - 60 = -4160.
        for (const auto& row : table)
            EXPECT_EQ(text(row.value), row.expected) << row.what;
        // The two uncategorized nodes answer by their side, the goal by its positive contribution.
        EXPECT_TRUE(spentNode->shouldReportAsExpenseFromStartDate(jan, feb, book.usd));
        EXPECT_FALSE(receivedNode->shouldReportAsExpenseFromStartDate(jan, feb, book.usd));
        EXPECT_TRUE(goalNode->shouldReportAsExpenseFromStartDate(jan, feb, book.usd));

        // The bill's events, and the versions were loaded with the report.
        EXPECT_EQ(dates(utilitiesNode->expectedScheduledEventsFromStartDate(jan, apr)), "2026-01-10:100 2026-02-10:100 2026-03-10:100");
        EXPECT_EQ(dates(foodNode->deepExpectedScheduledEventsFromStartDate(jan, apr)), "");
        // One selector for the one bill, although that bill has three events in the quarter.
        EXPECT_EQ(utilitiesNode->scheduledTemplateSelectors().size(), 1);
        // Matching: each event takes its month's payment; the second month's is the larger.
        const auto events = utilitiesNode->expectedScheduledEventsFromStartDate(jan, mar);
        ASSERT_EQ(events.size(), 2);
        // The outer optional tells whether the call filled in the unmatched amount at all, the
        // inner one whether there was any. Here it must be filled in and say none.
        std::optional<std::optional<orv::Decimal>> unmatched;
        // The payments of 9 January and 11 February go to the events of 10 January and 10
        // February, so the matched total is 95 + 104 = 199.
        EXPECT_EQ(text(utilitiesNode->totalAmountOfLineItemsMatchedToExpectedScheduledEvents(
                      utilitiesNode->lineItemsFromStartDate(jan, mar), events, book.usd, &unmatched)),
                  "199");
        ASSERT_TRUE(unmatched.has_value());
        EXPECT_EQ(text(*unmatched), "none") << "every payment was matched";
        // The matching call above stored the paid amounts in these same event objects, so the
        // actual amounts can only be read after it. The expected amount stays 100.
        EXPECT_EQ(text(events[0]->actualAmountWithCurrency(book.usd)), "95");
        EXPECT_EQ(text(events[1]->actualAmountWithCurrency(book.usd)), "104");
        EXPECT_EQ(text(events[0]->expectedAmountWithCurrency(book.usd)), "100");
        EXPECT_EQ(text(events[0]->expectedAmountWithCurrency(euro)), "none") << "no stored rate: never dollars passed off as euros";

        // Tag summaries of food in January: disjoint by tag, joint by combination.
        EXPECT_EQ(summaries(foodNode->tagSummariesFromStartDate(jan, feb, true, book.usd)), "{Vacation}:120 {Family}:160");
        // By combination each line item counts once, 120 + 40 = 160, the node's total. By tag the
        // 120 counts under both of its tags, so those figures add up to 280 and must not be
        // summed.
        EXPECT_EQ(summaries(foodNode->tagSummariesFromStartDate(jan, feb, false, book.usd)), "{Vacation,Family}:120 {Family}:40");
    });
}

TEST_F(BudgetReportTable, AReportLimitedToTagsCountsOnlyTheirLineItemsLoadedOrNot)
{
    book.perform([&] {
        // This constructor takes the source accounts, the destinations and the tags directly
        // instead of reading the accounts from the budget. Only the vacation tag is given.
        ORVCAccountingBudgetReport report(book.context, budget, {checking}, {food, produce, salary, utilities}, {vacation}, true, true);
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01");
        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        ASSERT_TRUE(foodNode);
        // The same report is asked first without any loaded data and then from its cache; the tag
        // limit has to hold on both paths.
        for (const bool loaded : {false, true}) {
            if (loaded)
                report.loadBudgetDataFromDate(jan, book.day("2027-01-01"));
            EXPECT_EQ(text(foodNode->totalActualAmountFromStartDate(jan, feb, book.usd)), "120") << loaded;
            // Produce's 30 carries only the family tag, so the deep total is no larger than food's
            // own.
            EXPECT_EQ(text(foodNode->deepTotalActualAmountFromStartDate(jan, feb, book.usd)), "120") << loaded;
            EXPECT_EQ(text(report.totalActualExpensesFromStartDate(jan, feb, book.usd)), "120")
                << "untagged line items drop out; " << loaded;
            // The 120 also carries the family tag, but a limited report names only the tags it is
            // limited to.
            EXPECT_EQ(summaries(foodNode->tagSummariesFromStartDate(jan, feb, false, book.usd)), "{Vacation}:120") << loaded;
        }
    });
}

TEST_F(BudgetReportTable, UncategorizedSidesAndZeroAmounts)
{
    book.perform([&] {
        // Added before the report is made. Its type is a deposit, yet the cached data puts it on
        // the expense side, as the counts below show.
        spend(checking, nullptr, "2026-01-20", "0");
        ORVCAccountingBudgetReport report(budget);
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01");
        const auto spentNode = report.uncategorizedNode(true);
        ASSERT_TRUE(spentNode);
        // Asked before anything is loaded, so this goes through a fresh fetch and finds only the
        // payment of 25.
        EXPECT_EQ(spentNode->lineItemsFromStartDate(jan, feb).size(), 1) << "a fresh fetch drops the zero amount";
        report.loadBudgetDataFromDate(jan, feb);
        EXPECT_EQ(spentNode->lineItemsFromStartDate(jan, feb).size(), 2) << "the cache keeps it on the expense side";
        // The additional line item adds nothing to the sum, so the two ways of reading differ in
        // the count of line items but not in the amounts.
        EXPECT_EQ(text(spentNode->totalActualAmountFromStartDate(jan, feb, book.usd)), "25");
        EXPECT_EQ(report.uncategorizedNode(false)->lineItemsFromStartDate(jan, feb).size(), 1);

        // With the flag off, a report made afterwards has neither uncategorized node, and of the
        // six deep nodes the four categories remain.
        budget->setIncludeUncategorizedLineItems(false);
        const ORVCAccountingBudgetReport without(budget);
        EXPECT_FALSE(without.uncategorizedNode(true) || without.uncategorizedNode(false));
        EXPECT_EQ(without.deepDestinationAccountReports().size(), 4);
    });
}

TEST_F(BudgetReportTable, TheCancelCheckStopsANodeAndItsSubtree)
{
    book.perform([&] {
        ORVCAccountingBudgetReport report(budget);
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01"), mar = book.day("2026-03-01");
        int asked = 0;
        // The check answers true to its first question only, so one node is cancelled and loading
        // goes on with the others.
        report.loadBudgetDataFromDate(jan, feb, [&] { return ++asked == 1; });
        // The first top-level node was cancelled: it and its subtree stay uncached.
        const auto cancelled = report.destinationAccountReports().constFirst();
        // The skipped nodes are collected from the report instead of being named, so the test
        // holds whichever node comes first. If it is food, produce is skipped with it.
        auto skipped = cancelled->deepChildReportDestinationAccounts();
        skipped.append(cancelled);
        qsizetype cached = 0;
        for (const auto& node : report.deepDestinationAccountReports()) {
            EXPECT_EQ(node->isCached(), !skipped.contains(node));
            cached += node->isCached() ? 1 : 0;
        }
        EXPECT_EQ(cached, 6 - skipped.size());
        // If food comes first, four nodes are cached and the check ran five times; if a node
        // without children comes first, it is five and six. The extra question is the cancelled
        // node's own.
        EXPECT_EQ(asked, 1 + cached) << "asked once per node, never below a cancelled one";

        // A cancelled reload leaves the caches as they were; uncached nodes fetch afresh and agree.
        report.loadBudgetDataFromDate(feb, mar, [] { return true; });
        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        for (const auto& node : report.deepDestinationAccountReports()) {
            if (node->isCached()) {
                EXPECT_EQ(node->cachedStartDate(), std::optional(jan));
            }
        }
        // The amount has to be right whether food was the cancelled node or kept its January
        // cache.
        EXPECT_EQ(text(foodNode->totalActualAmountFromStartDate(jan, feb, book.usd)), "160");
    });
}

TEST_F(BudgetReportTable, EnvelopesMoveTheLoadStartAndGiveBalancesAndTargets)
{
    book.perform([&] {
        // The envelope budget has to exist before the report is made, since the report is then
        // expected to say that it has one.
        const auto cashFlow = budget->findOrCreateCashFlowBudget(true);
        ASSERT_TRUE(cashFlow);
        const auto envelope = cashFlow->findOrCreateCashFlowCategory(food->uniqueId(), true);
        ASSERT_TRUE(envelope);
        // An ASSERT here only leaves the lambda, so a failed allocation is recorded and the test
        // goes on.
        const auto allocate = [&](const char* iso, const char* value) {
            const auto item = envelope->findOrCreateCashFlowLineItemOnDate(book.day(iso), true);
            ASSERT_TRUE(item);
            item->setAmount(amount(value));
        };
        // This earliest allocation sets the envelope start to 1 December, which the load start and
        // the balances below depend on.
        allocate("2025-12-01", "300");
        allocate("2026-01-01", "300");
        // Spending before the months that are asked for. It counts in the balance only if the load
        // reaches back to the envelope start.
        spend(checking, food, "2025-12-10", "-50");

        ORVCAccountingBudgetReport report(budget);
        EXPECT_TRUE(report.hasCashFlowBudget());
        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        // A balance needs all spending since the envelope start, so a load of February alone has
        // to begin on 1 December.
        report.loadBudgetDataFromDate(book.day("2026-02-01"), book.day("2026-03-01"));
        ASSERT_TRUE(foodNode->cachedStartDate());
        EXPECT_EQ(*foodNode->cachedStartDate(), book.day("2025-12-01")) << "a range after the envelope start loads from it";
        // The other direction: the envelope start must not cut off a range that was asked for from
        // an earlier day.
        report.loadBudgetDataFromDate(book.day("2025-11-01"), book.day("2026-03-01"));
        EXPECT_EQ(*foodNode->cachedStartDate(), book.day("2025-11-01")) << "a range from before it loads from its own start";

        // A balance is what was reserved before the day less what was spent before it. On 1
        // January only December's 300 counts, less 50. On 1 February it is 600 less 50 + 160 =
        // 210, which leaves 390; the 80 spent at noon that day comes later.
        const struct {
            const char* what;
            std::optional<orv::Decimal> value;
            const char* expected;
        } table[] = {
            {"balance before the envelope start", foodNode->cashFlowBalanceByDate(book.day("2025-11-30"), book.usd), "none"},
            {"balance on 1 Jan: 300 reserved, 50 spent", foodNode->cashFlowBalanceByDate(book.day("2026-01-01"), book.usd), "250"},
            {"balance on 1 Feb: 600 reserved, 210 spent", foodNode->cashFlowBalanceByDate(book.day("2026-02-01"), book.usd), "390"},
            {"balance without an envelope: nothing reserved less -4100 received",
             report.nodeForAccountID(salary->uniqueId())->cashFlowBalanceByDate(book.day("2026-02-01"), book.usd), "4100"},
            // 300 in January and February, 400 from March: a year of 4600 funded at 383.33 a month
            // never runs the envelope dry, so one month's share is the target.
            {"food target on 1 Jan, monthly",
             foodNode->cashFlowTargetBalanceByDate(book.day("2026-01-01"), orv::CalendarUnitMonth, book.usd), "383.33"},
            // Utilities: 100 budgeted and a 100 bill every month, funded evenly.
            {"utilities target on 1 Jan, monthly",
             report.nodeForAccountID(utilities->uniqueId())
                 ->cashFlowTargetBalanceByDate(book.day("2026-01-01"), orv::CalendarUnitMonth, book.usd),
             "200"},
            // A granularity longer than the year leaves no period to divide by.
            {"target with no whole period in the year",
             foodNode->cashFlowTargetBalanceByDate(book.day("2026-01-01"), orv::CalendarUnitEra, book.usd), "none"},
        };
        // Food's target is (2 × 300 + 10 × 400) / 12 = 4600 / 12 = 383.33. A day before the
        // envelope start has no balance, while an account without any envelope still has one:
        // salary's 0 less -4100 gives 4100.
        for (const auto& row : table)
            EXPECT_EQ(text(row.value), row.expected) << row.what;
        // The end is excluded, so the allocation of 1 January is left out. With both ends open the
        // next line gets both.
        EXPECT_EQ(foodNode->cashFlowLineItemsFromStartDate(book.day("2025-12-01"), book.day("2026-01-01")).size(), 1);
        EXPECT_EQ(foodNode->cashFlowLineItemsFromStartDate(std::nullopt, std::nullopt).size(), 2);
        EXPECT_TRUE(report.uncategorizedNode(true)->cashFlowLineItemsFromStartDate(std::nullopt, std::nullopt).isEmpty());
    });
}

TEST_F(BudgetReportTable, LoadedLineItemsKeepTheRegisterOrder)
{
    book.perform([&] {
        // Three more on one day, their intra-day order the reverse of their creation; one saved
        // set and one unsaved change, as the register sees both.
        const auto first = spend(checking, food, "2026-03-03", "-1");
        const auto second = spend(checking, food, "2026-03-03", "-2");
        // The first two are in the store now and the third is not. Their new sort indexes are set
        // after this, so all three have something unsaved when the report reads them.
        book.save();
        const auto third = spend(checking, food, "2026-03-03", "-3");
        orv::Error error;
        // The indexes run 3, 2, 1 against the order of creation, so a result in creation order
        // can't pass by chance.
        EXPECT_TRUE(first->setIntraDaySortIndex(3, &error) && second->setIntraDaySortIndex(2, &error)
                    && third->setIntraDaySortIndex(1, &error))
            << error.debugDescription().toStdString();
        const orv::Date mar = book.day("2026-03-01"), apr = book.day("2026-04-01");
        ORVCAccountingBudgetReport report(budget);
        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        // Read before the load on purpose, as it has to come from a fresh fetch that the cached
        // list is then compared with.
        const auto fresh = foodNode->lineItemsFromStartDate(mar, apr);
        report.loadBudgetDataFromDate(book.day("2026-01-01"), book.day("2027-01-01"));
        const auto cached = foodNode->lineItemsFromStartDate(mar, apr);
        EXPECT_EQ(cached, fresh);
        // The comparison above would also hold if both ways were wrong alike, so the order itself
        // is spelled out too.
        EXPECT_EQ(cached, (ORVCAccountingLineItemList{third, second, first}));
    });
}

TEST_F(BudgetReportTable, ABalanceSheetDestinationCountsByItsExpectationsThenItsSpending)
{
    book.perform([&] {
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01"), jul = book.day("2026-07-01"),
                        aug = book.day("2026-08-01");
        // Savings becomes the only destination. It is a balance sheet account, so unlike a
        // category it doesn't say by itself whether money moving into it is an expense.
        budget->setIncludedDestinationAccountIDs({savings->uniqueId()});
        // The only movement into savings from checking, in July, so January shows the case where
        // nothing moved.
        spend(checking, savings, "2026-07-10", "-100");
        // Makes a new report each time, so that plans added between the checks are taken into
        // account. Nothing is loaded, so the answers don't come from a cache.
        const auto check = [&](const char* what, bool expected, orv::Date start, orv::Date end) {
            ORVCAccountingBudgetReport report(budget);
            const auto node = report.nodeForAccountID(savings->uniqueId());
            ASSERT_TRUE(node) << what;
            EXPECT_EQ(node->shouldReportAsExpenseFromStartDate(start, end, book.usd), expected) << what;
        };
        // The checks go down the order of precedence from its end: with neither expectation nor
        // movement the account's own flag decides, then movement decides, and last the expectation
        // overrides both.
        check("nothing expected, nothing moved: the account's liability flag", savings->liability(), jan, feb);
        check("nothing expected, 100 moved in", true, jul, aug);
        // Negative means money leaving checking, so 200 a month goes into savings and counts as
        // expense.
        plan(savings, "-200", "2026-01-01");
        check("200 a month expected to go in", true, jan, feb);
        // Now money is expected to come out of savings. July is asked because 100 moved in then:
        // by movement alone the answer would be true.
        plan(savings, "300", "2026-01-01");
        check("300 a month expected to come out, whatever moved", false, jul, aug);
    });
}

TEST_F(BudgetReportTable, UncategorizedNodesExpectScheduledLinesWithoutAnAccountOnTheirSide)
{
    book.perform([&] {
        // Passing no category leaves the scheduled line without an account, so the sign of its
        // amount has to decide which uncategorized node expects it: 50 goes to spending and -20 to
        // income.
        schedule("Gym", "50", nullptr, "2026-01-05");
        schedule("Refund", "-20", nullptr, "2026-01-06");
        ORVCAccountingBudgetReport report(budget);
        const orv::Date jan = book.day("2026-01-01"), mar = book.day("2026-03-01");
        report.loadBudgetDataFromDate(jan, book.day("2027-01-01"));
        const auto spentNode = report.uncategorizedNode(true);
        const auto receivedNode = report.uncategorizedNode(false);
        ASSERT_TRUE(spentNode && receivedNode);
        // Both nodes see only their own schedule, each with one event in January and one in
        // February.
        EXPECT_EQ(dates(spentNode->expectedScheduledEventsFromStartDate(jan, mar)), "2026-01-05:50 2026-02-05:50");
        EXPECT_EQ(dates(receivedNode->expectedScheduledEventsFromStartDate(jan, mar)), "2026-01-06:-20 2026-02-06:-20");
        EXPECT_EQ(text(spentNode->totalExpectedScheduledAmountFromStartDate(jan, mar, book.usd)), "100");
        // Two months of the bill and of the gym make 2 × 100 + 2 × 50 = 300. The refund isn't set
        // off against them; it appears as income of 2 × -20 = -40.
        EXPECT_EQ(text(report.totalExpectedScheduledExpensesFromStartDate(jan, mar, book.usd)), "300") << "the power bill and the gym";
        EXPECT_EQ(text(report.totalExpectedScheduledIncomeFromStartDate(jan, mar, book.usd)), "-40");
        // A scheduled line without an account must not turn up under a category either.
        EXPECT_EQ(dates(report.nodeForAccountID(food->uniqueId())->expectedScheduledEventsFromStartDate(jan, mar)), "");
    });
}

TEST_F(BudgetReportTable, ALineItemAtTheEndOfARangeBelongsToTheNext)
{
    book.perform([&] {
        // Inserted by hand because spend() would move it to noon. This one lies exactly at the
        // start of 1 February, the end of one range and the start of the next.
        const auto type = transactionTypeForBaseType(*book.context, ORVCAccountingBaseTypeWithdrawal);
        const auto lineItem =
            ORVCAccountingTransaction::insertNewTransactionType(type, checking, book.day("2026-02-01"), amount("-7"), book.moc());
        ASSERT_TRUE(lineItem);
        // As in spend(), the line item that was not returned is the one that gets the category.
        for (const auto& other : lineItem->transaction()->lineItems())
            if (other != lineItem)
                other->setAccount(food);
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01"), mar = book.day("2026-03-01");
        ORVCAccountingBudgetReport report(budget);
        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        // The limit has to be treated alike by a fresh fetch and by the cache, so both are asked.
        for (const bool loaded : {false, true}) {
            if (loaded)
                report.loadBudgetDataFromDate(jan, book.day("2027-01-01"));
            // January keeps its 120 + 40 = 160, and February has 80 + 7 = 87. Counting the item
            // twice would give 167 here, and dropping it 80 below.
            EXPECT_EQ(text(foodNode->totalActualAmountFromStartDate(jan, feb, book.usd)), "160") << loaded;
            EXPECT_EQ(text(foodNode->totalActualAmountFromStartDate(feb, mar, book.usd)), "87") << loaded;
        }
    });
}

TEST_F(BudgetReportTable, ASavedDocumentGivesTheSameNumbers)
{
    book.perform([&] {
        // Read back from the store rather than from unsaved objects.
        const QString budgetID = budget->uniqueID(), foodID = food->uniqueId(), usdID = book.usd->uniqueId();
        book.save();
        // Throws away the context's objects, so the fixture's budget, accounts and currency must
        // not be used from here on. That is why their ids were copied into strings first.
        book.moc()->reset();
        const auto reread = std::dynamic_pointer_cast<ORVCAccountingBudget>(book.budgets().budgetForId(budgetID));
        ASSERT_TRUE(reread);
        ORVCAccountingBudgetReport report(reread);
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01");
        report.loadBudgetDataFromDate(jan, book.day("2027-01-01"));
        const auto foodNode = report.nodeForAccountID(foodID);
        ASSERT_TRUE(foodNode && report.uncategorizedNode(true) && report.uncategorizedNode(false));
        // The currency is looked up again for the same reason as the budget; book.usd belongs to
        // the objects that were reset.
        const auto usd = book.context->currencyForId(usdID);
        ASSERT_TRUE(usd);
        EXPECT_EQ(text(foodNode->totalActualAmountFromStartDate(jan, feb, usd)), "160");
        EXPECT_EQ(text(foodNode->deepTotalActualAmountFromStartDate(jan, feb, usd)), "190");
        EXPECT_EQ(text(report.uncategorizedNode(true)->totalActualAmountFromStartDate(jan, feb, usd)), "25");
        EXPECT_EQ(text(report.uncategorizedNode(false)->totalActualAmountFromStartDate(jan, feb, usd)), "-60");
        // The same 160 + 95 + 25 as for the unsaved document in TheReportsNumbers.
        EXPECT_EQ(text(report.totalActualExpensesFromStartDate(jan, feb, usd)), "280");
        EXPECT_EQ(text(report.totalExpectedScheduledExpensesFromStartDate(jan, feb, usd)), "100");
    });
}

TEST_F(BudgetReportTable, AReportWithoutABudgetUsesTheDefaultReportingAccounts)
{
    book.perform([&] {
        // Checking and savings are both sources here, so the savings spending counts too.
        ORVCAccountingBudgetReport report(book.context);
        EXPECT_FALSE(report.budget());
        EXPECT_FALSE(report.hasCashFlowBudget());
        // Without a budget no list of source accounts limits the report, so both accounts of the
        // fixture are sources.
        EXPECT_EQ(report.sourceAccounts().size(), 2);
        ASSERT_TRUE(report.uncategorizedNode(true) && report.uncategorizedNode(false));
        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        ASSERT_TRUE(foodNode);
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01");
        report.loadBudgetDataFromDate(jan, book.day("2027-01-01"));
        // The 999 spent from savings comes in on both nodes: 160 + 999 = 1159 for food and 25 +
        // 999 = 1024 for the uncategorized spending.
        EXPECT_EQ(text(foodNode->totalActualAmountFromStartDate(jan, feb, book.usd)), "1159");
        EXPECT_EQ(text(report.uncategorizedNode(true)->totalActualAmountFromStartDate(jan, feb, book.usd)), "1024");
        EXPECT_EQ(text(foodNode->totalExpectedUnscheduledAmountFromStartDate(jan, feb, book.usd)), "none")
            << "no budget, no budgeted amounts";
        // The bill is a schedule of the document and not part of the budget, so it is expected
        // here as well.
        EXPECT_EQ(text(report.nodeForAccountID(utilities->uniqueId())->totalExpectedScheduledAmountFromStartDate(jan, feb, book.usd)),
                  "100");
    });
}

} // namespace

// A saved transaction moved into the range without a save counts there, read loaded or not.
TEST_F(BudgetReportTable, AnUnsavedMoveIntoTheRangeCountsInTheActuals)
{
    book.perform([&] {
        const auto moved = spend(checking, food, "2026-01-26", "-40");
        ASSERT_TRUE(moved);
        // The store now holds the item with its January date. The move below stays in memory, so
        // what the store would answer and what the context knows differ.
        book.save();
        orv::Error error;
        ASSERT_TRUE(moved->transaction()->setDate(book.day("2026-02-10").addingTimeInterval(12 * 3600), &error))
            << error.debugDescription().toStdString();
        const orv::Date jan = book.day("2026-01-01"), feb = book.day("2026-02-01"), mar = book.day("2026-03-01");
        ORVCAccountingBudgetReport report(budget);
        const auto foodNode = report.nodeForAccountID(food->uniqueId());
        ASSERT_TRUE(foodNode);
        // Loading starts at 1 February, so in the second round February lies inside the loaded
        // range while January lies before it.
        for (const bool loaded : {false, true}) {
            if (loaded)
                report.loadBudgetDataFromDate(feb, book.day("2027-01-01"));
            // February has 80 + 40 = 120. January must be back at 160, because the moved item may
            // no longer count by its stored date.
            EXPECT_EQ(text(foodNode->totalActualAmountFromStartDate(feb, mar, book.usd)), "120") << loaded;
            EXPECT_EQ(text(foodNode->totalActualAmountFromStartDate(jan, feb, book.usd)), "160") << loaded;
        }
    });
}
