// The OFX importer's answers about OFX transactions, securities and positions: the type tables,
// the signs and rounding of amounts, currencies, texts, identifiers, corrections, securities
// found or made from the answer's security list, and the bill-payment match.

#include "lib/Accounting/Import/OFXImportTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "support/LogCapture.h"

namespace ofximporttest {
namespace {

// A null amountText goes to amount() as it is; the sign table uses that for a transaction whose
// amount is answered as 0. Tests that read the identifier back or look for it in the log pass
// their own instead of FIT-1.
std::shared_ptr<ORVCOFXBankTransaction> bankLine(qint32 type, const char* amountText, const char* identifier = "FIT-1")
{
    auto transaction = std::make_shared<ORVCOFXBankTransaction>();
    transaction->setType(type);
    transaction->setTransactionAmount(amount(amountText));
    transaction->setIdentifier(QString::fromUtf8(identifier));
    return transaction;
}

// Units are null unless given, which matters for purchases: their answered sign depends on the
// units as well as on the amount. The identifier is the same for each line built here.
std::shared_ptr<ORVCOFXInvestmentTransaction> investmentLine(qint32 type, const char* amountText, const char* units = nullptr)
{
    auto transaction = std::make_shared<ORVCOFXInvestmentTransaction>();
    transaction->setType(type);
    transaction->setTransactionAmount(amount(amountText));
    transaction->setUnits(amount(units));
    transaction->setIdentifier(QStringLiteral("INV-1"));
    return transaction;
}

// A null argument leaves its setter uncalled, so the field keeps its default. This is how the
// tests describe a security without a ticker, without a name or with neither.
ORVCOFXInvestmentSecurityRef ofxSecurity(qint32 type, const char* symbol, const char* name, const char* cusip = nullptr)
{
    auto security = std::make_shared<ORVCOFXInvestmentSecurity>();
    security->setSecurityType(type);
    if (symbol)
        security->setSecuritySymbol(QString::fromUtf8(symbol));
    if (name)
        security->setSecurityName(QString::fromUtf8(name));
    // The identifier type and the identifier are set together; the ticker test reads the value
    // back as the book security's CUSIP.
    if (cusip) {
        security->setSecurityIdType(1);
        security->setSecurityId(QString::fromUtf8(cusip));
    }
    return security;
}

// A book whose OFX importer's transaction importer imports into a dollar investment account.
struct AnswerBook : OFXBook {
    AnswerBook()
    {
        // The account has to exist before the block below, which hands it to the new importer.
        account = primary(ORVCAccountClassInvestment, "Brokerage");
        perform([&] {
            importer = ofx->transactionImporter();
            importer->setPrimaryAccount(account);
        });
    }
    // The body of a derived destructor runs before the members and the OFXBook base are destroyed,
    // so both objects are released inside perform() while the book still stands. The importer goes
    // first because it was given the account.
    ~AnswerBook()
    {
        perform([&] {
            importer.reset();
            account.reset();
        });
    }

    // Gives 0 when the importer answers no type, and -1 only if the block never got as far as the
    // answer. Neither value appears as an expected base type in the tables.
    qint64 baseTypeOf(const ORVCOFXTransactionRef& transaction, qint64* distribution = nullptr)
    {
        qint64 baseType = -1;
        perform([&] {
            // Starting from -1 lets a test tell a distribution of 0 that was written from one that
            // was left untouched.
            qint64 written = -1;
            const auto type =
                ofx->transactionTypeForTransaction(*importer, ORVCAccountingOFXImporter::objectForTransaction(transaction), &written);
            baseType = type ? type->baseType() : 0;
            if (distribution)
                *distribution = written;
        });
        return baseType;
    }

    // The answer stays optional so that a missing amount differs from an amount of 0. Comparing an
    // empty optional with a decimal is false, so the rounding test can compare without checking
    // first.
    std::optional<orv::Decimal> amountOf(const ORVCOFXTransactionRef& transaction)
    {
        std::optional<orv::Decimal> answer;
        perform([&] { answer = ofx->amountForTransaction(*importer, ORVCAccountingOFXImporter::objectForTransaction(transaction)); });
        return answer;
    }

    std::shared_ptr<ORVCAccountingPrimaryAccount> account;
    std::shared_ptr<ORVCAccountingTransactionImporter> importer;
};

// ---- Types ----

TEST(OFXImporterAnswers, BankTransactionTypesFollowTheTable)
{
    // Each pair is an OFX TRNTYPE and the expected base type. The amount is -5.00 for each row,
    // yet 1, 3, 7 and 14 still give base type 1, so these rows are typed by the table and not by
    // the sign. TRNTYPE 0 and 8 are left out; ATM and 0 have their own test below.
    const QList<std::pair<qint32, qint64>> table{{1, 1},  {2, 2},  {3, 1},  {4, 301}, {5, 2},  {6, 2},  {7, 1},  {9, 2},
                                                 {10, 3}, {11, 4}, {12, 2}, {13, 2},  {14, 1}, {15, 2}, {16, 2}, {17, 2}};
    AnswerBook book;
    for (const auto& [trntype, baseType] : table) {
        qint64 distribution = -1;
        EXPECT_EQ(book.baseTypeOf(bankLine(trntype, "-5.00"), &distribution), baseType) << "TRNTYPE " << trntype;
        EXPECT_EQ(distribution, 0) << "TRNTYPE " << trntype;
    }
}

TEST(OFXImporterAnswers, AnATMTransactionIsTypedByItsSignAndAnUnknownTypeIsLoggedAndTypedBySign)
{
    AnswerBook book;
    // Zero falls on different sides: an ATM amount of 0 counts as incoming (1), while an untyped
    // amount of 0 counts as outgoing (2), as the last of the three unknown cases shows.
    EXPECT_EQ(book.baseTypeOf(bankLine(ORVCOFXBankTransactionTypeATM, "0.00")), 1);
    EXPECT_EQ(book.baseTypeOf(bankLine(ORVCOFXBankTransactionTypeATM, "-5.00")), 2);
    EXPECT_EQ(book.baseTypeOf(bankLine(ORVCOFXBankTransactionTypeATM, "40")), 1);
    // The capture starts after the ATM checks, so the message it finds comes from the unknown
    // types alone.
    orvtest::LogCapture log;
    EXPECT_EQ(book.baseTypeOf(bankLine(0, "12.50", "UNKNOWN-1")), 1);
    EXPECT_EQ(book.baseTypeOf(bankLine(0, "-12.50", "UNKNOWN-2")), 2);
    EXPECT_EQ(book.baseTypeOf(bankLine(0, "0", "UNKNOWN-3")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("Untyped transaction data"))) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("UNKNOWN-2")));
}

// One row of the investment type tables. Which OFX field subType ends up in depends on type;
// investmentOfKind() makes that choice.
struct InvestmentTypeCase {
    qint32 type;
    qint32 subType; // the sub-type the kind reads (buy, sell, option buy, option sell or income type)
    qint64 baseType;
    qint64 distribution;
};

// Puts the row's sub-type into the one field its type reads and 0 into the other sub-type fields,
// so an importer that read the wrong field would see an absent sub-type. For a type with no such
// field the sub-type is dropped. The amount of 100 and the single unit settle the sign when a row
// ends up untyped.
std::shared_ptr<ORVCOFXInvestmentTransaction> investmentOfKind(const InvestmentTypeCase& row)
{
    auto transaction = investmentLine(row.type, "100", "1");
    transaction->setBuyType(row.type == ORVCOFXInvestmentTransactionTypeBuyStock ? row.subType : 0);
    transaction->setSellType(row.type == ORVCOFXInvestmentTransactionTypeSellStock ? row.subType : 0);
    transaction->setOptionBuyType(row.type == ORVCOFXInvestmentTransactionTypeBuyOption ? row.subType : 0);
    transaction->setOptionSellType(row.type == ORVCOFXInvestmentTransactionTypeSellOption ? row.subType : 0);
    // Income and reinvestment read the same income type field, so both have to pass the sub-type
    // on.
    const bool income = row.type == ORVCOFXInvestmentTransactionTypeIncome || row.type == ORVCOFXInvestmentTransactionTypeReinvest;
    transaction->setIncomeType(income ? row.subType : 0);
    transaction->setSellReason(row.type == ORVCOFXInvestmentTransactionTypeSellDebt ? row.subType : 0);
    transaction->setOptionActionType(row.type == ORVCOFXInvestmentTransactionTypeClosureOption ? row.subType : 0);
    return transaction;
}

TEST(OFXImporterAnswers, InvestmentTransactionTypesFollowTheTable)
{
    // The columns are type, sub-type, base type and distribution. For 5, 3, 10 and 8 the sub-type
    // picks the base type, while 6 and 11 give 105 with sub-type 0 or 3. Types 12 and 17 map
    // sub-types 1 to 5 to the same base types, 2 and 5 both to 302, and differ only in
    // distribution: 1 for 12 and 3 for 17.
    const QList<InvestmentTypeCase> table{
        {1, 0, 100, 1},  {2, 0, 100, 1},  {4, 0, 100, 1},  {5, 1, 100, 1},  {5, 2, 103, 1},  {3, 1, 102, 1},  {3, 2, 103, 1},
        {6, 0, 105, 1},  {6, 3, 105, 1},  {7, 0, 101, 1},  {9, 0, 101, 1},  {10, 1, 101, 1}, {10, 2, 104, 1}, {8, 1, 104, 1},
        {8, 2, 105, 1},  {11, 0, 105, 1}, {11, 3, 105, 1}, {12, 1, 303, 1}, {12, 2, 302, 1}, {12, 3, 301, 1}, {12, 4, 304, 1},
        {12, 5, 302, 1}, {17, 1, 303, 3}, {17, 2, 302, 3}, {17, 3, 301, 3}, {17, 4, 304, 3}, {17, 5, 302, 3}, {13, 0, 2, 0},
        {14, 0, 2, 0},   {16, 0, 2, 0},   {15, 0, 211, 0}, {18, 0, 310, 0}, {19, 0, 250, 0}, {20, 0, 212, 0},
    };
    AnswerBook book;
    for (const InvestmentTypeCase& row : table) {
        qint64 distribution = -1;
        // The call fills distribution as well, so it has to come before the check of distribution
        // below.
        EXPECT_EQ(book.baseTypeOf(investmentOfKind(row), &distribution), row.baseType) << row.type << "/" << row.subType;
        EXPECT_EQ(distribution, row.distribution) << row.type << "/" << row.subType;
    }
}

TEST(OFXImporterAnswers, AnAbsentOrUnknownSubTypeLeavesTheTransactionUntypedWithoutDistribution)
{
    // Each is typed by the sign of its amount (a buy's amount is negated, so it is a withdrawal).
    const QList<InvestmentTypeCase> table{{5, 0, 2, 0}, {5, 9, 2, 0},  {3, 0, 2, 0},  {10, 0, 1, 0},
                                          {8, 7, 1, 0}, {12, 0, 1, 0}, {17, 0, 1, 0}, {0, 0, 1, 0}};
    AnswerBook book;
    orvtest::LogCapture log;
    for (const InvestmentTypeCase& row : table) {
        qint64 distribution = -1;
        // Row 5/9 has an amount of 100, answered as -100, which gives 2; row 8/7 keeps its 100 and
        // gives 1. The expected type therefore depends on the sign rules tested further down, not
        // on the raw amount.
        EXPECT_EQ(book.baseTypeOf(investmentOfKind(row), &distribution), row.baseType) << row.type << "/" << row.subType;
        EXPECT_EQ(distribution, 0) << row.type << "/" << row.subType;
    }
    // The count has to match exactly: one message for each of the eight rows, including those
    // whose sub-type is merely absent.
    EXPECT_EQ(log.lines().filter(QStringLiteral("Untyped transaction data")).size(), table.size());
}

// ---- Amounts ----

TEST(OFXImporterAnswers, AmountSignsFollowTheKindOfTransaction)
{
    // The transaction is held as a function, so it is built when its row is run. Bank and
    // investment transactions share one table because both convert to ORVCOFXTransactionRef.
    struct SignCase {
        std::function<ORVCOFXTransactionRef()> transaction;
        const char* expected;
    };
    // A debit is made negative whatever its sign, but a fee keeps its own, so 7.00 stays 7.00. A
    // buy takes the sign opposite to its units: -500 with -10 units gives 500, and without units
    // it counts as a purchase, 300 giving -300. A reinvestment takes the sign of its units, so -40
    // with 2.5 units gives 40. Sales keep their sign, and a missing amount is 0.
    const QList<SignCase> table{
        {[] { return bankLine(ORVCOFXBankTransactionTypeDebit, "25.00"); }, "-25.00"},
        {[] { return bankLine(ORVCOFXBankTransactionTypeDebit, "-25.00"); }, "-25.00"},
        {[] { return bankLine(ORVCOFXBankTransactionTypeCredit, "-5.00"); }, "-5.00"},
        {[] { return bankLine(ORVCOFXBankTransactionTypeFee, "7.00"); }, "7.00"},
        {[] { return bankLine(ORVCOFXBankTransactionTypeCredit, nullptr); }, "0"},
        {[] { return investmentLine(ORVCOFXInvestmentTransactionTypeBuyStock, "500.00", "10"); }, "-500.00"},
        {[] { return investmentLine(ORVCOFXInvestmentTransactionTypeBuyStock, "-500.00", "10"); }, "-500.00"},
        {[] { return investmentLine(ORVCOFXInvestmentTransactionTypeBuyStock, "-500.00", "-10"); }, "500.00"},
        {[] { return investmentLine(ORVCOFXInvestmentTransactionTypeBuyMutualFund, "300", nullptr); }, "-300"},
        {[] { return investmentLine(ORVCOFXInvestmentTransactionTypeReinvest, "-40.00", "2.5"); }, "40.00"},
        {[] { return investmentLine(ORVCOFXInvestmentTransactionTypeReinvest, "40.00", "-2.5"); }, "-40.00"},
        {[] { return investmentLine(ORVCOFXInvestmentTransactionTypeSellStock, "-75", "-3"); }, "-75"},
        {[] { return investmentLine(ORVCOFXInvestmentTransactionTypeIncome, nullptr); }, "0"},
    };
    AnswerBook book;
    for (qsizetype index = 0; index < table.size(); ++index) {
        const auto answer = book.amountOf(table.at(index).transaction());
        // Stops the test before the empty answer would be dereferenced below.
        ASSERT_TRUE(answer) << index;
        EXPECT_EQ(*answer, dec(table.at(index).expected)) << index << ": " << answer->toString().toStdString();
    }
}

TEST(OFXImporterAnswers, AmountsAreRoundedByTheTransactionsCurrency)
{
    AnswerBook book;
    // No currency is set here, so the dollar account's applies: two decimals, with the half cent
    // of 10.005 going up to 10.01. Naming USD on the transaction must not change that.
    auto dollars = bankLine(ORVCOFXBankTransactionTypeCredit, "10.005");
    EXPECT_EQ(book.amountOf(dollars), dec("10.01"));
    dollars->setTransactionCurrency(QStringLiteral("USD"));
    EXPECT_EQ(book.amountOf(dollars), dec("10.01"));
    // Yen have no decimals, so 1234.4 becomes 1234, and the debit makes it negative. With the
    // account's dollars the answer would have kept the .4.
    auto yen = bankLine(ORVCOFXBankTransactionTypeDebit, "1234.4");
    yen->setTransactionCurrency(QStringLiteral("JPY"));
    EXPECT_EQ(book.amountOf(yen), dec("-1234"));
}

TEST(OFXImporterAnswers, TheCurrencyIsTheTransactionsCodeMadeWhenMissingElseTheAccounts)
{
    AnswerBook book;
    auto line = bankLine(ORVCOFXBankTransactionTypeCredit, "1");
    book.perform([&] {
        // The object is made once and follows the line: the currency set on the line afterwards
        // shows in the next answer without wrapping it again.
        const auto object = ORVCAccountingOFXImporter::objectForTransaction(line);
        EXPECT_EQ(book.ofx->currencyForTransaction(*book.importer, object), book.usd);
        line->setTransactionCurrency(QStringLiteral("CHF"));
        // This check has to come before the importer is asked, since asking creates the missing
        // currency. Passing false looks the code up without making it.
        EXPECT_FALSE(book.context->currencyForCurrencyCode(QStringLiteral("CHF"), false));
        const auto francs = book.ofx->currencyForTransaction(*book.importer, object);
        ASSERT_TRUE(francs);
        EXPECT_EQ(francs->code(), QStringLiteral("CHF"));
        // The francs now belong to the book, and a plain lookup finds the very same object instead
        // of a second one.
        EXPECT_EQ(book.context->currencyForCurrencyCode(QStringLiteral("CHF"), false), francs);
    });
}

// ---- Texts, identifiers and corrections ----

TEST(OFXImporterAnswers, TitlesNotesDetailsAndNumbers)
{
    // A null payee or memo stands for a field the bank did not send. An empty number means that
    // the importer should answer none.
    struct TextCase {
        const char* payee;
        const char* memo;
        qint64 checkNumber;
        const char* title;
        const char* details;
        std::optional<qint64> number;
    };
    // The title is the payee, or the memo when there is no payee. The details join both with " - "
    // only when both are present, so a single text has no dangling separator. Check numbers 0 and
    // -3 give no number, while 1042 and 7 are passed on.
    const QList<TextCase> table{
        {"ACME", "Invoice 7", 0, "ACME", "ACME - Invoice 7", std::nullopt},
        {"ACME", nullptr, 1042, "ACME", "ACME", 1042},
        {nullptr, "Invoice 7", -3, "Invoice 7", "Invoice 7", std::nullopt},
        {nullptr, nullptr, 7, "", "", 7},
    };
    AnswerBook book;
    for (const TextCase& row : table) {
        auto line = bankLine(ORVCOFXBankTransactionTypeCheck, "-1", "FIT-77");
        line->setPayee(row.payee ? QString::fromUtf8(row.payee) : QString());
        line->setDetail(row.memo ? QString::fromUtf8(row.memo) : QString());
        line->setCheckNumber(row.checkNumber);
        book.perform([&] {
            const auto object = ORVCAccountingOFXImporter::objectForTransaction(line);
            auto& importer = *book.importer;
            EXPECT_EQ(book.ofx->titleForTransaction(importer, object), QString::fromUtf8(row.title));
            EXPECT_EQ(book.ofx->sourceTitleForTransaction(importer, object), QString::fromUtf8(row.title));
            EXPECT_EQ(book.ofx->sourceDetailsForTransaction(importer, object), QString::fromUtf8(row.details));
            // The note is the memo alone, even where the title shows the payee.
            EXPECT_EQ(book.ofx->noteForTransaction(importer, object), line->detail());
            EXPECT_EQ(book.ofx->transactionNumberForTransaction(importer, object), row.number);
            EXPECT_EQ(book.ofx->sourceIdentifierForTransaction(importer, object), QStringLiteral("FIT-77"));
            EXPECT_EQ(book.ofx->transactionShouldBeIgnored(importer, object), false);
            EXPECT_EQ(book.ofx->shouldApplyImportRulesToTransaction(importer, object), true);
            EXPECT_EQ(book.ofx->isPendingTransaction(importer, object), false);
        });
    }
    // An investment transaction's title is its memo; it has no number and no correction.
    auto trade = investmentLine(ORVCOFXInvestmentTransactionTypeBuyStock, "10", "1");
    trade->setDetail(QStringLiteral("YOU BOUGHT"));
    book.perform([&] {
        const auto object = ORVCAccountingOFXImporter::objectForTransaction(trade);
        EXPECT_EQ(book.ofx->titleForTransaction(*book.importer, object), QStringLiteral("YOU BOUGHT"));
        EXPECT_EQ(book.ofx->sourceDetailsForTransaction(*book.importer, object), QStringLiteral("YOU BOUGHT"));
        EXPECT_FALSE(book.ofx->transactionNumberForTransaction(*book.importer, object));
        EXPECT_EQ(book.ofx->actionForTransaction(*book.importer, object), 0);
        // True although no security was set on this trade, so a true answer here does not promise
        // that securityForTransaction() finds one.
        EXPECT_TRUE(book.ofx->transactionHasSecurityInfo(*book.importer, object));
    });
}

TEST(OFXImporterAnswers, CorrectionsNameTheirActionAndTheCorrectedIdentifier)
{
    AnswerBook book;
    auto line = bankLine(ORVCOFXBankTransactionTypeDebit, "-3");
    line->setCorrectingAction(2);
    line->setCorrectedIdentifier(QStringLiteral("FIT-OLD"));
    book.perform([&] {
        const auto object = ORVCAccountingOFXImporter::objectForTransaction(line);
        // The OFX action code is passed through unchanged: 2 goes in and 2 comes out. An
        // investment transaction answers 0 in the test above.
        EXPECT_EQ(book.ofx->actionForTransaction(*book.importer, object), 2);
        EXPECT_EQ(book.ofx->sourceActionIdentifierForTransaction(*book.importer, object), QStringLiteral("FIT-OLD"));
        // A bank transaction answers no to security info and gives neither a security nor shares.
        EXPECT_FALSE(book.ofx->transactionHasSecurityInfo(*book.importer, object));
        EXPECT_FALSE(book.ofx->securityForTransaction(*book.importer, object));
        EXPECT_FALSE(book.ofx->securitySharesForTransaction(*book.importer, object));
    });
}

// ---- Securities ----

TEST(OFXImporterAnswers, SecuritiesAreFoundByTickerByNameAsSymbolOrMadeWithTheNameAsSymbol)
{
    AnswerBook book;
    book.perform([&] {
        const auto acme =
            insertNewSecurity(*book.context, QStringLiteral("Acme Corp"), QStringLiteral("ACME"), QString(), book.usd, false, QString());
        // Name and symbol differ on purpose. The OFX name "GROWTH FUND" used below equals only the
        // symbol, so a match cannot have come through the security's name.
        const auto fund = insertNewSecurity(*book.context, QStringLiteral("Index Fund"), QStringLiteral("GROWTH FUND"), QString(), book.usd,
                                            false, QString());
        ASSERT_TRUE(acme && fund);
        // OFX type 1 would give a new security type 1, so a stored type of 5 shows whether finding
        // the security overwrites it.
        ASSERT_TRUE(acme->setSecurityType(5));
        // Each call builds a new trade, so finding the same security twice rests on the book and
        // not on a reused transaction.
        const auto securityOf = [&](const ORVCOFXInvestmentSecurityRef& security) {
            auto trade = investmentLine(ORVCOFXInvestmentTransactionTypeBuyStock, "10", "1");
            trade->setSecurity(security);
            return book.ofx->securityForTransaction(*book.importer, ORVCAccountingOFXImporter::objectForTransaction(trade));
        };
        // By ticker, its own name and symbol kept, only the missing CUSIP taken.
        const auto byTicker = securityOf(ofxSecurity(1, "ACME", "ACME CORPORATION COMMON", "000123AB4"));
        EXPECT_EQ(byTicker, acme);
        EXPECT_EQ(acme->name(), QStringLiteral("Acme Corp"));
        EXPECT_EQ(acme->symbol(), QStringLiteral("ACME"));
        EXPECT_EQ(acme->cusip(), QStringLiteral("000123AB4"));
        EXPECT_EQ(acme->securityType(), 5) << "an existing security keeps its type";
        // No ticker, a name that is another security's symbol.
        EXPECT_EQ(securityOf(ofxSecurity(2, nullptr, "GROWTH FUND")), fund);
        // No ticker, an unknown name: made with the name as symbol, typed by the OFX type.
        const auto made = securityOf(ofxSecurity(2, nullptr, "BOND INDEX"));
        ASSERT_TRUE(made);
        EXPECT_EQ(made->name(), QStringLiteral("BOND INDEX"));
        EXPECT_EQ(made->symbol(), QStringLiteral("BOND INDEX"));
        EXPECT_EQ(made->securityType(), 4);
        EXPECT_EQ(made->currency(), book.usd);
        // Asked again: the same security, nothing new.
        const qsizetype count = orderedAllSecurities(*book.context).size();
        EXPECT_EQ(securityOf(ofxSecurity(2, nullptr, "BOND INDEX")), made);
        EXPECT_EQ(orderedAllSecurities(*book.context).size(), count);
        // Neither ticker nor name: none.
        EXPECT_FALSE(securityOf(ofxSecurity(1, nullptr, nullptr, "999999999")));
        EXPECT_EQ(orderedAllSecurities(*book.context).size(), count);
    });
}

TEST(OFXImporterAnswers, NewSecuritiesTakeTheirTypeContractSizeAndParValue)
{
    struct TypeCase {
        qint32 ofxType;
        qint64 securityType;
    };
    AnswerBook book;
    book.perform([&] {
        // OFX types and book types are numbered differently: 2 becomes 4, 3 becomes 11 and 4
        // becomes 3. An unknown type 0 still makes a security, with type 0.
        for (const TypeCase& row : QList<TypeCase>{{1, 1}, {2, 4}, {3, 11}, {4, 3}, {5, 5}, {0, 0}}) {
            // Each row needs its own ticker; with a shared one, later rows would find the first
            // security, which keeps its type. The shared name "Made here" does no harm because the
            // ticker is looked up first.
            const QByteArray symbol = "SYM" + QByteArray::number(row.ofxType);
            auto security = ofxSecurity(row.ofxType, symbol.constData(), "Made here");
            // Both sizes are set on each row, so the last check in the loop shows that the other
            // types ignore them and keep a multiplier of 1.
            security->setSharesPerContract(dec("100"));
            security->setDebtParValue(dec("1000"));
            auto trade = investmentLine(ORVCOFXInvestmentTransactionTypeBuyOther, "10", "1");
            // One unit at 10 for a total of 10 implies a multiplier of 1. The row with type 5
            // relies on this: a total 10,000 times as large would make it a commodity.
            trade->setUnitPrice(dec("10"));
            trade->setSecurity(security);
            const auto made = book.ofx->securityForTransaction(*book.importer, ORVCAccountingOFXImporter::objectForTransaction(trade));
            ASSERT_TRUE(made) << row.ofxType;
            EXPECT_EQ(made->securityType(), row.securityType) << row.ofxType;
            // Type 3 takes its multiplier from the contract size (100) and type 4 from the par
            // value (1000), although both values are present on each.
            if (row.ofxType == 3) {
                EXPECT_EQ(made->contractSize(), amount("100"));
                EXPECT_EQ(made->perSharePriceMultipler(), dec("100"));
            }
            if (row.ofxType == 4) {
                EXPECT_EQ(made->parValue(), amount("1000"));
                EXPECT_EQ(made->perSharePriceMultipler(), dec("1000"));
            }
            if (row.ofxType != 3 && row.ofxType != 4) {
                EXPECT_EQ(made->perSharePriceMultipler(), dec("1")) << row.ofxType;
            }
        }
    });
}

TEST(OFXImporterAnswers, AnOtherSecurityQuotedPerTenThousandBecomesACommodity)
{
    AnswerBook book;
    book.perform([&] {
        // The multiplier is not stated in the data; it follows from the total divided by units
        // times price. Each call needs a new symbol, or it would find the security made before.
        const auto madeFor = [&](const char* symbol, const char* units, const char* price, const char* total) {
            auto trade = investmentLine(ORVCOFXInvestmentTransactionTypeBuyOther, total, units);
            trade->setUnitPrice(dec(price));
            trade->setSecurity(ofxSecurity(5, symbol, nullptr));
            return book.ofx->securityForTransaction(*book.importer, ORVCAccountingOFXImporter::objectForTransaction(trade));
        };
        // 2 contracts at 1.5 for 30,000: a multiplier of 10,000.
        const auto commodity = madeFor("CORN", "2", "1.5", "30000");
        ASSERT_TRUE(commodity);
        EXPECT_EQ(commodity->securityType(), 9);
        EXPECT_EQ(commodity->contractSize(), amount("10000"));
        // 2 at 1.5 for 300: a multiplier of 100 leaves it Other.
        const auto other = madeFor("WHEAT", "2", "1.5", "300");
        ASSERT_TRUE(other);
        EXPECT_EQ(other->securityType(), 5);
        // The implied 100 is not kept anywhere: the contract size is not raised to 10,000 and the
        // multiplier stays at 1.
        EXPECT_NE(other->contractSize(), amount("10000"));
        EXPECT_EQ(other->perSharePriceMultipler(), dec("1"));
    });
}

TEST(OFXImporterAnswers, SharesPriceCommissionAndMultiplierOfTrades)
{
    AnswerBook book;
    book.perform([&] {
        auto& importer = *book.importer;
        // The figures agree with each other: 10 shares at 100 plus 7.95 in expenses make 1007.95.
        auto stock = investmentLine(ORVCOFXInvestmentTransactionTypeBuyStock, "-1007.95", "10");
        stock->setAdjustedUnitPrice(dec("100"));
        stock->setExpenses(dec("7.95"));
        stock->setSecurity(ofxSecurity(1, "STK", "Stock"));
        const auto stockObject = ORVCAccountingOFXImporter::objectForTransaction(stock);
        EXPECT_EQ(book.ofx->securitySharesForTransaction(importer, stockObject), amount("10"));
        EXPECT_EQ(book.ofx->securityPerSharePriceForTransaction(importer, stockObject), amount("100"));
        EXPECT_EQ(book.ofx->securityCommissionForTransaction(importer, stockObject), amount("-7.95"));
        EXPECT_EQ(book.ofx->securityPerSharePriceMultiplierForTransaction(importer, stockObject), amount("1"));
        // Expenses come out as a negative commission whichever sign they arrive with: 7.95 gives
        // -7.95 and -2 stays -2.
        stock->setExpenses(dec("-2"));
        EXPECT_EQ(book.ofx->securityCommissionForTransaction(importer, stockObject), amount("-2"));

        // A bond of par 1000: 5000 units of face value are 5 bonds at 0.985 of par.
        auto bond = investmentLine(ORVCOFXInvestmentTransactionTypeBuyDebt, "4925", "5000");
        bond->setAdjustedUnitPrice(dec("98.5"));
        auto bondSecurity = ofxSecurity(4, "BND", "Bond 2030");
        bondSecurity->setDebtParValue(dec("1000"));
        bond->setSecurity(bondSecurity);
        const auto bondObject = ORVCAccountingOFXImporter::objectForTransaction(bond);
        EXPECT_EQ(book.ofx->securitySharesForTransaction(importer, bondObject), amount("5"));
        EXPECT_EQ(book.ofx->securityPerSharePriceForTransaction(importer, bondObject), amount("0.985"));
        EXPECT_EQ(book.ofx->securityPerSharePriceMultiplierForTransaction(importer, bondObject), amount("1000"));

        // A debt trade without any security: units and price handed over as they are.
        auto bare = investmentLine(ORVCOFXInvestmentTransactionTypeBuyDebt, "4925", "5000");
        bare->setAdjustedUnitPrice(dec("98.5"));
        // The OFX security is present but has neither ticker nor name, so no book security comes
        // of it. Without one there is no par value to divide by, and the multiplier is left empty
        // instead of being 1.
        bare->setSecurity(ofxSecurity(4, nullptr, nullptr));
        const auto bareObject = ORVCAccountingOFXImporter::objectForTransaction(bare);
        EXPECT_FALSE(book.ofx->securityForTransaction(importer, bareObject));
        EXPECT_EQ(book.ofx->securitySharesForTransaction(importer, bareObject), amount("5000"));
        EXPECT_EQ(book.ofx->securityPerSharePriceForTransaction(importer, bareObject), amount("98.5"));
        EXPECT_FALSE(book.ofx->securityPerSharePriceMultiplierForTransaction(importer, bareObject));
    });
}

TEST(OFXImporterAnswers, SplitsAnswerTheChangeInShares)
{
    AnswerBook book;
    book.perform([&] {
        // The change is new units minus old units, 300 - 100 = 200. The 5 passed in does not enter
        // into it: a three-for-one split of 5 shares would have given 10.
        auto split = investmentLine(ORVCOFXInvestmentTransactionTypeSplit, nullptr);
        split->setSplitNewUnits(dec("300"));
        split->setSplitOldUnits(dec("100"));
        const auto object = ORVCAccountingOFXImporter::objectForTransaction(split);
        EXPECT_EQ(book.ofx->changeInSharesForSplitTransaction(*book.importer, object, amount("5")), amount("200"));
        // With one of the two counts missing there is no difference to take, so the answer is
        // empty and not 0.
        split->setSplitOldUnits(std::nullopt);
        EXPECT_FALSE(book.ofx->changeInSharesForSplitTransaction(*book.importer, object, amount("5")));
        // Both counts are present here, so the empty answer shows that the kind of transaction is
        // checked too.
        auto notSplit = investmentLine(ORVCOFXInvestmentTransactionTypeBuyStock, "1", "1");
        notSplit->setSplitNewUnits(dec("300"));
        notSplit->setSplitOldUnits(dec("100"));
        EXPECT_FALSE(book.ofx->changeInSharesForSplitTransaction(*book.importer, ORVCAccountingOFXImporter::objectForTransaction(notSplit),
                                                                 amount("5")));
    });
}

TEST(OFXImporterAnswers, HoldingsComeFromInvestmentAccountsAndStatementsOnly)
{
    AnswerBook book;
    auto position = std::make_shared<ORVCOFXInvestmentPosition>();
    position->setPositionType(2);
    position->setSecurity(ofxSecurity(2, "FUND", "A Fund"));
    position->setUnits(dec("12.5"));
    position->setUnitPrice(dec("20"));
    position->setUnitPriceDate(book.today);
    auto statement = std::make_shared<ORVCOFXInvestmentStatement>();
    statement->setPositions({position});
    auto account = std::make_shared<ORVCOFXInvestmentAccount>();
    // The same position is listed twice so that the sizes 1 and 2 tell which source the holdings
    // were read from. Repeated positions are not merged.
    account->setPositions({position, position});
    book.perform([&] {
        auto& importer = *book.importer;
        const auto fromStatement = book.ofx->holdingsForAccountSpec(
            importer,
            ORVCAccountingImportAccountSpec::makeWithAccountClass(2000, QStringLiteral("x"), QStringLiteral("USD"),
                                                                  ORVCAccountingOFXImporter::objectForStatement(statement)));
        ASSERT_TRUE(fromStatement);
        ASSERT_EQ(fromStatement->size(), 1);
        const auto fromAccount = book.ofx->holdingsForAccountSpec(
            importer,
            ORVCAccountingImportAccountSpec::makeWithAccountClass(2000, QStringLiteral("x"), QStringLiteral("USD"),
                                                                  ORVCAccountingOFXImporter::objectForAccount(account)));
        ASSERT_TRUE(fromAccount);
        EXPECT_EQ(fromAccount->size(), 2);
        // A bank statement answers no list at all, which differs from an empty one. Account class
        // and object both change against the cases above, so this check does not show which of
        // them decides.
        EXPECT_FALSE(book.ofx->holdingsForAccountSpec(
            importer,
            ORVCAccountingImportAccountSpec::makeWithAccountClass(1001, QStringLiteral("x"), QStringLiteral("USD"),
                                                                  ORVCAccountingOFXImporter::objectForStatement(bankStatement(1, "1")))));
        // Taking the first element relies on the size check above, which ends the block when the
        // list is empty.
        const auto holding = fromStatement->first();
        const auto security = book.ofx->securityForHolding(importer, holding);
        ASSERT_TRUE(security);
        EXPECT_EQ(security->symbol(), QStringLiteral("FUND"));
        // Holdings use the same type table as trades: OFX type 2 becomes 4.
        EXPECT_EQ(security->securityType(), 4);
        EXPECT_EQ(book.ofx->securitySharesForHolding(importer, holding), amount("12.5"));
        EXPECT_EQ(book.ofx->securityPerSharePriceForHolding(importer, holding), amount("20"));
        EXPECT_EQ(book.ofx->securityPerSharePriceDateForHolding(importer, holding), book.today);
    });
}

// ---- Bill payment ----

TEST(OFXImporterAnswers, ABankTransactionNamingABillPaymentIsMatchedToItsLineItem)
{
    AnswerBook book;
    const auto checking = book.primary(ORVCAccountClassChecking, "Checking");
    book.perform([&] {
        auto& importer = *book.importer;
        // AnswerBook starts the importer on the brokerage account. It has to be moved to the
        // account that holds the paid transaction before a match is looked for.
        importer.setPrimaryAccount(checking);
        orv::Error error;
        const auto paid = insertNewTransactionOfType(*checking, nullptr, book.today, dec("-80"), &error);
        ASSERT_TRUE(paid) << error.debugDescription().toStdString();
        ASSERT_TRUE(paid->insertNewSourceForType(kORVCAccountingLineItemSourceOFXPayment, QStringLiteral("PMT-42"), book.today, dec("-80"),
                                                 QString(), 1, true));
        auto line = bankLine(ORVCOFXBankTransactionTypePayment, "-80");
        // The match goes from the line's server identifier to the identifier of the payment
        // source. The line's own identifier stays FIT-1, which no source here carries.
        line->setServerIdentifier(QStringLiteral("PMT-42"));
        const auto object = ORVCAccountingOFXImporter::objectForTransaction(line);
        const auto matched = book.ofx->findMatchingLineItemForTransaction(importer, object);
        // There are two levels to check: whether the importer answered at all, and whether the
        // answer holds a line item.
        ASSERT_TRUE(matched && *matched);
        EXPECT_EQ(*matched, paid);
        // The source's final flag takes the transaction's pending flag itself (posted: not final).
        EXPECT_FALSE(paid->sourceForType(kORVCAccountingLineItemSourceOFXPayment)->permanent());

        // Amount and account are still the same as for the match above, so a different identifier
        // alone has to prevent it.
        line->setServerIdentifier(QStringLiteral("PMT-43"));
        const auto other = book.ofx->findMatchingLineItemForTransaction(importer, object);
        EXPECT_FALSE(other && *other);
        line->setServerIdentifier(QString());
        const auto none = book.ofx->findMatchingLineItemForTransaction(importer, object);
        // Without a server identifier there is nothing to look up, and the equal amount of -80
        // does not serve as a substitute.
        EXPECT_FALSE(none && *none);
    });
}

} // namespace
} // namespace ofximporttest
