/*
 * Checks how the text of QIF bank records becomes transaction fields, one line at a time and
 * without the whole-file parser. A reader is built on a transaction, takes a line code with its
 * text and writes straight into that transaction, so the assertions look at the transaction
 * afterwards. Keyword tables are checked in both directions, and input that isn't recognised is
 * followed through the captured log. The last test covers the identifier generator, which
 * remembers what it has handed out, so the order of its calls matters.
 */
#include "BankServices/QIF/ORVCQIFBankTransaction.h"
#include "BankServices/QIF/ORVCQIFBankTransactionReader.h"
#include "BankServices/QIF/ORVCQIFTransactionUniqueIdentifierGenerator.h"
#include "Foundation/Security/NSData_Hash.h"
#include "support/LogCapture.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

struct QIFKeywordCase {
    const char* text;
    ORVCQIFBankTransactionType type;
};

// GoogleTest finds this overload through the argument's namespace and prints the keyword in
// failure messages instead of the raw bytes of the struct.
void PrintTo(const QIFKeywordCase& keyword, std::ostream* out)
{
    *out << '"' << keyword.text << '"';
}

class QIFKeywordTest : public ::testing::TestWithParam<QIFKeywordCase> {};

TEST_P(QIFKeywordTest, KeywordReadsAsItsType)
{
    EXPECT_EQ(ORVCQIFBankTransaction::bankTransactionTypeForString(QString::fromUtf8(GetParam().text)), GetParam().type) << GetParam().text;
}

// Case is ignored, but the text is not trimmed: "Dep" is a deposit while " DEP" gives None. Both
// "width" and "withd" stand for a withdrawal. "CHECK" has no keyword of its own, because a check
// is recognised by its number.
INSTANTIATE_TEST_SUITE_P(
    Keywords, QIFKeywordTest,
    ::testing::Values(
        QIFKeywordCase{"dep", ORVCQIFBankTransactionTypeDeposit}, QIFKeywordCase{"Dep", ORVCQIFBankTransactionTypeDeposit},
        QIFKeywordCase{"DEP", ORVCQIFBankTransactionTypeDeposit}, QIFKeywordCase{"width", ORVCQIFBankTransactionTypeWithdrawal},
        QIFKeywordCase{"withd", ORVCQIFBankTransactionTypeWithdrawal}, QIFKeywordCase{"debit", ORVCQIFBankTransactionTypeWithdrawal},
        QIFKeywordCase{"trans", ORVCQIFBankTransactionTypeTransfer}, QIFKeywordCase{"TXFR", ORVCQIFBankTransactionTypeTransfer},
        QIFKeywordCase{"atm", ORVCQIFBankTransactionTypeATM}, QIFKeywordCase{"EFT", ORVCQIFBankTransactionTypeEFT},
        QIFKeywordCase{"Print", ORVCQIFBankTransactionTypePrint}, QIFKeywordCase{"CHECK", ORVCQIFBankTransactionTypeNone},
        QIFKeywordCase{"", ORVCQIFBankTransactionTypeNone}, QIFKeywordCase{" DEP", ORVCQIFBankTransactionTypeNone}));

TEST(QIFBankTransactionTest, KeywordsOfTypesOneToSixOnly)
{
    EXPECT_EQ(ORVCQIFBankTransaction::stringForBankTransactionType(ORVCQIFBankTransactionTypeDeposit), QStringLiteral("DEP"));
    EXPECT_EQ(ORVCQIFBankTransaction::stringForBankTransactionType(ORVCQIFBankTransactionTypePrint), QStringLiteral("PRINT"));
    // A type without a keyword gives a null string, which is stricter than an empty one:
    // QStringLiteral("") would fail isNull(). The out-of-range 42 is handled like None.
    EXPECT_TRUE(ORVCQIFBankTransaction::stringForBankTransactionType(ORVCQIFBankTransactionTypeNone).isNull());
    EXPECT_TRUE(ORVCQIFBankTransaction::stringForBankTransactionType(ORVCQIFBankTransactionTypeCheck).isNull());
    EXPECT_TRUE(ORVCQIFBankTransaction::stringForBankTransactionType(42).isNull());
}

TEST(QIFBankTransactionTest, NumberLineMakesACheckAndKeywordLineSetsTheType)
{
    ORVCQIFBankTransaction check;
    // The temporary reader is gone after this statement, yet the values remain, since it writes
    // into the transaction it was given. The same N line carries either a number or a keyword:
    // "1042" sets the number and the check type, "Dep" sets the type and leaves the number
    // invalid.
    ORVCQIFBankTransactionReader(check).readLine(u'N', QStringLiteral("1042"));
    EXPECT_EQ(check.type(), ORVCQIFBankTransactionTypeCheck);
    EXPECT_EQ(check.transactionNumber().toLongLong(), 1042);

    ORVCQIFBankTransaction deposit;
    ORVCQIFBankTransactionReader(deposit).readLine(u'n', QStringLiteral("Dep"));
    EXPECT_EQ(deposit.type(), ORVCQIFBankTransactionTypeDeposit);
    EXPECT_FALSE(deposit.transactionNumber().isValid());

    orvtest::LogCapture log;
    ORVCQIFBankTransaction unknown;
    // The type starts as ATM, not None, so that a reader which reset the type on an unknown
    // keyword would be noticed.
    unknown.setType(ORVCQIFBankTransactionTypeATM);
    ORVCQIFBankTransactionReader(unknown).readLine(u'N', QStringLiteral("CHECK"));
    EXPECT_EQ(unknown.type(), ORVCQIFBankTransactionTypeATM) << "an unknown keyword leaves the type alone";
    EXPECT_TRUE(log.contains(QStringLiteral("QIF - Unknown Bank Transaction Type: CHECK")));
}

TEST(QIFBankTransactionTest, SplitLinesMakeItemsInFileOrder)
{
    ORVCQIFBankTransaction transaction;
    ORVCQIFBankTransactionReader reader(transaction);
    // S opens a new split item, and the E and $ lines after it fill that item until the next S.
    // The codes work in either case.
    reader.readLine(u'S', QStringLiteral("Groceries"));
    reader.readLine(u'E', QStringLiteral("food"));
    reader.readLine(u'$', QStringLiteral("-12.50"));
    reader.readLine(u's', QStringLiteral("Household/Home:Shared"));
    reader.readLine(u'$', QStringLiteral("-7.25"));
    reader.readLine(u'S', QStringLiteral("[Savings]"));
    reader.readLine(u'$', QStringLiteral("-100"));

    ASSERT_TRUE(transaction.splitItems().has_value());
    const auto& items = *transaction.splitItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->category().toString(), QStringLiteral("Groceries"));
    EXPECT_EQ(items[0]->memo(), QStringLiteral("food"));
    EXPECT_EQ(items[0]->amount(), orv::Decimal::fromString(u"-12.50"));
    EXPECT_EQ(items[1]->category().toString(), QStringLiteral("Household"));
    // The text before the slash is the category, and the rest is cut at the colons, so
    // "Household/Home:Shared" gives Household with the classes Home and Shared. At this stage they
    // are still plain strings.
    EXPECT_EQ(items[1]->qifClasses(), (QVariantList{QStringLiteral("Home"), QStringLiteral("Shared")}));
    EXPECT_EQ(items[1]->amount(), orv::Decimal::fromString(u"-7.25"));
    EXPECT_EQ(items[2]->category().toString(), QStringLiteral("[Savings]"));
    EXPECT_EQ(items[2]->amount(), orv::Decimal(-100));

    ORVCQIFBankTransaction plain;
    ORVCQIFBankTransactionReader(plain).readLine(u'N', QStringLiteral("DEP"));
    EXPECT_FALSE(plain.splitItems().has_value()) << "no split lines keep the list absent";
}

TEST(QIFBankTransactionTest, UnknownLineCodeIsLogged)
{
    orvtest::LogCapture log;
    ORVCQIFBankTransaction transaction;
    ORVCQIFBankTransactionReader(transaction).readLine(u'Q', QStringLiteral("odd"));
    EXPECT_TRUE(log.contains(QStringLiteral("QIF - Bank Transaction Line: Q odd")));
}

TEST(QIFUniqueIdentifierTest, IdentifiersAreMadeFromTheirPartsAndStayUnique)
{
    // Noon keeps the calendar day at 5 March even if the instant is read a few hours off local
    // time.
    const orv::Date date = orv::Date::fromQDateTime(QDateTime(QDate(2021, 3, 5), QTime(12, 0), Qt::LocalTime));
    ORVCQIFTransactionUniqueIdentifierGenerator generator;
    const QString first = generator.generateUniqueIdentifierForDate(date, orv::Decimal::fromString(u"-25.00"), QStringLiteral("Cafe"));
    EXPECT_EQ(first, QStringLiteral("20210305") + orv::Decimal::fromString(u"-25.00").toString() + QStringLiteral("Cafe"));
    const QString second = generator.generateUniqueIdentifierForDate(date, orv::Decimal::fromString(u"-25.00"), QStringLiteral("Cafe"));
    EXPECT_NE(second, first);
    // A repeated identifier gets a letter in front: the second call gives "a" plus the first
    // identifier, the third "b" plus it.
    EXPECT_EQ(second, QStringLiteral("a") + first);
    EXPECT_EQ(generator.generateUniqueIdentifierForDate(date, orv::Decimal::fromString(u"-25.00"), QStringLiteral("Cafe")),
              QStringLiteral("b") + first);

    // This payee comes back as the Base64 text of its MD5 hash rather than as itself, so the
    // length of an identifier does not simply follow the payee.
    const QString longPayee = QStringLiteral("Corner Grocery Store");
    EXPECT_EQ(generator.generateUniqueIdentifierForDate(std::nullopt, std::nullopt, longPayee),
              QString::fromLatin1(orvfMD5Hash(longPayee.toUtf8()).toBase64()));
    // With no parts at all the identifier is empty, and even that one counts as used, so the next
    // such call gives "a".
    EXPECT_EQ(generator.generateUniqueIdentifierForDate(std::nullopt, std::nullopt, QString()), QString());
    EXPECT_EQ(generator.generateUniqueIdentifierForDate(std::nullopt, std::nullopt, QString()), QStringLiteral("a"));
}

} // namespace
