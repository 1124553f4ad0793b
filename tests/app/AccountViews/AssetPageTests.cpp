// The asset page in a window of its engine: an automobile with a car loan (value, debt, equity, the
// 24 months and the three-line tooltip), a collectible without loans, the roots of an account
// whose class changed and of one that is gone, the month names by the fiscal year's start, a bar's
// click opening the month's spending report, reports of a replaced run changing nothing, the
// register's selection and sorting kept across leaving and reopening, the adjust sheet committed
// on 1 and not on 0, a new transaction in the register; pictures of the page.
#include "app/AccountViews/AssetPageTestWindow.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "AccountViews/Presenters/ORVPrimaryAccountAssetOperation.h"

#include "AccountViews/ORVAccountViewsActions.h"
#include "Reports/Public/ORVReportChartViews.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "TransactionEntry/Controllers/ORVLineItemTablePrimitiveController.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"
#include "TransactionEntry/Public/ORVLineItemTableSorting.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using assetpagetest::AssetPageWindow;

namespace {

// The account's current balance in a fresh context of the engine.
orv::Decimal assetPageStoredBalance(reporttest::Book& book, const QString& accountID)
{
    // This reads through a context of its own instead of the page's, so a test can set what was
    // written beside what the page shows. The id must name an existing account, because the
    // lookup's result is dereferenced at once.
    orv::Decimal balance;
    const auto context = book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, false);
    // With the distant future as the cut-off no transaction is left out by its date. The lookup
    // and the sum run inside the context's block, and the call waits for it, so balance is filled
    // before it is returned.
    context->performBlockAndWait([&] { balance = balanceByDate(*context->primaryAccountForId(accountID), orv::Date::distantFuture()); });
    return balance;
}

} // namespace

TEST(AssetPage, AnAutomobileWithACarLoanShowsValueDebtEquityAndTwentyFourMonths)
{
    AssetPageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.carID)));
    auto* page = fixture.page;
    EXPECT_EQ(page->shownRoot(), ORVPrimaryAccountRoot::Main);
    EXPECT_EQ(page->accountName(), QStringLiteral("Family Car"));
    // 20,000 for the purchase less 2,000 for the wear.
    EXPECT_EQ(page->assetValue(), std::optional<orv::Decimal>(assetpagetest::dec("18000")));
    // The loan starts at -15,000 and the repayment adds 3,000. It reaches the page through the
    // collateral that secure() recorded between the loan and the car.
    EXPECT_EQ(page->liabilityValue(), std::optional<orv::Decimal>(assetpagetest::dec("-12000"))) << "the loan's balance, negative";
    // Because the debt is already negative, equity is a plain sum: 18,000 + (-12,000) = 6,000.
    // Subtracting the liability would give 30,000.
    EXPECT_EQ(page->equityValue(), std::optional<orv::Decimal>(assetpagetest::dec("6000")));
    // The prefix alone is compared, which leaves the date's format open. An account without
    // transactions gets the bare word instead, as a later test shows.
    EXPECT_TRUE(page->knownValueLabelString().startsWith(QStringLiteral("Value on "))) << page->knownValueLabelString().toStdString();
    // The value behind this key is finished text, not a number. Comparing it with amountText
    // proves that both use one format; the search for "6,000" then proves that this format really
    // carries the amount, since two equally wrong texts would pass the first check.
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("equityValue")).toString(), page->amountText(assetpagetest::dec("6000")));
    EXPECT_TRUE(page->ownerValueForKey(QStringLiteral("equityValue")).toString().contains(QStringLiteral("6,000")))
        << page->ownerValueForKey(QStringLiteral("equityValue")).toString().toStdString();

    // Now is 20 March 2026: April 2024 to March 2026.
    ASSERT_EQ(page->barItems().size(), 24);
    // Bar 0 is April 2024, so bar 8 is December 2024, bar 9 January 2025, bar 21 January 2026 and
    // bar 23 March 2026. The indices used in these tests follow from this count.
    EXPECT_EQ(page->barItems().first().startDate, assetpagetest::local(2024, 4, 1));
    // A bar's end is the first moment after its month: the March 2026 bar ends at local midnight
    // on 1 April, not on 31 March.
    EXPECT_EQ(page->barItems().last().endDate, assetpagetest::local(2026, 4, 1));
    ORVBarChartView* chart = page->barChartView();
    ASSERT_TRUE(chart);
    const auto source = chart->dataSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->numberOfBarGroups(chart), 24);
    // Section 0 is the asset's value and section 1 the debt; the value and colour checks below
    // pass them as the last argument.
    EXPECT_EQ(source->numberOfSectionsForBar(chart, 0), 2);
    // Bar 23 is the first one after the repayment's month and holds balances, not the month's
    // movements: nothing was booked in March 2026, yet it shows the full 18,000 and -12,000.
    EXPECT_EQ(source->valueForBarGroup(chart, 23, 0, 0), 18000.0);
    EXPECT_EQ(source->valueForBarGroup(chart, 23, 0, 1), -12000.0);
    // Equity is not drawn as a line of its own; the chart gives it in the tooltip's third line.
    EXPECT_FALSE(source->displayNetValueLine(chart));
    // The colours are looked up by name, which works because AssetPageServices registers the chart
    // colours before the page is made.
    EXPECT_EQ(source->colorForBarGroup(chart, 0, 0, 0), orvchart::namedColor(QStringLiteral("chart-cash-asset-color")));
    EXPECT_EQ(source->colorForBarGroup(chart, 0, 0, 1), orvchart::namedColor(QStringLiteral("chart-cash-liability-color")));
    // A missing tooltip turns into an empty string, and splitting that gives one empty part. The
    // size check below then ends the test before at(1) and at(2) could run past the list.
    const QStringList tooltip = source->tooltipForBarGroup(chart, 23, 0, 0).value_or(QString()).split(QLatin1Char('\n'));
    ASSERT_EQ(tooltip.size(), 3);
    EXPECT_EQ(tooltip.at(0), QStringLiteral("Property value: %1").arg(page->amountText(assetpagetest::dec("18000"))));
    EXPECT_EQ(tooltip.at(1), QStringLiteral("Liability: %1").arg(page->amountText(assetpagetest::dec("-12000"))));
    EXPECT_EQ(tooltip.at(2), QStringLiteral("Equity: %1").arg(page->amountText(assetpagetest::dec("6000"))));
    EXPECT_EQ(source->xAxisLabelForBarGroup(chart, 23), QStringLiteral("MAR")) << "the fiscal year starts on 1 January";
    // The breaks fall on the Januaries: bar 9 is January 2025 and bar 21 is January 2026, so the
    // label of break 21 is the year that begins there.
    EXPECT_EQ(source->indicesForBackgroundSectionsBreaks(chart), (QSet<qint64>{9, 21}));
    EXPECT_EQ(source->labelForBackgroundSectionIndex(chart, 21), QStringLiteral("2026"));

    // The wear is dated 10 January 2026 and the purchase 10 May 2025. The loan's payout and
    // repayment are absent, although the loan counts in the debt above: the register lists the
    // car's own line items.
    EXPECT_EQ(fixture.registerTitles().join(QStringLiteral(", ")), QStringLiteral("Wear, Bought the car")) << "newest first";
    const auto shot = apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/asset-page-automobile"));
    EXPECT_FALSE(shot.picture.isEmpty());
}

TEST(AssetPage, ACollectibleWithoutLoansHasTheValueAloneAndNoDebt)
{
    AssetPageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.collectibleID)));
    auto* page = fixture.page;
    EXPECT_EQ(page->assetValue(), std::optional<orv::Decimal>(assetpagetest::dec("500")));
    // Without a loan the debt is a known zero, not an empty optional, so equity can still be
    // worked out as 500 + 0.
    EXPECT_EQ(page->liabilityValue(), std::optional<orv::Decimal>(assetpagetest::dec("0")));
    EXPECT_EQ(page->equityValue(), std::optional<orv::Decimal>(assetpagetest::dec("500")));
    ASSERT_EQ(page->barItems().size(), 24);
    // The album was bought on 1 August 2025, which is bar 16. Bars 0 to 15 lie before the purchase
    // and must still answer with the value line.
    for (qint64 group = 0; group < 24; ++group) {
        const QString tooltip = page->chartAnswers().tooltipForBarGroup(group).value_or(QString());
        EXPECT_TRUE(tooltip.startsWith(QStringLiteral("Property value: "))) << group;
        // A line break would mean that the liability and equity lines had been added, as they are
        // for the car.
        EXPECT_FALSE(tooltip.contains(QLatin1Char('\n'))) << group;
    }
    EXPECT_FALSE(apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/asset-page-collectible")).picture.isEmpty());
}

TEST(AssetPage, AnAccountWithoutTransactionsReadsValueWithoutADate)
{
    AssetPageWindow fixture;
    // The account is added after the fixture has built its page but before anything is shown. It
    // is saved first because the page works in a context of its own.
    const auto painting = fixture.data.account(ORVCAccountClassArtwork, "Painting", fixture.book.usd);
    ASSERT_TRUE(fixture.book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.idOf(painting))));
    // The whole label is compared here, so a trailing "on" or an invented date would fail.
    EXPECT_EQ(fixture.page->knownValueLabelString(), QStringLiteral("Value"));
    EXPECT_EQ(fixture.page->assetValue(), std::optional<orv::Decimal>(assetpagetest::dec("0")));
    auto* table = fixture.page->lineItemTablePrimitive().get();
    ASSERT_TRUE(table);
    // An empty register keeps its one section, since the text about missing transactions belongs
    // to a section and would have nowhere to stand without it.
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->emptySectionDescription(), std::optional<QString>(QStringLiteral("No transactions in this account")));
    EXPECT_FALSE(apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/asset-page-empty")).picture.isEmpty());
}

TEST(AssetPage, AClassChangedToRealEstateOrAGoneAccountShowsItsRootAtTheNextRefresh)
{
    AssetPageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.carID)));
    // The change is made in the book's context and then saved; refreshNow lets posted events run
    // before it marks the page, so that the new class has reached the page's context when the page
    // looks at it.
    const auto setClass = [&](ORVCAccountClass accountClass) {
        fixture.book.perform([&] { ASSERT_TRUE(fixture.data.car->setAccountClass(accountClass)); });
        ASSERT_TRUE(fixture.book.save());
    };
    setClass(ORVCAccountClassRealEstate);
    // Here refreshNow returns after the refresh itself. It waits for a value history as well when
    // the page shows its main root, which it does not do for this class.
    ASSERT_TRUE(fixture.refreshNow());
    EXPECT_EQ(fixture.page->shownRoot(), ORVPrimaryAccountRoot::AccountClassChanged);
    EXPECT_EQ(fixture.page->heldRootPrimitive()->identifier(), QStringLiteral("account-class-changed"));
    EXPECT_FALSE(
        apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/asset-page-class-changed")).picture.isEmpty());
    setClass(ORVCAccountClassAsset);
    ASSERT_TRUE(fixture.refreshNow());
    EXPECT_EQ(fixture.page->shownRoot(), ORVPrimaryAccountRoot::AccountClassChanged) << "plain Asset has the account page";
    // Going back to a class that this page does serve proves that the changed root is not final:
    // the page decides anew from the account's present class.
    setClass(ORVCAccountClassCollectible);
    ASSERT_TRUE(fixture.refreshNow());
    EXPECT_EQ(fixture.page->shownRoot(), ORVPrimaryAccountRoot::Main) << "checked at every refresh";
    EXPECT_EQ(fixture.page->heldRootPrimitive()->identifier(), QStringLiteral("main"));

    // A second fixture replaces the controllers' shared environment and the shared sheet
    // presenter, so the first window is not used again below. Being declared later, it is
    // destroyed first and hands the presenter back in the right order.
    AssetPageWindow gone;
    // The item is written by hand because itemFor builds one from an account it has looked up, and
    // this id has none. The type string is the one the asset page gives its own items.
    ASSERT_TRUE(
        gone.show(ORVDisplayableItem(QStringLiteral("com.orvworks.tallora.displayable.account.asset"), QStringLiteral("no-such-account"))));
    EXPECT_EQ(gone.page->shownRoot(), ORVPrimaryAccountRoot::AccountMissing);
    EXPECT_FALSE(gone.page->currentOperation()) << "no history for a missing account";
}

TEST(AssetPage, MonthNamesFollowTheFiscalYearsFirstDay)
{
    AssetPageWindow fixture;
    // The boundary is kept with the book's context, so it is set and saved before the page loads
    // and builds its labels.
    fixture.book.perform(
        [&] { ORVAccountingContextUIState::setFiscalBoundary(*fixture.book.context, ORVCAccountingFiscalBoundary(1, 6)); });
    ASSERT_TRUE(fixture.book.save());
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.carID)));
    ASSERT_EQ(fixture.page->barItems().size(), 24);
    // With this boundary no bar has a month name, whereas the first test's book reads "MAR" at bar
    // 23. The bars themselves are still 24.
    for (qint64 group = 0; group < 24; ++group)
        EXPECT_TRUE(fixture.page->chartAnswers().xAxisLabelForBarGroup(group).isEmpty()) << group;
}

TEST(AssetPage, ABarsClickOpensTheMonthsSpendingReportOfThisAccountWithDailyBars)
{
    AssetPageWindow fixture;
    // The recorder becomes the application's delegate when constructed, so it must exist before
    // the click. Its destructor puts the former delegate back, which keeps later tests unaffected.
    assetpagetest::NavigationRecorder recorder;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.carID)));
    ORVBarChartView* chart = fixture.page->barChartView();
    ASSERT_TRUE(chart && chart->delegate());
    // Calling the chart's delegate directly stands for the mouse click, without depending on where
    // the bar is drawn. Bar 21 is January 2026.
    chart->delegate()->didClickBarGroup(chart, 21, 0, 0);
    ASSERT_EQ(recorder.items.size(), 1);
    const auto definition = ORVReportPresenterFactory::reportConfigurationFromDisplayableItem(recorder.items.first());
    // The cast also tests the kind of report: any configuration other than category spending gives
    // null and ends the test at the assertion.
    const auto configuration =
        std::dynamic_pointer_cast<ORVCAccountingReportCategorySpendingConfiguration>(definition ? definition->configuration() : nullptr);
    ASSERT_TRUE(configuration);
    // The set holds the car alone. The loan secured by it is part of the page's debt but not of
    // this report.
    EXPECT_EQ(configuration->sourceAccounts()->includedAccountIDs(), ORVCAccountingReportIDSet(QSet<QString>{fixture.data.carID}));
    const auto range = configuration->reportDateRange();
    ASSERT_TRUE(range && range->recurrenceRule());
    EXPECT_EQ(range->recurrenceRule()->frequency(), orv::CalendarUnitMonth);
    EXPECT_TRUE(range->useFixedStartEndDates());
    // The range is anchored at the bar's exclusive end: for January 2026 that is 1 February, not 1
    // January.
    EXPECT_EQ(range->referenceDate(), std::optional<orv::Date>(assetpagetest::local(2026, 2, 1))) << "the January bar's end";
    // The report has two ranges: the one above sets the month covered, this one cuts it into daily
    // bars.
    ASSERT_TRUE(configuration->barDateRange() && configuration->barDateRange()->recurrenceRule());
    EXPECT_EQ(configuration->barDateRange()->recurrenceRule()->frequency(), orv::CalendarUnitDay);
    // The valid indices are 0 to 23, so 24 is the first one past the end. The page answers false,
    // and the recorder's unchanged count shows that it asked for nothing either.
    EXPECT_FALSE(fixture.page->openMonthReport(24)) << "outside the bars";
    EXPECT_EQ(recorder.items.size(), 1);
}

TEST(AssetPage, ReportsOfAReplacedRunChangeNothing)
{
    AssetPageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.carID)));
    auto* page = fixture.page;
    // The page numbers its runs and the number grows with a refresh. What a calculation reports
    // carries its run's number, so a late report can be told from a current one.
    const quint64 replaced = page->currentRun();
    ASSERT_TRUE(fixture.refreshNow());
    ASSERT_GT(page->currentRun(), replaced);
    const auto barsBefore = page->barItems();
    // The amounts 1 and -1 differ from the real ones, so a report that got through would show up
    // in the checks below.
    page->takeFinalValues(replaced, assetpagetest::dec("1"), assetpagetest::dec("-1"), assetpagetest::local(2020, 1, 1));
    // This claims a finished run with an empty list; were it accepted, the chart would lose its 24
    // months.
    page->takeBarItems(replaced, true, {});
    EXPECT_EQ(page->assetValue(), std::optional<orv::Decimal>(assetpagetest::dec("18000")));
    EXPECT_EQ(page->liabilityValue(), std::optional<orv::Decimal>(assetpagetest::dec("-12000")));
    EXPECT_EQ(page->barItems(), barsBefore);
    // The current run's cancelled end keeps the months shown.
    page->takeBarItems(page->currentRun(), false, {});
    EXPECT_EQ(page->barItems(), barsBefore);
}

TEST(AssetPage, LeavingAndReopeningRestoresTheRegistersSelectionAndSorting)
{
    AssetPageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.carID)));
    auto table = fixture.page->lineItemTablePrimitive();
    ASSERT_TRUE(table);
    // These rows are taken before the sorting changes. Both belong to the page's context, which is
    // why the id is read inside that context's block further down.
    const auto rows = table->lineItemsForSectionIndex(0).value_or(ORVLineItemTableLineItems());
    ASSERT_EQ(rows.size(), 2);
    // Titles in descending order give "Wear", "Bought the car", the same order as newest first.
    // The row order could not reveal a lost sorting, so the reopened page is asked for its sort
    // column and direction instead.
    table->setSortedColumns({ORVLineItemTableColumnTitle}, false);
    table->selectLineItems({rows.at(0)}, false);
    QString selectedID;
    fixture.page->mainContext()->performBlockAndWait([&] { selectedID = rows.at(0)->uniqueID(); });
    // The item is fetched after sorting and selecting, because the state to be restored travels in
    // its properties; one taken earlier would lack it.
    const ORVDisplayableItem remembered = fixture.page->displayableItem();
    const QVariantMap properties = remembered.properties().value_or(QVariantMap());
    // The selection is remembered as ids, not as line items, so that another page can find the
    // same rows in its own register.
    EXPECT_EQ(properties.value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey).toStringList(), QStringList{selectedID});
    EXPECT_EQ(properties.size(), 2) << "only the selection and the sorting";
    EXPECT_EQ(remembered.type(), QStringLiteral("com.orvworks.tallora.displayable.account.asset"));

    // Another page of the same window comes back to the item.
    auto* again = new ORVPrimaryAccountAssetViewController;
    // The fixture's helpers work on fixture.page, and its counters were connected to the first
    // page. Without the new pointer and the two connections below, show would wait for signals
    // that never raise the counts.
    fixture.page = again;
    QObject::connect(again, &ORVPrimaryAccountAssetViewController::pageRefreshed, again, [&] { ++fixture.refreshed; });
    QObject::connect(again, &ORVPrimaryAccountAssetViewController::valueHistoryDelivered, again, [&] { ++fixture.delivered; });
    fixture.window->setContentViewController(again);
    ASSERT_TRUE(fixture.show(remembered));
    // The variable still held the first page's table; from here on the checks must look at the new
    // page's.
    table = again->lineItemTablePrimitive();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->sortedColumns(), QList<qint64>{ORVLineItemTableColumnTitle});
    EXPECT_FALSE(table->sortedAscending());
    ASSERT_EQ(table->selectedLineItems().size(), 1);
    QString restoredID;
    again->mainContext()->performBlockAndWait([&] { restoredID = table->selectedLineItems().first()->uniqueID(); });
    EXPECT_EQ(restoredID, selectedID);
    // The total's text counts the selection against the whole register: one of the car's two line
    // items.
    EXPECT_TRUE(again->selectedLineItemsTotalDescription().startsWith(QStringLiteral("1 of 2 selected: ")));
}

TEST(AssetPage, AdjustBalanceCommitsOnOneAndNothingOnZero)
{
    AssetPageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.carID)));
    auto* page = fixture.page;
    ASSERT_TRUE(page->adjustAccountBalance());
    auto* sheet = page->adjustBalanceWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("ORVPrimaryAccountAdjustRealEstateBalanceWindow"));
    EXPECT_EQ(sheet->currentBalance(), std::optional<orv::Decimal>(assetpagetest::dec("18000")));
    EXPECT_FALSE(page->adjustAccountBalance()) << "one sheet at a time";
    // A new balance is typed before cancelling, so the check proves that an entered value is
    // dropped, not merely that an untouched sheet writes nothing.
    sheet->adjustedBalanceField()->setText(QStringLiteral("1"));
    sheet->cancel();
    // The sheet closes over later turns of the event loop. Waiting until the page no longer holds
    // it is also what allows a second sheet to open, as the page refuses one while another is up.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !page->adjustBalanceWindowController(); }));
    EXPECT_EQ(assetPageStoredBalance(fixture.book, fixture.data.carID), assetpagetest::dec("18000")) << "0: nothing written";

    ASSERT_TRUE(page->adjustAccountBalance());
    // The pointer is fetched again because the first sheet is gone after the wait.
    sheet = page->adjustBalanceWindowController();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(apptest::renderWidget(sheet, QStringLiteral("AccountViews/asset-page-adjust-sheet")).picture.isEmpty());
    // The field takes the new balance, not the difference: 16,500 in place of 18,000 amounts to a
    // change of -1,500.
    sheet->adjustedBalanceField()->setText(QStringLiteral("16500"));
    // The counts are taken before done(), since the refresh may already run while the test waits
    // for the sheet to close. Taken after that wait, settle could look for a further refresh that
    // never comes.
    const int before = fixture.refreshed;
    const int deliveredBefore = fixture.delivered;
    sheet->done();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return !page->adjustBalanceWindowController(); }));
    EXPECT_EQ(assetPageStoredBalance(fixture.book, fixture.data.carID), assetpagetest::dec("16500")) << "1: committed";
    // Both counts are passed because the value comes with the page's recalculation, not with the
    // closing of the sheet.
    ASSERT_TRUE(fixture.settle(before, deliveredBefore));
    EXPECT_EQ(page->assetValue(), std::optional<orv::Decimal>(assetpagetest::dec("16500")));
}

TEST(AssetPage, NewTransactionOpensTheRegistersEditorOnANewTransaction)
{
    AssetPageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.carID)));
    const auto table = fixture.page->lineItemTablePrimitive();
    ASSERT_TRUE(table);
    // The router is asked from the page's view, as a menu or button would ask, which shows that
    // the action finds its way to the page. The call below then runs it directly.
    EXPECT_TRUE(ORVMActionRouter::validateAction(ORVAccountViewsActions::insertNewTransaction, nullptr, nullptr, fixture.page->view()));
    ASSERT_TRUE(fixture.page->insertNewTransaction());
    EXPECT_TRUE(ORVTransactionEntryEditing::isEditing(*table));
    EXPECT_FALSE(fixture.page->insertNewTransaction()) << "one edit at a time";
    const auto& controller = table->tableController();
    ASSERT_TRUE(controller && controller->isEditingTransaction());
    // The controller hands out a general primitive. A failed cast leaves the editor null, and the
    // assertion stops the test before the view is used.
    const auto editorPrimitive = std::dynamic_pointer_cast<ORVTransactionEditorPrimitive>(controller->transactionEditorPrimitive());
    ORVTransactionEditorView* editor = editorPrimitive ? editorPrimitive->editorView() : nullptr;
    ASSERT_TRUE(editor);
    // The editor exists at once but becomes visible on a later turn of the event loop; a picture
    // taken earlier could miss it.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return editor->isVisible(); }));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_FALSE(
        apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/asset-page-new-transaction")).picture.isEmpty());
    ORVTransactionEntryEditing::discardEditing(*table);
    // The register finishes the edit on a later turn of the event loop; it must still be there then.
    ASSERT_TRUE(apptest::waitForPostedEvents(3));
    EXPECT_FALSE(ORVTransactionEntryEditing::isEditing(*table));
}

TEST(AssetPage, ThePrintedPageHasItsOwnChartAndTheRegister)
{
    AssetPageWindow fixture;
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.carID)));
    auto* page = fixture.page;
    QTemporaryDir output;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("car.pdf")));
    // 612 by 792 points is 8.5 by 11 inches at 72 points to the inch. Fixing the size keeps the
    // layout independent of the machine's default paper.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    orv::Error error;
    // The page returns a raw pointer that the caller owns, so it goes straight into a unique_ptr,
    // which also frees it when an assertion leaves the test early.
    std::unique_ptr<ORVMLayoutPrintOperation> operation(page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation && operation->view());
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation->view());
    ASSERT_TRUE(printView && printView->rootPrimitive());
    printView->layoutForPrinting();
    std::shared_ptr<ORVLineItemTablePrimitive> printedRegister;
    ORVBarChartView* printedChart = nullptr;
    // The search goes through the print view's own tree of primitives after layout. The first
    // register found is kept.
    printView->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive); table && !printedRegister)
            printedRegister = std::static_pointer_cast<ORVLineItemTablePrimitive>(table->shared_from_this());
        // The cast's result is stored for whichever placeholder is visited, and it is null for one
        // that holds something else. The chart's placeholder must therefore be the last one
        // visited for the assertion below to hold.
        if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive))
            printedChart = qobject_cast<ORVBarChartView*>(placeholder->view());
    });
    ASSERT_TRUE(printedRegister);
    EXPECT_NE(printedRegister, page->lineItemTablePrimitive()) << "not the screen's";
    EXPECT_EQ(printedRegister->numberOfLineItemsInSection(0), 2);
    ASSERT_TRUE(printedChart);
    EXPECT_NE(printedChart, page->barChartView()) << "a chart of the print copy's own";
    ASSERT_TRUE(printedChart->dataSource());
    EXPECT_EQ(printedChart->dataSource()->numberOfBarGroups(printedChart), 24);
    EXPECT_EQ(printedChart->dataSource()->colorForBarGroup(printedChart, 0, 0, 0),
              orvchart::namedColor(QStringLiteral("chart-cash-asset-color")));
    printView->donePrinting();
    // The printed and the screen chart are two views on one data source. Comparing after
    // donePrinting shows that ending the print run does not detach the screen chart from it.
    EXPECT_EQ(page->barChartView()->dataSource(), printedChart->dataSource()) << "the screen chart keeps its answers";
}

// In a window 800 points wide the register, the chart and the commands keep the page's margin on
// the right as on the left: nothing runs to the window's edge.
TEST(AssetPage, InANarrowWindowTheRegisterKeepsItsMargin)
{
    AssetPageWindow fixture;
    // The fixture's window starts at 900 by 760; resizing before show makes 800 the width the page
    // is shown at.
    fixture.window->window()->resize(800, 600);
    ASSERT_TRUE(fixture.show(fixture.itemFor(fixture.data.carID)));
    QWidget* root = fixture.page->view();
    // The margins below are worked out with the number 800, so they mean something only if the
    // page's view really has this width.
    ASSERT_EQ(root->width(), 800);
    // Edges are measured in the root's coordinates, whatever the widget's parent is. The right
    // edge is left plus width: a widget at 20 that is 760 wide ends at 780, leaving a margin of
    // 800 - 780 = 20.
    const auto leftAndRightOf = [root](const QWidget* widget) {
        const int left = widget->mapTo(root, QPoint(0, 0)).x();
        return std::pair{left, left + widget->width()};
    };
    ASSERT_TRUE(fixture.page->barChartView());
    const auto [chartLeft, chartRight] = leftAndRightOf(fixture.page->barChartView());
    EXPECT_EQ(800 - chartRight, chartLeft) << "the chart sits between equal margins";
    const auto tables = root->findChildren<ORVMLayoutTableView*>();
    ASSERT_EQ(tables.size(), 1);
    const auto [tableLeft, tableRight] = leftAndRightOf(tables.first());
    EXPECT_GT(tableLeft, 0);
    EXPECT_LE(tableRight, 800 - chartLeft) << "the register ends where the chart does";
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        // Scroll area viewports, recognised by the name Qt gives them, and layout root views span
        // the full width by design. They are left out, while the widgets inside them are still
        // checked.
        const bool pageWide =
            widget->objectName() == QStringLiteral("qt_scrollarea_viewport") || qobject_cast<const ORVMLayoutRootView*>(widget);
        // Hidden widgets are passed over, since they need not have a current position and cannot
        // be seen crossing the margin.
        if (widget->isVisible() && !pageWide) {
            EXPECT_LE(leftAndRightOf(widget).second, 800 - chartLeft) << widget->metaObject()->className();
        }
    }
    EXPECT_FALSE(apptest::renderWidget(fixture.window->window(), QStringLiteral("AccountViews/asset-page-800")).picture.isEmpty());
}
