#include "BankServices/Quotes/ORVCQuoteServiceExchangeRate.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

QVariantList quoteAnswerRates(const QByteArray& json)
{
    return QJsonDocument::fromJson(json).toVariant().toMap().value(QStringLiteral("exchange-rates")).toList();
}

TEST(QuoteExchangeRateTest, RatesAreExactWhetherSentAsNumberOrText)
{
    const QVariantList rates = quoteAnswerRates(R"({"exchange-rates": [
        {"from-currency": "USD", "to-currency": "EUR", "rate": 0.8312, "timestamp": "2021-03-01T12:00:00.250Z"},
        {"from-currency": "USD", "to-currency": "EUR", "rate": "0.8312"},
        {"from-currency": 978, "to-currency": "JPY", "rate": 105.1}]})");
    const auto records = orvcArrayOfQuoteServiceExchangeRates(rates);
    ASSERT_EQ(records.size(), 3);
    ASSERT_TRUE(records[0]->rate().has_value());
    ASSERT_TRUE(records[1]->rate().has_value());
    EXPECT_EQ(records[0]->rate()->toString(), QStringLiteral("0.8312"));
    EXPECT_EQ(*records[0]->rate(), *records[1]->rate());
    EXPECT_EQ(records[2]->rate(), orv::Decimal::fromString(u"105.1"));
    EXPECT_EQ(records[0]->fromCurrency(), QStringLiteral("USD"));
    EXPECT_EQ(records[0]->toCurrency(), QStringLiteral("EUR"));
    EXPECT_EQ(records[2]->fromCurrency(), QStringLiteral("978")) << "a code sent as a number gives its text";
}

TEST(QuoteExchangeRateTest, TimestampNeedsFractionalSecondsAndOtherFieldsStillRead)
{
    ORVCQuoteServiceExchangeRate good({{QStringLiteral("timestamp"), QStringLiteral("2021-03-01T12:00:00.250Z")}});
    ASSERT_TRUE(good.timestamp().has_value());
    EXPECT_EQ(good.timestamp()->toQDateTime(), QDateTime(QDate(2021, 3, 1), QTime(12, 0, 0, 250), Qt::UTC));

    ORVCQuoteServiceExchangeRate other({{QStringLiteral("timestamp"), QStringLiteral("03/01/2021 12:00")},
                                        {QStringLiteral("rate"), QStringLiteral("1.5")},
                                        {QStringLiteral("to-currency"), QStringLiteral("GBP")}});
    EXPECT_FALSE(other.timestamp().has_value());
    EXPECT_EQ(other.rate(), orv::Decimal::fromString(u"1.5"));
    EXPECT_EQ(other.toCurrency(), QStringLiteral("GBP"));

    ORVCQuoteServiceExchangeRate empty;
    EXPECT_FALSE(empty.timestamp().has_value());
    EXPECT_FALSE(empty.rate().has_value());
    EXPECT_TRUE(empty.fromCurrency().isNull());
    ORVCQuoteServiceExchangeRate notANumber({{QStringLiteral("rate"), QStringLiteral("n/a")}});
    EXPECT_FALSE(notANumber.rate().has_value());
}

TEST(QuoteExchangeRateTest, SettersWriteWhatGettersRead)
{
    ORVCQuoteServiceExchangeRate rate;
    const orv::Date when = orv::Date::fromQDateTime(QDateTime(QDate(2022, 7, 4), QTime(8, 30, 15, 125), Qt::UTC));
    rate.setTimestamp(when);
    rate.setRate(orv::Decimal::fromString(u"1.23456789012345678901"));
    rate.setFromCurrency(QStringLiteral("CHF"));
    EXPECT_EQ(rate.data().value(QStringLiteral("timestamp")).toString(), QStringLiteral("2022-07-04T08:30:15.125Z"));
    EXPECT_EQ(rate.timestamp(), when);
    EXPECT_EQ(rate.rate()->toString(), QStringLiteral("1.23456789012345678901"));
    EXPECT_EQ(rate.fromCurrency(), QStringLiteral("CHF"));
    rate.setTimestamp(std::nullopt);
    rate.setRate(std::nullopt);
    EXPECT_FALSE(rate.data().contains(QStringLiteral("timestamp")));
    EXPECT_FALSE(rate.data().contains(QStringLiteral("rate")));
}

TEST(QuoteExchangeRateTest, OnlyDictionariesBecomeRecordsInOrder)
{
    const QVariantList array{QVariantMap{{QStringLiteral("to-currency"), QStringLiteral("EUR")}}, QStringLiteral("junk"),
                             QVariantMap{{QStringLiteral("to-currency"), QStringLiteral("CAD")}}};
    const auto records = orvcArrayOfQuoteServiceInvalidExchangeRates(array);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0]->toCurrency(), QStringLiteral("EUR"));
    EXPECT_EQ(records[1]->toCurrency(), QStringLiteral("CAD"));
    EXPECT_TRUE(orvcArrayOfQuoteServiceExchangeRates({}).isEmpty());
}

} // namespace
