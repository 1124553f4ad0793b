/*
 * Checks that number fields evaluate typed arithmetic, such as "2+3*4", in the number format of
 * their locale, and that percent fields accept a number with or without its sign. Parsing mostly
 * goes through getObjectValue(), which returns success and fills a value, an optional text range
 * and an optional error; numberFromString() gives the value alone, invalid on failure.
 * Parameterised tables cover the grammar and the locales. Single tests cover errors, limits, the
 * operators themselves, copying, shared use by threads and interface loading.
 */
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"
#include "platform/format/Locale.h"

#include "lib/Foundation/FoundationTestPrinting.h"

#include <gtest/gtest.h>

#include <thread>

using orv::Decimal;

namespace orv {
// Lives in the namespace of Decimal because GoogleTest finds PrintTo by argument-dependent lookup.
// Failed comparisons then show the number's digits.
inline void PrintTo(const Decimal& value, std::ostream* out)
{
    *out << value.toString().toStdString();
}
} // namespace orv

namespace {

// The decimals flag picks the result type: exact Decimal when true, double when false. Tests that
// compare value<Decimal>() need the default.
ORVFNumberFormatter amountFormatter(const QString& locale, bool decimals = true)
{
    ORVFNumberFormatter formatter;
    formatter.setLocaleId(locale);
    formatter.setNumberStyle(orv::NumberFormatter::Style::Decimal);
    formatter.setGeneratesDecimalNumbers(decimals);
    return formatter;
}

struct ExpressionCase {
    const char16_t* text;
    const char* expected; // "" : success without a value; null: failure
};

// Puts the expression itself into the test output, where a struct of pointers would otherwise tell
// the reader nothing.
void PrintTo(const ExpressionCase& c, std::ostream* out)
{
    *out << QString::fromUtf16(c.text).toStdString();
}

class IntegerExpressions : public testing::TestWithParam<ExpressionCase> {};

// An integer-valued field (doubles, no fraction digits) in both locales.
TEST_P(IntegerExpressions, EvaluateWithArithmeticPrecedence)
{
    const ExpressionCase c = GetParam();
    // The texts in the table contain no decimal or grouping separators, so one expected value
    // holds for both locales.
    for (const char* locale : {"en_US", "de_DE"}) {
        ORVFNumberFormatter formatter = amountFormatter(QString::fromLatin1(locale), false);
        formatter.setMaximumFractionDigits(0);
        // A valid starting value lets the empty-input rows prove that the formatter clears it; a
        // variant that began invalid would pass even if it were never written.
        QVariant value = QStringLiteral("untouched");
        orv::Error error;
        const bool ok = formatter.getObjectValue(&value, QString::fromUtf16(c.text), nullptr, &error);
        // Null has to be ruled out before the pointer is dereferenced further down to look for the
        // empty string.
        if (!c.expected) {
            EXPECT_FALSE(ok) << locale << " gave " << value.toString().toStdString();
            continue;
        }
        ASSERT_TRUE(ok) << locale << ": " << error.debugDescription().toStdString();
        if (*c.expected == 0) {
            EXPECT_FALSE(value.isValid()) << locale;
            continue;
        }
        // Whole results are still doubles, because this formatter was made without decimals.
        EXPECT_EQ(value.metaType(), QMetaType::fromType<double>());
        EXPECT_EQ(value.toDouble(), QByteArray(c.expected).toDouble()) << locale;
    }
}

// Brackets need not be balanced: "2*[3+4" closes at the end of the text and gives 2*7 = 14, while
// "5+3]*2" groups everything before the bracket and gives 8*2 = 16. A dangling operator leaves the
// number as it is, so "5+", "*5" and "5*-" all give 5. A minus after another operator is a sign,
// so "5--2" is 7. An opening bracket with nothing after it fails.
INSTANTIATE_TEST_SUITE_P(Table, IntegerExpressions,
                         testing::Values(ExpressionCase{u"2+3*4", "14"}, ExpressionCase{u"2*3+4", "10"}, ExpressionCase{u"10-2-3", "5"},
                                         ExpressionCase{u"8-2+1", "7"}, ExpressionCase{u"8/2/2", "2"}, ExpressionCase{u"8/2*4", "16"},
                                         ExpressionCase{u"[2+3]*4", "20"}, ExpressionCase{u"[[1+2]*[3+4]]", "21"},
                                         ExpressionCase{u"2*[3+4", "14"}, ExpressionCase{u"5+3]*2", "16"}, ExpressionCase{u"5+", "5"},
                                         ExpressionCase{u"-5", "-5"}, ExpressionCase{u"*5", "5"}, ExpressionCase{u"/5", "5"},
                                         ExpressionCase{u"5*-2", "-10"}, ExpressionCase{u"8/-2", "-4"}, ExpressionCase{u"5--2", "7"},
                                         ExpressionCase{u"5+-2", "3"}, ExpressionCase{u"5*+2", "10"}, ExpressionCase{u"-2*3", "-6"},
                                         ExpressionCase{u"-5+3", "-2"}, ExpressionCase{u"5*-[2+3]", "-25"}, ExpressionCase{u"[-2]*3", "-6"},
                                         ExpressionCase{u"5*-", "5"}, ExpressionCase{u" 2 + 3 * 4 ", "14"}, ExpressionCase{u"5/0", nullptr},
                                         ExpressionCase{u"5 5", nullptr}, ExpressionCase{u"5*[", nullptr}, ExpressionCase{u"2+x", nullptr},
                                         ExpressionCase{u"", ""}, ExpressionCase{u"   ", ""}));

TEST(ORVFNumberFormatter, DivisionByZeroFailsWithoutAnError)
{
    const ORVFNumberFormatter formatter = amountFormatter(QStringLiteral("en_US"));
    QVariant value;
    orv::Error error;
    // The return value is the only sign of failure here, so callers can't rely on the error being
    // set.
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("5/0"), nullptr, &error));
    EXPECT_TRUE(error.isNull());
    // The divisor becomes zero only after the bracket is evaluated, so a check on the typed text
    // alone would not catch it.
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("5/[2-2]"), nullptr, &error));
    EXPECT_TRUE(error.isNull());
}

TEST(ORVFNumberFormatter, TwoNumbersInARowGiveAFormattingError)
{
    const ORVFNumberFormatter formatter = amountFormatter(QStringLiteral("en_US"));
    QVariant value;
    orv::Error error;
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("5 5"), nullptr, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 2048));
    // Carries only domain and code, unlike the overflow error below, which also has a description.
    EXPECT_TRUE(error.userInfo().isEmpty());
}

// Each row names its locale because the separators mean different things: "1.000,50" is a thousand
// and a half in German.
struct LocaleExpressionCase {
    const char* locale;
    const char16_t* text;
    const char* expected; // null: failure
};

void PrintTo(const LocaleExpressionCase& c, std::ostream* out)
{
    *out << c.locale << ' ' << QString::fromUtf16(c.text).toStdString();
}

class DecimalExpressions : public testing::TestWithParam<LocaleExpressionCase> {};

TEST_P(DecimalExpressions, ReadExactDecimalsInTheLocale)
{
    const LocaleExpressionCase c = GetParam();
    const ORVFNumberFormatter formatter = amountFormatter(QString::fromLatin1(c.locale));
    QVariant value;
    const bool ok = formatter.getObjectValue(&value, QString::fromUtf16(c.text));
    if (!c.expected) {
        EXPECT_FALSE(ok) << value.value<Decimal>().toString().toStdString();
        return;
    }
    ASSERT_TRUE(ok);
    // The type is checked first because value<Decimal>() on a variant of another type may convert
    // it or return a default, which would hide the mistake.
    ASSERT_EQ(value.metaType(), QMetaType::fromType<Decimal>());
    // The expected text is written with a point for both locales; only the input follows the
    // locale.
    EXPECT_EQ(value.value<Decimal>(), Decimal::fromString(QString::fromLatin1(c.expected)));
}

// The German rows mirror most of the English ones with the separators swapped, so "1.000,50+0,5"
// is 1000.5 + 0.5 = 1001. In "-1,25*-2" both minus signs belong to their numbers, giving 2.5. 10/3
// has no finite decimal form, so its row pins down how many digits are kept.
INSTANTIATE_TEST_SUITE_P(
    TwoLocales, DecimalExpressions,
    testing::Values(LocaleExpressionCase{"en_US", u"1,000.50+0.5", "1001"},
                    LocaleExpressionCase{"en_US", u"0.1+0.2", "0.3"}, // exact, no binary rounding
                    LocaleExpressionCase{"en_US", u"12.50*3", "37.5"}, LocaleExpressionCase{"en_US", u"[100-20]/4", "20"},
                    LocaleExpressionCase{"en_US", u"10/3", "3.3333333333333333333333333333333333333"},
                    LocaleExpressionCase{"en_US", u"twenty-one", "21"}, // words as fallback
                    // A comma in the wrong place for grouping: refused rather than guessed.
                    LocaleExpressionCase{"en_US", u"1,5+1", nullptr}, LocaleExpressionCase{"de_DE", u"1.000,50+0,5", "1001"},
                    LocaleExpressionCase{"de_DE", u"0,1+0,2", "0.3"}, LocaleExpressionCase{"de_DE", u"12,50*3", "37.5"},
                    LocaleExpressionCase{"de_DE", u"[100-20]/4", "20"}, LocaleExpressionCase{"de_DE", u"-1,25*-2", "2.5"},
                    LocaleExpressionCase{"de_DE", u"einundzwanzig", "21"}));

TEST(ORVFNumberFormatter, ArithmeticOverflowReportsItsReason)
{
    const ORVFNumberFormatter formatter = amountFormatter(QStringLiteral("en_US"));
    QVariant value;
    orv::Error error;
    // A hundred nines is just under 10^100, so the product is just under 10^200. Each factor is
    // typed in full; the failure comes from the multiplication.
    const QString huge = QStringLiteral("9").repeated(100);
    EXPECT_FALSE(formatter.getObjectValue(&value, huge + u'*' + huge, nullptr, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 2048));
    EXPECT_FALSE(error.localizedDescription().isEmpty());
}

TEST(ORVFNumberFormatter, LimitsApplyToTheResult)
{
    ORVFNumberFormatter formatter = amountFormatter(QStringLiteral("en_US"));
    formatter.setMaximum(Decimal(100));
    // Starts out valid, so the check after the refusal shows that a result outside the limits
    // clears the value.
    QVariant value = 1;
    orv::Error error;
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("60+50"), nullptr, &error));
    EXPECT_FALSE(value.isValid());
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 2559));
    // The error carries the evaluated result, 60 + 50 = 110, and not one of the typed numbers,
    // next to the limit it broke.
    EXPECT_EQ(error.userInfo().value(QStringLiteral("NSInvalidValue")).value<Decimal>(), Decimal(110));
    EXPECT_EQ(error.userInfo().value(QStringLiteral("NSMaximumValidValue")).value<Decimal>(), Decimal(100));
    // Parts of an expression may lie outside the limits; only the result counts.
    EXPECT_TRUE(formatter.getObjectValue(&value, QStringLiteral("200/2"), nullptr, &error));

    // nullopt removes the upper limit, so the checks below meet the minimum alone.
    formatter.setMaximum(std::nullopt);
    formatter.setMinimum(Decimal(0));
    // Both operands lie within the limit, but the result, -5, is below zero.
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("5-10"), nullptr, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 2048));
    EXPECT_EQ(error.userInfo().value(QStringLiteral("NSMinimumValidValue")).value<Decimal>(), Decimal(0));
    // The limits survive an evaluation.
    EXPECT_EQ(formatter.minimum(), Decimal(0));

    // Without expressions "-1" is read as one signed number, and the minimum still refuses it.
    formatter.setAllowExpressions(false);
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("-1"), nullptr, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 2048));
    // The fallback styles are held to the limits too.
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("minus one"), nullptr, &error));
}

TEST(ORVFNumberFormatter, WithoutExpressionsOneNumberIsRead)
{
    ORVFNumberFormatter formatter = amountFormatter(QStringLiteral("en_US"));
    formatter.setNumberStyle(orv::NumberFormatter::Style::Currency);
    formatter.setCurrencyCode(QStringLiteral("USD"));
    formatter.setAllowExpressions(false);
    // The currency style set above reads this form, with its sign and grouping comma.
    EXPECT_EQ(formatter.numberFromString(QStringLiteral("$1,234.50")).value<Decimal>(), Decimal::fromString(u"1234.5"));
    // The decimal and spelled-out fallbacks read what the currency style does not.
    EXPECT_EQ(formatter.numberFromString(QStringLiteral("1234.5")).value<Decimal>(), Decimal::fromString(u"1234.5"));
    EXPECT_EQ(formatter.numberFromString(QStringLiteral("forty-two")).value<Decimal>(), Decimal(42));
    // The whole text has to be one number. Neither this nor "12abc" may be cut short to its
    // leading digits.
    EXPECT_FALSE(formatter.numberFromString(QStringLiteral("2+3")).isValid());
    EXPECT_FALSE(formatter.numberFromString(QStringLiteral("12abc")).isValid());

    orv::Error error;
    QVariant value;
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("banana"), nullptr, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 2048));
}

TEST(ORVFNumberFormatter, RangeBecomesThePartRead)
{
    const ORVFNumberFormatter formatter = amountFormatter(QStringLiteral("en_US"));
    const QString text = QStringLiteral("xx2+3*4");
    // Start and length: five characters from index 2, which leaves out the "xx". On return the
    // same object holds the part that was read.
    orv::TextRange range{2, 5};
    QVariant value;
    ASSERT_TRUE(formatter.getObjectValue(&value, text, &range));
    EXPECT_EQ(value.value<Decimal>(), Decimal(14));
    // All five characters were used, so the range is unchanged. The extra parentheses keep the
    // comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(range, (orv::TextRange{2, 5}));
    orv::TextRange trailing{0, 4};
    ASSERT_TRUE(formatter.getObjectValue(&value, QStringLiteral("7 + "), &trailing));
    EXPECT_EQ(value.value<Decimal>(), Decimal(7));
    // The dangling plus counts as read but the space after it does not, so the length drops from 4
    // to 3.
    EXPECT_EQ(trailing, (orv::TextRange{0, 3}));
}

// Calls the operators directly, without any parsing. An invalid QVariant stands for a missing
// operand on the way in and for "no result" on the way out.
TEST(ORVFNumberFormatter, OperatorsApplyOnDecimalsOrDoubles)
{
    const ORVFNumberFormatterOperator add(ORVFNumberFormatterOperatorAdd);
    const ORVFNumberFormatterOperator divide(ORVFNumberFormatterOperatorDivide);
    const ORVFNumberFormatterOperator group(ORVFNumberFormatterOperatorGroup);
    EXPECT_EQ(add.numberOfOpperands(), 2);
    EXPECT_EQ(group.numberOfOpperands(), 1);
    // The argument chooses the type of the default, true for Decimal and false for double. The
    // value is the one that changes nothing: 0 for adding, 1 for multiplying.
    EXPECT_EQ(add.defaultOpperand(true).value<Decimal>(), Decimal(0));
    EXPECT_EQ(ORVFNumberFormatterOperator(ORVFNumberFormatterOperatorMultiply).defaultOpperand(false), QVariant(1.0));
    // Division and grouping have no default, so an invalid variant comes back.
    EXPECT_FALSE(divide.defaultOpperand(true).isValid());
    EXPECT_FALSE(group.defaultOpperand(true).isValid());

    const QVariant half = QVariant::fromValue(Decimal::fromString(u"0.5"));
    EXPECT_EQ(add.numberByPerformingOperationLeft(half, half).value<Decimal>(), Decimal(1));
    EXPECT_EQ(add.numberByPerformingOperationLeft(half, QVariant(2.0)), QVariant(2.5)); // mixed: doubles
    EXPECT_FALSE(add.numberByPerformingOperationLeft(QVariant(), half).isValid());
    // A default-constructed Decimal is zero. The next check repeats this with a double and an
    // integer zero, so the divisor is tested whatever its type.
    EXPECT_FALSE(divide.numberByPerformingOperationLeft(half, QVariant::fromValue(Decimal())).isValid());
    EXPECT_FALSE(divide.numberByPerformingOperationLeft(QVariant(1.0), QVariant(0)).isValid());
    // Grouping takes one operand, the right one, and hands it back unchanged; the missing left one
    // does not matter.
    EXPECT_EQ(group.numberByPerformingOperationLeft(QVariant(), half), half);
}

TEST(ORVFNumberFormatter, CopiesKeepTheExpressionSwitch)
{
    ORVFNumberFormatter original = amountFormatter(QStringLiteral("de_DE"));
    original.setAllowExpressions(false);
    // Copied after the switch was turned off, so a copy that fell back to the default would fail
    // the next check.
    const ORVFNumberFormatter copy = original;
    EXPECT_FALSE(copy.allowExpressions());
    EXPECT_TRUE(copy.isLenient());
    EXPECT_EQ(copy.simpleFormatter().localeId(), QStringLiteral("de_DE"));
    EXPECT_EQ(copy.simpleFormatter().numberStyle(), orv::NumberFormatter::Style::Decimal);
    EXPECT_TRUE(copy.expressionCharacters().characterIsMember(U'['));

    // The fallback follows a change of locale.
    ORVFNumberFormatter changed = copy;
    // Words are read in the formatter's language, so "forty-two" below parses only if the inner
    // formatter has moved from German to English as well.
    changed.setLocaleId(QStringLiteral("en_US"));
    EXPECT_EQ(changed.simpleFormatter().localeId(), QStringLiteral("en_US"));
    EXPECT_EQ(changed.numberFromString(QStringLiteral("forty-two")).value<Decimal>(), Decimal(42));
    // Grouping uses square brackets; round ones are not expression characters.
    EXPECT_FALSE(copy.expressionCharacters().characterIsMember(U'('));
}

TEST(ORVFNumberFormatter, ThreadsShareOneFormatter)
{
    // Both threads use this one object through its const methods, so whatever those change
    // internally must stand concurrent calls.
    const ORVFNumberFormatter formatter = amountFormatter(QStringLiteral("en_US"));
    std::atomic<int> wrong = 0;
    // Captures by reference, so the formatter and the counter must outlive both threads.
    auto work = [&] {
        for (int i = 0; i < 200; ++i) {
            // 3 * 20 = 60. The word makes each round use the spelled-out fallback inside an
            // expression, not just plain digits.
            if (formatter.numberFromString(QStringLiteral("[1+2]*twenty")).value<Decimal>() != Decimal(60))
                ++wrong;
        }
    };
    std::thread a(work), b(work);
    // Both joins come before the counter is read, so that no round is missed. A std::thread
    // destroyed while still joinable would also end the program.
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(ORVFNumberFormatter, TypingIsNeverRefused)
{
    const ORVFNumberFormatter formatter = amountFormatter(QStringLiteral("en_US"));
    // Begins with text so that the test can see an accepted string clear it.
    QString description = QStringLiteral("stale");
    // Ends in an open bracket with no content, which fails when evaluated (compare "5*[" above),
    // but a user in the middle of typing has to pass through it.
    EXPECT_TRUE(formatter.isPartialStringValid(QStringLiteral("12*["), &description));
    EXPECT_TRUE(description.isEmpty());
}

struct PercentCase {
    const char* locale;
    const char16_t* text;
    // The value as a fraction, so 12 percent is "0.12"; null means that parsing must fail.
    const char* expected;
};

class PercentParsing : public testing::TestWithParam<PercentCase> {};

TEST_P(PercentParsing, AcceptsTheSignOrItsAbsence)
{
    const PercentCase c = GetParam();
    // No number style is set, because the class starts out in the percent style.
    ORVFPercentNumberFormatter formatter;
    formatter.setLocaleId(QString::fromLatin1(c.locale));
    formatter.setGeneratesDecimalNumbers(true);
    QVariant value;
    orv::Error error;
    const bool ok = formatter.getObjectValue(&value, QString::fromUtf16(c.text), nullptr, &error);
    if (!c.expected) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 2048));
        return;
    }
    ASSERT_TRUE(ok) << error.debugDescription().toStdString();
    EXPECT_EQ(value.value<Decimal>(), Decimal::fromString(QString::fromLatin1(c.expected)));
}

// A bare number counts as percent: "12" and "12%" both give 0.12, never 12. German text has a
// no-break space before the sign. Other trailing text, as in "12abc", is still refused.
INSTANTIATE_TEST_SUITE_P(TwoLocales, PercentParsing,
                         testing::Values(PercentCase{"en_US", u"12", "0.12"}, PercentCase{"en_US", u"12%", "0.12"},
                                         PercentCase{"en_US", u"12.5", "0.125"}, PercentCase{"en_US", u"abc", nullptr},
                                         PercentCase{"en_US", u"12abc", nullptr}, PercentCase{"de_DE", u"12", "0.12"},
                                         PercentCase{"de_DE", u"12,5\u00a0%", "0.125"}, PercentCase{"de_DE", u"12,5", "0.125"}));

TEST(ORVFPercentNumberFormatter, ShowsUpToThreeFractionDigits)
{
    ORVFPercentNumberFormatter formatter;
    formatter.setLocaleId(QStringLiteral("en_US"));
    EXPECT_EQ(formatter.numberStyle(), orv::NumberFormatter::Style::Percent);
    // 0.123456 is 12.3456 percent, which rounds to 12.346 at three fraction digits.
    EXPECT_EQ(formatter.stringFromNumber(Decimal::fromString(u"0.123456")), QStringLiteral("12.346%"));
    // Covers a bare "12", which has no percent sign and is therefore read by the retry.
    orv::TextRange range{0, 2};
    QVariant value;
    ASSERT_TRUE(formatter.getObjectValue(&value, QStringLiteral("12"), &range));
    EXPECT_EQ(range, (orv::TextRange{0, 2})); // the retry leaves the caller's range alone
}

} // namespace

namespace {

TEST(ORVFNumberFormatter, LocalizedInterfaceFormatsTakeTheCurrentSeparators)
{
    ORVFNumberFormatter formatter = amountFormatter(QStringLiteral("en_US"));
    // An unusual separator, so the test can tell whether awakeFromNib() replaced it.
    formatter.setDecimalSeparator(QStringLiteral("#"));
    // Called by hand, as no interface file is loaded here. It is called twice, since the flag set
    // in between takes effect only when it runs.
    formatter.awakeFromNib();
    EXPECT_EQ(formatter.decimalSeparator(), QStringLiteral("#")); // not a localised format
    formatter.setLocalizesFormat(true);
    formatter.awakeFromNib();
    // Compared with orv::Locale and not with a fixed character, because the separators come from
    // the current locale of the machine, which need not match the formatter's own en_US.
    EXPECT_EQ(formatter.decimalSeparator(), orv::Locale::decimalSeparator());
    EXPECT_EQ(formatter.groupingSeparator(), orv::Locale::groupingSeparator());
}

} // namespace
