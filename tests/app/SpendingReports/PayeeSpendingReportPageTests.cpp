// The payee report in a window of the payee book's engine, with its real calculation: one row per
// payee (both spellings of a payee in one row), counts, comparison figures and totals, the rows
// without transactions dropped, sorting, the export with and without the comparison, the payee
// drill-down, superseded and cancelled runs, and the page's picture.
#include "SpendingReports/Controllers/ORVPayeeSpendingReportViewController.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingRowOrder.h"
#include "app/SpendingReports/PayeeReportTestBook.h"

#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <QFile>
#include <gtest/gtest.h>

using reporttest::dec;

namespace {

using PayeePage = ORVPayeeSpendingReportViewController;

// A missing value is written as a word and not as "0", because the two mean different things in
// this report: a rate was missing, or nothing was booked.
QString payeePageAmount(const ORVReportAmount& amount)
{
    return amount.amount ? amount.amount->toString() : QStringLiteral("unavailable");
}

// "<title> <amount>/<count> <comparison amount>/<comparison count>" per row.
QString payeePageRows(const QList<PayeePage::RowRef>& rows)
{
    QStringList text;
    for (const auto& row : rows)
        text << QStringLiteral("%1 %2/%3 %4/%5")
                    .arg(row->title, payeePageAmount(row->amount))
                    .arg(row->count)
                    .arg(payeePageAmount(row->comparisonAmount))
                    .arg(row->comparisonCount);
    return text.join(QStringLiteral(", "));
}

// For the checks that are about order or about which payees are present, where the figures would
// only be in the way.
QString payeePageTitles(const QList<PayeePage::RowRef>& rows)
{
    QStringList titles;
    for (const auto& row : rows)
        titles << row->title;
    return titles.join(QStringLiteral(", "));
}

// The window is built from the book and the page, so it has to stay the last of the three members.
// It is also destroyed first, before the book it works on.
struct PayeeReportWindow {
    payeetest::PayeeBook payees;
    PayeePage* page = new PayeePage;
    payeetest::PageWindow window{payees, page};
    PayeeReportWindow()
    {
        // Made before any report is shown, so the count of publications starts with the first one.
        // The tests rely on this when they wait for a given number with settled.
        QObject::connect(page, &PayeePage::resultsPublished, page, [this] { window.countPublication(); });
    }
};

} // namespace

TEST(PayeeSpendingReportPageTests, OneRowPerPayeeWithCountsComparisonAndTotals)
{
    PayeeReportWindow report;
    ASSERT_TRUE(report.window.show(report.payees.payeeReport(true)));
    auto* page = report.page;
    EXPECT_TRUE(page->calculateComparisonAmounts());
    // First Bank has a transaction only in the comparison quarter, and City Water, Depot and Kiosk
    // only in the report's. While comparing, a row stays if either side has a transaction.
    EXPECT_EQ(payeePageRows(page->payees()),
              QStringLiteral("Acme Payroll 3000/3 2900/3, City Water -50/2 0/0, "
                             "Corner Market -100/2 -80/1, Depot -70/1 0/0, First Bank 0/0 15/1, "
                             "Kiosk -25/1 0/0"))
        << "\"corner market\" of December is the same payee as \"Corner Market\": one row";
    // Held by reference, so the checks after the refresh below read the new totals through the
    // same name.
    const auto& table = page->payeeTable();
    // The amounts 3000, -50, -100, -70, 0 and -25 add up to 2755, and the counts 3, 2, 2, 1, 0 and
    // 1 to 9. On the comparison side 2900, -80 and 15 give 2835 from 3 + 1 + 1 = 5 transactions.
    EXPECT_EQ(table.totalAmount().amount, dec("2755"));
    EXPECT_EQ(table.totalCount(), 9u);
    EXPECT_EQ(table.comparisonTotalAmount().amount, dec("2835"));
    EXPECT_EQ(table.comparisonTotalCount(), 5u);
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("totalCountText")).toString(), QStringLiteral("9"));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("comparisonTotalCountText")).toString(), QStringLiteral("5"));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("payees")).toList().size(), 6);
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Untitled Payee Report")) << "the definition's name";

    // Without the comparison, the payee met only in the comparison quarter goes; the totals were
    // formed before the rows without transactions were dropped.
    ASSERT_TRUE(report.window.refresh(report.payees.payeeReport(false)));
    EXPECT_FALSE(page->calculateComparisonAmounts());
    // Of the six rows only First Bank has no transaction in the report's own quarter, so it alone
    // is gone.
    EXPECT_EQ(payeePageTitles(page->payees()), QStringLiteral("Acme Payroll, City Water, Corner Market, Depot, Kiosk"));
    EXPECT_EQ(table.totalAmount().amount, dec("2755"));
    EXPECT_EQ(table.totalCount(), 9u);
    // The comparison's count is still 5 although the comparison is off, and it still includes
    // First Bank, whose row is no longer listed.
    EXPECT_EQ(table.comparisonTotalCount(), 5u);
}

TEST(PayeeSpendingReportPageTests, AnEmptyPeriodPublishesNoRowsAndZeroTotals)
{
    PayeeReportWindow report;
    auto later = report.payees.configuration(false);
    // The index is moved before the definition is made from the configuration. It leads to a
    // period in which the book has no transactions.
    later->datePeriodIndexConfiguration()->setPeriodIndex(4);
    ASSERT_TRUE(report.window.show(ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingReportForConfiguration(later)));
    EXPECT_TRUE(report.page->payees().isEmpty());
    // The total of no rows is a real zero and not a missing value, so the page does not call it
    // unavailable.
    EXPECT_EQ(report.page->payeeTable().totalAmount().amount, dec("0"));
    EXPECT_EQ(report.page->payeeTable().totalCount(), 0u);
    EXPECT_FALSE(report.page->ownerValueForKey(QStringLiteral("hasPayees")).toBool());
}

TEST(PayeeSpendingReportPageTests, ColumnsSortTitlesIgnoringCaseAndTheSameColumnReverses)
{
    PayeeReportWindow report;
    ASSERT_TRUE(report.window.show(report.payees.payeeReport(true)));
    auto* page = report.page;
    const QString byTitle = QStringLiteral("Acme Payroll, City Water, Corner Market, Depot, First Bank, Kiosk");
    EXPECT_EQ(payeePageTitles(page->payees()), byTitle);
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("payeesSortedByTitle")).toBool());
    // Title is already the sorted column, so this call turns the direction round and leaves the
    // column as it is.
    page->toggleSortPayees(QStringLiteral("title"));
    EXPECT_EQ(payeePageTitles(page->payees()), QStringLiteral("Kiosk, First Bank, Depot, Corner Market, City Water, Acme Payroll"));
    EXPECT_FALSE(page->ownerValueForKey(QStringLiteral("payeesSortedAscending")).toBool());
    page->toggleSortPayees(QStringLiteral("amount"));
    // Another column starts in ascending order although the last one was descending. By amount
    // that is -100, -70, -50, -25, 0 and 3000, so the largest expense leads and the income closes
    // the list.
    EXPECT_EQ(payeePageTitles(page->payees()), QStringLiteral("Corner Market, Depot, City Water, Kiosk, First Bank, Acme Payroll"));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("payeesSortedByAmount")).toBool());
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("payeesSortedAscending")).toBool());
    page->toggleSortPayees(QStringLiteral("comparisonCount"));
    // Only the titles from the fifth on are compared. Three payees have no comparison transaction,
    // the market and First Bank have one, and Acme Payroll has three, so the end of the list is
    // First Bank and then Acme Payroll.
    EXPECT_EQ(payeePageTitles(page->payees()).section(QStringLiteral(", "), 4), QStringLiteral("First Bank, Acme Payroll"));
    // The order survives a refresh.
    page->toggleSortPayees(QStringLiteral("count"));
    // The first of the two calls sorts by count in ascending order and the second reverses it.
    // After the refresh Acme Payroll, with the highest count of 3, has to be first; in ascending
    // order it would be First Bank with none.
    page->toggleSortPayees(QStringLiteral("count"));
    ASSERT_TRUE(report.window.refresh(page->reportDefinition()));
    ASSERT_GE(page->payees().size(), 1) << "the payees, sorted";
    EXPECT_EQ(page->payees().first()->title, QStringLiteral("Acme Payroll"));
}

// Works on bare summary rows without a window or a calculation, because the order depends only on
// the rows, the column with its direction, and the way titles are compared.
TEST(PayeeSpendingReportPageTests, TitleOrderIgnoresCaseOrNotAsThePageAsks)
{
    QList<ORVPayeeSpendingReportSummary::Ref> rows;
    // "Apple" and "apple" are equal when case is ignored, so they show how a tie is settled.
    // Ascending puts the capital first and descending is the exact reverse. In the plain order
    // capitals precede small letters, which moves "Cherry" ahead of "apple".
    for (const char* title : {"banana", "Apple", "apple", "Cherry"}) {
        auto row = std::make_shared<ORVPayeeSpendingReportSummary>();
        row->title = QString::fromUtf8(title);
        rows.append(row);
    }
    const struct {
        ORVPayeeSpendingRowOrder::TitleComparison titles;
        bool ascending;
        const char* expected;
    } cases[] = {
        {ORVPayeeSpendingRowOrder::TitleComparison::IgnoringCase, true, "Apple, apple, banana, Cherry"},
        {ORVPayeeSpendingRowOrder::TitleComparison::IgnoringCase, false, "Cherry, banana, apple, Apple"},
        {ORVPayeeSpendingRowOrder::TitleComparison::Plain, true, "Apple, Cherry, apple, banana"},
    };
    for (const auto& expected : cases) {
        const auto sorted = ORVPayeeSpendingRowOrder::sortedPayees(rows, {QStringLiteral("title"), expected.ascending}, expected.titles);
        EXPECT_EQ(payeePageTitles(sorted), QString::fromUtf8(expected.expected));
    }
}

TEST(PayeeSpendingReportPageTests, ExportHasFiveColumnsWithTheComparisonAndThreeWithout)
{
    PayeeReportWindow report;
    ASSERT_TRUE(report.window.show(report.payees.payeeReport(true)));
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSupportedExportTypes(nullptr), (QList<qint64>{0, 1}));
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 1), (QVariantList{QStringLiteral("payeeData")}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("payeeData")), QStringLiteral("Payee Data"));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("other")), QString());
    const QString range = page->shortDateRangeString();
    const QString comparisonRange = page->shortComparisonDateRangeString();
    // The ranges serve as column headings in the expected lines, and an empty one would make those
    // comparisons say little.
    ASSERT_FALSE(range.isEmpty());
    ASSERT_FALSE(comparisonRange.isEmpty());
    const QString money = page->payeeTable().textForTotal({dec("-100"), {}});
    const QStringList lines = payeetest::PageWindow::exported(*page, QStringLiteral("payeeData"));
    // Seven lines are the header and six payees. Corner Market is the third payee, so it stands at
    // index 3, after the header at 0.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.at(0), payeetest::PageWindow::line({"Payee", "Comparison Count", comparisonRange, "Count", range}));
    // The comparison's count and amount stand before those of the report's period: 1 and -80, then
    // 2 and -100.
    EXPECT_EQ(lines.at(3),
              payeetest::PageWindow::line({"Corner Market", "1", page->payeeTable().textForTotal({dec("-80"), {}}), "2", money}));
    // A section ID that the page does not know has no name and writes nothing.
    EXPECT_TRUE(payeetest::PageWindow::exported(*page, QStringLiteral("other")).join(QString()).isEmpty());

    ASSERT_TRUE(report.window.refresh(report.payees.payeeReport(false)));
    const QStringList without = payeetest::PageWindow::exported(*page, QStringLiteral("payeeData"));
    // Without First Bank there are the header and five payees. The market keeps index 3, because
    // First Bank sorts after it.
    ASSERT_EQ(without.size(), 6);
    EXPECT_EQ(without.at(0), payeetest::PageWindow::line({"Payee", "Count", range}));
    EXPECT_EQ(without.at(3), payeetest::PageWindow::line({"Corner Market", "2", money}));
}

TEST(PayeeSpendingReportPageTests, APayeeOpensItsDetailsWithTheReportsAccountsTagsDatesAndCurrency)
{
    PayeeReportWindow report;
    auto tagged = report.payees.configuration(true);
    auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
    // The tag stands in this configuration and not in the report that supplies the row, so finding
    // it in the opened report shows that the drill-down reads the page's present definition.
    tags->setIncludedTagIDs(QSet<QString>{report.payees.travelID});
    tagged->setTagConfiguration(tags);
    const auto shown = ORVCAccountingReportPayeeSpendingConfiguration::payeeSpendingReportForConfiguration(tagged);
    // A row of the untagged report, drilled into while the tagged one is shown.
    ASSERT_TRUE(report.window.show(report.payees.payeeReport(true)));
    // value(2) gives a null row when the list is shorter, which the next check catches, where
    // at(2) would fail hard.
    const auto corner = report.page->payees().value(2);
    ASSERT_TRUE(corner);
    ASSERT_EQ(corner->title, QStringLiteral("Corner Market"));
    // Replaces only the definition. There is no new calculation, so the row taken above remains
    // the one to open.
    report.page->setReportDefinition(shown);
    // Set up before the navigation so that it can catch what the page opens.
    payeetest::NavigationRecorder recorder;
    report.page->navigateToPayeeItem(corner);
    ASSERT_EQ(recorder.items.size(), 1);
    const auto definition = recorder.definition(0);
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->reportType(), ORVCAccountingPayeeSpendingDetailsReportType);
    const auto opened = recorder.configuration<ORVCAccountingReportPayeeSpendingConfiguration>(0);
    ASSERT_TRUE(opened);
    // The row is titled "Corner Market" while the expected payee is made from "corner market". The
    // sets are equal, so the opened report looks for the payee whatever the case of its title.
    EXPECT_EQ(opened->payeeSpecifiers(),
              ORVCAccountingPayeeMatchSet(QSet<ORVCAccountingPayeeMatch>{payeetest::PayeeBook::payee(QStringLiteral("corner market"))}));
    // The three parts are dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(opened->sourceAccounts() && opened->destinationAccounts() && opened->tagConfiguration());
    EXPECT_EQ(opened->sourceAccounts()->includedAccountIDs(), tagged->sourceAccounts()->includedAccountIDs());
    EXPECT_EQ(opened->destinationAccounts()->includedAccountIDs(), tagged->destinationAccounts()->includedAccountIDs());
    EXPECT_TRUE(opened->destinationAccounts()->includeUncategorizedExpense());
    EXPECT_EQ(opened->tagConfiguration()->includedTagIDs(), tags->includedTagIDs());
    // Compares the contents and not the pointers, so the opened report may have date objects of
    // its own.
    EXPECT_EQ(*opened->reportDateRange(), *tagged->reportDateRange());
    EXPECT_EQ(*opened->datePeriodIndexConfiguration(), *tagged->datePeriodIndexConfiguration());
    EXPECT_EQ(opened->currencyID(), report.payees.book.usdID);
    report.page->navigateToPayeeItem(nullptr);
    EXPECT_EQ(recorder.items.size(), 1) << "no row, nothing opened";
}

TEST(PayeeSpendingReportPageTests, ASupersededRunChangesNothingAndACancelledRunLeavesTheShownList)
{
    PayeeReportWindow report;
    ASSERT_TRUE(report.window.show(report.payees.payeeReport(true)));
    auto* page = report.page;
    const QString shown = payeePageRows(page->payees());
    // Keeps the first run, so that its calls can be repeated after the refresh has put another run
    // in its place.
    const auto old = page->currentRun();
    ASSERT_TRUE(old);
    ASSERT_TRUE(report.window.refresh(page->reportDefinition()));
    // The earlier run's late calls: a new payee and a finish.
    const auto kiosk = payeetest::PayeeBook::payee(QStringLiteral("Late Payee"));
    old->payeeSpendingDetailsPayeeSummaryOperationProcessPayee(nullptr, kiosk, QStringLiteral("Late Payee"), {}, {dec("5"), {}}, 1, false);
    // The run reports success, and still nothing may change, because the page now belongs to the
    // later run.
    old->payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(nullptr, true);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(payeePageRows(page->payees()), shown);

    // The current run cancelled: what it collected is not published.
    const auto current = page->currentRun();
    // The count of publications is compared as well as the rows: publishing the same rows once
    // more would go unnoticed otherwise.
    const int before = report.window.publishes;
    current->payeeSpendingDetailsPayeeSummaryOperationProcessPayee(nullptr, kiosk, QStringLiteral("Late Payee"), {}, {dec("5"), {}}, 1,
                                                                   false);
    current->payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(nullptr, false);
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.window.publishes, before);
    EXPECT_EQ(payeePageRows(page->payees()), shown);
    // The same run finishing publishes its row.
    current->payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(nullptr, true);
    ASSERT_TRUE(report.window.settled(before + 1));
    // The cancelled finish did not throw away the collected payee, so the successful one publishes
    // it. The six earlier rows are not there again: what this run had collected for its first
    // publication is no longer part of its list.
    EXPECT_EQ(payeePageTitles(page->payees()), QStringLiteral("Late Payee"));
}

TEST(PayeeSpendingReportPageTests, PictureOfTheReportWithItsComparison)
{
    PayeeReportWindow report;
    ASSERT_TRUE(report.window.show(report.payees.payeeReport(true)));
    const auto files = report.window.picture(QStringLiteral("SpendingReports/payee-report-comparison"));
    EXPECT_TRUE(QFile::exists(files.picture));
    // The second picture needs a new calculation without the comparison, and the refresh returns
    // only after trying to get it, so the picture shows the changed rows.
    ASSERT_TRUE(report.window.refresh(report.payees.payeeReport(false)));
    EXPECT_TRUE(QFile::exists(report.window.picture(QStringLiteral("SpendingReports/payee-report")).picture));
}

TEST(PayeeSpendingReportPageTests, SteppingThePeriodShowsTheQuarterBefore)
{
    PayeeReportWindow report;
    ASSERT_TRUE(report.window.show(report.payees.payeeReport(false)));
    // Stepping starts a calculation of its own, so the test waits for one publication more than
    // there were before.
    const int before = report.window.publishes;
    report.page->decrementReportPeriod(nullptr);
    ASSERT_TRUE(report.window.settled(before + 1));
    // The figures are those that the first test finds on the comparison side, now as the report's
    // own: 2900, -80 and 15, with 2835 as their total. The quarter before that has no
    // transactions, hence 0/0.
    EXPECT_EQ(payeePageRows(report.page->payees()), QStringLiteral("Acme Payroll 2900/3 0/0, corner market -80/1 0/0, First Bank 15/1 0/0"))
        << "the quarter of October 2025, whose first spelling of the market is its own";
    EXPECT_EQ(report.page->payeeTable().totalAmount().amount, dec("2835"));
}

TEST(PayeeSpendingReportPageTests, APayeeWithoutAnExchangeRateIsUnavailableAndSaysWhy)
{
    PayeeReportWindow report;
    ASSERT_TRUE(report.window.show(report.payees.payeeReport(false)));
    // The calculation hands a group whose euros had no rate into dollars.
    const auto run = report.page->currentRun();
    ASSERT_TRUE(run);
    // The run has already published once, and calling it again by hand replaces the shown list.
    // The amount has no value but names the missing rate, and the count is 1.
    run->payeeSpendingDetailsPayeeSummaryOperationProcessPayee(nullptr, payeetest::PayeeBook::payee(QStringLiteral("Euro Shop")),
                                                               QStringLiteral("Euro Shop"), {},
                                                               ORVReportAmount{std::nullopt, {QStringLiteral("EUR → USD")}}, 1, false);
    run->payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(nullptr, true);
    // The first publication came from show and the second comes from the finish above.
    ASSERT_TRUE(report.window.settled(2));
    const auto& rows = report.page->payees();
    // A row is dropped for having no transactions, not for having no amount. This one counts a
    // transaction, so it stays.
    ASSERT_EQ(rows.size(), 1) << "an unavailable amount is no empty one";
    EXPECT_FALSE(rows.first()->amount.isAvailable());
    EXPECT_EQ(rows.first()->count, 1u);
    EXPECT_EQ(rows.first()->valueForKey(QStringLiteral("amountText")).toString(), QStringLiteral("Unavailable"));
    // The payee is left in the sum as an unknown, so the total is unknown too and does not pass
    // for a zero.
    EXPECT_FALSE(report.page->payeeTable().totalAmount().isAvailable()) << "a total with an unavailable amount is unavailable";
    EXPECT_EQ(report.page->ownerValueForKey(QStringLiteral("totalAmountText")).toString(), QStringLiteral("Unavailable"));
    EXPECT_TRUE(report.page->ownerValueForKey(QStringLiteral("hasUnavailableAmounts")).toBool());
    // The reason handed in as "EUR → USD" is turned into a sentence for the reader.
    EXPECT_EQ(report.page->ownerValueForKey(QStringLiteral("unavailableReason")).toString(),
              QStringLiteral("No exchange rate from EUR to USD"));
    const QStringList lines = payeetest::PageWindow::exported(*report.page, QStringLiteral("payeeData"));
    // The export writes the same word as the page in place of the amount, while the count is still
    // given. value(1) returns an empty string if the row is missing, so the check fails without
    // reading past the end.
    EXPECT_EQ(lines.value(1), payeetest::PageWindow::line({"Euro Shop", "1", "Unavailable"}));
}
