// The file-import assistant on a real session over a small book and a real input queue: the
// choose-file screen and its panel, each file kind through its branch to the register, the
// failures and what they leave, several files in one session, and a cancel while work runs.
// Panels and alerts are answered through the scripted sheet presenter; each screen is pictured.
#include "app/ImportExport/FileImportAssistantTestBook.h"
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestStoreRefusal.h"

#include "ImportExport/Views/ORVDateFormatChoiceView.h"
#include "ImportExport/Views/ORVImportAccountChoiceViews.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "BankServices/OFX/ORVCOFXServiceResponse.h"

#include "Shell/ORVShellActions.h"
#include "platform/UndoManager.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTest>

using fileimporttest::FileImportAssistantTests;
using fileimporttest::ofxSample;
using fileimporttest::RegisterRow;

namespace {

// With no files given, the assistant starts on its first screen. No answer is scripted for the
// panel, and the presenter then counts as cancelled, so the click must open a panel, change no
// screen and put no URL in the session.
TEST_F(FileImportAssistantTests, WithoutFilesTheChooseScreenShowsAndACancelledPanelLeavesIt)
{
    start({});
    ASSERT_NE(current<ORVFileImportChooseFileStep>(), nullptr);
    EXPECT_EQ(controller->screenTitle(), QStringLiteral("Import Transactions from a File"));
    render(QStringLiteral("choose-file"));

    ASSERT_TRUE(click(QStringLiteral("Choose File…")));
    ASSERT_EQ(presenter->panels.size(), 1);
    EXPECT_EQ(presenter->panels.first().mode, QFileDialog::ExistingFiles);
    // The first filter has to hold all the extensions at once, each in lower and upper case, so
    // that STATEMENT.OFX can be picked where filters match case. Five extensions are looked for
    // here, but only four type identifiers are expected below, so the two lists do not pair up one
    // to one.
    ASSERT_EQ(presenter->panels.first().filters.size(), 5) << "every bank file, then one filter a kind";
    const QString filter = presenter->panels.first().filters.first();
    for (const char* pattern : {"*.qif *.QIF", "*.qmtf *.QMTF", "*.ofx *.OFX", "*.qfx *.QFX", "*.csv *.CSV"})
        EXPECT_TRUE(filter.contains(QString::fromLatin1(pattern))) << filter.toStdString();
    EXPECT_NE(current<ORVFileImportChooseFileStep>(), nullptr) << "a cancelled panel keeps the screen";
    EXPECT_TRUE(ORVFileImportSessionData(*session).sourceFileURLs().isEmpty());
    EXPECT_EQ(ORVFileImportChooseFileStep::importableUTIs(),
              (QStringList{QStringLiteral("com.intuit.qif"), QStringLiteral("com.intuit.qmtf"), QStringLiteral("public.ofx"),
                           QStringLiteral("public.comma-separated-values-text")}));
}

// Takes the single-file way through the panel: the answer is queued before the click, because the
// panel is answered while the click is being handled. The sample is copied under an upper-case
// name, so recognising the file must not depend on the case of its extension. The account given to
// start() must then be preselected.
TEST_F(FileImportAssistantTests, AFileChosenInThePanelInUpperCaseIsImportedIntoThePreferredAccount)
{
    ASSERT_TRUE(QFile::copy(ofxSample("checking.ofx"), folder.filePath(QStringLiteral("STATEMENT.OFX"))));
    start({}, checkingID);
    presenter->panelAnswers.push_back(QUrl::fromLocalFile(folder.filePath(QStringLiteral("STATEMENT.OFX"))));
    ASSERT_TRUE(click(QStringLiteral("Choose File…")));
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << controller->screenTitle().toStdString();
    render(QStringLiteral("ofx-account"));
    EXPECT_EQ(current<ORVFileImportAccountSelectionStep>()->selectedAccount()->uniqueId(), checkingID);
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitForEnd());

    // Checking has no rows before the import, so its balance is the sum of the three amounts: 0.01
    // - 34.51 - 25 = -59.5. Amounts are compared as text without trailing zeros, which is why -25
    // and -59.5 have no second decimal.
    std::optional<orv::Decimal> balance;
    const QList<RegisterRow> rows = registerOf(QStringLiteral("Checking"), &balance);
    EXPECT_EQ(rows,
              (QList<RegisterRow>{{QDate(2011, 3, 31), QStringLiteral("DIVIDEND EARNED FOR PERIOD OF 03"), QStringLiteral("0.01")},
                                  {QDate(2011, 4, 5), QStringLiteral("AUTOMATIC WITHDRAWAL, ELECTRIC BILL"), QStringLiteral("-34.51")},
                                  {QDate(2011, 4, 7), QStringLiteral("RETURNED CHECK FEE, CHECK # 319"), QStringLiteral("-25")}}));
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->toString(), QStringLiteral("-59.5")) << "the earlier balance (none) plus the file's amounts";
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
}

// The import's own commit is the assistant's last write: a store that refuses it shows its reason
// on the assistant, and nothing of the file is stored.
TEST_F(FileImportAssistantTests, AnImportTheStoreRefusesShowsTheStoresReasonAndStoresNothing)
{
    start({QUrl::fromLocalFile(ofxSample("checking.ofx"))}, checkingID);
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << controller->screenTitle().toStdString();
    {
        // The refusal is planted only once the account screen is up, so that starting and parsing
        // run against a willing store and the import's commit is what meets it. The object lives
        // in this block alone and is destroyed before the register is read below.
        apptest::StoreRefusal refusal(document, QStringLiteral("the disk is full"));
        ASSERT_TRUE(refusal.planted());
        ASSERT_TRUE(click(QStringLiteral("Import")));
        // A finished import also ends this wait. If the refusal were swallowed, the test would go
        // on and fail on the empty text below instead of waiting for a message that does not come.
        ASSERT_TRUE(processEventsUntil([&] { return !presenter->alerts.isEmpty() || !presenter->errors.isEmpty() || result.has_value(); }));
    }
    // The reason may arrive as an alert or as an error sheet. The two lists are joined so that the
    // check holds for either, and the store's own words need only be part of the text.
    const QString shown = (presenter->alerts + presenter->errors).join(QStringLiteral("; "));
    ASSERT_FALSE(shown.isEmpty()) << "the failed import is shown";
    EXPECT_TRUE(shown.contains(QStringLiteral("the disk is full"))) << shown.toStdString();
    EXPECT_TRUE(registerOf(QStringLiteral("Checking")).isEmpty()) << "nothing of the file is stored";
}

// Imports one statement twice, with a new assistant each time over the same book. Both runs must
// leave the same four rows and the same balance, so the second run has to recognise what the first
// one stored.
TEST_F(FileImportAssistantTests, TheSameStatementImportedAgainAddsNothing)
{
    // The account's earlier balance, which the file's amounts add to, in the statement's currency.
    const auto dollars = keepCurrency(checking, "CAD");
    // The opening row is committed before the first run, so that the imports work on a stored
    // balance. It belongs to the expected rows and must survive both runs unchanged.
    perform([&] {
        book(1, exporttest::qifTestsDay(3, 1, 2009), "Opening", {{checking, "500.00"}}, dollars);
        orv::Error error;
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    // The balance follows from these rows: 500 - 6.6 - 316.67 - 22 = 154.73. If the second run
    // added the statement again, it would drop by a further 345.27 and the list would have seven
    // rows.
    const QList<RegisterRow> expected{{QDate(2009, 3, 1), QStringLiteral("Opening"), QStringLiteral("500")},
                                      {QDate(2009, 4, 1), QStringLiteral("MCDONALD'S #112"), QStringLiteral("-6.6")},
                                      {QDate(2009, 4, 2), QStringLiteral("Joe's Bald Hairstyles"), QStringLiteral("-316.67")},
                                      {QDate(2009, 4, 3), QStringLiteral("CONNIE'S HAIR D"), QStringLiteral("-22")}};
    for (int run = 0; run < 2; ++run) {
        // A set result is how the tests see that an assistant has ended. It is cleared before each
        // start so that the second run cannot be taken as finished because of the first.
        result.reset();
        start({QUrl::fromLocalFile(ofxSample("bank_medium.ofx"))}, checkingID);
        ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << "run " << run;
        ASSERT_TRUE(click(QStringLiteral("Import")));
        ASSERT_TRUE(waitForEnd());
        EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
        std::optional<orv::Decimal> balance;
        EXPECT_EQ(registerOf(QStringLiteral("Checking"), &balance), expected) << "run " << run;
        ASSERT_TRUE(balance);
        EXPECT_EQ(balance->toString(), QStringLiteral("154.73")) << "run " << run << ": 500 plus the file's amounts";
        // The window is closed while its controller still exists, and only then is the controller
        // released. The next run starts with no earlier assistant open.
        controller->window()->close();
        controller.reset();
    }
}

// A file whose kind is not recognised ends the whole assistant, unlike a damaged OFX file, which
// leads back to the choose-file screen. The URL list is removed from the session entirely, key
// included, so the readable statement queued behind the text file is dropped as well.
TEST_F(FileImportAssistantTests, AnUnreadableFileShowsItsAlertAndDropsTheFilesAfterIt)
{
    const QUrl notes = writeFile(QStringLiteral("notes.txt"), "hello");
    start({notes, QUrl::fromLocalFile(ofxSample("checking.ofx"))}, checkingID);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Unreadable File Format")});
    EXPECT_FALSE(session->data().contains(ORVFileImportSessionKey::sourceFileURLs));
    EXPECT_TRUE(registerOf(QStringLiteral("Checking")).isEmpty()) << "the OFX file after it is not imported";
}

// Runs five OFX files that yield no statement through the assistant, one after another. Each must
// show its own message, return to the choose-file screen, and leave neither specs in the session
// nor rows in the register.
TEST_F(FileImportAssistantTests, AnOFXFileWithoutStatementsOrUnreadableEndsInItsErrorWithNothingStored)
{
    // An empty error marks the damaged file. Its text comes partly from the reader, so only the
    // start of the alert is compared; the other files are compared in full.
    struct Case {
        QString path;
        QString error;
    };
    // Only the first header line is there, followed by plain words, so the file has no OFX body
    // and the parse itself has to fail. The other four files parse and simply hold nothing to
    // import.
    const QUrl broken = writeFile(QStringLiteral("broken.ofx"), "OFXHEADER:100\nthis is not a statement");
    const char* header = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
                         "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";
    // Here the sign-on is refused and no statement message follows at all, so the sign-on status
    // is the one place where the bank's words can be found.
    const QUrl refusedSignOn = writeFile(QStringLiteral("refused.ofx"),
                                         QByteArray(header)
                                             + "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>15501<SEVERITY>ERROR<MESSAGE>Customer account "
                                               "already in use - call 555-0100</STATUS><DTSERVER>20240105120000<LANGUAGE>ENG</SONRS>"
                                               "</SIGNONMSGSRSV1></OFX>");
    // Here the sign-on succeeds with code 0 and the refusal sits in the status of the statement
    // response. A reader that looked at the sign-on alone would report an empty file and lose the
    // bank's explanation.
    const QUrl refusedStatement =
        writeFile(QStringLiteral("refused-statement.ofx"),
                  QByteArray(header)
                      + "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20240105120000"
                        "<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>2003"
                        "<SEVERITY>ERROR<MESSAGE>Statements older than 90 days are not available.</STATUS>"
                        "</STMTTRNRS></BANKMSGSRSV1></OFX>");
    // The bank's words come as the bank's answer, with the file they came in.
    const auto bankAnswer = [](const char* file, const QString& words) {
        // Both values go into one arg() call, which fills the two places in a single pass. A
        // percent sign and digit in the file name would therefore not be taken for the second
        // placeholder.
        return QStringLiteral("The bank answered with an error instead of a statement in \u201C%1\u201D: \u201C%2\u201D")
            .arg(QString::fromLatin1(file), words);
    };
    for (const Case& entry :
         {Case{ofxSample("signon_fail.ofx"),
               bankAnswer("signon_fail.ofx",
                          QStringLiteral("Your request could not be processed because you supplied an "
                                         "invalid identification code or your password was incorrect"))},
          Case{refusedSignOn.toLocalFile(), bankAnswer("refused.ofx", QStringLiteral("Customer account already in use - call 555-0100"))},
          Case{refusedStatement.toLocalFile(),
               bankAnswer("refused-statement.ofx", QStringLiteral("Statements older than 90 days are not available."))},
          Case{ofxSample("account_listing_aggregation.ofx"), ORVFileImportParseOutcomes::nothingToImportDescription()},
          Case{broken.toLocalFile(), QString()}}) {
        result.reset();
        // The wait below ends as soon as there is an alert. Without this clearing, the previous
        // file's alert would end it at once and be compared with this file's text.
        presenter->alerts.clear();
        start({QUrl::fromLocalFile(entry.path)}, checkingID);
        ASSERT_TRUE(processEventsUntil([&] { return !presenter->alerts.isEmpty(); })) << entry.path.toStdString();
        if (entry.error.isEmpty()) {
            // A damaged file: which file, then the reader's own words of what is wrong.
            EXPECT_TRUE(presenter->alerts.first().startsWith(QStringLiteral("\u201Cbroken.ofx\u201D cannot be imported. The file ")))
                << presenter->alerts.first().toStdString();
            // The damaged file must not fall back to the message for a readable file without
            // statements, since the two tell the user different things.
            EXPECT_NE(presenter->alerts.first(), ORVFileImportParseOutcomes::nothingToImportDescription());
        } else {
            EXPECT_EQ(presenter->alerts.first(), entry.error) << entry.path.toStdString();
        }
        // Going back from the parse lands on the first screen, which stays.
        ASSERT_TRUE(waitFor<ORVFileImportChooseFileStep>()) << entry.path.toStdString();
        // The assistant is still open, as no result has been given, and the failed parse has left
        // no specs behind. Another file chosen on this screen would start from a session without
        // them.
        EXPECT_FALSE(result.has_value());
        EXPECT_FALSE(ORVFileImportSessionData(*session).fileImportAccountSpecs().has_value());
        controller->window()->close();
        controller.reset();
    }
    EXPECT_TRUE(registerOf(QStringLiteral("Checking")).isEmpty());
}

TEST_F(FileImportAssistantTests, AStatementInAnotherCurrencyIsRefusedForTheAccountAndNothingIsStored)
{
    // A complete, well-formed statement with one transaction of -42.00, so nothing but its
    // currency, BRL, can stand in the way. The parse therefore succeeds and the account screen is
    // reached.
    const QUrl reais =
        writeFile(QStringLiteral("reais.ofx"),
                  "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\nCOMPRESSION:NONE\n"
                  "OLDFILEUID:NONE\nNEWFILEUID:NONE\n\n<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
                  "<DTSERVER>20240105120000<LANGUAGE>POR</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0"
                  "<SEVERITY>INFO</STATUS><STMTRS><CURDEF>BRL<BANKACCTFROM><BANKID>001<ACCTID>4455<ACCTTYPE>CHECKING</BANKACCTFROM>"
                  "<BANKTRANLIST><DTSTART>20240101<DTEND>20240105<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20240103<TRNAMT>-42.00"
                  "<FITID>A1<NAME>Padaria</STMTTRN></BANKTRANLIST><LEDGERBAL><BALAMT>958.00<DTASOF>20240105</LEDGERBAL>"
                  "</STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>");
    start({reais}, checkingID);
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    // The currencies are compared only now, when the file and the chosen account are both known.
    // Checking keeps USD here; the test that imports bank_medium.ofx first gives the account the
    // statement's currency, and there the import goes through.
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(processEventsUntil([&] { return !presenter->alerts.isEmpty(); }));
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("The file's statement is in BRL; the account “Checking” keeps USD.")});
    EXPECT_TRUE(current<ORVFileImportAccountSelectionStep>()) << "the screen stays for another choice";
    // The refused choice must not remain in the session as the selected specs. The user stays on
    // the account screen and can pick another account, which then takes effect on its own.
    EXPECT_FALSE(ORVFileImportSessionData(*session).selectedFileImportAccountSpecs().has_value());
    EXPECT_TRUE(registerOf(QStringLiteral("Checking")).isEmpty());
}

// What an OFX file's parse leaves to show, by what the parser answered.
TEST(FileImportOFXParse, TheErrorShownForEachOutcome)
{
    // One spec with nothing set in it already counts as a statement to import. The outcome turns
    // on whether the list has an entry, so the cases need no real account data.
    const ORVImportAccountSpecList one{std::make_shared<ORVCAccountingImportAccountSpec>()};
    orv::Error parser(orv::NSCocoaErrorDomain, 259);
    parser.setUserInfoValue(orv::NSLocalizedDescriptionKey, QStringLiteral("The parser's own words."));
    // The code is left at 0 for the cases that show nothing, because the loop moves on before it
    // would compare domain and code.
    struct Case {
        const char* outcome;
        bool parsed;
        std::optional<ORVImportAccountSpecList> specs;
        orv::Error error;
        QString shown; // empty: nothing is shown, the file goes on
        qint64 code = 0;
        QString bankMessage = {};
    };
    const QString nothing = ORVFileImportParseOutcomes::nothingToImportDescription();
    const QString unreadable = ORVFileImportParseOutcomes::unreadableOFXDescription();
    const qint64 readError = orv::NSFileReadUnknownError;
    // The cases fix an order of precedence. A failed parse gives the parser's error with its own
    // code, or the general unreadable text if there is none, and ignores the bank's message. After
    // a good parse, specs win over the bank's message; without specs the bank's words are shown,
    // and failing those the nothing-to-import text. An absent list and an empty one are treated
    // alike.
    const QList<Case> cases{
        {"statements", true, one, {}, {}},
        {"an account list or a refused sign-on", true, std::nullopt, {}, nothing, readError},
        {"statements of no account", true, ORVImportAccountSpecList{}, {}, nothing, readError},
        {"unreadable with the parser's error", false, std::nullopt, parser, QStringLiteral("The parser's own words."), 259},
        {"unreadable without a word", false, std::nullopt, {}, unreadable, readError},
        {"a refusal in the bank's words",
         true,
         std::nullopt,
         {},
         QStringLiteral("Your PIN has expired."),
         readError,
         QStringLiteral("Your PIN has expired.")},
        {"statements, whatever the bank added", true, one, {}, {}, 0, QStringLiteral("Some statements are delayed.")},
        {"unreadable, where no bank spoke", false, std::nullopt, parser, QStringLiteral("The parser's own words."), 259,
         QStringLiteral("never read")},
    };
    for (const Case& entry : cases) {
        const orv::Error shown = ORVFileImportParseOutcomes::ofxParseError(entry.parsed, entry.specs, entry.error, entry.bankMessage);
        // A null error is the signal to carry on with the file, so success has to be a null error
        // and not an error with an empty description.
        if (entry.shown.isEmpty()) {
            EXPECT_TRUE(shown.isNull()) << entry.outcome;
            continue;
        }
        EXPECT_EQ(shown.localizedDescription(), entry.shown) << entry.outcome;
        EXPECT_EQ(shown.domain(), orv::NSCocoaErrorDomain) << entry.outcome;
        EXPECT_EQ(shown.code(), entry.code) << entry.outcome;
    }
    // The bank's words come from an erring status only: the sign-on's first, then the statements'.
    ORVCOFXServiceResponse response;
    // A response on which no status has been set gives an empty message, which the function above
    // takes to mean that the bank said nothing.
    EXPECT_TRUE(ORVFileImportParseOutcomes::bankStatusMessage(response).isEmpty());
    auto statement = std::make_shared<ORVCOFXStatementTransactionResponse>();
    statement->setStatus(ORVCOFXStatus{2000, QStringLiteral("ERROR"), QStringLiteral("General error.")});
    response.addStatementTransactionResponse(statement);
    // The sign-on comes first in the search, but its status is INFO. Its friendly text must be
    // passed over, so that the statement's error is what the user sees.
    response.setSignonStatus(ORVCOFXStatus{0, QStringLiteral("INFO"), QStringLiteral("Welcome back.")});
    EXPECT_EQ(ORVFileImportParseOutcomes::bankStatusMessage(response), QStringLiteral("General error."));
    // Now both statuses are errors. The statement's is still in the response, and the sign-on's
    // must win over it.
    response.setSignonStatus(ORVCOFXStatus{15500, QStringLiteral("ERROR"), QStringLiteral("Wrong password.")});
    EXPECT_EQ(ORVFileImportParseOutcomes::bankStatusMessage(response), QStringLiteral("Wrong password."));
    // The table above compares the shown text with this same function and would follow a change of
    // wording without failing. The literal here is what pins the words.
    EXPECT_EQ(ORVFileImportParseOutcomes::unreadableOFXDescription(),
              QStringLiteral("An error occurred attempting to read the file. Please verify this is a valid OFX file and try again."));
}

// The same URL is given twice. If the second entry stayed in the list, the account screen would
// come up again and the wait for the end would fail.
TEST_F(FileImportAssistantTests, AFileListedTwiceIsImportedOnce)
{
    const QUrl statement = QUrl::fromLocalFile(ofxSample("checking.ofx"));
    start({statement, statement}, checkingID);
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>());
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitForEnd()) << "the duplicate went with the file";
    // The count tells one pass from two. Rows met again in a second pass would be counted as
    // skipped duplicates, as the repeated CSV import shows, so zero skipped means that the file
    // was read once.
    EXPECT_EQ(finishedCountLine.toStdString(), "3 transactions added, 0 matched to ones already in the register, 0 skipped as duplicates.");
    EXPECT_EQ(registerOf(QStringLiteral("Checking")).size(), 3);
}

// Follows a CSV file through its longest path: columns, date order, account, register. Withdrawals
// and deposits stand in separate columns without signs, so the chosen column has to decide the
// sign of each amount.
TEST_F(FileImportAssistantTests, ACSVFileGoesThroughColumnsAndDateOrderIntoChecking)
{
    const QUrl csv = writeFile(QStringLiteral("Bank Export.csv"),
                               "Date,Payee,Withdrawal,Deposit\n"
                               "03/04/2021,Grocer,12.50,\n"
                               "05/04/2021,Employer,,1000.00\n"
                               "07/04/2021,Cafe,3.20,\n");
    start({csv}, checkingID);
    ASSERT_TRUE(waitFor<ORVFileImportTabularDataColumnPickerStep>()) << controller->screenTitle().toStdString();
    // This object reads from the session it is built on. It is made once here and asked again
    // after the next step, where it returns the values that step has stored.
    ORVFileImportSessionData data(*session);
    const auto specs = data.fileImportAccountSpecs();
    ASSERT_TRUE(specs && specs->size() == 1);
    EXPECT_EQ(specs->first()->accountClass(), quint64(1001));
    // The file names no account and no currency. The name is taken from the file name without its
    // extension, so "Bank Export.csv" gives "Bank Export", and the currency code stays empty.
    EXPECT_EQ(specs->first()->accountName(), QStringLiteral("Bank Export"));
    EXPECT_TRUE(specs->first()->accountCurrencyCode().isEmpty());
    render(QStringLiteral("csv-columns"));

    // The column count is checked before the columns are given their meanings, because the loop
    // below runs over exactly four. The heading line is counted among the columns but must not
    // become a transaction: four lines in the file give three rows.
    ORVTabularColumnSetupModel* model = current<ORVFileImportTabularDataColumnPickerStep>()->tableViewController()->model();
    ASSERT_EQ(model->columnCount(), 4);
    for (int column = 0; column < 4; ++column)
        model->setCodeOfColumn(
            column,
            QList<int>{ORVCTabularColumnDate, ORVCTabularColumnPayee, ORVCTabularColumnWithdrawal, ORVCTabularColumnDeposit}[column]);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVFileImportDateFormatSelectionStep>()) << "03/04, 05/04 and 07/04 read both ways";
    // In every row the first two numbers are 12 or less, so neither day-first nor month-first can
    // be ruled out. Both candidates are kept in the session and the user has to choose.
    EXPECT_EQ(data.inferredDateFormats(), std::optional<QList<int>>(QList<int>{1, 2}));
    render(QStringLiteral("csv-date-format"));
    // The choice changes the stored dates: day first, 03/04/2021 is 3 April; month first, it would
    // be 4 March. The expected rows below are all in April and so prove that the choice reached
    // the parser.
    current<ORVFileImportDateFormatSelectionStep>()->matrix()->buttonAtRow(0)->click();
    ASSERT_TRUE(click(QStringLiteral("Continue"))); // the first row, day before month
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>());
    render(QStringLiteral("csv-account"));
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(finishedCountLine.toStdString(), "3 transactions added, 0 matched to ones already in the register, 0 skipped as duplicates.");

    // The withdrawal of 12.50 becomes -12.5, the deposit stays at 1000 and the withdrawal of 3.20
    // becomes -3.2, so the balance is 1000 - 12.5 - 3.2 = 984.3.
    std::optional<orv::Decimal> balance;
    const QList<RegisterRow> rows = registerOf(QStringLiteral("Checking"), &balance);
    EXPECT_EQ(rows,
              (QList<RegisterRow>{{QDate(2021, 4, 3), QStringLiteral("Grocer"), QStringLiteral("-12.5")},
                                  {QDate(2021, 4, 5), QStringLiteral("Employer"), QStringLiteral("1000")},
                                  {QDate(2021, 4, 7), QStringLiteral("Cafe"), QStringLiteral("-3.2")}}));
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->toString(), QStringLiteral("984.3"));
}

// The same CSV file (date, payee, amount; month before day) into the same account a second time:
// every row is recognised as one the first import wrote, nothing is added and the balance stays.
TEST_F(FileImportAssistantTests, TheSameCSVFileImportedAgainAddsNothing)
{
    // The 28 in 3/28/26 cannot be a month, which settles the order for the whole file, including
    // rows such as 4/1/26 that could be read both ways. The two-digit year 26 has to come out as
    // 2026.
    const QUrl csv = writeFile(QStringLiteral("Card.csv"),
                               "Date,Payee,Amount\n"
                               "3/28/26,Grocer,-54.10\n"
                               "4/1/26,Employer,2000.00\n"
                               "4/2/26,Power Company,-95.22\n"
                               "4/3/26,Landlord,-3000.00\n");
    const QList<RegisterRow> expected{{QDate(2026, 3, 28), QStringLiteral("Grocer"), QStringLiteral("-54.1")},
                                      {QDate(2026, 4, 1), QStringLiteral("Employer"), QStringLiteral("2000")},
                                      {QDate(2026, 4, 2), QStringLiteral("Power Company"), QStringLiteral("-95.22")},
                                      {QDate(2026, 4, 3), QStringLiteral("Landlord"), QStringLiteral("-3000")}};
    int run = 0;
    // The loop runs over the count lines expected from each run. The first run adds all four rows;
    // the second must add none and report the same four as skipped duplicates, not as matched
    // ones.
    for (const char* counts : {"4 transactions added, 0 matched to ones already in the register, 0 skipped as duplicates.",
                               "0 transactions added, 0 matched to ones already in the register, 4 skipped as duplicates."}) {
        SCOPED_TRACE(counts);
        result.reset();
        start({csv}, checkingID);
        ASSERT_TRUE(waitFor<ORVFileImportTabularDataColumnPickerStep>()) << controller->screenTitle().toStdString();
        ORVTabularColumnSetupModel* model = current<ORVFileImportTabularDataColumnPickerStep>()->tableViewController()->model();
        ASSERT_EQ(model->columnCount(), 3);
        const QList<int> codes{ORVCTabularColumnDate, ORVCTabularColumnPayee, ORVCTabularColumnAmount};
        for (int column = 0; column < 3; ++column)
            model->setCodeOfColumn(column, codes[column]);
        ASSERT_TRUE(click(QStringLiteral("Continue")));
        ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << "03/28 reads one way only";
        // The old value of run is tested, so the detour back happens in the first run only. The
        // rows stored then come from a second build, while the later run builds its rows once.
        // They are recognised as the same only if building them again changes nothing that
        // identifies them.
        if (run++ == 0) {
            // Back to the columns and on again, as a person checking them would: the rows are
            // built again, and must come out as the same rows.
            controller->attemptBack(nullptr);
            ASSERT_TRUE(waitFor<ORVFileImportTabularDataColumnPickerStep>()) << controller->screenTitle().toStdString();
            // The columns screen has been entered again, so the model is taken from the step that
            // is current now, not from the pointer got on the first visit. The column codes are
            // set again too, so the test does not rely on their being kept.
            model = current<ORVFileImportTabularDataColumnPickerStep>()->tableViewController()->model();
            ASSERT_EQ(model->columnCount(), 3);
            for (int column = 0; column < 3; ++column)
                model->setCodeOfColumn(column, codes[column]);
            ASSERT_TRUE(click(QStringLiteral("Continue")));
            ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << controller->screenTitle().toStdString();
        }
        ASSERT_TRUE(click(QStringLiteral("Import")));
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(finishedCountLine.toStdString(), counts);
        std::optional<orv::Decimal> balance;
        // Rows and balance are the same for both runs: -54.1 + 2000 - 95.22 - 3000 = -1149.32.
        EXPECT_EQ(registerOf(QStringLiteral("Checking"), &balance), expected);
        ASSERT_TRUE(balance);
        EXPECT_EQ(balance->toString(), QStringLiteral("-1149.32"));
        controller->window()->close();
        controller.reset();
    }
}

TEST_F(FileImportAssistantTests, AQIFFileWithTwoAccountsNeedsTheDateChoiceAndMatchesATransfer)
{
    // The file holds two accounts, and the move to savings is written in both, as -50 in Checking
    // and as 50 in Savings. Market is split over two categories, -20 and -10, which add up to its
    // -30. All day and month numbers are 12 or less, so the date order must be asked for.
    const QUrl qif = writeFile(QStringLiteral("two.qif"),
                               "!Account\nNChecking\nTBank\n^\n"
                               "!Type:Bank\nD03/04/2021\nT-100.00\nPRent\nLHousing\n^\n"
                               "D05/04/2021\nT-50.00\nPMove to savings\nL[Savings]\n^\n"
                               "D06/04/2021\nT-30.00\nPMarket\nSFood\n$-20.00\nSHousing\n$-10.00\n^\n"
                               "!Account\nNSavings\nTBank\n^\n"
                               "!Type:Bank\nD05/04/2021\nT50.00\nPMove to savings\nL[Checking]\n^\n");
    start({qif}, checkingID);
    ASSERT_TRUE(waitFor<ORVFileImportDateFormatSelectionStep>()) << controller->screenTitle().toStdString();
    render(QStringLiteral("qif-date-format"));
    current<ORVFileImportDateFormatSelectionStep>()->matrix()->buttonAtRow(0)->click(); // day first
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVFileImportMultipleAccountSelectionStep>()) << controller->screenTitle().toStdString();
    // Each file account goes to the document account of its name, chosen as a person would.
    for (const auto& matcher : current<ORVFileImportMultipleAccountSelectionStep>()->importAccountMatchers())
        for (const ORVImportAccountRef& candidate : matcher->possibleAccounts()) {
            QString name;
            // The account belongs to the session's context, so its name is read in a block on that
            // context. The call waits for the block, which makes the copied name ready for the
            // comparison that follows.
            sessionContext->performBlockAndWait([&] { name = candidate->name(); });
            if (name == matcher->accountName())
                matcher->setSelectedAccount(candidate);
        }
    render(QStringLiteral("qif-accounts"));
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitForEnd()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    // Three rows into Checking and one into Savings, each written as a transaction of its own.
    EXPECT_EQ(finishedCountLine.toStdString(), "4 transactions added, 0 matched to ones already in the register, 0 skipped as duplicates.");

    std::optional<orv::Decimal> balance;
    // The split shows as one row of -30, not as its two parts. The balance is -100 - 50 - 30 =
    // -180.
    const QList<RegisterRow> rows = registerOf(QStringLiteral("Checking"), &balance);
    EXPECT_EQ(rows,
              (QList<RegisterRow>{{QDate(2021, 4, 3), QStringLiteral("Rent"), QStringLiteral("-100")},
                                  {QDate(2021, 4, 5), QStringLiteral("Move to savings"), QStringLiteral("-50")},
                                  {QDate(2021, 4, 6), QStringLiteral("Market"), QStringLiteral("-30")}}));
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->toString(), QStringLiteral("-180"));
    // The transfer also names Savings from the Checking side. Savings must nevertheless hold a
    // single row of 50, so that mention must not put a second one there.
    EXPECT_EQ(registerOf(QStringLiteral("Savings")),
              (QList<RegisterRow>{{QDate(2021, 4, 5), QStringLiteral("Move to savings"), QStringLiteral("50")}}))
        << "the transfer is one transaction, not two";
}

// One session takes three files of different kinds, and each leaves values in the session on its
// way. The test watches that the values of one file are gone before the next is handled, and
// counts the rows after each import.
TEST_F(FileImportAssistantTests, OneSessionImportsACSVThenAnOFXThenAQIFFile)
{
    // There is no heading line, so the first line is already a transaction. The 13 can only be a
    // day, which is why no date screen follows.
    const QUrl csv = writeFile(QStringLiteral("first.csv"), "13/02/2021,Grocer,-12.50\n");
    const QUrl qif = writeFile(QStringLiteral("third.qif"), "!Type:Bank\nD2021-02-20\nT-7.00\nPKiosk\n^\n");
    start({csv, QUrl::fromLocalFile(ofxSample("checking.ofx")), qif}, checkingID);
    ASSERT_TRUE(waitFor<ORVFileImportTabularDataColumnPickerStep>());
    ORVTabularColumnSetupModel* model = current<ORVFileImportTabularDataColumnPickerStep>()->tableViewController()->model();
    model->setCodeOfColumn(0, ORVCTabularColumnDate);
    model->setCodeOfColumn(1, ORVCTabularColumnPayee);
    model->setCodeOfColumn(2, ORVCTabularColumnAmount);
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    // 13/02/2021 reads one way only: no date screen.
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>());
    ASSERT_TRUE(click(QStringLiteral("Import")));
    // The OFX file: none of the CSV's values reach it.
    const auto parsedFileNamed = [&](const QString& name) {
        // The account screen has the same type for every file, so waiting for the type alone could
        // end on the screen of the file just imported. The specs tell them apart: they must no
        // longer carry the CSV's name and, if a name is given, must carry that one. An empty name
        // accepts whatever the OFX file calls its account.
        return processEventsUntil([&] {
            const auto specs = ORVFileImportSessionData(*session).fileImportAccountSpecs();
            return current<ORVFileImportAccountSelectionStep>() && specs && specs->size() == 1
                && specs->first()->accountName() != QStringLiteral("first") && (name.isEmpty() || specs->first()->accountName() == name);
        });
    };
    ASSERT_TRUE(parsedFileNamed({}));
    // The CSV's row is already in the register when the OFX file reaches its screen, so each file
    // is stored before the next one is offered. After the OFX file's three rows the count is 1 + 3
    // = 4, and the QIF row makes it 5.
    EXPECT_EQ(registerOf(QStringLiteral("Checking")).size(), 1);
    // The table read from the CSV must be gone by now. Left in the session, it would still be
    // there while files that have no columns are imported.
    EXPECT_FALSE(ORVFileImportSessionData(*session).tabularDataDocument());
    ASSERT_TRUE(click(QStringLiteral("Import")));
    // The QIF file: its own date order, no chosen order of the CSV; its account is named after it.
    ASSERT_TRUE(parsedFileNamed(QStringLiteral("third")));
    EXPECT_EQ(registerOf(QStringLiteral("Checking")).size(), 4);
    EXPECT_EQ(ORVFileImportSessionData(*session).chosenDateFormat(), std::optional<int>(3)) << "the order of its own dates";
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitForEnd());
    const QList<RegisterRow> rows = registerOf(QStringLiteral("Checking"));
    ASSERT_EQ(rows.size(), 5);
    // The CSV row and the QIF row are looked up by content, since each was read with a date order
    // of its own. The OFX rows are covered by the total count.
    EXPECT_TRUE(rows.contains(RegisterRow{QDate(2021, 2, 13), QStringLiteral("Grocer"), QStringLiteral("-12.5")}));
    EXPECT_TRUE(rows.contains(RegisterRow{QDate(2021, 2, 20), QStringLiteral("Kiosk"), QStringLiteral("-7")}));
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
}

// A QIF file that lists categories only binds no account: the destination screen has nothing to
// offer, and going on imports the categories.
TEST_F(FileImportAssistantTests, AQIFFileOfCategoriesOnlyGoesOnWithoutADestination)
{
    // Two category entries and not a single transaction, so there is no date to infer an order
    // from and no account to bind. The assistant still goes through its usual screens, and the
    // start names no preferred account either.
    const QUrl qif = writeFile(QStringLiteral("categories.qif"), "!Type:Cat\nNHobbies\nDSpare time\nE\n^\nNBonus\nI\n^\n");
    start({qif});
    // No date contradicts any order, so the user is asked (the parser reads no date anyway).
    ASSERT_TRUE(waitFor<ORVFileImportDateFormatSelectionStep>()) << controller->screenTitle().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Continue")));
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    EXPECT_FALSE(current<ORVFileImportAccountSelectionStep>()->selectedAccount());
    ORVImportAccountChoiceView* view = current<ORVFileImportAccountSelectionStep>()->choiceView();
    // isVisibleTo() tells whether the view would show if the window did, so the answer does not
    // depend on the window being on screen. The note has to take the place of the pop-up, not
    // stand beside it.
    EXPECT_TRUE(view->noAccountNote()->isVisibleTo(controller->window()));
    EXPECT_FALSE(view->popUp()->isVisibleTo(controller->window()));
    render(QStringLiteral("qif-categories"));
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitForEnd()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    QStringList categories;
    // The categories are read through a new context, not through the one the session works in, so
    // they have to have been saved to be found. The names are copied out inside the block.
    const auto reader = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    reader->performBlockAndWait([&] {
        for (const auto& category : reader->orderedAllCategories())
            if (category)
                categories << category->name();
    });
    // The names are looked up one by one, because the book may have categories of its own.
    EXPECT_TRUE(categories.contains(QStringLiteral("Hobbies"))) << categories.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(categories.contains(QStringLiteral("Bonus"))) << categories.join(QStringLiteral(", ")).toStdString();
}

TEST_F(FileImportAssistantTests, ACancelWhileParsingTakesNoTransitionAndLeavesTheSessionData)
{
    // The queue is suspended before the start, so the parse is queued but cannot begin. The cancel
    // then reliably falls while work is outstanding, however fast the machine is.
    queue->setSuspended(true);
    start({QUrl::fromLocalFile(ofxSample("checking.ofx"))}, checkingID);
    ASSERT_TRUE(processEventsUntil([&] { return queue->operationCount() > 0; }));
    // A copy of the session's data taken with the parse still waiting. After the cancel the same
    // keys must be there, with none added by the parse.
    const QVariantMap before = session->data();
    const QString title = controller->screenTitle();
    controller->cancelButton()->click();
    // The queue has to be resumed before the wait, since a suspended queue would not run the work
    // it holds and the wait would not end. Posted events are then delivered as well, so a late
    // step to the account screen would be caught by the checks below.
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    ASSERT_TRUE(apptest::waitForPostedEvents(2));
    EXPECT_EQ(session->data().keys(), before.keys());
    EXPECT_FALSE(session->data().contains(ORVFileImportSessionKey::fileImportAccountSpecs));
    EXPECT_EQ(current<ORVFileImportAccountSelectionStep>(), nullptr);
    EXPECT_TRUE(presenter->alerts.isEmpty());
    EXPECT_FALSE(title.isEmpty());
}

TEST_F(FileImportAssistantTests, OneFileIntoNewAccountsThroughTheSpecList)
{
    start({QUrl::fromLocalFile(ofxSample("checking.ofx"))});
    // The flag is set before the wait lets the parse result arrive. It decides which screen
    // follows: the list of specs to create, in place of the choice of an existing account.
    ORVFileImportSessionData(*session).setCreatesNewAccounts(true);
    ASSERT_TRUE(waitFor<ORVFileImportSpecSelectionStep>()) << controller->screenTitle().toStdString();
    render(QStringLiteral("new-accounts"));
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    bool made = false;
    QString name;
    // The new account is found by a part of its name only. The full name is copied out of the
    // block, because the register is looked up by it afterwards.
    const auto reader = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    reader->performBlockAndWait([&] {
        for (const auto& account : reader->orderedActiveSourceAccounts())
            if (account->name().contains(QStringLiteral("87~7"))) {
                made = true;
                name = account->name();
            }
    });
    ASSERT_TRUE(made);
    std::optional<orv::Decimal> balance;
    const QList<RegisterRow> rows = registerOf(name, &balance);
    // The statement's three amounts add up to -59.5, yet the account must end at 100.99. The other
    // 160.49 has to come from outside those rows, so a further row for it is allowed and only a
    // lower bound is checked.
    EXPECT_GE(rows.size(), 3);
    ASSERT_TRUE(balance);
    EXPECT_EQ(balance->toString(), QStringLiteral("100.99")) << "a new account ends at the statement's ledger balance";
}

// The import of a file into an account it makes is one undo step of the document, "Import": Undo
// asks first, naming the account, and takes out the account with what the import added and
// nothing else; Cancel leaves everything; Redo brings it back.
TEST_F(FileImportAssistantTests, UndoingAnImportThatMadeAnAccountAsksAndTakesOutOnlyWhatItAdded)
{
    const QUrl qif = writeFile(QStringLiteral("kiosk.qif"), "!Type:Bank\nD2021-02-20\nT-7.00\nPKiosk\n^\nD2021-02-21\nT-3.50\nPNews\n^\n");
    // Checking has no part in this import. Its rows are noted beforehand so that they can be
    // compared after the undo.
    const QList<RegisterRow> checkingBefore = registerOf(QStringLiteral("Checking"));
    start({qif});
    // The document is bound to the session before the import runs, because it is this document's
    // undo manager that is expected to receive the step.
    orvSetSessionDocument(*session, &document);
    ORVFileImportSessionData(*session).setCreatesNewAccounts(true);
    ASSERT_TRUE(waitFor<ORVFileImportSpecSelectionStep>()) << controller->screenTitle().toStdString();
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitForEnd());
    bool made = false;
    // The flag tells whether the account exists at all. An empty list of rows alone could not tell
    // an account without transactions from one that was removed, and the check after the undo
    // rests on that difference.
    ASSERT_EQ(registerOf(QStringLiteral("kiosk"), nullptr, &made).size(), 2);
    ASSERT_TRUE(made);

    const auto undoManager = document.undoManager();
    ASSERT_TRUE(undoManager && undoManager->canUndo());
    EXPECT_EQ(undoManager->undoActionName(), QStringLiteral("Import"));
    EXPECT_EQ(document.importUndoQuestion().toStdString(),
              "The import made the account \u201Ckiosk\u201D. Undoing the import removes that account with the 2 transactions the "
              "import added.");

    presenter->alerts.clear();
    // Answers are scripted before the action, as the question is put while the action runs. The
    // action counts as handled even when the user cancels, so only the register shows that nothing
    // was undone.
    presenter->alertAnswers = {NSAlertSecondButtonReturn}; // Cancel
    ASSERT_TRUE(document.performAction(ORVShellActions::undo));
    EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Undo the import?")});
    EXPECT_EQ(registerOf(QStringLiteral("kiosk")).size(), 2) << "Cancel undoes nothing";

    presenter->alertAnswers = {NSAlertFirstButtonReturn}; // Undo Import
    ASSERT_TRUE(document.performAction(ORVShellActions::undo));
    made = false;
    // The register is polled, so the undo may finish after the action has returned. The flag is
    // cleared in each round, so a true from an earlier round cannot hide that the account has
    // gone.
    ASSERT_TRUE(processEventsUntil([&] {
        made = false;
        (void)registerOf(QStringLiteral("kiosk"), nullptr, &made);
        return !made;
    })) << "the account the import made goes with the import";
    EXPECT_EQ(registerOf(QStringLiteral("Checking")), checkingBefore) << "what was there before stays";
    ASSERT_TRUE(undoManager->canRedo());
    EXPECT_EQ(undoManager->redoActionName(), QStringLiteral("Import"));

    ASSERT_TRUE(document.performAction(ORVShellActions::redo));
    // Both transactions have to return, not just the account. The step must then be back on the
    // undo side under the same name, with its question ready, so that the import can be undone
    // once more.
    EXPECT_TRUE(processEventsUntil([&] { return registerOf(QStringLiteral("kiosk")).size() == 2; })) << "Redo brings it back";
    EXPECT_EQ(undoManager->undoActionName(), QStringLiteral("Import"));
    EXPECT_FALSE(document.importUndoQuestion().isEmpty()) << "the step on top is the import again";
}

} // namespace

namespace {

// The panel's several-files answer must bring both URLs into the session within the click itself.
// After that, the files are handled in the order in which they were chosen.
TEST_F(FileImportAssistantTests, SeveralFilesChosenAtOnceInThePanelAreImportedInTurn)
{
    const QUrl qif = writeFile(QStringLiteral("kiosk.qif"), "!Type:Bank\nD2021-02-20\nT-7.00\nPKiosk\n^\n");
    ASSERT_TRUE(QFile::copy(ofxSample("checking.ofx"), folder.filePath(QStringLiteral("checking.ofx"))));
    start({}, checkingID);
    presenter->multipleAnswers.append(QList<QUrl>{QUrl::fromLocalFile(folder.filePath(QStringLiteral("checking.ofx"))), qif});
    ASSERT_TRUE(click(QStringLiteral("Choose File…")));
    EXPECT_EQ(ORVFileImportSessionData(*session).sourceFileURLs().size(), 2);
    for (int file = 0; file < 2; ++file) {
        ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << "file " << file;
        ASSERT_TRUE(click(QStringLiteral("Import")));
        // Both files use the same account screen. The loop waits until the screen of the file just
        // imported is gone, or until the assistant has ended; otherwise the second round could
        // press Import on the first file's screen again.
        ASSERT_TRUE(processEventsUntil([&] { return current<ORVFileImportAccountSelectionStep>() == nullptr || result.has_value(); }));
    }
    ASSERT_TRUE(waitForEnd());
    const QList<RegisterRow> rows = registerOf(QStringLiteral("Checking"));
    // Three rows come from the OFX statement and one from the QIF file, so neither file was left
    // out and neither was imported twice.
    EXPECT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows.contains(RegisterRow{QDate(2021, 2, 20), QStringLiteral("Kiosk"), QStringLiteral("-7")}));
}

} // namespace

namespace {

TEST_F(FileImportAssistantTests, TheQIFImportSilencesTheDocumentUntilItEnds)
{
    const QUrl qif = writeFile(QStringLiteral("kiosk.qif"), "!Type:Bank\nD2021-02-20\nT-7.00\nPKiosk\n^\n");
    start({qif}, checkingID);
    orvSetSessionDocument(*session, &document);
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>());
    // The queue is suspended only after the account screen has appeared, because the parse needs
    // it to run. The click then queues the import without letting it begin.
    queue->setSuspended(true);
    ASSERT_TRUE(click(QStringLiteral("Import")));
    // Nothing of the import has run yet, so the notifications must already be switched off by the
    // click that queues it, not by the work when it starts.
    EXPECT_FALSE(document.postsChangeNotifications()) << "off while the import runs";
    queue->setSuspended(false);
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(document.postsChangeNotifications()) << "on again once it is done";
    EXPECT_EQ(registerOf(QStringLiteral("Checking")),
              (QList<RegisterRow>{{QDate(2021, 2, 20), QStringLiteral("Kiosk"), QStringLiteral("-7")}}));
}

// The counterpart for a cancelled import. Switching the notifications back on must not hang on the
// import reaching its normal end, or the document would stay silent for the rest of the session.
TEST_F(FileImportAssistantTests, TheQIFImportSilencesTheDocumentUntilItEndsAlsoWhenCancelled)
{
    const QUrl qif = writeFile(QStringLiteral("kiosk.qif"), "!Type:Bank\nD2021-02-20\nT-7.00\nPKiosk\n^\n");
    start({qif}, checkingID);
    orvSetSessionDocument(*session, &document);
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>());
    queue->setSuspended(true);
    ASSERT_TRUE(click(QStringLiteral("Import")));
    EXPECT_FALSE(document.postsChangeNotifications()) << "off while the import runs";
    // Taken after the click on Import, so the keys which that step adds are already in it. The
    // comparison below then shows only what the cancel or the cancelled work changes.
    const QVariantMap before = session->data();
    controller->cancelButton()->click();
    queue->setSuspended(false);
    queue->waitUntilAllOperationsAreFinished();
    // Polled, because the notifications may come back through an event that is delivered after the
    // queue has run empty. The checks that follow then see the settled state: no alert and no row
    // in Checking.
    ASSERT_TRUE(processEventsUntil([&] { return document.postsChangeNotifications(); })) << "on again after the cancel";
    EXPECT_EQ(session->data().keys(), before.keys());
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(registerOf(QStringLiteral("Checking")).isEmpty());
}

} // namespace
