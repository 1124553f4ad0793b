// The code tables, and the readers of numbers and dates.

#include "BankServices/OFX/ORVCOFXBankAccountInfo.h"
#include "BankServices/OFX/ORVCOFXCodes.h"
#include "BankServices/OFX/ORVCOFXValues.h"
#include "OFXTestSupport.h"

#include <functional>

namespace {

struct OFXCodeCase {
    const char* table;
    std::function<qint32(const QString&)> read;
    const char* text;
    qint32 code;
};

void PrintTo(const OFXCodeCase& c, std::ostream* out)
{
    *out << c.table << " \"" << c.text << "\"";
}

class OFXCodeTableTest : public ::testing::TestWithParam<OFXCodeCase> {};

TEST_P(OFXCodeTableTest, TextReadsAsItsCode)
{
    EXPECT_EQ(GetParam().read(QString::fromLatin1(GetParam().text)), GetParam().code);
}

// For each table: its first and last entries, mixed case, surrounding blanks, empty and unknown.
std::vector<OFXCodeCase> ofxCodeCases()
{
    struct Table {
        const char* name;
        std::function<qint32(const QString&)> read;
        std::vector<std::pair<const char*, qint32>> cases;
    };
    const std::vector<Table> tables = {
        {"TRNTYPE",
         ORVCOFXCodes::bankTransactionType,
         {{"CREDIT", 1},     {"Credit", 1},       {"debit", 2},      {"INT", 3},    {"DIV", 4},      {"FEE", 5},      {"SRVCHG", 6},
          {"DEP", 7},        {"ATM", 8},          {"POS", 9},        {"XFER", 10},  {" CHECK ", 11}, {"PAYMENT", 12}, {"CASH", 13},
          {"DIRECTDEP", 14}, {"DIRECTDEBIT", 15}, {"REPEATPMT", 16}, {"OTHER", 17}, {"", 0},         {"HOLD", 0}}},
        {"CORRECTACTION", ORVCOFXCodes::correctingAction, {{"REPLACE", 1}, {"delete  ", 2}, {"", 0}, {"UNDO", 0}}},
        {"investment element",
         ORVCOFXCodes::investmentTransactionType,
         {{"BUYDEBT", 1},     {"BUYMF", 2},      {"BUYOPT", 3},    {"BUYOTHER", 4},        {"BuyStock", 5},    {"SELLDEBT", 6},
          {"SELLMF", 7},      {"SELLOPT", 8},    {"SELLOTHER", 9}, {"SELLSTOCK", 10},      {"CLOSUREOPT", 11}, {"INCOME", 12},
          {"INVEXPENSE", 13}, {"JRNLFUND", 14},  {"JRNLSEC", 15},  {"MARGININTEREST", 16}, {"REINVEST", 17},   {"RETOFCAP", 18},
          {"SPLIT", 19},      {" TRANSFER", 20}, {"", 0},          {"INVBANKTRAN", 0}}},
        {"BUYTYPE", ORVCOFXCodes::buyType, {{"BUY    ", 1}, {"buytocover", 2}, {"", 0}, {"SELL", 0}}},
        {"SELLTYPE", ORVCOFXCodes::sellType, {{"SELL    ", 1}, {"SellShort", 2}, {"", 0}, {"BUY", 0}}},
        {"OPTBUYTYPE", ORVCOFXCodes::optionBuyType, {{"BUYTOOPEN", 1}, {" buytoclose", 2}, {"", 0}, {"BUY", 0}}},
        {"OPTSELLTYPE", ORVCOFXCodes::optionSellType, {{"SELLTOOPEN", 1}, {"SELLTOCLOSE ", 2}, {"", 0}, {"SELL", 0}}},
        {"INCOMETYPE",
         ORVCOFXCodes::incomeType,
         {{"CGLONG", 1}, {"cgshort", 2}, {"DIV", 3}, {"Interest", 4}, {"MISC ", 5}, {"", 0}, {"RENT", 0}}},
        {"SELLREASON", ORVCOFXCodes::sellReason, {{"CALL", 1}, {"sell", 2}, {" MATURITY", 3}, {"", 0}, {"DEFAULT", 0}}},
        {"OPTACTION", ORVCOFXCodes::optionActionType, {{"EXERCISE", 1}, {"Assign", 2}, {"EXPIRE  ", 3}, {"", 0}, {"ROLL", 0}}},
        {"SVCSTATUS", ORVCOFXCodes::serviceStatus, {{"ACTIVE", 1}, {"pend", 2}, {" AVAIL ", 3}, {"", 0}, {"CLOSED", 0}}},
        {"UNIQUEIDTYPE", ORVCOFXCodes::uniqueIdType, {{"CUSIP", 1}, {"cusip ", 1}, {"ISIN", 2}, {"", 0}, {"   ", 0}}},
        {"security element",
         ORVCOFXCodes::securityType,
         {{"STOCKINFO", 1}, {"MFINFO", 2}, {"OptInfo", 3}, {"DEBTINFO", 4}, {"OTHERINFO ", 5}, {"", 0}, {"SECINFO", 0}}},
        {"position element",
         ORVCOFXCodes::positionType,
         {{"POSSTOCK", 1}, {"POSMF", 2}, {"posopt", 3}, {"POSDEBT", 4}, {" POSOTHER", 5}, {"", 0}, {"INVPOS", 0}}},
    };
    std::vector<OFXCodeCase> cases;
    for (const Table& table : tables) {
        for (const auto& [text, code] : table.cases)
            cases.push_back({table.name, table.read, text, code});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Tables, OFXCodeTableTest, ::testing::ValuesIn(ofxCodeCases()));

struct OFXAccountTypeCase {
    const char* text; // null: a null string
    qint32 type;
    bool supportsPayment;
};

void PrintTo(const OFXAccountTypeCase& c, std::ostream* out)
{
    *out << (c.text ? c.text : "(null)");
}

class OFXBankAccountTypeTest : public ::testing::TestWithParam<OFXAccountTypeCase> {};

TEST_P(OFXBankAccountTypeTest, TextReadsAsItsTypeAndTheTypeKnowsWhetherItPays)
{
    const QString text = GetParam().text ? QString::fromLatin1(GetParam().text) : QString();
    const qint32 type = ORVCOFXBankAccountInfo::bankAccountTypeFromString(text);
    EXPECT_EQ(type, GetParam().type);
    EXPECT_EQ(ORVCOFXBankAccountInfo::bankAccountTypeSupportsPayment(type), GetParam().supportsPayment);
}

INSTANTIATE_TEST_SUITE_P(Types, OFXBankAccountTypeTest,
                         ::testing::Values(OFXAccountTypeCase{"CHECKING", 1, true}, OFXAccountTypeCase{"savings", 2, true},
                                           OFXAccountTypeCase{"MoneyMrkt", 3, true}, OFXAccountTypeCase{"CREDITLINE", 4, false},
                                           OFXAccountTypeCase{nullptr, 0, false}, OFXAccountTypeCase{"X", 0, false}));

TEST(OFXBankAccountTypeRangeTest, OnlyTheThreeDepositTypesPay)
{
    for (const qint32 type : {-1, 0, 4, 5, 100})
        EXPECT_FALSE(ORVCOFXBankAccountInfo::bankAccountTypeSupportsPayment(type)) << type;
}

struct OFXNumberCase {
    const char* text;
    const char* value; // null: absent
};

void PrintTo(const OFXNumberCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class OFXNumberTest : public ::testing::TestWithParam<OFXNumberCase> {};

TEST_P(OFXNumberTest, ReadsAsTheExactDecimalOrNothing)
{
    const std::optional<orv::Decimal> read = ORVCOFXValues::decimal(QString::fromLatin1(GetParam().text));
    if (!GetParam().value) {
        EXPECT_FALSE(read) << read->toString().toStdString();
        return;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toString(), QString::fromLatin1(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, OFXNumberTest,
    ::testing::Values(OFXNumberCase{"0.01", "0.01"}, OFXNumberCase{"-34.51", "-34.51"}, OFXNumberCase{"+00000000000007.9500", "7.95"},
                      OFXNumberCase{"-00000000002571.4500", "-2571.45"}, OFXNumberCase{"000000137.142857143", "137.142857143"},
                      OFXNumberCase{"  12.30  ", "12.3"}, OFXNumberCase{"12,50", "12.5"}, OFXNumberCase{"-0,07", "-0.07"},
                      OFXNumberCase{"1000", "1000"}, OFXNumberCase{".5", "0.5"}, OFXNumberCase{"5.", "5"},
                      OFXNumberCase{"0.1000000000000000000000000000000000001", "0.1000000000000000000000000000000000001"},
                      OFXNumberCase{"", nullptr}, OFXNumberCase{"   ", nullptr}, OFXNumberCase{"1,234.56", nullptr},
                      OFXNumberCase{"1.2.3", nullptr}, OFXNumberCase{"1e5", nullptr}, OFXNumberCase{"$5", nullptr},
                      OFXNumberCase{"+", nullptr}, OFXNumberCase{".", nullptr}, OFXNumberCase{"--1", nullptr},
                      OFXNumberCase{"NaN", nullptr}, OFXNumberCase{"12 34", nullptr},
                      OFXNumberCase{"123456789012345678901234567890123456789", nullptr},
                      OFXNumberCase{"1.00000000000000000000000000000000000001", nullptr}));

struct OFXDateCase {
    const char* text;
    const char* instant; // ISO 8601 in UTC; null: absent
};

void PrintTo(const OFXDateCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class OFXDateTest : public ::testing::TestWithParam<OFXDateCase> {};

TEST_P(OFXDateTest, ReadsAsTheInstantOrNothing)
{
    const std::optional<orv::Date> read = ORVCOFXValues::date(QString::fromLatin1(GetParam().text));
    if (!GetParam().instant) {
        EXPECT_FALSE(read) << read->toQDateTime().toString(Qt::ISODateWithMs).toStdString();
        return;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(read->toQDateTime().toString(Qt::ISODateWithMs), QString::fromLatin1(GetParam().instant));
}

INSTANTIATE_TEST_SUITE_P(
    Dates, OFXDateTest,
    ::testing::Values(
        OFXDateCase{"20131215", "2013-12-15T12:00:00.000Z"}, OFXDateCase{"20090523122017", "2009-05-23T12:20:17.000Z"},
        OFXDateCase{"20130525225731.258", "2013-05-25T22:57:31.258Z"},
        OFXDateCase{"20090401122017.000[-5:EST]", "2009-04-01T17:20:17.000Z"},
        OFXDateCase{"20120603203135.547[-7:PDT]", "2012-06-04T03:31:35.547Z"},
        OFXDateCase{"20091217162416.000[-:EST]", "2009-12-17T16:24:16.000Z"}, OFXDateCase{"20180804093914:014", "2018-08-04T09:39:14.014Z"},
        OFXDateCase{"20240101120000[+5.30:IST]", "2024-01-01T06:30:00.000Z"},
        OFXDateCase{"20240101000000[0:GMT]", "2024-01-01T00:00:00.000Z"}, OFXDateCase{"20240101000000[+2]", "2023-12-31T22:00:00.000Z"},
        OFXDateCase{"20240101[-8:PST]", "2024-01-01T20:00:00.000Z"}, OFXDateCase{"20240229000000.5", "2024-02-29T00:00:00.500Z"},
        OFXDateCase{" 20240101 ", "2024-01-01T12:00:00.000Z"}, OFXDateCase{"", nullptr}, OFXDateCase{"2024", nullptr},
        OFXDateCase{"20241301", nullptr}, OFXDateCase{"20230229", nullptr}, OFXDateCase{"20240101250000", nullptr},
        OFXDateCase{"202401011200", nullptr}, OFXDateCase{"20240101120000.", nullptr}, OFXDateCase{"20240101120000[-5:EST", nullptr},
        OFXDateCase{"20240101120000[-99:XX]", nullptr}, OFXDateCase{"20240101120000[-5:EST]x", nullptr},
        OFXDateCase{"20240101120000[+5.75]", nullptr}, OFXDateCase{"2024-01-01", nullptr}, OFXDateCase{"yesterday", nullptr}));

TEST(OFXDateDayTest, DateWithoutTimeKeepsItsDayFromMinusElevenToPlusElevenHours)
{
    const std::optional<orv::Date> day = ORVCOFXValues::date(QStringLiteral("20240315"));
    ASSERT_TRUE(day);
    for (int hours = -11; hours <= 11; ++hours) {
        const QDateTime local = day->toQDateTime().toOffsetFromUtc(hours * 3600);
        EXPECT_EQ(local.date(), QDate(2024, 3, 15)) << hours;
    }
}

TEST(OFXLeadingIntegerTest, CheckNumbersReadTheirLeadingDigits)
{
    EXPECT_EQ(ORVCOFXValues::leadingInteger(QStringLiteral("319")), 319);
    EXPECT_EQ(ORVCOFXValues::leadingInteger(QStringLiteral(" 0042A")), 42);
    EXPECT_EQ(ORVCOFXValues::leadingInteger(QStringLiteral("A42")), 0);
    EXPECT_EQ(ORVCOFXValues::leadingInteger(QString()), 0);
    EXPECT_EQ(ORVCOFXValues::leadingInteger(QStringLiteral("99999999999999999999999")), 0);
}

TEST(OFXTextValueTest, TextIsTrimmedAndEmptyIsNull)
{
    EXPECT_EQ(ORVCOFXValues::text(QStringLiteral("  BUY  ")), QStringLiteral("BUY"));
    EXPECT_TRUE(ORVCOFXValues::text(QStringLiteral(" \t\n")).isNull());
    EXPECT_TRUE(ORVCOFXValues::text(QString()).isNull());
}

} // namespace
