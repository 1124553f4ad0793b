/*
 * Runs whole QIF texts through the parser and checks the document that results: accounts,
 * transactions, categories, classes, securities and prices. Small helpers build expected values
 * and parse either a fixture holding many kinds of section or a short inline text, with "Wallet"
 * as the name for an account the data does not name. Many checks compare shared pointers, because
 * a name inside a transaction must lead to the very object the document lists. Later tests cover
 * date formats, name tables, identifiers, encodings, object lifetime and the line numbers reported
 * for data that does not read.
 */
#include "BankServices/QIF/ORVCQIFBankTransaction.h"
#include "BankServices/QIF/ORVCQIFInvestmentTransaction.h"
#include "BankServices/QIF/ORVCQIFParser.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Expected dates are local midnight, the same instant the parser has to produce for a day.
// Midnight in UTC would be a different instant wherever the local offset is not zero.
orv::Date qifParserDay(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), Qt::LocalTime));
}

orv::Decimal qifParserDec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// Each call uses a new parser, so nothing learnt about dates in one text reaches the next. With
// the format left at 0, 01/15/2021 still reads as 15 January.
ORVCQIFDocumentRef parseQIF(const QByteArray& data, orv::Error* error = nullptr, int dateFormat = 0)
{
    ORVCQIFParser parser;
    parser.setName(QStringLiteral("Wallet"));
    parser.setDateFormat(dateFormat);
    return parser.parseQIFData(data, error);
}

// ASSERT macros need a function returning void, so a failure here is recorded but does not stop
// the test. That is why callers assert on the returned document before using it.
ORVCQIFDocumentRef parseFixture()
{
    QFile file(orvtest::fixturePath(QStringLiteral("BankServices/every-section.qif")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    orv::Error error;
    ORVCQIFDocumentRef document = parseQIF(file.readAll(), &error);
    EXPECT_TRUE(document) << error.debugDescription().toStdString();
    return document;
}

// Gives null when the transaction at this index is of another kind; the index itself must be
// within the list.
std::shared_ptr<ORVCQIFBankTransaction> bankAt(const ORVCQIFAccountRef& account, qsizetype index)
{
    return std::dynamic_pointer_cast<ORVCQIFBankTransaction>(account->transactions().at(index));
}

std::shared_ptr<ORVCQIFInvestmentTransaction> investmentAt(const ORVCQIFAccountRef& account, qsizetype index)
{
    return std::dynamic_pointer_cast<ORVCQIFInvestmentTransaction>(account->transactions().at(index));
}

// An entry that does not hold a resolved class, such as one left as plain text, appears as "<not a
// class>". The list comparison then fails with a readable difference instead of dereferencing
// null.
QStringList classNames(const QVariantList& classes)
{
    QStringList names;
    for (const QVariant& value : classes)
        names.append(orvcQIFClassOf(value) ? orvcQIFClassOf(value)->name() : QStringLiteral("<not a class>"));
    return names;
}

} // namespace

// ---- The fixture with every section ----

TEST(QIFParser, AccountListAndHeadersGiveTheAccountsInFileOrder)
{
    const ORVCQIFDocumentRef document = parseFixture();
    ASSERT_TRUE(document);
    // The size is asserted, not just expected, because the at() calls below need three accounts.
    ASSERT_EQ(document->accounts().size(), 3);
    const ORVCQIFAccountRef checking = document->accounts().at(0);
    EXPECT_EQ(checking->name(), QStringLiteral("Everyday Checking"));
    EXPECT_EQ(checking->type(), ORVCQIFAccountTypeBank);
    EXPECT_EQ(checking->note(), QStringLiteral("Joint account"));
    EXPECT_EQ(document->accounts().at(1)->type(), ORVCQIFAccountTypeCreditCard);
    EXPECT_EQ(document->accounts().at(1)->creditLimit(), qifParserDec("2500"));
    // An account without transactions still keeps its place in the list, so the portfolio account
    // stays at index 2.
    EXPECT_TRUE(document->accounts().at(1)->transactions().isEmpty());
    EXPECT_EQ(document->accounts().at(2)->type(), ORVCQIFAccountTypePortfolio);
    EXPECT_EQ(checking->transactions().size(), 4);
    EXPECT_EQ(document->accounts().at(2)->transactions().size(), 2);
}

TEST(QIFParser, BankTransactionsReadWithTheirCategoriesClassesAndTransfers)
{
    const ORVCQIFDocumentRef document = parseFixture();
    ASSERT_TRUE(document);
    const ORVCQIFAccountRef checking = document->accounts().at(0);

    const auto fuel = bankAt(checking, 0);
    EXPECT_EQ(fuel->date(), qifParserDay(2021, 1, 15));
    EXPECT_EQ(fuel->amount(), qifParserDec("-45.20"));
    EXPECT_EQ(fuel->status(), ORVCQIFTransactionStatusReconciled);
    EXPECT_EQ(fuel->transactionNumber().toLongLong(), 101);
    EXPECT_EQ(fuel->payee(), QStringLiteral("Shell Station"));
    EXPECT_EQ(fuel->memo(), QStringLiteral("Fill-up"));
    // Looking up "auto:fuel" must give the same object as the transaction's category, although the
    // category is spelled "Auto:Fuel": the search ignores case, and the comparison is between
    // pointers, not names.
    EXPECT_EQ(orvcQIFCategoryOf(fuel->category()), document->findCategoryWithName(QStringLiteral("auto:fuel"), false));
    EXPECT_EQ(classNames(fuel->qifClasses()), QStringList{QStringLiteral("Business")});
    EXPECT_EQ(orvcQIFClassOf(fuel->qifClasses().first()), document->findClassWithName(QStringLiteral("Business"), false));

    const auto transfer = bankAt(checking, 2);
    // The category field of a transaction can hold an account instead of a category, which marks a
    // transfer. The fixture's account list has no Savings, so the parser makes an account of
    // unknown type for it and keeps it out of accounts().
    const ORVCQIFAccountRef savings = orvcQIFAccountOf(transfer->category());
    ASSERT_TRUE(savings);
    EXPECT_EQ(savings->name(), QStringLiteral("Savings"));
    EXPECT_EQ(savings->type(), ORVCQIFAccountTypeUnknown);
    EXPECT_FALSE(document->accounts().contains(savings));
    EXPECT_FALSE(orvcQIFCategoryOf(transfer->category()));

    const auto split = bankAt(checking, 3);
    ASSERT_TRUE(split->splitItems());
    ASSERT_EQ(split->splitItems()->size(), 2);
    const auto& first = split->splitItems()->at(0);
    // Here the colon belongs to the category name, joining parent and child, while the class Home
    // is kept apart from it.
    EXPECT_EQ(orvcQIFCategoryOf(first->category())->name(), QStringLiteral("Auto:Fuel"));
    EXPECT_EQ(classNames(first->qifClasses()), QStringList{QStringLiteral("Home")});
    EXPECT_EQ(first->memo(), QStringLiteral("Diesel"));
    EXPECT_EQ(first->amount(), qifParserDec("-70"));
    // A category only named by a transaction joins the document's list.
    EXPECT_EQ(orvcQIFCategoryOf(split->splitItems()->at(1)->category()),
              document->findCategoryWithName(QStringLiteral("Groceries"), false));
    // Two null pointers would also compare equal above, so this line proves that the lookup really
    // found the category.
    EXPECT_TRUE(document->findCategoryWithName(QStringLiteral("Groceries"), false));
}

TEST(QIFParser, CategoriesClassesSecuritiesAndPricesRead)
{
    const ORVCQIFDocumentRef document = parseFixture();
    ASSERT_TRUE(document);
    QStringList categoryNames;
    for (const ORVCQIFCategoryRef& category : document->categories())
        categoryNames.append(category->name());
    // Declared categories come first and those met only in transactions follow, which puts
    // Groceries last. The lookups by index below rely on this order.
    EXPECT_EQ(categoryNames,
              (QStringList{QStringLiteral("Auto"), QStringLiteral("Auto:Fuel"), QStringLiteral("Salary"), QStringLiteral("Groceries")}));
    const ORVCQIFCategoryRef fuel = document->categories().at(1);
    EXPECT_EQ(fuel->type(), ORVCQIFCategoryTypeExpense);
    EXPECT_EQ(fuel->categoryDescription(), QStringLiteral("Petrol and diesel"));
    // The name is split at the colon into the parent "Auto" and the child "Fuel". A name without a
    // colon, such as "Salary", has a null parent and is its own child part.
    EXPECT_EQ(fuel->parentCategoryName(), QStringLiteral("Auto"));
    EXPECT_EQ(fuel->childPartOfName(), QStringLiteral("Fuel"));
    EXPECT_FALSE(fuel->taxRelatedFlag());
    const ORVCQIFCategoryRef salary = document->categories().at(2);
    EXPECT_EQ(salary->type(), ORVCQIFCategoryTypeIncome);
    EXPECT_TRUE(salary->taxRelatedFlag());
    EXPECT_EQ(salary->taxReferenceNumber(), 460);
    EXPECT_TRUE(salary->parentCategoryName().isNull());
    EXPECT_EQ(salary->childPartOfName(), QStringLiteral("Salary"));

    ASSERT_EQ(document->classes().size(), 2);
    EXPECT_EQ(document->classes().at(0)->classDescription(), QStringLiteral("Self-employed work"));
    EXPECT_EQ(document->classes().at(1)->name(), QStringLiteral("Home"));

    ASSERT_EQ(document->securities().size(), 2);
    const ORVCQIFSecurityRef acme = document->securities().at(0);
    EXPECT_EQ(acme->name(), QStringLiteral("Acme Corp"));
    EXPECT_EQ(acme->symbol(), QStringLiteral("ACME"));
    EXPECT_EQ(acme->type(), ORVCQIFSecurityTypeStock);
    // Prices are stored with the security they belong to, not in a list of the document: two went
    // to Acme and one to the fund.
    ASSERT_EQ(acme->prices().size(), 2);
    EXPECT_EQ(acme->prices().at(0).closingPrice, qifParserDec("25.50"));
    EXPECT_EQ(acme->prices().at(1).date, qifParserDay(2021, 2, 12));
    const ORVCQIFSecurityRef fund = document->securities().at(1);
    EXPECT_EQ(fund->type(), ORVCQIFSecurityTypeMutualFund);
    ASSERT_EQ(fund->prices().size(), 1);
    EXPECT_EQ(fund->prices().at(0).date, qifParserDay(2021, 2, 11));
}

TEST(QIFParser, InvestmentTransactionsReadWithSecurityAndTransfer)
{
    const ORVCQIFDocumentRef document = parseFixture();
    ASSERT_TRUE(document);
    const ORVCQIFAccountRef brokerage = document->accounts().at(2);
    const auto buy = investmentAt(brokerage, 0);
    ASSERT_TRUE(buy);
    EXPECT_EQ(buy->type(), ORVCQIFInvestmentActionBuyTransfer);
    // The transaction must point at the document's own security object, not at a copy with the
    // same name.
    EXPECT_EQ(buy->security(), document->securities().at(0));
    EXPECT_EQ(buy->price(), qifParserDec("25"));
    EXPECT_EQ(buy->shares(), qifParserDec("10"));
    EXPECT_EQ(buy->commission(), qifParserDec("4.95"));
    // The figures fit together: 10 shares at 25 make 250, and the commission of 4.95 brings it to
    // 254.95. The transfer amount is a field of its own and is checked separately.
    EXPECT_EQ(buy->amount(), qifParserDec("254.95"));
    EXPECT_EQ(buy->transferAmount(), qifParserDec("254.95"));
    EXPECT_EQ(orvcQIFAccountOf(buy->category()), document->accounts().at(0));
    const auto dividend = investmentAt(brokerage, 1);
    EXPECT_EQ(dividend->type(), ORVCQIFInvestmentActionDividend);
    EXPECT_EQ(dividend->security(), document->securities().at(1)); // "Y" named it by its symbol
}

// ---- Dates ----

struct QIFDateFormatCase {
    int format;
    int month;
    int day;
};

class QIFDateFormatTest : public ::testing::TestWithParam<QIFDateFormatCase> {};

TEST_P(QIFDateFormatTest, EveryDateReadsInTheChosenFormat)
{
    // No day or month here is above 12, so both dates can be read either way and the chosen format
    // alone decides.
    const QByteArray data = "!Type:Bank\nD03/04/2021\nT-1\n^\nD05/06/2021\nT-2\n^\n";
    orv::Error error;
    const ORVCQIFDocumentRef document = parseQIF(data, &error, GetParam().format);
    ASSERT_TRUE(document) << error.debugDescription().toStdString();
    const auto& transactions = document->accounts().first()->transactions();
    EXPECT_EQ(transactions.at(0)->date(), qifParserDay(2021, GetParam().month, GetParam().day));
    // The second date has each part two higher than the first. With format 1, 03/04 is 3 April and
    // 05/06 is 5 June; with format 2 they are 4 March and 6 May.
    EXPECT_EQ(transactions.at(1)->date(), qifParserDay(2021, GetParam().month + 2, GetParam().day + 2));
}

// Format 1 puts the day first, format 2 the month.
INSTANTIATE_TEST_SUITE_P(Formats, QIFDateFormatTest, ::testing::Values(QIFDateFormatCase{1, 4, 3}, QIFDateFormatCase{2, 3, 4}));

TEST(QIFParser, PossibleDateFormatsNarrowWithEveryDate)
{
    // One parser serves all the calls, because what it has learnt about dates carries over to a
    // call that passes false for a clean start.
    ORVCQIFParser parser;
    QString example;
    orv::Error error;
    // 03/04/2021 fits both orders, so both formats remain.
    EXPECT_EQ(parser.possibleDateFormatsForData("!Type:Bank\nD03/04/2021\nT1\n^\n", true, &example, &error), (QList<int>{1, 2}));
    EXPECT_EQ(example, QStringLiteral("03/04/2021"));
    // Without a clean start the engine keeps what it learnt: 15 can only be a day.
    EXPECT_EQ(parser.possibleDateFormatsForData("!Type:Bank\nD01/15/2021\n^\n", false, &example, &error), (QList<int>{2}));
    // Passing true drops the earlier result. Otherwise format 2 alone would be left from the call
    // before, and 15 cannot be a month.
    EXPECT_EQ(parser.possibleDateFormatsForData("!Type:Bank\nD15/01/2021\n^\n", true, &example, &error), (QList<int>{1}));
    // Price dates count too; other sections' "D" lines do not.
    EXPECT_EQ(
        parser.possibleDateFormatsForData("!Type:Cat\nDgroceries\n^\n!Type:Prices\n\"X\",1,\"13/01/2021\"\n^\n", true, &example, &error),
        (QList<int>{1}));
    // The example is the price date, so the category line "Dgroceries" was not taken for a date.
    EXPECT_EQ(example, QStringLiteral("13/01/2021"));
    EXPECT_FALSE(parser.possibleDateFormatsForData("!Type:Bank\nD1/2\n^\n", true, &example, &error));
    EXPECT_EQ(error.userInfo().value(ORVCQIFLineNumberErrorKey).toInt(), 2);
}

// ---- Accounts ----

TEST(QIFParser, DataWithoutAnyHeaderGoesToTheNamedAccount)
{
    // Without a header line the records are read as bank transactions, and the account is created
    // under the name given to the parser.
    const ORVCQIFDocumentRef document = parseQIF("D01/02/2021\nT-5\nPBakery\n^\nD01/03/2021\nT-6\n^\n");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->accounts().size(), 1);
    EXPECT_EQ(document->accounts().first()->name(), QStringLiteral("Wallet"));
    EXPECT_EQ(document->accounts().first()->type(), ORVCQIFAccountTypeBank);
    EXPECT_EQ(document->accounts().first()->transactions().size(), 2);
}

TEST(QIFParser, SectionsBeforeAnyAccountHeaderTakeTheNamedAccountWithTheSectionType)
{
    // The account takes its type from the section, so the same name "Wallet" is a credit card here
    // and a bank account in headerless data.
    const ORVCQIFDocumentRef document = parseQIF("!Type:CCard\nD01/02/2021\nT-5\n^\n");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->accounts().size(), 1);
    EXPECT_EQ(document->accounts().first()->name(), QStringLiteral("Wallet"));
    EXPECT_EQ(document->accounts().first()->type(), ORVCQIFAccountTypeCreditCard);
}

TEST(QIFParser, AnAccountDeclaredAfterATransferNamedItIsTheSameAccount)
{
    // The transfer names "[savings]" before the account "Savings" is declared. Names match without
    // regard to case, so the declaration completes the account already made for the transfer and
    // there are two accounts, not three.
    const ORVCQIFDocumentRef document = parseQIF("!Account\nNChecking\nTBank\n^\n!Type:Bank\nD01/02/2021\nT-5\nL[savings]\n^\n"
                                                 "!Account\nNSavings\nTBank\n^\n!Type:Bank\nD01/02/2021\nT5\nL[Checking]\n^\n");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->accounts().size(), 2);
    const ORVCQIFAccountRef savings = document->accounts().at(1);
    EXPECT_EQ(orvcQIFAccountOf(document->accounts().at(0)->transactions().first()->category()), savings);
    // The type comes from the later declaration, while the name keeps the spelling met first.
    EXPECT_EQ(savings->type(), ORVCQIFAccountTypeBank);
    EXPECT_EQ(savings->name(), QStringLiteral("savings")); // as first named
    EXPECT_EQ(orvcQIFAccountOf(savings->transactions().first()->category()), document->accounts().at(0));
}

TEST(QIFParser, TransfersBetweenAccountsDoNotKeepTheDocumentAlive)
{
    // Two accounts transferring to each other, and one transferring to itself (found by fuzzing:
    // each such file's whole document stayed in memory after the import).
    const QList<QByteArray> files = {"!Account\nNChecking\nTBank\n^\n!Type:Bank\nD01/02/2021\nT-5\nL[Savings]\n^\n"
                                     "!Account\nNSavings\nTBank\n^\n!Type:Bank\nD01/02/2021\nT5\nSFood\n$1\nS[Checking]\n$4\n^\n",
                                     "!Account\nNChecking\nTBank\n^\n!Type:Bank\nD01/02/2021\nT-5\nL[Checking]\n^\n"};
    for (const QByteArray& file : files) {
        ORVCQIFDocumentRef document = parseQIF(file);
        ASSERT_TRUE(document);
        // Weak pointers observe the account and the document without keeping either alive, so they
        // can show when both are released.
        const std::weak_ptr<ORVCQIFAccount> first = document->accounts().first();
        const std::weak_ptr<ORVCQIFDocument> whole = document;
        // The last account's transfer (in its transaction, or in the transaction's last split)
        // goes to the first account while the document lives.
        const auto transaction = std::dynamic_pointer_cast<ORVCQIFBankTransaction>(document->accounts().last()->transactions().first());
        ASSERT_TRUE(transaction);
        // In the first text the transfer back to Checking sits in the last split, in the second
        // text in the transaction itself.
        const QVariant transfer = transaction->splitItems() ? transaction->splitItems()->last()->category() : transaction->category();
        EXPECT_EQ(orvcQIFAccountOf(transfer), first.lock());
        // The transaction and the transfer value are still in scope here, yet the account must go.
        // So neither may own the account it refers to: a strong reference in a transfer would form
        // a cycle through the account's transactions and keep everything in memory.
        document.reset();
        EXPECT_TRUE(whole.expired());
        EXPECT_TRUE(first.expired()) << file.constData();
    }
}

TEST(QIFParser, AnAccountHeaderInsideAutoSwitchStillTakesTheSectionThatFollows)
{
    // The first account list holds A and B, and the second header repeats B alone. That single
    // entry makes B current for the section that follows, and repeating it adds no second B.
    const ORVCQIFDocumentRef document = parseQIF("!Option:AutoSwitch\n!Account\nNA\nTBank\n^\nNB\nTCCard\n^\n"
                                                 "!Account\nNB\nTCCard\n^\n!Type:CCard\nD01/15/2021\nT-5\n^\n");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->accounts().size(), 2);
    EXPECT_TRUE(document->accounts().at(0)->transactions().isEmpty());
    EXPECT_EQ(document->accounts().at(1)->transactions().size(), 1);
    // A list of several accounts makes none current: the section goes to the named account.
    const ORVCQIFDocumentRef listOnly =
        parseQIF("!Option:AutoSwitch\n!Account\nNA\nTBank\n^\nNB\nTCCard\n^\n!Type:Bank\nD01/15/2021\nT-5\n^\n");
    ASSERT_TRUE(listOnly);
    // Wallet is created when the section starts, after A and B were listed, hence index 2.
    ASSERT_EQ(listOnly->accounts().size(), 3);
    EXPECT_EQ(listOnly->accounts().at(2)->name(), QStringLiteral("Wallet"));
    EXPECT_EQ(listOnly->accounts().at(2)->transactions().size(), 1);
}

TEST(QIFParser, MemorizedAndUnknownSectionsAreSkipped)
{
    // The memorized section has an amount and an end mark of its own. Had it been read as a
    // transaction, the first amount would be -5 instead of -7.
    const ORVCQIFDocumentRef document =
        parseQIF("!Type:Memorized\nKC\nT-5\nPRent\n^\n!Type:Whatever\nX\n^\n!Type:Bank\nD01/02/2021\nT-7\n^\n");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->accounts().size(), 1);
    ASSERT_EQ(document->accounts().first()->transactions().size(), 1);
    EXPECT_EQ(document->accounts().first()->transactions().first()->amount(), qifParserDec("-7"));
}

// ---- Tables ----

struct QIFNameCase {
    // A name as it stands in a file and the numeric code it must give; shared by the account type
    // and security type tables.
    const char* text;
    int code;
};

void PrintTo(const QIFNameCase& entry, std::ostream* out)
{
    *out << '"' << entry.text << '"';
}

class QIFAccountTypeTest : public ::testing::TestWithParam<QIFNameCase> {};

TEST_P(QIFAccountTypeTest, TypeNameReadsAsItsCode)
{
    EXPECT_EQ(ORVCQIFAccount::accountTypeForString(QString::fromUtf8(GetParam().text)), GetParam().code);
}

// Several names can share a code, as "Port" and "Invst" do with 4. Case is ignored, and an unknown
// or empty name gives 0 rather than an error.
INSTANTIATE_TEST_SUITE_P(Types, QIFAccountTypeTest,
                         ::testing::Values(QIFNameCase{"Bank", 1}, QIFNameCase{"bank", 1}, QIFNameCase{"Cash", 2}, QIFNameCase{"CCard", 3},
                                           QIFNameCase{"Port", 4}, QIFNameCase{"Invst", 4}, QIFNameCase{"INVST", 4},
                                           QIFNameCase{"Mutual", 5}, QIFNameCase{"401(k)", 6}, QIFNameCase{"401(K)/403(B)", 6},
                                           QIFNameCase{"403(B)", 6}, QIFNameCase{"Oth A", 7}, QIFNameCase{"Oth L", 8},
                                           QIFNameCase{"Invoice", 9}, QIFNameCase{"Tax", 10}, QIFNameCase{"Bill", 11},
                                           QIFNameCase{"Checking", 0}, QIFNameCase{"", 0}));

TEST(QIFParser, EveryActionNameReadsAsItsNumber)
{
    // The position in this list is the expected number less one: Buy at index 0 gives 1, MiscExpX
    // at index 36 gives 37. Moving a name therefore changes what the test expects.
    const QStringList names =
        QStringLiteral(
            "Buy Sell ShtSell CvrShrt Grant Vest Exercise Expire Div IntInc CGLong CGMid CGShort MargInt RtnCap Split ShrsIn ShrsOut "
            "ReinvSh ReinvLg ReinvDiv ReinvInt MiscInc MiscExp XIn XOut BuyX SellX DivX IntIncX CGLongX CGMidX CGShortX MargIntX "
            "RtnCapX MiscIncX MiscExpX")
            .split(u' ');
    // Adjacent literals are joined without a separator, so a missing space at the end of one would
    // merge two names; the count catches that.
    ASSERT_EQ(names.size(), 37);
    for (qsizetype index = 0; index < names.size(); ++index) {
        EXPECT_EQ(ORVCQIFInvestmentTransaction::actionForString(names.at(index)), index + 1) << names.at(index).toStdString();
        EXPECT_EQ(ORVCQIFInvestmentTransaction::actionForString(names.at(index).toLower()), index + 1);
    }
    // The whole name has to match: "StkSplit" gives 0 although "Split" is an action.
    EXPECT_EQ(ORVCQIFInvestmentTransaction::actionForString(QStringLiteral("StkSplit")), 0);
    EXPECT_EQ(ORVCQIFInvestmentTransaction::actionForString(QString()), 0);
}

class QIFSecurityTypeTest : public ::testing::TestWithParam<QIFNameCase> {};

TEST_P(QIFSecurityTypeTest, TypeNameReadsAsItsCode)
{
    EXPECT_EQ(ORVCQIFSecurity::securityTypeForString(QString::fromUtf8(GetParam().text)), GetParam().code);
}

// As with account types, case does not matter and a name outside the table gives 0. The dots and
// spaces in "Emp. Stock Opt." are part of the name.
INSTANTIATE_TEST_SUITE_P(Types, QIFSecurityTypeTest,
                         ::testing::Values(QIFNameCase{"Stock", 1}, QIFNameCase{"CD", 2}, QIFNameCase{"Bond", 3},
                                           QIFNameCase{"mutual fund", 4}, QIFNameCase{"Emp. Stock Opt.", 5}, QIFNameCase{"Option", 6},
                                           QIFNameCase{"ESPP", 7}, QIFNameCase{"Market Index", 8}, QIFNameCase{"Other", 9},
                                           QIFNameCase{"US Savings Bond", 10}, QIFNameCase{"ETF", 11}, QIFNameCase{"Money Market Fund", 12},
                                           QIFNameCase{"Commodity", 13}, QIFNameCase{"Precious Metal", 14}, QIFNameCase{"Shares", 0}));

// ---- Identifiers ----

TEST(QIFParser, IdentifiersAreEqualAcrossReadsAndUniqueForRepeatedTransactions)
{
    // The first two records are identical, and the investment section has no account header, so
    // all three transactions end up in the one Wallet account.
    const QByteArray data = "!Type:Bank\nD01/15/2021\nT-5\nPCafe\n^\nD01/15/2021\nT-5\nPCafe\n^\n"
                            "!Type:Invst\nD01/02/2021\nNDiv\nYAcme\nT3\n^\n";
    const ORVCQIFDocumentRef first = parseQIF(data);
    const ORVCQIFDocumentRef second = parseQIF(data);
    ASSERT_TRUE(first && second);
    QStringList firstIds;
    QStringList secondIds;
    for (const ORVCQIFTransactionRef& transaction : first->accounts().first()->transactions())
        firstIds.append(transaction->uniqueIdentifier());
    for (const ORVCQIFTransactionRef& transaction : second->accounts().first()->transactions())
        secondIds.append(transaction->uniqueIdentifier());
    ASSERT_EQ(firstIds.size(), 3);
    // The letters put before repeated identifiers start afresh with each read, so reading the same
    // data again gives the same list in the same order.
    EXPECT_EQ(firstIds, secondIds);
    // Day, amount and payee are written one after the other: 20210115, -5 and Cafe.
    EXPECT_EQ(firstIds.at(0), QStringLiteral("20210115-5Cafe"));
    EXPECT_NE(firstIds.at(0), firstIds.at(1));
    // The repeated transaction gets something in front of the shared text, so the original
    // identifier is still its ending.
    EXPECT_TRUE(firstIds.at(1).endsWith(firstIds.at(0)));
}

// ---- Encodings ----

TEST(QIFParser, BytesThatAreNotUTF8ReadAsWindows1252)
{
    // E9 before a line break and 80 on its own are not valid UTF-8. Byte 80 is the euro sign in
    // Windows-1252 but a control character in Latin-1, so it tells the two apart. A hex escape
    // takes in all hex digits that follow it, and the space after \x80 is what ends it.
    const ORVCQIFDocumentRef document = parseQIF("!Type:Bank\nD01/02/2021\nT-5\nPCaf\xE9\nM\x80 20\n^\n");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->accounts().first()->transactions().first()->payee(), QStringLiteral("Caf\u00E9"));
    EXPECT_EQ(document->accounts().first()->transactions().first()->memo(), QStringLiteral("\u20AC 20"));
}

TEST(QIFParser, UTF8WithAByteOrderMarkReadsAsUTF8)
{
    // The three bytes of the mark come before the "!". Left in the text, they would keep the first
    // line from beginning with the "!" of a header.
    const ORVCQIFDocumentRef document = parseQIF("\xEF\xBB\xBF!Type:CCard\nD01/02/2021\nT-5\nPCaf\xC3\xA9\n^\n");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->accounts().size(), 1);
    EXPECT_EQ(document->accounts().first()->type(), ORVCQIFAccountTypeCreditCard); // the header was read as one
    EXPECT_EQ(document->accounts().first()->transactions().first()->payee(), QStringLiteral("Caf\u00E9"));
}

// ---- Errors ----

struct QIFBadDataCase {
    // The name is printed on failure and also forms part of the test's name; the line counts from
    // 1 and includes the header line.
    const char* name;
    const char* data;
    int line;
};

void PrintTo(const QIFBadDataCase& entry, std::ostream* out)
{
    *out << entry.name;
}

class QIFBadDataTest : public ::testing::TestWithParam<QIFBadDataCase> {};

// The failing line is reported twice, as a number in the error's user info and inside the readable
// message, and both must agree with the case.
TEST_P(QIFBadDataTest, FailsNamingTheLine)
{
    orv::Error error;
    EXPECT_FALSE(parseQIF(GetParam().data, &error));
    EXPECT_EQ(error.domain(), orv::NSCocoaErrorDomain);
    EXPECT_EQ(error.code(), orv::NSFileReadCorruptFileError);
    EXPECT_EQ(error.userInfo().value(ORVCQIFLineNumberErrorKey).toInt(), GetParam().line);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("line %1").arg(GetParam().line)))
        << error.localizedDescription().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Lines, QIFBadDataTest,
                         ::testing::Values(QIFBadDataCase{"split amount", "!Type:Bank\nD01/02/2021\nT1\nSFood\n$abc\n^\n", 5},
                                           QIFBadDataCase{"shares", "!Type:Invst\nD01/02/2021\nNBuy\nQten\n^\n", 4},
                                           QIFBadDataCase{"credit limit", "!Account\nNVisa\nTCCard\nLlots\n^\n", 4},
                                           QIFBadDataCase{"price", "!Type:Prices\n\"ACME\",25,\"01/02/2021\"\n^\n\"ACME\"\n^\n", 4},
                                           QIFBadDataCase{"truncated in a date", "!Type:Bank\nD01/02/2021\nT1\n^\nD01/0", 5},
                                           QIFBadDataCase{"truncated in a record", "!Type:Bank\nD01/02/2021\nT1\n^\nD01/03/2021\nT2\nPSho",
                                                          7}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in the
                             // names of parameterised tests, so the spaces are replaced.
                             QString name = QString::fromLatin1(info.param.name);
                             name.replace(u' ', u'_');
                             return name.toStdString();
                         });

// A transaction's own date or amount that does not read leaves the file readable: the transaction
// keeps the texts and its first line, so that the import can name it and leave it out.
TEST(QIFParser, ATransactionsOwnDateOrAmountThatDoesNotReadIsKeptWithItsText)
{
    orv::Error error;
    const auto document =
        parseQIF("!Type:Bank\nD01/02/2021\nT12x.4\n^\nDyesterday\nT2\n^\n!Type:Invst\nDsomeday\nNBuy\nTlots\n^\n", &error);
    ASSERT_TRUE(document) << error.debugDescription().toStdString();
    // The transactions of all accounts are gathered in one list, so the checks do not depend on
    // which account took which section.
    QList<ORVCQIFTransactionRef> transactions;
    for (const auto& account : document->accounts())
        transactions += account->transactions();
    ASSERT_EQ(transactions.size(), 3);
    EXPECT_TRUE(transactions.at(0)->date());
    // The amount is absent, not zero, and the text it could not read is kept beside it. The valid
    // date of the same record is unaffected.
    EXPECT_FALSE(transactions.at(0)->amount());
    EXPECT_EQ(transactions.at(0)->amountText(), QStringLiteral("12x.4"));
    EXPECT_EQ(transactions.at(0)->lineNumber(), 2);
    EXPECT_FALSE(transactions.at(1)->date());
    EXPECT_EQ(transactions.at(1)->dateText(), QStringLiteral("yesterday"));
    EXPECT_EQ(transactions.at(1)->lineNumber(), 5);
    // Both the date and the amount of this record are unreadable. One does not hide the other,
    // since both texts are kept.
    EXPECT_FALSE(transactions.at(2)->date());
    EXPECT_EQ(transactions.at(2)->dateText(), QStringLiteral("someday"));
    EXPECT_EQ(transactions.at(2)->amountText(), QStringLiteral("lots"));
    EXPECT_EQ(transactions.at(2)->lineNumber(), 9);
}

TEST(QIFParser, DataLargerThanTheBoundIsRefusedBeforeReading)
{
    ORVCQIFParser parser;
    // The text is 28 bytes long, so a bound of 16 refuses it and the 1024 set later lets it
    // through.
    parser.setMaximumDataSize(16);
    orv::Error error;
    EXPECT_FALSE(parser.parseQIFData("!Type:Bank\nD01/02/2021\nT1\n^\n", &error));
    EXPECT_EQ(error.code(), 263);
    // The bound also holds for the date format search, which accepts null for the example.
    EXPECT_FALSE(parser.possibleDateFormatsForData("!Type:Bank\nD01/02/2021\nT1\n^\n", true, nullptr, &error));
    parser.setMaximumDataSize(1024);
    // The same parser reads the data once the bound is raised, so an earlier refusal leaves
    // nothing behind that blocks it.
    EXPECT_TRUE(parser.parseQIFData("!Type:Bank\nD01/02/2021\nT1\n^\n", &error));
}
