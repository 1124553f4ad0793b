#include "BankServices/QIF/ORVCQIFBankTransactionReader.h"
#include "BankServices/QIF/ORVCQIFTransactionUniqueIdentifierGenerator.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

orv::Date qifSectionDay(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), Qt::LocalTime));
}

struct QIFStatusCase {
    const char* text;
    ORVCQIFTransactionStatus status;
};

void PrintTo(const QIFStatusCase& status, std::ostream* out)
{
    *out << '"' << status.text << '"';
}

class QIFStatusTest : public ::testing::TestWithParam<QIFStatusCase> {};

TEST_P(QIFStatusTest, StatusLineReadsAsItsStatus)
{
    ORVCQIFBankTransaction transaction;
    transaction.setStatus(ORVCQIFTransactionStatusReconciled); // every line, also an unknown text, sets the status
    ORVCQIFBankTransactionReader(transaction).readLine(u'C', QString::fromUtf8(GetParam().text));
    EXPECT_EQ(transaction.status(), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, QIFStatusTest,
    ::testing::Values(QIFStatusCase{"C", ORVCQIFTransactionStatusCleared}, QIFStatusCase{"c", ORVCQIFTransactionStatusCleared},
                      QIFStatusCase{"*", ORVCQIFTransactionStatusCleared}, QIFStatusCase{"R", ORVCQIFTransactionStatusReconciled},
                      QIFStatusCase{"X", ORVCQIFTransactionStatusReconciled}, QIFStatusCase{"x", ORVCQIFTransactionStatusReconciled},
                      QIFStatusCase{"", ORVCQIFTransactionStatusNone}, QIFStatusCase{"?", ORVCQIFTransactionStatusNone},
                      QIFStatusCase{"CX", ORVCQIFTransactionStatusNone}));

// One line code in both cases: the field it fills, read back as text.
struct QIFLineCodeCase {
    char code;
    const char* text;
    std::function<QString(const ORVCQIFBankTransaction&)> field;
    const char* expected;
};

void PrintTo(const QIFLineCodeCase& line, std::ostream* out)
{
    *out << line.code << line.text;
}

class QIFLineCodeTest : public ::testing::TestWithParam<QIFLineCodeCase> {};

TEST_P(QIFLineCodeTest, UpperAndLowerCaseCodesFillTheSameField)
{
    for (const QChar code : {QChar::fromLatin1(GetParam().code).toUpper(), QChar::fromLatin1(GetParam().code).toLower()}) {
        orvtest::LogCapture log;
        ORVCQIFBankTransaction transaction;
        ORVCQIFBankTransactionReader reader(transaction, [](const QString& text) -> std::optional<orv::Date> {
            return text == QLatin1String("2021-03-05") ? std::optional(qifSectionDay(2021, 3, 5)) : std::nullopt;
        });
        reader.readLine(code, QString::fromUtf8(GetParam().text));
        EXPECT_EQ(GetParam().field(transaction), QString::fromUtf8(GetParam().expected)) << QString(code).toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("QIF - Bank Transaction Line"))) << "a known code is not logged";
    }
}

QString qifSplitText(const ORVCQIFBankTransaction& transaction)
{
    if (!transaction.splitItems())
        return QStringLiteral("none");
    QStringList parts;
    for (const auto& item : *transaction.splitItems())
        parts << item->category().toString() + u'|' + item->memo() + u'|'
                + (item->amount() ? item->amount()->toString() : QStringLiteral("-"));
    return parts.join(u';');
}

INSTANTIATE_TEST_SUITE_P(
    LineCodes, QIFLineCodeTest,
    ::testing::Values(
        QIFLineCodeCase{'d', " 2021-03-05",
                        [](const auto& t) { return t.date() ? t.date()->toQDateTime().toLocalTime().toString(Qt::ISODate) : QString(); },
                        "2021-03-05T00:00:00"},
        QIFLineCodeCase{'t', "-1,234.50", [](const auto& t) { return t.amount() ? t.amount()->toString() : QString(); }, "-1234.5"},
        QIFLineCodeCase{'u', "(12.00)", [](const auto& t) { return t.amount() ? t.amount()->toString() : QString(); }, "-12"},
        QIFLineCodeCase{'p', "Corner Shop", [](const auto& t) { return t.payee(); }, "Corner Shop"},
        QIFLineCodeCase{'m', "note", [](const auto& t) { return t.memo(); }, "note"},
        QIFLineCodeCase{'a', "1 Main St", [](const auto& t) { return t.addressLines().join(u'|'); }, "1 Main St"},
        QIFLineCodeCase{'l', "Food/Home:Shared",
                        [](const auto& t) -> QString {
                            return t.category().toString() + u'|' + t.qifClasses().first().toString() + u'|'
                                + t.qifClasses().last().toString();
                        },
                        "Food|Home|Shared"},
        QIFLineCodeCase{'n', "204",
                        [](const auto& t) { return QStringLiteral("%1 %2").arg(t.type()).arg(t.transactionNumber().toLongLong()); },
                        "7 204"},
        QIFLineCodeCase{'n', "atm", [](const auto& t) { return QString::number(t.type()); }, "4"},
        QIFLineCodeCase{'s', "Food", qifSplitText, "Food||-"}, QIFLineCodeCase{'e', "tip", qifSplitText, "|tip|-"},
        QIFLineCodeCase{'$', "-3", qifSplitText, "||-3"}));

TEST(QIFSectionReaderTest, UnknownCodesAreLoggedAsWritten)
{
    for (const char* line : {"Freimbursable", "fx", "Kodd", "!Type:Bank"}) {
        orvtest::LogCapture log;
        ORVCQIFBankTransaction transaction;
        const QString text = QString::fromUtf8(line);
        ORVCQIFBankTransactionReader(transaction).readLine(text.at(0), text.mid(1));
        EXPECT_TRUE(log.contains(QStringLiteral("QIF - Bank Transaction Line: %1 %2").arg(text.at(0)).arg(text.mid(1)))) << line;
    }
}

TEST(QIFSectionReaderTest, ReadsASectionFileIntoTransactionsWithUniqueIdentifiers)
{
    QFile file(orvtest::fixturePath(QStringLiteral("BankServices/bank-section.qif")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    orvtest::LogCapture log;
    ORVCQIFTransactionUniqueIdentifierGenerator generator;
    const auto transactions = orvcReadQIFBankTransactionSection(lines, generator);
    ASSERT_EQ(transactions.size(), 4) << "the last record is kept without its closing line";

    const ORVCQIFBankTransaction& shop = *transactions[0];
    EXPECT_EQ(shop.date(), qifSectionDay(2021, 1, 15));
    EXPECT_EQ(shop.amount(), orv::Decimal::fromString(u"-1250"));
    EXPECT_EQ(shop.payee(), QStringLiteral("Corner Grocery Store")) << "the carriage return is dropped";
    EXPECT_EQ(shop.addressLines(), (QStringList{QStringLiteral("Main Street 1"), QStringLiteral("Springfield")}));
    EXPECT_EQ(shop.category().toString(), QStringLiteral("Groceries"));
    EXPECT_EQ(shop.status(), ORVCQIFTransactionStatusCleared);
    EXPECT_EQ(shop.type(), ORVCQIFBankTransactionTypeCheck);
    EXPECT_FALSE(shop.splitItems().has_value());
    // A long payee goes into the identifier as its Base64 MD5 digest.
    EXPECT_EQ(shop.uniqueIdentifier(),
              QStringLiteral("20210115") + orv::Decimal::fromString(u"-1250").toString() + QStringLiteral("kSs/T9EoJNo8yEkOxG4RhA=="));

    // 01/15 fixes the month-day-year order for the whole section, so 02/01 is February 1st.
    const ORVCQIFBankTransaction& cafe = *transactions[1];
    EXPECT_EQ(cafe.date(), qifSectionDay(2021, 2, 1));
    EXPECT_EQ(cafe.status(), ORVCQIFTransactionStatusReconciled);
    EXPECT_EQ(cafe.type(), ORVCQIFBankTransactionTypeEFT);
    EXPECT_EQ(qifSplitText(cafe), QStringLiteral("Food|Coffee|-3;Tips||-1.5"));

    // The same date, amount and payee again: the identifier gets the first prefix.
    const ORVCQIFBankTransaction& again = *transactions[2];
    EXPECT_EQ(again.uniqueIdentifier(), QStringLiteral("a") + cafe.uniqueIdentifier());
    EXPECT_EQ(cafe.uniqueIdentifier(), QStringLiteral("20210201") + orv::Decimal::fromString(u"-4.5").toString() + QStringLiteral("Cafe"));
    EXPECT_EQ(again.type(), ORVCQIFBankTransactionTypeNone);
    EXPECT_TRUE(log.contains(QStringLiteral("QIF - Unknown Bank Transaction Type: CHEQUE")));
    EXPECT_TRUE(log.contains(QStringLiteral("QIF - Bank Transaction Line: F Reimbursable")));

    EXPECT_EQ(transactions[3]->date(), qifSectionDay(2021, 3, 4));
    EXPECT_EQ(transactions[3]->amount(), orv::Decimal(100));
}

TEST(QIFSectionReaderTest, EmptySectionGivesNoTransactions)
{
    ORVCQIFTransactionUniqueIdentifierGenerator generator;
    EXPECT_TRUE(orvcReadQIFBankTransactionSection({}, generator).isEmpty());
    EXPECT_TRUE(orvcReadQIFBankTransactionSection({QStringLiteral("\r"), QStringLiteral("^")}, generator).isEmpty());
}

TEST(QIFUniqueIdentifierPrefixTest, PrefixesCountInBaseTwentySix)
{
    ORVCQIFTransactionUniqueIdentifierGenerator generator;
    const QString base = QStringLiteral("Rent");
    QStringList given;
    for (int call = 0; call < 29; ++call)
        given << generator.generateUniqueIdentifierForDate(std::nullopt, std::nullopt, base);
    EXPECT_EQ(given[0], base);
    EXPECT_EQ(given[1], QStringLiteral("aRent"));
    EXPECT_EQ(given[26], QStringLiteral("zRent"));
    EXPECT_EQ(given[27], QStringLiteral("baRent"));
    EXPECT_EQ(given[28], QStringLiteral("bbRent"));
    // An identifier made from other parts that equals a prefixed one is prefixed in turn.
    EXPECT_EQ(generator.generateUniqueIdentifierForDate(std::nullopt, std::nullopt, QStringLiteral("aRent")), QStringLiteral("aaRent"));
    EXPECT_EQ(QSet<QString>(given.cbegin(), given.cend()).size(), given.size());
}

TEST(QIFUniqueIdentifierPrefixTest, PayeesOfElevenCharactersOrMoreAreDigested)
{
    ORVCQIFTransactionUniqueIdentifierGenerator generator;
    EXPECT_EQ(generator.generateUniqueIdentifierForDate(std::nullopt, std::nullopt, QStringLiteral("Hardware 1")),
              QStringLiteral("Hardware 1"));
    EXPECT_EQ(generator.generateUniqueIdentifierForDate(std::nullopt, std::nullopt, QStringLiteral("Hardware 11")),
              QStringLiteral("VX9Jc3CZuBzqXdqQ91dD2A=="));
}

} // namespace
