/*
 * Checks how NumberFormatter turns text into numbers and numbers into text, with en_US and de_DE
 * as the two locales, and what Locale answers for them. Two table-driven suites carry the bulk:
 * one feeds a text to getObjectValue() and compares the Decimal or the error, the other feeds a
 * Decimal to stringFromNumber() and compares the text. Formatters come from one shared helper, and
 * a test then changes just the settings it is about. Fractional Decimal expectations are built
 * from text and not from double literals, so that a lost digit shows up as a failure.
 */
#include "platform/format/Locale.h"
#include "platform/format/NumberFormatter.h"

#include "FormatTestPrinting.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Gives every test the same two switches: results are Decimal rather than double, and parsing is
// lenient. A test that needs something else changes the returned copy, as
// DoublesWhenNotMakingDecimals does by turning the first switch off again.
NumberFormatter decimalFormatter(const QString& locale, NumberFormatter::Style style = NumberFormatter::Style::Decimal)
{
    NumberFormatter formatter;
    formatter.setLocaleId(locale);
    formatter.setNumberStyle(style);
    formatter.setGeneratesDecimalNumbers(true);
    formatter.setLenient(true);
    return formatter;
}

// The text is UTF-16 so that it can hold characters such as €, while locale and expected are read
// as Latin-1. expected is written with a point whatever the locale, because Decimal::fromString()
// reads it: "1.234,56" in de_DE expects "1234.56".
struct ParseCase {
    const char* locale;
    NumberFormatter::Style style;
    const char16_t* text;
    const char* expected; // null: the parse fails
};

class NumberFormatterParse : public testing::TestWithParam<ParseCase> {};

// Runs each row without a range, so the whole text has to be a number: "12abc" fails although it
// starts with one.
TEST_P(NumberFormatterParse, ReadsDecimalsExactly)
{
    const ParseCase c = GetParam();
    const NumberFormatter formatter = decimalFormatter(QString::fromLatin1(c.locale), c.style);
    QVariant value;
    Error error;
    const bool ok = formatter.getObjectValue(&value, QString::fromUtf16(c.text), nullptr, &error);
    // A refused text must show in three ways: a false result, a value that is still invalid, and a
    // formatting error in the Cocoa domain. The row ends here, as there is no number to compare.
    if (!c.expected) {
        EXPECT_FALSE(ok) << value.value<Decimal>().toString().toStdString();
        EXPECT_FALSE(value.isValid());
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NumberFormatter::FormattingError));
        return;
    }
    // Asserts rather than expects, because the lines below read value.
    ASSERT_TRUE(ok) << error.debugDescription().toStdString();
    // The type is checked apart from the amount: value<Decimal>() on a variant of another type
    // would convert it or give a default Decimal, which could hide that the formatter returned a
    // double.
    ASSERT_EQ(value.metaType(), QMetaType::fromType<Decimal>());
    EXPECT_EQ(value.value<Decimal>(), Decimal::fromString(QString::fromLatin1(c.expected)));
}

using S = NumberFormatter::Style;
// Grouping is optional on input, so "1,234.56" and "1234.56" give the same amount, and surrounding
// spaces are passed over. A percent is divided by 100: "12%" gives 0.12. The amounts with 29
// digits have more than a double can hold and would come back changed if the parse went through
// one. For de_DE the point groups and the comma starts the fraction.
INSTANTIATE_TEST_SUITE_P(
    TwoLocales, NumberFormatterParse,
    testing::Values(ParseCase{"en_US", S::Decimal, u"1,234.56", "1234.56"}, ParseCase{"en_US", S::Decimal, u"1234.56", "1234.56"},
                    ParseCase{"en_US", S::Decimal, u"  12  ", "12"}, ParseCase{"en_US", S::Decimal, u"-0.5", "-0.5"},
                    ParseCase{"en_US", S::Decimal, u"0.1", "0.1"},
                    ParseCase{"en_US", S::Decimal, u"12345678901234567890.123456789", "12345678901234567890.123456789"},
                    ParseCase{"en_US", S::Decimal, u"abc", nullptr}, ParseCase{"en_US", S::Decimal, u"12abc", nullptr},
                    ParseCase{"en_US", S::Decimal, u"", nullptr}, ParseCase{"en_US", S::Percent, u"12%", "0.12"},
                    ParseCase{"en_US", S::Currency, u"$1,234.50", "1234.5"}, ParseCase{"en_US", S::SpellOut, u"twenty-one", "21"},
                    ParseCase{"en_US", S::SpellOut, u"one hundred five", "105"}, ParseCase{"de_DE", S::Decimal, u"1.234,56", "1234.56"},
                    ParseCase{"de_DE", S::Decimal, u"1234,56", "1234.56"}, ParseCase{"de_DE", S::Decimal, u"-0,5", "-0.5"},
                    ParseCase{"de_DE", S::Decimal, u"12345678901234567890,123456789", "12345678901234567890.123456789"},
                    ParseCase{"de_DE", S::Decimal, u"zwölf", nullptr}, ParseCase{"de_DE", S::Percent, u"12 %", "0.12"},
                    ParseCase{"de_DE", S::Currency, u"1.234,50\u00a0€", "1234.5"},
                    ParseCase{"de_DE", S::SpellOut, u"einundzwanzig", "21"}));

// The same kind of parse gives a double once decimals are switched off. 2.5 has an exact binary
// form, so plain equality is enough.
TEST(NumberFormatter, DoublesWhenNotMakingDecimals)
{
    NumberFormatter formatter = decimalFormatter(QStringLiteral("en_US"));
    formatter.setGeneratesDecimalNumbers(false);
    const QVariant value = formatter.numberFromString(QStringLiteral("2.5"));
    ASSERT_EQ(value.metaType(), QMetaType::fromType<double>());
    EXPECT_EQ(value.toDouble(), 2.5);
}

// A range lets the parse take a number out of a longer text and reports through the same argument
// how much was read, so text after the number is no error here.
TEST(NumberFormatter, RangeTellsHowFarTheParseRead)
{
    const NumberFormatter formatter = decimalFormatter(QStringLiteral("en_US"));
    const QString text = QStringLiteral("x  12.5*3");
    // The range starts after the x and runs to the end: 9 characters less 1 gives length 8. The
    // parse reads two spaces and the four characters of 12.5, stops at the *, and the length comes
    // back as 6.
    TextRange range{1, text.size() - 1};
    QVariant value;
    ASSERT_TRUE(formatter.getObjectValue(&value, text, &range));
    EXPECT_EQ(value.value<Decimal>(), Decimal::fromString(u"12.5"));
    EXPECT_EQ(range, (TextRange{1, 6})); // the leading spaces count as read

    // A range that ends inside the number limits what is read.
    TextRange shortRange{3, 2};
    // Index 3 is the digit 1, and two characters from there are "12", so the ".5" behind them is
    // not seen.
    ASSERT_TRUE(formatter.getObjectValue(&value, text, &shortRange));
    EXPECT_EQ(value.value<Decimal>(), Decimal(12));

    // These three characters are the x and two spaces, which hold no number. A failed parse must
    // leave the caller's range as it was.
    TextRange unchanged{0, 3};
    EXPECT_FALSE(formatter.getObjectValue(&value, text, &unchanged));
    EXPECT_EQ(unchanged, (TextRange{0, 3}));
}

// Both limits are inclusive: 110 and -0.01 fail, 100 and 0 pass. For 110 the user info of the
// error carries the refused number and the limit it broke, so that a message can name both.
TEST(NumberFormatter, LimitsGiveRangeErrors)
{
    NumberFormatter formatter = decimalFormatter(QStringLiteral("en_US"));
    formatter.setMinimum(Decimal(0));
    formatter.setMaximum(Decimal(100));
    QVariant value;
    Error error;
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("110"), nullptr, &error));
    EXPECT_FALSE(value.isValid());
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NumberFormatter::FormattingErrorMaximum));
    EXPECT_EQ(error.userInfo().value(NumberFormatter::InvalidValueKey).value<Decimal>(), Decimal(110));
    EXPECT_EQ(error.userInfo().value(NumberFormatter::MaximumValidValueKey).value<Decimal>(), Decimal(100));

    // Too small has the same code as an unreadable text, unlike too large, which has its own. The
    // minimum in the user info tells the two apart.
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("-0.01"), nullptr, &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NumberFormatter::FormattingError));
    EXPECT_EQ(error.userInfo().value(NumberFormatter::MinimumValidValueKey).value<Decimal>(), Decimal(0));

    EXPECT_TRUE(formatter.getObjectValue(&value, QStringLiteral("100"), nullptr, &error));
    EXPECT_TRUE(formatter.getObjectValue(&value, QStringLiteral("0"), nullptr, &error));
}

// number is text so that it reaches Decimal without passing through a double.
struct FormatCase {
    const char* locale;
    NumberFormatter::Style style;
    const char* number;
    int maximumFractionDigits; // -1: the style's
    NumberFormatter::RoundingMode rounding;
    const char16_t* expected;
};

class NumberFormatterWrite : public testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormatterWrite, WritesDecimalsExactly)
{
    const FormatCase c = GetParam();
    NumberFormatter formatter = decimalFormatter(QString::fromLatin1(c.locale), c.style);
    // Setting both limits to one count fixes the number of decimals: the minimum pads 1234.5 to
    // "1,234.50" and the maximum makes 2.675 round. A row with -1 leaves both alone, which tests
    // the count of the style itself.
    if (c.maximumFractionDigits >= 0) {
        formatter.setMinimumFractionDigits(c.maximumFractionDigits);
        formatter.setMaximumFractionDigits(c.maximumFractionDigits);
    }
    formatter.setRoundingMode(c.rounding);
    // Any locale other than en_US gets euros, so a row for a third locale needs its currency added
    // here.
    if (c.style == S::Currency)
        formatter.setCurrencyCode(QString::fromLatin1(c.locale) == QLatin1String("en_US") ? QStringLiteral("USD") : QStringLiteral("EUR"));
    EXPECT_EQ(formatter.stringFromNumber(Decimal::fromString(QString::fromLatin1(c.number))), QString::fromUtf16(c.expected));
}

using R = NumberFormatter::RoundingMode;
// Half-even goes to the even neighbour: 2.665 gives 2.66, and without fraction digits 1234.5 gives
// 1234 but 1235.5 gives 1236. Floor goes towards minus infinity, so -2.661 becomes -2.67, while
// Down goes towards zero, so -2.669 becomes -2.66. Percent multiplies before it rounds: 0.125 is
// 12.5, which gives 12 half-even and 13 half-up. Spelled-out German contains soft hyphens
// (U+00AD), and they are part of the compared text.
INSTANTIATE_TEST_SUITE_P(TwoLocales, NumberFormatterWrite,
                         testing::Values(FormatCase{"en_US", S::Decimal, "1234.5", 2, R::HalfEven, u"1,234.50"},
                                         FormatCase{"de_DE", S::Decimal, "1234.5", 2, R::HalfEven, u"1.234,50"},
                                         // Exact decimals: 2.675 as a double lies below the half and would round down.
                                         FormatCase{"en_US", S::Decimal, "2.675", 2, R::HalfEven, u"2.68"},
                                         FormatCase{"en_US", S::Decimal, "2.665", 2, R::HalfEven, u"2.66"},
                                         FormatCase{"en_US", S::Decimal, "2.665", 2, R::HalfUp, u"2.67"},
                                         FormatCase{"en_US", S::Decimal, "-2.661", 2, R::Floor, u"-2.67"},
                                         FormatCase{"en_US", S::Decimal, "-2.669", 2, R::Down, u"-2.66"},
                                         FormatCase{"en_US", S::Decimal, "12345678901234567890.12", 2, R::HalfEven,
                                                    u"12,345,678,901,234,567,890.12"},
                                         FormatCase{"en_US", S::Percent, "0.125", -1, R::HalfEven, u"12%"},
                                         FormatCase{"en_US", S::Percent, "0.125", -1, R::HalfUp, u"13%"},
                                         FormatCase{"en_US", S::Currency, "-1234.5", -1, R::HalfEven, u"-$1,234.50"},
                                         FormatCase{"de_DE", S::Currency, "1234.5", -1, R::HalfEven, u"1.234,50\u00a0€"},
                                         FormatCase{"en_US", S::SpellOut, "21", -1, R::HalfEven, u"twenty-one"},
                                         FormatCase{"de_DE", S::SpellOut, "21", -1, R::HalfEven, u"ein\u00adund\u00adzwanzig"},
                                         FormatCase{"en_US", S::Scientific, "12345", -1, R::HalfEven, u"1.2345E4"},
                                         FormatCase{"en_US", S::None, "1234.5", -1, R::HalfEven, u"1234"},
                                         FormatCase{"en_US", S::None, "1235.5", -1, R::HalfEven, u"1236"}));

// The prefix and suffix take the place of the minus sign in both directions: -1234.5 is written as
// "(1'234,50)", and that text reads back as -1234.5. The separators set here override those of
// en_US.
TEST(NumberFormatter, AffixesAndSymbolsCanBeReplaced)
{
    NumberFormatter formatter = decimalFormatter(QStringLiteral("en_US"));
    formatter.setNegativePrefix(QStringLiteral("("));
    formatter.setNegativeSuffix(QStringLiteral(")"));
    formatter.setDecimalSeparator(QStringLiteral(","));
    formatter.setGroupingSeparator(QStringLiteral("'"));
    formatter.setMinimumFractionDigits(2);
    EXPECT_EQ(formatter.stringFromNumber(Decimal::fromString(u"-1234.5")), QStringLiteral("(1'234,50)"));
    EXPECT_EQ(formatter.negativePrefix(), QStringLiteral("("));
    EXPECT_EQ(formatter.decimalSeparator(), QStringLiteral(","));
    EXPECT_EQ(formatter.numberFromString(QStringLiteral("(1'234,50)")).value<Decimal>(), Decimal::fromString(u"-1234.5"));

    // Only the grouping goes. The comma and the two minimum fraction digits set above still apply,
    // which gives "1234,00".
    formatter.setUsesGroupingSeparator(false);
    EXPECT_EQ(formatter.stringFromNumber(Decimal(1234)), QStringLiteral("1234,00"));
}

// As long as nothing is set, the getters answer what locale and style give, not an empty or zero
// value. A value that was set wins over both.
TEST(NumberFormatter, AnswersTheStyleDefaultsUntilSet)
{
    NumberFormatter formatter = decimalFormatter(QStringLiteral("de_DE"), S::Currency);
    EXPECT_EQ(formatter.maximumFractionDigits(), 2);
    EXPECT_EQ(formatter.currencyCode(), QStringLiteral("EUR"));
    EXPECT_EQ(formatter.currencySymbol(), QStringLiteral("€"));
    EXPECT_EQ(formatter.decimalSeparator(), QStringLiteral(","));
    EXPECT_EQ(formatter.groupingSeparator(), QStringLiteral("."));
    EXPECT_TRUE(formatter.usesGroupingSeparator());
    formatter.setMaximumFractionDigits(4);
    EXPECT_EQ(formatter.maximumFractionDigits(), 4);
    formatter.setNumberStyle(S::Percent); // explicit settings survive a change of style
    EXPECT_EQ(formatter.maximumFractionDigits(), 4);
}

// Changing the locale of the copy must not reach the original: the same 1.5 is then written with a
// point by one and with a comma by the other.
TEST(NumberFormatter, CopiesAreIndependent)
{
    NumberFormatter original = decimalFormatter(QStringLiteral("en_US"));
    NumberFormatter copy = original;
    copy.setLocaleId(QStringLiteral("de_DE"));
    EXPECT_EQ(original.stringFromNumber(Decimal::fromString(u"1.5")), QStringLiteral("1.5"));
    EXPECT_EQ(copy.stringFromNumber(Decimal::fromString(u"1.5")), QStringLiteral("1,5"));
}

// Decimal, double and integer variants are written. A string variant gives a null QString even
// when it holds digits, so a caller can tell an unsupported type from a result.
TEST(NumberFormatter, WritesVariantsAndNotANumber)
{
    const NumberFormatter formatter = decimalFormatter(QStringLiteral("en_US"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariant::fromValue(Decimal(7))), QStringLiteral("7"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(2.25)), QStringLiteral("2.25"));
    EXPECT_EQ(formatter.stringForObjectValue(QVariant(qlonglong(-3))), QStringLiteral("-3"));
    EXPECT_TRUE(formatter.stringForObjectValue(QVariant(QStringLiteral("7"))).isNull());
    EXPECT_EQ(formatter.stringFromNumber(Decimal::notANumber()), QStringLiteral("NaN"));
}

TEST(Locale, SeparatorsFollowTheLocale)
{
    EXPECT_EQ(Locale::decimalSeparator(QStringLiteral("en_US")), QStringLiteral("."));
    EXPECT_EQ(Locale::groupingSeparator(QStringLiteral("en_US")), QStringLiteral(","));
    EXPECT_EQ(Locale::decimalSeparator(QStringLiteral("de_DE")), QStringLiteral(","));
    EXPECT_EQ(Locale::groupingSeparator(QStringLiteral("de_DE")), QStringLiteral("."));
    EXPECT_EQ(Locale::currencyCode(QStringLiteral("en_US")), QStringLiteral("USD"));
    // The current locale depends on the machine, so the test asks only that there is one and that
    // an empty id resolves to it.
    EXPECT_FALSE(Locale::currentLocaleId().isEmpty());
    EXPECT_EQ(Locale::resolvedId({}), Locale::currentLocaleId());
}

} // namespace

namespace {

// Input is stricter than output: stringFromNumber() writes "NaN", but the same text is refused
// when read. U+221E is the infinity sign.
TEST(NumberFormatter, NotANumberAndInfinityAreNoAmounts)
{
    // Both result types are tried because a double can represent NaN and infinity, so the refusal
    // must not depend on the type of the result.
    for (const bool decimals : {true, false}) {
        NumberFormatter formatter = decimalFormatter(QStringLiteral("en_US"));
        formatter.setGeneratesDecimalNumbers(decimals);
        for (const QString& text : {QStringLiteral("NaN"), QString::fromUtf16(u"\u221e"), QString::fromUtf16(u"-\u221e")}) {
            QVariant value;
            Error error;
            EXPECT_FALSE(formatter.getObjectValue(&value, text, nullptr, &error)) << text.toStdString();
            EXPECT_TRUE(error.is(NSCocoaErrorDomain, NumberFormatter::FormattingError));
        }
    }
}

} // namespace
