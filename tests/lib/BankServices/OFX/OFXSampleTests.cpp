// The reader over the real bank files: one row per file, naming the quirk it covers.

#include "BankServices/OFX/ORVCOFXResponseNormaliser.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "OFXTestSupport.h"

#include <optional>

namespace {

using ofxtest::dec;
using ofxtest::utc;

// Reads sample bank files through the answer reader and compares the results with values written
// down by hand. One table-driven test checks the outline of each file: its form, sign-on status,
// number of statements, and the account, balances and transaction count of the first statement.
// The tests after it open single files and go into fields the table has no column for. They fetch
// objects through two helpers that return null when something is missing, so a result has to be
// asserted before it is used. Objects are owned by the parsed response or statement, which must
// stay alive while raw pointers into it are in use.
struct OFXSampleCase {
    const char* file;
    const char* quirk;
    // The number documentVersion gives: 1 for a file with the plain OFX header, 2 for the XML
    // form.
    int form;
    qint64 signonCode;
    const char* severity;
    // With 0 here the test stops after the sign-on and the columns that follow are not looked at.
    int statements;
    qint32 kind; // of the first statement
    const char* accountNumber; // of the first statement; null when absent
    const char* currency; // null when absent
    const char* endDate; // null when absent
    const char* ledgerOrCash; // ledger balance (bank, card) or cash balance (investment); null when absent
    const char* available; // available balance of a bank statement; null when absent
    // Counts the transactions of the first statement only, bank and investment entries together.
    int transactions;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// the struct. Without it a failing row would be shown as raw bytes instead of its file and quirk.
void PrintTo(const OFXSampleCase& sample, std::ostream* out)
{
    *out << sample.file << " (" << sample.quirk << ")";
}

// Gives one column of the table a single meaning across the three kinds of statement, which name
// their balance differently. A null statement fails all three casts and ends at nullopt, as would
// a kind not listed here, so a row that expects a balance fails instead of passing by chance.
std::optional<orv::Decimal> ofxSampleBalance(const ORVCOFXStatementRef& statement)
{
    if (auto* bank = dynamic_cast<ORVCOFXBankStatement*>(statement.get()))
        return bank->ledgerBalance();
    if (auto* card = dynamic_cast<ORVCOFXCreditCardStatement*>(statement.get()))
        return card->ledgerBalance();
    if (auto* investment = dynamic_cast<ORVCOFXInvestmentStatement*>(statement.get()))
        return investment->cashBalance();
    return std::nullopt;
}

class OFXSampleTest : public ::testing::TestWithParam<OFXSampleCase> {};

TEST_P(OFXSampleTest, ReadsAsTheBankWroteIt)
{
    const OFXSampleCase& sample = GetParam();
    const QByteArray data = ofxtest::readSample(QString::fromLatin1(sample.file));
    // The form is told from the raw bytes, before anything is parsed, so a wrong guess shows up
    // here and not as a puzzling parse failure.
    EXPECT_EQ(ORVCOFXResponseNormaliser::documentVersion(data), sample.form);
    const ORVCOFXServiceResponseRef response = ofxtest::parse(data);
    ASSERT_TRUE(response);
    // A refused sign-on is a normal answer: the signon_fail.ofx row expects a parsed response with
    // code 15500 and severity ERROR, not a failed read.
    EXPECT_EQ(response->signonStatus().code, std::optional<qint64>(sample.signonCode));
    EXPECT_EQ(response->signonStatus().severity, QString::fromLatin1(sample.severity));
    ASSERT_EQ(response->statementTransactionResponses().size(), sample.statements);
    // An account list or a refused sign-on carries no statement, and first() below must not be
    // called on an empty list.
    if (sample.statements == 0)
        return;
    const ORVCOFXStatementRef statement = response->statementTransactionResponses().first()->statement();
    ASSERT_TRUE(statement);
    EXPECT_EQ(statement->accountKind(), sample.kind);
    EXPECT_EQ(statement->accountNumber(), sample.accountNumber ? QString::fromLatin1(sample.accountNumber) : QString());
    EXPECT_EQ(statement->currencyCode(), sample.currency ? QString::fromLatin1(sample.currency) : QString());
    // Needed beside the comparison above, because Qt treats a null QString and an empty one as
    // equal. Only isNull() shows that a missing currency was left absent and not stored as empty
    // text.
    EXPECT_TRUE(statement->currencyCode().isNull() == !sample.currency);
    // Both sides are optionals, so a date that is missing where one is expected fails, and so does
    // a date where none is expected.
    EXPECT_EQ(statement->endDate(), sample.endDate ? std::optional<orv::Date>(utc(sample.endDate)) : std::nullopt);
    EXPECT_EQ(ofxSampleBalance(statement), sample.ledgerOrCash ? std::optional<orv::Decimal>(dec(sample.ledgerOrCash)) : std::nullopt);
    // Only bank statements are asked for an available balance; in a row for another kind the
    // column has no effect.
    if (auto* bank = dynamic_cast<ORVCOFXBankStatement*>(statement.get())) {
        EXPECT_EQ(bank->availableBalance(), sample.available ? std::optional<orv::Decimal>(dec(sample.available)) : std::nullopt);
    }
    EXPECT_EQ(statement->transactions().size(), sample.transactions);
}

// Each row covers a quirk of its file, so a row should not be dropped because another one looks
// alike. The kind is 1 for the bank statements and 3 for the investment ones; rows without a
// statement carry 0, which is never compared. For multiple_accounts.ofx the columns describe the
// first of its two statements, and a test further down checks the second.
INSTANTIATE_TEST_SUITE_P(RealFiles, OFXSampleTest,
                         ::testing::Values(OFXSampleCase{"checking.ofx", "check 319", 1, 0, "INFO", 1, 1, "1452687~7", "USD",
                                                         "2013-05-25T06:00:00.000Z", "100.99", "75.99", 3},
                                           OFXSampleCase{"bank_medium.ofx", "many leaves on one line", 1, 0, "INFO", 1, 1,
                                                         "12300 000012345678", "CAD", "2009-05-23T12:20:17.000Z", "382.34", "682.34", 3},
                                           OFXSampleCase{"ofx-v102-empty-tags.ofx", "leading blank lines, empty leaves absent", 1, 0,
                                                         "INFO", 1, 1, "12345678", nullptr, "2018-08-04T12:00:00.000Z", nullptr, nullptr,
                                                         1},
                                           OFXSampleCase{"suncorp.ofx", "2.x, CDATA", 2, 0, "INFO", 1, 1, "123456789", "AUD",
                                                         "2013-12-15T12:00:00.000Z", "1234.12", "1234.12", 1},
                                           OFXSampleCase{"multiple_accounts.ofx", "two statements, no transaction list", 2, 0, "INFO", 2, 1,
                                                         "9100", "USD", nullptr, "111", nullptr, 0},
                                           OFXSampleCase{"account_listing_aggregation.ofx", "account list, CRLF", 1, 0, "INFO", 0, 0,
                                                         nullptr, nullptr, nullptr, nullptr, nullptr, 0},
                                           OFXSampleCase{"signon_fail.ofx", "sign-on refused", 1, 15500, "ERROR", 0, 0, nullptr, nullptr,
                                                         nullptr, nullptr, nullptr, 0},
                                           OFXSampleCase{"investment_medium.ofx", "no blank line after the header, INVBANKTRAN", 1, 0,
                                                         "INFO", 1, 3, "ABC123", "CAD", "2009-12-16T01:20:00.000Z", "1.00", nullptr, 3},
                                           OFXSampleCase{"fidelity.ofx", "signed zero-padded numbers, securities", 1, 0, "INFO", 1, 3,
                                                         "01234567890", "USD", "2012-09-08T23:08:49.555Z", "18073.98", nullptr, 17},
                                           OFXSampleCase{"td_ameritrade.ofx", "positions of stock and debt", 1, 0, "INFO", 1, 3,
                                                         "121212121", "USD", "2017-12-03T00:00:00.000Z", "0", nullptr, 0}));

// Returns null both when the file does not parse and when it has too few statements. The index
// counts from zero, so index 1 needs at least two statements, which is why the size is compared
// with <=.
ORVCOFXStatementRef ofxSampleStatement(const char* file, int index = 0)
{
    const ORVCOFXServiceResponseRef response = ofxtest::parse(ofxtest::readSample(QString::fromLatin1(file)));
    if (!response || response->statementTransactionResponses().size() <= index)
        return nullptr;
    return response->statementTransactionResponses().at(index)->statement();
}

// Null can mean no statement, an index past the end or a transaction of another class, so
// asserting the result also checks the class. That matters for investment statements, whose list
// mixes investment entries with plain bank ones.
template <typename T>
std::shared_ptr<T> ofxSampleTransaction(const ORVCOFXStatementRef& statement, int index)
{
    if (!statement || statement->transactions().size() <= index)
        return nullptr;
    return std::dynamic_pointer_cast<T>(statement->transactions().at(index));
}

TEST(OFXSampleFileTest, CheckingReadsEveryFieldOfItsCheck)
{
    const ORVCOFXStatementRef statement = ofxSampleStatement("checking.ofx");
    // Index 2 is the last of the three transactions the table counts in this file.
    const auto check = ofxSampleTransaction<ORVCOFXBankTransaction>(statement, 2);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->type(), ORVCOFXBankTransactionTypeCheck);
    EXPECT_EQ(check->checkNumber(), 319);
    // Identifiers are text: the leading zeros have to survive.
    EXPECT_EQ(check->identifier(), QStringLiteral("0000488"));
    EXPECT_EQ(check->transactionAmount(), dec("-25.00"));
    EXPECT_EQ(check->transactionDate(), utc("2011-04-07T12:00:00.000Z"));
    EXPECT_EQ(check->payee(), QStringLiteral("RETURNED CHECK FEE, CHECK # 319"));
    EXPECT_EQ(check->detail(), QStringLiteral("RETURNED CHECK FEE, CHECK # 319 FOR $45.33 ON 04/07/11"));
    // The entry names no currency of its own. The reader leaves that null here and does not fill
    // in the statement's USD.
    EXPECT_TRUE(check->transactionCurrency().isNull());
    EXPECT_FALSE(check->pending());
    const auto* bank = dynamic_cast<ORVCOFXBankStatement*>(statement.get());
    // Checks the cast and the account details together, since the lines below go through both
    // pointers.
    ASSERT_TRUE(bank && bank->bankAccountInfo());
    EXPECT_EQ(bank->bankAccountInfo()->accountType(), ORVCOFXBankAccountTypeChecking);
    EXPECT_EQ(bank->bankAccountInfo()->routingNumber(), QStringLiteral("5472369148"));
}

TEST(OFXSampleFileTest, ManyLeavesOnOneLineKeepTheirApostrophesAndZones)
{
    const ORVCOFXStatementRef statement = ofxSampleStatement("bank_medium.ofx");
    const auto first = ofxSampleTransaction<ORVCOFXBankTransaction>(statement, 0);
    ASSERT_TRUE(first);
    // The apostrophe and the "#" are plain data in a leaf and must neither end the value nor be
    // altered.
    EXPECT_EQ(first->payee(), QStringLiteral("MCDONALD'S #112"));
    EXPECT_EQ(first->detail(), QStringLiteral("POS MERCHANDISE;MCDONALD'S #112"));
    EXPECT_EQ(first->type(), ORVCOFXBankTransactionTypePointOfSale);
    EXPECT_EQ(first->transactionDate(), utc("2009-04-01T17:20:17.000Z"));
    const auto check = ofxSampleTransaction<ORVCOFXBankTransaction>(statement, 1);
    ASSERT_TRUE(check);
    // A check entry without a number gives 0, and that is no error.
    EXPECT_EQ(check->checkNumber(), 0);
    EXPECT_EQ(check->payee(), QStringLiteral("Joe's Bald Hairstyles"));
}

TEST(OFXSampleFileTest, EmptyLeavesAreAbsentNeverEmptyOrZero)
{
    // Parsed directly and not through the helper, because the server date belongs to the response
    // and not to the statement.
    const ORVCOFXServiceResponseRef response = ofxtest::parse(ofxtest::readSample(QStringLiteral("ofx-v102-empty-tags.ofx")));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->serverDate(), utc("2018-08-04T09:39:14.014Z"));
    const ORVCOFXStatementRef statement = response->statementTransactionResponses().first()->statement();
    const auto* bank = dynamic_cast<ORVCOFXBankStatement*>(statement.get());
    ASSERT_TRUE(bank);
    // isNull() is the stricter question: a QString holding empty text is empty but not null, so
    // isEmpty() would let an empty value pass for an absent one.
    EXPECT_TRUE(bank->bankAccountInfo()->branchId().isNull());
    EXPECT_EQ(bank->bankAccountInfo()->accountType(), ORVCOFXBankAccountTypeNone);
    const auto transaction = ofxSampleTransaction<ORVCOFXBankTransaction>(statement, 0);
    ASSERT_TRUE(transaction);
    EXPECT_TRUE(transaction->identifier().isNull());
    EXPECT_TRUE(transaction->payee().isNull());
    // The check number is expected as 0, unlike the identifier and the payee above, which are
    // expected as null.
    EXPECT_EQ(transaction->checkNumber(), 0);
    // The file spells the type with only its first letter in capitals, so the type has to be
    // recognised whatever its case.
    EXPECT_EQ(transaction->type(), ORVCOFXBankTransactionTypeCredit); // "Credit"
    // The currency comes from the transaction itself; the table expects none for this file's
    // statement.
    EXPECT_EQ(transaction->transactionCurrency(), QStringLiteral("AUD"));
    EXPECT_EQ(transaction->transactionAmount(), dec("12.34"));
    EXPECT_EQ(transaction->detail(), QStringLiteral("CBA:Transfer"));
}

TEST(OFXSampleFileTest, XMLFormReadsCDATAAndAZeroCheckNumber)
{
    const ORVCOFXStatementRef statement = ofxSampleStatement("suncorp.ofx");
    const auto transaction = ofxSampleTransaction<ORVCOFXBankTransaction>(statement, 0);
    ASSERT_TRUE(transaction);
    EXPECT_EQ(transaction->payee(), QStringLiteral("EFTPOS WDL HANDYWAY ALDI STORE"));
    // The run of three spaces inside the text has to stay: text from the file is not collapsed to
    // single spaces.
    EXPECT_EQ(transaction->detail(), QStringLiteral("EFTPOS WDL HANDYWAY ALDI STORE   GEELONG WEST VICAU"));
    EXPECT_EQ(transaction->checkNumber(), 0);
    EXPECT_EQ(transaction->transactionDate(), utc("2013-12-15T12:00:00.000Z"));
}

TEST(OFXSampleFileTest, TwoStatementsComeInDocumentOrder)
{
    const ORVCOFXServiceResponseRef response = ofxtest::parse(ofxtest::readSample(QStringLiteral("multiple_accounts.ofx")));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->serverDate(), utc("2012-06-04T03:31:35.547Z"));
    EXPECT_EQ(response->signonStatus().message, QStringLiteral("The operation succeeded."));
    EXPECT_EQ(response->institutionOrg(), QStringLiteral("blah"));
    EXPECT_EQ(response->institutionId(), QStringLiteral("1000"));
    // A reference into the response, so the response has to outlive it.
    const auto& answers = response->statementTransactionResponses();
    ASSERT_EQ(answers.size(), 2);
    // The two transaction identifiers fix the order: the answer with 1001 stands first in the file
    // and has to come first in the list.
    EXPECT_EQ(answers[0]->transactionId(), QStringLiteral("1001"));
    EXPECT_EQ(answers[1]->transactionId(), QStringLiteral("1002"));
    // A statement answered without trouble has a null error; callers can test for that without
    // looking at status codes.
    EXPECT_TRUE(answers[1]->transactionError().isNull());
    // The raw pointer is only borrowed. The statement belongs to the response, which lives to the
    // end of the test.
    const auto* savings = dynamic_cast<ORVCOFXBankStatement*>(answers[1]->statement().get());
    ASSERT_TRUE(savings);
    EXPECT_EQ(savings->accountNumber(), QStringLiteral("9200"));
    EXPECT_EQ(savings->bankAccountInfo()->accountType(), ORVCOFXBankAccountTypeSavings);
    EXPECT_EQ(savings->ledgerBalance(), dec("222"));
}

TEST(OFXSampleFileTest, AccountListGivesFourAccounts)
{
    const ORVCOFXServiceResponseRef response = ofxtest::parse(ofxtest::readSample(QStringLiteral("account_listing_aggregation.ofx")));
    ASSERT_TRUE(response);
    const auto& accounts = response->accounts();
    ASSERT_EQ(accounts.size(), 4);
    const char* const names[] = {"USAA SAVINGS", "FOUR STAR CHECKING", "LINE OF CREDIT", "MY CREDIT CARD"};
    const char* const numbers[] = {"0000000001", "0000000002", "00000000000003", "4111111111111111"};
    // Holds three entries for four accounts: the last account is a credit card and has no bank
    // account type. The "i < 3" below keeps the index inside this array.
    const qint32 types[] = {ORVCOFXBankAccountTypeSavings, ORVCOFXBankAccountTypeChecking, ORVCOFXBankAccountTypeCreditLine};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(accounts[i]->accountName(), QString::fromLatin1(names[i]));
        EXPECT_EQ(accounts[i]->accountNumber(), QString::fromLatin1(numbers[i]));
        EXPECT_EQ(accounts[i]->status(), ORVCOFXServiceStatusActive);
        if (i < 3) {
            // The class is part of what is tested: the first three accounts have to be bank
            // accounts, or the cast gives null and the test stops.
            const auto* bank = dynamic_cast<ORVCOFXBankAccount*>(accounts[i].get());
            ASSERT_TRUE(bank) << i;
            EXPECT_EQ(bank->accountType(), types[i]);
            EXPECT_EQ(bank->routingNumber(), QStringLiteral("314074269"));
            // No bill payment status is expected for these accounts, although the accounts
            // themselves are active.
            EXPECT_EQ(bank->billPayStatus(), ORVCOFXServiceStatusNone);
        }
    }
    EXPECT_EQ(accounts[3]->accountKind(), ORVCOFXAccountKindCreditCard);
}

TEST(OFXSampleFileTest, RefusedSignOnIsDataWithItsMessage)
{
    const ORVCOFXServiceResponseRef response = ofxtest::parse(ofxtest::readSample(QStringLiteral("signon_fail.ofx")));
    ASSERT_TRUE(response);
    const ORVCOFXStatus& status = response->signonStatus();
    EXPECT_EQ(status.message,
              QStringLiteral("Your request could not be processed because you supplied an invalid identification code or "
                             "your password was incorrect"));
    // The status is plain data until it is asked for an error. The code that shows a refusal gets
    // the bank's own sentence as the description, which the next checks compare with the status
    // message.
    const orv::Error error = status.error();
    // Recognises the refusal by kind, so a caller can ask for new credentials without comparing
    // the text.
    EXPECT_TRUE(orvcIsOFXSignonInvalidError(error));
    EXPECT_EQ(error.localizedDescription(), status.message);
    EXPECT_EQ(response->serverDate(), utc("2013-03-26T04:12:09.350Z"));
    EXPECT_EQ(response->institutionOrg(), QStringLiteral("AMEX"));
}

TEST(OFXSampleFileTest, InvestmentBankTransactionsKeepTheirOwnCurrency)
{
    const ORVCOFXServiceResponseRef response = ofxtest::parse(ofxtest::readSample(QStringLiteral("investment_medium.ofx")));
    ASSERT_TRUE(response);
    EXPECT_EQ(response->serverDate(), utc("2009-12-17T16:24:16.000Z")); // "[-:EST]" names no offset
    const ORVCOFXStatementRef statement = response->statementTransactionResponses().first()->statement();
    const auto first = ofxSampleTransaction<ORVCOFXBankTransaction>(statement, 0);
    ASSERT_TRUE(first);
    // The table expects CAD for this file's statement, so the currency here has to come from the
    // entry. Falling back on the statement's would give the amount in the wrong money.
    EXPECT_EQ(first->transactionCurrency(), QStringLiteral("USD"));
    EXPECT_EQ(first->transactionAmount(), dec("-3.65"));
    // The identifier holds dots, letters and digits that look like a date; it is kept whole and
    // not interpreted.
    EXPECT_EQ(first->identifier(), QStringLiteral("20091215.U489357.e.USD.1510480481"));
    EXPECT_EQ(first->transactionDate(), utc("2009-12-16T00:20:00.000Z"));
    const auto* investment = dynamic_cast<ORVCOFXInvestmentStatement*>(statement.get());
    ASSERT_TRUE(investment);
    EXPECT_EQ(investment->brokerId(), QStringLiteral("404"));
}

TEST(OFXSampleFileTest, BrokerageTradesJoinTheirSecurities)
{
    const ORVCOFXServiceResponseRef response = ofxtest::parse(ofxtest::readSample(QStringLiteral("fidelity.ofx")));
    ASSERT_TRUE(response);
    // One more than the positions checked at the end of this test: the list of securities stands
    // on its own, and a security in it need not be held.
    EXPECT_EQ(response->securities().size(), 7);
    const ORVCOFXStatementRef statement = response->statementTransactionResponses().first()->statement();
    const auto buy = ofxSampleTransaction<ORVCOFXInvestmentTransaction>(statement, 0);
    ASSERT_TRUE(buy);
    EXPECT_EQ(buy->type(), ORVCOFXInvestmentTransactionTypeBuyStock);
    // The file pads the word with spaces, so it has to be trimmed before it is compared with the
    // known buy types.
    EXPECT_EQ(buy->buyType(), 1); // "BUY    "
    EXPECT_EQ(buy->units(), dec("100"));
    EXPECT_EQ(buy->unitPrice(), dec("25.635"));
    EXPECT_EQ(buy->adjustedUnitPrice(), dec("25.635"));
    EXPECT_EQ(buy->expenses(), dec("7.95"));
    // The figures agree with each other: 100 units at 25.635 make 2563.50, and 7.95 of expenses
    // bring it to 2571.45. The sign is negative because a purchase takes money out of the account.
    EXPECT_EQ(buy->transactionAmount(), dec("-2571.45"));
    EXPECT_EQ(buy->identifier(), QStringLiteral("0123456789020201120120720"));
    EXPECT_EQ(buy->transactionDate(), utc("2012-07-20T04:00:00.000Z"));
    EXPECT_EQ(buy->detail(), QStringLiteral("YOU BOUGHT"));
    EXPECT_EQ(buy->transactionCurrency(), QStringLiteral("USD"));
    // The trade and the description of its security stand in different parts of the document, and
    // the reader joins them by the security's identifier. Asserted first because the checks below
    // go through the pointer.
    ASSERT_TRUE(buy->security());
    EXPECT_EQ(buy->security()->securityId(), QStringLiteral("458140100"));
    EXPECT_EQ(buy->security()->securityIdType(), 1);
    EXPECT_FALSE(buy->security()->securitySymbol().isNull());
    EXPECT_EQ(buy->security()->securityType(), ORVCOFXSecurityTypeStock);

    const auto income = ofxSampleTransaction<ORVCOFXInvestmentTransaction>(statement, 8);
    ASSERT_TRUE(income);
    EXPECT_EQ(income->type(), ORVCOFXInvestmentTransactionTypeIncome);
    EXPECT_EQ(income->incomeType(), 3);
    EXPECT_EQ(income->transactionAmount(), dec("5.53"));
    // Income pays cash without moving any holding, so there are no units, which is not the same as
    // a count of zero.
    EXPECT_FALSE(income->units());

    const auto sell = ofxSampleTransaction<ORVCOFXInvestmentTransaction>(statement, 12);
    ASSERT_TRUE(sell);
    EXPECT_EQ(sell->type(), ORVCOFXInvestmentTransactionTypeSellStock);
    EXPECT_EQ(sell->sellType(), 1); // "SELL    "
    // A sale has the opposite signs of the purchase above: units leave, so they are negative, and
    // money comes in, so the amount is positive.
    EXPECT_EQ(sell->units(), dec("-8"));
    EXPECT_EQ(sell->transactionAmount(), dec("1089.30"));

    // Interest on the cash part is a bank transaction in the same list as the trades. Code that
    // walks an investment statement has to expect both classes.
    const auto interest = ofxSampleTransaction<ORVCOFXBankTransaction>(statement, 14);
    ASSERT_TRUE(interest);
    EXPECT_EQ(interest->type(), ORVCOFXBankTransactionTypeDeposit);
    EXPECT_EQ(interest->transactionAmount(), dec("0.24"));

    const auto* investment = dynamic_cast<ORVCOFXInvestmentStatement*>(statement.get());
    ASSERT_TRUE(investment);
    ASSERT_EQ(investment->positions().size(), 6);
    const ORVCOFXInvestmentPositionRef position = investment->positions().first();
    EXPECT_EQ(position->positionType(), ORVCOFXSecurityTypeStock);
    EXPECT_EQ(position->units(), dec("128"));
    EXPECT_EQ(position->unitPrice(), dec("40.87"));
    // 128 units at 40.87 make exactly 5231.36, so the three values can be checked against one
    // another.
    EXPECT_EQ(position->marketValue(), dec("5231.36"));
    EXPECT_EQ(position->unitPriceDate(), utc("2012-09-08T07:30:34.000Z"));
    // Positions are joined with their securities just as trades are; without the join only an
    // identifier would be known and no name.
    ASSERT_TRUE(position->security());
    EXPECT_EQ(position->security()->securityId(), QStringLiteral("G7945E105"));
    EXPECT_FALSE(position->security()->securityName().isNull());
}

TEST(OFXSampleFileTest, StockAndDebtPositionsWithParValue)
{
    const ORVCOFXServiceResponseRef response = ofxtest::parse(ofxtest::readSample(QStringLiteral("td_ameritrade.ofx")));
    ASSERT_TRUE(response);
    const auto* investment =
        dynamic_cast<ORVCOFXInvestmentStatement*>(response->statementTransactionResponses().first()->statement().get());
    ASSERT_TRUE(investment);
    // The table expects no transactions for this file, so this also shows that positions are read
    // when there is nothing else to report.
    ASSERT_EQ(investment->positions().size(), 2);
    const ORVCOFXInvestmentPositionRef stock = investment->positions()[0];
    const ORVCOFXInvestmentPositionRef debt = investment->positions()[1];
    EXPECT_EQ(stock->positionType(), ORVCOFXSecurityTypeStock);
    EXPECT_EQ(debt->positionType(), ORVCOFXSecurityTypeDebt);
    // Both joins are needed before the names and the par value can be read.
    ASSERT_TRUE(stock->security() && debt->security());
    EXPECT_EQ(stock->security()->securitySymbol(), QStringLiteral("AMZN"));
    EXPECT_EQ(stock->security()->securityName(), QStringLiteral("Amazon.com, Inc. - Common Stock"));
    EXPECT_EQ(debt->security()->securityType(), ORVCOFXSecurityTypeDebt);
    // The par value comes from the description of the bond, the units from the position. Both are
    // 1000 in this file, so equal numbers here do not show that one was taken for the other.
    EXPECT_EQ(debt->security()->debtParValue(), dec("1000"));
    EXPECT_EQ(debt->units(), dec("1000"));
    // A balance of zero written in the file is a value. It has to come back as 0 and not as
    // absent, which the table also checks with "0" where other rows have null.
    EXPECT_EQ(investment->cashBalance(), dec("0"));
}

} // namespace
