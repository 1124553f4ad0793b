/*
 * Checks the currency lookups of orv::Locale: decimal places, names and symbols by locale, and the
 * list of common codes. The calls are static and receive the code and, where needed, the locale as
 * arguments, so the tests need no setup and can run in any order.
 */
#include "platform/format/Locale.h"

#include <gtest/gtest.h>

namespace {

TEST(LocaleCurrency, MinorUnitsComeFromTheCurrencyData)
{
    struct Case {
        const char* code;
        // No value means the code is malformed, which is different from the 0 of a currency
        // without minor units such as JPY.
        std::optional<int> digits;
    };
    // Lower case is accepted, so "jpy" also gives 0. Codes that are not exactly three letters give
    // no value.
    const Case cases[] = {
        {"USD", 2},
        {"EUR", 2},
        {"JPY", 0},
        {"KWD", 3},
        {"BHD", 3},
        {"OMR", 3},
        {"CHF", 2},
        {"jpy", 0},
        {"", std::nullopt},
        {"US", std::nullopt},
        {"USDX", std::nullopt},
        {"U$D", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orv::Locale::currencyFractionDigits(QString::fromUtf8(c.code)), c.digits) << c.code;
}

TEST(LocaleCurrency, NamesAndSymbolsFollowTheLocale)
{
    EXPECT_EQ(orv::Locale::currencyDisplayName(QStringLiteral("USD"), QStringLiteral("en_US")), QStringLiteral("US Dollar"));
    EXPECT_EQ(orv::Locale::currencyDisplayName(QStringLiteral("USD"), QStringLiteral("de_DE")), QStringLiteral("US-Dollar"));
    EXPECT_EQ(orv::Locale::currencyDisplaySymbol(QStringLiteral("USD"), QStringLiteral("en_US")), QStringLiteral("$"));
    EXPECT_EQ(orv::Locale::currencyDisplaySymbol(QStringLiteral("EUR"), QStringLiteral("de_DE")), QStringLiteral("€"));
    // The Japanese locale uses the full-width yen sign, a different character from the ordinary ¥.
    EXPECT_EQ(orv::Locale::currencyDisplaySymbol(QStringLiteral("JPY"), QStringLiteral("ja_JP")), QStringLiteral("￥"));
}

TEST(LocaleCurrency, AnUnknownCodeIsItsOwnNameAndAMalformedOneHasNone)
{
    // QQQ is well formed but names no currency, so the code itself is returned; "Q" and the empty
    // code give empty text.
    EXPECT_EQ(orv::Locale::currencyDisplayName(QStringLiteral("QQQ"), QStringLiteral("en_US")), QStringLiteral("QQQ"));
    EXPECT_EQ(orv::Locale::currencyDisplaySymbol(QStringLiteral("QQQ"), QStringLiteral("en_US")), QStringLiteral("QQQ"));
    EXPECT_TRUE(orv::Locale::currencyDisplayName(QStringLiteral("Q"), QStringLiteral("en_US")).isEmpty());
    EXPECT_TRUE(orv::Locale::currencyDisplaySymbol(QString(), QStringLiteral("en_US")).isEmpty());
}

TEST(LocaleCurrency, CommonCodesAreCurrentOnesInOrder)
{
    const QStringList codes = orv::Locale::commonISOCurrencyCodes();
    for (const char* current : {"USD", "EUR", "JPY", "KWD", "CHF", "GBP"})
        EXPECT_TRUE(codes.contains(QString::fromLatin1(current))) << current;
    // Replaced long ago: not offered for new documents.
    for (const char* historic : {"DEM", "FRF", "ITL"})
        EXPECT_FALSE(codes.contains(QString::fromLatin1(historic))) << historic;
    // Sorting a copy and comparing shows that the list already came in ascending order.
    QStringList sorted = codes;
    sorted.sort();
    EXPECT_EQ(codes, sorted);
}

} // namespace
