// The OFX importer's account specs (of statements and of account-list entries) and the parsing
// of OFX files into specs, on the real bank files of the shared test data.

#include "lib/Accounting/Import/OFXImportTestSupport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Import/ORVCAccountingOFXParsingOperation.h"

namespace ofximporttest {
namespace {

// One row of the table: a statement to describe and the class and name its spec should get. The
// statement is given as a function, so it is built when its row runs, and the label tells in a
// failure message which row it was.
struct StatementSpecCase {
    const char* label;
    std::function<ORVCOFXStatementRef()> statement;
    quint64 accountClass;
    const char* name;
};

TEST(OFXImporterSpecs, AStatementOfAnUnpairedAccountDescribesANewAccount)
{
    // A number longer than four characters adds its last four to the name of the kind, so
    // "123456789" gives "Savings (6789)". A number of four or fewer adds nothing: "6789" gives
    // "Savings" and "55" gives "Checking". A type without a name of its own, here 7, falls back to
    // the checking class and is named by the four characters alone, "1234".
    const QList<StatementSpecCase> table{
        {"savings, 9 digits", [] { return bankStatement(ORVCOFXBankAccountTypeSavings, "123456789"); }, ORVCAccountClassSavings,
         "Savings (6789)"},
        {"savings, 4 digits", [] { return bankStatement(ORVCOFXBankAccountTypeSavings, "6789"); }, ORVCAccountClassSavings, "Savings"},
        {"checking", [] { return bankStatement(ORVCOFXBankAccountTypeChecking, "000012345"); }, ORVCAccountClassChecking,
         "Checking (2345)"},
        {"no type", [] { return bankStatement(ORVCOFXBankAccountTypeNone, "55"); }, ORVCAccountClassChecking, "Checking"},
        {"money market", [] { return bankStatement(ORVCOFXBankAccountTypeMoneyMarket, "987654"); }, ORVCAccountClassMoneyMarket,
         "Money Market (7654)"},
        {"credit line", [] { return bankStatement(ORVCOFXBankAccountTypeCreditLine, "1234"); }, ORVCAccountClassLineOfCredit, "Loan"},
        {"type 7, long number", [] { return bankStatement(7, "99881234"); }, ORVCAccountClassChecking, "1234"},
        {"investment",
         [] {
             auto statement = std::make_shared<ORVCOFXInvestmentStatement>();
             statement->setAccountNumber(QStringLiteral("01234567890"));
             return ORVCOFXStatementRef(statement);
         },
         ORVCAccountClassInvestment, "Investments (7890)"},
        {"credit card",
         [] {
             auto statement = std::make_shared<ORVCOFXCreditCardStatement>();
             statement->setAccountNumber(QStringLiteral("4111"));
             return ORVCOFXStatementRef(statement);
         },
         ORVCAccountClassCreditCard, "Credit Card"},
    };
    OFXBook book;
    for (const StatementSpecCase& row : table) {
        const ORVCOFXStatementRef statement = row.statement();
        // bankStatement sets USD by default, so finding CAD in the spec shows that the currency
        // was taken from the statement.
        statement->setCurrencyCode(QStringLiteral("CAD"));
        book.perform([&] {
            const auto spec = ORVCAccountingOFXImporter::importAccountSpecForOFXStatement(statement, *book.context);
            // ASSERT leaves only this lambda, so the loop still goes on to the next row.
            ASSERT_TRUE(spec) << row.label;
            EXPECT_EQ(spec->accountClass(), row.accountClass) << row.label;
            EXPECT_EQ(spec->accountName(), QString::fromUtf8(row.name)) << row.label;
            EXPECT_EQ(spec->accountCurrencyCode(), QStringLiteral("CAD")) << row.label;
            // The book holds no pairing, so the spec names no existing account.
            EXPECT_TRUE(spec->accountID().isEmpty()) << row.label;
            // Shared pointers compare by address: the spec hands back the very statement it was
            // made from, not an equal one.
            EXPECT_EQ(ORVCAccountingOFXImporter::statementOfObject(spec->importAccountData()), statement) << row.label;
        });
    }
}

TEST(OFXImporterSpecs, AStatementOfAPairedAccountIsBoundToItWhateverItsName)
{
    OFXBook book;
    const auto account = book.primary(ORVCAccountClassChecking, "Household");
    const auto other = book.primary(ORVCAccountClassSavings, "Rainy day");
    book.perform([&] {
        // Same number, another kind of bank account: not this pairing.
        ASSERT_TRUE(book.imports().insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
            other->uniqueId(), 1, QStringLiteral("123456789"), QStringLiteral("021000021"), 2, QString(), QString(), QString(),
            QStringLiteral("src"), QString()));
        // Both pairings have the same number and routing number and differ in the kind, 2 above
        // and 1 here. The one that must not match is inserted first, so a lookup that ignored the
        // kind would have two candidates.
        ASSERT_TRUE(book.imports().insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
            account->uniqueId(), 1, QStringLiteral("123456789"), QStringLiteral("021000021"), 1, QString(), QString(), QString(),
            QStringLiteral("src"), QString()));
        const auto statement = bankStatement(ORVCOFXBankAccountTypeChecking, "123456789");
        const auto spec = ORVCAccountingOFXImporter::importAccountSpecForOFXStatement(statement, *book.context);
        ASSERT_TRUE(spec);
        EXPECT_EQ(spec->accountID(), account->uniqueId());
        // The account's own name wins. Without the pairing this statement would be named "Checking
        // (6789)", as in the table of the test before.
        EXPECT_EQ(spec->accountName(), QStringLiteral("Household"));
        // The pairing already exists in the book, so the spec carries no transient one.
        EXPECT_FALSE(spec->transientImportPairing());
        EXPECT_EQ(ORVCAccountingOFXImporter::statementOfObject(spec->importAccountData()), statement);
    });
}

TEST(OFXImporterSpecs, AnAccountListEntryKeepsItsOwnNameAndGetsItsClass)
{
    struct AccountCase {
        ORVCOFXAccountRef account;
        quint64 accountClass;
    };
    // Kept in a variable because the same entry is described twice, unpaired in the table and
    // paired at the end.
    auto investment =
        std::make_shared<ORVCOFXInvestmentAccount>(QStringLiteral("Brokerage 7"), ORVCOFXServiceStatusActive, QStringLiteral("USD"), 1, 1,
                                                   QStringLiteral("01234567890"), QStringLiteral("broker.example"));
    auto card = std::make_shared<ORVCOFXCreditCardAccount>(QStringLiteral("Visa Gold"), ORVCOFXServiceStatusActive, QStringLiteral("USD"),
                                                           QStringLiteral("4111111111111111"), QString());
    // Unlike a statement, an entry brings a name, and no digits are added to it: "My savings"
    // stays as it is although its number has nine digits. The unknown type 9 falls back to the
    // checking class, like type 7 among the statements, but keeps the name "Odd".
    const QList<AccountCase> table{
        {bankAccount(ORVCOFXBankAccountTypeChecking, "123456789", "Everyday Checking"), ORVCAccountClassChecking},
        {bankAccount(ORVCOFXBankAccountTypeSavings, "123456789", "My savings"), ORVCAccountClassSavings},
        {bankAccount(ORVCOFXBankAccountTypeMoneyMarket, "1", "MM"), ORVCAccountClassMoneyMarket},
        {bankAccount(ORVCOFXBankAccountTypeCreditLine, "1", "Line"), ORVCAccountClassLineOfCredit},
        {bankAccount(9, "1", "Odd"), ORVCAccountClassChecking},
        {investment, ORVCAccountClassInvestment},
        {card, ORVCAccountClassCreditCard},
    };
    OFXBook book;
    for (const AccountCase& row : table) {
        book.perform([&] {
            const auto spec = ORVCAccountingOFXImporter::importAccountSpecForOFXAccount(row.account, *book.context);
            ASSERT_TRUE(spec);
            EXPECT_EQ(spec->accountClass(), row.accountClass) << row.account->accountName().toStdString();
            EXPECT_EQ(spec->accountName(), row.account->accountName());
            EXPECT_EQ(ORVCAccountingOFXImporter::accountOfObject(spec->importAccountData()), row.account);
        });
    }

    // Paired: bound to the account.
    const auto paired = book.primary(ORVCAccountClassInvestment, "Retirement");
    // The pairing must come after the loop, since the loop expects this same investment entry to
    // be called "Brokerage 7". The pairing has the entry's number and broker and no bank account
    // kind; once it exists the name becomes "Retirement".
    book.perform([&] {
        ASSERT_TRUE(book.imports().insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
            paired->uniqueId(), 3, QStringLiteral("01234567890"), QString(), std::nullopt, QString(), QString(),
            QStringLiteral("broker.example"), QStringLiteral("src"), QString()));
        const auto spec = ORVCAccountingOFXImporter::importAccountSpecForOFXAccount(investment, *book.context);
        ASSERT_TRUE(spec);
        EXPECT_EQ(spec->accountID(), paired->uniqueId());
        EXPECT_EQ(spec->accountName(), QStringLiteral("Retirement"));
    });
}

TEST(OFXImporterSpecs, HandlesGiveTheirObjectsBackWhicheverClassWrappedThem)
{
    auto bank = std::make_shared<ORVCOFXBankStatement>();
    // A handle may come from the general wrap, which is given the concrete class here, or from the
    // importer's own function. Unwrapping has to give the same object for both.
    EXPECT_EQ(ORVCAccountingOFXImporter::statementOfObject(ORVCAccountingImportObject::wrap(bank)), bank);
    EXPECT_EQ(ORVCAccountingOFXImporter::statementOfObject(ORVCAccountingOFXImporter::objectForStatement(bank)), bank);
    auto card = std::make_shared<ORVCOFXCreditCardAccount>();
    EXPECT_EQ(ORVCAccountingOFXImporter::accountOfObject(ORVCAccountingImportObject::wrap(card)), card);
    // Asking a handle for the wrong sort of object gives null, not a badly cast pointer: a
    // statement is no account, and a card account is no statement.
    EXPECT_FALSE(ORVCAccountingOFXImporter::accountOfObject(ORVCAccountingImportObject::wrap(bank)));
    EXPECT_FALSE(ORVCAccountingOFXImporter::statementOfObject(ORVCAccountingImportObject::wrap(card)));
    // The concrete class is wrapped here too, an investment transaction, and comes back through
    // the function that serves transactions in general.
    auto transaction = std::make_shared<ORVCOFXInvestmentTransaction>();
    EXPECT_EQ(ORVCAccountingOFXImporter::transactionOfObject(ORVCAccountingImportObject::wrap(transaction)), transaction);
}

// ---- Parsing files ----

struct ParsedFile {
    // Null when the data could not be parsed; the error below then tells why.
    ORVCOFXServiceResponseRef response;
    // Has no value both after a failed parse and after an answer without statements, so look at
    // the response to tell the two apart.
    std::optional<QList<ORVCAccountingImportAccountSpecRef>> specs;
    orv::Error error;
};

// Runs one parsing operation from start to end and collects what it leaves behind. The results are
// read straight after start, with no waiting, so this relies on start returning only when the work
// is done.
ParsedFile parseWithOperation(OFXBook& book, const QByteArray& data)
{
    auto operation = std::make_shared<ORVCAccountingOFXParsingOperation>(data, book.context);
    EXPECT_FALSE(operation->accountSpecs()) << "none before the run";
    operation->start();
    ParsedFile parsed;
    parsed.response = operation->parsedOFXServiceResponse(&parsed.error);
    parsed.specs = operation->accountSpecs();
    return parsed;
}

TEST(OFXParsingOperation, ACheckingFileGivesOneSpecNamedByTheLastFourCharacters)
{
    OFXBook book;
    const ParsedFile parsed = parseWithOperation(book, ofxTestFile("checking.ofx"));
    ASSERT_TRUE(parsed.response) << parsed.error.debugDescription().toStdString();
    ASSERT_TRUE(parsed.specs);
    ASSERT_EQ(parsed.specs->size(), 1);
    const auto& spec = parsed.specs->first();
    // The last four characters are taken as they stand, so a "~" in the account number counts as
    // one of them.
    EXPECT_EQ(spec->accountName(), QStringLiteral("Checking (87~7)"));
    EXPECT_EQ(spec->accountClass(), quint64(ORVCAccountClassChecking));
    EXPECT_EQ(spec->accountCurrencyCode(), QStringLiteral("USD"));
    const auto statement = ORVCAccountingOFXImporter::statementOfObject(spec->importAccountData());
    ASSERT_TRUE(statement);
    // The spec refers to the statement inside the parsed response, not to a copy, so both lead to
    // the same transactions.
    EXPECT_EQ(statement, parsed.response->statementTransactionResponses().first()->statement());
    EXPECT_EQ(statement->transactions().size(), 3);
}

TEST(OFXParsingOperation, OneSpecPerStatementInTheFilesOrder)
{
    OFXBook book;
    const ParsedFile parsed = parseWithOperation(book, ofxTestFile("multiple_accounts.ofx"));
    ASSERT_TRUE(parsed.response) << parsed.error.debugDescription().toStdString();
    ASSERT_TRUE(parsed.specs);
    // An ASSERT because at(0) and at(1) below need both entries to be there; in the test body
    // itself it ends the test.
    ASSERT_EQ(parsed.specs->size(), 2);
    EXPECT_EQ(parsed.specs->at(0)->accountName(), QStringLiteral("Checking"));
    EXPECT_EQ(parsed.specs->at(0)->accountClass(), quint64(ORVCAccountClassChecking));
    EXPECT_EQ(parsed.specs->at(1)->accountName(), QStringLiteral("Savings"));
    EXPECT_EQ(parsed.specs->at(1)->accountClass(), quint64(ORVCAccountClassSavings));
}

TEST(OFXParsingOperation, AnAnswerWithoutStatementResponsesGivesNoSpecs)
{
    OFXBook book;
    const ParsedFile parsed = parseWithOperation(book, ofxTestFile("signon_fail.ofx"));
    ASSERT_TRUE(parsed.response) << parsed.error.debugDescription().toStdString();
    // A refused sign-on is still a readable answer: the response exists and the refusal shows only
    // in its status, not as a parse error.
    EXPECT_EQ(parsed.response->signonStatus().code, 15500);
    // No value at all, as opposed to a list with nothing in it.
    EXPECT_FALSE(parsed.specs);
}

TEST(OFXParsingOperation, AGarbledFileGivesTheReadersErrorAndNoSpecs)
{
    OFXBook book;
    QByteArray garbled = ofxTestFile("checking.ofx");
    // Puts a wrong closing tag in place of the statement's own, so the elements no longer nest.
    // The second input of the loop has no OFX structure to begin with.
    garbled.replace("</STMTRS>", "</BANKTRANLIST>");
    for (const QByteArray& data : {garbled, QByteArray("this is no OFX file at all")}) {
        const ParsedFile parsed = parseWithOperation(book, data);
        EXPECT_FALSE(parsed.response);
        EXPECT_FALSE(parsed.error.domain().isEmpty());
        // Repeats the reader's two steps by hand to learn which error to expect, so the test
        // spells out no codes of its own.
        orv::Error direct;
        const auto standardized = ORVCOFXServiceResponse::standardizeOFXResponse(data, &direct);
        // Input may fail in the first step or only in the second. The XML step runs just when the
        // first gave a result, and whichever step fails leaves its error in direct.
        if (standardized) {
            EXPECT_FALSE(ORVCOFXServiceResponse::standardOFXParser().processXML(*standardized, &direct));
        }
        // A body the reader cannot read is told in words, the reader's own error beneath them.
        const orv::Error reader = parsed.error.underlyingError().value_or(parsed.error);
        // When the operation's error has no underlying one, it is itself compared with the direct
        // error, so this check holds for a wrapped error and for a bare one.
        EXPECT_EQ(reader.domain(), direct.domain());
        EXPECT_EQ(reader.code(), direct.code());
        // Whatever lies beneath, the outer error is in the Cocoa domain for both inputs.
        EXPECT_EQ(parsed.error.domain(), orv::NSCocoaErrorDomain);
        EXPECT_FALSE(parsed.specs);
    }
}

} // namespace
} // namespace ofximporttest
