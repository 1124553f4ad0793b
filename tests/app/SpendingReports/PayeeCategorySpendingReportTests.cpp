// The payee-by-category calculation with a recording consumer (the order of its calls per node,
// sub-categories apart, the uncategorised nodes, the payee limit, cancellation after the load) and
// the payee-by-category report in a window of the payee book's engine: the listed categories with
// their payees, totals over every category, the two-level sort, the payee and category
// drill-downs, the export, superseded and cancelled runs, and the page's picture.
#include "SpendingReports/Controllers/ORVPayeeCategorySpendingReportViewController.h"
#include "SpendingReports/Presenters/ORVPayeeCategorySpendingSummaryOperation.h"
#include "app/SpendingReports/PayeeReportTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QFile>
#include <gtest/gtest.h>

using reporttest::dec;

namespace {

// An amount without a value is written as a word, so that a missing exchange rate cannot be
// mistaken for zero in the expected texts.
QString categoryTestAmount(const ORVReportAmount& amount)
{
    return amount.amount ? amount.amount->toString() : QStringLiteral("unavailable");
}

// Records every call as text; cancels the operation at the first begin when asked.
class CategoryRecordingConsumer : public ORVPayeeCategorySpendingSummaryOperationConsumer {
public:
    // Calls in the order they arrive. A star after the first word marks the comparison period, as
    // in "payee* corner market 80 x1".
    QStringList calls;
    bool cancelAtFirstBegin = false;
    // Dates are written in UTC so that the text does not depend on the machine's time zone. The
    // end is the day after the period: the first quarter reads 2026-01-01..2026-04-01.
    void payeeCategorySpendingOperationDidStart(ORVPayeeCategorySpendingSummaryOperation*, const orv::Date& startDate,
                                                const orv::Date& endDate, bool comparison,
                                                const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        calls << QStringLiteral("start%1 %2..%3 %4")
                     .arg(comparison ? QStringLiteral("*") : QString(), startDate.toQDateTime().toUTC().date().toString(Qt::ISODate),
                          endDate.toQDateTime().toUTC().date().toString(Qt::ISODate),
                          currencyInfo ? currencyInfo->code() : QStringLiteral("none"));
    }
    // A null name or ID identifies an uncategorised node and is written as "(none)" or "no-id".
    // The last three words are always the ID mark, the amount and the kind, and nodes() relies on
    // this to cut the name out again.
    void payeeCategorySpendingOperationBeginProcessingAccount(ORVPayeeCategorySpendingSummaryOperation* operation, const QString& accountID,
                                                              const QString& name, const ORVReportAmount& amount, bool expense,
                                                              bool comparison) override
    {
        calls << QStringLiteral("begin%1 %2 %3 %4 %5")
                     .arg(comparison ? QStringLiteral("*") : QString(), name.isNull() ? QStringLiteral("(none)") : name,
                          accountID.isNull() ? QStringLiteral("no-id") : QStringLiteral("id"), categoryTestAmount(amount),
                          expense ? QStringLiteral("expense") : QStringLiteral("income"));
        if (cancelAtFirstBegin) {
            // The flag is cleared before cancelling so that one request cancels once, even if
            // another begin were to follow. The cancel happens inside the callback, while the
            // operation is in the middle of a node.
            cancelAtFirstBegin = false;
            operation->cancel();
        }
    }
    void payeeCategorySpendingSummaryOperationProcessPayee(ORVPayeeCategorySpendingSummaryOperation*, const ORVCAccountingPayeeMatch&,
                                                           const QString& title, const ORVReportAmount& amount, qint64 count,
                                                           bool comparison) override
    {
        calls << QStringLiteral("payee%1 %2 %3 x%4")
                     .arg(comparison ? QStringLiteral("*") : QString(), title, categoryTestAmount(amount))
                     .arg(count);
    }
    // The name has to be written just as in the begin call, since nodes() pairs the two by
    // comparing text.
    void payeeCategorySpendingOperationEndProcessingAccount(ORVPayeeCategorySpendingSummaryOperation*, const QString&, const QString& name,
                                                            bool comparison) override
    {
        calls << QStringLiteral("end%1 %2")
                     .arg(comparison ? QStringLiteral("*") : QString(), name.isNull() ? QStringLiteral("(none)") : name);
    }
    void payeeCategorySpendingOperationDidFinishProcessing(ORVPayeeCategorySpendingSummaryOperation*, bool finished) override
    {
        calls << (finished ? QStringLiteral("finish YES") : QStringLiteral("finish NO"));
    }

    // Each node of the recorded calls as "<begin> | <payees> | <end>", sorted (the engine's node
    // order is not defined); false in `nested` when a node's calls are not begin, payees, end.
    QStringList nodes(bool& nested) const
    {
        QStringList found;
        nested = true;
        // Payee entries gathered by the inner loop are visited again here, but they are skipped
        // because they do not start with "begin". The prefix also matches "begin*", so both
        // periods are collected.
        for (qsizetype index = 0; index < calls.size(); ++index) {
            if (!calls.at(index).startsWith(QLatin1String("begin")))
                continue;
            QStringList node{calls.at(index)};
            qsizetype next = index + 1;
            while (next < calls.size() && calls.at(next).startsWith(QLatin1String("payee")))
                node << calls.at(next++);
            // Takes everything between the first word and the last three, so a name containing
            // spaces stays whole. "begin Home:Utilities:Water id 30 expense" gives
            // "Home:Utilities:Water".
            const QString name = calls.at(index).section(QLatin1Char(' '), 1, -4);
            // The star is carried over, so a comparison node closed by a main-period end counts as
            // badly nested.
            const QString expectedEnd =
                QStringLiteral("end%1 %2").arg(calls.at(index).startsWith(QLatin1String("begin*")) ? "*" : "", name);
            // The bounds test must come first, because a node cut off at the end of the list has
            // no entry to read. One bad node makes the result false for the whole recording, but
            // the node is still listed to help with the failure message.
            if (next >= calls.size() || calls.at(next) != expectedEnd)
                nested = false;
            found << node.join(QStringLiteral(" | "));
        }
        // A space sorts before a star, so all main-period nodes come ahead of the comparison nodes
        // in the sorted list.
        found.sort();
        return found;
    }
};

// Runs the calculation by itself on the payee book, with no page or window, so the tests see the
// raw calls and their signs.
struct CategoryCalculation {
    payeetest::PayeeBook payees;
    // The parent context has to be set before the start. The result is read straight after
    // start(), so the tests depend on the run being complete when that call returns.
    QVariant run(const std::shared_ptr<ORVPayeeCategorySpendingSummaryOperation>& operation)
    {
        operation->setParentContext(
            payees.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        return operation->operationResult();
    }
    // With no titles the configuration keeps its own payee selection. Otherwise the titles are
    // turned into payee matches, and only those payees are to be listed.
    std::shared_ptr<ORVPayeeCategorySpendingSummaryOperation> operation(const std::shared_ptr<CategoryRecordingConsumer>& consumer,
                                                                        const QStringList& titles = {})
    {
        auto configuration = payees.configuration(true);
        if (!titles.isEmpty()) {
            QSet<ORVCAccountingPayeeMatch> chosen;
            for (const QString& title : titles)
                chosen.insert(payeetest::PayeeBook::payee(title));
            configuration->setPayeeSpecifiers(chosen);
        }
        auto made = std::make_shared<ORVPayeeCategorySpendingSummaryOperation>(configuration, 0, payees.book.usdID, consumer);
        // Period 0 is the first quarter of 2026 and -1 the quarter before it, which is why the
        // comparison runs from 2025-10-01 to 2026-01-01.
        made->setComparisonPeriodIndex(-1);
        return made;
    }
};

using CategoryPage = ORVPayeeCategorySpendingReportViewController;

// "<name> <amount>/<count> (<payee> <amount>/<count>; …)" per category.
QString categoryPageRows(const QList<CategoryPage::CategoryRef>& categories, bool comparison = false)
{
    // Rows and payees are written in the page's own order, so a comparison of this text checks the
    // sorting as well as the values.
    QStringList text;
    for (const auto& category : categories) {
        QStringList payees;
        // The flag switches amount and count together on both levels. Interest reads "0/0" for the
        // main period and "15/1" for the comparison.
        for (const auto& payee : category->payees)
            payees << QStringLiteral("%1 %2/%3")
                          .arg(payee->title, categoryTestAmount(comparison ? payee->comparisonAmount : payee->amount))
                          .arg(comparison ? payee->comparisonCount : payee->count);
        text << QStringLiteral("%1 %2/%3 (%4)")
                    .arg(category->name(), categoryTestAmount(comparison ? category->comparisonAmount : category->amount))
                    .arg(comparison ? category->comparisonCount : category->count)
                    .arg(payees.join(QStringLiteral("; ")));
    }
    return text.join(QStringLiteral(", "));
}

// The order of the fields matters: window is built from payees and page, so both have to be
// declared before it.
struct CategoryWindow {
    payeetest::PayeeBook payees;
    CategoryPage* page = new CategoryPage;
    payeetest::PageWindow window{payees, page};
    CategoryWindow()
    {
        // Connected in the constructor, before a test can show a report, so the first publication
        // is counted too. Using the page as the context object ends the connection when the page
        // is destroyed.
        QObject::connect(page, &CategoryPage::resultsPublished, page, [this] { window.countPublication(); });
    }
};

} // namespace

// Amounts here carry the accounts' sign: spending is positive and income negative, so Salary is
// -3000. The page shows the opposite signs.
TEST(PayeeCategorySpendingSummaryOperationTests, EachNodeBeginsListsItsPayeesAndEndsInBothPeriods)
{
    CategoryCalculation fixture;
    const auto consumer = std::make_shared<CategoryRecordingConsumer>();
    EXPECT_EQ(fixture.run(fixture.operation(consumer)), QVariant(true));
    // Guards first() and last() below, which must not be called on an empty list.
    ASSERT_GE(consumer->calls.size(), 3);
    EXPECT_EQ(consumer->calls.first(), QStringLiteral("start 2026-01-01..2026-04-01 USD"));
    EXPECT_EQ(consumer->calls.last(), QStringLiteral("finish YES"));
    EXPECT_TRUE(consumer->calls.contains(QStringLiteral("start* 2025-10-01..2026-01-01 USD")));
    bool nested = false;
    const QStringList nodes = consumer->nodes(nested);
    EXPECT_TRUE(nested) << consumer->calls.join(QLatin1Char('\n')).toStdString();
    // Each amount is the node's own: Food stays at 0 although Food:Groceries has 150. Categories
    // without payees and both uncategorised nodes are still reported with 0, so leaving out empty
    // rows is up to the consumer.
    EXPECT_EQ(nodes,
              (QStringList{
                  "begin (none) no-id 0 income",
                  "begin (none) no-id 25 expense | payee Kiosk 25 x1",
                  "begin Food id 0 expense",
                  "begin Food:Groceries id 150 expense | payee Corner Market 100 x2 | payee Depot 50 x1",
                  "begin Home id 20 expense | payee Depot 20 x1",
                  "begin Home:Utilities id 20 expense | payee City Water 20 x1",
                  "begin Home:Utilities:Water id 30 expense | payee City Water 30 x1",
                  "begin Interest id 0 income",
                  "begin Salary id -3000 income | payee Acme Payroll -3000 x3",
                  "begin* (none) no-id 0 expense",
                  "begin* (none) no-id 0 income",
                  "begin* Food id 0 expense",
                  "begin* Food:Groceries id 80 expense | payee* corner market 80 x1",
                  "begin* Home id 0 expense",
                  "begin* Home:Utilities id 0 expense",
                  "begin* Home:Utilities:Water id 0 expense",
                  "begin* Interest id -15 income | payee* First Bank -15 x1",
                  "begin* Salary id -2900 income | payee* Acme Payroll -2900 x3",
              }))
        << consumer->calls.join(QLatin1Char('\n')).toStdString();
}

// The limit applies to the payee calls only. Groceries still reports 150, of which the listed
// Corner Market makes up 100 and the unlisted Depot 50.
TEST(PayeeCategorySpendingSummaryOperationTests, ChosenPayeesAloneAreListedWhileTheCategoryKeepsItsAmount)
{
    CategoryCalculation fixture;
    const auto consumer = std::make_shared<CategoryRecordingConsumer>();
    EXPECT_EQ(fixture.run(fixture.operation(consumer, {QStringLiteral("Corner Market")})), QVariant(true));
    bool nested = false;
    const QStringList nodes = consumer->nodes(nested);
    EXPECT_TRUE(nodes.contains(QStringLiteral("begin Food:Groceries id 150 expense | payee Corner Market 100 x2")));
    // contains() compares whole entries, so a match on the bare begin and end text also proves
    // that no payee was delivered for the node. The Salary check works the same way.
    EXPECT_TRUE(nodes.contains(QStringLiteral("begin Home id 20 expense"))) << "Depot is not among the chosen payees";
    EXPECT_TRUE(nodes.contains(QStringLiteral("begin Salary id -3000 income")));
}

// The cancel comes from the first begin callback, when the data is already loaded and the nodes
// are being delivered.
TEST(PayeeCategorySpendingSummaryOperationTests, ARunCancelledAfterItsLoadDeliversNoFurtherNodeAndFinishesNo)
{
    CategoryCalculation fixture;
    const auto consumer = std::make_shared<CategoryRecordingConsumer>();
    consumer->cancelAtFirstBegin = true;
    EXPECT_EQ(fixture.run(fixture.operation(consumer)), QVariant(false));
    // The four fixed calls are start, begin, end and finish. Payee calls are added to the count
    // because the test leaves open whether the node under way still lists its payees.
    ASSERT_EQ(consumer->calls.size(), 4 + consumer->calls.filter(QStringLiteral("payee")).size())
        << consumer->calls.join(QLatin1Char('\n')).toStdString();
    // The space after "begin" rules out "begin*", so the single node belongs to the main period.
    EXPECT_TRUE(consumer->calls.at(1).startsWith(QLatin1String("begin ")));
    EXPECT_TRUE(consumer->calls.at(consumer->calls.size() - 2).startsWith(QLatin1String("end ")))
        << "the node under way ends; no further node and no comparison pass";
    EXPECT_EQ(consumer->calls.last(), QStringLiteral("finish NO"));
}

TEST(PayeeCategorySpendingReportPageTests, CategoriesWithTheirPayeesTotalsAndTheListingRule)
{
    CategoryWindow report;
    ASSERT_TRUE(report.window.show(report.payees.categoryReport(true)));
    auto* page = report.page;
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Payee by Category Report"));
    // Signs are turned round from the operation's: spending is negative and income positive. A
    // category's count is the sum of its payees' counts, such as 2 + 1 for Groceries. Interest has
    // nothing in the main period and is listed because of its comparison payee.
    EXPECT_EQ(categoryPageRows(page->allCategories()),
              QStringLiteral("Food:Groceries -150/3 (Corner Market -100/2; Depot -50/1), Home -20/1 (Depot -20/1), "
                             "Home:Utilities -20/1 (City Water -20/1), Home:Utilities:Water -30/1 (City Water -30/1), "
                             "Interest 0/0 (First Bank 0/0), Salary 3000/3 (Acme Payroll 3000/3), "
                             "Uncategorized Expenses -25/1 (Kiosk -25/1)"))
        << "Food has no payee of its own: not listed";
    EXPECT_EQ(categoryPageRows(page->allCategories().mid(4, 1), true), QStringLiteral("Interest 15/1 (First Bank 15/1)"));
    EXPECT_TRUE(page->showTotals());
    // 3000 of salary less 150, 20, 20, 30 and 25 of spending gives 2755.
    EXPECT_EQ(page->results().totalAmount.amount, dec("2755"));
    EXPECT_EQ(page->results().totalCount, 10) << "Depot counts once in each of its two categories";
    // 2900 of salary and 15 of interest less 80 of groceries gives 2835, from 3 + 1 + 1
    // transactions.
    EXPECT_EQ(page->results().comparisonTotalAmount.amount, dec("2835"));
    EXPECT_EQ(page->results().comparisonTotalCount, 5);
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("totalCountText")).toString(), QStringLiteral("10"));

    ASSERT_TRUE(report.window.refresh(report.payees.categoryReport(false)));
    EXPECT_FALSE(categoryPageRows(page->allCategories()).contains(QStringLiteral("Interest")))
        << "without the comparison, Interest has no payee with transactions";
    // Dropping the Interest row leaves the total alone, because it added 0 to the main period.
    EXPECT_EQ(page->results().totalAmount.amount, dec("2755"));

    // With the payee limit, Groceries keeps its whole amount and lists only Corner Market.
    ASSERT_TRUE(report.window.refresh(report.payees.categoryReport(true, {QStringLiteral("Corner Market")})));
    // The amount and the count have different bases under a limit: -150 still includes Depot's 50,
    // while the count of 2 covers only the listed Corner Market.
    EXPECT_EQ(categoryPageRows(page->allCategories()), QStringLiteral("Food:Groceries -150/2 (Corner Market -100/2)"));
    EXPECT_FALSE(page->showTotals()) << "one listed category";
    EXPECT_EQ(page->results().totalAmount.amount, dec("2755")) << "every category counts in the totals";
}

TEST(PayeeCategorySpendingReportPageTests, BothLevelsSortByTheClickedColumn)
{
    CategoryWindow report;
    ASSERT_TRUE(report.window.show(report.payees.categoryReport(false)));
    auto* page = report.page;
    // Reads the list from the page at each call, so it shows the order after the latest click.
    const auto names = [&] {
        QStringList text;
        for (const auto& category : page->allCategories())
            text << category->name();
        return text.join(QStringLiteral(", "));
    };
    EXPECT_EQ(names(), QStringLiteral("Food:Groceries, Home, Home:Utilities, Home:Utilities:Water, Salary, Uncategorized Expenses"));
    // The list starts out sorted by name ascending, so the first click on that column reverses it.
    page->toggleSortCategories(QStringLiteral("name"));
    EXPECT_EQ(names(), QStringLiteral("Uncategorized Expenses, Salary, Home:Utilities:Water, Home:Utilities, Home, Food:Groceries"));
    EXPECT_EQ(categoryPageRows(page->allCategories().mid(5)), QStringLiteral("Food:Groceries -150/3 (Depot -50/1; Corner Market -100/2)"))
        << "the payees under a category in the same order";
    // A click on a different column starts ascending again, although the name column was
    // descending. The lowest amount, -150, comes first and the salary last. Home:Utilities and
    // Home tie at -20 and stay in the reversed name order left by the previous click.
    page->toggleSortCategories(QStringLiteral("amount"));
    EXPECT_EQ(names(), QStringLiteral("Food:Groceries, Home:Utilities:Water, Uncategorized Expenses, Home:Utilities, Home, Salary"))
        << "equal amounts keep the order they had";
    EXPECT_EQ(categoryPageRows(page->allCategories().mid(0, 1)),
              QStringLiteral("Food:Groceries -150/3 (Corner Market -100/2; Depot -50/1)"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("categoriesSortedByAmount")).toBool());
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("categoriesSortedAscending")).toBool());
}

TEST(PayeeCategorySpendingReportPageTests, PayeeAndCategoryDrillDownsCarryTheReportsTagsAndCurrency)
{
    CategoryWindow report;
    auto tagged = report.payees.configuration(true);
    auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
    tags->setIncludedTagIDs(QSet<QString>{report.payees.travelID});
    tagged->setTagConfiguration(tags);
    // Shown with the comparison so that Interest is listed, which makes seven rows and puts the
    // uncategorised expenses at index 6.
    ASSERT_TRUE(report.window.show(report.payees.categoryReport(true)));
    // value() gives a null pointer when the index is out of range, so a shorter list fails at the
    // ASSERT below and does not crash the test.
    const auto groceries = report.page->allCategories().value(0);
    const auto uncategorized = report.page->allCategories().value(6);
    ASSERT_TRUE(groceries && uncategorized);
    ASSERT_EQ(uncategorized->name(), QStringLiteral("Uncategorized Expenses"));
    // The rows were shown untagged; the drill-downs are made from the tagged report.
    report.page->setReportDefinition(ORVCAccountingReportPayeeSpendingConfiguration::payeeCategorySpendingReportForConfiguration(tagged));
    payeetest::NavigationRecorder recorder;
    report.page->navigateToPayee(groceries->payees.value(0));
    ASSERT_EQ(recorder.items.size(), 1);
    EXPECT_EQ(recorder.definition(0)->reportType(), ORVCAccountingPayeeSpendingDetailsReportType);
    const auto payee = recorder.configuration<ORVCAccountingReportPayeeSpendingConfiguration>(0);
    ASSERT_TRUE(payee && payee->tagConfiguration());
    // The set holds just the payee that was opened, without Depot, the other payee in the same
    // category.
    EXPECT_EQ(payee->payeeSpecifiers(),
              ORVCAccountingPayeeMatchSet(QSet<ORVCAccountingPayeeMatch>{payeetest::PayeeBook::payee(QStringLiteral("Corner Market"))}));
    EXPECT_EQ(payee->tagConfiguration()->includedTagIDs(), tags->includedTagIDs());
    EXPECT_EQ(payee->currencyID(), report.payees.book.usdID);

    report.page->navigateToDestinationAccountSummary(groceries);
    ASSERT_EQ(recorder.items.size(), 2);
    EXPECT_EQ(recorder.definition(1)->reportType(), ORVCAccountingCategorySpendingDetailsReportType);
    const auto category = recorder.configuration<ORVCAccountingReportCategorySpendingConfiguration>(1);
    ASSERT_TRUE(category && category->destinationAccounts() && category->tagConfiguration() && category->barDateRange());
    // Just the opened category is selected, with uncategorised spending switched off, so the
    // drill-down covers the same transactions as the row.
    EXPECT_EQ(category->destinationAccounts()->includedAccountIDs(),
              ORVCAccountingReportIDSet(QSet<QString>{report.payees.book.groceriesID}));
    EXPECT_FALSE(category->destinationAccounts()->includeUncategorizedExpense());
    EXPECT_EQ(category->tagConfiguration()->includedTagIDs(), tags->includedTagIDs());
    ASSERT_TRUE(category->barDateRange()->recurrenceRule());
    EXPECT_EQ(category->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitMonth) << "a quarter has monthly bars";

    report.page->navigateToDestinationAccountSummary(uncategorized);
    ASSERT_EQ(recorder.items.size(), 3);
    const auto side = recorder.configuration<ORVCAccountingReportCategorySpendingConfiguration>(2);
    ASSERT_TRUE(side && side->destinationAccounts());
    // An uncategorised row has no account ID to select by. The ID set is therefore empty and the
    // expense flag alone makes the selection, with the income flag off because the row covers
    // expenses only.
    EXPECT_EQ(side->destinationAccounts()->includedAccountIDs(), ORVCAccountingReportIDSet(QSet<QString>()));
    EXPECT_TRUE(side->destinationAccounts()->includeUncategorizedExpense());
    EXPECT_FALSE(side->destinationAccounts()->includeUncategorizedIncome());
}

TEST(PayeeCategorySpendingReportPageTests, TheExportHasOneLinePerPayeeWithItsCategory)
{
    CategoryWindow report;
    ASSERT_TRUE(report.window.show(report.payees.categoryReport(false)));
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 0), (QVariantList{QStringLiteral("payeeData")}));
    const QStringList lines = payeetest::PageWindow::exported(*page, QStringLiteral("payeeData"));
    // One heading and seven payee lines: two for Groceries and one each for Home, Home:Utilities,
    // Home:Utilities:Water, Salary and the uncategorised expenses.
    ASSERT_EQ(lines.size(), 8) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.at(0), payeetest::PageWindow::line({"Category", "Payee", "Count", page->shortDateRangeString()}));
    // The expected amount is formatted by the page itself, so the test does not depend on how
    // numbers are written.
    EXPECT_EQ(lines.at(1), payeetest::PageWindow::line({"Food:Groceries", "Corner Market", "2", page->textForTotal({dec("-100"), {}})}));
    EXPECT_EQ(lines.at(2), payeetest::PageWindow::line({"Food:Groceries", "Depot", "1", page->textForTotal({dec("-50"), {}})}));
    // The line break and the comma pin the match to a line whose category is exactly Food.
    // "Food:Groceries" does not match, because a colon follows the word there.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("\nFood,"))) << "no line for Food";

    ASSERT_TRUE(report.window.refresh(report.payees.categoryReport(true)));
    const QStringList compared = payeetest::PageWindow::exported(*page, QStringLiteral("payeeData"));
    ASSERT_EQ(compared.size(), 9) << "First Bank under Interest too";
    // With a comparison, its count and amount columns come before those of the main period.
    EXPECT_EQ(compared.at(0),
              payeetest::PageWindow::line({"Category", "Payee", "Comparison Count", page->shortComparisonDateRangeString(), "Count",
                                           page->shortDateRangeString()}));
}

TEST(PayeeCategorySpendingReportPageTests, ASupersededRunChangesNothingAndACancelledRunLeavesTheShownList)
{
    CategoryWindow report;
    ASSERT_TRUE(report.window.show(report.payees.categoryReport(false)));
    auto* page = report.page;
    const QString shown = categoryPageRows(page->allCategories());
    // The run is taken before the refresh, which puts a new one in its place. The test then feeds
    // the old run by hand, as a late operation would.
    const auto old = page->currentRun();
    ASSERT_TRUE(report.window.refresh(page->reportDefinition()));
    const auto late = payeetest::PayeeBook::payee(QStringLiteral("Late"));
    old->payeeCategorySpendingOperationBeginProcessingAccount(nullptr, QStringLiteral("x"), QStringLiteral("Late Category"), {dec("1"), {}},
                                                              true, false);
    old->payeeCategorySpendingSummaryOperationProcessPayee(nullptr, late, QStringLiteral("Late"), {dec("1"), {}}, 1, false);
    // The old run even reports success, so its results are dropped because it has been replaced
    // and not because it failed.
    old->payeeCategorySpendingOperationDidFinishProcessing(nullptr, true);
    // Whatever the run has posted to the event loop has to be handled before the comparison, or a
    // late change to the list would go unnoticed.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(categoryPageRows(page->allCategories()), shown);

    const auto current = page->currentRun();
    // Taken after the refresh, so that only a publication caused by the calls below would change
    // the number.
    const int before = report.window.publishes;
    current->payeeCategorySpendingOperationBeginProcessingAccount(nullptr, QStringLiteral("x"), QStringLiteral("Late Category"),
                                                                  {dec("1"), {}}, true, false);
    current->payeeCategorySpendingSummaryOperationProcessPayee(nullptr, late, QStringLiteral("Late"), {dec("1"), {}}, 1, false);
    // The same calls now go to the run that is still current, so here it is the false result alone
    // that must keep the list from being published.
    current->payeeCategorySpendingOperationDidFinishProcessing(nullptr, false);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.window.publishes, before);
    EXPECT_EQ(categoryPageRows(page->allCategories()), shown);
}

TEST(PayeeCategorySpendingReportPageTests, PictureOfTheCategoriesWithTheirPayees)
{
    CategoryWindow report;
    // The comparison is switched on so that the picture shows both periods side by side. The test
    // checks only that the file exists, not what it looks like.
    ASSERT_TRUE(report.window.show(report.payees.categoryReport(true)));
    EXPECT_TRUE(QFile::exists(report.window.picture(QStringLiteral("SpendingReports/payee-by-category-comparison"), 900, 860).picture));
}

TEST(PayeeCategorySpendingReportPageTests, ACategoryWithoutAnExchangeRateIsUnavailable)
{
    CategoryWindow report;
    auto& b = report.payees.book;
    // A euro expense dated inside the reported quarter, on a category that otherwise holds only
    // dollar amounts.
    b.book(b.euros, b.groceries, "-10", payeetest::noon(2026, 2, 1), QStringLiteral("Euro Shop"));
    ASSERT_TRUE(b.save());
    auto configuration = report.payees.configuration(false);
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // The euro account has to be among the sources, or its transaction would be left out and
    // Groceries would keep an ordinary amount.
    sources->setIncludedAccountIDs(QSet<QString>{b.checkingID, report.payees.visaID, b.eurosID});
    configuration->setSourceAccounts(sources);
    ASSERT_TRUE(
        report.window.show(ORVCAccountingReportPayeeSpendingConfiguration::payeeCategorySpendingReportForConfiguration(configuration)));
    const auto groceries = report.page->allCategories().value(0);
    ASSERT_TRUE(groceries);
    ASSERT_EQ(groceries->name(), QStringLiteral("Food:Groceries"));
    // One amount that cannot be converted makes the whole category unavailable, so the page does
    // not show the dollar part, -150, as if it were complete. The report total is affected in the
    // same way.
    EXPECT_FALSE(groceries->amount.isAvailable());
    EXPECT_EQ(groceries->valueForKey(QStringLiteral("amountText")).toString(), QStringLiteral("Unavailable"));
    EXPECT_FALSE(report.page->results().totalAmount.isAvailable());
    // The reason has to name the currency that lacks a rate, so the user can tell which one to
    // supply.
    EXPECT_TRUE(report.page->ownerValueForKey(QStringLiteral("unavailableReason")).toString().contains(QStringLiteral("EUR")));
}
