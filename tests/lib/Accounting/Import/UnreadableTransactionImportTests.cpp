// Files whose rows cannot all be read, in the three file forms: a row whose amount or date is
// missing or does not read is never imported with a made-up value; the import names it, imports
// the rest, and a file none of whose rows reads makes nothing, not even its account. OFX 2 files
// that leave their leaves open as OFX 1 writes them are read through the OFX 1 conversion. And
// what QIF records carry besides: their cleared state, a split's check number, category kinds.
#include "lib/Accounting/Import/OFXImportTestSupport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingImportErrors.h"
#include "Accounting/Import/ORVCAccountingOFXParsingOperation.h"
#include "Accounting/Import/ORVCAccountingQIFImporter.h"
#include "Accounting/Import/ORVCAccountingQIFParsingOperation.h"
#include "Accounting/Import/ORVCAccountingTabularDataTransactionImporter.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "BankServices/QIF/ORVCQIFParser.h"
#include "BankServices/Tabular/ORVCBuildTabularDataTransactionsOperation.h"
#include "BankServices/Tabular/ORVCTabularDataDocument.h"

#include <ostream>

// Texts in the failures as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace ofximporttest {
namespace {

// ---- Small files written here ----

struct OFXRow {
    // fitid and name are written whatever they hold, so a null there would give an empty leaf. For
    // the two fields below, null leaves the element out, while an empty string still writes it
    // without a value.
    const char* fitid;
    const char* posted; // null: no DTPOSTED
    const char* amount; // null: no TRNAMT
    const char* name;
};

// The QIF and CSV tests spell out these same three rows by hand, and readableRowsAsImported() and
// the 197.56 total are taken from them. A change here has to be made in all those places.
const QList<OFXRow> kReadableRows{
    {"F1", "20240210", "-12.34", "Caf\u00e9 M\u00fcller"},
    {"F2", "20240212", "250.00", "Salary"},
    {"F3", "20240214", "-40.10", "Grocer"},
};

// The statement body; `closed` writes every leaf's end tag (the XML form), else none (SGML).
QString ofxBody(const QList<OFXRow>& rows, bool closed)
{
    // The three values go into one arg() call, so a value that itself held %1 would be written as
    // it stands. With closed set, CODE gives <CODE>0</CODE>; without it, <CODE>0. Containers are
    // written by hand below and get their end tags in both forms.
    const auto leaf = [closed](const char* name, const QString& value) {
        return QStringLiteral("<%1>%2%3\r\n")
            .arg(QLatin1String(name), value, closed ? QStringLiteral("</%1>").arg(QLatin1String(name)) : QString());
    };
    QString body = QStringLiteral("<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS>\r\n") + leaf("CODE", "0") + leaf("SEVERITY", "INFO")
        + QStringLiteral("</STATUS>\r\n") + leaf("DTSERVER", "20240305") + leaf("LANGUAGE", "ENG")
        + QStringLiteral("</SONRS></SIGNONMSGSRSV1>\r\n<BANKMSGSRSV1><STMTTRNRS>\r\n") + leaf("TRNUID", "1")
        + QStringLiteral("<STATUS>\r\n") + leaf("CODE", "0") + leaf("SEVERITY", "INFO") + QStringLiteral("</STATUS>\r\n<STMTRS>\r\n")
        + leaf("CURDEF", "USD") + QStringLiteral("<BANKACCTFROM>\r\n") + leaf("BANKID", "021000021") + leaf("ACCTID", "000123456789")
        + leaf("ACCTTYPE", "CHECKING") + QStringLiteral("</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n") + leaf("DTSTART", "20240201")
        + leaf("DTEND", "20240305");
    for (const OFXRow& row : rows) {
        body += QStringLiteral("<STMTTRN>\r\n") + leaf("TRNTYPE", "OTHER");
        // The test is on the pointer, not the text: nullptr leaves the line out, while "" writes a
        // leaf with no value. Both cases are wanted, because the import has to report them in the
        // same words.
        if (row.posted)
            body += leaf("DTPOSTED", QString::fromUtf8(row.posted));
        if (row.amount)
            body += leaf("TRNAMT", QString::fromUtf8(row.amount));
        body += leaf("FITID", QString::fromUtf8(row.fitid)) + leaf("NAME", QString::fromUtf8(row.name)) + QStringLiteral("</STMTTRN>\r\n");
    }
    // No ledger balance: a new account's balance is then the sum of what was imported.
    return body + QStringLiteral("</BANKTRANLIST>\r\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n</OFX>\r\n");
}

// encoding decides both the name in the XML declaration and the bytes written. Anything but
// exactly "UTF-8" is written as Latin-1, so only a name whose character set agrees with Latin-1
// for the fixtures' characters may be passed.
QByteArray ofx2File(const QList<OFXRow>& rows, bool closed, const char* encoding = "UTF-8")
{
    const QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n"
                       "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" NEWFILEUID=\"NONE\"?>\r\n")
            .arg(QLatin1String(encoding))
        + ofxBody(rows, closed);
    // The fixtures' characters are the same in Latin-1 and Windows-1252.
    return qstrcmp(encoding, "UTF-8") == 0 ? text.toUtf8() : text.toLatin1();
}

QByteArray ofx1File(const QList<OFXRow>& rows)
{
    // The header's last line is blank, which parts it from the body. Its CHARSET of 1252 has to
    // agree with the bytes returned below: é goes out as the single byte E9. A euro sign would not
    // survive, since Windows-1252 has it and Latin-1 does not.
    const QString text = QStringLiteral("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
                                        "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n")
        + ofxBody(rows, false);
    return text.toLatin1();
}

// What an import into a new account did.
struct FileOutcome {
    // The defaults describe an import that never took place, so a helper that gives up early can
    // return the outcome as it is, with the error alone filled in.
    bool imported = false;
    orv::Error error;
    bool accountMade = false;
    // "FITID or payee | day | amount" of every line item, in register order.
    QStringList rows;
    // Added up by readAccount() from the imported line items rather than asked of the account, so
    // a bad row imported under a made-up amount would show in it.
    orv::Decimal balance;
    ORVCAccountingImportUnreadableTransactions unreadable;
};

// The count is written by reference inside perform() and returned right after, so this relies on
// the block having run by the time perform() returns.
qsizetype accountCount(OFXBook& book)
{
    qsizetype count = 0;
    book.perform([&] { count = book.context->orderedActiveSourceAccounts().size(); });
    return count;
}

// Callers run this inside book.perform(), since it walks the account's objects. A null account is
// a normal result: it means the import made none, and the rows and balance then stay empty.
void readAccount(OFXBook& book, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, FileOutcome& outcome)
{
    outcome.accountMade = account != nullptr;
    if (!account)
        return;
    // The day is taken in UTC and the amount printed with two decimals, so that 250 comes out as
    // 250.00 and the text can be compared with the expected rows character by character.
    for (const auto& lineItem : orderedLineItems(*account)) {
        const auto transaction = lineItem->transaction();
        outcome.rows.append(QStringLiteral("%1 | %2 | %3")
                                .arg(transaction->title(), transaction->date()->toQDateTime().toUTC().date().toString(Qt::ISODate),
                                     QString::number(lineItem->accountAmount().toDouble(), 'f', 2)));
        outcome.balance = outcome.balance + lineItem->accountAmount();
    }
}

// Parses the bytes, imports the first account found in them into the book's own context, then
// reads back what that account holds. The file's own account id is used to find it again.
FileOutcome importOFX(OFXBook& book, const QByteArray& data)
{
    FileOutcome outcome;
    const qsizetype accountsBefore = accountCount(book);
    auto operation = std::make_shared<ORVCAccountingOFXParsingOperation>(data, book.context);
    // The response and the account specs are read straight after this call, so the operation has
    // to be finished when start() returns.
    operation->start();
    // A file that does not parse ends here with the parser's error in the outcome; no import is
    // tried.
    if (!operation->parsedOFXServiceResponse(&outcome.error))
        return outcome;
    const auto specs = operation->accountSpecs();
    if (!specs || specs->isEmpty())
        return outcome;
    // ofxBody() writes a single statement, so the first spec is the whole file.
    const auto spec = specs->first();
    // The unreadable rows are fetched from the importer after the import has run, and the account
    // is read whether or not it succeeded, so that an account left behind by a failed import is
    // seen.
    book.perform([&] {
        outcome.imported = book.ofx->importTransactionsForAccountSpec(spec, true, &outcome.error);
        outcome.unreadable = book.ofx->transactionImporter()->unreadableTransactions();
        readAccount(book, book.context->primaryAccountForId(spec->accountID()), outcome);
    });
    // Looking up the spec's id would miss an account made under another id, so the number of
    // accounts is checked too: one more if the account was found, otherwise unchanged. EXPECT is
    // used because googletest's ASSERT macros need a function that returns void.
    EXPECT_EQ(accountCount(book), accountsBefore + (outcome.accountMade ? 1 : 0));
    return outcome;
}

QStringList readableRowsAsImported()
{
    return {QStringLiteral("Caf\u00e9 M\u00fcller | 2024-02-10 | -12.34"), QStringLiteral("Salary | 2024-02-12 | 250.00"),
            QStringLiteral("Grocer | 2024-02-14 | -40.10")};
}

// ---- OFX ----

TEST(UnreadableOFXRows, OFX2FilesReadWithClosedAndWithOpenLeavesAsTheOFX1FormOfTheSameBody)
{
    struct Case {
        const char* name;
        QByteArray data;
    };
    const QList<Case> cases{
        {"OFX 1, the SGML form", ofx1File(kReadableRows)},
        {"OFX 2 with closed leaves", ofx2File(kReadableRows, true)},
        {"OFX 2 with open leaves", ofx2File(kReadableRows, false)},
        // The accented payee is read by the declaration's character set.
        {"OFX 2 with open leaves in windows-1252", ofx2File(kReadableRows, false, "windows-1252")},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case gets its own book. The files carry the same account number, so in a shared
        // book the second import would meet the account and rows of the first.
        OFXBook book;
        const FileOutcome outcome = importOFX(book, testCase.data);
        EXPECT_TRUE(outcome.imported) << outcome.error.debugDescription().toStdString();
        EXPECT_EQ(outcome.rows, readableRowsAsImported());
        EXPECT_TRUE(outcome.unreadable.isEmpty());
    }
}

TEST(UnreadableOFXRows, AnOFX2FileThatNoConversionMendsIsRefusedWithItsLineInWords)
{
    QByteArray data = ofx2File(kReadableRows, true);
    // Only the end tag is altered, as the start tag has no slash. The list is then closed under a
    // name that was never opened, which open leaves cannot explain.
    data.replace("</BANKTRANLIST>", "</BANKTRANLIS>");
    OFXBook book;
    const FileOutcome outcome = importOFX(book, data);
    EXPECT_FALSE(outcome.imported);
    EXPECT_TRUE(outcome.error.is(orv::NSCocoaErrorDomain, 259)) << outcome.error.debugDescription().toStdString();
    EXPECT_TRUE(outcome.error.localizedDescription().startsWith(QStringLiteral("The file is damaged at line 48: it closes BANKTRANLIS")))
        << outcome.error.debugDescription().toStdString();
    // Stops the test before the next line dereferences a missing underlying error. The XML
    // parser's own error has to be kept beneath the one put in words.
    ASSERT_TRUE(outcome.error.underlyingError());
    EXPECT_EQ(outcome.error.underlyingError()->domain(), QStringLiteral("NSXMLParserErrorDomain"));
    EXPECT_FALSE(outcome.accountMade);
}

TEST(UnreadableOFXRows, RowsWithoutAReadableAmountOrPostedDateAreNamedAndTheRestImported)
{
    struct Case {
        const char* name;
        OFXRow bad;
        const char* description;
    };
    // The expected texts part two situations: a value that is there but does not read is quoted as
    // the file has it, while an empty element and an absent one are both reported as missing.
    // 20241345 has eight digits like a good date, but month 13 and day 45 do not exist.
    const QList<Case> cases{
        {"a currency sign",
         {"B1", "20240215", "$120", "Sign"},
         "Transaction FITID B1: the amount (TRNAMT) \u201C$120\u201D cannot be read."},
        {"two decimal marks",
         {"B2", "20240215", "12,0.5", "Marks"},
         "Transaction FITID B2: the amount (TRNAMT) \u201C12,0.5\u201D cannot be read."},
        {"an empty amount", {"B3", "20240215", "", "Empty"}, "Transaction FITID B3: it has no amount (TRNAMT)."},
        {"no amount", {"B4", "20240215", nullptr, "None"}, "Transaction FITID B4: it has no amount (TRNAMT)."},
        {"no posted date", {"B5", nullptr, "-5.00", "Dateless"}, "Transaction FITID B5: it has no posted date (DTPOSTED)."},
        {"a date that does not read",
         {"B6", "20241345", "-5.00", "Bad day"},
         "Transaction FITID B6: the posted date (DTPOSTED) \u201C20241345\u201D cannot be read."},
    };
    for (const Case& testCase : cases) {
        for (const bool xml : {false, true}) {
            SCOPED_TRACE(std::string(testCase.name) + (xml ? ", OFX 2" : ", OFX 1"));
            QList<OFXRow> rows = kReadableRows;
            // The bad row goes between the first and second readable rows, so the import has to
            // carry on past it to reach Salary and Grocer.
            rows.insert(1, testCase.bad);
            OFXBook book;
            // The OFX 2 form is written with open leaves here, so the row's FITID and its quoted
            // value must also come through the conversion unchanged.
            const FileOutcome outcome = importOFX(book, xml ? ofx2File(rows, false) : ofx1File(rows));
            EXPECT_TRUE(outcome.imported) << outcome.error.debugDescription().toStdString();
            EXPECT_EQ(outcome.rows, readableRowsAsImported()) << "never imported as 0 or dropped without a word";
            // -12.34 + 250.00 - 40.10 = 197.56. Had $120 been taken as 120, the sum would be
            // 317.56.
            EXPECT_EQ(outcome.balance, dec("197.56"));
            // An ASSERT, because first() on the next line must not be called on an empty list.
            ASSERT_EQ(outcome.unreadable.size(), 1);
            EXPECT_EQ(outcome.unreadable.first().description(), QString::fromUtf8(testCase.description));
        }
    }
}

TEST(UnreadableOFXRows, AFileNoneOfWhoseRowsReadsMakesNoAccountAndSaysWhy)
{
    const QList<OFXRow> rows{{"N1", "20240215", "$120", "Sign"}, {"N2", nullptr, "-5.00", "Dateless"}};
    OFXBook book;
    const FileOutcome outcome = importOFX(book, ofx2File(rows, false));
    EXPECT_FALSE(outcome.imported);
    EXPECT_FALSE(outcome.accountMade);
    EXPECT_TRUE(outcome.error.is(ORVCAccountingImportErrorDomain, ORVCAccountingImportNoReadableTransactionsError));
    EXPECT_EQ(outcome.error.localizedDescription(), QStringLiteral("None of the file's transactions could be read."));
    // The suggestion tells of the first unreadable row alone, although two failed. The full list
    // travels with the error and is checked below.
    EXPECT_EQ(outcome.error.localizedRecoverySuggestion(),
              QStringLiteral("Transaction FITID N1: the amount (TRNAMT) \u201C$120\u201D cannot be read."));
    EXPECT_EQ(orvcImportUnreadableTransactionsOfError(outcome.error).size(), 2);
}

// ---- QIF ----

FileOutcome importQIF(OFXBook& book, const char* text)
{
    // The text is parsed first, then imported in a child context, and the account is finally read
    // from the book's own context. "Wallet" ties the steps together: the QIF texts name no
    // account, so the name given to the parser is the one looked up at the end.
    FileOutcome outcome;
    auto parsing = std::make_shared<ORVCAccountingQIFParsingOperation>(QByteArray(text), QStringLiteral("Wallet"), QStringLiteral("USD"));
    // With this setting 02/10/2024 is expected to come out as 2024-02-10, although the same text
    // could also mean 2 October. The fixtures are all written month first.
    parsing->setDateFormatInferenceType(2);
    parsing->setParentContext(book.context);
    parsing->start();
    const ORVCQIFDocumentRef document = parsing->parsedQIFDocument(&outcome.error);
    // Records the failure, and the return below then leaves by hand, since ASSERT cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(document) << outcome.error.debugDescription().toStdString();
    if (!document)
        return outcome;
    auto importer = std::make_shared<ORVCAccountingQIFImporter>();
    // As the import operation makes it: categories the file names are made.
    importer->setCreateCategories(true);
    // Unlike the OFX helper, the import works in a child of the book's context. The account is
    // read from the parent afterwards, so what counts is what the importer has passed up to it.
    const auto child = book.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    child->performBlockAndWait([&] {
        outcome.imported = importer->importQIFDocument(document, parsing->accountSpecs(), child, &outcome.error);
        outcome.unreadable = importer->unreadableTransactions();
    });
    book.perform([&] { readAccount(book, book.context->primaryAccountForName(QStringLiteral("Wallet")), outcome); });
    return outcome;
}

TEST(UnreadableQIFRows, RowsWithoutAReadableAmountOrDateAreNamedByTheirLine)
{
    struct Case {
        const char* name;
        const char* record;
        const char* description;
    };
    // Each record is written without its closing ^, which the test adds. 02/31/2024 has the right
    // form but names a day that February lacks, so matching the pattern alone is not enough to
    // accept it.
    const QList<Case> cases{
        {"an amount that does not read", "D02/15/2024\nTn/a\nPSign\n", "Line 6: the amount (T) \u201Cn/a\u201D cannot be read."},
        {"two decimal marks", "D02/15/2024\nT12,0.5,1\nPMarks\n", "Line 6: the amount (T) \u201C12,0.5,1\u201D cannot be read."},
        {"no amount", "D02/15/2024\nPNone\n", "Line 6: it has no amount (T)."},
        {"no date", "T-5.00\nPDateless\n", "Line 6: it has no date (D)."},
        {"a date that does not read", "D02/31/2024\nT-5.00\nPBad day\n", "Line 6: the date (D) \u201C02/31/2024\u201D cannot be read."},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QByteArray text = QByteArray("!Type:Bank\nD02/10/2024\nT-12.34\nPCaf\xC3\xA9 M\xC3\xBCller\n^\n") + testCase.record
            + "^\nD02/12/2024\nT250.00\nPSalary\n^\nD02/14/2024\nT-40.10\nPGrocer\n^\n";
        OFXBook book;
        const FileOutcome outcome = importQIF(book, text.constData());
        EXPECT_TRUE(outcome.imported) << outcome.error.debugDescription().toStdString();
        EXPECT_EQ(outcome.rows, readableRowsAsImported());
        EXPECT_EQ(outcome.balance, dec("197.56"));
        ASSERT_EQ(outcome.unreadable.size(), 1);
        EXPECT_EQ(outcome.unreadable.first().description(), QString::fromUtf8(testCase.description));
    }
}

TEST(UnreadableQIFRows, AFileNoneOfWhoseRowsReadsMakesNoAccount)
{
    OFXBook book;
    const FileOutcome outcome = importQIF(book, "!Type:Bank\nD02/15/2024\nTabc\nPSign\n^\nT-5.00\nPDateless\n^\n");
    EXPECT_FALSE(outcome.imported);
    EXPECT_FALSE(outcome.accountMade);
    EXPECT_EQ(outcome.error.localizedDescription(), QStringLiteral("None of the file's transactions could be read."));
    EXPECT_EQ(outcome.error.localizedRecoverySuggestion(), QStringLiteral("Line 2: the amount (T) \u201Cabc\u201D cannot be read."));
}

TEST(QIFClearedState, TheCLineSetsTheLineItemsState)
{
    OFXBook book;
    // The first record has no C line and must stay open; c, *, R and X must each count as cleared.
    // The dates rise from record to record, so the register keeps the order of the text.
    const FileOutcome outcome = importQIF(book,
                                          "!Type:Bank\nD02/10/2024\nT-1\nPNone\n^\nD02/11/2024\nT-2\nCc\nPLower c\n^\n"
                                          "D02/12/2024\nT-3\nC*\nPStar\n^\nD02/13/2024\nT-4\nCR\nPReconciled\n^\n"
                                          "D02/14/2024\nT-5\nCX\nPX\n^\n");
    ASSERT_TRUE(outcome.imported) << outcome.error.debugDescription().toStdString();
    book.perform([&] {
        const auto wallet = book.context->primaryAccountForName(QStringLiteral("Wallet"));
        // Inside the lambda a failed ASSERT leaves the block, not the test. That is enough here,
        // as nothing after the block uses the wallet.
        ASSERT_TRUE(wallet);
        QStringList states;
        for (const auto& lineItem : orderedLineItems(*wallet))
            states.append(lineItem->transaction()->title() + (lineItem->cleared() ? QStringLiteral(" cleared") : QStringLiteral(" open")));
        EXPECT_EQ(states,
                  (QStringList{QStringLiteral("None open"), QStringLiteral("Lower c cleared"), QStringLiteral("Star cleared"),
                               QStringLiteral("Reconciled cleared"), QStringLiteral("X cleared")}));
    });
}

TEST(QIFSplitRecords, KeepTheirCheckNumberAsAPlainRecordDoes)
{
    OFXBook book;
    // The splits add up to the record's total, -60 and -40 making -100. The second record is plain
    // and carries the next number, so the two kinds can be compared.
    const FileOutcome outcome = importQIF(
        book, "!Type:Bank\nD02/10/2024\nT-100\nN1042\nPSplit\nSFood\n$-60\nSHome\n$-40\n^\nD02/11/2024\nT-5\nN1043\nPPlain\nLFood\n^\n");
    ASSERT_TRUE(outcome.imported) << outcome.error.debugDescription().toStdString();
    book.perform([&] {
        const auto wallet = book.context->primaryAccountForName(QStringLiteral("Wallet"));
        ASSERT_TRUE(wallet);
        const auto lineItems = orderedLineItems(*wallet);
        ASSERT_EQ(lineItems.size(), 2);
        EXPECT_EQ(lineItems.at(0)->transaction()->checkNumber(), std::optional<qint64>(1042));
        // Three line items: the wallet's own for -100 and one for each of the two splits.
        EXPECT_EQ(lineItems.at(0)->transaction()->orderedLineItems().size(), 3);
        EXPECT_EQ(lineItems.at(1)->transaction()->checkNumber(), std::optional<qint64>(1043));
    });
}

TEST(QIFCategoryKinds, ACategoryListSaysTheKindElseAWithdrawalMakesAnExpenseCategory)
{
    OFXBook book;
    // Refunds is listed with I, so it stays income although its -5 is a withdrawal. The others are
    // not listed and go by the sign: -7 makes Home:Repairs and its parent Home expenses, 9 makes
    // Gifts income, and -20 makes Household an expense through a split line rather than an L line.
    const FileOutcome outcome = importQIF(book,
                                          "!Type:Cat\nNRefunds\nI\n^\n!Type:Bank\nD02/10/2024\nT-5\nLRefunds\n^\n"
                                          "D02/11/2024\nT-7\nLHome:Repairs\n^\nD02/12/2024\nT9\nLGifts\n^\n"
                                          "D02/13/2024\nT-20\nSHousehold\n$-20\n^\n");
    ASSERT_TRUE(outcome.imported) << outcome.error.debugDescription().toStdString();
    book.perform([&] {
        QStringList kinds;
        // Other categories the book may hold are passed over, so the expected list names just
        // those the file brings in.
        for (const auto& category : book.context->orderedActiveCategories())
            if (QStringList{QStringLiteral("Refunds"), QStringLiteral("Home"), QStringLiteral("Home:Repairs"), QStringLiteral("Gifts"),
                            QStringLiteral("Household")}
                    .contains(category->fullName()))
                kinds.append(category->fullName() + (category->expense() ? QStringLiteral(" expense") : QStringLiteral(" income")));
        // Sorted so that the comparison does not hang on the order in which the context returns
        // categories.
        kinds.sort();
        EXPECT_EQ(kinds,
                  (QStringList{QStringLiteral("Gifts income"), QStringLiteral("Home expense"), QStringLiteral("Home:Repairs expense"),
                               QStringLiteral("Household expense"), QStringLiteral("Refunds income")}));
    });
}

// ---- CSV ----

FileOutcome importCSV(OFXBook& book, const ORVCTabularRows& rows)
{
    // The rows are handed over as a ready table, so splitting CSV text into cells plays no part in
    // these tests. The document gathers rows, column codes and built transactions before it is
    // wrapped in the account spec for the importer.
    FileOutcome outcome;
    auto document = std::make_shared<ORVCTabularDataDocument>();
    document->setRows(rows);
    // Codes go by position, so each row must hold its date, payee and amount in this order, as
    // kHeadings does.
    document->setColumnCodes({ORVCTabularColumnDate, ORVCTabularColumnPayee, ORVCTabularColumnAmount});
    auto build = std::make_shared<ORVCBuildTabularDataTransactionsOperation>(document->rows(), document->columnCodes(), 2,
                                                                             document->uniqueIDGenerator());
    build->start();
    // The built transactions have to be put back into the document before the import, because the
    // spec carries the document and not the build operation.
    document->setTabularDataTransactions(build->transactions());
    const auto spec = ORVCAccountingImportAccountSpec::makeWithAccountClass(
        ORVCAccountClassChecking, QStringLiteral("Table"), QStringLiteral("USD"), ORVCAccountingImportObject::wrap(document));
    auto importer = std::make_shared<ORVCAccountingTabularDataTransactionImporter>();
    const auto child = book.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    child->performBlockAndWait([&] {
        outcome.imported = importer->importTabularDataTransactionsForImportAccountSpec(spec, child, &outcome.error);
        outcome.unreadable = importer->unreadableTransactions();
    });
    book.perform([&] { readAccount(book, book.context->primaryAccountForName(QStringLiteral("Table")), outcome); });
    return outcome;
}

// Stands first in each table and counts as row 1 in the messages, although it holds no
// transaction.
const QStringList kHeadings{QStringLiteral("Date"), QStringLiteral("Payee"), QStringLiteral("Amount")};

TEST(UnreadableCSVRows, RowsWithoutAReadableAmountOrDateAreNamedByTheirRow)
{
    struct Case {
        const char* name;
        QStringList row;
        const char* description;
    };
    const QList<Case> cases{
        {"n/a for an amount",
         {QStringLiteral("02/15/2024"), QStringLiteral("Sign"), QStringLiteral("n/a")},
         "Row 3: the amount \u201Cn/a\u201D cannot be read."},
        {"an empty amount", {QStringLiteral("02/15/2024"), QStringLiteral("Empty"), QString()}, "Row 3: it has no amount."},
        {"an empty date", {QString(), QStringLiteral("Dateless"), QStringLiteral("-5.00")}, "Row 3: it has no date."},
        {"a date that does not read",
         {QStringLiteral("someday"), QStringLiteral("Later"), QStringLiteral("-5.00")},
         "Row 3: the date \u201Csomeday\u201D cannot be read."},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The headings are row 1 and the first readable row is row 2, so the row under test is row
        // 3, with two readable rows after it.
        const ORVCTabularRows rows{kHeadings,
                                   {QStringLiteral("02/10/2024"), QStringLiteral("Caf\u00e9 M\u00fcller"), QStringLiteral("-12.34")},
                                   testCase.row,
                                   {QStringLiteral("02/12/2024"), QStringLiteral("Salary"), QStringLiteral("250.00")},
                                   {QStringLiteral("02/14/2024"), QStringLiteral("Grocer"), QStringLiteral("-40.10")}};
        OFXBook book;
        const FileOutcome outcome = importCSV(book, rows);
        EXPECT_TRUE(outcome.imported) << outcome.error.debugDescription().toStdString();
        EXPECT_EQ(outcome.rows, readableRowsAsImported());
        EXPECT_EQ(outcome.balance, dec("197.56"));
        ASSERT_EQ(outcome.unreadable.size(), 1) << "the headings row is no transaction and is not named";
        EXPECT_EQ(outcome.unreadable.first().description(), QString::fromUtf8(testCase.description));
    }
}

TEST(UnreadableCSVRows, AFileNoneOfWhoseRowsReadsMakesNoAccount)
{
    OFXBook book;
    // With the headings as row 1, the only row of data is row 2.
    const FileOutcome outcome = importCSV(book, {kHeadings, {QStringLiteral("02/15/2024"), QStringLiteral("Sign"), QStringLiteral("n/a")}});
    EXPECT_FALSE(outcome.imported);
    EXPECT_FALSE(outcome.accountMade);
    EXPECT_EQ(outcome.error.localizedDescription(), QStringLiteral("None of the file's transactions could be read."));
    EXPECT_EQ(outcome.error.localizedRecoverySuggestion(), QStringLiteral("Row 2: the amount \u201Cn/a\u201D cannot be read."));
}

// ---- The lines of the last screen ----

TEST(UnreadableRowLines, TheFirstTenAreListedThenHowManyMore)
{
    ORVCAccountingImportUnreadableTransactions rows;
    // Thirteen rows are ten to list and three left over. Their place is given in lower case, "row
    // 1", and the finished line starts with a capital.
    for (int index = 1; index <= 13; ++index)
        rows.append({QStringLiteral("row %1").arg(index), QStringLiteral("amount"), QStringLiteral("x")});
    const QStringList lines = orvcImportUnreadableTransactionLines(rows);
    // Ten rows and the closing line make 11. Checked with ASSERT because at(9) below needs that
    // many.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.first(), QStringLiteral("Row 1: the amount \u201Cx\u201D cannot be read."));
    EXPECT_EQ(lines.at(9), QStringLiteral("Row 10: the amount \u201Cx\u201D cannot be read."));
    EXPECT_EQ(lines.last(), QStringLiteral("and 3 more"));
    // Exactly ten rows fill the list with nothing left over, so no closing line such as "and 0
    // more" may follow.
    EXPECT_EQ(orvcImportUnreadableTransactionLines(rows.mid(0, 10)).size(), 10);
}

} // namespace
} // namespace ofximporttest
