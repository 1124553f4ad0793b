/*
 * Checks the two functions that handle decimals as text: canonicalDecimalText(), which brings
 * equal amounts to one spelling or refuses the input, and compareDecimalTexts(), which orders two
 * amounts by value. Both are run over tables with signs, exponents and more digits than a double
 * holds.
 */
#include "platform/predicate/DecimalText.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(DecimalText, CanonicalText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},
        {"-0.00", "0"},
        {"+12", "12"},
        {"0012.500", "12.5"},
        {"-1250.50", "-1250.5"},
        {".5", "0.5"},
        {"5.", "5"},
        {"1e3", "1000"},
        {"1.5E-3", "0.0015"},
        {"-2e+2", "-200"},
        {"123456789012345678901234567890.12", "123456789012345678901234567890.12"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(canonicalDecimalText(QString::fromUtf8(input)).value_or(QStringLiteral("<none>")), QString::fromUtf8(expected)) << input;
    for (const char* bad : {"", "-", ".", "1.2.3", "12a", "1e", "1e999", "NaN", " 1", "١٢"})
        EXPECT_FALSE(canonicalDecimalText(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(DecimalText, ComparesExactlyBeyondDoublePrecision)
{
    struct Case {
        const char* left;
        const char* right;
        int order;
    };
    const Case cases[] = {
        {"1", "1.0", 0},
        {"-0", "0", 0},
        {"9.99", "10", -1},
        {"-9.99", "-10", 1},
        {"0.1", "0.09", 1},
        {"-1", "1", -1},
        {"0", "-0.0001", 1},
        {"1e2", "99.999", 1},
        {"12345678901234567890.000000000000000001", "12345678901234567890", 1},
        {"0.30000000000000000001", "0.3", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareDecimalTexts(QString::fromUtf8(c.left), QString::fromUtf8(c.right)), c.order) << c.left << " " << c.right;
        // Swapping the sides must flip the sign, and 0 stays 0, so each row tests both directions.
        EXPECT_EQ(compareDecimalTexts(QString::fromUtf8(c.right), QString::fromUtf8(c.left)), -c.order) << c.right << " " << c.left;
    }
    EXPECT_FALSE(compareDecimalTexts(u"1", u"x").has_value());
}
