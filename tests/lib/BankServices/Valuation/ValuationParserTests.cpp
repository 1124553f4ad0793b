#include "BankServices/Valuation/ORVCZillowXMLParser.h"
#include "support/CallError.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QByteArray valuationFixture()
{
    QFile file(orvtest::fixturePath(QStringLiteral("BankServices/valuation-two-results.xml")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

orv::Date valuationDay(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), Qt::UTC));
}

QByteArray valuationAnswer(const QByteArray& results, const QByteArray& message = "<message><text>ok</text><code>0</code></message>")
{
    return "<searchresults>" + message + "<response><results>" + results + "</results></response></searchresults>";
}

TEST(ValuationParserTest, KeepsTheLatestEstimateWithItsFields)
{
    const QByteArray xml = valuationFixture();
    ASSERT_FALSE(xml.isEmpty());
    ORVCZillowXMLParser parser;
    ASSERT_TRUE(parser.parseData(xml, orvtest::callError())) << orvtest::callErrorText();
    EXPECT_EQ(parser.errorCode(), 0);
    EXPECT_EQ(parser.message(), QStringLiteral("Request successfully processed"));
    const ORVCZillowPropertyEstimateRef estimate = parser.result();
    ASSERT_TRUE(estimate);
    EXPECT_EQ(estimate->zpid(), QStringLiteral("1111"));
    EXPECT_EQ(estimate->value(), orv::Decimal::fromString(u"250100.50"));
    EXPECT_EQ(estimate->currency(), QStringLiteral("USD"));
    EXPECT_EQ(estimate->lastUpdateDate(), valuationDay(2021, 2, 1));
    EXPECT_EQ(estimate->propertyDetails(), QUrl(QStringLiteral("https://valuation.example.com/homedetails/1111/")));
    ASSERT_TRUE(estimate->address());
    EXPECT_EQ(estimate->address()->street(), QStringLiteral("10 Main St"));
    EXPECT_EQ(estimate->address()->city(), QStringLiteral("Springfield"));
    EXPECT_EQ(estimate->address()->state(), QStringLiteral("IL"));
    EXPECT_EQ(estimate->address()->postalCode(), QStringLiteral("62701"));
}

TEST(ValuationParserTest, LaterResultWinsWhicheverComesFirstAndTiesKeepTheFirst)
{
    const QByteArray older = "<result><zpid>old</zpid><amount>1</amount><last-updated>01/15/2021</last-updated></result>";
    const QByteArray newer = "<result><zpid>new</zpid><amount>2</amount><last-updated>02/01/2021</last-updated></result>";
    const QByteArray twin = "<result><zpid>twin</zpid><amount>3</amount><last-updated>01/15/2021</last-updated></result>";
    for (const QByteArray& results : {QByteArray(older + newer), QByteArray(newer + older)}) {
        ORVCZillowXMLParser parser;
        ASSERT_TRUE(parser.parseData(valuationAnswer(results), orvtest::callError())) << orvtest::callErrorText();
        ASSERT_TRUE(parser.result());
        EXPECT_EQ(parser.result()->zpid(), QStringLiteral("new"));
    }
    ORVCZillowXMLParser tie;
    ASSERT_TRUE(tie.parseData(valuationAnswer(older + twin), orvtest::callError())) << orvtest::callErrorText();
    EXPECT_EQ(tie.result()->zpid(), QStringLiteral("old"));
}

TEST(ValuationParserTest, StatusCodeAndMessage)
{
    ORVCZillowXMLParser failed;
    ASSERT_TRUE(failed.parseData(
        valuationAnswer({}, "<message><text>Error: no exact match found for input address</text><code>508</code></message>"),
        orvtest::callError()))
        << orvtest::callErrorText();
    EXPECT_EQ(failed.errorCode(), 508);
    EXPECT_EQ(failed.message(), QStringLiteral("Error: no exact match found for input address"));
    EXPECT_FALSE(failed.result());

    ORVCZillowXMLParser noCode;
    ASSERT_TRUE(noCode.parseData(valuationAnswer({}, "<message><text>hello</text></message>"), orvtest::callError()))
        << orvtest::callErrorText();
    EXPECT_EQ(noCode.errorCode(), 0);
}

TEST(ValuationParserTest, AmountCurrencyWithoutTextAndUnreadableDate)
{
    ORVCZillowXMLParser parser;
    ASSERT_TRUE(parser.parseData(valuationAnswer("<result><wrap><amount currency=\"CAD\"></amount>"
                                                 "<last-updated>2021-01-15</last-updated></wrap></result>"),
                                 orvtest::callError()))
        << orvtest::callErrorText();
    ASSERT_TRUE(parser.result());
    EXPECT_EQ(parser.result()->currency(), QStringLiteral("CAD"));
    EXPECT_FALSE(parser.result()->value().has_value());
    EXPECT_FALSE(parser.result()->lastUpdateDate().has_value());
}

TEST(ValuationParserTest, MalformedAnswerFails)
{
    ORVCZillowXMLParser parser;
    orv::Error error;
    EXPECT_FALSE(parser.parseData("<searchresults><result>", &error));
    EXPECT_FALSE(error.domain().isEmpty());
}

} // namespace
