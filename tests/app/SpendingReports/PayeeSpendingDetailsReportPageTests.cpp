// The payee details report in a window of the payee book's engine, with its real calculation: the
// payee rows (every one kept), the total row and single-payee flags, the unsaved title following
// the payees, the transactions by account (the report period's first, the comparison period's
// while comparing), edits in place (committed, discarded, refused), the two-section export and
// the page's picture.
#include "SpendingReports/Controllers/ORVPayeeSpendingDetailsReportViewController.h"
#include "app/SpendingReports/PayeeReportTestBook.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVLineItemTabularRows.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintOperation.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using reporttest::dec;

namespace {

using PayeeDetailsPage = ORVPayeeSpendingDetailsReportViewController;

// An amount without a value is written as a word, so that an expected string can tell it from a
// real zero, which reads "0".
QString payeeDetailsAmount(const ORVReportAmount& amount)
{
    return amount.amount ? amount.amount->toString() : QStringLiteral("unavailable");
}

// Puts the rows into one string, so that a single comparison covers their order, titles, figures
// and counts. "Corner Market -100/2 -80/1" means -100 from two transactions in the report's period
// and -80 from one in the comparison period.
QString payeeDetailsRows(const QList<PayeeDetailsPage::RowRef>& rows)
{
    QStringList text;
    for (const auto& row : rows)
        text << QStringLiteral("%1 %2/%3 %4/%5")
                    .arg(row->title, payeeDetailsAmount(row->amount))
                    .arg(row->count)
                    .arg(payeeDetailsAmount(row->comparisonAmount))
                    .arg(row->comparisonCount);
    return text.join(QStringLiteral(", "));
}

// The member order matters: window is built from payees and page, so both have to be declared
// before it. On destruction the window goes first, while the book it refers to still exists.
struct PayeeDetailsWindow {
    payeetest::PayeeBook payees;
    PayeeDetailsPage* page = new PayeeDetailsPage;
    payeetest::PageWindow window{payees, page};
    PayeeDetailsWindow()
    {
        // Connected in the constructor, before a test can call show, so that the first publication
        // is counted too. The lambda holds this, so the struct has to stay where it was built.
        QObject::connect(page, &PayeeDetailsPage::resultsPublished, page, [this] { window.countPublication(); });
    }
    // "<header>: <day of each row>" per table section, in the table's order of the section.
    QStringList sections() const
    {
        QStringList text;
        auto* source = page->tableSource().get();
        // Asks the page's data source for its sections and line items as a table would, with a
        // null table, so the result reflects what the source hands out and not what is drawn. A
        // section without a list counts as empty and still gives its header.
        for (qint64 section = 0; section < source->numberOfSectionsForLineItemTablePrimitive(nullptr); ++section) {
            QStringList days;
            for (const auto& lineItem :
                 source->lineItemTablePrimitiveLineItemsForSection(nullptr, section).value_or(ORVLineItemTableLineItems()))
                days << lineItem->transaction()->date().value_or(orv::Date()).toQDateTime().toUTC().date().toString(Qt::ISODate);
            text << source->lineItemTablePrimitiveRepresentedObjectForSectionHeader(nullptr, section).toString() + QStringLiteral(": ")
                    + days.join(QStringLiteral(", "));
        }
        return text;
    }
};

} // namespace

TEST(PayeeSpendingDetailsReportPageTests, OnePayeeHasNoTotalRowAndNamesTheUnsavedReport)
{
    PayeeDetailsWindow report;
    // The flag is true before any result is in. Only the finished calculation can turn it to
    // false, as the test with two payees shows.
    EXPECT_TRUE(report.page->reportsOnSinglePayee()) << "until the first calculation finished";
    const auto definition = report.payees.detailsReport({QStringLiteral("Corner Market")}, true);
    // Set before the report is shown, because an unsaved report takes its title from the payees
    // once the results are in. The two title checks below see that name both on the page and in
    // the definition.
    report.page->setPersisted(false);
    ASSERT_TRUE(report.window.show(definition));
    auto* page = report.page;
    EXPECT_EQ(payeeDetailsRows(page->payeeDetails()), QStringLiteral("Corner Market -100/2 -80/1"));
    EXPECT_FALSE(page->showTotalRow());
    EXPECT_TRUE(page->reportsOnSinglePayee());
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Corner Market"));
    EXPECT_EQ(page->reportDefinition()->reportName(), QStringLiteral("Corner Market"));
    // December 2025 is the oldest day and still stands last: the period decides before the date
    // does.
    EXPECT_EQ(report.sections(), (QStringList{"VISA: 2026-01-10, 2026-03-20, 2025-12-20"}))
        << "the report quarter's transactions first, then the comparison quarter's";

    // The same payee without the comparison: the two transactions of the report quarter stay and
    // the one from December leaves the section.
    ASSERT_TRUE(report.window.refresh(report.payees.detailsReport({QStringLiteral("Corner Market")}, false)));
    EXPECT_EQ(report.sections(), (QStringList{"VISA: 2026-01-10, 2026-03-20"}));
}

TEST(PayeeSpendingDetailsReportPageTests, TwoPayeesShowTheTotalRowAndTheirCountAsTitle)
{
    PayeeDetailsWindow report;
    report.page->setPersisted(false);
    // The payees are asked for in reverse order of title and with one in lower case. The rows come
    // out sorted by title, and the market carries the spelling of its transactions, not that of
    // the request.
    ASSERT_TRUE(report.window.show(report.payees.detailsReport({QStringLiteral("Depot"), QStringLiteral("corner market")}, true)));
    auto* page = report.page;
    EXPECT_EQ(payeeDetailsRows(page->payeeDetails()), QStringLiteral("Corner Market -100/2 -80/1, Depot -70/1 0/0"));
    EXPECT_TRUE(page->showTotalRow());
    EXPECT_FALSE(page->reportsOnSinglePayee());
    EXPECT_EQ(page->reportTitle(), QStringLiteral("2 Payees"));
    // The total row adds up the two payee rows: -100 and -70 give -170, and the counts 2 and 1
    // give 3. In the comparison period only the market has a transaction, so its count is 1.
    EXPECT_EQ(page->payeeTable().totalAmount().amount, dec("-170"));
    EXPECT_EQ(page->payeeTable().totalCount(), 3u);
    EXPECT_EQ(page->payeeTable().comparisonTotalCount(), 1u);
    // The days are not in date order throughout. The market's January and March purchases come
    // first, then Depot's from February, and the comparison quarter's December purchase closes the
    // section.
    EXPECT_EQ(report.sections(), (QStringList{"VISA: 2026-01-10, 2026-03-20, 2026-02-25, 2025-12-20"}));
    // Titles sort plainly here; the same column again reverses.
    page->toggleSortPayees(QStringLiteral("title"));
    // The rows began in ascending order of title, so choosing that column reversed them. The size
    // check keeps first() from being called on an empty list.
    ASSERT_GE(page->payeeDetails().size(), 1) << "the payees, sorted";
    EXPECT_EQ(page->payeeDetails().first()->title, QStringLiteral("Depot"));
    // Another column starts in ascending order again, and the most negative amount is the
    // smallest: -100 comes before -70.
    page->toggleSortPayees(QStringLiteral("amount"));
    EXPECT_EQ(page->payeeDetails().first()->title, QStringLiteral("Corner Market"));

    // A saved report keeps its name.
    const auto saved = report.payees.detailsReport({QStringLiteral("Depot"), QStringLiteral("Kiosk")}, true);
    saved->setReportName(QStringLiteral("Shops"));
    // Marks the report as saved before the refresh, so that its title stays "Shops" and is not
    // replaced by "2 Payees".
    page->setPersisted(true);
    ASSERT_TRUE(report.window.refresh(saved));
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Shops"));
    // Kiosk was paid from checking on 16 February and Depot by card on 25 February, so the
    // checking section is met first although Depot is named first in the request.
    EXPECT_EQ(report.sections(), (QStringList{"CHECKING: 2026-02-16", "VISA: 2026-02-25"})) << "sections in the order first met";
}

TEST(PayeeSpendingDetailsReportPageTests, AComparisonOnlyPayeeKeepsItsRowWithoutTheComparison)
{
    PayeeDetailsWindow report;
    ASSERT_TRUE(report.window.show(report.payees.detailsReport({QStringLiteral("First Bank")}, false)));
    // The comparison is switched off, yet its figures are still in the row. With 0/0 for the
    // report's own period this page keeps the row, while the payee report drops such a payee.
    EXPECT_EQ(payeeDetailsRows(report.page->payeeDetails()), QStringLiteral("First Bank 0/0 15/1"));
    EXPECT_TRUE(report.page->reportsOnSinglePayee());
    EXPECT_TRUE(report.sections().isEmpty()) << "no comparison: its December transaction is not listed";
}

TEST(PayeeSpendingDetailsReportPageTests, AnEditCommittedRefreshesADiscardedOneCompletesAndAFailedOneIsShown)
{
    PayeeDetailsWindow report;
    ASSERT_TRUE(report.window.show(report.payees.detailsReport({QStringLiteral("Corner Market")}, false)));
    auto* source = report.page->tableSource().get();
    // The ID and not the line item is carried out of the block: the editing context below uses it
    // to look up the line through its own managed object context.
    orv::ManagedObjectID groceriesLineID;
    auto& b = report.payees.book;
    b.perform([&] {
        for (const auto& line : report.payees.cornerMarket->transaction()->lineItems())
            if (line->account() == b.groceries)
                groceriesLineID = line->objectID();
    });
    const auto editing = source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {});
    ASSERT_TRUE(editing);
    editing->performBlockAndWait([&] {
        const auto line = std::dynamic_pointer_cast<ORVCAccountingLineItem>(editing->managedObjectContext()->objectWithID(groceriesLineID));
        ASSERT_TRUE(line);
        // The line goes to 65, and the check further down sees the payee's total move by 5, from
        // -100 to -105. An ASSERT in a lambda leaves only the lambda, not the test.
        ASSERT_TRUE(line->setTransactionAmount(dec("65")));
    });
    // An empty optional means that the completion has not been called yet, which a plain bool
    // could not tell from a reported failure.
    std::optional<bool> outcome;
    // Read before the commit, because the refresh that follows the edit may publish while the loop
    // below is still waiting for the completion.
    const int before = report.window.publishes;
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(nullptr, editing, true, [&](bool success) { outcome = success; });
    ASSERT_TRUE(apptest::processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    ASSERT_TRUE(report.window.settled(before + 1));
    EXPECT_EQ(report.page->payeeTable().totalAmount().amount, dec("-105")) << "the edit reached the figures";

    std::optional<bool> dropped;
    // The third argument is false, so the edit is dropped. No events are processed between the
    // call and the check, so the completion has to be called before the call returns.
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(
        nullptr, source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {}), false,
        [&](bool success) { dropped = success; });
    ASSERT_TRUE(dropped.has_value()) << "a discarded edit completes at once";
    EXPECT_TRUE(*dropped);

    const auto presenter = std::make_shared<apptest::ScriptedPresenter>();
    // The shared presenter is replaced so that the error of the refused commit is recorded and can
    // be counted. The previous one is put back as soon as the completion has arrived, because
    // other code in the same process uses the shared one too.
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    report.window.window->refuseCommits = true;
    const auto refused = source->lineItemTablePrimitiveAccoutingContextForEditingLineItems(nullptr, {});
    ASSERT_TRUE(refused);
    refused->performBlockAndWait([&] {
        const auto line = std::dynamic_pointer_cast<ORVCAccountingLineItem>(refused->managedObjectContext()->objectWithID(groceriesLineID));
        // An amount of 1 would show clearly in the total if it got through. The last check of the
        // test still finds the -105 left by the first edit.
        ASSERT_TRUE(line && line->setTransactionAmount(dec("1")));
    });
    std::optional<bool> failed;
    source->lineItemTablePrimitiveFinshedEdtingWithAccountingContext(nullptr, refused, true, [&](bool success) { failed = success; });
    ASSERT_TRUE(apptest::processEventsUntil([&] { return failed.has_value(); }));
    ORVMSheetPresenter::setShared(previous);
    EXPECT_FALSE(*failed);
    ASSERT_EQ(presenter->errors.size(), 1) << "the failed commit is shown on the report's window";
    EXPECT_FALSE(presenter->errors.first().trimmed().isEmpty());
    EXPECT_EQ(report.page->payeeTable().totalAmount().amount, dec("-105"));
}

TEST(PayeeSpendingDetailsReportPageTests, TheExportWritesThePayeesAnEmptyLineAndTheTransactionsByAccount)
{
    PayeeDetailsWindow report;
    ASSERT_TRUE(report.window.show(report.payees.detailsReport({QStringLiteral("Corner Market")}, false)));
    auto* page = report.page;
    EXPECT_EQ(page->fileExportControllerSectionIDsForType(nullptr, 0),
              (QVariantList{QStringLiteral("payeeData"), QStringLiteral("transactionData")}));
    EXPECT_EQ(page->fileExportControllerNameForSectionID(nullptr, QStringLiteral("transactionData")), QStringLiteral("Transaction Data"));
    ORVFTabularDataWriter writer(0);
    // Both sections go into the same writer in the order the page names them, so the text that is
    // checked also shows how they are separated.
    for (const auto& section : page->fileExportControllerSectionIDsForType(nullptr, 0))
        page->fileExportControllerWriteSection(nullptr, section, 0, writer);
    const QStringList lines = writer.string().value_or(QString()).split(QLatin1Char('\n'));
    // Six lines are the least that can be right: the payee header, one payee, the empty line, the
    // transaction header, the account and a first transaction. The check also guards the at()
    // calls below.
    ASSERT_GE(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines.at(0), payeetest::PageWindow::line({"Payee", "Count", page->shortDateRangeString()}));
    // The expected amount is formatted by the page's own table, so the comparison does not depend
    // on how the currency is written on this machine.
    EXPECT_EQ(lines.at(1), payeetest::PageWindow::line({"Corner Market", "2", page->payeeTable().textForTotal({dec("-100"), {}})}));
    EXPECT_EQ(lines.at(2), QString()) << "one empty line between the sections";
    EXPECT_EQ(lines.at(3), payeetest::PageWindow::line(ORVLineItemTabularRows::columnHeaders()));
    EXPECT_EQ(lines.at(4), QStringLiteral("Visa"));
    // Skips the five lines checked above and keeps those with at least one character, so that an
    // empty last line is not counted as a transaction.
    const QStringList rows = lines.mid(5).filter(QRegularExpression(QStringLiteral(".")));
    EXPECT_EQ(rows.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    // A transaction is exported with its own title, while the payee's row above shows the common
    // spelling "Corner Market".
    EXPECT_TRUE(rows.join(QLatin1Char('\n')).contains(QStringLiteral("CORNER MARKET.")));

    // The 20 March purchase deleted since the run: left out of the export.
    auto& b = report.payees.book;
    b.perform([&] { b.moc()->deleteObject(report.payees.cornerMarket->transaction()); });
    ASSERT_TRUE(b.save());
    // The book's pointer to a line of the deleted transaction is dropped after the save, before
    // the pending events are processed.
    report.payees.cornerMarket.reset();
    ASSERT_TRUE(apptest::waitForPostedEvents());
    // Exports without a new calculation: the page still holds the list of its last run, and the
    // deleted transaction has to be passed over while writing.
    const QStringList after =
        payeetest::PageWindow::exported(*page, QStringLiteral("transactionData")).filter(QRegularExpression(QStringLiteral(".")));
    EXPECT_EQ(after.size(), 3) << "the header, the account and one row: " << after.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(after.join(QLatin1Char('\n')).contains(QStringLiteral("CORNER MARKET.")));
}

TEST(PayeeSpendingDetailsReportPageTests, PictureOfTwoPayeesWithTheirSections)
{
    PayeeDetailsWindow report;
    report.page->setPersisted(false);
    ASSERT_TRUE(report.window.show(
        report.payees.detailsReport({QStringLiteral("Depot"), QStringLiteral("Corner Market"), QStringLiteral("City Water")}, true)));
    // Only the presence of the picture is checked; its content is not compared with anything.
    EXPECT_TRUE(QFile::exists(report.window.picture(QStringLiteral("SpendingReports/payee-details-sections"), 900, 860).picture));
}

TEST(PayeeSpendingDetailsReportPageTests, ASupersededOrCancelledRunLeavesTheShownRowsAndSections)
{
    PayeeDetailsWindow report;
    ASSERT_TRUE(report.window.show(report.payees.detailsReport({QStringLiteral("Corner Market")}, true)));
    auto* page = report.page;
    const QString rows = payeeDetailsRows(page->payeeDetails());
    const QStringList sections = report.sections();
    // Holds on to the first run while the refresh below starts another, so that its calls can be
    // made to arrive too late.
    const auto old = page->currentRun();
    ASSERT_TRUE(report.window.refresh(page->reportDefinition()));
    const auto late = payeetest::PayeeBook::payee(QStringLiteral("Late"));
    // The first run reports one more payee and then a successful finish. As it is no longer the
    // page's current run, neither may change the rows.
    old->payeeSpendingDetailsPayeeSummaryOperationProcessPayee(nullptr, late, QStringLiteral("Late"), {}, {dec("1"), {}}, 1, false);
    old->payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(nullptr, true);
    const auto current = page->currentRun();
    current->payeeSpendingDetailsPayeeSummaryOperationProcessPayee(nullptr, late, QStringLiteral("Late"), {}, {dec("1"), {}}, 1, false);
    // The current run also collects a transaction for an account called "Nowhere" and then
    // finishes with false. If a cancelled run were published, a new section would appear beside
    // the new payee.
    current->payeeSpendingDetailsPayeeSummaryOperationProcessLineItem(nullptr, orv::ManagedObjectID(), QStringLiteral("Nowhere"), QString(),
                                                                      false);
    current->payeeSpendingDetailsPayeeSummaryOperationDidFinishProcessing(nullptr, false);
    // Gives posted events their turn before the comparison, so that a publication that was merely
    // queued would be seen as well.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(payeeDetailsRows(page->payeeDetails()), rows);
    EXPECT_EQ(report.sections(), sections);
    EXPECT_EQ(page->reportTitle(), QStringLiteral("Corner Market"));
}

TEST(PayeeSpendingDetailsReportPageTests, ThePrintedReportListsTheTransactionsAndTheScreenKeepsItsTable)
{
    PayeeDetailsWindow report;
    ASSERT_TRUE(report.window.show(report.payees.detailsReport({QStringLiteral("Corner Market"), QStringLiteral("City Water")}, true)));
    ASSERT_TRUE(report.page->lineItemPrimitive());
    QTemporaryDir output;
    ASSERT_TRUE(output.isValid());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(output.filePath(QStringLiteral("payee-details.pdf")));
    // 612 by 792 points is 8.5 by 11 inches at 72 points to the inch. The margins of 36 points are
    // half an inch, which leaves 540 by 720 points for the content.
    printer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    printer.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    orv::Error error;
    // The page returns a raw pointer, and the unique_ptr takes it over, so the operation is
    // deleted when the test ends.
    std::unique_ptr<ORVMLayoutPrintOperation> operation(report.page->printOperationWithSettings(&printer, &error));
    ASSERT_TRUE(operation) << error.debugDescription().toStdString();
    // Without this a print dialog could wait for an answer that no one gives in a test.
    operation->setShowsPrintPanel(false);
    bool printed = false;
    // The result is read right after the call, so the callback has to have run by the time it
    // returns.
    operation->runOperationModalForWindow(
        nullptr, [&](ORVMLayoutPrintOperation*, bool success, void*) { printed = success; }, nullptr);
    ASSERT_TRUE(printed);
    EXPECT_EQ(report.page->lineItemPrimitive()->dataSource(), report.page->tableSource().get())
        << "the print copy lets go of the table's rows, the screen keeps them";
    const QString pages = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    ASSERT_FALSE(pages.isEmpty()) << "pdftoppm is missing; install the packages of scripts/install-deps.sh";
    QProcess drawer;
    // Draws only page 1, and at 72 dots per inch one pixel stands for one point. With -singlefile
    // the output name gets no page number, so the file is called first-page.png.
    drawer.start(pages,
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), printer.outputFileName(),
                  output.filePath(QStringLiteral("first-page"))});
    ASSERT_TRUE(drawer.waitForFinished(-1) && drawer.exitCode() == 0);
    const QDir artefacts(QDir(QStringLiteral(TALLORA_TEST_ARTEFACTS)).filePath(QStringLiteral("app/SpendingReports")));
    ASSERT_TRUE(artefacts.mkpath(QStringLiteral(".")));
    // QFile::copy does not overwrite, so a picture left by an earlier run has to go first or the
    // copy would fail.
    QFile::remove(artefacts.filePath(QStringLiteral("payee-details-printed-page.png")));
    EXPECT_TRUE(QFile::copy(output.filePath(QStringLiteral("first-page.png")),
                            artefacts.filePath(QStringLiteral("payee-details-printed-page.png"))));
}
