/*
 * Tests the direct-access importer from parsed service objects through to the records left in a
 * document. The fixture gives each test a new document and an importer bound to its context, with
 * a clock that stands still. Tests build XML with small helpers, have it parsed, hand the objects
 * to the importer and read accounts, connections, securities and balances back. Work on managed
 * objects goes inside document.perform, and steps that take values from an account need that
 * account's spec set on the common importer first. Several tests run a table of cases against one
 * document, so rows use distinct identifiers or remove what they made.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingAccountBase_ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "Finance/DirectAccess/ORVSDirectAccessImporter.h"
#include "lib/Finance/DirectAccess/DirectAccessImportSupport.h"
#include "platform/KeyValueCoding.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using orvtest::DirectAccessDocument;
using orvtest::usdMoney;

class DirectAccessImporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // document whose context is null.
        ASSERT_TRUE(document.ready());
        importer = ORVSDirectAccessImporter::make(document.context);
        // The constant time makes import dates predictable: the batch test expects exactly this
        // moment as the last successful import.
        importer->setClock([] { return DirectAccessDocument::utc(2026, 3, 10); });
    }

    // The importer's own transaction importer, not a copy. An account or spec set on it here is
    // what the importer's methods find when they are called with it.
    ORVCAccountingTransactionImporter& common() { return *importer->transactionImporter(); }

    // The import account of a new account for the service account, and the account made for it.
    ORVSDirectAccessImporter::SpecRef specOf(const std::shared_ptr<ORVCContentServiceAccount>& account)
    {
        ORVSDirectAccessImporter::SpecRef spec;
        // The lookup goes through the document's connections: a service account that is already
        // connected yields a spec with the id of its document account, otherwise the id is empty.
        document.perform([&] { spec = ORVSDirectAccessImporter::importAccountSpecForAccount(account, *document.context); });
        return spec;
    }

    // Declared before the importer, so it is destroyed after it and the context outlives the
    // importer that uses it.
    DirectAccessDocument document;
    ORVSDirectAccessImporterRef importer;
};

// ---- The subtype table ----

struct SubtypeCase {
    const char* name;
    QByteArray element;
    qint64 baseType;
    // Expected value of the importer's out-parameter, which the test presets to -1. No row expects
    // -1, so a call that leaves it unwritten fails.
    qint64 distribution;
};

// The amount carries no sign; the debit or credit type gives the direction. The two rows for
// subtype 6 with a symbol differ in that word alone and end in different base types. Extra
// elements go after the amount, so a row can add a symbol, quantity, detail or reason.
QByteArray daInvestment(int subtype, const char* type, const char* amount, const char* more = "")
{
    return "<investment-transaction><identifier>5</identifier><type>" + QByteArray(type) + "</type><type-id>" + QByteArray::number(subtype)
        + "</type-id><transaction-amount>" + usdMoney(amount) + "</transaction-amount>" + QByteArray(more) + "</investment-transaction>";
}

// The counterpart outside investments, with a constant amount of 12.00. It lets a row show that a
// subtype means something else when the transaction is not an investment one.
QByteArray daBank(int subtype, const char* type, const char* more = "")
{
    return "<bank-transaction><identifier>6</identifier><type>" + QByteArray(type) + "</type><type-id>" + QByteArray::number(subtype)
        + "</type-id><transaction-amount>" + usdMoney("12.00") + "</transaction-amount>" + QByteArray(more) + "</bank-transaction>";
}

TEST_F(DirectAccessImporterTest, SubtypeTableGivesBaseTypeAndDistribution)
{
    // Rows that share a subtype show what else decides. Subtype 2 becomes 4 only with a real check
    // number, and 0 counts as none. Subtypes 16 and 21 turn on the symbol. A quantity equal to the
    // amount is taken for money: 10 against 10 gives 1 for subtype 41, while 3 against 10 gives
    // 100 for subtype 40. Subtype 0 with shares needs a split in the detail to become 250, else it
    // is 210. The unlisted 190 falls back on its direction, credit to 1 and debit to 2.
    const QList<SubtypeCase> cases{
        {"1 deposit", daBank(1, "credit"), 1, 0},
        {"20 withdrawal", daBank(20, "debit"), 2, 0},
        {"53 withdrawal", daBank(53, "debit"), 2, 0},
        {"17 transfer", daBank(17, "debit"), 3, 0},
        {"73 check", daBank(73, "debit"), 4, 0},
        {"2 without check number", daBank(2, "debit", "<check-number>0</check-number>"), 2, 0},
        {"2 with check number", daBank(2, "debit", "<check-number>1042</check-number>"), 4, 0},
        {"3 buy", daInvestment(3, "debit", "100", "<symbol>ABC</symbol><quantity>2</quantity>"), 100, 1},
        {"4 sell", daInvestment(4, "credit", "100", "<symbol>ABC</symbol><quantity>2</quantity>"), 101, 1},
        {"31 buy to open", daInvestment(31, "debit", "100"), 102, 1},
        {"30 buy to close", daInvestment(30, "debit", "100"), 103, 1},
        {"27 sell to open", daInvestment(27, "credit", "100"), 104, 1},
        {"33 sell to close", daInvestment(33, "credit", "100"), 105, 1},
        {"14 shares in", daInvestment(14, "credit", "0"), 210, 0},
        {"22 shares out", daInvestment(22, "debit", "0"), 211, 0},
        {"139 split", daInvestment(139, "credit", "0"), 250, 0},
        {"5 dividend", daInvestment(5, "credit", "10"), 301, 1},
        {"66 short gain", daInvestment(66, "credit", "10"), 302, 1},
        {"38 short gain reinvested", daInvestment(38, "credit", "10"), 302, 3},
        {"10 long gain", daInvestment(10, "credit", "10"), 303, 1},
        {"11 long gain reinvested", daInvestment(11, "credit", "10"), 303, 3},
        {"8 interest", daInvestment(8, "credit", "10"), 304, 1},
        {"9 interest reinvested", daInvestment(9, "credit", "10"), 304, 3},
        {"19 return of capital", daInvestment(19, "credit", "10"), 310, 0},
        {"6 negative amount", daInvestment(6, "debit", "10", "<symbol>ABC</symbol>"), 100, 1},
        {"6 positive amount", daInvestment(6, "credit", "10", "<symbol>ABC</symbol>"), 301, 3},
        {"6 not investment", daBank(6, "credit"), 301, 3},
        {"16 with symbol", daInvestment(16, "credit", "10", "<symbol>ABC</symbol>"), 301, 0},
        {"16 without symbol", daInvestment(16, "credit", "10"), 3, 0},
        {"21 amount without symbol", daInvestment(21, "credit", "10"), 1, 0},
        {"21 with symbol", daInvestment(21, "credit", "10", "<symbol>ABC</symbol>"), 210, 0},
        {"21 not investment", daBank(21, "credit"), 1, 0},
        {"40 with symbol", daInvestment(40, "credit", "10", "<symbol>ABC</symbol><quantity>3</quantity>"), 100, 2},
        {"40 quantity other than amount", daInvestment(40, "credit", "10", "<quantity>3</quantity>"), 100, 2},
        {"41 quantity equal to amount", daInvestment(41, "credit", "10", "<quantity>10</quantity>"), 1, 0},
        {"41 not investment", daBank(41, "credit"), 1, 0},
        {"168 symbol and shares", daInvestment(168, "credit", "10", "<symbol>ABC</symbol><quantity>3</quantity>"), 100, 2},
        {"168 without symbol", daInvestment(168, "credit", "10", "<quantity>3</quantity>"), 1, 0},
        {"0 with split", daInvestment(0, "credit", "0", "<quantity>2</quantity><detail>Stock split 2 for 1</detail>"), 250, 0},
        {"0 shares without split", daInvestment(0, "credit", "0", "<quantity>2</quantity><detail>Journal</detail>"), 210, 0},
        {"0 not investment", daBank(0, "credit"), 1, 0},
        {"unknown credit", daBank(190, "credit"), 1, 0},
        {"unknown debit", daBank(190, "debit"), 2, 0},
    };
    for (const SubtypeCase& row : cases) {
        const auto transaction = orvtest::directAccessTransaction(row.element);
        ASSERT_TRUE(transaction) << row.name;
        qint64 distribution = -1;
        std::shared_ptr<ORVCAccountingTransactionType> type;
        document.perform([&] {
            type = importer->transactionTypeForTransaction(common(), ORVSDirectAccessImporter::objectForTransaction(transaction),
                                                           &distribution);
            // Inside the block a fatal check leaves the lambda, not the test. The distribution is
            // still compared afterwards and the next row still runs.
            ASSERT_TRUE(type) << row.name;
            EXPECT_EQ(type->baseType(), row.baseType) << row.name;
        });
        EXPECT_EQ(distribution, row.distribution) << row.name;
    }
}

// ---- Batches ----

QList<QVariant> daBankPage(qint64 first, qint64 count)
{
    QByteArray elements;
    // Identifier, date and amount all follow from the index, so pages fetched separately fit
    // together without overlap. Index 0 is 1000 on 1 January with -1; index 60 is 1060, again on 1
    // January, with -61. Index 59 falls on 1 March, the last day used.
    for (qint64 index = first; index < first + count; ++index)
        elements += "<bank-transaction>"
            + orvtest::bankTransactionBody(1000 + index, QDate(2026, 1, 1).addDays(index % 60).toString(Qt::ISODate),
                                           QString::number(-(index + 1)))
            + "</bank-transaction>";
    return orvtest::directAccessResult("<transactions>" + elements + "</transactions>").value(QStringLiteral("transactions")).toList();
}

// Service account 501 with a balance of 500.00. The name and number can be varied for the naming
// test, while the import tests rely on the identifier and the balance.
std::shared_ptr<ORVCContentServiceAccount> daChecking(const char* name = "Everyday", const char* number = "12345678")
{
    return orvtest::directAccessAccount("<bank-account><identifier>501</identifier><account-name>" + QByteArray(name)
                                        + "</account-name><account-number>" + QByteArray(number)
                                        + "</account-number><account-type>1</account-type>" + "<current-balance>" + usdMoney("500.00")
                                        + "</current-balance></bank-account>");
}

TEST_F(DirectAccessImporterTest, HandsOverARangeInBatchesOfTheBatchSize)
{
    const auto service = daChecking();
    const auto spec = specOf(service);
    ASSERT_TRUE(spec);
    // With 120 transactions, 50 per batch gives two full batches and a rest of 20, so the short
    // last batch is covered too.
    importer->setNumberOfTransactionsPerBatch(50);
    struct Batch {
        qint64 location;
        qint64 length;
        // Read from the importer while it is fetching. The range it still has to cover is already
        // reduced by the current batch: 70 left during the first, 20 during the second and 0
        // during the third.
        bool moreComing;
    };
    QList<Batch> batches;
    bool imported = false;
    orv::Error error;
    document.perform([&] {
        imported = importer->importTransactionsForAccountSpec(
            spec, 77, 900, {0, 120}, QStringLiteral("cache-1"), true, &error,
            [&](const QString& cacheID, const ORVCTransactionResultRange& range, orv::Error*) -> std::optional<QVariantList> {
                // The cache id must reach the block unchanged, because the block has no other way
                // to know which cached answer to page through.
                EXPECT_EQ(cacheID, QStringLiteral("cache-1"));
                batches.append({range.location, range.length, importer->transactionRange().length > 0});
                return daBankPage(range.location, range.length);
            });
    });
    ASSERT_TRUE(imported) << error.debugDescription().toStdString();
    // Fatal, since the loop below indexes three entries.
    ASSERT_EQ(batches.size(), 3);
    const Batch expected[] = {{0, 50, true}, {50, 50, true}, {100, 20, false}};
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(batches[index].location, expected[index].location) << index;
        EXPECT_EQ(batches[index].length, expected[index].length) << index;
        EXPECT_EQ(batches[index].moreComing, expected[index].moreComing) << index;
    }
    // The spec started without an account id because nothing was connected to the service account.
    // The lookups below depend on the id that the import put into it.
    ASSERT_FALSE(spec->accountID().isEmpty()) << "the account was made and its id written back";
    EXPECT_EQ(document.lineItemCount(spec->accountID()), 121) << "120 transactions and the balance adjustment";
    document.perform([&] {
        // The running balances, held over the batches, are worked out before the adjustment.
        const auto account = document.context->primaryAccountForId(spec->accountID());
        // A date far beyond the transactions gives the closing balance. The debits 1 to 120 add up
        // to 7,260, so the adjustment has to be 7,760 to end at the reported 500.
        EXPECT_EQ(balanceByDate(*account, DirectAccessDocument::utc(2100, 1, 1)), orv::Decimal(500));
        // Asked for noon on 2 January, the balance leaves out that day's own transactions (2 and
        // 62): 7,760 - 1 - 61 = 7,698. It also shows that the adjustment comes before the imported
        // transactions and not at their end.
        EXPECT_EQ(balanceByDate(*account, DirectAccessDocument::utc(2026, 1, 2)), orv::Decimal(7698))
            << "the adjustment of 7,760 (500 beside the 7,260 imported) and the first day's two transactions (1 and 61)";
        EXPECT_FALSE(account->isEditingLineItems()) << "nothing is held after the import";
    });
    const auto info = document.infoOf(spec->accountID());
    ASSERT_TRUE(info);
    document.perform([&] {
        // Zeros in both places stand for a session without an error; the test of failing fetches
        // shows the pair after a bank-service error.
        EXPECT_EQ(info->importSessionResult(), (ORVCAccountingImportResult{0, 0}));
        EXPECT_EQ(info->bankServiceAccountId(), 501);
        EXPECT_EQ(info->bankServiceItemId(), 900);
        EXPECT_EQ(info->lastImportedTransactionDate(), DirectAccessDocument::utc(2026, 3, 1)) << "the newest of the 60 days";
        // The importer's clock from SetUp, not the date of a transaction.
        EXPECT_EQ(info->lastSuccessfulImportDate(), DirectAccessDocument::utc(2026, 3, 10));
    });
    // State left over from this account would otherwise reach the next account imported with the
    // same importer.
    EXPECT_TRUE(importer->transactionCacheID().isEmpty()) << "the per-account state is cleared";
    EXPECT_FALSE(importer->contentServiceID());
}

// Two kinds of failure are told apart by the error's domain. An error from another domain makes
// the import return false and reaches the caller. A bank-service error makes it return true with
// no error for the caller, and is recorded on the account's connection instead.
TEST_F(DirectAccessImporterTest, AFailingFetchEndsTheAccountAndABankServiceErrorCountsAsImported)
{
    struct Case {
        const char* name;
        orv::Error failure;
        // The expected return value. It also selects the row's service account and which of the
        // two sets of checks is run.
        bool answer;
    };
    const QList<Case> cases{
        {"other error", orv::Error::make(QStringLiteral("TestDomain"), 5, QStringLiteral("broken")), false},
        {"bank-service error", orv::Error::make(ORVCBankServiceErrorDomain, 12, QStringLiteral("cache gone")), true},
    };
    for (const Case& row : cases) {
        const auto service = daChecking();
        const auto account = document.account(ORVCAccountClassChecking, QString::fromLatin1(row.name));
        // Both rows share one document, so each needs a service account of its own: 501 for the
        // first and 502 for the second. With one identifier for both, the second lookup could find
        // the first row's account.
        document.connect(account, service->identifier() + (row.answer ? 1 : 0));
        // The service account of the case's own connection.
        const auto own =
            orvtest::directAccessAccount("<bank-account><identifier>" + QByteArray::number(service->identifier() + (row.answer ? 1 : 0))
                                         + "</identifier><current-balance>" + usdMoney("1.00") + "</current-balance></bank-account>");
        ORVSDirectAccessImporter::SpecRef spec;
        document.perform([&] { spec = ORVSDirectAccessImporter::importAccountSpecForAccount(own, *document.context); });
        // Confirms that the spec leads to the account connected above. If it did not, the import
        // would work on another account and the checks below would say nothing about this row.
        document.perform([&] { ASSERT_EQ(spec->accountID(), account->uniqueId()) << row.name; });
        importer->setNumberOfTransactionsPerBatch(50);
        int calls = 0;
        // Starts as the opposite of the expected result, so an import that did not run cannot
        // pass.
        bool imported = !row.answer;
        orv::Error error;
        document.perform([&] {
            imported = importer->importTransactionsForAccountSpec(
                spec, 77, 900, {0, 120}, QStringLiteral("cache-1"), false, &error,
                [&](const QString&, const ORVCTransactionResultRange& range, orv::Error* blockError) -> std::optional<QVariantList> {
                    // The first batch is delivered and the second fails, so the failure comes when
                    // 50 transactions have already been handed over. The range would need a third
                    // call, and the count of 2 shows that it is not made.
                    if (++calls == 2) {
                        *blockError = row.failure;
                        // An empty optional marks the failure. An empty list would be a valid
                        // answer without transactions.
                        return std::nullopt;
                    }
                    return daBankPage(range.location, range.length);
                });
        });
        EXPECT_EQ(imported, row.answer) << row.name;
        EXPECT_EQ(calls, 2) << row.name << ": no batch after the failed one";
        const auto info = document.infoOf(spec->accountID());
        if (row.answer) {
            EXPECT_FALSE(error) << row.name;
            // The second number is the code of the error that the block reported, 12, so the
            // reason is kept although the import counts as done.
            document.perform([&] { EXPECT_EQ(info->importSessionResult(), (ORVCAccountingImportResult{2, 12})) << row.name; });
        } else {
            // Domain and code arrive as the block set them, not wrapped in another error.
            EXPECT_TRUE(error.is(QStringLiteral("TestDomain"), 5)) << row.name;
        }
    }
}

// ---- Naming and currency ----

TEST_F(DirectAccessImporterTest, NamesNewAccountsAfterTheServiceAccount)
{
    // Taken from the class tables and not written out, so the expectation follows the display name
    // those tables give.
    const QString cashName =
        ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(ORVCAccountClassChecking).value_or(QString());
    struct Case {
        QByteArray name;
        QByteArray number;
        QString expected;
    };
    // The name gets the last four digits of the number in brackets: 12345678 gives (5678). With
    // 123 there are too few digits and the suffix is left off. An empty service name is replaced
    // by the display name of the account class, which takes the suffix as well.
    const QList<Case> cases{
        {"Everyday", "12345678", QStringLiteral("Everyday (5678)")},
        {"Everyday", "123", QStringLiteral("Everyday")},
        {"", "12345678", cashName + QStringLiteral(" (5678)")},
    };
    for (const Case& row : cases) {
        const auto spec = specOf(daChecking(row.name.constData(), row.number.constData()));
        ASSERT_TRUE(spec);
        EXPECT_EQ(spec->accountName(), row.expected) << row.name.constData() << " " << row.number.constData();
        EXPECT_EQ(spec->accountClass(), quint64(ORVCAccountClassChecking));
        // Making a spec creates no account. The id stays empty until an import or a connection
        // supplies one.
        EXPECT_TRUE(spec->accountID().isEmpty());
    }
}

TEST_F(DirectAccessImporterTest, CurrencyFallsBackAndAMissingCodeIsLogged)
{
    // The card reports no balance, just an available credit, and the currency has to be found
    // there.
    const auto card = orvtest::directAccessAccount("<card-account><identifier>7</identifier><available-credit><amount>10</amount>"
                                                   "<currency-code>EUR</currency-code></available-credit></card-account>");
    ASSERT_TRUE(card);
    EXPECT_EQ(currencyCodeForContentServiceAccount(*card), QStringLiteral("EUR"));
    EXPECT_EQ(primaryAccountClass(*card), quint64(ORVCAccountClassCreditCard));

    // No money element at all, so there is nothing to take a currency from.
    const auto bare = orvtest::directAccessAccount("<loan-account><identifier>8</identifier></loan-account>");
    ASSERT_TRUE(bare);
    // Has to exist before the spec is made, because the messages are logged during that call.
    orvtest::LogCapture log;
    const auto spec = specOf(bare);
    ASSERT_TRUE(spec);
    // The check compares log text, so a change to the wording or to the function's name in the
    // message has to be made here as well.
    EXPECT_TRUE(log.contains(QStringLiteral("Condition Failed: code != nil currencyCodeForContentServiceAccount:")));
    EXPECT_TRUE(log.contains(QStringLiteral("got a nil currency code")));
    EXPECT_FALSE(spec->accountCurrencyCode().isEmpty()) << "the locale's currency stands in";
    EXPECT_EQ(spec->accountClass(), quint64(ORVCAccountClassLoan));
}

// ---- Pending and ignored ----

TEST_F(DirectAccessImporterTest, PendingAndIgnoredTransactions)
{
    struct Case {
        const char* name;
        QByteArray element;
        bool importPending;
        bool ignored;
    };
    // Subtype 106 is ignored whatever the switch says, and a sweep is ignored even with the switch
    // on. The last three rows show the switch at work: it decides for a pending transaction and
    // leaves a posted one alone.
    const QList<Case> cases{
        {"106 with pending on", daInvestment(106, "credit", "5"), true, true},
        {"106 with pending off", daInvestment(106, "credit", "5"), false, true},
        {"sweep", daInvestment(0, "credit", "5", "<reason>sweep</reason>"), true, true},
        {"pending, switch off", daBank(1, "credit", "<status>pending</status>"), false, true},
        {"pending, switch on", daBank(1, "credit", "<status>pending</status>"), true, false},
        {"posted, switch off", daBank(1, "credit", "<status>posted</status>"), false, false},
    };
    for (const Case& row : cases) {
        // The setting stays on the shared importer from row to row, so it is set anew for each.
        importer->setImportPendingTransactions(row.importPending);
        const auto object = ORVSDirectAccessImporter::objectForTransaction(orvtest::directAccessTransaction(row.element));
        // The answer is an optional, and comparing with a filled one makes an undecided answer
        // fail in rows that expect false too.
        EXPECT_EQ(importer->transactionShouldBeIgnored(common(), object), std::optional<bool>(row.ignored)) << row.name;
    }
}

// ---- Balances and what the service reports ----

TEST_F(DirectAccessImporterTest, ExpectedBalanceOfAnInvestmentAccountLeavesOutTheHoldings)
{
    // The total of 10,000 covers a stock worth 7,000 and a money market fund worth 1,000. The fund
    // counts as cash, so only the stock is taken off and 3,000 remains. The reported cash balance
    // of 0 is not what the importer uses here.
    const auto account = orvtest::directAccessAccount(
        "<investment-account><identifier>9</identifier><total-balance>" + usdMoney("10000") + "</total-balance><cash-balance>"
        + usdMoney("0") + "</cash-balance><holdings>" + "<investment-holding><holding-type>stock</holding-type><symbol>ABC</symbol><value>"
        + usdMoney("7000") + "</value></investment-holding>"
        + "<investment-holding><holding-type>moneyMarketFund</holding-type><symbol>MMF</symbol><value>" + usdMoney("1000")
        + "</value></investment-holding></holdings></investment-account>");
    const auto spec = specOf(account);
    ASSERT_TRUE(spec);
    EXPECT_EQ(importer->expectedBalanceForAccountSpec(common(), spec), orv::Decimal(3000));
}

TEST_F(DirectAccessImporterTest, CardCreditLineBecomesTheThresholdUnlessOneIsSet)
{
    // Without a threshold the credit line of 5,000 becomes -5,000, negative because a card's debt
    // is. A threshold of -2,000 that is already there must survive the import.
    for (const auto& [existing, expected] : QList<std::pair<std::optional<int>, int>>{{std::nullopt, -5000}, {-2000, -2000}}) {
        const auto account = document.account(ORVCAccountClassCreditCard, QStringLiteral("Card %1").arg(expected));
        document.connect(account, 31);
        const auto card = orvtest::directAccessAccount("<card-account><identifier>31</identifier><credit-line>" + usdMoney("5000")
                                                       + "</credit-line><running-balance>" + usdMoney("250") + "</running-balance>"
                                                       + "<annual-percentage-rate>19.5</annual-percentage-rate></card-account>");
        document.perform([&] {
            if (existing) {
                ASSERT_TRUE(account->setThresholdBalance(orv::Decimal(*existing)));
            }
            // The call below receives just the common importer and the account, so the card's
            // reported values reach it through this spec. Without it there would be nothing to
            // copy.
            common().setAccountSpec(
                ORVCAccountingImportAccountSpec::makeWithAccount(*account, ORVSDirectAccessImporter::objectForAccount(card)));
            importer->didFinishImportingAccount(common(), account);
            EXPECT_EQ(account->thresholdBalance(), orv::Decimal(expected));
            // The service reports a percentage and the account stores a fraction: 19.5 becomes
            // 0.195.
            EXPECT_EQ(account->interestRate(), orv::Decimal::fromString(u"0.195"));
            const auto info = importContextExtension(*document.context)->importBankServiceInfoForPrimaryAccountID(account->uniqueId());
            // The card reports 250 as owed, and the document keeps debts as negative balances.
            EXPECT_EQ(info->currentBalance(), orv::Decimal(-250)) << "the expected balance";
            orv::Error deleted;
            // Both rows use service account 31. Removing the connection frees it for the second
            // card.
            ASSERT_TRUE(importContextExtension(*document.context)->deleteImportBankServiceAccountInfo(info, &deleted));
        });
    }
}

// The values of one reported loan end up in two records: the rate and the payment in the loan
// information, the payment, its date and the balance in the connection.
TEST_F(DirectAccessImporterTest, LoanRateAndPaymentReachTheLoanAndBankServiceInformation)
{
    const auto account = document.account(ORVCAccountClassLoan, QStringLiteral("Mortgage"));
    document.connect(account, 41);
    const auto loan = orvtest::directAccessAccount("<loan-account><identifier>41</identifier><principal-balance>" + usdMoney("150000")
                                                   + "</principal-balance>" + "<interest-rate>4.5</interest-rate><next-payment-amount>"
                                                   + usdMoney("1200") + "</next-payment-amount>"
                                                   + "<next-payment-date>2026-04-01T00:00:00.000-0000</next-payment-date></loan-account>");
    document.perform([&] {
        // Set before the import is finished, for the same reason as with the card: the spec
        // carries the reported loan.
        common().setAccountSpec(
            ORVCAccountingImportAccountSpec::makeWithAccount(*account, ORVSDirectAccessImporter::objectForAccount(loan)));
        importer->didFinishImportingAccount(common(), account);
        const auto loanInfo = loanContextExtension(*document.context)->findLoanAccountInfo(account->uniqueId(), QString(), false);
        ASSERT_TRUE(loanInfo);
        // Again a percentage turned into a fraction, 4.5 into 0.045.
        EXPECT_EQ(loanInfo->interestRate(), orv::Decimal::fromString(u"0.045"));
        EXPECT_EQ(loanInfo->principalAndInterestAmount(), orv::Decimal(1200));
        const auto info = importContextExtension(*document.context)->importBankServiceInfoForPrimaryAccountID(account->uniqueId());
        EXPECT_EQ(info->nextPaymentMinimum(), orv::Decimal(1200));
        // Hour 0 is given because the service sent midnight; the default of noon would not match.
        EXPECT_EQ(info->nextPaymentDate(), DirectAccessDocument::utc(2026, 4, 1, 0));
        // The principal is reported as 150,000 and held as a debt, hence the sign.
        EXPECT_EQ(info->currentBalance(), orv::Decimal(-150000));
        // What the loan editor reads as the account's next payment.
        EXPECT_EQ(nextPaymentDate(*account), DirectAccessDocument::utc(2026, 4, 1, 0));
    });
}

// ---- Pairing ----

TEST_F(DirectAccessImporterTest, PairingRefusesOtherConnectionsAndReplacesOrphans)
{
    // Its identifier 501 is used for the first two attempts. It has no connection during the
    // first, so that refusal can only come from the account's OFX connection.
    const auto service = daChecking();
    // Connected by OFX.
    const auto byOFX = document.account(ORVCAccountClassChecking, QStringLiteral("OFX"));
    document.perform([&] {
        orv::Error error;
        ASSERT_TRUE(importContextExtension(*document.context)
                        ->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(byOFX->uniqueId(), 1, QStringLiteral("1234"), QString(), 1,
                                                                                QString(), QString(), QString(), QStringLiteral("1001"),
                                                                                QString(), &error));
        orv::Error pairError;
        EXPECT_FALSE(importer->pairPrimaryAccount(byOFX, service, &pairError));
        // A refusal shows in the return value alone. The error stays unset, so a caller cannot
        // rely on it to notice that nothing was paired.
        EXPECT_FALSE(pairError);
    });
    // The service account belongs to another existing account.
    const auto owner = document.account(ORVCAccountClassChecking, QStringLiteral("Owner"));
    // Takes service account 501 for an account that exists, which is what sets this case apart
    // from the orphan further down.
    document.connect(owner, service->identifier());
    const auto other = document.account(ORVCAccountClassChecking, QStringLiteral("Other"));
    document.perform([&] {
        orv::Error pairError;
        EXPECT_FALSE(importer->pairPrimaryAccount(other, service, &pairError));
        EXPECT_FALSE(pairError);
    });
    // An orphaned record: its account is gone.
    const auto orphanService = orvtest::directAccessAccount("<bank-account><identifier>777</identifier></bank-account>");
    // The record names an account id that no account in this document has. Such a record must not
    // block its service account for good.
    document.perform([&] {
        orv::Error error;
        ASSERT_TRUE(
            importContextExtension(*document.context)
                ->insertNewImportBankServiceInfoWithPrimaryAccountID(QStringLiteral("gone-account"), 777, 900, 77, QString(), &error));
        // The account was refused above and still has no connection of its own, so the orphan is
        // the one obstacle left to get past.
        EXPECT_TRUE(importer->pairPrimaryAccount(other, orphanService, &error)) << error.debugDescription().toStdString();
    });
    const auto info = document.infoOfServiceAccount(777);
    ASSERT_TRUE(info);
    document.perform([&] {
        // Looked up by service account, the record now names the new account.
        EXPECT_EQ(info->accountingAccountId(), other->uniqueId());
        EXPECT_EQ(info->connectionType(), 1);
    });
    // The old id leads nowhere any more, so the orphan was replaced and not left beside the new
    // connection.
    EXPECT_FALSE(document.infoOf(QStringLiteral("gone-account")));
}

// ---- Securities ----

TEST_F(DirectAccessImporterTest, FindsSecuritiesByTheBestDetailPrefix)
{
    // Two names share the prefix "Harbor Growth ", so one detail can fit both equally well. The
    // third security has a symbol that appears in a detail without the name.
    document.perform([&] {
        for (const auto& [name, symbol] :
             QList<std::pair<QString, QString>>{{QStringLiteral("Harbor Growth Fund"), QStringLiteral("HRB")},
                                                {QStringLiteral("Harbor Growth Trust"), QStringLiteral("HRT")},
                                                {QStringLiteral("Vanguard Total Stock"), QStringLiteral("VTSAX")}})
            ASSERT_TRUE(insertNewSecurity(*document.context, name, symbol, QString(), document.usd, false, QString()));
    });
    struct Case {
        const char* detail;
        const char* expected;
    };
    // Case does not matter, and a detail may run on past the name. Four shared letters, as in
    // "Vangxxxx", are too few for a match. "Harbor Growth Pension" agrees with both Harbor names
    // up to the last word, and the tie goes to the Fund. The last row matches by the symbol and
    // not by the name.
    const QList<Case> cases{
        {"VANGUARD TOTAL STOCK MKT IDX ADM", "Vanguard Total Stock"},
        {"Vanguard Total Stock", "Vanguard Total Stock"},
        {"Vangxxxx", nullptr},
        {"Harbor Growth Pension", "Harbor Growth Fund"},
        {"vtsax reinvest", "Vanguard Total Stock"},
    };
    for (const Case& row : cases) {
        document.perform([&] {
            const auto found = importer->findSecurityMatchingTransactionDetail(QString::fromLatin1(row.detail));
            if (!row.expected) {
                EXPECT_FALSE(found) << row.detail;
                // Leaves the block for this row; the loop goes on with the next detail.
                return;
            }
            ASSERT_TRUE(found) << row.detail;
            EXPECT_EQ(found->name(), QString::fromLatin1(row.expected)) << row.detail;
        });
    }
}

TEST_F(DirectAccessImporterTest, NewSecuritiesTakeTheirTypeFromHoldingsAndMultipliers)
{
    const auto account = document.account(ORVCAccountClassInvestment, QStringLiteral("Brokerage"));
    // The security lookups below receive the common importer and no account, so the account they
    // work for is set on it first.
    document.perform([&] { common().setPrimaryAccount(account); });
    struct HoldingCase {
        const char* type;
        qint64 securityType;
    };
    // Several holding types share one security type: both kinds of option give 11, and remic and
    // insuranceAnnuity both give 5. A warrant gives 0.
    const QList<HoldingCase> holdings{
        {"stock", 1}, {"mutualFund", 4},       {"bond", 3},   {"CD", 2}, {"option", 11}, {"employeeStockOption", 11}, {"commodity", 9},
        {"remic", 5}, {"insuranceAnnuity", 5}, {"warrant", 0}};
    QByteArray elements;
    // The index goes into symbol and description, so every holding is a security of its own. With
    // a shared symbol, a later row could find the security made by an earlier one and report that
    // type.
    for (qsizetype index = 0; index < holdings.size(); ++index)
        elements += "<investment-holding><holding-type>" + QByteArray(holdings[index].type) + "</holding-type><symbol>H"
            + QByteArray::number(index) + "</symbol><description>Holding " + QByteArray::number(index)
            + "</description><quantity>3</quantity></investment-holding>";
    const auto investment = std::dynamic_pointer_cast<ORVCInvestmentAccount>(orvtest::directAccessAccount(
        "<investment-account><identifier>60</identifier><holdings>" + elements + "</holdings></investment-account>"));
    ASSERT_TRUE(investment);
    const QVariantList parsed = investment->holdings();
    // The loop below pairs parsed holdings with table rows by position, so the counts have to
    // agree before it starts.
    ASSERT_EQ(parsed.size(), holdings.size());
    for (qsizetype index = 0; index < holdings.size(); ++index) {
        const auto holding = std::dynamic_pointer_cast<ORVCInvestmentHolding>(orv::objectFromVariant(parsed[index]));
        ASSERT_TRUE(holding) << holdings[index].type;
        document.perform([&] {
            // This test inserts no securities beforehand, so the one returned comes from the
            // holding itself: its type, symbol and description, which becomes the name.
            const auto security = importer->securityForHolding(common(), ORVSDirectAccessImporter::objectForHolding(holding));
            ASSERT_TRUE(security) << holdings[index].type;
            EXPECT_EQ(security->securityType(), holdings[index].securityType) << holdings[index].type;
            EXPECT_EQ(security->symbol(), QStringLiteral("H%1").arg(index));
            EXPECT_EQ(security->name(), QStringLiteral("Holding %1").arg(index));
        });
    }
    int index = 0;
    struct MultiplierCase {
        const char* amount;
        qint64 securityType;
        const char* multiplier;
    };
    // The multiplier is the amount divided by quantity times price, here 10 times 100, or 1,000.
    // So 1,000,000 gives 1,000 and a bond, 100,000 gives 100 and an option, 10,000,000 gives
    // 10,000 and a commodity, and 1,000 gives 1 and a stock.
    const QList<MultiplierCase> multipliers{{"1000000", 3, "1000"}, {"100000", 11, "100"}, {"10000000", 9, "10000"}, {"1000", 1, "1"}};
    for (const MultiplierCase& row : multipliers) {
        // Symbols run from M1 to M4, apart from the H symbols above, so each row makes a new
        // security.
        const QByteArray symbol = "M" + QByteArray::number(++index);
        // The temporary byte array lives until the whole statement ends, and daInvestment copies
        // its text, so the pointer passed here stays valid long enough.
        const auto transaction = orvtest::directAccessTransaction(daInvestment(
            3, "debit", row.amount,
            QByteArray("<symbol>" + symbol + "</symbol><quantity>10</quantity><price>" + usdMoney("100") + "</price>").constData()));
        document.perform([&] {
            const auto security = importer->securityForTransaction(common(), ORVSDirectAccessImporter::objectForTransaction(transaction));
            ASSERT_TRUE(security) << row.amount;
            EXPECT_EQ(security->securityType(), row.securityType) << row.amount;
            // A bond keeps the multiplier as its par value, options and commodities as their contract size.
            const auto recorded = row.securityType == 3 ? security->parValue()
                : row.securityType == 1                 ? std::nullopt
                                                        : security->contractSize();
            // A multiplier of 1 belongs to a plain stock, for which no recorded size is checked.
            if (row.securityType != 1) {
                EXPECT_EQ(recorded, orv::Decimal::fromString(QString::fromLatin1(row.multiplier))) << row.amount;
            }
        });
    }
}

} // namespace

// ---- Values read once ----

// The currency of a code is looked up once per account; one deleted meanwhile is looked up again.
TEST_F(DirectAccessImporterTest, ATransactionsCurrencyIsLookedUpAgainWhenDeleted)
{
    // The whole test runs in one block, since it keeps managed objects from one step to the next.
    document.perform([&] {
        // The fixture's constructor adds USD, so a CHF transaction asks the importer for a
        // currency other than the one set up there.
        const auto object = ORVSDirectAccessImporter::objectForTransaction(orvtest::directAccessTransaction(
            "<bank-transaction><identifier>7</identifier><type>debit</type><type-id>20</type-id><transaction-amount><amount>-4.50</amount>"
            "<currency-code>CHF</currency-code></transaction-amount></bank-transaction>"));
        const auto first = importer->currencyForTransaction(common(), object);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->code(), QStringLiteral("CHF"));
        // The same object the second time: the importer keeps the currency it found for the code.
        EXPECT_EQ(importer->currencyForTransaction(common(), object), first);
        // The importer may still hold this object. Handing it out again would tie new transactions
        // to a deleted currency.
        document.context->managedObjectContext()->deleteObject(first);
        const auto again = importer->currencyForTransaction(common(), object);
        ASSERT_TRUE(again);
        // The first pointer still keeps the deleted object alive, so the new one cannot have the
        // same address by chance and the comparison means what it says.
        EXPECT_NE(again, first);
        EXPECT_FALSE(again->isDeleted());
        EXPECT_EQ(again->code(), QStringLiteral("CHF"));
    });
}
