// Files whose rows cannot all be read, through the file-import assistant: the last screen says
// how many were added and how many were not imported, and names each; a file none of whose transactions can
// be read ends in its error, with nothing stored. Both screens are pictured.
#include "app/ImportExport/FileImportAssistantTestBook.h"

#include "ImportExport/Controllers/ORVFileImportSummaryStep.h"
#include "ImportExport/Views/ORVImportSummaryView.h"

#include <QLabel>
#include <QMessageBox>
#include <QTest>

using fileimporttest::FileImportAssistantTests;
using fileimporttest::RegisterRow;

namespace {

// An OFX 2 file with open leaves (as OFX 1 writes them) holding the given STMTTRN bodies.
QByteArray unreadableRowsFile(const QStringList& transactions)
{
    // The header announces XML, yet leaves such as CODE, TRNUID and CURDEF are left unclosed while
    // the aggregates around them are closed, so the reader has to end a leaf at the next tag. The
    // date range 20240201 to 20240305 takes in every posted date the tests use.
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\n"
                      "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20240305<LANGUAGE>ENG</SONRS>"
                      "</SIGNONMSGSRSV1>\n<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\n"
                      "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>021000021<ACCTID>000123456789<ACCTTYPE>CHECKING</BANKACCTFROM>\n"
                      "<BANKTRANLIST><DTSTART>20240201<DTEND>20240305\n";
    // Each body is appended directly behind the open TRNTYPE leaf, so it has to start with a tag
    // of its own; plain text there would run on into the value OTHER. Bodies keep their order, and
    // the tests expect messages in that order.
    for (const QString& transaction : transactions)
        text += "<STMTTRN><TRNTYPE>OTHER" + transaction.toUtf8() + "</STMTTRN>\n";
    return text + "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n";
}

TEST_F(FileImportAssistantTests, TheLastScreenListsTheTransactionsNotImported)
{
    // Five rows, three of which fail in different ways: A2 has a currency sign in its amount, A3
    // has no DTPOSTED at all, and A4 has a TRNAMT tag with nothing after it. A1 and A5 can be
    // read, which gives the 2 added and 3 not imported checked below.
    const QUrl file = writeFile(QStringLiteral("statement.ofx"),
                                unreadableRowsFile({QStringLiteral("<DTPOSTED>20240210<TRNAMT>-12.34<FITID>A1<NAME>Bakery"),
                                                    QStringLiteral("<DTPOSTED>20240211<TRNAMT>$120<FITID>A2<NAME>Hardware store"),
                                                    QStringLiteral("<TRNAMT>-8.00<FITID>A3<NAME>Kiosk"),
                                                    QStringLiteral("<DTPOSTED>20240213<TRNAMT><FITID>A4<NAME>Cinema"),
                                                    QStringLiteral("<DTPOSTED>20240214<TRNAMT>250.00<FITID>A5<NAME>Salary")}));
    start({file}, checkingID);
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << controller->screenTitle().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitFor<ORVFileImportSummaryStep>()) << controller->screenTitle().toStdString();
    EXPECT_EQ(controller->screenTitle(), QStringLiteral("Import Finished"));
    ORVImportSummaryView* view = current<ORVFileImportSummaryStep>()->summaryView();
    ASSERT_TRUE(view && view->isVisible()) << "the list sits in the screen";
    // This line counts the rows that could be read, 2 + 0 + 0; the other three appear in the
    // headline instead and are not mixed in with the skipped duplicates.
    EXPECT_EQ(view->countLine(),
              QStringLiteral("2 transactions added, 0 matched to ones already in the register, 0 skipped as duplicates."));
    EXPECT_EQ(view->headline(), QStringLiteral("3 transactions were not imported, because a value they need cannot be read."));
    // The lines follow the file's order. An empty TRNAMT (A4) is reported as having no amount,
    // while text that is present but unreadable (A2) is quoted back, so the two cases must stay
    // apart.
    EXPECT_EQ(view->lines(),
              (QStringList{QStringLiteral("Transaction FITID A2: the amount (TRNAMT) \u201C$120\u201D cannot be read."),
                           QStringLiteral("Transaction FITID A3: it has no posted date (DTPOSTED)."),
                           QStringLiteral("Transaction FITID A4: it has no amount (TRNAMT).")}));
    // Nothing of the list is cut off.
    for (QLabel* label : view->findChildren<QLabel*>())
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    render(QStringLiteral("not-imported"));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());
    // Rows left out of an otherwise good import are reported on the last screen alone; an alert as
    // well would tell the user twice.
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    // The register gives amounts as plain decimals, so 250.00 in the file comes back as 250. A2,
    // A3 and A4 leave no partial row behind.
    EXPECT_EQ(registerOf(QStringLiteral("Checking")),
              (QList<RegisterRow>{{QDate(2024, 2, 10), QStringLiteral("Bakery"), QStringLiteral("-12.34")},
                                  {QDate(2024, 2, 14), QStringLiteral("Salary"), QStringLiteral("250")}}));
}

// Twelve rows not imported at the size the program gives the sheet: the list is taller than the
// screen shows, so the screen scrolls, and at the end of its range the list's last line is in view.
TEST_F(FileImportAssistantTests, ALongListNotImportedScrollsToItsEndAtTheSheetsSize)
{
    // One readable row is needed here: with none, the import ends in an error alert and the
    // summary screen is not reached.
    QStringList rows{QStringLiteral("<DTPOSTED>20240210<TRNAMT>-12.34<FITID>A0<NAME>Bakery")};
    // arg() replaces each occurrence of %1, so row 3 becomes amount $3 with FITID A3. The currency
    // sign is what makes all twelve unreadable.
    for (int row = 1; row <= 12; ++row)
        rows.append(QStringLiteral("<DTPOSTED>20240211<TRNAMT>$%1<FITID>A%1<NAME>Hardware store").arg(row));
    start({writeFile(QStringLiteral("statement.ofx"), unreadableRowsFile(rows))}, checkingID);
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << controller->screenTitle().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitFor<ORVFileImportSummaryStep>()) << controller->screenTitle().toStdString();
    ORVImportSummaryView* view = current<ORVFileImportSummaryStep>()->summaryView();
    // Twelve refused rows give ten lines of their own and an eleventh that stands for the
    // remaining two.
    ASSERT_EQ(view->lines().size(), 11) << "the first ten, then how many more";
    // The window is resized before anything is measured, because label heights and the scroll
    // range both depend on the width and height the screen gets.
    ASSERT_TRUE(resizeWindow(QSize(420, 360)));
    QScrollArea* area = summaryScrollArea();
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    for (QLabel* label : view->findChildren<QLabel*>())
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    const QLabel* list = view->findChild<QLabel*>(QStringLiteral("not-imported"));
    ASSERT_TRUE(list);
    // The list's bottom edge is mapped into the viewport, where a y beyond the viewport's height
    // would mean the end is still hidden below. geometry() is relative to the label's parent, so
    // the mapping through view holds as long as the list is a direct child of it.
    EXPECT_LE(view->mapTo(area->viewport(), list->geometry().bottomLeft()).y(), area->viewport()->height())
        << "the list's last line can be scrolled into view";
    render(QStringLiteral("not-imported-long-list-scrolled"));
    ASSERT_TRUE(waitForEnd());
}

TEST_F(FileImportAssistantTests, AFileNoneOfWhoseTransactionsReadsEndsInItsErrorWithNothingStored)
{
    // Neither row can be read, B1 for its amount and B2 for its missing date, so nothing is left
    // to import.
    const QUrl file = writeFile(QStringLiteral("unreadable.ofx"),
                                unreadableRowsFile({QStringLiteral("<DTPOSTED>20240211<TRNAMT>$120<FITID>B1<NAME>Hardware store"),
                                                    QStringLiteral("<TRNAMT>-8.00<FITID>B2<NAME>Kiosk")}));
    start({file}, checkingID);
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << controller->screenTitle().toStdString();
    // As a person sees it: the alert over the assistant.
    presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    ASSERT_TRUE(click(QStringLiteral("Import")));
    // A QPointer turns null when the box is deleted, so the wait for its closing can accept either
    // a hidden box or a destroyed one.
    QPointer<QMessageBox> box;
    // The box is looked up again on each pass, since it may appear some events after the click.
    ASSERT_TRUE(processEventsUntil([&] { return (box = controller->window()->findChild<QMessageBox*>()) && box->isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->text(), QStringLiteral("None of the file's transactions could be read."));
    // The alert gives the reason for the first unreadable row; B2 is not mentioned.
    EXPECT_EQ(box->informativeText(), QStringLiteral("Transaction FITID B1: the amount (TRNAMT) \u201C$120\u201D cannot be read."));
    apptest::renderWidget(box, QStringLiteral("ImportExport/file-import-none-readable"));
    QTest::keyClick(box, Qt::Key_Return);
    presenter->showWith.reset();
    ASSERT_TRUE(processEventsUntil([&] { return box.isNull() || !box->isVisible(); }));
    EXPECT_FALSE(result.has_value()) << "the assistant stays for another file";
    EXPECT_TRUE(registerOf(QStringLiteral("Checking")).isEmpty());
}

} // namespace
