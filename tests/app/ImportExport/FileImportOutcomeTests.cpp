// What each import says, on files made here: a statement in another currency, a statement whose
// ledger balance differs from the account's, a bank's refusal, a body cut in the middle and a
// document without accounts. The refused ones store nothing; the ones that import end on the last
// screen with the count line and, where the balances disagree, both figures. The last screens are
// pictured.
#include "app/ImportExport/FileImportAssistantTestBook.h"

#include <QLabel>

using fileimporttest::FileImportAssistantTests;
using fileimporttest::RegisterRow;

namespace {

const char* const kOutcomeHeader = "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
                                   "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";

// A statement of one line a tag: the currency, the transactions (FITID, date, amount) and the
// ledger balance as of 5 March 2024.
QByteArray outcomeStatement(const char* currency, const QList<std::tuple<const char*, const char*, const char*>>& rows, const char* ledger)
{
    QByteArray text = QByteArray(kOutcomeHeader)
        + "<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<DTSERVER>20240305120000\n"
          "<LANGUAGE>ENG\n</SONRS>\n</SIGNONMSGSRSV1>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<TRNUID>1\n<STATUS>\n<CODE>0\n"
          "<SEVERITY>INFO\n</STATUS>\n<STMTRS>\n<CURDEF>"
        + currency
        + "\n<BANKACCTFROM>\n<BANKID>021000021\n<ACCTID>000123456789\n<ACCTTYPE>CHECKING\n</BANKACCTFROM>\n"
          "<BANKTRANLIST>\n<DTSTART>20240201\n<DTEND>20240305\n";
    for (const auto& [fitid, posted, amount] : rows)
        text += QByteArray("<STMTTRN>\n<TRNTYPE>OTHER\n<DTPOSTED>") + posted + "\n<TRNAMT>" + amount + "\n<FITID>" + fitid
            + "\n<NAME>Payee " + fitid + "\n</STMTTRN>\n";
    return text + "</BANKTRANLIST>\n<LEDGERBAL>\n<BALAMT>" + ledger + "\n<DTASOF>20240305\n</LEDGERBAL>\n</STMTRS>\n</STMTTRNRS>\n"
        + "</BANKMSGSRSV1>\n</OFX>\n";
}

const QList<std::tuple<const char*, const char*, const char*>> kOutcomeRows{
    {"L1", "20240210", "-300.00"}, {"L2", "20240220", "-150.00"}, {"L3", "20240301", "-50.00"}};

// The line (counted from 1) of the first place `marker` stands in the text.
qsizetype lineOf(const QByteArray& text, const QByteArray& marker)
{
    return text.left(text.indexOf(marker)).count('\n') + 1;
}

struct OutcomeCase {
    std::string name;
    QByteArray file;
    bool emptyDocument = false;
    // The alert the file ends in; empty when it imports.
    QString refusal;
    // What the last screen says when it imports.
    QString countLine;
    QStringList balanceLines;
};

QList<OutcomeCase> outcomeCases()
{
    const QByteArray good = outcomeStatement("USD", kOutcomeRows, "-500.00");
    // Cut inside the second transaction, after its amount.
    const QByteArray cut = good.left(good.indexOf("<FITID>L2"));
    // The file is named first; a bank's words are said to be its answer in that file.
    const QString cutLine = QStringLiteral("\u201Cstatement.ofx\u201D cannot be imported. The file is cut off at line %1: it ends inside a "
                                           "transaction (begun on line %2), where the "
                                           "rest of the statement was expected.")
                                .arg(cut.count('\n') + 1)
                                .arg(lineOf(good, "<STMTTRN>\n<TRNTYPE>OTHER\n<DTPOSTED>20240220"));
    const QByteArray refused = QByteArray(kOutcomeHeader)
        + "<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n<CODE>15500\n<SEVERITY>ERROR\n<MESSAGE>Your password has expired. Call "
          "555-0100 to set a new one.\n</STATUS>\n<DTSERVER>20240305120000\n<LANGUAGE>ENG\n</SONRS>\n</SIGNONMSGSRSV1>\n</OFX>\n";
    const QString threeAdded = QStringLiteral("3 transactions added, 0 matched to ones already in the register, 0 skipped as duplicates.");
    return {
        {"AnotherCurrency",
         outcomeStatement("BRL", kOutcomeRows, "-500.00"),
         false,
         QStringLiteral("The file's statement is in BRL; the account \u201CChecking\u201D keeps USD."),
         {},
         {}},
        {"ALedgerBalanceThatDiffers",
         outcomeStatement("USD", kOutcomeRows, "200.29"),
         false,
         {},
         threeAdded,
         {QStringLiteral("The bank\u2019s statement gives \u201CChecking\u201D a balance of $200.29 on March 5, 2024, but the account "
                         "shows -$500.00 on that date.")}},
        {"ALedgerBalanceThatAgrees", good, false, {}, threeAdded, {}},
        {"ABanksRefusal",
         refused,
         false,
         QStringLiteral("The bank answered with an error instead of a statement in \u201Cstatement.ofx\u201D: \u201CYour password has "
                        "expired. Call 555-0100 to set a new one.\u201D"),
         {},
         {}},
        {"ABodyCutInTheMiddle", cut, false, cutLine, {}, {}},
    };
}

void PrintTo(const OutcomeCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class FileImportOutcomes : public FileImportAssistantTests, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(FileImportOutcomes, WhatTheFileIsToldAndWhatIsStored)
{
    const OutcomeCase& entry = GetParam();
    if (entry.emptyDocument)
        perform([&] {
            for (const auto& account : context->orderedActiveSourceAccounts())
                moc()->deleteObject(account);
            orv::Error error;
            ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
    start({writeFile(QStringLiteral("statement.ofx"), entry.file)}, entry.emptyDocument ? QString() : checkingID);
    ASSERT_TRUE(processEventsUntil([&] { return !presenter->alerts.isEmpty() || current<ORVFileImportAccountSelectionStep>(); }));
    if (presenter->alerts.isEmpty()) {
        ASSERT_TRUE(click(QStringLiteral("Import")));
        ASSERT_TRUE(processEventsUntil([&] { return !presenter->alerts.isEmpty() || current<ORVFileImportSummaryStep>(); }));
    }
    if (!entry.refusal.isEmpty()) {
        EXPECT_EQ(presenter->alerts, QStringList{entry.refusal});
        EXPECT_FALSE(result.has_value()) << "the assistant stays for another file or account";
        bool found = false;
        EXPECT_TRUE(registerOf(QStringLiteral("Checking"), nullptr, &found).isEmpty()) << "nothing is stored";
        EXPECT_EQ(found, !entry.emptyDocument);
        return;
    }
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    ASSERT_TRUE(current<ORVFileImportSummaryStep>());
    EXPECT_EQ(controller->screenTitle(), QStringLiteral("Import Finished"));
    ORVImportSummaryView* view = current<ORVFileImportSummaryStep>()->summaryView();
    EXPECT_EQ(view->countLine(), entry.countLine);
    EXPECT_EQ(view->balanceLines().join(u'\n').toStdString(), entry.balanceLines.join(u'\n').toStdString());
    EXPECT_TRUE(view->headline().isEmpty()) << "every transaction read";
    // Nothing of the screen is cut off.
    for (QLabel* label : view->findChildren<QLabel*>()) {
        if (label->isVisible()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
    render(QStringLiteral("finished-") + QString::fromStdString(entry.name));
    // At the size the program gives the sheet the short paragraphs fit: no scroll bar beside them.
    ASSERT_TRUE(resizeWindow(QSize(420, 360)));
    const QScrollBar* bar = summaryScrollArea()->verticalScrollBar();
    EXPECT_FALSE(bar->isVisible()) << "the scroll bar's range is " << bar->maximum();
    EXPECT_EQ(bar->maximum(), 0);
    for (QLabel* label : view->findChildren<QLabel*>()) {
        if (label->isVisible()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
    render(QStringLiteral("finished-") + QString::fromStdString(entry.name) + QStringLiteral("-sheet-size"));
    std::optional<orv::Decimal> balance;
    EXPECT_EQ(registerOf(QStringLiteral("Checking"), &balance).size(), 3);
    EXPECT_EQ(balance, std::optional(orv::Decimal::fromString(QStringLiteral("-500")))) << "the account is never adjusted";
    ASSERT_TRUE(waitForEnd());
}

INSTANTIATE_TEST_SUITE_P(Files, FileImportOutcomes, ::testing::ValuesIn(outcomeCases()),
                         [](const ::testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

// A document without any account: the destination screen starts on the new account, and the
// import makes it (named after the bank account, brought to the statement's ledger balance).
TEST_F(FileImportAssistantTests, ADocumentWithoutAccountsImportsIntoANewAccount)
{
    perform([&] {
        for (const auto& account : context->orderedActiveSourceAccounts())
            moc()->deleteObject(account);
        orv::Error error;
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    start({writeFile(QStringLiteral("statement.ofx"), outcomeStatement("USD", kOutcomeRows, "-500.00"))}, QString());
    ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(current<ORVFileImportAccountSelectionStep>()->newAccountChosen());
    ASSERT_TRUE(click(QStringLiteral("Import")));
    ASSERT_TRUE(waitForEnd()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(presenter->alerts.isEmpty()) << presenter->alerts.join(QStringLiteral("; ")).toStdString();
    std::optional<orv::Decimal> balance;
    bool found = false;
    const QList<RegisterRow> rows = registerOf(QStringLiteral("Checking (6789)"), &balance, &found);
    ASSERT_TRUE(found);
    EXPECT_GE(rows.size(), 3);
    EXPECT_EQ(balance, std::optional(orv::Decimal::fromString(QStringLiteral("-500"))));
}

// The same statement again: every row is recognised and skipped, and the count line says so.
TEST_F(FileImportAssistantTests, TheSameStatementAgainIsCountedAsDuplicates)
{
    const QUrl file = writeFile(QStringLiteral("statement.ofx"), outcomeStatement("USD", kOutcomeRows, "-500.00"));
    for (const char* expected : {"3 transactions added, 0 matched to ones already in the register, 0 skipped as duplicates.",
                                 "0 transactions added, 0 matched to ones already in the register, 3 skipped as duplicates."}) {
        result.reset();
        start({file}, checkingID);
        ASSERT_TRUE(waitFor<ORVFileImportAccountSelectionStep>());
        ASSERT_TRUE(click(QStringLiteral("Import")));
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(finishedCountLine, QString::fromUtf8(expected));
        EXPECT_TRUE(finishedBalanceLines.isEmpty());
        controller.reset();
    }
    EXPECT_EQ(registerOf(QStringLiteral("Checking")).size(), 3);
}

} // namespace
