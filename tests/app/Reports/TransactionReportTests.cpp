// The transaction report in a window of a document's engine: sections by account (CHECKING before
// savings), totals and the period text, two refreshes in quick succession, edits committed through
// the table's data source (and a failed one), pictures of the page and of its Edit popover, and
// the report printed to PDF in the screen's order.
#include "Reports/Controllers/ORVTransactionReportViewController.h"
#include "Reports/ORVReportsActions.h"
#include "Reports/ORVReportsModule.h"
#include "app/Reports/ReportTestBook.h"
#include "app/Reports/ReportTestEditor.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "ImportExport/Public/ORVFileExportController.h"
#include "ImportExport/Views/ORVExportSavePanel.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Presenters/ORVLineItemTableSortKeys.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVLineItemTableSorting.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Layout/ORVMLayoutWidgetView.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using apptest::processEventsUntil;
using reporttest::Book;
using reporttest::day;
using reporttest::dec;

namespace {

// Joins container names and row counts in the order given, such as "Checking (2), savings (2)", so
// one string comparison checks the order of the accounts, their names and how many rows each
// holds. No containers gives an empty string.
QString transactionReportTestsNames(const QList<ORVTransactionReportAccountContainer>& containers)
{
    QStringList names;
    for (const auto& container : containers)
        names << QStringLiteral("%1 (%2)").arg(container.accountName).arg(container.lineItemObjectIDs.size());
    return names.join(QStringLiteral(", "));
}

// A March of both bank accounts, the page showing it in a window of the book's engine.
struct ReportWindow {
    // The window runs on this book's engine, so the book is declared first and goes last when the
    // members are destroyed in reverse order.
    Book book;
    ORVCAccountingLineItemRef market;
    ORVCAccountingLineItemRef pay;
    std::unique_ptr<reporttest::EngineWindow> window;
    ORVTransactionReportViewController* page = new ORVTransactionReportViewController;
    // Counts publications since the fixture was built and is never set back, so tests compare it
    // with running totals: 1 after show, 2 after the next refresh.
    int published = 0;

    // March holds Checking -150 and +100, and savings +200 and a split of -30 + 12.50 = -17.50.
    // The -75 of 20 February lies outside the period, so it shows up only when the period moves or
    // is lifted. Changing an amount here changes the expected totals, row texts and exported files
    // of several tests below.
    ReportWindow()
    {
        ORVTransactionEntryLayoutElements::registerLayoutElements();
        market = book.book(book.checking, book.groceries, "-150", day(3, 5), QStringLiteral("Market"));
        pay = book.book(book.checking, book.salary, "100", day(3, 10), QStringLiteral("Pay"));
        book.book(book.savings, {book.groceries, book.salary}, {"-30", "12.50"}, day(3, 8), QStringLiteral("Split shop"));
        book.book(book.savings, book.salary, "200", day(3, 20), QStringLiteral("Bonus"));
        book.book(book.checking, book.groceries, "-75", day(2, 20), QStringLiteral("February shop"));
        // The bookings are saved before the window and page start reading; tests that book more
        // rows likewise save before they call show. EXPECT is used because gtest's fatal
        // assertions cannot be used in a constructor.
        EXPECT_TRUE(book.save());
        window = std::make_unique<reporttest::EngineWindow>(book.document.accountingEngine());
        window->setContentViewController(page);
        window->window()->resize(760, 560);
        // Passing the page as the context object ends the connection with the page; the lambda
        // writes to this fixture, which therefore must not be moved or copied while the page
        // lives.
        QObject::connect(page, &ORVTransactionReportViewController::sectionsPublished, page, [this] { ++published; });
    }
    // Tears the window down while the other members still exist, so a signal sent during the
    // teardown still finds the counter and the book.
    ~ReportWindow() { window.reset(); }

    // Makes a report whose month is March. With entireRange the flag is set on the configuration,
    // which the cast needs to be a transaction spending configuration, because its result is used
    // without a null check.
    ORVCAccountingReportDefinitionRef definition(const QStringList& accounts, bool entireRange = false)
    {
        const auto made = reporttest::transactionReport(QStringLiteral("March Spending"), accounts, reporttest::monthStart(3));
        if (entireRange)
            std::dynamic_pointer_cast<ORVCAccountingReportTransactionSpendingConfiguration>(made->configuration())
                ->setReportAcrossEntireDateRange(true);
        return made;
    }
    // Loads the report, shows the window and waits for the first publication. It is meant to be
    // called once per fixture: after an earlier publication the count of 1 is already reached and
    // the wait would no longer prove that this report was published.
    bool show(const ORVCAccountingReportDefinitionRef& shown)
    {
        page->loadDataForDisplayableItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(shown));
        window->window()->show();
        return publishedTimes(1);
    }
    // The count is a total, not a number of further publications. Waiting for the pending
    // operations to reach zero as well means that work still queued by a refresh is finished
    // before the caller looks at the page. More publications than asked for also satisfy it, so a
    // test that forbids extra ones compares the counter itself.
    bool publishedTimes(int count)
    {
        return processEventsUntil([&] { return published >= count && window->pendingOperations() == 0; });
    }
    // Asks the data source directly, without a table, so the rows come in the source's own order.
    // Each text is title and account amount, for example "Split shop -17.5", the net of the
    // split's two parts. A section without a value gives an empty list.
    QStringList rowTitles(qint64 section)
    {
        QStringList titles;
        const auto lineItems =
            page->tableSource()->lineItemTablePrimitiveLineItemsForSection(nullptr, section).value_or(ORVLineItemTableLineItems());
        // Titles and amounts are read inside the block of the context that owns the line items;
        // since the call waits, the list is complete when it returns.
        page->accountingContext()->performBlockAndWait([&] {
            for (const auto& lineItem : lineItems)
                titles << lineItem->transaction()->title() + QStringLiteral(" ") + lineItem->accountAmount().toString();
        });
        return titles;
    }
};

// Answers the export's save panel with a path after choosing the format in its pop-up (the
// format's index; none leaves it), and keeps a picture of the panel as a person sees it.
class ExportPanelPresenter : public apptest::ScriptedPresenter {
public:
    int formatIndex = -1;
    QString picture;
    int panels = 0;
    // The format is chosen and the picture taken before the base class answers the sheet, since
    // the answer may end the panel. Sheets that are not file dialogs are passed on uncounted.
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        if (auto* panel = qobject_cast<QFileDialog*>(sheet)) {
            ++panels;
            // A negative index leaves the pop-up at its default, and a panel without the pop-up is
            // answered all the same.
            if (auto* popUp = panel->findChild<QComboBox*>(QStringLiteral("exportTypePopUp")); popUp && formatIndex >= 0)
                popUp->setCurrentIndex(formatIndex);
            if (!picture.isEmpty())
                apptest::renderWidget(panel, picture);
        }
        apptest::ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
    }
};

// Installs the presenter as the shared one for a test's life.
struct SharedPresenterScope {
    std::shared_ptr<ExportPanelPresenter> presenter = std::make_shared<ExportPanelPresenter>();
    // Must stay below the presenter: members are initialised in order of declaration, and this
    // initialiser both installs the new presenter and keeps the one it replaces for the destructor
    // to put back.
    std::shared_ptr<ORVMSheetPresenter> previous = ORVMSheetPresenter::setShared(presenter);
    ~SharedPresenterScope() { ORVMSheetPresenter::setShared(previous); }
};

// A file that cannot be opened gives a marker text, so a comparison tells a missing export from an
// empty one.
QString transactionReportTestsFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<no file>");
}

} // namespace

TEST(TransactionReportTests, SectionsByAccountNameWithTotalsAndThePeriod)
{
    ReportWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.savingsID})));
    auto* page = report.page;
    EXPECT_EQ(transactionReportTestsNames(page->lineItemContainers()), QStringLiteral("Checking (2), savings (2)")) << "case is ignored";
    auto* source = page->tableSource().get();
    EXPECT_EQ(source->numberOfSectionsForLineItemTablePrimitive(nullptr), 2);
    // The section header shows the account name in capitals, while the container keeps the name as
    // booked, "Checking" or "savings".
    EXPECT_EQ(source->lineItemTablePrimitiveRepresentedObjectForSectionHeader(nullptr, 0), QVariant(QStringLiteral("CHECKING")));
    EXPECT_EQ(source->lineItemTablePrimitiveRepresentedObjectForSectionHeader(nullptr, 1), QVariant(QStringLiteral("SAVINGS")));
    EXPECT_EQ(report.rowTitles(0).join(QStringLiteral(", ")), QStringLiteral("Pay 100, Market -150")) << "newest first";
    EXPECT_EQ(report.rowTitles(1).join(QStringLiteral(", ")), QStringLiteral("Bonus 200, Split shop -17.5"));
    // −150 − 17.50 and 100 + 200.
    EXPECT_EQ(page->totalWithdrawals().amount, dec("-167.5"));
    EXPECT_EQ(page->totalDeposits().amount, dec("300"));
    // The split counts once, at its net of -17.50. Counted by its parts, withdrawals would be -180
    // and deposits 312.50, with the same net total of 132.50, so it is the two separate totals
    // that tell the cases apart.
    EXPECT_EQ(page->total().amount, dec("132.5"));
    EXPECT_TRUE(page->reportOnSpecificDateRange());
    EXPECT_FALSE(page->shortDateRangeString().isEmpty());
    EXPECT_EQ(page->reportTitle(), QStringLiteral("March Spending"));
    ASSERT_TRUE(page->lineItemPrimitive()) << "the layout's table is the report's";
    EXPECT_EQ(page->lineItemPrimitive()->numberOfSections(), 2);
    EXPECT_EQ(page->lineItemPrimitive()->numberOfLineItemsInSection(1), 2);
    const auto picture = apptest::renderWidget(report.window->window(), QStringLiteral("Reports/transaction-report"));
    EXPECT_FALSE(picture.picture.isEmpty());
    // The dump is accepted either as text holding the title or as the path of a file that exists.
    EXPECT_TRUE(picture.dump.contains(QStringLiteral("March Spending")) || QFile(picture.dump).exists());
}

// Sorted by date the table asks only for the rows it shows, by their place in the section, a page
// of rows read at a time; either way round the rows by place are the rows the whole section gives
// once sorted, same-day transactions by their place in the day and their creation.
TEST(TransactionReportTests, TheTableReadsTheRowsItShowsByPlaceInTheOrderItsSortGives)
{
    ReportWindow report;
    // Ten rows more than a page, with the fixture's Market and Pay on top, give one full page and
    // a second one of 12 rows, so reading the section through has to cross a page boundary.
    const qsizetype added = ORVReportSectionRows::kRowsPerPage + 10;
    QList<ORVCAccountingLineItemRef> booked;
    for (qsizetype n = 0; n < added; ++n)
        booked << report.book.book(report.book.checking, report.book.groceries, "-1", day(3, 1 + int(n % 27)),
                                   QStringLiteral("Row %1").arg(n, 3, 10, QLatin1Char('0')));
    report.book.perform([&] {
        // Same-day rows out of their creation order: every third row first in its day.
        for (qsizetype n = 0; n < booked.size(); n += 3)
            EXPECT_TRUE(booked.at(n)->setIntraDaySortIndex(-1));
    });
    ASSERT_TRUE(report.book.save());
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID})));
    const auto table = report.page->lineItemPrimitive();
    ASSERT_TRUE(table);
    const qint64 count = table->numberOfLineItemsInSection(0);
    // The two extra rows are Market and Pay; the February shop is outside the period.
    ASSERT_EQ(count, added + 2);
    EXPECT_FALSE(table->isSectionLoaded(0)) << "showing the report read no whole section";
    const ORVReportSectionRows* rows = report.page->tableSource()->sectionRows(0);
    ASSERT_TRUE(rows);
    // Measured before the test asks for rows itself, so it counts what drawing the window needed.
    // None or one page passes; a second would mean rows out of view were read.
    EXPECT_LE(rows->pagesRead(), 1) << "only the rows in view were read";

    const auto titlesOf = [&](const ORVLineItemTableLineItems& lineItems) {
        QStringList titles;
        report.page->accountingContext()->performBlockAndWait([&] {
            for (const auto& lineItem : lineItems)
                titles << (lineItem ? lineItem->transaction()->title() : QStringLiteral("<none>"));
        });
        return titles;
    };
    // Both directions expect exactly two pages read, so the count has to begin again with each
    // reload. The section's rows are therefore fetched anew from the source in each round, and not
    // through the pointer taken above.
    for (const bool ascending : {false, true}) {
        SCOPED_TRACE(ascending ? "oldest first" : "newest first");
        table->setSortDescriptors(ORVLineItemTableSorting::dateSortDescriptors(ascending));
        table->reloadAllSections();
        // Collects the rows one by one through the table, as drawing does. The check that follows
        // shows that walking the full length still did not make the table load the section as a
        // whole.
        ORVLineItemTableLineItems byPlace;
        for (qint64 row = 0; row < count; ++row)
            byPlace << table->lineItemForRowAtIndexPath(ORVCLayoutRowIndexPath{0, quint64(row)});
        EXPECT_FALSE(table->isSectionLoaded(0));
        EXPECT_EQ(report.page->tableSource()->sectionRows(0)->pagesRead(), 2) << "the section's two pages";
        ASSERT_GE(byPlace.size(), 1) << "the rows of the section";
        const auto last = byPlace.last();
        // The way back, from a line item to its place, is tried on the last row, which lies on the
        // second page.
        EXPECT_EQ(table->indexPathForRowOfLineItem(last), ORVCLayoutOptionalIndexPath(ORVCLayoutRowIndexPath{0, quint64(count - 1)}));

        ORVLineItemTableLineItems sorted =
            report.page->tableSource()->lineItemTablePrimitiveLineItemsForSection(table.get(), 0).value_or(ORVLineItemTableLineItems());
        // The reference order: the whole section taken from the source and sorted in memory with
        // the table's own descriptors. The booked titles are numbered and differ from each other,
        // so equal title lists mean the same rows in the same order.
        ORVLineItemTableSortKeys::sortLineItems(sorted, table->sortDescriptors());
        EXPECT_EQ(titlesOf(byPlace), titlesOf(sorted));
    }
}

// One withdrawal in pounds is enough to make the withdrawals unavailable, and the net total with
// them, while the deposits hold dollars alone and stay at 100. Adding the pounds at a rate of 1
// would have shown -155.
TEST(TransactionReportTests, ATotalWithoutAnExchangeRateIsUnavailableAndSaysWhy)
{
    ReportWindow report;
    report.book.book(report.book.pounds, report.book.groceries, "-5", day(3, 12), QStringLiteral("Tea"));
    ASSERT_TRUE(report.book.save());
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.poundsID})));
    auto* page = report.page;
    EXPECT_FALSE(page->totalWithdrawals().isAvailable()) << "pounds are never counted at a rate of 1";
    EXPECT_EQ(page->totalDeposits().amount, dec("100"));
    EXPECT_FALSE(page->total().isAvailable());
    // The page hands out words for the missing total and a footnote naming the currency pair,
    // source currency first.
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("totalWithdrawalsText")), QVariant(QStringLiteral("Unavailable")));
    EXPECT_EQ(page->ownerValueForKey(QStringLiteral("totalsFootnote")), QVariant(QStringLiteral("No exchange rate from GBP to USD")));
    EXPECT_EQ(transactionReportTestsNames(page->lineItemContainers()), QStringLiteral("Checking (2), Pound Account (1)"));
    EXPECT_FALSE(
        apptest::renderWidget(report.window->window(), QStringLiteral("Reports/transaction-report-unavailable-total")).picture.isEmpty());
}

TEST(TransactionReportTests, ThePeriodArrowsOfTheLayoutStepThePeriod)
{
    ReportWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID})));
    const QString march = report.page->shortDateRangeString();
    QPushButton* previous = nullptr;
    // The arrow is found by its text, so changing the glyph in the layout breaks this search.
    // Without a match the pointer stays null and the assertion below stops the test before the
    // click.
    for (auto* button : report.window->window()->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("◀"))
            previous = button;
    ASSERT_TRUE(previous) << "the layout's arrow";
    previous->click();
    // The first publication came from show, the second comes from the click. February then holds
    // the single shop of -75.
    ASSERT_TRUE(report.publishedTimes(2));
    EXPECT_NE(report.page->shortDateRangeString(), march);
    EXPECT_EQ(transactionReportTestsNames(report.page->lineItemContainers()), QStringLiteral("Checking (1)")) << "February's shop";
    EXPECT_EQ(report.page->totalWithdrawals().amount, dec("-75"));
}

// With the period lifted both dates are unset and the period text is a null string, not merely an
// empty one. Checking's three rows are Market, Pay and the February shop.
TEST(TransactionReportTests, TheEntireRangeHasNoPeriodText)
{
    ReportWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID}, true)));
    auto* page = report.page;
    EXPECT_FALSE(page->reportOnSpecificDateRange());
    EXPECT_FALSE(page->startDate());
    EXPECT_FALSE(page->endDate());
    EXPECT_TRUE(page->shortDateRangeString().isNull());
    EXPECT_EQ(transactionReportTestsNames(page->lineItemContainers()), QStringLiteral("Checking (3)")) << "February too";
}

TEST(TransactionReportTests, OfTwoQuickRefreshesOnlyTheSecondRunsSectionsAreShown)
{
    ReportWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.savingsID})));
    // The two calls follow each other without the event loop running in the test between them, so
    // the second replaces a run that has not yet shown its sections.
    report.page->refreshDataForReportRootConfiguration(report.definition({report.book.checkingID}));
    report.page->refreshDataForReportRootConfiguration(report.definition({report.book.savingsID}));
    ASSERT_TRUE(report.publishedTimes(2));
    // Posted events are drained before the count is compared, so a late publication by the
    // replaced run would be noticed. The expected 2 is one from show and one from the second
    // refresh. The deposits of 200 are those of savings; Checking's alone would be 100.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(transactionReportTestsNames(report.page->lineItemContainers()), QStringLiteral("savings (2)"));
    EXPECT_EQ(report.published, 2) << "the replaced run published nothing";
    EXPECT_EQ(report.page->totalDeposits().amount, dec("200"));
}

TEST(TransactionReportTests, AnEditCommittedThroughTheTableRecomputesAndAFailedOneDoesNot)
{
    ReportWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID})));
    auto* source = report.page->tableSource().get();
    QString marketID, payID;
    report.book.perform([&] {
        // The ids are read in the book's own context and carried over as strings, because the
        // editing context has to look up its own objects for the same line items.
        marketID = report.market->uniqueID();
        payID = report.pay->uniqueID();
    });

    // The pay moves to savings (no longer in the report) and the market costs more.
    const auto editing = source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {});
    ASSERT_TRUE(editing);
    // A failed ASSERT inside the lambda leaves the lambda, not the test; the test goes on and the
    // missing edit shows in the row texts checked further down.
    editing->performBlockAndWait([&] {
        const auto marketLine = lineItemForId(*editing, marketID);
        const auto payLine = lineItemForId(*editing, payID);
        ASSERT_TRUE(marketLine && payLine);
        ASSERT_TRUE(marketLine->setTransactionAmount(dec("-160")));
        payLine->setAccount(editing->accountBaseForId(report.book.savingsID));
    });
    // An optional keeps "not answered yet" apart from an answer of false, which the wait below
    // relies on.
    std::optional<bool> outcome;
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(nullptr, editing, true, [&](bool success) { outcome = success; });
    ASSERT_TRUE(processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    ASSERT_TRUE(report.publishedTimes(2));
    // One row is left: the pay went to savings, which this report does not include, and the
    // market's -150 became -160. Reading it through the page's context shows that the commit
    // reached a context other than the one edited.
    EXPECT_EQ(report.rowTitles(0).join(QStringLiteral(", ")), QStringLiteral("Market -160"))
        << "the moved transaction is gone and the report's own context sees the new amount";

    // A commit the store refuses: false, its reason shown in words, and no refresh.
    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    // From here to the end of the test the window refuses commits. The scripted presenter is
    // installed beforehand so that the error is recorded in its list.
    report.window->refuseCommits = true;
    const auto refused = source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {});
    ASSERT_TRUE(refused);
    refused->performBlockAndWait([&] { ASSERT_TRUE(lineItemForId(*refused, marketID)->setTransactionAmount(dec("-1"))); });
    std::optional<bool> failed;
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(nullptr, refused, true, [&](bool success) { failed = success; });
    ASSERT_TRUE(processEventsUntil([&] { return failed.has_value(); }));
    ORVMSheetPresenter::setShared(previous);
    EXPECT_FALSE(*failed);
    ASSERT_EQ(presenter->errors.size(), 1) << "the failed commit is shown";
    EXPECT_FALSE(presenter->errors.first().trimmed().isEmpty()) << "with its reason";
    // Gives a wrongly started refresh the chance to publish before the counter is compared; it
    // must still stand at 2, from show and the first edit.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(report.published, 2);
    EXPECT_FALSE(report.page->needsRefreshData());

    // Dropping an edit answers true at once.
    std::optional<bool> dropped;
    // False for the third argument drops the edit. The answer is checked without running the event
    // loop, so it has to come during the call, and it is true although commits are still refused,
    // as nothing is committed.
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(nullptr, refused, false, [&](bool success) { dropped = success; });
    EXPECT_EQ(dropped, std::optional<bool>(true));
}

TEST(TransactionReportTests, TheEditPopoverShowsTheReportsEditor)
{
    ReportWindow report;
    // Registered before the report is shown, because the page's Edit button is on only when an
    // editor exists for this kind of report.
    const reporttest::TestEditorsRegistered editors;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.savingsID})));
    auto* page = report.page;
    QWidget* button = page->editReportBarItem()->view();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled()) << "an editor is registered for the transaction report";
    // The bar item's view is placed in the page by hand, at the right of the 760 wide window, so
    // that the popover has a visible widget to point at.
    button->setParent(page->view());
    button->move(640, 10);
    button->show();
    page->editReport(button);
    ASSERT_TRUE(page->editorPopover());
    // The popover opens while events run, so both its existence and its being shown are awaited;
    // the picture taken next would otherwise miss it.
    ASSERT_TRUE(processEventsUntil([&] { return page->editorPopover()->popover() && page->editorPopover()->popover()->isShown(); }));
    const auto picture = apptest::renderWidget(report.window->window(), QStringLiteral("Reports/transaction-report-edit-popover"));
    EXPECT_FALSE(picture.picture.isEmpty());
    auto* editor = dynamic_cast<reporttest::TestReportEditor*>(page->editorPopover()->contentViewController());
    ASSERT_TRUE(editor);
    // Cancelling lets go of the popover within the call: the next line checks it without running
    // events.
    editor->cancel();
    EXPECT_FALSE(page->editorPopover());
}

// The 60 rows with Market and Pay make 62. The numbers are padded to two digits so that sorting by
// text agrees with sorting by number; unpadded, "Row 10" would come before "Row 2".
TEST(TransactionReportTests, ThePrintedTableIsTheReportsInTheScreensOrder)
{
    ReportWindow report;
    for (int n = 1; n <= 60; ++n)
        report.book.book(report.book.checking, report.book.groceries, "-1", day(3, 1 + n % 27),
                         QStringLiteral("Row %1").arg(n, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(report.book.save());
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID})));
    auto table = report.page->lineItemPrimitive();
    ASSERT_TRUE(table);
    // The screen sorts by title, ascending: the print follows it.
    const QList<orv::SortDescriptor> byTitle{orv::SortDescriptor(QStringLiteral("transaction.title"), true)};
    table->setSortDescriptors(byTitle);
    table->reloadAllSections();

    QTemporaryDir output;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("report.pdf")));
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    // The caller owns the operation. It is declared after the printer, the error and the output
    // folder, so it is destroyed before them.
    std::unique_ptr<ORVMLayoutPrintOperation> operation(report.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation && operation->view());
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation->view());
    ASSERT_TRUE(printView);
    ASSERT_TRUE(printView->rootPrimitive());
    EXPECT_NE(printView->rootPrimitive(), report.page->heldRootPrimitive()) << "a print tree of its own";

    // While it prints, the print tree's table reads the report's sections in the screen's order.
    printView->layoutForPrinting();
    std::shared_ptr<ORVLineItemTablePrimitive> printed;
    // Walks the print tree and keeps the first line item table it meets. Holding it as a shared
    // pointer keeps the table alive after printing is done, when its data source is looked at
    // again.
    printView->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (auto* found = dynamic_cast<ORVLineItemTablePrimitive*>(primitive); found && !printed)
            printed = std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(found->shared_from_this());
    });
    ASSERT_TRUE(printed);
    EXPECT_NE(printed, table);
    EXPECT_EQ(printed->dataSource(), report.page->tableSource().get());
    ASSERT_EQ(printed->sortDescriptors().size(), 1);
    EXPECT_EQ(printed->sortDescriptors().first().key(), QStringLiteral("transaction.title"));
    ASSERT_EQ(printed->numberOfSections(), 1);
    EXPECT_EQ(printed->numberOfLineItemsInSection(0), 62);
    // Compares the printed order with a sorted copy of itself: Market, Pay, then the numbered
    // rows. The default order, newest first, would fail this.
    QStringList order;
    const auto rows = printed->lineItemsForSectionIndex(0).value_or(ORVLineItemTableLineItems());
    report.page->accountingContext()->performBlockAndWait([&] {
        for (const auto& lineItem : rows)
            order << lineItem->transaction()->title();
    });
    QStringList sorted = order;
    sorted.sort();
    EXPECT_EQ(order, sorted) << "the printed rows follow the screen's sort";
    printView->donePrinting();
    EXPECT_EQ(printed->dataSource(), nullptr) << "the print tree lets go of the report when printing is done";

    // Both panels are turned off so that the run needs no one to answer a dialog and returns when
    // the file is written.
    operation->setShowsPrintPanel(false);
    operation->setShowsProgressPanel(false);
    ASSERT_TRUE(operation->runOperation(&error)) << error.localizedDescription().toStdString();
    // The range is a pair of first and last page; as pages count from 1, the last one is also the
    // number of pages.
    const int pages = operation->pageRange().second;
    EXPECT_GE(pages, 1);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
    apptest::renderWidget(printView, QStringLiteral("Reports/transaction-report-print-view"));
}

TEST(TransactionReportTests, PrintedPagesDrawEveryRowOnThePagesItsHeightTakes)
{
    ReportWindow report;
    for (int n = 1; n <= 60; ++n)
        report.book.book(report.book.checking, report.book.groceries, "-1", day(3, 1 + n % 27),
                         QStringLiteral("Row %1").arg(n, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(report.book.save());
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID})));

    QTemporaryDir output;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("report.pdf")));
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    std::unique_ptr<ORVMLayoutPrintOperation> operation(report.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation);
    auto* printView = qobject_cast<ORVMLayoutPrintRootView*>(operation->view());
    ASSERT_TRUE(printView);

    // Laid out as a print run lays it out: the table has its rows and their height.
    printView->layoutForPrinting();
    std::shared_ptr<ORVLineItemTablePrimitive> printed;
    printView->rootPrimitive()->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (auto* found = dynamic_cast<ORVLineItemTablePrimitive*>(primitive); found && !printed)
            printed = std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(found->shared_from_this());
    });
    ASSERT_TRUE(printed);
    const auto table = printed->table();
    ASSERT_TRUE(table);
    ASSERT_EQ(table->numberOfRows(), 62u);
    // Adds up the rows' heights. The bound is 62 x 20 = 1240, well above the 720 points the paper
    // leaves between its margins (792 - 2 x 36).
    double rowsHeight = 0;
    for (quint64 row = 0; row < 62; ++row)
        rowsHeight += table->frameForRowIndex(row).height;
    EXPECT_GT(rowsHeight, 62 * 20.0) << "every row has its own height";
    EXPECT_GE(table->frame().height, rowsHeight) << "the table takes its rows' height (with the repeated headers)";
    EXPECT_GE(printed->frame().height, table->frame().height);
    // The rectangle is far larger than the table, so it takes in all rows; the filter then leaves
    // out Market and Pay, hence 60 and not 62.
    EXPECT_EQ(printed->rowTextsInRect(ORVCLayoutRect(0, 0, 100000, 100000)).filter(QStringLiteral("Row ")).size(), 60);

    // Paged: one page cannot hold them all; every page after the first still shows rows.
    int firstPage = 0;
    int pageCount = 0;
    ASSERT_TRUE(printView->knowsPageRange(&firstPage, &pageCount));
    EXPECT_EQ(firstPage, 1);
    EXPECT_GE(pageCount, 3);
    const QString folder = QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/Reports");
    ASSERT_TRUE(QDir().mkpath(folder));
    int drawnRows = 0;
    for (int page = 1; page <= pageCount; ++page) {
        // Page rectangles are in the print view's coordinates and may have fractions; rounding
        // outwards gives whole pixels without cutting a row at the edge. The same rectangle serves
        // for starting the page, sizing the image and finding the rows.
        const QRect pageRect = printView->rectForPage(page).toAlignedRect();
        printView->beginPageInRect(pageRect);
        QImage image(pageRect.size(), QImage::Format_ARGB32);
        // A new QImage has undefined contents, so without the white fill the count of dark pixels
        // below would mean nothing.
        image.fill(Qt::white);
        // Rendering the region puts its top left corner at the image's origin, which is why row
        // rectangles are shifted by the page's top left before pixels are read.
        printView->render(&image, QPoint(), QRegion(pageRect));
        QSaveFile picture(QStringLiteral("%1/transaction-report-printed-page-%2.png").arg(folder).arg(page));
        EXPECT_TRUE(picture.open(QIODevice::WriteOnly) && image.save(&picture, "PNG") && picture.commit());
        // Each row on the page has a widget that draws it, and its text shows there.
        int rowsOnPage = 0;
        for (const ORVCLayoutPrimitivePtr& row : table->primitives()) {
            QWidget* widget = nullptr;
            if (row->viewInfo() && row->viewInfo()->nativeView())
                if (auto* holder = dynamic_cast<ORVMLayoutWidgetView*>(row->viewInfo()->nativeView().get()))
                    widget = holder->widget();
            if (!widget || !printView->isAncestorOf(widget) || !widget->isVisibleTo(printView))
                continue;
            const QRect onView(widget->mapTo(printView, QPoint(0, 0)), widget->size());
            // Only rows lying wholly on the page count. A row cut by a page break counts on
            // neither page and one repeated counts twice, so the sum of 62 after the loop shows
            // that rows were neither split, lost nor repeated.
            if (!pageRect.contains(onView))
                continue;
            ++rowsOnPage;
            const QRect onPage = onView.translated(-pageRect.topLeft());
            int inked = 0;
            // QRect's bottom and right are the last pixels inside the rectangle, so the loops
            // include them. Each pixel darker than the middle adds one, and a drawn text gives far
            // more than 20.
            for (int y = onPage.top(); y <= onPage.bottom(); ++y)
                for (int x = onPage.left(); x <= onPage.right(); ++x)
                    inked += image.pixelColor(x, y).lightness() < 128;
            EXPECT_GT(inked, 20) << "page " << page << ": a row drawn blank";
        }
        EXPECT_GT(rowsOnPage, 0) << "page " << page;
        drawnRows += rowsOnPage;
        printView->endPage();
    }
    EXPECT_EQ(drawnRows, 62) << "every row once, on one page";
    printView->donePrinting();

    // The synchronous run lays the page out for printing itself: every row on the pages as text,
    // newest first as the screen shows them.
    operation->setShowsPrintPanel(false);
    operation->setShowsProgressPanel(false);
    ASSERT_TRUE(operation->runOperation(&error)) << error.localizedDescription().toStdString();
    // The operation's own run must divide the report into as many pages as the walk through the
    // pages above found.
    EXPECT_EQ(operation->pageRange(), qMakePair(1, pageCount));
    EXPECT_EQ(printed->dataSource(), nullptr) << "the print tree lets go of the report afterwards";
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(tool.isEmpty()) << "pdftotext is missing; install the packages of scripts/install-deps.sh";
    QProcess reader;
    reader.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), printer.outputFileName(), QStringLiteral("-")});
    // A timeout of -1 waits without limit. The wait also fails if the tool cannot be started, so
    // the text is read only after a clean exit.
    ASSERT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0);
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    QStringList printedTitles;
    // The word boundary keeps "Pay" from matching the column heading "Payee", which would add
    // matches for each printed header. What remains is 60 numbered rows, Market and Pay.
    const QRegularExpression rowTitle(QStringLiteral("Row \\d\\d|Market|Pay\\b"));
    for (auto it = rowTitle.globalMatch(text); it.hasNext();)
        printedTitles << it.next().captured(0);
    EXPECT_EQ(printedTitles.size(), 62) << "every row printed: " << text.left(300).toStdString();
    const auto screenRows = report.page->lineItemPrimitive()->lineItemsForSectionIndex(0).value_or(ORVLineItemTableLineItems());
    QStringList screenTitles;
    report.page->accountingContext()->performBlockAndWait([&] {
        for (const auto& lineItem : screenRows)
            screenTitles << lineItem->transaction()->title();
    });
    EXPECT_EQ(printedTitles, screenTitles) << "in the screen's order";

    // Printed as the application prints: the same number of pages in the PDF, its text as text.
    bool printedRun = false;
    operation->setShowsPrintPanel(false);
    operation->setShowsProgressPanel(false);
    // The success flag is checked straight after the call, so the callback has to run before it
    // returns. This run writes to the same file name as the one before.
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printedRun = success; }, nullptr);
    ASSERT_TRUE(printedRun);
    EXPECT_EQ(operation->pageRange(), qMakePair(1, pageCount));
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray written = pdf.readAll();
    // A PDF that embeds a font names it under a key starting with /FontFile; pages drawn as plain
    // images would have none.
    EXPECT_TRUE(written.contains("/FontFile"));
}

// The page as the delegate of the file export controller, answered by a scripted save panel.
struct PageExport {
    std::optional<orv::Error> error;
    int calls = 0;
    // The callback writes into this object, so it has to outlive the export. Calls add up over
    // several runs, while the error is that of the latest run and stays empty after success.
    void run(ORVTransactionReportViewController* page, QWidget* window)
    {
        ORVFileExportController::make(page)->beginExportWithSavePanelForWindow(
            window, page->reportTitle(), [this](ORVFileExportController&, const std::optional<orv::Error>& outcome) {
                ++calls;
                error = outcome;
            });
    }
};

TEST(TransactionReportTests, ExportWritesEachAccountWithTheHeaderRowAndItsRowsSplitsIncluded)
{
    // Declared before the report so that it is destroyed after it: the scripted presenter is still
    // the shared one while the window is torn down.
    SharedPresenterScope scope;
    ReportWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID, report.book.savingsID})));
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSupportedExportTypes(nullptr), (QList<qint64>{0, 1}));
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 1), QVariantList{QStringLiteral("transactions")});
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("transactions")), QStringLiteral("Transactions"));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("other")), QString());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString csv = folder.filePath(QStringLiteral("march.csv"));
    scope.presenter->panelAnswers.push_back(QUrl::fromLocalFile(csv));
    scope.presenter->picture = QStringLiteral("Reports/transaction-report-export-panel");
    PageExport exported;
    exported.run(page, report.window->window());
    EXPECT_EQ(scope.presenter->panels, 1);
    EXPECT_EQ(exported.calls, 1);
    EXPECT_FALSE(exported.error);
    // Checking before savings; newest first; the split shop's two categories on rows of their own
    // (an empty cell over Type to Payee, then the category and its amount). Amounts are plain
    // numbers a spreadsheet reads ("-150.00", never "-$150.00"); the four security columns of a
    // bank line are one empty cell spanning four (the writer fills a span with quoted empties);
    // the page's three totals close the file.
    const QString header =
        QStringLiteral("Type,Status,Date,Payee,Category/Account,Amount,Note,Memo,Number,Security,Shares,Price/Share,Commission\n");
    // Follows the empty Number cell: one empty Security cell and three quoted empties for the rest
    // of its span, which brings the line to the header's 13 columns.
    const QString noSecurity = QStringLiteral(",,\"\",\"\",\"\"");
    const auto line = [&](const char* cells) -> QString {
        return QString::fromUtf8(cells).replace(QStringLiteral("$ "), QStringLiteral("$")) + noSecurity + QStringLiteral("\n");
    };
    // Split rows show the category's side, so the signs are turned: the -30 and 12.50 booked on
    // savings are written as 30.00 and -12.50 under a transaction of -17.50.
    const auto split = [](const char* category, const char* amount) {
        return QStringLiteral(",\"\",\"\",\"\",%1,%2,,\n")
            .arg(QString::fromUtf8(category), QString::fromUtf8(amount).replace(QStringLiteral("$ "), QStringLiteral("$")));
    };
    // The label and an empty cell spanning four fill the five columns before Amount, so each total
    // stands in the Amount column.
    const QString totals = QStringLiteral("Withdrawals,,\"\",\"\",\"\",-167.50\nDeposits,,\"\",\"\",\"\",300.00\n"
                                          "Net Total,,\"\",\"\",\"\",132.50\n");
    const QString expected = QStringLiteral("Checking\n") + header + line("Deposit,Uncleared,3/10/26,Pay,Salary,100.00,,,")
        + line("Withdrawal,Uncleared,3/5/26,Market,Groceries,-150.00,,,") + QStringLiteral("savings\n") + header
        + line("Deposit,Uncleared,3/20/26,Bonus,Salary,200.00,,,") + line("Withdrawal,Uncleared,3/8/26,Split shop,(split),-17.50,,,")
        + split("Groceries", "30.00") + split("Salary", "-12.50") + totals;
    EXPECT_EQ(transactionReportTestsFile(csv).toStdString(), expected.toStdString());

    // Tab-delimited: the same cells between tabs.
    const QString tabbed = folder.filePath(QStringLiteral("march.txt"));
    // The second run uses the same counter object, so two calls are expected. The picture name is
    // cleared to keep the first panel's picture from being overwritten.
    scope.presenter->panelAnswers.push_back(QUrl::fromLocalFile(tabbed));
    scope.presenter->formatIndex = 1;
    scope.presenter->picture.clear();
    exported.run(page, report.window->window());
    EXPECT_EQ(exported.calls, 2);
    QString tabExpected = expected;
    // Swapping all commas for tabs works because no cell in the expected text contains a comma; a
    // payee or category with one would need its line built separately.
    tabExpected.replace(QLatin1Char(','), QLatin1Char('\t'));
    EXPECT_EQ(transactionReportTestsFile(tabbed).toStdString(), tabExpected.toStdString());
}

// The page's Export bar item and the File menu's Export… both send the page's command: it is on for
// a report that writes rows, and it runs the save panel as a sheet of the page's window.
TEST(TransactionReportTests, TheExportCommandIsOnAndSavesThroughThePanel)
{
    SharedPresenterScope scope;
    ReportWindow report;
    ASSERT_TRUE(report.show(report.definition({report.book.checkingID})));
    auto* page = report.page;
    EXPECT_EQ(page->validateAction({ORVReportsActions::exportData, nullptr}), std::optional<bool>(true));
    QWidget* button = page->exportReportBarItem()->view();
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isEnabled());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString csv = folder.filePath(QStringLiteral("checking.csv"));
    scope.presenter->panelAnswers.push_back(QUrl::fromLocalFile(csv));
    // No format is chosen here, so the panel's default applies, and the comma between the headings
    // below shows which it is. Panel and file are checked without running events, so the command
    // has to finish the export before it returns.
    ASSERT_TRUE(page->performAction(ORVReportsActions::exportData));
    EXPECT_EQ(scope.presenter->panels, 1);
    const QString written = transactionReportTestsFile(csv);
    EXPECT_TRUE(written.startsWith(QStringLiteral("Checking\nType,Status,Date,Payee,"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("Market"))) << written.toStdString();
}
